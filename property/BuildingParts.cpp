#include "property/core/BuildingParts.h"
#include "property/BuildingParts.h"
#include "property/core/PropertyProcedureIds.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "property/FormParts.h"
#include "ui/Entries.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"
#include "ui/Picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace eira::property {

namespace {

using data::Record;

// What the caller handed over: the part it put in the buffer (for an insert,
// the building number it primed), its building as the caller holds it, and
// the rentable area of the building's other stored parts.
struct PartHandover {
    Record part;
    Record building;
    double otherParts = 0;
};

// A value of the building shown beside the part's fields: read-only here, as
// a change would go to the building that the calling form is editing.
QLineEdit* buildingValue(ui::FormWindow& form, const Record& building, data::FieldRef field,
                         const QString& picture)
{
    auto* entry = new QLineEdit(&form);
    const ui::Picture pic(picture);
    entry->setText(pic.format(building.value(field)).trimmed());
    entry->setAlignment(pic.alignment());
    ui::fitToCharacters(entry, pic.width());
    ui::showAsReadOnly(entry);
    return entry;
}

// The drop list of the building's rooms that have a gross area: choosing one
// gives the part the room's number, name and area.
QComboBox* addRoomList(ui::FormWindow& form, QLineEdit* beside, const QString& bygningNr)
{
    QPointer<ui::FormWindow> self(&form);
    auto* rooms = new QComboBox(&form);
    rooms->setObjectName(QStringLiteral("rom"));
    rooms->setToolTip(QStringLiteral("Velg rom"));
    auto* model = new QStandardItemModel(0, 3, rooms);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Rom nr"), QStringLiteral("Romnavn"), QStringLiteral("Brutto areal")});
    const ui::Picture area(ui::pictures::area);
    std::vector<Record> chosen;
    // Rooms that cannot be read (told) leave what was read to choose from.
    (void)form.context().data().file(Tables::Rom).forEach(ROM::ROM_KEY1, {bygningNr}, [&](const Record& r) {
        if (r.real(ROM::BRUTTO_AREAL) == 0)
            return true;
        auto* gross = new QStandardItem(area.format(r.value(ROM::BRUTTO_AREAL)));
        gross->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow(
            {new QStandardItem(r.text(ROM::ROM_NR)), new QStandardItem(r.text(ROM::ROMNAVN)), gross});
        chosen.push_back(r);
        return true;
    });
    auto* view = new QTableView(rooms);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    view->horizontalHeader()->setStretchLastSection(true);
    rooms->setModel(model);
    rooms->setView(view);
    // The names show whole, one row each.
    const int ch = view->fontMetrics().averageCharWidth();
    int width = 0;
    for (const auto& [column, chars] : {std::pair{0, 12}, std::pair{1, 36}, std::pair{2, 15}}) {
        view->setColumnWidth(column, chars * ch);
        width += chars * ch;
    }
    view->setMinimumWidth(width + view->verticalScrollBar()->sizeHint().width() + 4);
    rooms->setCurrentIndex(-1);
    rooms->setEnabled(!form.readOnly() && model->rowCount() > 0);
    form.addBeside(beside, rooms);
    QObject::connect(rooms, &QComboBox::activated, &form, [self, chosen](int index) {
        if (!self || index < 0 || size_t(index) >= chosen.size())
            return;
        const Record& room = chosen[size_t(index)];
        Record& part = self->record();
        part.set(B_D::DEL, room.value(ROM::ROM_NR));
        part.set(B_D::DEL_BETEGNELSE, room.value(ROM::ROMNAVN));
        part.set(B_D::UTLEIBART_AREAL_BRUTTO, room.value(ROM::BRUTTO_AREAL));
        self->refreshControls();
    });
    return rooms;
}

void buildPartForm(ui::FormWindow& form, std::shared_ptr<PartHandover> handover)
{
    QPointer<ui::FormWindow> self(&form);
    const Record& building = handover->building;
    // The heading above the tabs. Beside the number stands the name of its building as the caller holds it.
    const QString held = building.text(BYG::BYGNING_NR);
    const QString heldName = building.text(BYG::BYGGNAVN);
    QLineEdit* number = addBuildingNumberEntry(
        form, QStringLiteral("Bygning:"), B_D::BYGNING_NR, nullptr, [held, heldName](const Record& found) {
            return found.text(BYG::BYGNING_NR) == held ? heldName : found.text(BYG::BYGGNAVN);
        });
    QLineEdit* buildingArea =
        buildingValue(form, building, BYG::UTLEIBART_AREAL_BRUTTO, ui::pictures::wideArea);
    buildingArea->setObjectName(QStringLiteral("bygningensAreal"));
    form.addBeside(number, new QLabel(QStringLiteral("Utleibart areal:"), &form));
    form.addBeside(number, buildingArea);
    form.addBeside(number, new QLabel(QStringLiteral(" m2"), &form));

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    QLineEdit* del = form.addEntry(QStringLiteral("Del:"), B_D::DEL, {}, general);
    del->setToolTip(QStringLiteral("Del av bygning"));
    addRoomList(form, del, building.text(BYG::BYGNING_NR));
    form.addEntry(QStringLiteral("Betegnelse:"), B_D::DEL_BETEGNELSE, {}, general);
    QLineEdit* area = form.addEntry(QStringLiteral("Utleibart areal brutto:"), B_D::UTLEIBART_AREAL_BRUTTO,
                                    ui::pictures::wideArea, general);
    area->setToolTip(QStringLiteral("Leieareal"));
    auto* rest = new QToolButton(&form);
    rest->setObjectName(QStringLiteral("beregnResterende"));
    rest->setIcon(ui::Icons::get(u"IVARE"));
    rest->setText(QStringLiteral("Beregn resterende areal"));
    rest->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    rest->setToolTip(QStringLiteral("Beregn resterende areal i forhold til utleid areal"));
    rest->setEnabled(!form.readOnly());
    form.addRow(QString(), rest, general);
    // The rest is what the other parts leave: the part's own area, stored or typed, never counts twice.
    QObject::connect(rest, &QToolButton::clicked, &form, [self, handover] {
        if (!self->takeOverEntry())
            return;
        const Record* stored = self->storedRecord();
        const std::optional<double> others =
            stored ? otherPartsArea(self->context().data(), stored->text(B_D::BYGNING_NR), stored->position)
                   : std::optional<double>(handover->otherParts);
        if (!others)
            return; // told: the area is left as it is
        self->record().set(B_D::UTLEIBART_AREAL_BRUTTO, remainingPartArea(handover->building, *others));
        self->refreshControls();
    });
    form.addEntry(QStringLiteral("Leiefaktor:"), B_D::BRUTTO_NETTO, ui::pictures::factor, general)
        ->setToolTip(QStringLiteral("Butto/nettofaktor"));
    form.addCheck(QStringLiteral("Felleskostnad"), B_D::FELLESKOSTNAD, general)
        ->setToolTip(QStringLiteral("Skal denne del belastes for felleskostnader"));

    const struct {
        const char* prompt;
        data::FieldRef rate;
        const char* tip;
        data::FieldRef index;
        data::FieldRef date;
    } rates[] = {
        {"Kapitalkostnad per m2:", B_D::KAPITALKOSTNAD_M2, "Takst (markedspris)",
         BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::KAPITALKOSTNAD_M2_DATO},
        {"Eiers FDV kostnader per m2:", B_D::EIERS_FDV_KOSTNAD_M2, "Eiers FDV kostnader per år",
         BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD__M2_DATO},
        {"Leietaker FDV kostnader per m2:", B_D::LEIETAKERS_FDV_KOSTNAD_M2, "Leietaker FDV kostnader per m2",
         BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS, BYG::LEIETAKERS_FDV_KOSTNAD__M2_DATO},
    };
    for (const auto& r : rates) {
        QLineEdit* e =
            form.addEntry(QString::fromUtf8(r.prompt), r.rate, ui::pictures::perSquareMetre, general);
        e->setToolTip(QString::fromUtf8(r.tip));
        form.addBeside(e, new QLabel(QStringLiteral("Indeks:"), &form));
        form.addBeside(e, buildingValue(form, building, r.index, ui::pictures::index));
        form.addBeside(e, new QLabel(QStringLiteral("Dato:"), &form));
        form.addBeside(e, buildingValue(form, building, r.date, ui::pictures::longDate));
    }

    QWidget* comment = form.addPage(QStringLiteral("Kommentar"));
    comment->setObjectName(QStringLiteral("kommentar"));
    QPlainTextEdit* memo = form.addMemo(QStringLiteral("Kommentar:"), B_D::KOMMENTAR, comment);
    memo->setToolTip(QStringLiteral("Generell kommentar"));
    form.addRegistration();

    // A comment is seen at once: its tab is yellow while the memo holds one.
    const auto mark = [self, comment] {
        self->markPage(comment, !self->record().text(B_D::KOMMENTAR).trimmed().isEmpty());
    };
    QObject::connect(&form, &ui::FormWindow::refreshed, comment, mark);
    QObject::connect(memo, &QPlainTextEdit::textChanged, comment, mark);
}

} // namespace

QCoro::Task<> FormBygning_del(std::shared_ptr<ui::Context> context)
{
    auto handover = std::make_shared<PartHandover>();
    ui::FormSpec desc;
    desc.procedure = property::ids::FormBygning_del;
    desc.title = QStringLiteral("Skjema bygning (del)");
    desc.table = Tables::Bygning_del;
    // A part is a piece of its building: who may not change the building may not change its parts.
    desc.rightsName = QStringLiteral("Bygning");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    desc.mayOpen = [handover](ui::Context& c) {
        handover->part = c.record(Tables::Bygning_del);
        const QString nr = handover->part.text(B_D::BYGNING_NR);
        const Record& held = c.record(Tables::Bygning);
        if (held.text(BYG::BYGNING_NR) == nr && !nr.isEmpty()) {
            handover->building = held;
        } else {
            // Opened without its building at hand: the stored one.
            handover->building = held;
            handover->building.clear();
            if (std::optional<Record> stored =
                    c.data()
                        .file(Tables::Bygning)
                        .find(BYG::BYGNING_KEY1, {handover->part.value(B_D::BYGNING_NR)}))
                handover->building = *stored;
        }
        const std::optional<double> others =
            otherPartsArea(c.data(), nr, c.request() == ui::Insert ? 0 : handover->part.position);
        if (!others)
            return false; // told
        handover->otherParts = *others;
        return true;
    };
    desc.insertDefaults = [handover](Record& part) {
        part.set(B_D::BYGNING_NR, handover->part.value(B_D::BYGNING_NR));
        primeBuildingPart(part, handover->building, handover->otherParts);
    };
    desc.build = [handover](ui::FormWindow& form) { buildPartForm(form, handover); };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::property
