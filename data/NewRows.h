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
    // Whether every row the record is made under, and still names, is stored; asked inside the write's
    // transaction. A row renumbered since (here or on another station) still stands by its identity: the
    // record follows it to its new links, as the cascade carried every stored row under it. The first row
    // that is gone is told (unless quiet) and left in the file's lastError(). Throws the storage's error for
    // a read it refuses.
    bool parentsStored(Record& record, bool quiet);
    // Whether the drawn row, as stored now, holds what it held when it was drawn but for the links that
    // cascades carry (its parent renumbered, here or on another station): nobody has stored into it, and it
    // is still this station's drawn row.
    bool onlyCarried(const Record& stored) const;
    // The same of any row: whether as stored it holds what `known` held but for those links.
    bool onlyCarried(const Record& known, const Record& stored) const;
    // Whether the last insert stored the buffer as a new row because its drawn row was gone.
    bool storedAnew() const { return storedAnew_; }

private:
    // Draws a number and adds the buffer's row; `added`, when given, takes the row as stored.
    Result drawAndAdd(bool quiet, Record* added = nullptr);
    // The record of a drawn row goes on from the row as stored where only cascades have carried its links
    // since: its version, and the links carried where the record still holds those it was drawn with.
    void takeUpCarried(Record& record);
    // The storage slots of the record's links that cascades carry from its parents.
    std::vector<int> carriedSlots() const;
    // Draws the buffer's number as priming does, and keeps its row as drawn.
    Result drawAndKeep();
    // Whether the buffer's drawn row is no longer stored: deleted, or another row in its place.
    bool drawnGone(const Record& record);
    // Stores the record of a drawn row that is gone as a new row, inside the insert's transaction: under its
    // number where no other row holds it, else under one drawn for it.
    Result storeAnew(Record& record, bool quiet);
    Result insertAnew(Record& record, bool quiet);
    // Whether the rows a new record is made under still stand, for a record that draws no row (whose
    // insert asks again).
    Result parentsStand();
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
    // drawn at, the follow that tells this connection's own writes of it from another station's, and the row
    // as it was stored when drawn.
    struct Drawn {
        qint64 version = 0;
        quint64 follow = 0;
        Record stored;
    };
    std::map<qint64, Drawn> drawn_;
    bool storedAnew_ = false;
};

} // namespace eira::data
