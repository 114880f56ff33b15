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

// Why a write failed, in words for the user: a kept order's table that the engine names (removed or made
// otherwise by hand, and not mended before the write) is named, and any other failure told by its code.
QString writeFailureReason(int code, const QString& technical);

} // namespace eira::data
