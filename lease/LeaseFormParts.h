#pragma once

// What the parts of the lease form share: the state of one opening and the builders of its tabs.

#include "data/Record.h"
#include "lease/core/LeaseOpening.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace eira::lease::leaseform {

inline const QString kStatusTitle = QStringLiteral("Avtalestatus?");

// What one opening of the form keeps besides its record: the lease's own (its key as opened, its copy,
// its document on a delete) and what the parts of the form reach of each other.
struct LeaseFormState {
    explicit LeaseFormState(std::optional<LeaseOpening::LeaseKey> copyFrom) : opening(std::move(copyFrom)) {}

    LeaseOpening opening;
    bool fromBuildings = false; // called from the buildings list, whose lease objects the form leaves alone
    // A new lease made from a building's list of leases: the building its lease objects start in.
    QString newObjectsBuilding;
    // The values of the watched entries as last shown, to tell a change from a visit.
    QHash<int, QVariant> shown;
    QPointer<QWidget> objectsPage, documentsPage, costsPage;
    QPointer<QWidget> status;
    QPointer<QAbstractButton> firstFree, prolong;
    QPointer<ui::BrowseWindow> objects, documents;
};

qint32 today();

void buildDates(ui::FormWindow& form, LeaseFormState& st, QWidget* page);
void buildRegulation(ui::FormWindow& form, LeaseFormState& st, QWidget* page);
void buildCosts(ui::FormWindow& form, LeaseFormState& st, QWidget* page);
void buildLists(ui::FormWindow& form, LeaseFormState& st);

// The lease object form, after which the lease is summed anew from its objects.
QCoro::Task<> leaseObjectThenSum(std::shared_ptr<ui::Context> context, QPointer<ui::FormWindow> form);

} // namespace eira::lease::leaseform
