#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowVersion.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/data/OtherStation.h"
#include "tests/support/AllRights.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "ui/BrowseWindow.h"
#include "ui/PictureDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

using namespace eira;
using namespace eira::ui;

namespace {

// Lists edited in place, left by a key with a row the list refuses: a value the row needs left empty, or a
// key another row has. Run with the real message box and with the scripted one, through the event loop.
class InPlaceRefusalTest : public ::testing::TestWithParam<bool> {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    InPlaceRefusalTest() : context(test::contextOn(dataset))
    {
        if (GetParam())
            onScreen_.emplace(boxes_);
        else
            scripted_.emplace(script_);
    }

    QStringList asked() const
    {
        if (GetParam())
            return boxes_.asked;
        QStringList out;
        for (const platform::MessageRequest& r : script_.asked())
            out << r.text;
        return out;
    }

    BrowseWindow* open(BrowseSpec desc)
    {
        desc.procedure = ui::ProcedureId{"BrowTest"};
        desc.filterEntry = false;
        desc.inPlace = true;
        auto* list = new BrowseWindow(context, std::move(desc));
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->show();
        QApplication::setActiveWindow(list);
        EXPECT_TRUE(QTest::qWaitForWindowActive(list));
        return list;
    }

    // Index values: a date and the value, both typed as shown; the value is needed.
    BrowseWindow* openIndexValues()
    {
        BrowseSpec desc;
        desc.table = Tables::Indeks;
        desc.orders = {{QString(), IND::INDEKS_KEY}};
        desc.range = [](Context&) { return QVariantList{"KPI"}; };
        desc.columns = {edited(IND::DATO, "Dato", "@d6B").asRequired(),
                        shown(IND::INDEKS_TYPE, "Betegnelse", "@s30").computed([](const data::Record&) {
                            return QVariant(QStringLiteral("Konsumprisindeks"));
                        }),
                        edited(IND::INDEKS, "Indeks", "@n9.1B").asRequired()};
        BrowseWindow* list = open(std::move(desc));
        list->table()->setItemDelegateForColumn(0, new PictureDelegate(Picture(u"@d6B"), {}, list->table()));
        list->table()->setItemDelegateForColumn(
            2, new PictureDelegate(Picture(u"@n9.1B"), EntryValidator::Range{0, 9999999.9}, list->table()));
        return list;
    }

    // A code table: a type and its name; the type is the key.
    BrowseWindow* openIndexTypes()
    {
        BrowseSpec desc;
        desc.table = Tables::I_Type;
        desc.orders = {{QString(), I_T::I_TYPE}};
        desc.columns = {edited(I_T::INDEKS_TYPE, "Type", "@s4"),
                        edited(I_T::BETEGNELSE, "Betegnelse", "@s30")};
        return open(std::move(desc));
    }

    void addIndex(qint32 date, double value)
    {
        data::FileManager& file = context->data().file(Tables::Indeks);
        file.prime();
        file.record().set(IND::INDEKS_TYPE, "KPI");
        file.record().set(IND::DATO, date);
        file.record().set(IND::INDEKS, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }

    void addType(const char* type, const char* name)
    {
        data::FileManager& file = context->data().file(Tables::I_Type);
        file.prime();
        file.record().set(I_T::INDEKS_TYPE, type);
        file.record().set(I_T::BETEGNELSE, name);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }

    int stored(data::TableRef table, data::KeyRef key)
    {
        data::KeyRead read;
        read.key = key;
        return int(eira::test::readValue(context->data().file(table).read(read)).size());
    }

    // Closed, and gone before the next test.
    static void close(BrowseWindow* list)
    {
        list->close();
        QTest::qWait(50);
    }

    static QLineEdit* focusedEditor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    static void type(const char* text, Qt::Key leave)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
        QTest::keyClick(focus, leave);
        QTest::qWait(50);
    }

    // Long enough for a list that asks again and again to show it: the real box runs the event loop
    // itself, and the scripted one is asked at once.
    static void letTheLoopRun() { QTest::qWait(500); }

    test::TempDataset dataset;
    std::shared_ptr<Context> context;

private:
    test::BoxesOnScreen boxes_;
    platform::ScriptedMessageBox script_;
    std::optional<platform::ScopedMessageBox> onScreen_;
    std::optional<platform::ScopedMessageBox> scripted_;
};

} // namespace

// A new row with its value left empty, in a list without rows yet: told once, the value's cell open for it;
// Esc drops the row, and the list answers the next key. (Tab from the row's last cell goes on to its first,
// whose editor the box takes the focus from.)
TEST_P(InPlaceRefusalTest, ANewRowWithoutItsValueIsToldOnceAndEscDropsIt)
{
    BrowseWindow* list = openIndexValues();
    list->insertButton()->click();
    QTest::qWait(50);
    ASSERT_GE(list->model().editRow(), 0);
    type("01.01.2026", Qt::Key_Tab);
    type("", Qt::Key_Tab);
    letTheLoopRun();
    EXPECT_EQ(asked(), QStringList{"Indeks må være angitt."}) << asked().join(" / ").toStdString();
    ASSERT_GE(list->model().editRow(), 0) << "the row waits for its value";
    EXPECT_EQ(list->table()->currentIndex().column(), 2);
    QLineEdit* editor = focusedEditor();
    ASSERT_NE(editor, nullptr) << "the focus is back in the value's cell";
    EXPECT_EQ(list->table()->indexWidget(list->table()->currentIndex()), editor);

    QTest::keyClick(editor, Qt::Key_Escape);
    letTheLoopRun();
    EXPECT_EQ(list->model().editRow(), -1);
    EXPECT_EQ(list->model().rowCount(), 0) << "the new row is gone";
    EXPECT_EQ(asked().size(), 1);
    EXPECT_EQ(stored(Tables::Indeks, IND::INDEKS_KEY), 0);

    // The list is the user's again: the next key starts the next row.
    ASSERT_EQ(QApplication::focusWidget(), list->table());
    QTest::keyClick(list->insertButton(), Qt::Key_Space);
    QTest::qWait(50);
    EXPECT_GE(list->model().editRow(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    close(list);
}

// A stored row whose value is emptied: told once; Esc puts the row back as it was.
TEST_P(InPlaceRefusalTest, AChangedRowWithoutItsValueIsToldOnceAndEscRestoresIt)
{
    addIndex(platform::dayNumber(QDate(2025, 1, 1)), 110.5);
    BrowseWindow* list = openIndexValues();
    list->setCurrentRow(0);
    list->changeButton()->click();
    QTest::qWait(50);
    ASSERT_EQ(list->model().editRow(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(50);
    ASSERT_NE(focusedEditor(), nullptr);
    focusedEditor()->selectAll();
    type("", Qt::Key_Backspace);
    type("", Qt::Key_Tab);
    letTheLoopRun();
    EXPECT_EQ(asked(), QStringList{"Indeks må være angitt."}) << asked().join(" / ").toStdString();
    ASSERT_NE(focusedEditor(), nullptr);
    EXPECT_EQ(list->table()->currentIndex().column(), 2);

    QTest::keyClick(focusedEditor(), Qt::Key_Escape);
    letTheLoopRun();
    EXPECT_EQ(list->model().editRow(), -1);
    EXPECT_EQ(list->model().index(0, 2).data().toString(), "110,5");
    EXPECT_EQ(asked().size(), 1);
    close(list);
}

// A row the register refuses (its key is another row's): the register's word once, the row open for
// mending; Esc drops it.
TEST_P(InPlaceRefusalTest, ARowTheRegisterRefusesIsToldOnceAndEscDropsIt)
{
    addType("KPI", "Konsumprisindeks");
    BrowseWindow* list = openIndexTypes();
    list->insertButton()->click();
    QTest::qWait(50);
    type("KPI", Qt::Key_Tab);
    type("Igjen", Qt::Key_Tab);
    letTheLoopRun();
    ASSERT_EQ(asked().size(), 1) << asked().join("\n").toStdString();
    EXPECT_TRUE(asked().front().startsWith("Det finnes allerede en post")) << asked().front().toStdString();
    ASSERT_GE(list->model().editRow(), 0);
    ASSERT_NE(focusedEditor(), nullptr);

    QTest::keyClick(focusedEditor(), Qt::Key_Escape);
    letTheLoopRun();
    EXPECT_EQ(list->model().editRow(), -1);
    EXPECT_EQ(list->model().rowCount(), 1);
    EXPECT_EQ(asked().size(), 1);
    EXPECT_EQ(stored(Tables::I_Type, I_T::I_TYPE), 1);
    close(list);
}

// A stored row opened with "Endre" and left as it was writes nothing, whether the user goes to another
// window or passes its cells with Tab and Enter: its version stays, and so does its value of more decimals
// than the column shows. A value typed and left by going to another window is stored.
TEST_P(InPlaceRefusalTest, ARowLeftAsItWasWritesNothing)
{
    addIndex(platform::dayNumber(QDate(2025, 1, 1)), 112.37);
    BrowseWindow* list = openIndexValues();
    data::FileManager& file = context->data().file(Tables::Indeks);
    const auto storedRow = [&] {
        data::KeyRead read;
        read.key = IND::INDEKS_KEY;
        const std::vector<data::Record> rows = eira::test::readValue(file.read(read));
        return rows.empty() ? data::Record() : rows.front();
    };
    const qint64 version = storedRow().version;
    QWidget elsewhere; // another program's window
    auto* entry = new QLineEdit(&elsewhere);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    const auto goElsewhere = [&] {
        QApplication::setActiveWindow(&elsewhere);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        entry->setFocus(Qt::ActiveWindowFocusReason);
        QTest::qWait(50);
    };
    const auto comeBack = [&] {
        QApplication::setActiveWindow(list);
        EXPECT_TRUE(QTest::qWaitForWindowActive(list));
    };
    const auto openRow = [&] {
        comeBack();
        list->setCurrentRow(0);
        list->changeButton()->click();
        QTest::qWait(50);
        return list->model().editRow() == 0 && focusedEditor() != nullptr;
    };
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"to another window", goElsewhere},
        {"from the date's cell to another window",
         [&] {
             type("", Qt::Key_Tab);
             goElsewhere();
         }},
        {"by Tab through its cells",
         [&] {
             type("", Qt::Key_Tab);
             type("", Qt::Key_Tab);
         }},
        {"by Enter", [&] { type("", Qt::Key_Return); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(openRow());
        way.leave();
        letTheLoopRun();
        EXPECT_EQ(list->model().editRow(), -1) << "the row is left";
        EXPECT_EQ(storedRow().version, version);
        EXPECT_DOUBLE_EQ(storedRow().real(IND::INDEKS), 112.37);
        EXPECT_TRUE(asked().isEmpty()) << asked().join(" / ").toStdString();
    }

    // Typed and left for another window, the value is stored as shown.
    ASSERT_TRUE(openRow());
    type("", Qt::Key_Tab);
    ASSERT_NE(focusedEditor(), nullptr);
    focusedEditor()->selectAll();
    QTest::keyClicks(focusedEditor(), "113,4");
    goElsewhere();
    letTheLoopRun();
    EXPECT_EQ(list->model().editRow(), -1);
    EXPECT_NE(storedRow().version, version);
    EXPECT_TRUE(data::sameRowSince(version, storedRow().version));
    EXPECT_DOUBLE_EQ(storedRow().real(IND::INDEKS), 113.4);
    EXPECT_TRUE(asked().isEmpty()) << asked().join(" / ").toStdString();
    comeBack();
    close(list);
}

INSTANTIATE_TEST_SUITE_P(Boxes, InPlaceRefusalTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OnScreen" : "Scripted");
                         });

// A new row typed without a number is added as its number is drawn, and stored by writing over it: when that
// write is refused, the row added for the number goes again. The file holds nothing the user did not store,
// and the row stays open to be mended.
TEST_P(InPlaceRefusalTest, ANewRowRefusedAfterItsNumberWasDrawnLeavesNoRowInTheFile)
{
    BrowseSpec desc;
    desc.table = Tables::Dokumenter;
    desc.orders = {{QString(), DOK::DOKUMENT_KEY1}};
    desc.range = [](Context&) { return QVariantList{"2026"}; };
    desc.columns = {edited(DOK::BESKRIVELSE, "Beskrivelse", "@s50")};
    BrowseWindow* list = open(std::move(desc));
    ASSERT_TRUE(test::OtherStation(context->data().file(Tables::Dokumenter))
                    .refuseStoring(DOK::BESKRIVELSE.field, "Avvist"));
    list->insertButton()->click();
    QTest::qWait(50);
    ASSERT_GE(list->model().editRow(), 0);
    type("Avvist", Qt::Key_Return);
    letTheLoopRun();
    ASSERT_EQ(asked().size(), 1) << asked().join("\n").toStdString();
    EXPECT_EQ(stored(Tables::Dokumenter, DOK::DOKUMENT_KEY1), 0) << "the row drawn for the number is gone";
    EXPECT_GE(list->model().editRow(), 0) << "the row stays open for mending";

    // Mended, it is stored with a number drawn afresh.
    ASSERT_NE(focusedEditor(), nullptr);
    focusedEditor()->selectAll();
    type("Godtatt", Qt::Key_Return);
    letTheLoopRun();
    EXPECT_EQ(asked().size(), 1) << asked().join("\n").toStdString();
    EXPECT_EQ(list->model().editRow(), -1);
    EXPECT_EQ(stored(Tables::Dokumenter, DOK::DOKUMENT_KEY1), 1);
    close(list);
}

// A row another station changed after the list read it: "Slett" is refused, told once, and the row shows what
// is stored now; the user deletes what he sees with a second "Slett".
TEST_P(InPlaceRefusalTest, ARowChangedElsewhereIsNotDeletedUntilItIsShownAsStored)
{
    addType("KPI", "Konsumprisindeks");
    BrowseSpec desc;
    desc.table = Tables::I_Type;
    desc.orders = {{QString(), I_T::I_TYPE}};
    desc.columns = {edited(I_T::INDEKS_TYPE, "Type", "@s4"), edited(I_T::BETEGNELSE, "Betegnelse", "@s30")};
    // The list has asked its own question: the delete is the user's answer.
    desc.mayDelete = [](const data::Record&) { return true; };
    desc.mayDeleteAsks = true;
    BrowseWindow* list = open(std::move(desc));
    list->setCurrentRow(0);
    const qint64 position = list->currentRecord()->position;
    ASSERT_TRUE(test::OtherStation(context->data().file(Tables::I_Type))
                    .change(position, I_T::BETEGNELSE.field, QStringLiteral("Endret av B")));
    list->deleteButton()->click();
    letTheLoopRun();
    const QStringList told = asked().filter("Den er ikke slettet");
    EXPECT_EQ(told.size(), 1) << asked().join(" / ").toStdString();
    EXPECT_EQ(stored(Tables::I_Type, I_T::I_TYPE), 1) << "the other station's change is not deleted unseen";
    ASSERT_EQ(list->model().rowCount(), 1);
    EXPECT_EQ(list->model().index(0, 1).data().toString().trimmed(), "Endret av B");

    list->setCurrentRow(0);
    list->deleteButton()->click();
    letTheLoopRun();
    EXPECT_EQ(asked().filter("Den er ikke slettet").size(), 1) << asked().join(" / ").toStdString();
    EXPECT_EQ(stored(Tables::I_Type, I_T::I_TYPE), 0) << "what the list shows is deleted";
    EXPECT_EQ(list->model().rowCount(), 0);
    close(list);
}
