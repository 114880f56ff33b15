#pragma once

#include "data/MadeUnder.h"
#include "data/Record.h"
#include "data/Result.h"

#include <QtGlobal>

#include <map>
#include <vector>

namespace eira::data {

class FileManager;

// The life of a new row in one table's file for one context: the record it starts from, the number drawn for
// it (its row added at once, so that no other station draws the same), its insert, giving it up, and the
// stored rows it is made under.
class NewRows {
public:
    explicit NewRows(FileManager& file) : file_(file) {}

    // See FileManager::prime() and primeKeepingNumber().
    Result prime(bool keepBuffer);
    Result primeKeepingNumber();
    bool holdsNumber() const;
    // Whether the row the record stands at is one priming added that no insert has stored yet.
    bool drawn(const Record& record) const
    {
        return record.position != 0 && drawn_.contains(record.position);
    }
    // Stores the buffer as a new row: writes over its drawn row, or adds one.
    Result insert(bool quiet);
    // Removes the drawn row of the buffer given up (FileManager::cancelAutoInc()).
    Result giveUp();

    // Notes in `made` that it is made under `row`, a stored row of another table this station read: for each
    // relation whose delete cascades from that table to the record's, the row's links as the record's fields
    // take them. A row not stored, or whose links are blank, is no row anything is made under.
    void noteParent(Record& made, const Record& row) const;
    // Whether every row the record is made under, and still names, is stored holding the links it named;
    // asked inside the write's transaction. The first that is not is told (unless quiet) and left in the
    // file's lastError(). Throws the storage's error for a read it refuses.
    bool parentsStored(const Record& record, bool quiet);

private:
    Result drawAndAdd(bool quiet);
    // Draws the buffer's number as priming does, and keeps its row as drawn.
    Result drawAndKeep();
    bool drawNumber(int key, Record& record);
    void applyDefaults(bool keepGiven);
    void forget(qint64 position);
    // The link values of a relation as the child record holds them, in its link fields' storage slots.
    QVariantList childLinks(int relation, const Record& child) const;
    // Those the parent row gives: its link fields' values as the child's fields take them.
    QVariantList parentLinks(int relation, const Record& parent) const;
    // Whether two sets of link values name the same row, compared as the relation's cascade compares them.
    bool sameLinks(int relation, const QVariantList& a, const QVariantList& b) const;

    FileManager& file_;
    // The rows priming added that are not stored or given up yet, by their places: the version each was
    // drawn at, and the follow that tells this connection's own writes of it from another station's.
    struct Drawn {
        qint64 version = 0;
        quint64 follow = 0;
    };
    std::map<qint64, Drawn> drawn_;
};

} // namespace eira::data
