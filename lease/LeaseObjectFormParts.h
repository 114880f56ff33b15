#pragma once

// What the parts of the lease object form share: the state it reads beside its record and the builders
// of its tabs.

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/KeyText.h"
#include "data/Record.h"
#include "lease/core/LeaseObjects.h"
#include "platform/core/Decimal.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"
#include "ui/NamedPictures.h"

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace eira::lease::objectform {

using data::Record;
using platform::Decimal;
using shell::glo;
namespace pictures = ui::pictures;

inline const QString kObjectTitle = QStringLiteral("Leieobjekt");

// What the lease object form reads beside its record, afresh at each refresh, and what it remembers.
struct ObjectState {
    std::optional<Record> lease, tenant, building, part, property;
    std::optional<Record> snapshot; // the record as opened or last saved; none for a new one
    Decimal rememberedFactor;       // the rent factor of that moment
    QString openedAar;              // the lease the object belonged to when the form opened
    qint64 openedAvtaleNr = 0;
    bool stored = false; // a save of any kind went through
    quint8 request = 0;  // what the form was opened for
    // The form was given up with its record other than the snapshot.
    bool differs = false;

    bool liable() const { return tenant && tenant->number(L_T::MVAPLIKTIG) != 0; }
    RateSources sources() const
    {
        return {lease ? &*lease : nullptr, building ? &*building : nullptr, part ? &*part : nullptr,
                glo().Sats_MVA};
    }
    void read(data::DataLayer& layer, const Record& o)
    {
        lease = layer.file(Tables::Leieavtale)
                    .find(L_A::LEIEAVTALE_KEY, {o.value(L_B::AAR), o.value(L_B::AVTALE_NR)});
        tenant =
            lease ? layer.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {lease->value(L_A::LEIETAKER_NR)})
                  : std::nullopt;
        const QString bygningNr = o.text(L_B::BYGNING_NR);
        building = bygningNr.trimmed().isEmpty()
                       ? std::nullopt
                       : layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {bygningNr});
        part =
            o.text(L_B::DEL).trimmed().isEmpty()
                ? std::nullopt
                : layer.file(Tables::Bygning_del).find(B_D::BYGNING_DEL_KEY, {bygningNr, o.value(L_B::DEL)});
        property = o.text(L_B::GAB_NR).trimmed().isEmpty()
                       ? std::nullopt
                       : layer.file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {o.value(L_B::GAB_NR)});
    }
    // Whether the record's key is the one its rooms are stored under.
    bool keyAsStored(const Record& o) const
    {
        if (!snapshot)
            return false;
        const auto same = [](const QString& a, const QString& b) {
            return data::compareNorwegian(a, b, true) == 0;
        };
        return same(o.text(L_B::AAR), snapshot->text(L_B::AAR)) &&
               o.number(L_B::AVTALE_NR) == snapshot->number(L_B::AVTALE_NR) &&
               same(o.text(L_B::BYGNING_NR), snapshot->text(L_B::BYGNING_NR)) &&
               same(o.text(L_B::DEL), snapshot->text(L_B::DEL)) &&
               same(o.text(L_B::GAB_NR), snapshot->text(L_B::GAB_NR));
    }
};

// Shown before the record: what follows from it, read afresh.
void renew(ui::FormWindow& form, ObjectState& s);
void takeRates(ui::FormWindow& form, ObjectState& s, RateTrigger trigger, std::optional<CostRate> own = {});

QWidget* addBuildingNumber(ui::FormWindow& form, std::shared_ptr<ObjectState> s);
QComboBox* addPartChoice(ui::FormWindow& form, QWidget* beside, std::shared_ptr<ObjectState> s);
QLabel* warning(QWidget* parent, const QString& text, const char* name);
QLabel* warningIcon(QWidget* parent);
void addLeaseIndex(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page);
void addRates(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page);
ui::BrowseWindow* addRoomsTab(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page);
void addDrawingsTab(ui::FormWindow& form, QWidget* page);
void addConditionsTab(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page);

} // namespace eira::lease::objectform
