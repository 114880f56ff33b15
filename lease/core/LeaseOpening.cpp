/*
 * Remembers, while a lease is open, the key it was opened with, a copy still owed from another
 * lease, the refusals met while saving and the document to delete with it. A save runs from
 * beginSave, through copyDue and refused, to saved, which settles whether the copy remains owed.
 * removeLeaseDocument stands apart and deletes the file only after leaseDocumentRemoval permits
 * it.
 */
#include "lease/core/LeaseOpening.h"

#include "data/Fields.h"
#include "lease/core/Leases.h"
#include "platform/core/PathMap.h"

#include <QFile>

namespace eira::lease {

// copyPending_ reads the member, not the moved-from parameter, so copyFrom_ must be declared
// before it.
LeaseOpening::LeaseOpening(std::optional<LeaseKey> copyFrom)
    : copyFrom_(std::move(copyFrom)), copyPending_(copyFrom_.has_value())
{}

void LeaseOpening::open(const data::Record& lease)
{
    opened_ = lease;
    openedKey_ = {lease.text(L_A::AAR), lease.number(L_A::AVTALE_NR)};
}

bool LeaseOpening::keyChanged(const data::Record& lease) const
{
    return lease.text(L_A::AAR).trimmed() != openedKey_.first.trimmed() ||
           lease.number(L_A::AVTALE_NR) != openedKey_.second;
}

void LeaseOpening::beginSave(bool copyWanted)
{
    copyWanted_ = copyWanted;
    refusals_.clear();
}

std::optional<LeaseOpening::LeaseKey> LeaseOpening::copyDue() const
{
    if (!copyPending_ || !copyWanted_)
        return std::nullopt;
    return copyFrom_;
}

void LeaseOpening::refused(const QString& refusal)
{
    // A message repeated during one save is kept once.
    if (!refusals_.contains(refusal))
        refusals_ << refusal;
}

QStringList LeaseOpening::takeRefusals()
{
    return std::exchange(refusals_, {});
}

void LeaseOpening::saved(bool whole)
{
    // The copy stays due only after a save that was not whole and did not want it; a later save
    // can then still ask for it.
    if (copyPending_ && (copyWanted_ || whole))
        copyPending_ = false;
}

void LeaseOpening::beginDelete(const QString& documentFile, bool remove)
{
    documentFile_ = documentFile;
    removeDocument_ = remove;
}

std::optional<QString> removeLeaseDocument(data::DataLayer& layer, const QString& file,
                                           const QString& documentsDirectory)
{
    const QString kept = QStringLiteral("Avtaledokumentet %1 er ikke slettet:|").arg(file.trimmed());
    switch (leaseDocumentRemoval(layer, file, documentsDirectory)) {
    case LeaseDocumentRemoval::Removable:
        if (QFile::remove(platform::PathMap::workstation().toLocal(file.trimmed())))
            return std::nullopt;
        // A file that could not be removed ends in the same general message as a missing one.
        break;
    case LeaseDocumentRemoval::NoDocumentsDirectory:
        return kept + QStringLiteral("Datasettet har ingen dokumentkatalog.");
    case LeaseDocumentRemoval::OutsideDocumentsDirectory:
        return kept +
               QStringLiteral("Det ligger utenfor dokumentkatalogen %1.").arg(documentsDirectory.trimmed());
    case LeaseDocumentRemoval::NamedElsewhere:
        return kept + QStringLiteral("En annen leieavtale eller et dokument viser til det.");
    case LeaseDocumentRemoval::NamesUnread:
        return kept + QStringLiteral("Det kunne ikke leses om noe annet viser til det.");
    case LeaseDocumentRemoval::Missing:
        break;
    }
    return QStringLiteral("Kunne ikke slette avtaledokumentet!");
}

} // namespace eira::lease
