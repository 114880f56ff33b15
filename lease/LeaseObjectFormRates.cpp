/*
 * Builds the form's entries for building number and building part, the group showing the lease's
 * index, and the cost rates with their VAT boxes and sums. Input goes into the form's record
 * first; then takeRates() is called with a trigger naming what happened, or renew() where no rates
 * are to be taken. In the other direction, the form's refreshed signal copies the record and the
 * shared ObjectState back into the widgets. The handlers outlive the functions that connect them,
 * so they capture the state as a shared pointer and other values by copy.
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
#include "shell/ShellOpen.h"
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

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <optional>

namespace eira::lease {

namespace objectform {

// The building number in two right-aligned entries: its main number of nine and its sub-number of two.
QWidget* addBuildingNumber(ui::FormWindow& form, std::shared_ptr<ObjectState> s)
{
    QPointer<ui::FormWindow> self(&form);
    auto* main = new QLineEdit(&form);
    auto* sub = new QLineEdit(&form);
    main->setObjectName(QStringLiteral("bygningNr"));
    sub->setObjectName(QStringLiteral("bygningDel"));
    main->setToolTip(QStringLiteral("Bygningsnummer"));
    sub->setToolTip(QStringLiteral("Undernummer"));
    main->setMaxLength(9);
    sub->setMaxLength(2);
    ui::tellRefusedKeys(main);
    ui::tellRefusedKeys(sub);
    for (QLineEdit* e : {main, sub}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setReadOnly(form.readOnly());
    }
    ui::fitToCharacters(main, 9);
    ui::fitToCharacters(sub, 2);
    QWidget* row = ui::holder(ui::row({main, sub}), &form);
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form.addRow(QStringLiteral("Bygning nr:"), row);
    // Joins the two entries into the record's fixed-width number and acts only on a real change.
    // The flag tells whether the main number was edited, which takes rates anew, or the
    // sub-number, which only renews.
    const auto take = [self, main, sub, s](bool first) {
        const QString before = self->record().text(L_B::BYGNING_NR);
        const QString m = main->text().trimmed();
        const QString d = sub->text().trimmed();
        // Main 1234 and sub 5 give five blanks, 1234, one blank and 5: eleven characters, with the
        // sub-number always in the last two. Without a sub-number the text stops at nine
        // characters, and with both entries empty it is empty rather than blanks.
        const QString number = m.isEmpty() && d.isEmpty()
                                   ? QString()
                                   : m.rightJustified(9) + (d.isEmpty() ? QString() : d.rightJustified(2));
        // editingFinished also comes when an entry merely loses focus, so without this test
        // tabbing through would take the rates again.
        if (number == before)
            return;
        self->record().set(L_B::BYGNING_NR, number);
        if (first)
            takeRates(*self, *s, RateTrigger::BuildingNumberTyped);
        else
            renew(*self, *s);
    };
    QObject::connect(main, &QLineEdit::editingFinished, &form, [take] { take(true); });
    QObject::connect(sub, &QLineEdit::editingFinished, &form, [take] { take(false); });
    QObject::connect(&form, &ui::FormWindow::refreshed, main, [self, main, sub] {
        // The reverse of the joining above: the first nine characters are the main number, the
        // next two the sub-number, and padding to eleven lets a shorter number split the same way.
        // setText() doesn't emit editingFinished, so a refresh doesn't start another round.
        const QString number = self->record().text(L_B::BYGNING_NR).leftJustified(11);
        main->setText(number.left(9).trimmed());
        sub->setText(number.mid(9, 2).trimmed());
    });
    return row;
}

// The parts of the object's building to choose from.
QComboBox* addPartChoice(ui::FormWindow& form, QWidget* beside, std::shared_ptr<ObjectState> s)
{
    QPointer<ui::FormWindow> self(&form);
    auto* parts = new QComboBox(&form);
    parts->setObjectName(QStringLiteral("delValg"));
    parts->setToolTip(QStringLiteral("Del av bygning"));
    auto* model = new QStandardItemModel(0, 3, parts);
    auto* view = new QTableView(parts);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    parts->setModel(model);
    parts->setView(view);
    const int ch = view->fontMetrics().averageCharWidth();
    // The closed box shows only the first column, the part's code, so it stays about four
    // characters wide; the list that drops down gets its own width in fill().
    parts->setMaximumWidth(4 * ch + 24);
    // The records behind the rows, in the same order, so that a row's index finds its record.
    // Shared between fill() and the handler of the choice.
    auto chosen = std::make_shared<std::vector<Record>>();
    const auto fill = [self, model, view, parts, chosen, ch] {
        // Clearing the model also drops its headers and columns, which is why headers and widths
        // are set again at each fill.
        model->clear();
        model->setHorizontalHeaderLabels(
            {QStringLiteral("Del"), QStringLiteral("Betegnelse"), QStringLiteral("Utleibart areal brutto")});
        chosen->clear();
        const QString bygningNr = self->record().text(L_B::BYGNING_NR);
        // A blank building number skips the read and leaves the list empty.
        if (!bygningNr.trimmed().isEmpty()) {
            data::KeyRead read;
            read.key = B_D::BYGNING_DEL_KEY;
            read.range = {bygningNr};
            read.limit = 1000;
            const ui::Picture area(pictures::area);
            // Inside this block the name means the result of the read and hides the combo box of
            // the same name, which is used again further down.
            const auto parts = self->context().data().file(Tables::Bygning_del).read(read);
            // Parts that cannot be read (told) leave nothing to choose.
            for (const Record& p : parts ? *parts : std::vector<Record>{}) {
                auto* a = new QStandardItem(area.format(p.value(B_D::UTLEIBART_AREAL_BRUTTO)).trimmed());
                a->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                model->appendRow(
                    {new QStandardItem(p.text(B_D::DEL)), new QStandardItem(p.text(B_D::DEL_BETEGNELSE)), a});
                // Must go along with each appended row, or the index of a choice would point at
                // the wrong record.
                chosen->push_back(p);
            }
        }
        // The columns take 10, 30 and 20 average characters, 60 together: at 7 pixels a character
        // that is 420, plus the vertical scroll bar and 4 pixels. The popup would otherwise be as
        // narrow as the closed box.
        int width = 0;
        for (const auto& [column, chars] : {std::pair{0, 10}, std::pair{1, 30}, std::pair{2, 20}}) {
            view->setColumnWidth(column, chars * ch);
            width += chars * ch;
        }
        view->setMinimumWidth(width + view->verticalScrollBar()->sizeHint().width() + 4);
        // A combo box selects the first row by itself when an empty model gets rows; this undoes
        // it, so that no part looks chosen before the user picks one.
        parts->setCurrentIndex(-1);
    };
    fill();
    form.addBeside(beside, parts);
    QObject::connect(&form, &ui::FormWindow::refreshed, parts, [self, parts, fill, model] {
        static_cast<void>(model);
        // The property remembers the building the list was last filled for, so a refresh reads the
        // parts again only when the building has changed.
        if (parts->property("leaseBuilding").toString() != self->record().text(L_B::BYGNING_NR)) {
            parts->setProperty("leaseBuilding", self->record().text(L_B::BYGNING_NR));
            fill();
        }
    });
    // activated comes only from the user's choice, not from setCurrentIndex(), so filling the list
    // never changes the record.
    QObject::connect(parts, &QComboBox::activated, &form, [self, chosen, s](int index) {
        if (!self || index < 0 || size_t(index) >= chosen->size() || self->readOnly())
            return;
        // The part goes into the record first, so that takeRates() works on the record as it is
        // after the choice.
        takeBuildingPart(self->record(), (*chosen)[size_t(index)]);
        takeRates(*self, *s, RateTrigger::PartChosen);
    });
    return parts;
}

// The red style is a default that the caller may replace, as addRates() does for its green notice.
QLabel* warning(QWidget* parent, const QString& text, const char* name)
{
    auto* box = new QLabel(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setText(text);
    box->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    return box;
}

QLabel* warningIcon(QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setPixmap(ui::Icons::get(u"Utropstegn").pixmap(16, 16));
    return icon;
}

// The lease's index, with the warning while it has none.
void addLeaseIndex(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page)
{
    auto* group = new QGroupBox(QStringLiteral("Indeks i avtale"), &form);
    auto* index = new QLabel(group);
    index->setObjectName(QStringLiteral("avtaleIndeks"));
    auto* icon = warningIcon(group);
    QLabel* missing =
        warning(group, QStringLiteral("Obs! Indeks er ikke angitt i leieavtalen!"), "indeksMangler");
    ui::layOut(group,
               ui::row({new QLabel(QStringLiteral("Indeks:"), group), index, icon, missing, ui::stretch()}));
    form.addRow(group, page);
    QObject::connect(&form, &ui::FormWindow::refreshed, group, [s, index, icon, missing] {
        // A missing lease counts as index 0 and date 0, so the warning shows both when the lease
        // has no index and when there is no lease.
        const double value = s->lease ? s->lease->real(L_A::INDEKS) : 0.0;
        const qint32 date = s->lease ? qint32(s->lease->number(L_A::INDEKS_DATO)) : 0;
        index->setText(ui::Picture(QStringLiteral("@n7.1B")).format(value).trimmed() + QStringLiteral("   ") +
                       ui::Picture(pictures::longDate).format(date).trimmed());
        icon->setVisible(value == 0);
        missing->setVisible(value == 0);
    });
}

// One cost rate: its rate with "Fra bygning", its yearly cost, and its VAT box (in the VAT group).
struct RateRow {
    // The texts point at string literals, which last for the whole run. They hold Norwegian
    // letters in UTF-8 and must go through QString::fromUtf8().
    const char* ratePrompt;
    const char* yearlyPrompt;
    const char* tip;
    const char* vatText;
    CostRate rate;
};

// Adds three like sets of widgets, one for each row of the table, and below them the VAT part and
// the two sums. The CostRate value picks the record fields through rateField(), yearlyCostField()
// and vatFlagField().
void addRates(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    const RateRow rows[] = {
        {"Kapitalkostnad m2:", "Kapitalkostnad per år:",
         "Hent kapitalkostnad fra bygning. Reguleres fra bygningens indeks til avtalens indeks",
         "Kapitalkostnad reguleres for mva", CostRate::Capital},
        {"Eiers FDV kostnader per m2:", "Eiers FDV kostnader per år:",
         "Hent FDV-kostnader, som angitt for bygning. Reguleres fra bygningens indeks til avtalens indeks",
         "Eiers FDV-kostnader reguleres for mva", CostRate::OwnersFdv},
        {"Leietaker FDV kostnader per m2:", "Leietakers FDV kostnad per år:",
         "Hent FDV-kostnader, som angitt for bygning, for leietaker. Reguleres fra bygningens indeks til "
         "avtalens indeks",
         "Leietakers FDV-kostnader reguleres for mva", CostRate::TenantsFdv},
    };
    // Created before the loop because each turn adds its box to it, but put on the page only
    // afterwards, so that it stands below the rates.
    auto* vatGroup = new QGroupBox(QStringLiteral("Ikke mva-pliktig leietaker!"), &form);
    vatGroup->setObjectName(QStringLiteral("ikkeMvaPliktig"));
    // The form puts its rows into a page's form layout: the group is such a page for its boxes.
    ui::layOut(vatGroup, ui::form({}));
    for (const RateRow& r : rows) {
        QLineEdit* rate = form.addEntry(QString::fromUtf8(r.ratePrompt), rateField(r.rate),
                                        {.picture = pictures::perSquareMetre, .page = page});
        // A copy for the handlers: r refers to the local table, which is gone when they run.
        const CostRate which = r.rate;
        // The button's own step does nothing: the rate is taken with the form's sources, after it.
        QAbstractButton* fromBuilding = form.addCompute(
            rate, {.text = QStringLiteral("Fra bygning"), .tip = QString::fromUtf8(r.tip), .push = true},
            [](Record&) {});
        // Passing the rate along names the one whose button was clicked; the building and part
        // handlers pass none.
        QObject::connect(fromBuilding, &QAbstractButton::clicked, &form,
                         [self, s, which] { takeRates(*self, *s, RateTrigger::FromBuilding, which); });
        QLineEdit* yearly = form.addEntryBeside(rate, QString::fromUtf8(r.yearlyPrompt),
                                                yearlyCostField(r.rate), {.picture = pictures::amount});
        // The yearly cost can be typed only while the rate or the leased area is 0, that is, while
        // their product would be 0. A rate of 900 and an area of 40 close the entry; setting
        // either to 0 opens it again.
        form.enableWhile(yearly, [which](ui::FormWindow& f) {
            return f.record().number(rateField(which)) == 0 || f.record().real(L_B::LEIET_AREAL) == 0;
        });
        // A rate or yearly cost typed by hand only renews what follows from it, whereas the button
        // and the VAT box go through takeRates().
        onEntered(form, rate, rateField(r.rate), [self, s] { renew(*self, *s); });
        onEntered(form, yearly, yearlyCostField(r.rate), [self, s] { renew(*self, *s); });
        QCheckBox* vat = form.addCheck(QString::fromUtf8(r.vatText), vatFlagField(r.rate), vatGroup);
        // clicked is not emitted when the program sets the box, so showing a record does not take
        // the rate again; toggled would.
        QObject::connect(vat, &QCheckBox::clicked, &form,
                         [self, s, which] { takeRates(*self, *s, RateTrigger::VatFlagChanged, which); });
    }
    form.addRow(vatGroup, page);
    QLabel* liable = warning(&form, QStringLiteral("Mva-pliktig leietaker!"), "mvaPliktig");
    liable->setStyleSheet(QStringLiteral("color: #006000; font-weight: bold;"));
    form.addRow(liable, page);
    // One of the two is visible after each refresh, never both. liable() is also false when no
    // tenant was found, so the VAT boxes show in that case too.
    QObject::connect(&form, &ui::FormWindow::refreshed, vatGroup, [s, vatGroup, liable] {
        vatGroup->setVisible(!s->liable());
        liable->setVisible(s->liable());
    });
    // Copied into both functions below, which the form calls after this one has returned.
    const ui::Picture money(pictures::amount);
    // The row is given a function instead of a text, so the sum is worked out from the record as
    // it stands whenever the form asks for it.
    form.addShownRow(
            QStringLiteral("Husleie:"),
            [money](ui::FormWindow& f) { return money.format(leaseObjectRent(f.record())).trimmed(); }, page)
        ->setObjectName(QStringLiteral("husleie"));
    form.addShownRow(
            QStringLiteral("Sum ialt:"),
            [money](ui::FormWindow& f) { return money.format(leaseObjectTotal(f.record())).trimmed(); }, page)
        ->setObjectName(QStringLiteral("sumIalt"));
}

} // namespace objectform

} // namespace eira::lease
