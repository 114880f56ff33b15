#pragma once

// What the parts of the lease form share: the state of one opening and the builders of its tabs.

#include "data/Record.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace eira::lease::leaseform {

inline const QString kStatusTitle = QStringLiteral("Avtalestatus?");

// What one opening of the form keeps besides its record.
struct LeaseFormState {
    // The lease copied from, for a copy; it belongs to the call that opened the form.
    std::optional<std::pair<QString, qint64>> copyFrom;
    bool copyPending = false;
    bool copyWanted = false;     // the answer to the copy question of the save under way
    QStringList copyRefusals;    // rows the copy could not write, told once the write is done
    bool removeDocument = false; // the answer to the document question of a delete
    QString documentFile;        // the document of the lease being deleted
    data::Record snapshot;       // the record as opened or last stored without closing
    QString openingAar;
    qint64 openingNr = 0;
    bool fromBuildings = false;
    // The values of the watched entries as last shown, to tell a change from a visit.
    QHash<int, QVariant> shown;
    QPointer<QWidget> objectsPage, documentsPage, costsPage;
    QPointer<QWidget> status;
    QPointer<QAbstractButton> firstFree, prolong;
    QPointer<ui::BrowseWindow> objects, documents;
    QString savedIndexType; // Glo:Indeks_type while the index list is open
    bool indexListOpen = false;
};

qint32 today();

void buildDates(ui::FormWindow& form, LeaseFormState& st, QWidget* page);
void buildRegulation(ui::FormWindow& form, LeaseFormState& st, QWidget* page);
void buildCosts(ui::FormWindow& form, LeaseFormState& st, QWidget* page);
void buildLists(ui::FormWindow& form, LeaseFormState& st);

// The lease object form, after which the lease is summed anew from its objects.
QCoro::Task<> leaseObjectThenSum(std::shared_ptr<ui::Context> context, QPointer<ui::FormWindow> form);

} // namespace eira::lease::leaseform
