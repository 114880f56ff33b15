#pragma once

// What the buildings window shares with its parts: the rooms, log and maintenance tabs.

#include "data/Fields.h"
#include "data/Record.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "property/BuildingsWindow.h"
#include "property/core/LetRoomArea.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/ListDrops.h"
#include "ui/RowJoin.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QToolButton;

namespace eira::property {

namespace buildingswindow {

// The rows of the highlighted building.
inline QVariantList byBuilding(const data::Record& b)
{
    return {b.value(BYG::BYGNING_NR)};
}

// What the rows of a lease list name: their lease, and that lease's tenant.
struct LeaseJoins {
    ui::RowJoin lease, tenant;
    LeaseJoins(data::FieldRef aar, data::FieldRef nr)
        : lease(Tables::Leieavtale, L_A::LEIEAVTALE_KEY, {aar, nr}),
          tenant(Tables::Leietakere, L_T::LEIETAKER_KEY, lease, L_A::LEIETAKER_NR)
    {}
    // Whether a row's lease passes the lease filters of the tabs.
    std::function<bool(const data::Record&)> leaseFilter() const
    {
        return [lease = lease](const data::Record& r) {
            const data::Record* a = lease.of(r);
            return a && lease::Avtale_status_filter(*a, shell::glo().Avtaledato_filter,
                                                    shell::glo().Avtale_status.text());
        };
    }
    int typeIcon(const data::Record& r, int (*icon)(QStringView)) const
    {
        const data::Record* a = lease.of(r);
        return icon(a ? a->text(L_A::AVTALETYPE) : QString());
    }
    // The lease's and the tenant's forms, on the highlighted row's lease and its tenant.
    void addFormButtons(ui::BrowseWindow* list, const std::function<void(quint8)>& then) const
    {
        list->addFormButton(QStringLiteral("Leieavtalen"), QStringLiteral("Åpne skjema leieavtale"),
                            lease::ids::FormLeieavtale, lease, then);
        list->addFormButton(QStringLiteral("Leietaker"), QStringLiteral("Åpne skjema leietaker"),
                            lease::ids::FormLeietakere, tenant, then);
    }
};

} // namespace buildingswindow

struct BuildingsWindow::Impl {
    std::array<QToolButton*, 3> toggles{};
    // The file drops of the tabs that take files and the drags of the lists that give rows, by the tab's
    // caption.
    QHash<QString, QPointer<ui::FileDrop>> drops;
    QHash<QString, QPointer<ui::DragSource>> drags;
    buildingswindow::LeaseJoins objects{L_B::AAR, L_B::AVTALE_NR};
    // The let shares of the rooms of the building last asked for, until the rooms are read again.
    std::optional<std::pair<QString, LetShares>> shares;

    const LetShares& sharesFor(data::DataLayer& layer, const QString& bygningNr)
    {
        if (!shares || shares->first != bygningNr)
            shares.emplace(bygningNr,
                           LetShares(layer, bygningNr,
                                     {shell::glo().Avtale_status.text(), shell::glo().Avtaledato_filter, 0}));
        return shares->second;
    }
};

} // namespace eira::property
