#pragma once

#include "data/Record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace eira::data {
class DataLayer;
}

namespace eira::lease {

// What one opening of the lease form keeps besides its record: the key it was opened with, the lease a
// new one is copied from, and the document a delete takes with it.
class LeaseOpening {
public:
    using LeaseKey = std::pair<QString, qint64>; // L_A:AAR, L_A:AVTALE_NR

    // `copyFrom`: the lease a new one copies; its objects follow the first write that stores the new
    // lease whole.
    explicit LeaseOpening(std::optional<LeaseKey> copyFrom = std::nullopt);

    // The record as opened or last stored without closing.
    void open(const data::Record& lease);
    const data::Record& opened() const { return opened_; }
    // Whether the year or number differs from the opened one (blanks around the year aside).
    bool keyChanged(const data::Record& lease) const;

    // The copy is still to be asked for: no write has stored the new lease whole yet.
    bool copyPending() const { return copyPending_; }
    // A save begins: the answer to the copy question (false when not asked); earlier refusals are gone.
    void beginSave(bool copyWanted);
    // The lease to copy the objects of with this write, none when nothing is to be copied.
    std::optional<LeaseKey> copyDue() const;
    // A row the copy could not write, told once after the write.
    void refused(const QString& refusal);
    QStringList takeRefusals();
    // The write is done; `whole` when it stored the lease whole (closing or with a complete key).
    void saved(bool whole);

    // A delete begins: the lease's document (L_A:FIL_NAVN) and whether the user wants it removed.
    void beginDelete(const QString& documentFile, bool remove);
    bool removesDocument() const { return removeDocument_; }
    const QString& documentFile() const { return documentFile_; }

private:
    std::optional<LeaseKey> copyFrom_;
    bool copyPending_ = false;
    bool copyWanted_ = false;
    QStringList refusals_;
    data::Record opened_;
    LeaseKey openedKey_;
    bool removeDocument_ = false;
    QString documentFile_;
};

// Removes a deleted lease's document when it may go (leaseDocumentRemoval). Nothing when the file is gone;
// else what the user is told: why it was kept, or that removing it failed.
std::optional<QString> removeLeaseDocument(data::DataLayer& layer, const QString& file,
                                           const QString& documentsDirectory);

} // namespace eira::lease
