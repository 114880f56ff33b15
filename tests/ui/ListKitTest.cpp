#include "data/ErrorManager.h"
#include "data/Fields.h"
#include "platform/Desktop.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/data/DataFixture.h"
#include "tests/support/AllRights.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/ComingBack.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"
#include "ui/Icons.h"
#include "ui/RowLook.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace eira;
using namespace eira::ui;

using eira::test::settle;

namespace {

QImage imageOf(const QVariant& icon)
{
    return icon.value<QIcon>().pixmap(16).toImage();
}

// What lists repeat beyond their rows: joined columns, icons, filters shared with other lists.
class ListKitTest : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    ListKitTest() : context(test::contextOn(dataset)), messages_(script), desktop_(desktop) {}
    ~ListKitTest() override { test::closeWindowsLeftOpen(); }

    // Buildings 1000, 1001, … with their postal codes and addresses.
    void addBuildings(int count)
    {
        data::FileManager& byg = context->data().file(Tables::Bygning);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(byg.prime(), data::Result::Ok);
            byg.record().set(BYG::BYGNING_NR, QString::number(1000 + i));
            byg.record().set(BYG::PNR, i % 2 ? "5003" : "0150");
            byg.record().set(BYG::ADRESSE1, i % 3 ? QString() : QStringLiteral("drift%1@eiendom.no").arg(i));
            ASSERT_EQ(byg.insert(), data::Result::Ok);
        }
    }

    BrowseSpec buildings()
    {
        BrowseSpec desc;
        desc.procedure = ui::ProcedureId{"BrowTest"};
        desc.title = "Bygninger";
        desc.table = Tables::Bygning;
        desc.orders = {{"Nummer", BYG::BYGNING_KEY1}};
        desc.columns = {{BYG::BYGNING_NR, "Nr", "@s11", 40}};
        return desc;
    }

    test::TempDataset dataset;
    std::shared_ptr<Context> context;
    platform::ScriptedMessageBox script;
    platform::RecordingDesktop desktop;

private:
    platform::ScopedMessageBox messages_;
    platform::ScopedDesktop desktop_;
};

} // namespace

TEST_F(ListKitTest, AJoinedColumnIsResolvedOncePerRowNotAtEveryPaint)
{
    addBuildings(60);
    int lookups = 0;
    BrowseSpec desc = buildings();
    desc.columns.push_back({BYG::PNR, "Poststed", "@s30", 80, false, {}, [&](const data::Record& r) {
                                ++lookups;
                                return QVariant(r.text(BYG::PNR) == "0150" ? "OSLO" : "BERGEN");
                            }});
    auto* list = new BrowseWindow(context, desc);
    list->resize(400, 600);
    list->show();
    settle();
    KeyListModel& model = list->model();
    const int rows = model.rowCount();
    ASSERT_GT(rows, 0);
    for (int paint = 0; paint < 5; ++paint) {
        list->table()->viewport()->repaint();
        for (int row = 0; row < rows; ++row)
            for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::DecorationRole)})
                model.data(model.index(row, 1), role);
    }
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole), "BERGEN");
    EXPECT_EQ(lookups, rows);

    // The next page is resolved as it comes; a reload resolves afresh, as the joined table may have changed.
    model.fetchMore({});
    const int more = model.rowCount();
    for (int row = 0; row < more; ++row)
        model.data(model.index(row, 1), Qt::DisplayRole);
    EXPECT_EQ(lookups, more);
    list->refresh();
    for (int row = 0; row < model.rowCount(); ++row)
        model.data(model.index(row, 1), Qt::DisplayRole);
    EXPECT_EQ(lookups, more + model.rowCount());
}

TEST_F(ListKitTest, AColumnShowsTheIconOfItsNumberInTheListsIcons)
{
    addBuildings(4);
    BrowseSpec desc = buildings();
    desc.icons = {"~PointGreen.ico", "~PointRed.ICO", "~CHECK.ICO"};
    // 0: none; past the end of the list: none rather than a crash.
    desc.columns[0].icon = [](const data::Record& r) { return int(r.text(BYG::BYGNING_NR).toInt() - 1000); };
    auto* list = new BrowseWindow(context, desc);
    KeyListModel& model = list->model();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    EXPECT_EQ(imageOf(model.data(model.index(1, 0), Qt::DecorationRole)),
              Icons::get(u"pointgreen").pixmap(16).toImage());
    EXPECT_EQ(imageOf(model.data(model.index(2, 0), Qt::DecorationRole)),
              Icons::get(u"pointred").pixmap(16).toImage());
    EXPECT_EQ(imageOf(model.data(model.index(3, 0), Qt::DecorationRole)),
              Icons::get(u"check").pixmap(16).toImage());
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole), "1002") << "the icon stands beside the value";
    // Never shown, it would go on naming its procedure to the error manager after the test.
    list->close();
}

TEST_F(ListKitTest, ABoundFilterOpensWithTheSharedTextAndKeepsWhatIsAccepted)
{
    addBuildings(6);
    QString shared = "5003";
    FilterBinding binding{[&] { return shared; }, [&](const QString& text) { shared = text; }};
    BrowseSpec desc = buildings();
    desc.filterText = binding;
    auto* first = new BrowseWindow(context, desc);
    EXPECT_EQ(first->filterEdit()->text(), "5003");
    EXPECT_EQ(first->model().rowCount(), 3) << "the list opens filtered";

    first->filterEdit()->setText("1004");
    QTest::keyClick(first->filterEdit(), Qt::Key_Return);
    EXPECT_EQ(shared, "1004");
    EXPECT_EQ(first->model().rowCount(), 1);

    auto* second = new BrowseWindow(context, desc);
    EXPECT_EQ(second->filterEdit()->text(), "1004");

    // A list with a filter of its own leaves the shared text alone.
    auto* own = new BrowseWindow(context, buildings());
    EXPECT_EQ(own->filterEdit()->text(), "");
    own->filterEdit()->setText("0150");
    QTest::keyClick(own->filterEdit(), Qt::Key_Return);
    EXPECT_EQ(own->model().rowCount(), 3);
    EXPECT_EQ(shared, "1004");
    for (BrowseWindow* w : {first, second, own})
        w->close();
}

TEST_F(ListKitTest, AListsMailButtonFollowsTheHighlightedRow)
{
    addBuildings(4);
    auto* list = new BrowseWindow(context, buildings());
    QPushButton* mail = list->addMailButton(BYG::ADRESSE1, "Send e-post");
    EXPECT_EQ(mail->toolTip(), "Send e-post");
    EXPECT_FALSE(mail->icon().isNull());
    list->setCurrentRow(0);
    EXPECT_TRUE(mail->isEnabled());
    mail->click();
    EXPECT_EQ(desktop.addresses(), QStringList{"mailto:drift0@eiendom.no"});
    list->setCurrentRow(1);
    EXPECT_FALSE(mail->isEnabled()) << "a row without an address";
    list->setCurrentRow(3);
    EXPECT_TRUE(mail->isEnabled());
    list->close();
}

TEST_F(ListKitTest, AListShowsTheIconItNames)
{
    BrowseSpec desc = buildings();
    desc.icon = "Posten.ico";
    auto* named = new BrowseWindow(context, desc);
    auto* unnamed = new BrowseWindow(context, buildings());
    EXPECT_EQ(named->windowIcon().pixmap(16).toImage(), Icons::get(u"posten").pixmap(16).toImage());
    EXPECT_EQ(unnamed->windowIcon().pixmap(16).toImage(), Icons::program().pixmap(16).toImage());
    named->close();
    unnamed->close();
}

TEST_F(ListKitTest, AColumnGroupShowsUpToFourFieldsOneUnderTheOtherInRowsAsHigh)
{
    addBuildings(3);
    BrowseSpec desc = buildings();
    desc.columns[0]
        .withLine(BYG::PNR)
        .withLine(
            [](const data::Record& r) { return QVariant(r.text(BYG::PNR) == "0150" ? "OSLO" : "BERGEN"); },
            QStringLiteral("@s20"))
        .withLine(BYG::ADRESSE1, QStringLiteral("@s40"));
    desc.columns.push_back(shown(BYG::PNR, "Postnr"));
    EXPECT_EQ(desc.columns[0].lineCount(), 4);
    EXPECT_EQ(desc.columns[1].lineCount(), 1);
    // A fifth line is more than a group holds: left off (refused outright where assertions are on).
#ifdef QT_NO_DEBUG
    Column five = desc.columns[0];
    five.withLine(BYG::ADRESSE2);
    EXPECT_EQ(five.lineCount(), 4);
#endif
    auto* list = new BrowseWindow(context, desc);
    KeyListModel& model = list->model();
    ASSERT_EQ(model.rowCount(), 3);
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(first.data(Qt::DisplayRole).toString(), "1000");
    EXPECT_EQ(first.data(KeyListModel::LowerLineRole).toString(), "0150") << "the second line as before";
    EXPECT_EQ(first.data(KeyListModel::LinesRole).toStringList(),
              (QStringList{"0150", "OSLO", "drift0@eiendom.no"}));
    EXPECT_EQ(model.index(1, 0).data(KeyListModel::LinesRole).toStringList(),
              (QStringList{"5003", "BERGEN", ""}))
        << "a blank field keeps its line";
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), "1000\n0150\nOSLO\ndrift0@eiendom.no");
    EXPECT_TRUE(model.index(0, 1).data(KeyListModel::LinesRole).toStringList().isEmpty());

    const int height = list->table()->fontMetrics().height();
    EXPECT_GE(list->table()->rowHeight(0), 4 * height) << "every row as high as the tallest group";
    EXPECT_LT(list->table()->rowHeight(0), 5 * height);
    EXPECT_GE(list->table()->columnWidth(0), list->table()->fontMetrics().averageCharWidth() * 36)
        << "as wide as the widest of its lines";
    // Painted, the fourth line stands in the lowest quarter of the row.
    list->resize(700, 300);
    list->show();
    list->table()->clearSelection();
    settle();
    const QImage shot = list->table()->viewport()->grab().toImage();
    const QRect cell = list->table()->visualRect(first);
    QSet<QRgb> inks;
    for (int y = cell.top() + cell.height() * 3 / 4; y < cell.bottom(); ++y)
        for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
            inks.insert(shot.pixel(x, y));
    EXPECT_GT(inks.size(), 1) << "text drawn in the fourth line";
}

// The lines under a group's first take the list's text colour, whatever colour the first line has of its
// own, unless the column's lines are grey.
TEST_F(ListKitTest, AGroupsLowerLinesTakeTheListsTextColourUnlessTheColumnsLinesAreGrey)
{
    addBuildings(1);
    BrowseSpec desc = buildings();
    desc.columns = {shown(BYG::BYGNING_NR, "Nr\nPostnr", "@s11").withLower(BYG::PNR).withGreyLines(),
                    shown(BYG::BYGNING_NR, "Nr\nPostnr", "@s11").withLower(BYG::PNR).withLook(greyText)};
    auto* list = new BrowseWindow(context, desc);
    EXPECT_TRUE(list->model().index(0, 0).data(KeyListModel::GreyLinesRole).toBool());
    EXPECT_FALSE(list->model().index(0, 1).data(KeyListModel::GreyLinesRole).toBool());
    list->resize(500, 200);
    list->show();
    list->table()->clearSelection();
    settle();
    const QImage shot = list->table()->viewport()->grab().toImage();
    // The darkest ink of a line of a cell: its text's own colour, whatever the smoothing round its letters.
    const auto darkest = [&](int column, int line) {
        const QRect cell = list->table()->visualRect(list->model().index(0, column));
        const int half = cell.height() / 2;
        int dark = 255;
        for (int y = cell.top() + line * half; y < cell.top() + (line + 1) * half; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
                dark = std::min(dark, qGray(shot.pixel(x, y)));
        return dark;
    };
    const int ink = qGray(list->table()->palette().color(QPalette::Text).rgb());
    EXPECT_NEAR(darkest(0, 0), ink, 0x20) << "a first line in the list's colour";
    EXPECT_NEAR(darkest(0, 1), 0x80, 0x20) << "its second line grey";
    EXPECT_NEAR(darkest(1, 0), 0x80, 0x20) << "a first line grey of its own";
    EXPECT_NEAR(darkest(1, 1), ink, 0x20) << "its second line in the list's colour";
}

// The filters a description declares stand above the rows, bound to where their values live: what the user
// accepts is stored there and the list reads again by it.
TEST_F(ListKitTest, TheDescriptionsFiltersStoreWhatIsAcceptedAndTheListReadsByIt)
{
    addBuildings(6);
    QString postalCode;
    bool withAddress = false;
    BrowseSpec desc = buildings();
    desc.filterEntry = false;
    desc.filters = {
        filterText("Postnr:", {[&] { return postalCode; }, [&](const QString& t) { postalCode = t; }},
                   {.maxLength = 4, .name = "postnr"}),
        filterCheck("Med adresse", {[&] { return withAddress; }, [&](const bool& on) { withAddress = on; }}),
        filterStretch()};
    desc.rule = [&](const data::Record& r) {
        return (postalCode.isEmpty() || r.text(BYG::PNR) == postalCode) &&
               (!withAddress || !r.text(BYG::ADRESSE1).isEmpty());
    };
    auto* list = new BrowseWindow(context, desc);
    list->show();
    settle();
    EXPECT_EQ(list->model().rowCount(), 6);
    auto* entry = list->findChild<QLineEdit*>("postnr");
    ASSERT_NE(entry, nullptr);
    entry->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "0150");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(postalCode, "0150");
    EXPECT_EQ(list->model().rowCount(), 3) << "1000, 1002, 1004";

    auto* check = list->findChild<QCheckBox*>();
    ASSERT_NE(check, nullptr);
    check->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(withAddress);
    ASSERT_EQ(list->model().rowCount(), 1);
    EXPECT_EQ(list->model().recordAt(0).text(BYG::BYGNING_NR), "1000");

    // Changed elsewhere, the value shows again when the list is told.
    postalCode = "5003";
    list->showFilterValues();
    EXPECT_EQ(entry->text(), "5003");
    list->close();
}

// A value a list is filtered by, set meanwhile by a window that sets it itself (as a form names what it
// saved): coming back, the list reads by it and its entries show it, both the description's bar and one its
// window put above it; a read for another reason shows it too; coming back with nothing changed reads
// nothing.
TEST_F(ListKitTest, AFilterValueSetElsewhereIsShownWheneverTheListReadsByIt)
{
    addBuildings(6);
    QString postalCode;
    QString address;
    BrowseSpec desc = buildings();
    desc.filterEntry = false;
    desc.filters = {
        filterText("Postnr:", {[&] { return postalCode; }, [&](const QString& t) { postalCode = t; }},
                   {.maxLength = 4, .name = "postnr"})};
    desc.rule = [&](const data::Record& r) {
        return (postalCode.isEmpty() || r.text(BYG::PNR) == postalCode) &&
               r.text(BYG::ADRESSE1).contains(address);
    };
    auto* list = new BrowseWindow(context, desc);
    FilterBar* above = list->addFilterBar();
    above->addText("Adresse:", {[&] { return address; }, [&](const QString& t) { address = t; }},
                   {.name = "adresse"});
    const auto comeBack = [list] { EXPECT_TRUE(test::comeBackTo(list)); };
    list->show();
    settle();
    comeBack();
    ASSERT_EQ(list->model().rowCount(), 6);
    auto* code = list->findChild<QLineEdit*>("postnr");
    auto* street = list->findChild<QLineEdit*>("adresse");
    ASSERT_TRUE(code && street);

    postalCode = "0150";
    comeBack();
    EXPECT_EQ(code->text(), "0150");
    EXPECT_EQ(list->model().rowCount(), 3) << "1000, 1002, 1004";

    address = "drift0";
    comeBack();
    EXPECT_EQ(street->text(), "drift0");
    ASSERT_EQ(list->model().rowCount(), 1);
    EXPECT_EQ(list->model().recordAt(0).text(BYG::BYGNING_NR), "1000");

    QSignalSpy reads(&list->model(), &QAbstractItemModel::modelReset);
    comeBack();
    EXPECT_EQ(reads.count(), 0) << "nothing changed, nothing read";

    postalCode.clear();
    address.clear();
    list->refresh();
    EXPECT_EQ(code->text(), "");
    EXPECT_EQ(street->text(), "");
    EXPECT_EQ(list->model().rowCount(), 6);
    list->close();
}

// Coming back, a list reads again only when something may have been stored since it read its rows: after
// another station stored meanwhile it reads once (also when it was read again for another reason before the
// user came back), and not again after that. A list whose read was refused while another station held the
// file is left alone, not told again, until the file can be read; then it reads.
TEST_F(ListKitTest, ComingBackReadsOnceAfterAnotherStationStoredAndNotWhileTheFileIsHeld)
{
    test::FastTestFiles fast; // a lock is given up on soon
    addBuildings(3);
    auto* list = new BrowseWindow(context, buildings());
    list->show();
    ASSERT_TRUE(test::comeBackTo(list));
    QSignalSpy reads(&list->model(), &QAbstractItemModel::modelReset);
    const auto comeBackReads = [&] {
        // Each time a step of the user's own, so that a read refused again would be told again.
        data::ErrorManager::instance().newStep();
        const qsizetype before = reads.count();
        EXPECT_TRUE(test::comeBackTo(list));
        return reads.count() > before;
    };
    EXPECT_FALSE(comeBackReads());

    const std::shared_ptr<Context> otherStation = test::contextOn(dataset);
    data::FileManager& byg = otherStation->data().file(Tables::Bygning);
    ASSERT_EQ(byg.prime(), data::Result::Ok);
    byg.record().set(BYG::BYGNING_NR, "1003");
    ASSERT_EQ(byg.insert(), data::Result::Ok);
    list->refresh();
    EXPECT_EQ(list->model().rowCount(), 4);
    comeBackReads(); // may read once more
    EXPECT_FALSE(comeBackReads()) << "nothing stored since";

    {
        test::Station holds(dataset.dataDir(), test::Station::Lock::Write);
        data::ErrorManager::instance().newStep();
        list->refresh();
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_EQ(list->model().rowCount(), 4) << "the rows shown are kept";
        EXPECT_FALSE(comeBackReads());
        EXPECT_EQ(script.asked().size(), 1) << "left alone while the file is held";
    }
    EXPECT_TRUE(comeBackReads()) << "read once the file can be read";
    EXPECT_EQ(script.asked().size(), 1);
    EXPECT_EQ(list->model().rowCount(), 4);
    list->close();
}

// The list's heading is as high as its headings need: measured once for them, it is measured again when a
// heading changes (to more lines, here) but not when the rows are read afresh.
TEST_F(ListKitTest, TheHeadingIsAsHighAsItsHeadingsNeedWhenOneChanges)
{
    addBuildings(2);
    auto* list = new BrowseWindow(context, buildings());
    list->show();
    settle();
    QHeaderView* heading = list->table()->horizontalHeader();
    const int oneLine = heading->sizeHint().height();
    list->refresh();
    EXPECT_EQ(heading->sizeHint().height(), oneLine);
    list->model().setHeader(0, "Nr\nBygning\nEiendom");
    settle();
    EXPECT_GT(heading->sizeHint().height(), oneLine);
    EXPECT_EQ(heading->height(), heading->sizeHint().height());
    list->model().setHeader(0, "Nr");
    settle();
    EXPECT_EQ(heading->sizeHint().height(), oneLine);
    list->close();
}

// A year filter takes four digits or nothing: a letter is refused as it is typed, and a year cut short by the
// keys refused ("20a6x" leaves "206") is refused every time the entry is left, with the real box, never taken
// as the year and kept.
TEST_F(ListKitTest, AYearFilterTakesFourDigitsOrNothing)
{
    addBuildings(2);
    test::BoxesOnScreen boxes;
    const platform::ScopedMessageBox onScreen(boxes);
    QString year = "2024";
    int reads = 0;
    BrowseSpec desc = buildings();
    desc.filterEntry = false;
    desc.filters = {
        filterYear("År:", {[&] { return year; }, [&](const QString& y) { year = y; }}, {.name = "aar"}),
        filterStretch()};
    desc.rule = [&](const data::Record&) { return true; };
    auto* list = new BrowseWindow(context, desc);
    QObject::connect(list, &BrowseWindow::refreshed, list, [&] { ++reads; });
    list->show();
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    auto* entry = list->findChild<QLineEdit*>("aar");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "2024");

    entry->setFocus();
    entry->selectAll();
    EXPECT_EQ(test::typeKeys(entry, "20a"), "Feltet tar bare sifre.");
    // A letter where the fourth digit would go is refused as a letter, not as a key beyond the field.
    EXPECT_EQ(test::typeKeys(entry, "6x"), "Feltet tar bare sifre.");
    EXPECT_EQ(entry->text(), "206");
    const QString told = "206 er intet gyldig år.|Skriv året med fire sifre, eller la feltet stå tomt.";
    const int readsBefore = reads;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(boxes.asked.size());
        const qsizetype before = boxes.asked.size();
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(test::settleUntil([&] { return boxes.asked.size() > before; }));
        settle();
        EXPECT_EQ(boxes.asked.size(), before + 1) << "told once each time";
        EXPECT_EQ(boxes.asked.last(), told);
        EXPECT_TRUE(test::settleUntil([&] { return QApplication::focusWidget() == entry; }));
        EXPECT_EQ(entry->text(), "206");
        EXPECT_EQ(year, "2024") << "the year stays as it was";
    }
    EXPECT_EQ(reads, readsBefore) << "the list reads nothing for a refused year";

    const qsizetype told3 = boxes.asked.size();
    for (const auto& [typed, kept] : {std::pair{"2026", "2026"}, std::pair{"", ""}}) {
        SCOPED_TRACE(typed);
        test::typeOver(entry, typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_EQ(year, kept);
        EXPECT_EQ(entry->text(), kept);
    }
    EXPECT_EQ(boxes.asked.size(), told3);
    EXPECT_GT(reads, readsBefore) << "an accepted year reads the list again";
    list->close();
}
