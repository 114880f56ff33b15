#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "data/RowVersion.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/Picture.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/app/AfterAnotherStation.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/data/OtherStation.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

using namespace eira;
using test::activate;
using test::listsOf;
using test::runLoop;

namespace {

const QString kElsewhere = QStringLiteral("på en annen stasjon");
const QString kDeleted = QStringLiteral("slettet på en annen stasjon");

using InPlaceAfterAnotherStationTest = test::AfterAnotherStation;
using test::rowStoredAt;

bool inAKey(const data::TableDef& table, int field)
{
    std::vector<int> keySlots;
    for (const data::KeyDef& key : table.keys)
        for (const int component : key.components)
            table.expand(component, keySlots);
    return std::find(keySlots.begin(), keySlots.end(), table.fields[size_t(field)].slot) != keySlots.end();
}

// A column of the list's own table that another station's change shows in: a plain text (typed into as
// well), else a whole number that is no date; none when the list has neither.
const ui::Column* shownColumn(ui::BrowseWindow* list)
{
    const data::TableDef& table = list->context().data().catalogue().table(list->desc().table.id);
    const ui::Column* number = nullptr;
    for (const ui::Column& c : list->desc().columns) {
        if (!c.editable || c.compute || c.field.table != table.id || inAKey(table, c.field.field))
            continue;
        const data::FieldDef& def = table.fields[size_t(c.field.field)];
        if (def.isGroup() || def.dim != 1)
            continue;
        if (def.isText() && def.type != data::FieldType::Memo && def.textWidth() >= 2 && c.choices.empty())
            return &c;
        const bool whole = def.type == data::FieldType::Byte || def.type == data::FieldType::Short ||
                           def.type == data::FieldType::Long;
        if (!number && whole && platform::Picture(c.picture).kind() == platform::Picture::Kind::Number)
            number = &c;
    }
    return number;
}

// Another station's value of the column, other than the one it holds now: a text of two letters, or a small
// number.
QVariant theirs(const ui::Column& column, const QVariant& now, int round)
{
    const data::TableDef& table = data::Catalogue::instance().table(column.field.table);
    if (table.fields[size_t(column.field.field)].isText())
        return QString(2, QChar(char16_t(u'K' + round)));
    return now.toInt() % 3 + 1;
}

bool sameValue(const QVariant& shown, const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QString)
        return shown.toString().trimmed() == stored.toString().trimmed();
    return shown.toLongLong() == stored.toLongLong();
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// Presses a key where the user is, and lets the boxes it brings come and go.
void press(Qt::Key key)
{
    if (QWidget* in = focused())
        QTest::keyClick(in, key);
    runLoop(150);
}

// Moves the row's editor on to a column with Tab, as the user reaches a cell; false when it does not get
// there.
bool tabTo(const QPointer<ui::BrowseWindow>& list, int column)
{
    for (int i = 0; i < 20 && list && list->model().editRow() >= 0; ++i) {
        if (list->table()->currentIndex().column() == column && qobject_cast<QLineEdit*>(focused()))
            return true;
        press(Qt::Key_Tab);
    }
    return false;
}

// Types a value of the user's own into the column of the row being edited: two letters, or a small number
// other than the one it holds.
void typeInto(const QPointer<ui::BrowseWindow>& list, int column, bool text, const QVariant& now)
{
    if (!tabTo(list, column))
        return;
    auto* entry = qobject_cast<QLineEdit*>(focused());
    entry->selectAll();
    const QString letters = now.toString().trimmed() == u"VV" ? QStringLiteral("WW") : QStringLiteral("VV");
    QTest::keyClicks(entry, text ? letters : QString::number(now.toInt() % 3 + 1));
}

// A list edited in place, met in the walk of every registered window: where it stands, its window and table,
// and the stored row it stands on.
struct InPlaceList {
    QPointer<ui::BrowseWindow> list;
    ui::ProcedureWindow* window = nullptr;
    QString where;
    const data::TableDef* table = nullptr;
    qint64 position = 0;

    // "Endre" on the row, clicked in its window as the user clicks it; whether the row is then in edit.
    bool open() const
    {
        activate(window);
        list->table()->setCurrentIndex(list->model().index(std::max(0, list->model().rowOf(position)), 0));
        QTest::mouseClick(list->changeButton(), Qt::LeftButton);
        runLoop();
        return list && list->model().editRow() >= 0;
    }
};

// Every list edited in place that stands on a stored row it may change, in every registered window and each
// of its tabs, once for each place ("BrowX on "Tab" [Table]"). A visit that finds its list gone says false,
// which ends the walk of that window's tab.
void eachInPlaceList(test::RegisteredWindows& windows, const std::function<bool(const InPlaceList&)>& visit)
{
    QSet<QString> done;
    windows.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        const auto look = [&](const QString& tab) {
            for (const QPointer<ui::BrowseWindow> list : listsOf(window)) {
                if (!list || !list->isVisible() || !list->desc().inPlace || !list->changeButton() ||
                    !list->changeButton()->isEnabled() || !list->currentRecord())
                    continue;
                const data::TableDef& table = list->context().data().catalogue().table(list->desc().table.id);
                const QString where =
                    QStringLiteral("%1%2 [%3]")
                        .arg(name, tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab),
                             table.label);
                if (done.contains(where))
                    continue;
                done.insert(where);
                if (!visit({list, window, where, &table, list->currentRecord()->position}))
                    return;
            }
        };
        look({});
        test::RegisteredWindows::eachTab(window, look);
    });
}

// What the walk found: every list tried (code tables, postal addresses, municipalities, the converter's
// directories, rents and index values), and nothing wrong in any of them.
void expectNothingWrong(const QStringList& tried, const QStringList& wrong)
{
    testing::Test::RecordProperty("lists", tried.join(QStringLiteral(", ")).toStdString());
    EXPECT_GE(tried.size(), 6) << tried.join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << QStringLiteral("%1 found (tried %2):\n%3")
                                        .arg(wrong.size())
                                        .arg(tried.join(", "), wrong.join(QLatin1Char('\n')))
                                        .toStdString();
}

} // namespace

// Every list edited in place, on a stored row another station changes: "Endre" opens the row as stored now;
// changed again while it is edited, Enter is refused in one box, and the row then shows what is stored, which
// Esc leaves standing. Opened and refused once more, a second Enter stores what the row shows. Deleted by
// the other station while it is edited, Enter is refused in one box that says so, and the row leaves the
// list.
TEST_F(InPlaceAfterAnotherStationTest, ARowEditedInPlaceFollowsAnotherStationsChangeAndDelete)
{
    QStringList wrong;
    QStringList tried;
    eachInPlaceList(windows_, [&](const InPlaceList& at) {
        const QPointer<ui::BrowseWindow>& list = at.list;
        const QString& where = at.where;
        const data::TableDef& table = *at.table;
        const qint64 position = at.position;
        const ui::Column* column = shownColumn(list);
        if (!column)
            return true;
        const int field = column->field.field;
        const bool typed = table.fields[size_t(field)].isText();
        const data::TableRef tableRef{table.id};
        test::OtherStation other(list->context().data().file(tableRef));
        const auto shown = [&]() -> QVariant {
            const int row =
                list->model().editRow() >= 0 ? list->model().editRow() : list->model().rowOf(position);
            return row >= 0 ? list->model().recordAt(row).value(column->field) : QVariant();
        };
        const auto change = [&](int round) {
            const QVariant value = theirs(*column, shown(), round);
            EXPECT_TRUE(other.change(position, field, value)) << where.toStdString();
            return value;
        };
        const auto open = [&] { return at.open(); };
        const int columnAt = int(column - list->desc().columns.data());
        // A change of the user's own: a row left as it was is not written, and so not refused.
        const auto typeOurs = [&] { typeInto(list, columnAt, typed, shown()); };
        tried << where;
        boxes_.clear();

        // "Endre" after another station's change: the row as stored now.
        const QVariant first = change(0);
        if (!open()) {
            wrong << where + QStringLiteral(": Endre opens no row; asked ") + boxes_.texts();
            return true;
        }
        if (!sameValue(shown(), first))
            wrong << where + QStringLiteral(": Endre starts on \"%1\", not the \"%2\" stored")
                                 .arg(shown().toString(), first.toString());

        // Changed while edited: refused once, shows what is stored, and Esc leaves that.
        const QVariant second = change(1);
        typeOurs();
        press(Qt::Key_Return);
        if (!list)
            return false;
        if (boxes_.count() != 1 || !boxes_.texts().contains(kElsewhere))
            wrong << where + QStringLiteral(": Enter over another's change asked ") + boxes_.texts();
        if (list->model().editRow() < 0)
            wrong << where + QStringLiteral(": the refused row is no longer in edit");
        if (!sameValue(shown(), second))
            wrong << where + QStringLiteral(": after the box the row shows \"%1\", not the \"%2\" stored")
                                 .arg(shown().toString(), second.toString());
        press(Qt::Key_Escape);
        if (!list)
            return false;
        if (list->model().editRow() >= 0) {
            wrong << where + QStringLiteral(": Esc leaves the row in edit");
            list->cancelEdit();
        }
        if (!sameValue(shown(), second))
            wrong << where + QStringLiteral(": after Esc the row shows \"%1\", not the \"%2\" stored")
                                 .arg(shown().toString(), second.toString());

        // Refused once more, a second Enter stores what the row shows.
        boxes_.clear();
        if (open()) {
            const QVariant third = change(2);
            typeOurs();
            press(Qt::Key_Return);
            if (!list)
                return false;
            const QVariant showing = shown();
            const qsizetype refusals = boxes_.count();
            press(Qt::Key_Return);
            if (!list)
                return false;
            const std::optional<data::Record> stored = rowStoredAt(tableRef, position);
            if (refusals != 1 || boxes_.count() != 1)
                wrong << where + QStringLiteral(": two Enters asked ") + boxes_.texts();
            if (list->model().editRow() >= 0) {
                wrong << where + QStringLiteral(": the second Enter stores nothing");
                list->cancelEdit();
            } else if (!stored || !sameValue(showing, stored->value(column->field)) ||
                       !sameValue(showing, third)) {
                wrong << where + QStringLiteral(": the row showed \"%1\", the file holds \"%2\"")
                                     .arg(showing.toString(),
                                          stored ? stored->value(column->field).toString() : "nothing");
            }
        } else {
            wrong << where + QStringLiteral(": Endre opens no row again");
        }

        // Deleted while edited: told once as deleted, and the row leaves the list.
        boxes_.clear();
        if (open()) {
            EXPECT_TRUE(other.removeKept(position)) << where.toStdString();
            typeOurs();
            press(Qt::Key_Return);
            runLoop(200); // a box that comes back by itself
            if (!list)
                return false;
            if (boxes_.count() != 1 || !boxes_.texts().contains(kDeleted))
                wrong << where + QStringLiteral(": Enter on a deleted row asked ") + boxes_.texts();
            if (list->model().editRow() >= 0) {
                wrong << where + QStringLiteral(": the deleted row stays in edit");
                press(Qt::Key_Escape);
            }
            if (list && list->model().rowOf(position) >= 0)
                wrong << where + QStringLiteral(": the deleted row is still listed");
            if (rowStoredAt(tableRef, position))
                wrong << where + QStringLiteral(": the deleted row was stored again");
            EXPECT_TRUE(other.restore()) << where.toStdString();
            if (list)
                list->refresh();
        } else {
            wrong << where + QStringLiteral(": Endre opens no row again");
        }
        runLoop();
        return true;
    });
    expectNothingWrong(tried, wrong);
}

// Every list edited in place, on a stored row: "Endre" and nothing typed writes nothing, whether the user
// clicks into another window or leaves the row by Enter; the row's version stays, so a station that read it
// is not refused as if it had been changed. A value typed and left by a click into another window is
// stored, as before.
TEST_F(InPlaceAfterAnotherStationTest, ARowEditedInPlaceAndLeftAsItWasWritesNothing)
{
    QStringList wrong;
    QStringList tried;
    QWidget elsewhere; // another program's window
    auto* entry = new QLineEdit(&elsewhere);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    eachInPlaceList(windows_, [&](const InPlaceList& at) {
        const QPointer<ui::BrowseWindow>& list = at.list;
        const QString& where = at.where;
        const data::TableDef& table = *at.table;
        const qint64 position = at.position;
        const data::TableRef tableRef{table.id};
        const std::optional<data::Record> read = rowStoredAt(tableRef, position);
        if (!read)
            return true;
        tried << where;
        boxes_.clear();
        const auto open = [&] { return at.open() && qobject_cast<QLineEdit*>(focused()); };
        const auto goElsewhere = [&] {
            QApplication::setActiveWindow(&elsewhere);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
            entry->setFocus(Qt::ActiveWindowFocusReason);
            runLoop(150);
        };
        const struct {
            const char* how;
            std::function<void()> leave;
        } ways[] = {{"a click into another window", goElsewhere}, {"Enter", [] { press(Qt::Key_Return); }}};
        for (const auto& way : ways) {
            if (!open()) {
                wrong << where + QStringLiteral(": Endre opens no editor; asked ") + boxes_.texts();
                break;
            }
            way.leave();
            if (!list)
                return false;
            const std::optional<data::Record> now = rowStoredAt(tableRef, position);
            if (list->model().editRow() >= 0) {
                wrong << where + QStringLiteral(": left by %1, the row stays in edit").arg(way.how);
                list->cancelEdit();
            }
            if (!now || now->version != read->version || !(*now == *read))
                wrong << where + QStringLiteral(": left by %1 with nothing typed, the row was written")
                                     .arg(way.how);
        }
        if (boxes_.count() != 0)
            wrong << where + QStringLiteral(": leaving asked ") + boxes_.texts();

        // Typed into a text column and left for another window: stored.
        const ui::Column* column = shownColumn(list);
        if (!column || !table.fields[size_t(column->field.field)].isText() || !open())
            return true;
        const QVariant before = read->value(column->field);
        typeInto(list, int(column - list->desc().columns.data()), true, before);
        goElsewhere();
        if (!list)
            return false;
        const std::optional<data::Record> now = rowStoredAt(tableRef, position);
        if (!now || now->version == read->version || !data::sameRowSince(read->version, now->version) ||
            sameValue(before, now->value(column->field)) || now->text(column->field).trimmed().size() != 2)
            wrong << where + QStringLiteral(": a value typed and left for another window holds \"%1\"")
                                 .arg(now ? now->value(column->field).toString() : "nothing");
        runLoop();
        return true;
    });
    expectNothingWrong(tried, wrong);
}
