/*
 * Builds the window for one leased room, in which the tenant's share and the leased area are kept
 * in step through the room's gross area. LeasedRoomState holds the room, the lease object and that
 * gross area. It is read when the form opens and again when another room is taken, and the shown
 * texts and the calculations draw on it. Entering a share computes the area, entering an area
 * computes the share, and taking a room computes the area anew. FormLeieavtale_rom sets up the
 * form and carries a dropped room number past the priming of a new record.
 */
#include "lease/LeaseObjects.h"

#include "lease/EnteredValue.h"
#include "lease/core/LeaseProcedureIds.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "lease/core/LeaseRooms.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <optional>

namespace eira::lease {

namespace {

using data::Record;
using platform::Decimal;

// The form breaks this text into lines by looking for "både " and "Denne ", so rewording either of
// them also moves or removes a line break.
const QString kLeasedRoomNote = QStringLiteral(
    "Obs! Dersom romareal er oppgitt som nettoareal, er det nødvendig å kjenne både nettoaeal og bruttoareal "
    "for hele bygget for å kunne beregne brutto/netto-faktor. Denne benyttes så til å beregne brutto "
    "leieareal!");

// What the leased-room form reads beside its record, afresh at each refresh.
struct LeasedRoomState {
    // Empty when the building has no room with this number, also while no room is chosen yet.
    std::optional<Record> room;   // its `Rom`
    std::optional<Record> object; // its lease object
    LeasedRoomGross gross;

    // Without a lease object the factor is zero, so callers always get a number.
    Decimal factor() const { return object ? object->decimal(L_B::BRUTTO_NETTO) : Decimal::fromUnits(0, 2); }
    // Reads all three parts together, because the gross area depends on the other two. Call it
    // again whenever the record's room changes; otherwise the calculations go on with the old
    // room's area.
    void read(data::DataLayer& layer, const Record& leasedRoom)
    {
        room = layer.file(Tables::Rom)
                   .find(ROM::ROM_KEY1, {leasedRoom.value(L_R::BYGNING_NR), leasedRoom.value(L_R::ROM_NR)});
        object = leaseObjectOf(layer, leasedRoom);
        // Has to come last: it uses the room just read, or null when there is none, and factor()
        // takes its value from the lease object just read.
        gross = leasedRoomGross(room ? &*room : nullptr, factor());
    }
};

// An invalid number shows as 0, so the area rows are never left without a figure.
QString areaText(const Decimal& d)
{
    return ui::Picture(ui::pictures::area).format(d.isValid() ? d.toDouble() : 0.0).trimmed();
}

// The rooms of the leased room's building to choose from, with their icons.
QComboBox* addRoomChoice(ui::FormWindow& form, QLineEdit* beside)
{
    QPointer<ui::FormWindow> self(&form);
    auto* rooms = new QComboBox(&form);
    rooms->setObjectName(QStringLiteral("romValg"));
    rooms->setToolTip(QStringLiteral("Velg rom"));
    auto* model = new QStandardItemModel(0, 5, rooms);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Rom nr"), QStringLiteral("Romnavn"), QString(), QString(), QString()});
    const QList<QIcon> icons = ui::Icons::list(kLeasedRoomIcons);
    data::RowSet set;
    set.key = ROM::ROM_KEY1;
    // Keeps the reading to the rooms of the leased room's building. The range is fixed when the
    // form is built, which holds because the building entry is read-only in this form.
    set.range = {form.record().value(L_R::BYGNING_NR)};
    const auto rows = form.context()
                          .data()
                          .file(Tables::Rom)
                          .rows(set, {ROM::ROM_NR, ROM::ROMNAVN, ROM::FELLESROM, ROM::IKKE_NETTO_AREAL,
                                      ROM::IKKE_UTLEIBART, ROM::KJOLING});
    // One record is used again for each row, only to carry the four fields that roomChoiceLook is
    // given here. It is cleared each time so that no value stays from the room before.
    Record r = form.context().data().record(Tables::Rom);
    // Rooms that cannot be read (told) leave nothing to choose.
    for (const QVariantList& row : rows ? *rows : std::vector<QVariantList>{}) {
        r.clear();
        r.set(ROM::FELLESROM, row[2]);
        r.set(ROM::IKKE_NETTO_AREAL, row[3]);
        r.set(ROM::IKKE_UTLEIBART, row[4]);
        r.set(ROM::KJOLING, row[5]);
        const platform::RowLook look = roomChoiceLook(r);
        QList<QStandardItem*> items{new QStandardItem(row[0].toString()),
                                    new QStandardItem(row[1].toString())};
        for (int i = 0; i < 3; ++i) {
            auto* item = new QStandardItem;
            // Icon numbers count from 1, and 0 means none, so number 1 is the first icon in the
            // list, at index 0. The item is added even without an icon, which keeps the columns in
            // place.
            if (look.icon(i) > 0)
                item->setIcon(icons.value(look.icon(i) - 1));
            items << item;
        }
        model->appendRow(items);
    }
    auto* view = new QTableView(rooms);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    rooms->setModel(model);
    rooms->setView(view);
    // Widths are counted in average characters of the view's font. The five columns take 12 + 30 +
    // 3 + 3 + 3 = 51 characters, so at 7 pixels each the list needs 357 pixels, plus its scroll
    // bar and a small margin.
    const int ch = view->fontMetrics().averageCharWidth();
    int width = 0;
    for (const auto& [column, chars] :
         {std::pair{0, 12}, std::pair{1, 30}, std::pair{2, 3}, std::pair{3, 3}, std::pair{4, 3}}) {
        view->setColumnWidth(column, chars * ch);
        width += chars * ch;
    }
    view->setMinimumWidth(width + view->verticalScrollBar()->sizeHint().width() + 4);
    // Wide enough to show the room it stands on, as the list names rooms.
    rooms->setMinimumWidth(12 * ch + 24);
    // The closed box is held to one width, as minimum and maximum are equal: at 7 pixels a
    // character, 12 * 7 + 24 = 108. Only the opened list is as wide as all its columns.
    rooms->setMaximumWidth(12 * ch + 24);
    // Starts on no room; showChosenRoom sets the right one when the form refreshes.
    rooms->setCurrentIndex(-1);
    rooms->setEnabled(!form.readOnly() && model->rowCount() > 0);
    form.addBeside(beside, rooms);
    return rooms;
}

// The drop list stands on the room the leased room names, however it came there (typed, chosen, opened
// with it), and on none when the building has no such room.
void showChosenRoom(QComboBox* rooms, const QString& romNr)
{
    // Stays -1 for a blank or unknown number, which clears the box. The search stops at the first
    // match.
    int at = -1;
    if (!romNr.trimmed().isEmpty())
        for (int i = 0; i < rooms->count() && at < 0; ++i)
            if (data::compareNorwegian(rooms->itemText(i), romNr, true) == 0)
                at = i;
    // Setting the index from code does not emit activated, so showing a room here does not count
    // as the user choosing it.
    rooms->setCurrentIndex(at);
}

QLabel* iconLabel(QWidget* parent, QStringView icon, const QString& tip)
{
    auto* label = new QLabel(parent);
    label->setPixmap(ui::Icons::get(icon).pixmap(16, 16));
    label->setToolTip(tip);
    return label;
}

void buildLeasedRoomForm(ui::FormWindow& form, const QString& droppedRoom)
{
    QPointer<ui::FormWindow> self(&form);
    // The key numbers a new leased room's room as it is primed: a room dropped on the list keeps its own.
    if (form.request() == ui::Insert && !droppedRoom.trimmed().isEmpty())
        form.record().set(L_R::ROM_NR, droppedRoom);
    // Shared by the callbacks below, which outlive this function. They all see the same state, so
    // one reading updates the shown texts and the calculations together.
    auto state = std::make_shared<LeasedRoomState>();
    data::DataLayer& layer = form.context().data();
    // Read before the entries are made, since the insert step further down already needs to know
    // whether the room exists.
    state->read(layer, form.record());

    // The lease object is the caller's: shown, not changed here.
    QLineEdit* year = form.addEntry(QStringLiteral("År:"), L_R::AAR);
    QLineEdit* number = form.addEntryBeside(year, QStringLiteral("Avtale nr:"), L_R::AVTALE_NR,
                                            {.picture = ui::pictures::number});
    // Goes from the lease to its tenant and shows the name. If either is missing, the text is
    // blank.
    form.addShown(number, [](ui::FormWindow& f) {
        data::DataLayer& l = f.context().data();
        const auto lease =
            l.file(Tables::Leieavtale)
                .find(L_A::LEIEAVTALE_KEY, {f.record().value(L_R::AAR), f.record().value(L_R::AVTALE_NR)});
        if (!lease)
            return QString();
        const auto tenant =
            l.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {lease->value(L_A::LEIETAKER_NR)});
        return tenant ? Record::clipText(tenant->text(L_T::NAVN)) : QString();
    });
    QLineEdit* building = form.addEntry(QStringLiteral("Bygning nr:"), L_R::BYGNING_NR);
    form.justifyRight(building, ui::RightJustified({9, 2}));
    form.addShown(building, [](ui::FormWindow& f) {
        const auto b = f.context()
                           .data()
                           .file(Tables::Bygning)
                           .find(BYG::BYGNING_KEY1, {f.record().value(L_R::BYGNING_NR)});
        return b ? Record::clipText(b->text(BYG::BYGGNAVN)) : QString();
    });
    QLineEdit* part = form.addEntry(QStringLiteral("Del:"), L_R::DEL);
    // Taken from the state, not from a lookup of its own, so it belongs to the same lease object
    // as the factor shown.
    form.addShown(part, [state](ui::FormWindow&) {
        return state->object ? Record::clipText(state->object->text(L_B::DEL_BETEGNELSE)) : QString();
    });
    for (QLineEdit* e : {year, number, building, part})
        e->setReadOnly(true);

    QLineEdit* room = form.addEntry(QStringLiteral("Rom nr:"), L_R::ROM_NR);
    QComboBox* choice = addRoomChoice(form, room);
    form.addShown(room, [state](ui::FormWindow&) {
        return state->room ? Record::clipText(state->room->text(ROM::ROMNAVN)) : QString();
    });
    QLabel* sun = iconLabel(&form, u"Sol", QStringLiteral("Rommet er oppvarmet"));
    QLabel* ice = iconLabel(&form, u"Is", QStringLiteral("Rommet har kjøling"));
    form.addBeside(room, sun);
    form.addBeside(room, ice);

    QLabel* net = form.addShownRow(QStringLiteral("Nettoareal (fra rom-tabell):"), [state](ui::FormWindow&) {
        return state->room ? areaText(Decimal::fromDouble(state->room->real(ROM::NETTO_AREAL)))
                           : areaText({});
    });
    net->setObjectName(QStringLiteral("nettoareal"));
    QLabel* gross = form.addShownRow(QStringLiteral("Bruttoareal fra Rom-tabell"),
                                     [state](ui::FormWindow&) { return areaText(state->gross.area); });
    gross->setObjectName(QStringLiteral("bruttoareal"));
    QLabel* factor = form.addShownRow(QStringLiteral("Brutto/nettofaktor:"), [state](ui::FormWindow&) {
        return ui::Picture(ui::pictures::factor).format(state->factor().toDouble()).trimmed();
    });
    factor->setObjectName(QStringLiteral("faktor"));
    QLabel* kind = form.addShownRow(
        QString(), [state](ui::FormWindow&) { return roomTypeText(state->room ? &*state->room : nullptr); });
    kind->setObjectName(QStringLiteral("romtype"));
    kind->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));

    // Share and leased area are two views of one choice. Both can be entered, and the handlers
    // below compute the other one.
    QLineEdit* share = form.addEntry(QStringLiteral("Leietakers andel av rommet i %:"), L_R::LEIETAKERS_ANDEL,
                                     {.picture = QStringLiteral("@n7.2")});
    QLineEdit* area = form.addEntry(QStringLiteral("Leiet areal (brutto m2):"), L_R::LEIET_AREAL,
                                    {.picture = QStringLiteral("@n10.1")});
    auto* note = new QLabel(kLeasedRoomNote, &form);
    // Broken into lines of its own: a wrapped label in a form's rows is given too little height.
    note->setText(QString(kLeasedRoomNote)
                      .replace(QStringLiteral("både "), QStringLiteral("både\n"))
                      .replace(QStringLiteral("Denne "), QStringLiteral("\nDenne ")));
    note->setObjectName(QStringLiteral("merknad"));
    form.addRow(note);

    QWidget* comment = form.addPage(QStringLiteral("Kommentar"));
    form.addMemo(QStringLiteral("Kommentar:"), L_R::KOMMENTAR, comment);
    form.addRegistration();

    // Only a new leased room gets its area computed on opening. A stored one shows its share and
    // area as they were saved, even if the room's gross area has changed since.
    if (form.request() == ui::Insert) {
        // The key draws a number for a new leased room; it names a room only when the building has one so
        // numbered, and the user chooses the room otherwise.
        if (!state->room)
            form.record().set(L_R::ROM_NR, QString());
        // Uses the share of 100 from insertDefaults, so the area is filled in before the user
        // enters anything.
        leasedRoomAreaFromShare(form.record(), state->gross.area);
    }

    onEntered(form, share, L_R::LEIETAKERS_ANDEL, [self, state] {
        leasedRoomAreaFromShare(self->record(), state->gross.area);
        self->refreshControls();
    });
    // The reverse of the handler above, measured against the same gross area. The controls are
    // refreshed because the value was set in the record, not in its entry.
    onEntered(form, area, L_R::LEIET_AREAL, [self, state] {
        leasedRoomShareFromArea(self->record(), state->gross.area);
        self->refreshControls();
    });
    // A room typed or chosen from the list is one choice: its areas are read and the share taken of them.
    const auto takeRoom = [self, state] {
        // The reading comes first, since the share has to be taken of the new room's gross area.
        // The share is kept and the area follows, so an area entered for the previous room is
        // replaced.
        state->read(self->context().data(), self->record());
        leasedRoomAreaFromShare(self->record(), state->gross.area);
        self->refreshControls();
    };
    onEntered(form, room, L_R::ROM_NR, takeRoom);
    // The signal comes only from the user's own choice in the list, not from showChosenRoom. The
    // item's text is the first column, which is the room number.
    QObject::connect(choice, &QComboBox::activated, &form, [self, choice, takeRoom](int index) {
        if (!self || index < 0)
            return;
        self->record().set(L_R::ROM_NR, choice->itemText(index));
        takeRoom();
    });
    // Brings what the form does not bind to a field in line with the record: the drop list, the
    // prompt of the gross area, the page title and the two icons.
    QObject::connect(&form, &ui::FormWindow::refreshed, &form,
                     [self, state, gross, comment, sun, ice, choice] {
                         showChosenRoom(choice, self->record().text(L_R::ROM_NR));
                         // The prompt changes with where the gross area came from, so the text
                         // given when the row was made only stands until the first refresh.
                         if (auto* prompt = qobject_cast<QLabel*>(self->promptOf(gross)))
                             prompt->setText(state->gross.label());
                         // The dots show that there is a comment without the page being opened;
                         // one of blanks only counts as none.
                         self->setPageTitle(comment, self->record().text(L_R::KOMMENTAR).trimmed().isEmpty()
                                                         ? QStringLiteral("Kommentar")
                                                         : QStringLiteral("Kommentar ..."));
                         // Both icons are hidden when there is no room, so those of the room
                         // before do not stay on screen.
                         sun->setVisible(state->room && state->room->number(ROM::OPPVARMET_AREAL) != 0);
                         ice->setVisible(state->room && state->room->number(ROM::KJOLING) != 0);
                     });
}

} // namespace

// Opens the form on the caller's context and returns when it is closed. For a new record the
// caller may leave a room number in the buffer, as a drop on the rooms tab does, and the form then
// starts on that room.
QCoro::Task<> FormLeieavtale_rom(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = lease::ids::FormLeieavtale_rom;
    desc.title = QStringLiteral("Leieavtale rom");
    desc.table = Tables::Leieavtale_rom;
    desc.rightsName = kLeasedRoomRights;
    // A new leased room starts with the tenant having the whole room, 100 percent.
    desc.insertDefaults = [](Record& r) { r.set(L_R::LEIETAKERS_ANDEL, 100); };
    desc.saveButton = false;
    // Carries the room number from mayOpen to build. It is shared because each lambda holds its
    // own copy of what it captures, and a plain string written in one would not be seen in the
    // other.
    auto dropped = std::make_shared<QString>();
    desc.mayOpen = [dropped](ui::Context& c) {
        // Remembers the caller's room before the key primes a number over it; build puts it back.
        // For other requests the text stays empty and the record's own room stands.
        if (c.request() == ui::Insert)
            *dropped = c.record(Tables::Leieavtale_rom).text(L_R::ROM_NR);
        return true;
    };
    desc.build = [dropped](ui::FormWindow& form) { buildLeasedRoomForm(form, *dropped); };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::lease
