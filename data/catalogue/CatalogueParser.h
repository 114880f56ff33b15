/*
 * Turns catalogue source texts into one Catalogue, split into tokenized lines. Aliases, relation
 * blocks and file names have pending lists and resolve methods of their own, apart from the
 * parsing of table bodies.
 */
#pragma once

#include "data/catalogue/Catalogue.h"

namespace eira::data {

class CatalogueParser {
public:
    Catalogue parse(const std::vector<Catalogue::Source>& sources);

private:
    // Carries its origin along with the tokens, so that an entry held back in a pending list can
    // still be reported by source and number.
    struct Line {
        QString source;
        int number = 0;
        QStringList tokens;
    };
    struct PendingAlias {
        Line line;
        int table;
        QString base;
    };
    struct PendingRelations {
        Line line;
        // Still a name, where PendingAlias already holds a number.
        QString table;
        std::vector<Line> entries;
    };
    struct PendingName {
        Line line;
    };

    // Never returns, so callers need no fallback value after it.
    [[noreturn]] void fail(const Line& line, const QString& why) const;
    static QStringList tokenize(const QString& text, bool* ok);
    void parseTable(const Line& header, const std::vector<Line>& body);
    // The caller owns openGroups, which lets groups stay open from one field line to the next.
    void parseField(TableDef& table, const Line& line, std::vector<std::pair<int, int>>& openGroups);
    void parseKey(TableDef& table, const Line& line);
    int fieldOf(const TableDef& table, const Line& line, const QString& name) const;
    void resolveAliases();
    void resolveRelations();
    void resolveFileNames();
    static void assignSlots(TableDef& table);

    Catalogue catalogue_;
    std::vector<PendingAlias> aliases_;
    std::vector<PendingRelations> relationBlocks_;
    std::vector<PendingName> names_;
};

} // namespace eira::data
