#include "ui/Sheet.h"
#include "data/ErrorManager.h"
#include "data/Fields.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/data/DataFixture.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/Windows.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/RowAction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace eira;
using namespace eira::ui;
using data::Record;
using eira::test::settle;

namespace {

QToolButton* buttonWithTip(QWidget* in, const QString& tip)
{
    for (QToolButton* b : in->findChildren<QToolButton*>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}

QStringList column(BrowseWindow* list, int column = 0)
{
    QStringList out;
    for (int r = 0; r < list->model().rowCount(); ++r)
        out << list->model().index(r, column).data().toString();
    return out;
}

// The list side of the kit as large windows use it: a sheet of lists, filter bars bound to shared values,
// row actions that write.
class SheetTest : public ::testing::Test {
protected:
    SheetTest() : context(test::contextOn(dataset)), messages_(script) {}
    ~SheetTest() override
    {
        formEnvironment().rights = [](const QString&) { return 4; };
        test::closeWindowsLeftOpen();
    }

    // Buildings 1000 (postal code 0150, rooms 101 and 102), 1001 (5003, room 201), 1002 (0150, no rooms).
    void addRows()
    {
        data::FileManager& byg = context->data().file(Tables::Bygning);
        for (const auto& [nr, pnr] : {std::pair{"1000", "0150"}, {"1001", "5003"}, {"1002", "0150"}}) {
            ASSERT_EQ(byg.prime(), data::Result::Ok);
            byg.record().set(BYG::BYGNING_NR, nr);
            byg.record().set(BYG::PNR, pnr);
            ASSERT_EQ(byg.insert(), data::Result::Ok);
        }
        data::FileManager& rom = context->data().file(Tables::Rom);
        for (const auto& [building, room] : {std::pair{"1000", "101"}, {"1000", "102"}, {"1001", "201"}}) {
            ASSERT_EQ(rom.prime(), data::Result::Ok);
            rom.record().set(ROM::BYGNING_NR, building);
            rom.record().set(ROM::ROM_NR, room);
            ASSERT_EQ(rom.insert(), data::Result::Ok);
        }
    }

    // The buildings over their rooms on a sheet of a window of its own, the rows added and the user's step
    // begun: a sheet whose reads another station is to refuse.
    struct RoomsSheet {
        Sheet* sheet;
        BrowseWindow* master;
        SheetPage* rooms;
    };
    RoomsSheet roomsSheet(BrowseSpec master)
    {
        data::ErrorManager::instance().newStep();
        addRows();
        auto* window = new ProcedureWindow(context, ui::ProcedureId{"BrowTest"});
        auto* sheet = new Sheet(window, NoRequest);
        BrowseWindow* list = sheet->setMaster("Bygninger", std::move(master))->list();
        SheetPage* page = sheet->addTab(
            "Rom", rooms(), [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
        return {sheet, list, page};
    }

    BrowseSpec buildings()
    {
        BrowseSpec desc;
        desc.procedure = ui::ProcedureId{"BrowTest"};
        desc.table = Tables::Bygning;
        desc.orders = {{QString(), BYG::BYGNING_KEY1}};
        desc.filterEntry = false;
        desc.columns = {shown(BYG::BYGNING_NR, "Nr"), shown(BYG::BYGGNAVN, "Navn")};
        desc.rule = [this](const Record& r) {
            return postalCode == "Alle" || r.text(BYG::PNR) == postalCode;
        };
        return desc;
    }
    BrowseSpec rooms()
    {
        BrowseSpec desc;
        desc.procedure = ui::ProcedureId{"BrowTest"};
        desc.table = Tables::Rom;
        desc.orders = {{QString(), ROM::ROM_KEY1}};
        desc.filterEntry = false;
        desc.columns = {shown(ROM::ROM_NR, "Rom")};
        return desc;
    }
    Binding<QString> postalCodeBinding()
    {
        return {[this] { return postalCode; }, [this](const QString& v) { postalCode = v; }};
    }

    test::TempDataset dataset;
    std::shared_ptr<Context> context;
    platform::ScriptedMessageBox script;
    QString postalCode = "Alle";

private:
    platform::ScopedMessageBox messages_;
};

} // namespace

TEST_F(SheetTest, TabsFollowTheMastersRowAndTheirTotalsAreReadWhileTheyAreShown)
{
    addRows();
    auto* window = new ProcedureWindow(context, ui::ProcedureId{"BrowTest"});
    auto* sheet = new Sheet(window, NoRequest);
    sheet->setMasterCaption("Bygning:", [](const Record& b) { return b.text(BYG::BYGNING_NR); });
    BrowseWindow* master = sheet->setMaster("Bygninger", buildings())->list();
    int feeds = 0, alwaysFeeds = 0;
    SheetPage* page =
        sheet->addTab("Rom", rooms(), [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    page->addTotals({{"Antall rom:", 0, 0}}, [&](TotalsPanel& panel) {
        ++feeds;
        panel.show("Antall rom:", QString::number(page->list()->model().rowCount()));
    });
    SheetPage* always = sheet->addTab("Alltid", rooms(),
                                      [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    always->addTotals(
        {{"Sum:", 0, 0}},
        [&](TotalsPanel& panel) {
            ++alwaysFeeds;
            panel.show("Sum:", "x");
        },
        true);
    sheet->reload();

    EXPECT_EQ(column(master), QStringList({"1000", "1001", "1002"}));
    EXPECT_EQ(column(sheet->list("Rom")), QStringList({"101", "102"}));
    EXPECT_EQ(feeds, 0) << "a tab nobody looks at reads no sums";
    EXPECT_GT(alwaysFeeds, 0);
    EXPECT_EQ(sheet->shown("Sum:"), "x");
    const auto captionShown = [&](const QString& text) {
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(captionShown("Bygning:"));
    EXPECT_TRUE(captionShown("1000"));

    sheet->setCurrentIndex(1);
    EXPECT_EQ(feeds, 1);
    EXPECT_EQ(sheet->shown("Antall rom:"), "2");
    master->setCurrentRow(1);
    EXPECT_EQ(column(sheet->list("Rom")), QStringList({"201"}));
    EXPECT_EQ(sheet->shown("Antall rom:"), "1");
    EXPECT_TRUE(captionShown("1001"));
    EXPECT_EQ(sheet->shown("Ukjent:"), QString());
}

// The sums a page shows under a list edited in place follow each row the user stores or deletes there, as
// they follow a form's: a row changed, a row added, a row deleted with rows left on either side of it.
TEST_F(SheetTest, SumsUnderAListEditedInPlaceFollowEveryRowStoredOrDeletedThere)
{
    addRows();
    data::FileManager& rom = context->data().file(Tables::Rom);
    for (const auto& [nr, area] : {std::pair{"101", 10.0}, {"102", 20.0}}) {
        const std::optional<Record> room = rom.find(ROM::ROM_KEY1, {"1000", nr});
        ASSERT_TRUE(room);
        rom.record() = *room;
        rom.record().set(ROM::NETTO_AREAL, area);
        ASSERT_EQ(rom.update(), data::Result::Ok);
    }
    auto* window = new ProcedureWindow(context, ui::ProcedureId{"BrowTest"});
    auto* sheet = new Sheet(window, NoRequest);
    sheet->setMaster("Bygninger", buildings());
    BrowseSpec inPlace = rooms();
    inPlace.inPlace = true;
    inPlace.columns = {edited(ROM::ROM_NR, "Rom", "@s20"), edited(ROM::NETTO_AREAL, "Netto", "@n9.1B")};
    // The list has asked its own question: the delete is the user's answer.
    inPlace.mayDelete = [](const Record&) { return true; };
    inPlace.mayDeleteAsks = true;
    SheetPage* page = sheet->addTab("Rom", std::move(inPlace),
                                    [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    BrowseWindow* list = page->list();
    page->addTotals({{"Sum netto:", 0, 0}}, [list](TotalsPanel& panel) {
        double sum = 0;
        if (list->forEachRow([&](const Record& r) { sum += r.real(ROM::NETTO_AREAL); }))
            panel.show("Sum netto:", QString::number(sum));
    });
    sheet->reload();
    sheet->setCurrentIndex(1);
    ASSERT_EQ(sheet->shown("Sum netto:"), "30");

    const auto store = [list](const QVariant& number, const QVariant& area) {
        if (number.isValid())
            ASSERT_TRUE(list->setEditedValue(0, number));
        ASSERT_TRUE(list->setEditedValue(1, area));
        ASSERT_TRUE(list->commitEdit());
        ASSERT_EQ(list->model().editRow(), -1);
    };
    list->setCurrentRow(0);
    list->changeButton()->click();
    store({}, 15.0);
    EXPECT_EQ(sheet->shown("Sum netto:"), "35") << "a row changed";
    list->insertButton()->click();
    store("103", 5.0);
    EXPECT_EQ(column(list), QStringList({"101", "102", "103"}));
    EXPECT_EQ(sheet->shown("Sum netto:"), "40") << "a row added";
    list->setCurrentRow(1);
    list->deleteButton()->click();
    EXPECT_EQ(column(list), QStringList({"101", "103"}));
    EXPECT_EQ(sheet->shown("Sum netto:"), "20") << "a row deleted between two";
    EXPECT_TRUE(script.asked().isEmpty()) << script.last().text.toStdString();
}

TEST_F(SheetTest, AFilterBarValueReloadsTheSheetKeepsItsRowAndShowsOnEveryBarBoundToIt)
{
    addRows();
    auto* window = new ProcedureWindow(context, ui::ProcedureId{"BrowTest"});
    auto* sheet = new Sheet(window, NoRequest);
    SheetPage* first = sheet->setMaster("Bygninger", buildings());
    SheetPage* second =
        sheet->addTab("Rom", rooms(), [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    const QStringList codes = {"0150", "5003"};
    QComboBox* one =
        first->addFilterBar()->addChoice("Postnr:", codes, postalCodeBinding(), {.allFirst = true});
    QComboBox* two =
        second->addFilterBar()->addChoice("Postnr:", codes, postalCodeBinding(), {.allFirst = true});
    EXPECT_EQ(one->itemText(0), "Alle");
    sheet->reload();
    BrowseWindow* master = sheet->master();
    // The bar above the list comes before it when tabbing, though the list was made first.
    const auto place = [window](QWidget* w) {
        int n = 0;
        for (QWidget* at = window->nextInFocusChain(); at != window && at != w; at = at->nextInFocusChain())
            ++n;
        return n;
    };
    EXPECT_LT(place(one), place(master->table()));
    EXPECT_LT(place(two), place(sheet->list("Rom")->table()));
    master->setCurrentRow(2); // 1002, postal code 0150

    one->setCurrentIndex(1);
    emit one->activated(1);
    EXPECT_EQ(postalCode, "0150");
    EXPECT_EQ(master->currentRecord()->text(BYG::BYGNING_NR), "1002") << "the row it stood on still passes";
    EXPECT_FALSE(column(master).contains("1001"));
    EXPECT_EQ(two->currentText(), "0150");

    two->setCurrentIndex(2);
    emit two->activated(2);
    EXPECT_EQ(column(master), QStringList({"1001"}));
    EXPECT_EQ(one->currentText(), "5003");
}

// A tab holding a sheet of its own: its master follows the outer master, its tabs follow its master under a
// caption of their own, and a filter anywhere in it reads the whole sheet again.
TEST_F(SheetTest, ASheetWithinATabFollowsTheOuterMasterAndItsFiltersReloadTheWholeSheet)
{
    addRows();
    auto* window = new ProcedureWindow(context, ui::ProcedureId{"BrowTest"});
    auto* sheet = new Sheet(window, NoRequest);
    BrowseWindow* master = sheet->setMaster("Bygninger", buildings())->list();
    sheet->setMasterCaption(QString(), [](const Record& b) { return "Bygning " + b.text(BYG::BYGNING_NR); });
    Sheet* inner = sheet->addSheet("Rom");
    SheetPage* roomsPage = inner->setMaster(
        "Alle rom", rooms(), [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    roomsPage->titleWhileRows("Alle rom...");
    inner->setMasterCaption("Rom:", [](const Record& r) { return r.text(ROM::ROM_NR); });
    SheetPage* one = inner->addTab("Ett rom", rooms(), [](const Record& r) {
        return QVariantList{r.value(ROM::BYGNING_NR), r.value(ROM::ROM_NR)};
    });
    QComboBox* codes = one->addFilterBarByCaption()->addChoice("Postnr:", {"0150", "5003"},
                                                               postalCodeBinding(), {.allFirst = true});
    sheet->reload();
    BrowseWindow* rooms = sheet->list("Alle rom");
    BrowseWindow* room = sheet->list("Ett rom");
    ASSERT_TRUE(rooms && room) << "the inner sheet's lists are the sheet's";

    EXPECT_EQ(column(rooms), QStringList({"101", "102"}));
    EXPECT_EQ(inner->tabText(0), "Alle rom...");
    rooms->setCurrentRow(1);
    EXPECT_EQ(column(room), QStringList({"102"}));
    const auto captions = [](SheetPage* page) {
        QStringList texts;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (!l->text().isEmpty() && !l->buddy())
                texts << l->text();
        return texts;
    };
    EXPECT_TRUE(captions(one).contains("Rom:"));
    EXPECT_TRUE(captions(one).contains("102"));
    EXPECT_TRUE(captions(qobject_cast<SheetPage*>(sheet->widget(1))).contains("Bygning 1000"))
        << "the tab holding the inner sheet names the outer master's row, without a label";

    master->setCurrentRow(2); // 1002, no rooms
    EXPECT_TRUE(column(rooms).isEmpty());
    EXPECT_EQ(inner->tabText(0), "Alle rom");

    // The filter beside the inner tab's caption reads the outer master again too.
    codes->setCurrentIndex(2);
    emit codes->activated(2);
    EXPECT_EQ(column(master), QStringList({"1001"}));
    EXPECT_EQ(column(rooms), QStringList({"201"}));
}

TEST_F(SheetTest, TextDateAndCheckEntriesStoreWhatTheUserAccepts)
{
    auto* bar = new FilterBar(context, nullptr);
    std::unique_ptr<FilterBar> owner(bar);
    QSignalSpy changed(bar, &FilterBar::changed);
    QString year = "2024", word;
    qint32 day = 0;
    bool on = false;
    QLineEdit* yearEntry = bar->addText("År:", {[&] { return year; }, [&](const QString& v) { year = v; }},
                                        {.pattern = "[0-9]{0,4}"});
    QLineEdit* wordEntry =
        bar->addText("Ord:", {[&] { return word; }, [&](const QString& v) { word = v; }}, {});
    QLabel* date = bar->addDate("Dato:", {[&] { return day; }, [&](const qint32& v) { day = v; }},
                                {.calendarTip = "Kalender", .clearTip = "Vis alle"});
    QCheckBox* check = bar->addCheck("Kun", {[&] { return on; }, [&](const bool& v) { on = v; }}, {});

    // A text accepted on leaving counts only when it changed; one accepted with Enter counts each time.
    test::typeInto(yearEntry, "2024");
    EXPECT_EQ(changed.count(), 0);
    test::typeInto(yearEntry, "2023");
    EXPECT_EQ(year, "2023");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(yearEntry->validator() == nullptr);
    wordEntry->setText("tak");
    emit wordEntry->returnPressed();
    EXPECT_EQ(word, "tak");
    EXPECT_EQ(changed.count(), 2);

    // The date: today, the calendar (a cancel leaves it), and no date.
    EXPECT_EQ(date->text(), QString());
    buttonWithTip(bar, "Sett til dagens dato")->click();
    EXPECT_EQ(day, platform::todayDayNumber());
    EXPECT_EQ(date->text(), Picture(u"@d5B").format(day).trimmed());
    platform::ScriptedDateDialogs dates;
    platform::ScopedDateDialogs installed(dates);
    dates.answers = {QDate(2020, 5, 17), std::nullopt};
    buttonWithTip(bar, "Kalender")->click();
    EXPECT_EQ(day, platform::dayNumber(QDate(2020, 5, 17)));
    EXPECT_EQ(dates.asked[0].start, QDate::currentDate());
    buttonWithTip(bar, "Kalender")->click();
    EXPECT_EQ(day, platform::dayNumber(QDate(2020, 5, 17)));
    EXPECT_EQ(date->text(), "17.05.20");
    EXPECT_EQ(changed.count(), 4);
    buttonWithTip(bar, "Vis alle")->click();
    EXPECT_EQ(day, 0);
    EXPECT_EQ(date->text(), QString());

    // A check box the user sets is a change; one shown again from its value is not.
    check->setChecked(true);
    EXPECT_TRUE(on);
    EXPECT_EQ(changed.count(), 6);
    on = false;
    bar->showValues();
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(changed.count(), 6);
}

namespace {

// A value declared once, as the program declares its shared values: what the windows call it, how long it
// is, and a store through it told to every control bound to it.
template <class T> SharedValue<T> declared(T& value, const QString& label, int width = 0)
{
    ValueSignal* signal = ValueSignal::of(&value);
    return {label, width,
            told(Binding<T>{[&value] { return value; }, [&value](const T& v) { value = v; }}, signal),
            signal};
}

} // namespace

TEST_F(SheetTest, FieldsBoundToADeclaredValueTakeItsLabelAndShowAChangeMadeThroughAnotherControlAtOnce)
{
    static QString year;
    static bool current = false;
    static qint32 day = 0;
    year = "2024", current = false, day = 0;
    const SharedValue<QString> yearValue = declared(year, "År:", 4);
    const SharedValue<bool> currentValue = declared(current, "Kun løpende avtaler");
    const SharedValue<qint32> dayValue = declared(day, "Per dato:");

    QWidget window;
    auto* rows = new QVBoxLayout(&window);
    auto* bar = new FilterBar(context, &window);
    QSignalSpy changed(bar, &FilterBar::changed);
    QLineEdit* yearEntry = bar->addText(yearValue, {.widthChars = 6});
    QLineEdit* askedYear = bar->addText(yearValue.labelled("Angi eventuelt år:"), {});
    QCheckBox* check = bar->addCheck(currentValue, {});
    QLabel* date = bar->addDate(dayValue, {});
    auto* otherYear = new BoundText(yearValue, &window, {});
    auto* otherCheck = new BoundCheck(currentValue, &window);
    for (QWidget* w : std::initializer_list<QWidget*>{bar, otherYear, otherCheck})
        rows->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QStringList labels;
    for (QLabel* l : bar->findChildren<QLabel*>())
        if (l != date)
            labels << l->text();
    EXPECT_EQ(labels, QStringList({"År:", "Angi eventuelt år:", "Per dato:"}));
    EXPECT_EQ(check->text(), "Kun løpende avtaler");
    EXPECT_EQ(yearEntry->maxLength(), 4) << "as long as declared";
    EXPECT_EQ(askedYear->text(), "2024");

    // Typed into the other control and left with Tab: the bar shows it, and has nothing to read again.
    otherYear->setFocus();
    settle();
    otherYear->selectAll();
    QTest::keyClicks(otherYear, "2031");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(year, "2031");
    EXPECT_EQ(yearEntry->text(), "2031");
    EXPECT_EQ(askedYear->text(), "2031");
    EXPECT_EQ(changed.count(), 0);

    // Typed into the bar: the other control and the bar's other field follow.
    yearEntry->setFocus();
    settle();
    yearEntry->selectAll();
    QTest::keyClicks(yearEntry, "2032");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(otherYear->text(), "2032");
    EXPECT_EQ(askedYear->text(), "2032");
    EXPECT_EQ(changed.count(), 1);

    otherCheck->click();
    EXPECT_TRUE(check->isChecked());
    check->click();
    EXPECT_FALSE(otherCheck->isChecked());
    dayValue.value.store(platform::dayNumber(QDate(2026, 12, 16)));
    EXPECT_EQ(date->text(), "16.12.26");
}

// Every filter entry, a text as well as a lookup's code, takes what the user typed when he leaves it: by Tab,
// by a click on a button (one that takes the focus, or a tool button that takes none), as well as with
// Enter; and the button acts on the value typed, never on the one before.
TEST_F(SheetTest, EveryFilterEntryTakesWhatWasTypedWhenItIsLeft)
{
    data::FileManager& tenants = context->data().file(Tables::Leietakere);
    ASSERT_EQ(tenants.prime(), data::Result::Ok);
    tenants.record().set(L_T::LEIETAKER_NR, "T1");
    tenants.record().set(L_T::NAVN, "Leietaker En");
    ASSERT_EQ(tenants.insert(), data::Result::Ok);
    // Bound to values that outlive the window: its entry is left as the window goes.
    QString year = "2024", tenant;
    QStringList seen;
    QWidget window;
    auto* rows = new QVBoxLayout(&window);
    auto* bar = new FilterBar(context, &window);
    rows->addWidget(bar);
    QSignalSpy changed(bar, &FilterBar::changed);
    QLineEdit* yearEntry = bar->addText("År:", {[&] { return year; }, [&](const QString& v) { year = v; }},
                                        {.maxLength = 4, .pattern = "[0-9]{0,4}"});
    QLineEdit* tenantEntry =
        bar->addLookup("Leietaker:", {[&] { return tenant; }, [&](const QString& v) { tenant = v; }},
                       {.nameName = "navn",
                        .table = Tables::Leietakere,
                        .key = L_T::LEIETAKER_KEY,
                        .code = L_T::LEIETAKER_NR,
                        .name = L_T::NAVN});
    auto* push = new QPushButton("&Ny", &window);
    auto* tool = new QToolButton(&window);
    tool->setText("Beregn");
    tool->setFocusPolicy(Qt::NoFocus);
    rows->addWidget(push);
    rows->addWidget(tool);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{push, tool})
        QObject::connect(b, &QAbstractButton::clicked, [&] { seen << year + "/" + tenant; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    enum class Leave { Tab, Click, ToolButton, Enter };
    const struct {
        QLineEdit* entry;
        const char* typed;
        Leave leave;
        const char* stored; // year/tenant
    } cases[] = {
        {yearEntry, "2025", Leave::Tab, "2025/"},        {yearEntry, "2026", Leave::Click, "2026/"},
        {yearEntry, "2027", Leave::ToolButton, "2027/"}, {yearEntry, "2028", Leave::Enter, "2028/"},
        {tenantEntry, "T1", Leave::Tab, "2028/T1"},      {tenantEntry, "", Leave::ToolButton, "2028/"},
        {tenantEntry, "T1", Leave::Click, "2028/T1"},
    };
    int accepted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        seen.clear();
        c.entry->setFocus();
        settle();
        c.entry->selectAll();
        if (*c.typed)
            QTest::keyClicks(c.entry, c.typed);
        else
            QTest::keyClick(c.entry, Qt::Key_Delete);
        switch (c.leave) {
        case Leave::Tab:
            QTest::keyClick(c.entry, Qt::Key_Tab);
            break;
        case Leave::Click:
            QTest::mouseClick(push, Qt::LeftButton);
            break;
        case Leave::ToolButton:
            QTest::mouseClick(tool, Qt::LeftButton);
            EXPECT_TRUE(c.entry->hasFocus()) << "the tool button takes no focus";
            break;
        case Leave::Enter:
            QTest::keyClick(c.entry, Qt::Key_Return);
            break;
        }
        settle();
        EXPECT_EQ(year + "/" + tenant, QString::fromLatin1(c.stored));
        EXPECT_EQ(changed.count(), ++accepted) << "the lists read again once";
        if (c.leave == Leave::Click || c.leave == Leave::ToolButton)
            EXPECT_EQ(seen, QStringList{QString::fromLatin1(c.stored)})
                << "the button acts on the typed value";
    }
    EXPECT_EQ(bar->findChild<QLabel*>("navn")->text(), "Leietaker En");

    // A key its pattern refuses does not land, and the note beside the entry says why.
    yearEntry->setFocus();
    yearEntry->selectAll();
    EXPECT_EQ(test::typeKeys(yearEntry, "x"), "Feltet tar bare sifre.");
    EXPECT_EQ(yearEntry->text(), "2028");
    yearEntry->end(false);
    EXPECT_EQ(test::typeKeys(yearEntry, "1"), "Feltet har ikke plass til flere tegn.");
}

QCoro::Task<> chooseSecondTenant(std::shared_ptr<Context> c)
{
    c->record(Tables::Leietakere).set(L_T::LEIETAKER_NR, "T2");
    c->answer(Completed);
    co_return;
}

TEST_F(SheetTest, ALookupShowsTheNameOfItsCodeAndTakesTheCodeChosenInItsList)
{
    data::FileManager& tenants = context->data().file(Tables::Leietakere);
    for (const auto& [nr, name] : {std::pair{"T1", "Leietaker En"}, {"T2", "Leietaker To"}}) {
        ASSERT_EQ(tenants.prime(), data::Result::Ok);
        tenants.record().set(L_T::LEIETAKER_NR, nr);
        tenants.record().set(L_T::NAVN, name);
        ASSERT_EQ(tenants.insert(), data::Result::Ok);
    }
    auto* bar = new FilterBar(context, nullptr);
    std::unique_ptr<FilterBar> owner(bar);
    QSignalSpy changed(bar, &FilterBar::changed);
    QString tenant = "T1";
    bar->addLookup("Leietaker:", {[&] { return tenant; }, [&](const QString& v) { tenant = v; }},
                   {.nameName = "navn",
                    .list = chooseSecondTenant,
                    .listTip = "Tabell leietakere",
                    .table = Tables::Leietakere,
                    .key = L_T::LEIETAKER_KEY,
                    .code = L_T::LEIETAKER_NR,
                    .name = L_T::NAVN});
    auto* name = bar->findChild<QLabel*>("navn");
    EXPECT_EQ(name->text(), "Leietaker En");
    buttonWithTip(bar, "Tabell leietakere")->click();
    for (int i = 0; i < 100 && changed.count() == 0; ++i)
        settle();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(tenant, "T2");
    EXPECT_EQ(name->text(), "Leietaker To");
    tenant = "T9";
    bar->showValues();
    EXPECT_EQ(name->text(), QString());
}

// Building numbers are kept right-justified ("       12", "       12 A"): the lookup shows them without the
// blanks, finds a number typed short as it is kept (and an old one kept as typed), and names it. A number no
// building has opens the list on it when the lookup asks for that; closing the list without a choice makes
// the number as typed the value (the list follows what the entry shows, the name blank) and keeps the focus
// in the entry.
TEST_F(SheetTest, ALookupFindsARightJustifiedCodeTypedShortAndNamesIt)
{
    data::FileManager& byg = context->data().file(Tables::Bygning);
    for (const auto& [nr, name] :
         {std::pair{"       12", "Hall"}, {"       12 A", "Hall A"}, {"A100", "Gammel"}}) {
        ASSERT_EQ(byg.prime(), data::Result::Ok);
        byg.record().set(BYG::BYGNING_NR, nr);
        byg.record().set(BYG::BYGGNAVN, name);
        ASSERT_EQ(byg.insert(), data::Result::Ok);
    }
    QString primed;
    bool choose = false;
    const Context::Procedure list = [&](std::shared_ptr<Context> c) -> QCoro::Task<> {
        primed = c->record(Tables::Bygning).text(BYG::BYGNING_NR);
        c->record(Tables::Bygning).set(BYG::BYGNING_NR, "       12 A");
        c->answer(choose ? Completed : Cancelled);
        co_return;
    };
    // Bound to a value that outlives the window: its entry is left as the window goes.
    QString building = "       12";
    auto* window = new QWidget;
    std::unique_ptr<QWidget> owner(window);
    auto* bar = new FilterBar(context, window);
    QSignalSpy changed(bar, &FilterBar::changed);
    bar->addLookup("Bygning nr:", {[&] { return building; }, [&](const QString& v) { building = v; }},
                   {.entryName = "nummer",
                    .nameName = "navn",
                    .list = list,
                    .table = Tables::Bygning,
                    .key = BYG::BYGNING_KEY1,
                    .code = BYG::BYGNING_NR,
                    .name = BYG::BYGGNAVN,
                    .justified = RightJustified({9, 2}),
                    .unknownOpensList = true});
    window->show();
    auto* entry = bar->findChild<QLineEdit*>("nummer");
    auto* name = bar->findChild<QLabel*>("navn");
    EXPECT_EQ(entry->text(), "12");
    EXPECT_EQ(name->text(), "Hall");

    const struct {
        const char* typed;
        const char* kept;
        const char* named;
    } cases[] = {
        {"12 A", "       12 A", "Hall A"},
        {" 12 ", "       12", "Hall"},
        {"A100", "A100", "Gammel"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        entry->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(entry, Qt::Key_Return);
        settle();
        EXPECT_EQ(building, QString::fromUtf8(c.kept));
        EXPECT_EQ(name->text(), QString::fromUtf8(c.named));
        EXPECT_TRUE(primed.isEmpty()) << "a known number opens no list";
    }
    building = "       12";
    bar->showValues();
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "closed");
        const int before = int(changed.count());
        choose = chosen;
        primed.clear();
        entry->setText("99");
        QTest::keyClick(entry, Qt::Key_Return);
        for (int i = 0; i < 100 && primed.isEmpty(); ++i)
            settle();
        settle();
        EXPECT_EQ(primed, "       99") << "the list opens on the number typed, as it would be kept";
        EXPECT_EQ(building, chosen ? "       12 A" : "       99");
        EXPECT_EQ(changed.count(), before + 1);
        if (!chosen) {
            EXPECT_TRUE(entry->hasFocus());
            EXPECT_EQ(entry->text(), "99");
            EXPECT_EQ(name->text(), "");
        }
    }
    EXPECT_EQ(entry->text(), "12 A");
    EXPECT_EQ(name->text(), "Hall A");
}

TEST_F(SheetTest, ARowActionWritesWithinTheRightsAndModeAndKeepsTheRowCurrent)
{
    addRows();
    int rights = 2;
    formEnvironment().rights = [&](const QString& name) { return name == "Bygning" ? rights : 4; };
    const auto rename = [](Record& r) {
        if (r.text(BYG::BYGNING_NR) == "1002")
            return false; // refused, as a rule would (with its message)
        r.set(BYG::BYGGNAVN, "Omdøpt");
        return true;
    };
    int written = 0;
    const auto bound = [&](quint8 mode) {
        auto* list = new BrowseWindow(context, buildings(), nullptr, mode);
        auto* button = list->addButton("Omdøp");
        bindRowAction(list, button,
                      {.rights = "Bygning", .change = rename, .written = [&](const Record&) { ++written; }});
        return std::pair{list, button};
    };
    const auto stored = [&](int row) {
        return context->data()
            .file(Tables::Bygning)
            .find(BYG::BYGNING_KEY1, {QString::number(1000 + row)})
            ->text(BYG::BYGGNAVN);
    };

    auto [viewing, viewButton] = bound(View);
    EXPECT_FALSE(viewButton->isEnabled());
    delete viewing;
    rights = 1;
    auto [unauthorised, refusedButton] = bound(NoRequest);
    EXPECT_FALSE(refusedButton->isEnabled());
    delete unauthorised;

    rights = 2;
    auto [list, button] = bound(NoRequest);
    ASSERT_TRUE(button->isEnabled());
    list->setCurrentRow(1);
    button->click();
    EXPECT_EQ(stored(1), "Omdøpt");
    EXPECT_EQ(written, 1);
    EXPECT_EQ(list->currentRecord()->text(BYG::BYGNING_NR), "1001");
    EXPECT_EQ(list->model().index(list->currentRow(), 1).data().toString(), "Omdøpt")
        << "the row is read again";

    list->refresh();
    list->setCurrentRow(2);
    button->click();
    EXPECT_EQ(stored(2), QString());
    EXPECT_EQ(written, 1);
    delete list;
}

TEST_F(SheetTest, ColumnsTakeTheCataloguesPictureUnlessGivenOneAndALookOfTheirOwn)
{
    addRows();
    BrowseSpec desc = buildings();
    desc.columns = {shown(BYG::BYGNING_NR, "Nr"),
                    shown(BYG::ADRESSE1, "Adresse", "@s25").withLower(BYG::ADRESSE2),
                    shown(BYG::PNR, "Postnr").withLook([](const Record& r, int role) {
                        return role == Qt::ForegroundRole && r.text(BYG::PNR) == "5003"
                                   ? QVariant(QColor(Qt::red))
                                   : QVariant();
                    })};
    desc.style = [](const Record&, int, int role) {
        return role == Qt::ForegroundRole ? QVariant(QColor(Qt::blue)) : QVariant();
    };
    auto* list = new BrowseWindow(context, desc);
    const std::vector<Column>& columns = list->desc().columns;
    EXPECT_EQ(columns[0].picture, "@s11");
    EXPECT_EQ(columns[1].picture, "@s25");
    EXPECT_EQ(columns[1].lowerPicture, "@s50") << "the lower field's own";
    KeyListModel& m = list->model();
    EXPECT_EQ(m.index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m.index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue)) << "else the list's";
    EXPECT_EQ(m.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    delete list;
}

TEST_F(SheetTest, ASheetOpenedWhileAnotherStationHoldsTheDatasetTellsItOnceAndTheNextStepReadsAgain)
{
    test::FastTestFiles fast; // a lock is given up on soon
    BrowseSpec withTotal = buildings();
    withTotal.totals = {{BYG::BRUTTOAREAL, "Sum:"}};
    const RoomsSheet made = roomsSheet(std::move(withTotal));
    Sheet* sheet = made.sheet;
    BrowseWindow* master = made.master;
    SheetPage* page = made.rooms;
    int feeds = 0;
    page->addTotals(
        {{"Antall rom:", 0, 0}},
        [&](TotalsPanel& panel) {
            ++feeds;
            panel.show("Antall rom:", QString::number(page->list()->model().rowCount()));
        },
        true);

    {
        test::Station other(dataset.dataDir(), test::Station::Lock::Write);
        sheet->reload();
        ASSERT_EQ(script.asked().size(), 1) << "one step, one box";
        EXPECT_TRUE(script.last().text.contains("i bruk på en annen stasjon"))
            << script.last().text.toStdString();
        EXPECT_EQ(master->model().rowCount(), 0);
        EXPECT_EQ(master->totalLabel(0)->text(), "Sum: ?") << "a sum left unread is unknown, not 0";
        EXPECT_EQ(sheet->list("Rom")->model().rowCount(), 0);
        EXPECT_EQ(sheet->list("Rom")->isEnabled(), false);
        EXPECT_EQ(feeds, 0);
        EXPECT_EQ(sheet->shown("Antall rom:"), "?");

        // The user's next step (a key or a click) reads again and is told again, once.
        data::ErrorManager::instance().newStep();
        sheet->reload();
        EXPECT_EQ(script.asked().size(), 2);
    }
    sheet->reload();
    EXPECT_EQ(script.asked().size(), 2);
    EXPECT_EQ(column(master), QStringList({"1000", "1001", "1002"}));
    EXPECT_EQ(master->totalLabel(0)->text().startsWith("Sum: ?"), false);
    EXPECT_EQ(column(sheet->list("Rom")), QStringList({"101", "102"}));
    EXPECT_EQ(sheet->shown("Antall rom:"), "2");
}

// Read again while another station holds the dataset (a filter changed, the window active again), the lists
// keep the rows they showed and the row the user stood on, and the tabs the rows of that row; the read is
// told once. The user's next step reads them afresh.
TEST_F(SheetTest, ListsWhoseReadIsRefusedKeepTheRowsTheyShowed)
{
    test::FastTestFiles fast; // a lock is given up on soon
    const RoomsSheet made = roomsSheet(buildings());
    Sheet* sheet = made.sheet;
    BrowseWindow* master = made.master;
    BrowseWindow* rooms = sheet->list("Rom");
    sheet->reload();
    master->setCurrentRow(1);
    ASSERT_EQ(column(rooms), QStringList({"201"}));

    {
        test::Station other(dataset.dataDir(), test::Station::Lock::Write);
        const struct {
            const char* how;
            std::function<void()> read;
        } reads[] = {
            {"the sheet read again", [&] { sheet->reload(); }},
            {"the list read again", [&] { master->refresh(); }},
            {"a row located", [&] { master->locate("1002"); }},
            {"the list read at a row", [&] { master->model().reloadAt(master->model().recordAt(0)); }},
            {"the list's last rows", [&] { master->model().reloadAtEnd(); }},
        };
        for (const auto& r : reads) {
            SCOPED_TRACE(r.how);
            script.clear();
            data::ErrorManager::instance().newStep();
            r.read();
            EXPECT_EQ(script.asked().size(), 1);
            EXPECT_EQ(column(master), QStringList({"1000", "1001", "1002"}));
            EXPECT_EQ(master->currentRow(), 1);
            EXPECT_EQ(column(rooms), QStringList({"201"}));
            EXPECT_TRUE(rooms->isEnabled());
        }
    }
    script.clear();
    data::ErrorManager::instance().newStep();
    postalCode = "0150";
    sheet->reload();
    EXPECT_TRUE(script.asked().isEmpty());
    EXPECT_EQ(column(master), QStringList({"1000", "1002"}));
}

// A code typed into a lookup after the window opened names a record whose name is long: the name takes the
// room its row has, cut there and whole in its tip, and the entries after it keep their places, none over
// its neighbour, as the row asks its window for no more room than it did.
TEST_F(SheetTest, ALookupsNameFoundLaterNeverPushesTheEntriesAfterItOverTheirNeighbours)
{
    data::FileManager& byg = context->data().file(Tables::Bygning);
    ASSERT_EQ(byg.prime(), data::Result::Ok);
    byg.record().set(BYG::BYGNING_NR, "A100");
    byg.record().set(BYG::BYGGNAVN, "Administrasjonsbygget Nordre Gate");
    ASSERT_EQ(byg.insert(), data::Result::Ok);
    QString building, serial, part;
    const auto bound = [](QString& v) -> Binding<QString> {
        return {[&v] { return v; }, [&v](const QString& typed) { v = typed; }};
    };
    QWidget window;
    auto* rows = new QVBoxLayout(&window);
    auto* bar = new FilterBar(context, &window);
    rows->addWidget(bar);
    QLineEdit* number = bar->addLookup("Bygning nr:", bound(building),
                                       {.maxLength = 11,
                                        .widthChars = 12,
                                        .nameName = "navn",
                                        .table = Tables::Bygning,
                                        .key = BYG::BYGNING_KEY1,
                                        .code = BYG::BYGNING_NR,
                                        .name = BYG::BYGGNAVN});
    bar->addText("Serienummer:", bound(serial), {.maxLength = 50, .widthChars = 16});
    bar->addText("Bd (NS3453):", bound(part), {.maxLength = 4, .widthChars = 5});
    bar->addStretch();
    window.show();
    window.resize(window.minimumSizeHint());
    test::settle();
    const int least = bar->minimumSizeHint().width();

    number->setFocus();
    QTest::keyClicks(number, "A100");
    QTest::keyClick(number, Qt::Key_Return);
    test::settle();
    auto* name = bar->findChild<QLabel*>("navn");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->toolTip(), "Administrasjonsbygget Nordre Gate");
    EXPECT_EQ(bar->minimumSizeHint().width(), least);
    QList<QWidget*> placed;
    for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w != name)
            placed << w;
    std::sort(placed.begin(), placed.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    for (qsizetype i = 1; i < placed.size(); ++i)
        EXPECT_LE(placed[i - 1]->geometry().right(), placed[i]->x())
            << placed[i - 1]->metaObject()->className() << " runs under the "
            << placed[i]->metaObject()->className() << " after it";
}

// A sheet page's filters declared in its list's description stand in a bar of the page, as one the page
// adds: a value accepted there reads the whole sheet again, its tabs included.
TEST_F(SheetTest, AFilterOfAListsDescriptionReloadsTheWholeSheet)
{
    addRows();
    auto* window = new ProcedureWindow(context, ui::ProcedureId{"BrowTest"});
    auto* sheet = new Sheet(window, NoRequest);
    BrowseSpec desc = buildings();
    desc.filters = {
        filterChoice("Postnr:", {"0150", "5003"}, postalCodeBinding(), {.allFirst = true, .name = "postnr"}),
        filterStretch()};
    SheetPage* first = sheet->setMaster("Bygninger", desc);
    sheet->addTab("Rom", rooms(), [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    sheet->reload();
    window->show();
    settle();
    auto* choice = first->findChild<QComboBox*>("postnr");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(sheet->master()->findChild<QComboBox*>("postnr"), nullptr) << "in the page, not in the list";
    EXPECT_EQ(column(sheet->list("Rom")), QStringList({"101", "102"}));

    choice->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End); // the last choice, "5003"
    settle();
    EXPECT_EQ(postalCode, "5003");
    EXPECT_EQ(column(sheet->master()), QStringList({"1001"}));
    EXPECT_EQ(column(sheet->list("Rom")), QStringList({"201"})) << "the tab follows the master read again";
    window->close();
    settle();
}

// Two windows of one station in the program's workspace: what one stores shows in the other's lists when
// the user comes back to it, each list on the row it stood on, and coming back reads nothing when nothing
// was stored meanwhile.
TEST_F(SheetTest, AWindowComingBackShowsWhatAnotherWindowStoredAndKeepsItsRows)
{
    QMainWindow frame;
    auto* workspace = new QMdiArea(&frame);
    frame.setCentralWidget(workspace);
    setWindowHost([workspace](QWidget* w) { workspace->addSubWindow(w)->show(); });
    const auto noHost = qScopeGuard([] { setWindowHost({}); });
    frame.show();
    QApplication::setActiveWindow(&frame);

    addRows();
    auto* window = new ProcedureWindow(context, ui::ProcedureId{"BrowTest"});
    auto* sheet = new Sheet(window, NoRequest);
    BrowseWindow* master = sheet->setMaster("Bygninger", buildings())->list();
    sheet->addTab("Rom", rooms(), [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    sheet->reload();
    showWindow(window);
    BrowseWindow* rooms = sheet->list("Rom");
    sheet->setCurrentIndex(1);
    rooms->setCurrentRow(1);
    ASSERT_EQ(rooms->currentRecord()->text(ROM::ROM_NR), "102");

    // The other window: a list of every room, on a context of its own.
    BrowseSpec allRooms = this->rooms();
    allRooms.procedure = ui::ProcedureId{"BrowRom"};
    auto other = test::contextOn(dataset);
    auto* list = new BrowseWindow(other, allRooms);
    showWindow(list);
    const auto activate = [workspace](QWidget* w) {
        workspace->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        settle();
    };
    activate(list);
    ASSERT_EQ(column(list), QStringList({"101", "102", "201"}));

    // Back and forth with nothing stored: nothing is read.
    QSignalSpy masterReads(&master->model(), &QAbstractItemModel::modelReset);
    QSignalSpy roomReads(&rooms->model(), &QAbstractItemModel::modelReset);
    QSignalSpy listReads(&list->model(), &QAbstractItemModel::modelReset);
    activate(window);
    activate(list);
    EXPECT_EQ(masterReads.count() + roomReads.count() + listReads.count(), 0);

    const auto storeRoom = [](Context& through, const char* building, const char* room) {
        data::FileManager& rom = through.data().file(Tables::Rom);
        rom.prime();
        rom.record().set(ROM::BYGNING_NR, building);
        rom.record().set(ROM::ROM_NR, room);
        return rom.insert() == data::Result::Ok;
    };
    // The other window stores a room of building 1000 that sorts before the one highlighted here.
    ASSERT_TRUE(storeRoom(*other, "1000", "100"));
    activate(window);
    EXPECT_EQ(column(rooms), QStringList({"100", "101", "102"})) << "the tab shows the room stored elsewhere";
    EXPECT_EQ(rooms->currentRecord()->text(ROM::ROM_NR), "102") << "on the row it stood on";
    EXPECT_EQ(master->currentRecord()->text(BYG::BYGNING_NR), "1000");
    // Another window's commit moves the version of the file the buildings are stored in too, as any other
    // station's would: the master may read its rows once more, at its row, and no more.
    EXPECT_LE(masterReads.count(), 1);

    // And the other way: a room stored through this window's context shows in the other window.
    list->setCurrentRow(2);
    ASSERT_EQ(rooms->model().rowCount(), 3);
    ASSERT_TRUE(storeRoom(*context, "1002", "301"));
    activate(list);
    EXPECT_EQ(column(list), QStringList({"100", "101", "102", "201", "301"}));
    EXPECT_EQ(list->currentRecord()->text(ROM::ROM_NR), "201");
    list->close();
    window->close();
    settle();
}

// The user stays in the window and moves the master's highlighted row: what was stored elsewhere meanwhile
// shows in the master and in its tabs as well, the master on the row the user moved to.
TEST_F(SheetTest, MovingTheMastersRowShowsWhatWasStoredElsewhereMeanwhile)
{
    addRows();
    auto* window = new ProcedureWindow(context, ui::ProcedureId{"BrowTest"});
    auto* sheet = new Sheet(window, NoRequest);
    BrowseWindow* master = sheet->setMaster("Bygninger", buildings())->list();
    sheet->addTab("Rom", rooms(), [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    sheet->reload();
    showWindow(window);
    settle();
    ASSERT_EQ(column(master), QStringList({"1000", "1001", "1002"}));

    // Another window, on a context of its own, renames nothing but adds a building and a room of the next
    // one.
    auto other = test::contextOn(dataset);
    data::FileManager& byg = other->data().file(Tables::Bygning);
    ASSERT_EQ(byg.prime(), data::Result::Ok);
    byg.record().set(BYG::BYGNING_NR, "1003");
    ASSERT_EQ(byg.insert(), data::Result::Ok);
    data::FileManager& rom = other->data().file(Tables::Rom);
    ASSERT_EQ(rom.prime(), data::Result::Ok);
    rom.record().set(ROM::BYGNING_NR, "1001");
    rom.record().set(ROM::ROM_NR, "202");
    ASSERT_EQ(rom.insert(), data::Result::Ok);

    master->table()->setFocus();
    QTest::keyClick(master->table(), Qt::Key_Down);
    settle();
    EXPECT_EQ(column(master), QStringList({"1000", "1001", "1002", "1003"}));
    ASSERT_NE(master->currentRecord(), nullptr);
    EXPECT_EQ(master->currentRecord()->text(BYG::BYGNING_NR), "1001");
    EXPECT_EQ(column(sheet->list("Rom")), QStringList({"201", "202"}));

    // The other window changes the building the master stands on while the tab stands on its second room:
    // choosing a tab again shows the change, and the tab, still ranged by that building, keeps its row.
    BrowseWindow* roomList = sheet->list("Rom");
    roomList->setCurrentRow(1);
    byg.record().set(BYG::BYGNING_NR, "1001");
    ASSERT_EQ(byg.fetch(BYG::BYGNING_KEY1), data::Result::Ok);
    byg.record().set(BYG::PNR, "9999");
    ASSERT_EQ(byg.update(), data::Result::Ok);
    sheet->setCurrentIndex(1);
    settle();
    EXPECT_EQ(master->currentRecord()->text(BYG::PNR), "9999");
    ASSERT_NE(roomList->currentRecord(), nullptr);
    EXPECT_EQ(roomList->currentRecord()->text(ROM::ROM_NR), "202") << "the tab stays on its row";
    window->close();
    settle();
}
