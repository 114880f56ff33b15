#pragma once

#include "data/catalogue/Definitions.h"

#include <QMap>
#include <QString>

#include <stdexcept>
#include <vector>

namespace eira::data {

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every table of the program, read from the declarative catalogue sources.
class Catalogue {
public:
    struct Source {
        QString name;
        QString text;
    };

    // Parses the sources in the given order; throws CatalogueError naming the
    // source and line of the first fault.
    static Catalogue parse(const std::vector<Source>& sources);

    // The program's own catalogue, parsed once.
    static const Catalogue& instance();

    const std::vector<TableDef>& tables() const { return tables_; }
    const TableDef& table(int id) const { return tables_.at(size_t(id)); }
    const TableDef* find(const QString& label) const;
    const std::vector<RelationDef>& relations() const { return relations_; }
    const RelationDef& relation(int id) const { return relations_.at(size_t(id)); }
    const std::vector<FileNameEntry>& fileNames() const { return fileNames_; }

private:
    std::vector<TableDef> tables_;
    std::vector<RelationDef> relations_;
    std::vector<FileNameEntry> fileNames_;
    QMap<QString, int> byLabel_;
    friend class CatalogueParser;
};

QString directoryName(Directory directory);

} // namespace eira::data
