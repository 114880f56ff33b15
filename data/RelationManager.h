#pragma once

#include "data/ErrorManager.h"
#include "data/LinkSql.h"
#include "data/Record.h"
#include "data/Result.h"

#include <optional>
#include <vector>

namespace eira::data {

class DataLayer;
class FileManager;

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

    // Writes the buffer and carries changed link values to the children.
    Result update();
    // Deletes the buffer's record and applies each relation's delete mode.
    Result remove(bool ask = true);
    // Deletes without a question or a message (a cancelled insert).
    Result removeQuietly(const Record& record);

private:
    struct Failure {
        FileProblem problem;
        TableName table;
    };

    bool useAll(bool forUpdate, std::vector<int>& opened);
    void releaseAll(const std::vector<int>& opened);
    bool cascadeUpdate(int table, const Record& before, const Record& after);
    bool cascadeDelete(int table, const Record& record);
    bool rowwise(int table, bool forUpdate) const;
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
};

} // namespace eira::data
