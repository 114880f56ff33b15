#pragma once

#include "data/ErrorManager.h"
#include "data/LinkSql.h"
#include "data/Record.h"
#include "data/Result.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace eira::data {

class DataLayer;
class FileManager;
namespace sqlite {
class Statement;
}

// What the writer of a record knows of what it holds.
enum class Edits {
    Unknown,
    // What its row held when its window read it, but for what the program puts in itself as it writes (a
    // registration stamp): a refusal then speaks of no changes of the user's.
    None,
};

// Keeps the tables related to one table consistent: a changed link value is
// carried to the children, a delete cascades or is restricted, and each such
// change is one transaction over every table it touches.
class RelationManager {
public:
    RelationManager(DataLayer& layer, FileManager& file);

    FileManager& file() { return file_; }

    // Opens the table and the tables directly related to it.
    Result open();
    void close();

    // Writes the buffer and carries changed link values to the children. A buffer that holds what its row
    // holds at the version it was read writes nothing, and is Ok.
    Result update(Edits edits = Edits::Unknown);
    // Deletes the buffer's record and applies each relation's delete mode.
    Result remove(bool ask = true);
    // Deletes without a question or a message.
    Result removeQuietly(const Record& record);
    // Deletes the row priming added for a new record that is given up, when it is still at `version` (the
    // version it was drawn at, or the last this connection wrote itself): without a question, and with the
    // rows under it as its stored links find them. A row another station has stored into since is its
    // record now: it stays with everything under it, and the user is told. Links a cascade carried into it
    // since store nothing: it goes as drawn. A failure is told, with a try
    // again offered, as every delete's is.
    Result removeDrawn(const Record& record, qint64 version);

private:
    struct Failure {
        FileProblem problem;
        TableName table;
    };

    bool useAll(bool forUpdate, std::vector<int>& opened);
    void releaseAll(const std::vector<int>& opened);
    // Carry a change or a delete of a row to its children, passing over the relations named childless.
    bool cascadeUpdate(int table, const Record& before, const Record& after,
                       const std::vector<int>& childless = {});
    bool cascadeDelete(int table, const Record& record, const std::vector<int>& childless = {});
    // The relations of a table whose children hold none of the rows' links.
    std::vector<int> childlessRelations(int table, const std::vector<Record>& rows, bool forUpdate);
    // The relations of a relation's child that a delete goes on through and whose children hold none of
    // the links that every child row found by the values shares.
    std::vector<int> childlessByLink(int relation, const LinkSql& sql, const QVariantList& values);
    // The visit of only the child rows found by the values that have children in one of the relations
    // named, or null where a relation's links cannot be compared in one statement as a look-up compares them.
    sqlite::Statement* visitHaving(int relation, LinkSql& sql, const std::vector<int>& going);
    // The storage slots of a table that its relations take their links from: those that carry a change
    // (forUpdate), or those that a delete goes on from.
    std::vector<int> linkedSlots(const TableDef& table, bool forUpdate) const;
    // Whether a delete of the table's rows may come back to the table itself.
    bool deletesReachBack(int table);
    // The tables a delete of the table's rows goes on to, and whether a restricted relation lies on the way.
    std::vector<bool> deleteReach(int table, bool& restricted) const;
    // The table's relations in the order a delete of one of its rows takes them (see the source).
    const std::vector<RelationEntry>& deleteOrder(int table);
    // Whether a child row holds the link values.
    static bool exists(LinkSql& sql, const QVariantList& values);
    // The child rows that a relation's visit statement gives for the link values: row id, version and
    // only the slots named.
    std::vector<Record> visited(FileManager& child, sqlite::Statement& select,
                                const std::vector<int>& slotList, const QVariantList& values);
    // The statements of a relation, and the child's link values taken from a parent record.
    LinkSql& link(int relation);
    void linkValues(int relation, const LinkSql& sql, const Record& parent, QVariantList& out) const;
    bool linksBlank(int relation, const Record& parent) const;
    void failFrom(int table);
    void failWith(const FileProblem& problem, const FileManager& file);
    void report();

    DataLayer& layer_;
    FileManager& file_;
    std::optional<Failure> failure_;
    std::unordered_map<int, bool> reachesBack_;
    std::unordered_map<int, std::vector<RelationEntry>> deleteOrder_;
};

} // namespace eira::data
