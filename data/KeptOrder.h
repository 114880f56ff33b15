#pragma once

#include <QString>
#include <QStringList>

namespace eira::data {

// An order kept by the file: a table beside the register with each row's terms (and the values it looks
// them up by), an index that gives the order, and triggers on the register and on every table a term is
// looked up in that keep it current. The triggers live in the file, so every station's writes keep it,
// whichever program version or connection made them.
struct KeptOrderSql {
    QString table;     // the table beside the register, unqualified
    QStringList parts; // every name the file holds for it: the table, its indexes and triggers
    QStringList make;  // the statements that make them
    QString fill;      // the statement that fills the table from the rows stored
};

} // namespace eira::data
