/*
 * Drives a BrowseWindow over a table of postal codes with keys and wheel events, and checks which
 * row ends up highlighted and which heads the view. Row n holds the n-th code, so code() and
 * number() turn positions into keys and back, and expectations are plain arithmetic. A test stores
 * its rows with fill() before it opens a list, since the list reads them through a context of its
 * own. The model holds only a stretch of the rows, so model row numbers shift as rows are read and
 * released; the checks therefore compare postal codes.
 */
#include "tests/support/PostalCodeRows.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"

#include <gtest/gtest.h>

#include <map>

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace eira;
using namespace eira::ui;

namespace {

constexpr int kRows = 100000;

QString code(int n)
{
    return test::postalCode(n);
}

int number(const QString& code)
{
    return test::postalCodeNumber(code);
}

class BrowseScrollTest : public test::WindowFixture {
protected:
    void fill(int rows) { test::addPostalCodes(newContext()->data(), rows, rows); }

    BrowseWindow* open()
    {
        BrowseSpec desc;
        desc.procedure = ui::ProcedureId{"BrowPostadresser"};
        desc.title = "Tabell postadresser";
        desc.table = Tables::Postadresser;
        desc.orders = {{"Sortert på nummer", P_A::POSTADRESSE_KEY1}};
        desc.columns = {{P_A::POSTNUMMER, "Postnummer", "@s4", 44}, {P_A::POSTSTED, "Poststed", "@s30", 80}};
        // With no form set here, this is what lets changeButton() start an edit in the list
        // itself, which the test of in-place changes depends on.
        desc.inPlace = true;
        auto* list = new BrowseWindow(newContext(), desc);
        list->show();
        return list;
    }

    // The number of the highlighted row and of the row at the top of the view.
    static int current(BrowseWindow* list) { return number(list->currentRecord()->text(P_A::POSTNUMMER)); }
    // The row at height 0 of the viewport is turned into its postal number, because its model row
    // says nothing about its place in the table once earlier rows are released. An empty view
    // gives -1, which no stored row has, as numbering starts at 0.
    static int top(BrowseWindow* list)
    {
        const int row = list->table()->rowAt(0);
        return row < 0 ? -1 : number(list->model().recordAt(row).text(P_A::POSTNUMMER));
    }
    // A row cut off at the edge still counts as in view while its middle shows. Without a current
    // index the rectangle is invalid and the answer is false.
    static bool currentInView(BrowseWindow* list)
    {
        const QRect cell = list->table()->visualRect(list->table()->currentIndex());
        return cell.isValid() && list->table()->viewport()->rect().contains(cell.center());
    }
    // An angle delta of 120 is one notch of a wheel, and positive turns towards the rows above.
    // sendEvent() delivers it at once, so top() can be read straight after.
    static void wheelUp(BrowseWindow* list)
    {
        QWidget* viewport = list->table()->viewport();
        const QPointF at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
};

} // namespace

TEST_F(BrowseScrollTest, FromTheMiddleOfALargeListEveryWayUpShowsTheRightRows)
{
    fill(kRows);
    const int middle = kRows / 2;
    struct Case {
        const char* name;
        std::function<void(BrowseWindow*)> act;
        int current; // -1: unchanged
        bool topIsCurrent;
    };
    // The page length depends on the size of the window, so it is measured on a list opened the
    // same way. At 20 rows a page, three Page Ups must end on 50000 - 60 = 49940.
    const int page = [&] {
        BrowseWindow* list = open();
        const int n = list->table()->rowsPerPage();
        list->close();
        return n;
    }();
    ASSERT_GT(page, 3);
    const Case cases[] = {
        {"Home", [](BrowseWindow* l) { QTest::keyClick(l->table(), Qt::Key_Home); }, 0, true},
        {"Ctrl+Home", [](BrowseWindow* l) { QTest::keyClick(l->table(), Qt::Key_Home, Qt::ControlModifier); },
         0, true},
        {"Page Up x3",
         [](BrowseWindow* l) {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(l->table(), Qt::Key_PageUp);
         },
         middle - 3 * page, false},
        {"Up", [](BrowseWindow* l) { QTest::keyClick(l->table(), Qt::Key_Up); }, middle - 1, true},
        {"End", [](BrowseWindow* l) { QTest::keyClick(l->table(), Qt::Key_End); }, kRows - 1, false},
        {"Page Down x3",
         [](BrowseWindow* l) {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(l->table(), Qt::Key_PageDown);
         },
         middle + 3 * page, false},
    };
    // A fresh list for each case, since the expected rows are counted from the middle and not from
    // where the case before ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseWindow* list = open();
        list->locate(code(middle));
        ASSERT_EQ(current(list), middle);
        ASSERT_EQ(top(list), middle) << "the located row heads the view";
        c.act(list);
        test::settleUntil([] { return true; });
        EXPECT_EQ(current(list), c.current);
        EXPECT_TRUE(currentInView(list));
        if (c.topIsCurrent) {
            EXPECT_EQ(top(list), c.current) << "the rows above come into view from the top";
        }
        list->close();
    }

    // The wheel shows the rows above and leaves the highlighted row where it is.
    BrowseWindow* list = open();
    list->locate(code(middle));
    wheelUp(list);
    EXPECT_EQ(top(list), middle - QApplication::wheelScrollLines());
    EXPECT_EQ(current(list), middle);
    for (int i = 0; i < 20; ++i)
        wheelUp(list);
    // One notch above and 20 in the loop make 21: at 3 lines a notch the top goes from 50000 to
    // 49997 and then to 49937.
    EXPECT_EQ(top(list), middle - 21 * QApplication::wheelScrollLines());
    list->close();
}

TEST_F(BrowseScrollTest, PagingFarKeepsOnlyTheRowsNearTheView)
{
    fill(20 * KeyListModel::kPage);
    BrowseWindow* list = open();
    const int middle = 10 * KeyListModel::kPage;
    list->locate(code(middle));
    const int page = list->table()->rowsPerPage();
    // The limit of 200 ends the test should the highlight stop moving. With kPage at 50 there are
    // 500 rows to climb, which 200 pages cover from 3 rows a page.
    for (int i = 0; i < 200 && current(list) > 0; ++i) {
        QTest::keyClick(list->table(), Qt::Key_PageUp);
        test::settleUntil([] { return true; });
        EXPECT_LE(list->model().rowCount(), KeyListModel::kHeld + KeyListModel::kPage);
        ASSERT_TRUE(currentInView(list));
    }
    EXPECT_EQ(current(list), 0);
    EXPECT_EQ(top(list), 0);
    // Back down past where it began: the rows released below are read again, in order.
    for (int i = 0; i < 2 * middle / page; ++i)
        QTest::keyClick(list->table(), Qt::Key_PageDown);
    test::settleUntil([] { return true; });
    // The division comes first, so this is whole pages only: for 1000 rows at 30 a page, 33 steps
    // end on 990.
    EXPECT_EQ(current(list), 2 * middle / page * page);
    EXPECT_LE(list->model().rowCount(), KeyListModel::kHeld + KeyListModel::kPage);
    // Each held row must be exactly one above its predecessor, so a gap or a row read twice where
    // pages join shows up here.
    for (int row = 1; row < list->model().rowCount(); ++row)
        ASSERT_EQ(number(list->model().recordAt(row).text(P_A::POSTNUMMER)),
                  number(list->model().recordAt(row - 1).text(P_A::POSTNUMMER)) + 1);
    list->close();
}

// What a list works out for a row (a computed column, an icon) is kept while the row is held and goes with
// it when it is released: scrolled from end to end, the list holds no more than the rows near its view.
TEST_F(BrowseScrollTest, WhatARowWorkedOutGoesWithTheRowWhenItIsReleased)
{
    fill(20 * KeyListModel::kPage);
    std::map<QString, int> workedOut;
    BrowseSpec desc;
    desc.procedure = ui::ProcedureId{"BrowPostadresser"};
    desc.table = Tables::Postadresser;
    desc.orders = {{"Sortert på nummer", P_A::POSTADRESSE_KEY1}};
    desc.columns = {shown(P_A::POSTNUMMER, "Postnummer"),
                    shown(P_A::POSTSTED, "Poststed").computed([&workedOut](const data::Record& r) {
                        ++workedOut[r.text(P_A::POSTNUMMER)];
                        return QVariant(r.text(P_A::POSTSTED));
                    })};
    auto* list = new BrowseWindow(newContext(), desc);
    list->show();
    test::settleUntil([] { return true; });
    // Whether or not a paint has asked already, the count must be 1: a second request is answered
    // from what was kept.
    list->model().index(0, 1).data(); // as a paint of the first row asks
    ASSERT_EQ(workedOut[code(0)], 1);
    // Both conditions are needed: the model may have read the last row while the highlight still
    // stands above it.
    while (!list->model().atEnd() || list->currentRow() < list->model().rowCount() - 1) {
        QTest::keyClick(list->table(), Qt::Key_PageDown);
        test::settleUntil([] { return true; });
    }
    // Proves that the first row has been released, without which the count of 2 below would mean
    // nothing.
    ASSERT_FALSE(list->model().atStart());
    EXPECT_EQ(workedOut[code(0)], 1) << "worked out once while it was held";
    for (int i = 0; i < 100 && current(list) > 0; ++i) {
        QTest::keyClick(list->table(), Qt::Key_PageUp);
        test::settleUntil([] { return true; });
    }
    ASSERT_EQ(current(list), 0);
    list->model().index(0, 1).data();
    EXPECT_EQ(workedOut[code(0)], 2) << "released and read again, the first row is worked out again";
    list->close();
}

TEST_F(BrowseScrollTest, TypingPastTheLastKeyStandsOnTheLastRowWithTheRowsAboveInView)
{
    fill(200);
    BrowseWindow* list = open();
    // Letters sort after the digits of the codes, so no row lies at or after this key.
    list->locate("ZZZZ");
    ASSERT_NE(list->currentRecord(), nullptr) << "the list must not look empty";
    EXPECT_EQ(current(list), 199);
    EXPECT_TRUE(currentInView(list));
    // At least half a page must show above the last row: at 20 rows a page the top must be below
    // 189.
    EXPECT_LT(top(list), 199 - list->table()->rowsPerPage() / 2);
    // Typed keys locate as before from there.
    list->locate(code(20));
    EXPECT_EQ(current(list), 20);
    list->close();
}

TEST_F(BrowseScrollTest, AfterAnInPlaceChangeOrALocatorJumpTheRowsAboveComeBack)
{
    fill(200);
    BrowseWindow* list = open();
    // Near the end of the order the view is filled from above.
    list->locate(code(198));
    EXPECT_EQ(current(list), 198);
    EXPECT_LT(top(list), 198 - list->table()->rowsPerPage() / 2);
    EXPECT_TRUE(currentInView(list));

    // An in-place change stores the row and the list is read afresh at it.
    list->locate(code(120));
    list->changeButton()->click();
    ASSERT_EQ(list->model().editRow(), list->currentRow());
    list->model().editRecord().set(P_A::POSTSTED, "ENDRET");
    ASSERT_TRUE(list->commitEdit());
    EXPECT_EQ(current(list), 120);
    // Row 120 must head the view after the fresh read. Had it stood lower, Up would move the
    // highlight without scrolling and the top would not become 119.
    QTest::keyClick(list->table(), Qt::Key_Up);
    EXPECT_EQ(current(list), 119);
    EXPECT_EQ(top(list), 119);
    list->close();
}
