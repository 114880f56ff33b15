#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace eira::shell {

struct Globals;

// A rights level as the user form offers it: its class and its name.
struct RightsLevel {
    QString klasse;      // K_Q:KLASSE
    QString beskrivelse; // K_Q:BESKRIVELSE

    friend bool operator==(const RightsLevel&, const RightsLevel&) = default;
};

// The drop-down lists that the windows share. They are filled once at start
// and only read afterwards.
struct ChoiceLists {
    QStringList rightsObjects;       // T_Q:TABELL, in ascending order of the name
    QList<RightsLevel> rightsLevels; // K_Q
    QStringList ownershipKinds;      // EFQ:EIERFORHOLD
    // The kinds a record may hold: the list without the filters' "Alle", which is no kind of ownership.
    QStringList ownershipKindsOnly() const;
    QStringList leaseStatuses;     // LAQ:AVTALE_STATUS
    QStringList drawingCategories; // TKQ:KATEGORI
    QStringList leaseTypes;        // ATQ:AVTALETYPE

    // Fills every list afresh and chooses the drawing category "Plan" in
    // `glo`. The rights objects are "Alle", the data files rights are given
    // on and the two procedures guarded by rights.
    void fill(Globals& glo);
};

// The process's one set of choice lists.
ChoiceLists& choiceLists();

} // namespace eira::shell
