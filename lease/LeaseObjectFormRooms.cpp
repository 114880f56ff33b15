/*
 * Builds two tabs of the lease object's form: its leased rooms with their areas and sums, and the
 * drawings of its building. The rooms list joins each row to its Rom record and computes the gross
 * area with the factor in the form's own record. The form property leaseRoomsChanged links the
 * steps: it is set before the leased-room form opens, and the next refresh that can read the rooms
 * moves their summed leased area into the object's record and clears it. The drawings list is
 * filtered by a shared category value, which the choice above it writes.
 */
#include "lease/LeaseObjectFormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/EnteredValue.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseRooms.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/SharedValues.h"
#include "shell/ShellOpen.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/DragIds.h"
#include "ui/Entries.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowAction.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <optional>

namespace eira::lease {

namespace objectform {

// The leased-room form called by the rooms tab, answering what it answered.
QCoro::Task<> callLeasedRoomForm(std::shared_ptr<ui::Context> context, quint8 request)
{
    const ui::Callee inner(ids::FormLeieavtale_rom);
    // The leased-room form runs on the list's own context, so it works on the row that the list
    // put in the buffer there.
    const quint8 answer = co_await ui::call(context, inner, request);
    context->answer(answer);
}

// The number is formatted to the picture's width, so the padding is trimmed off before the text
// goes into the sum line.
QString roomArea(const QVariant& v)
{
    // A sum shows 0 as 0, not blank.
    return ui::Picture(QStringLiteral("@n13.1")).format(v).trimmed();
}

// The leased rooms of the lease object as stored.
ui::BrowseWindow* addRoomsTab(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page)
{
    // The callbacks below keep this guarded pointer instead of the reference. It turns null when
    // the form is destroyed, and each of them tests it before use.
    QPointer<ui::FormWindow> self(&form);
    // A leased room finds its Rom by building number and room number, given in the order of the
    // parts of ROM_KEY1.
    const ui::RowJoin room(Tables::Rom, ROM::ROM_KEY1, {L_R::BYGNING_NR, L_R::ROM_NR});
    ui::BrowseSpec desc;
    desc.procedure = lease::ids::FormLeieObjekt;
    desc.table = Tables::Leieavtale_rom;
    desc.orders = {{QString(), L_R::LEIEAVTALE_ROM_KEY}};
    desc.deleteText = QStringLiteral("&Slett");
    desc.joins = {room};
    desc.icons = kLeasedRoomIcons;
    desc.filterEntry = false;
    // Read from the form's record at each call, so a factor changed in the form counts before it
    // is stored. Taking the value once here would freeze it at what it was when the tab was built.
    const auto factor = [self] { return self ? self->record().decimal(L_B::BRUTTO_NETTO) : Decimal(); };
    const auto gross = [room, factor](const Record& r) { return leasedRoomGross(room.of(r), factor()); };
    desc.columns = {
        ui::shown(L_R::ROM_NR, QStringLiteral("Rom nr"), QStringLiteral("@s10")),
        room.column(ROM::ROMNAVN, QStringLiteral("Romnavn"), QStringLiteral("@s20")),
        ui::shown(L_R::LEIET_AREAL, QStringLiteral("Bruttoareal"), pictures::area)
            .computed([gross](const Record& r) { return QVariant(gross(r).area.toDouble()); })
            .withIcon(
                [gross](const Record& r) { return gross(r).source == LeasedRoomGross::Computed ? 5 : 0; })
            .withLook([gross](const Record& r, int role) -> QVariant {
                // Blue text, the tooltip and icon 5 belong together: all three appear only when
                // the source of the gross area is Computed. A new source that should stand out has
                // to be handled in each of the three places.
                if (role == Qt::ForegroundRole && gross(r).source == LeasedRoomGross::Computed)
                    return QColor(Qt::blue);
                if (role == Qt::ToolTipRole && gross(r).source == LeasedRoomGross::Computed)
                    return QStringLiteral("Bruttoarealet er kalkulert");
                return {};
            }),
        room.column(ROM::NETTO_AREAL, QStringLiteral("Nettoareal"), pictures::area),
        ui::shown(L_R::LEIETAKERS_ANDEL, QStringLiteral("Andel %"), QStringLiteral("@n7.2B")),
        ui::shown(L_R::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area),
        ui::iconOnly(L_R::ROM_NR, [room](const Record& r) { return leasedRoomLook(room.of(r)).icon(0); }),
        ui::iconOnly(L_R::ROM_NR, [room](const Record& r) { return leasedRoomLook(room.of(r)).icon(1); }),
        ui::iconOnly(L_R::ROM_NR, [room](const Record& r) { return leasedRoomLook(room.of(r)).icon(2); }),
    };
    // After every return from the leased-room form the object takes its rooms' area.
    const ui::Callee inner(ids::FormLeieavtale_rom);
    // The wrapper exists only to raise the flag before the form opens, so that the refresh after
    // it finds the flag set. An unavailable form is passed on unwrapped, since a wrapper around it
    // would look like a procedure that can be called.
    desc.form = inner.available() ? ui::Callee(ui::Context::Procedure([self](std::shared_ptr<ui::Context> c) {
        if (self)
            self->setProperty("leaseRoomsChanged", true);
        return callLeasedRoomForm(c, c->request());
    }))
                                  : inner;
    // Every column shows whole: the form grows to the list rather than hiding the icons.
    desc.wideAsColumns = true;
    // The list holds the rooms of one lease object, picked by its year, lease number, building and
    // part as they stand in the form's record.
    ui::BrowseWindow* list = form.addChildList(page, std::move(desc), [](const Record& o) {
        return QVariantList{o.value(L_B::AAR), o.value(L_B::AVTALE_NR), o.value(L_B::BYGNING_NR),
                            o.value(L_B::DEL)};
    });
    list->setObjectName(QStringLiteral("rom"));
    auto* sums = new QLabel(page);
    sums->setObjectName(QStringLiteral("romSum"));
    list->addBelow(sums);
    // Nothing when the rooms cannot be read (told): the object's area is then left as it is.
    const auto total = [list, room, factor]() -> std::optional<LeasedRoomTotals> {
        // Starts from fresh totals at each call and uses the factor of that moment. The sum line
        // and the object's area both come from here, so they cannot follow different rules.
        LeasedRoomTotals t;
        if (!list->forEachRow([&](const Record& r) { t.add(r, room.of(r), factor()); }))
            return std::nullopt;
        return t;
    };
    const auto showSums = [sums, total] {
        const std::optional<LeasedRoomTotals> read = total();
        // After a failed reading the line keeps the sums it showed before.
        if (!read)
            return;
        const LeasedRoomTotals& t = *read;
        sums->setText(QStringLiteral("Sum:  nettoareal %1   bruttoareal %2   Sum leid areal fra rom: %3")
                          .arg(roomArea(t.net.toDouble()), roomArea(t.gross.toDouble()),
                               roomArea(t.leased.toDouble())));
    };
    QObject::connect(list, &ui::BrowseWindow::refreshed, sums, showSums);
    // The zero timer fires once control is back in the event loop, after the form has been built,
    // so the sums show without waiting for a refresh. With the label as its receiver, the call is
    // dropped if the label is gone by then.
    QTimer::singleShot(0, sums, showSums);
    QObject::connect(list, &ui::BrowseWindow::refreshed, &form, [self, s, total] {
        // Only after the leased-room form: the first reading shows the object as stored.
        if (!self || !self->property("leaseRoomsChanged").toBool())
            return;
        const std::optional<LeasedRoomTotals> t = total();
        if (!t)
            return;
        // Cleared only after the rooms were read, so a failed reading leaves the flag up and the
        // next refresh tries again. It is down before the object changes, so a refresh that
        // follows from renew would not take the area a second time.
        self->setProperty("leaseRoomsChanged", false);
        leaseObjectFromRooms(self->record(), t->leased);
        renew(*self, *s);
    });

    QPushButton* show = list->addButton(QStringLiteral("Rommet"), QStringLiteral("Vis data om rommet"));
    // The button stays visible but disabled when no room form is registered.
    show->setEnabled(ui::isRegistered(property::ids::FormRom));
    QObject::connect(show, &QPushButton::clicked, list, [self, list] {
        const Record* r = list->currentRecord();
        if (!r || !self)
            return;
        // The row holds only the room's key, while the room form needs the whole Rom record in its
        // buffer. If the room no longer exists, nothing opens.
        const auto found = self->context()
                               .data()
                               .file(Tables::Rom)
                               .find(ROM::ROM_KEY1, {r->value(L_R::BYGNING_NR), r->value(L_R::ROM_NR)});
        if (!found)
            return;
        ui::callFrom(self, property::ids::FormRom, ui::Change, {*found});
    });

    // A room dragged from the buildings list's rooms is leased here, when it is of this object's building.
    new ui::DropTarget(list, ui::ownDrag({QStringLiteral("RomList")}), [self, list](const QMimeData& data) {
        // A drop on a read-only form, or by a user who may not write leased rooms, is ignored
        // without a message.
        if (!self || self->readOnly() || !ui::mayWrite(*list, kLeasedRoomRights))
            return;
        const QString romNr = ui::droppedText(data, {QStringLiteral("RomList")});
        // A drag that names no building gives an empty text here, and droppedRoomRefusal decides
        // on that too.
        const QString from = ui::droppedValue(&data, ui::kRoomBuildingDrag).value_or(QString());
        const Record& o = self->record();
        if (const auto refused = droppedRoomRefusal(from, o.text(L_B::BYGNING_NR))) {
            platform::messages().ask(*refused, QStringLiteral("Advarsel!"),
                                     platform::MessageIcon::Exclamation);
            return;
        }
        // The new row is cleared first, so nothing from the buffer's last leased room follows
        // along. It then takes the object's year, lease number, building and part, which place it
        // in this list's range. The dropped room number is kept by FormLeieavtale_rom, which puts
        // it back after the key has primed a number of its own.
        Record r = self->context().record(Tables::Leieavtale_rom);
        r.clear();
        r.set(L_R::AAR, o.value(L_B::AAR));
        r.set(L_R::AVTALE_NR, o.value(L_B::AVTALE_NR));
        r.set(L_R::BYGNING_NR, o.value(L_B::BYGNING_NR));
        r.set(L_R::DEL, o.value(L_B::DEL));
        r.set(L_R::ROM_NR, romNr);
        // This call goes straight to the form, past the wrapper given to the list, so it has to
        // raise the flag itself. Without it the refresh below would show new sums but leave the
        // object's area unchanged.
        self->setProperty("leaseRoomsChanged", true);
        // The answer comes after the form has closed, when the list may already be gone.
        QPointer<ui::BrowseWindow> l(list);
        ui::callFrom(self, ids::FormLeieavtale_rom, ui::Insert, {r}, [l](quint8 answer) {
            // Any other answer stored no new room, so the list is not read again.
            if (l && answer == ui::Completed)
                l->refresh();
        });
    });
    auto* hint = new QLabel(QStringLiteral("Dra og slipp rom fra Tabell rom i Tabell bygning"), page);
    list->addBelow(hint);
    return list;
}

// The drawings of the object's building, by category.
void addDrawingsTab(ui::FormWindow& form, QWidget* page)
{
    auto* category =
        new ui::BoundChoice(QStringList{QStringLiteral("Alle")} + shell::choiceLists().drawingCategories,
                            shell::values::Tegning_kategori.shared<QString>(), page, {.everyChange = true});
    category->setObjectName(QStringLiteral("tegningKategori"));
    form.addRow(ui::holder(ui::row({new QLabel(shell::values::Tegning_kategori.label, page), category,
                                    ui::stretch()}),
                           page),
                page);
    ui::BrowseSpec desc;
    desc.procedure = lease::ids::FormLeieObjekt;
    desc.table = Tables::Tegninger;
    desc.orders = {{QString(), TEG::TEGNING_KEY2}};
    desc.deleteText = QStringLiteral("&Slett");
    desc.filterEntry = false;
    desc.columns = {
        ui::shown(TEG::TEGNINGENS_NR, QStringLiteral("Tegningens nr"), QStringLiteral("@s20")),
        ui::shown(TEG::TEGNING_BETEGNELSE, QStringLiteral("Tegning betegnelse"), QStringLiteral("@s40")),
        ui::shown(TEG::MAALESTOKK, QStringLiteral("Målestokk"), QStringLiteral("@s10")),
        ui::shown(TEG::FILNAVN, QStringLiteral("Filnavn"), QStringLiteral("@s40"))};
    // The category is read from the shared value for each row, not from the control. Blank and
    // "Alle" in any case let each drawing through; otherwise both sides are trimmed and compared
    // without regard to case, so "Plan" matches a stored "plan  ".
    desc.rule = [](const Record& r) {
        const QString c = glo().Tegning_kategori.text().trimmed();
        return c.isEmpty() || c.compare(QLatin1String("Alle"), Qt::CaseInsensitive) == 0 ||
               Record::clipText(r.text(TEG::TEGNING_KATEGORI)).trimmed().compare(c, Qt::CaseInsensitive) == 0;
    };
    desc.primeRow = [](Record& r) { r.set(TEG::TEGNING_KATEGORI, glo().Tegning_kategori.text()); };
    desc.form = property::ids::FormTegning;
    ui::BrowseWindow* list = form.addChildList(
        page, std::move(desc), [](const Record& o) { return QVariantList{o.value(L_B::BYGNING_NR)}; });
    list->setObjectName(QStringLiteral("tegninger"));
    // The rule runs only while the list is read, so an accepted category has no effect until this
    // refresh.
    QObject::connect(category, &ui::BoundChoice::accepted, list, &ui::BrowseWindow::refresh);
    QPointer<ui::BrowseWindow> l(list);
    QPushButton* open = list->addButton(QStringLiteral("Åpne tegning"), QStringLiteral("Åpne tegningen"));
    QObject::connect(open, &QPushButton::clicked, list, [l] {
        // With no current row, or the list gone, the button does nothing. The file name is
        // trimmed, since padding would become part of the path.
        if (const Record* r = l ? l->currentRecord() : nullptr)
            shell::Aapne_fil_verb(QStringLiteral("Open"), Record::clipText(r->text(TEG::FILNAVN)).trimmed());
    });
}

} // namespace objectform

} // namespace eira::lease
