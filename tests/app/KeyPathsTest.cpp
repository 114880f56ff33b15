#include "tests/app/KeyPaths.h"
#include "data/FieldPicture.h"
#include "data/FileManager.h"
#include "platform/QtMessageBox.h"
#include "platform/core/DayNumber.h"
#include "shell/FileNames.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/support/TypedKeys.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/EntryValidator.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/KeyNote.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

using namespace eira;
using test::activate;
using test::CountedBoxes;
using test::listsOf;
using test::runLoop;

namespace {

// Every registered window as LayoutTest opens it, on a laptop's screen, over a dataset with a row in each
// register, with the real message box in place of the scripted one.
class KeyPathsTest : public testing::Test {
protected:
    KeyPathsTest() { test::seedEveryRegister(); }

    test::RegisteredWindows windows_{QSize(1366, 768)};
    CountedBoxes boxes_; // over the windows' scripted box, and gone before it
};

bool usable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled();
}

bool editable(const QLineEdit* e)
{
    return usable(e) && !e->isReadOnly();
}

const ui::Picture* pictureOf(const QLineEdit* e)
{
    if (const auto* kit = qobject_cast<const ui::EntryValidator*>(e->validator()))
        return &kit->picture();
    if (const auto* entry = qobject_cast<const ui::PictureEntry*>(e))
        return &entry->picture();
    return nullptr;
}

// Whether the widget lies inside a list (an in-place editor, a list's own parts).
bool inList(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Whether the entry has a lookup's "..." beside it: leaving it with a code no row holds opens the lookup's
// list, which then takes the keys.
bool looksUp(const QLineEdit* e)
{
    for (const QToolButton* b : e->parentWidget()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->text() == QLatin1String("..."))
            return true;
    return false;
}

// The drop lists of a window a user can open: not those inside a list's rows or another control.
QList<QComboBox*> dropLists(QWidget* window)
{
    QList<QComboBox*> out;
    for (QComboBox* c : window->findChildren<QComboBox*>())
        if (usable(c) && !inList(c, window))
            out << c;
    return out;
}

// Types over the whole text of an entry, key by key, and leaves it with the key given (none: stays in it).
void typeOver(QLineEdit* entry, const QString& text, std::optional<Qt::Key> leave)
{
    test::typeOver(entry, text);
    if (leave)
        QTest::keyClick(entry, *leave);
    runLoop();
}

QString failures(const QStringList& wrong)
{
    return QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n')));
}

// Each registered window opened, as the one the user works in, and handed to `look` as it opens (`opening`)
// and again on each of its tabs in turn, with where that is ("Name on \"Tab\"").
void eachShown(test::RegisteredWindows& windows,
               const std::function<void(const QString& where, ui::ProcedureWindow*, bool opening)>& look)
{
    windows.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        activate(window);
        look(name, window, true);
        test::RegisteredWindows::eachTab(window, [&](const QString& tab) {
            look(QStringLiteral("%1 on \"%2\"").arg(name, tab), window, false);
        });
    });
}

} // namespace

// A form's drop list opened and Esc pressed on it, as a user does while typing: the list closes and nothing
// else; the form stays open with what was typed into its first text entry.
TEST_F(KeyPathsTest, EscInAnOpenDropListClosesOnlyTheList)
{
    QStringList wrong;
    int tried = 0;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        activate(window);
        auto* form = qobject_cast<ui::FormWindow*>(window);
        if (!form)
            return;
        QLineEdit* first = nullptr;
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            if (editable(e) && !inList(e, form) && !qobject_cast<QComboBox*>(e->parentWidget()) &&
                !looksUp(e) && (!pictureOf(e) || pictureOf(e)->kind() == ui::Picture::Kind::Text)) {
                first = e;
                break;
            }
        QString typed;
        if (first) {
            first->setFocus();
            first->end(false);
            QTest::keyClicks(first, QStringLiteral("ab"));
            typed = first->text();
        }
        const QPointer<ui::FormWindow> open(form);
        for (QComboBox* combo : dropLists(form)) {
            if (combo->count() == 0) // nothing to open
                continue;
            ++tried;
            const QString what =
                QStringLiteral("%1, drop list %2").arg(name, test::RegisteredWindows::nameOf(combo, form));
            combo->setFocus();
            combo->showPopup();
            runLoop(20);
            if (!QApplication::activePopupWidget()) {
                wrong << what + QStringLiteral(": its list does not open");
                continue;
            }
            // While a popup is open the keys go to it, wherever the focus was left.
            QWidget* shown = QApplication::activePopupWidget();
            QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Escape);
            runLoop();
            if (!open || !open->isVisible()) {
                wrong << what + QStringLiteral(": Esc on its open list closed the form");
                return;
            }
            if (QWidget* popup = QApplication::activePopupWidget()) {
                wrong << what + QStringLiteral(": Esc left its list open");
                popup->close();
            }
            if (first && first->text() != typed) {
                wrong << what + QStringLiteral(": the text typed is gone (\"%1\")").arg(first->text());
                typed = first->text();
            }
        }
    });
    // Only the drop lists with entries on the page a form opens at are tried: five of them in the forms
    // registered, in the building's FDV object, the lease, the report and the service agreement.
    EXPECT_GE(tried, 5) << "the forms' drop lists were found";
    EXPECT_TRUE(wrong.isEmpty()) << failures(wrong).toStdString();
}

// A word that no row holds typed into each filter entry of a list (its own "Filter:" and its filter bar's)
// and left with Tab, and again by clicking the list: the lists show what they show after Enter.
TEST_F(KeyPathsTest, AFilterEntryLeftWithTabOrAClickFiltersAsEnterDoes)
{
    const QString word = QStringLiteral("zqxw");
    QStringList wrong;
    int tried = 0;
    int narrowed = 0;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        activate(window);
        const auto rows = [window] {
            QList<int> counts;
            for (ui::BrowseWindow* list : listsOf(window))
                if (list->isVisible())
                    counts << list->model().rowCount();
            return counts;
        };
        const auto tryShown = [&](const QString& tab) {
            QList<QLineEdit*> entries;
            for (ui::BrowseWindow* list : listsOf(window))
                if (list->isVisible() && list->filterEdit() && editable(list->filterEdit()))
                    entries << list->filterEdit();
            for (ui::FilterBar* bar : window->findChildren<ui::FilterBar*>())
                for (QLineEdit* e : bar->findChildren<QLineEdit*>())
                    if (editable(e) && !qobject_cast<QComboBox*>(e->parentWidget()) &&
                        (!pictureOf(e) || pictureOf(e)->kind() == ui::Picture::Kind::Text))
                        entries << e;
            for (QLineEdit* entry : entries) {
                const QString kept = entry->text();
                // The list the entry filters, to be clicked: the one it stands over, else the window's first.
                ui::BrowseWindow* list = nullptr;
                for (QWidget* p = entry->parentWidget(); p && !list; p = p->parentWidget())
                    list = qobject_cast<ui::BrowseWindow*>(p);
                if (!list && !listsOf(window).isEmpty())
                    list = listsOf(window).first();
                const QString what =
                    QStringLiteral("%1%2, filter entry %3")
                        .arg(name, tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab),
                             test::RegisteredWindows::nameOf(entry, window));
                const QList<int> before = rows();
                typeOver(entry, word, Qt::Key_Return);
                if (entry->text() != word) { // a filter of digits, say, takes no word
                    typeOver(entry, kept, Qt::Key_Return);
                    continue;
                }
                ++tried;
                const QList<int> afterEnter = rows();
                narrowed += afterEnter != before ? 1 : 0;
                typeOver(entry, kept, Qt::Key_Return);
                typeOver(entry, word, Qt::Key_Tab);
                if (rows() != afterEnter)
                    wrong << what + QStringLiteral(": left with Tab it does not filter");
                typeOver(entry, kept, Qt::Key_Return);
                if (list && list->isVisible()) {
                    typeOver(entry, word, std::nullopt);
                    QTest::mouseClick(list->table()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
                    runLoop();
                    if (rows() != afterEnter)
                        wrong << what + QStringLiteral(": left by a click on the list it does not filter");
                    typeOver(entry, kept, Qt::Key_Return);
                }
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(window, tryShown);
    });
    EXPECT_GT(tried, 10) << "the lists' filter entries were found";
    EXPECT_GT(narrowed, 5) << "the seeded rows were filtered away";
    EXPECT_TRUE(wrong.isEmpty()) << failures(wrong).toStdString();
}

// Every date entry typed into as users type a date, with a four-digit year and as six digits, and left
// with Tab: what the entry stands for holds 20.12.2026 (the form's record, or the value it is bound to).
TEST_F(KeyPathsTest, ADateEntryTakesTheDateAsItIsTyped)
{
    const qint32 wanted = platform::dayNumber(QDate(2026, 12, 20));
    QStringList wrong;
    int tried = 0;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        activate(window);
        auto* form = qobject_cast<ui::FormWindow*>(window);
        // What the entry stands for, as a day number: its field in the form's record, else what it shows of
        // its value afresh.
        const auto held = [form](QLineEdit* entry) -> std::optional<qint32> {
            if (form && form->binds(entry)) {
                const data::TableDef& table = form->record().table();
                for (int f = 0; f < int(table.fields.size()); ++f)
                    if (form->control({table.id, f}) == entry)
                        return qint32(form->record().value({table.id, f}).toLongLong());
            }
            if (auto* bound = qobject_cast<ui::PictureEntry*>(entry))
                bound->showValue();
            const std::optional<QVariant> read = pictureOf(entry)->parse(entry->text(), QDate::currentDate());
            return read ? std::optional<qint32>(qint32(read->toLongLong())) : std::nullopt;
        };
        QSet<QLineEdit*> done;
        const auto tryShown = [&](const QString& tab) {
            for (QLineEdit* entry : window->findChildren<QLineEdit*>()) {
                if (done.contains(entry) || !editable(entry) || inList(entry, window) || !pictureOf(entry) ||
                    pictureOf(entry)->kind() != ui::Picture::Kind::Date)
                    continue;
                done.insert(entry);
                ++tried;
                const QString kept = entry->text();
                const QPointer<QLineEdit> alive(entry);
                for (const QString& typed : {QStringLiteral("20.12.2026"), QStringLiteral("201226")}) {
                    typeOver(entry, typed, Qt::Key_Tab);
                    if (!alive)
                        break;
                    const std::optional<qint32> day = held(entry);
                    if (day != wanted)
                        wrong << QStringLiteral("%1%2, date entry %3: \"%4\" typed holds %5, shows \"%6\"")
                                     .arg(name,
                                          tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab),
                                          test::RegisteredWindows::nameOf(entry, window), typed,
                                          day ? platform::dateOfDayNumber(*day).toString(
                                                    QStringLiteral("dd.MM.yyyy"))
                                              : QStringLiteral("no date"),
                                          entry->text());
                }
                if (alive)
                    typeOver(entry, kept, Qt::Key_Tab);
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(window, tryShown);
    });
    EXPECT_GT(tried, 20) << "the windows' date entries were found";
    EXPECT_TRUE(wrong.isEmpty()) << failures(wrong).toStdString();
}

// A new row of every list edited in place, left with Tab with its cells empty: a row lacking a required value
// is refused in one box (any other refusal in one too), Esc then drops the row, and the program goes on
// answering keys.
TEST_F(KeyPathsTest, ANewRowLackingARequiredValueIsRefusedOnceAndDroppedByEsc)
{
    QStringList wrong;
    int tried = 0;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        activate(window);
        QSet<ui::BrowseWindow*> done;
        const auto tryShown = [&](const QString& tab) {
            for (ui::BrowseWindow* list : listsOf(window)) {
                if (done.contains(list) || !list->isVisible() || !list->desc().inPlace ||
                    !list->insertButton() || !usable(list->insertButton()))
                    continue;
                done.insert(list);
                // Without a required value the empty row may be stored; else it is refused, in one box.
                bool required = false;
                for (const ui::Column& c : list->desc().columns)
                    required = required || c.required;
                ++tried;
                const QString what =
                    QStringLiteral("%1%2 [%3]")
                        .arg(name, tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab),
                             list->context().data().catalogue().table(list->desc().table.id).label);
                const QPointer<ui::BrowseWindow> alive(list);
                const int rows = list->model().rowCount();
                boxes_.clear();
                list->insertButton()->click();
                runLoop();
                if (list->model().editRow() < 0) {
                    wrong << what + QStringLiteral(": Ny opens no row; asked ") + boxes_.texts();
                    continue;
                }
                // Tab through the row's cells, each left empty, until the row is refused or left.
                for (int key = 0; key <= list->model().columnCount() && boxes_.count() == 0 &&
                                  list->model().editRow() >= 0;
                     ++key) {
                    QWidget* in = QApplication::focusWidget();
                    if (!in || !alive)
                        break;
                    QTest::keyClick(in, Qt::Key_Tab);
                    runLoop();
                }
                runLoop(300);
                if (!alive)
                    return;
                const qsizetype told = boxes_.count();
                if (required ? told != 1 : told > 1)
                    wrong << what + QStringLiteral(": %1 boxes (%2)").arg(told).arg(boxes_.texts());
                boxes_.clear();
                // A row stored without a word leaves nothing for Esc, which would leave the window.
                if (told == 0) {
                    if (list->model().editRow() >= 0)
                        wrong << what + QStringLiteral(": the row stays in edit without a word");
                    list->cancelEdit();
                    continue;
                }
                const QPointer<ui::ProcedureWindow> open(window);
                if (QWidget* in = QApplication::focusWidget())
                    QTest::keyClick(in, Qt::Key_Escape);
                runLoop(300);
                if (!alive || !open || !open->isVisible()) {
                    wrong << what + QStringLiteral(": Esc closed the window");
                    return;
                }
                if (list->model().editRow() >= 0 || list->model().rowCount() != rows)
                    wrong << what + QStringLiteral(": Esc leaves the new row");
                // The next key is answered as keys are: it reaches the list and no box comes back.
                bool answered = false;
                QTimer::singleShot(0, list, [&answered] { answered = true; });
                QTest::keyClick(list->table(), Qt::Key_Home);
                runLoop(200);
                if (!answered || boxes_.count() > 0)
                    wrong << what + QStringLiteral(": after Esc %1 boxes (%2)")
                                        .arg(boxes_.count())
                                        .arg(boxes_.texts());
                if (list->model().editRow() >= 0)
                    list->cancelEdit();
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(window, tryShown);
    });
    EXPECT_GT(tried, 3) << "the lists edited in place were found";
    EXPECT_TRUE(wrong.isEmpty()) << failures(wrong).toStdString();
}

// What a user types into a cell of a picture to reach past what its field holds: a character no value of it
// takes, then more characters (or digits) than the field can hold.
QString pastItsField(const ui::Picture& picture, int width)
{
    QString keys;
    switch (picture.kind()) {
    case ui::Picture::Kind::Text:
        while (keys.size() < width + 3)
            keys += QStringLiteral("Øvre");
        return keys;
    case ui::Picture::Kind::Number:
        keys = picture.isSigned() ? QStringLiteral("x") : QStringLiteral("x-");
        return keys + QString(picture.wholeDigits() + 3, QLatin1Char('9'));
    case ui::Picture::Kind::Date:
        return QStringLiteral("x3112202699");
    case ui::Picture::Kind::DayMonth:
        return QStringLiteral("x010499");
    case ui::Picture::Kind::Time:
        return QStringLiteral("x235999");
    case ui::Picture::Kind::Pattern:
        return QStringLiteral("x") + QString(width + 3, QLatin1Char('9'));
    }
    return keys;
}

// The most characters a text field holds: a group's are its parts'.
int textWidth(const data::TableDef& table, int field)
{
    return data::fieldPicture(table, field).width();
}

// The row at `position` as it is stored, read by a station of its own: the cell, and the list's copy of the
// row, are no witnesses of what was stored.
std::optional<data::Record> storedRow(data::TableRef table, qint64 position)
{
    auto station = ui::Context::create();
    shell::Sett_filnavn(station->data());
    data::FileManager& file = station->data().file(table);
    data::Record row(file.table());
    if (!file.readPosition(position, row))
        return std::nullopt;
    return row;
}

// Whether a key of the table holds the field, itself or in a group.
bool keyed(const data::TableDef& table, int field)
{
    const std::function<bool(int)> holds = [&](int component) {
        if (component == field)
            return true;
        for (int part : table.fields[size_t(component)].parts)
            if (holds(part))
                return true;
        return false;
    };
    for (const data::KeyDef& key : table.keys)
        for (int component : key.components)
            if (holds(component))
                return true;
    return false;
}

// A text as long as a field of `width` characters holds, its last character no blank.
QString fillingText(int width)
{
    QString text;
    while (text.size() < width)
        text += QStringLiteral("Øvre Åsvei ");
    text.truncate(width);
    return text.left(width - 1) + QLatin1Char('x');
}

// In a new row of every list edited in place, each cell typed into, key by key: a character its picture
// refuses and more than its field holds, then Tab. A key refused is told in a note, the editor never shows
// more than the field can hold, and the row holds, and stores where the last Tab stores it, what the cell
// showed: a number typed into a key that is otherwise numbered by drawing included.
TEST_F(KeyPathsTest, ACellTypedInPlaceHoldsWhatItShowed)
{
    QStringList wrong;
    int tried = 0;
    QSet<ui::BrowseWindow*> done;
    eachShown(windows_, [&](const QString& place, ui::ProcedureWindow* window, bool opening) {
        if (opening)
            done.clear();
        for (ui::BrowseWindow* list : listsOf(window)) {
            if (done.contains(list) || !list->isVisible() || !list->desc().inPlace || !list->insertButton() ||
                !usable(list->insertButton()))
                continue;
            done.insert(list);
            const data::TableDef& table = list->context().data().catalogue().table(list->desc().table.id);
            const QString where = QStringLiteral("%1 [%2]").arg(place, table.label);
            const QPointer<ui::BrowseWindow> alive(list);
            boxes_.clear();
            list->insertButton()->click();
            runLoop();
            if (list->model().editRow() < 0) {
                wrong << where + QStringLiteral(": Ny opens no row; asked ") + boxes_.texts();
                continue;
            }
            // Cell by cell as Tab moves the editor on, until the row is stored or refused.
            QSet<int> typed;
            struct Meant {
                QString what;
                data::FieldRef field;
                ui::Picture typedAs;
                QString shown;
                QVariant value;
            };
            std::vector<Meant> meantCells;
            for (int step = 0; step < 2 * list->model().columnCount() && alive &&
                               list->model().editRow() >= 0 && boxes_.count() == 0;
                 ++step) {
                QWidget* in = QApplication::focusWidget();
                if (!in || !list->table()->viewport()->isAncestorOf(in))
                    break;
                const int column = list->table()->currentIndex().column();
                const ui::Column& c = list->desc().columns[size_t(column)];
                auto* editor = qobject_cast<QLineEdit*>(in);
                if (!editor || typed.contains(column) || !c.choices.empty()) {
                    QTest::keyClick(in, Qt::Key_Tab);
                    runLoop();
                    continue;
                }
                typed.insert(column);
                ++tried;
                const QString what =
                    QStringLiteral("%1, \"%2\"").arg(where, QString(c.header).replace('\n', ' '));
                const data::FieldDef& def = table.fields[size_t(c.field.field)];
                // Typed as its editor takes it: a text in as many characters as its field holds, however few
                // the column shows.
                const ui::Picture* editedAs = pictureOf(editor);
                const ui::Picture typedAs = editedAs ? *editedAs : ui::Picture(c.picture);
                const bool text = typedAs.kind() == ui::Picture::Kind::Text;
                const int width = textWidth(table, c.field.field);
                ui::KeyNote::dismiss();
                editor->selectAll();
                QTest::keyClicks(editor, pastItsField(typedAs, width));
                const QString shown = editor->text();
                if (ui::KeyNote::shownText().isEmpty())
                    wrong << what + QStringLiteral(": a key refused is not told (\"%1\" shown)").arg(shown);
                // What the field can hold: a text no longer than it, another value its picture reads and
                // the field's type holds.
                std::optional<QVariant> meant = typedAs.parse(shown);
                const std::optional<ui::EntryValidator::Range> range = ui::EntryValidator::rangeOf(def);
                if (text && shown.size() > width)
                    wrong << what + QStringLiteral(": shows %1 characters, the field holds %2")
                                        .arg(shown.size())
                                        .arg(width);
                if (!meant || (!text && range &&
                               (meant->toDouble() < range->lowest || meant->toDouble() > range->highest))) {
                    wrong << what + QStringLiteral(": shows \"%1\", which the field cannot hold").arg(shown);
                    meant.reset();
                }
                if (meant)
                    meantCells.push_back({what, c.field, typedAs, shown, *meant});
                QTest::keyClick(editor, Qt::Key_Tab);
                runLoop();
                if (!alive)
                    return;
                // The row as it stands in edit, else as it was stored.
                const data::Record* held =
                    list->model().editRow() >= 0 ? &list->model().editRecord() : list->currentRecord();
                if (!meant || !held)
                    continue;
                const QVariant value = held->value(c.field);
                const bool same = text ? value.toString() == meant->toString()
                                       : typedAs.format(value) == typedAs.format(*meant);
                if (!same)
                    wrong << what + QStringLiteral(": showed \"%1\", the row %2 \"%3\"")
                                        .arg(shown,
                                             list->model().editRow() >= 0 ? QStringLiteral("holds")
                                                                          : QStringLiteral("stored"),
                                             typedAs.format(value).trimmed());
            }
            runLoop(100);
            if (!alive)
                return;
            // Stored without a word: the file holds what every cell showed.
            const data::Record* row = list->currentRecord();
            if (list->model().editRow() < 0 && boxes_.count() == 0 && row) {
                const std::optional<data::Record> stored = storedRow(list->desc().table, row->position);
                if (!stored)
                    wrong << where + QStringLiteral(": the row stored is not found");
                for (const Meant& cell : stored ? meantCells : std::vector<Meant>{}) {
                    const QVariant value = stored->value(cell.field);
                    const bool same = cell.typedAs.kind() == ui::Picture::Kind::Text
                                          ? value.toString() == cell.value.toString()
                                          : cell.typedAs.format(value) == cell.typedAs.format(cell.value);
                    if (!same)
                        wrong << cell.what + QStringLiteral(": showed \"%1\", the file holds \"%2\"")
                                                 .arg(cell.shown, cell.typedAs.format(value).trimmed());
                }
            }
            if (list->model().editRow() >= 0)
                list->cancelEdit();
        }
    });
    EXPECT_GT(tried, 20) << "the cells typed in place were found";
    EXPECT_TRUE(wrong.isEmpty()) << failures(wrong).toStdString();
}

// A stored row of every list edited in place whose texts fill their fields, as another station stored them,
// opened with "Endre" and left with Tab through every cell: the file holds every text as it did, however few
// characters its column shows.
TEST_F(KeyPathsTest, ARowLeftWithTabThroughItsCellsKeepsItsStoredTexts)
{
    QStringList wrong;
    int tried = 0;
    QSet<ui::BrowseWindow*> done;
    eachShown(windows_, [&](const QString& place, ui::ProcedureWindow* window, bool opening) {
        if (opening)
            done.clear();
        for (ui::BrowseWindow* list : listsOf(window)) {
            if (done.contains(list) || !list->isVisible() || !list->desc().inPlace || !list->changeButton() ||
                !list->currentRecord())
                continue;
            done.insert(list);
            const data::TableDef& table = list->context().data().catalogue().table(list->desc().table.id);
            const QString where = QStringLiteral("%1 [%2]").arg(place, table.label);
            // Each text typed in place that no key holds, as long as its field.
            std::vector<std::pair<const ui::Column*, QString>> filled;
            for (const ui::Column& c : list->desc().columns) {
                if (!c.editable || c.compute || !c.choices.empty() || c.field.table != table.id)
                    continue;
                const data::FieldDef& def = table.fields[size_t(c.field.field)];
                if (def.isText() && !def.isGroup() && def.dim == 1 && !keyed(table, c.field.field))
                    filled.emplace_back(&c, fillingText(def.textWidth()));
            }
            if (filled.empty())
                continue;
            const qint64 position = list->currentRecord()->position;
            {
                auto station = ui::Context::create();
                shell::Sett_filnavn(station->data());
                data::FileManager& file = station->data().file(list->desc().table);
                ASSERT_EQ(file.fetchPosition(position), data::Result::Ok) << where.toStdString();
                for (const auto& [c, text] : filled)
                    file.record().set(c->field, text);
                ASSERT_EQ(file.update(), data::Result::Ok) << where.toStdString();
            }
            list->refresh();
            const std::optional<data::Record> before = storedRow(list->desc().table, position);
            ASSERT_TRUE(before) << where.toStdString();
            list->showRecord(*before);
            runLoop();
            if (!usable(list->changeButton()) || !list->currentRecord() ||
                list->currentRecord()->position != position)
                continue;
            ++tried;
            const QPointer<ui::BrowseWindow> alive(list);
            boxes_.clear();
            list->changeButton()->click();
            runLoop();
            if (list->model().editRow() < 0) {
                wrong << where + QStringLiteral(": Endre opens no row; asked ") + boxes_.texts();
                continue;
            }
            for (int step = 0; step <= 2 * list->model().columnCount() && alive &&
                               list->model().editRow() >= 0 && boxes_.count() == 0;
                 ++step) {
                QWidget* in = QApplication::focusWidget();
                if (!in)
                    break;
                QTest::keyClick(in, Qt::Key_Tab);
                runLoop();
            }
            runLoop(100);
            if (!alive)
                return;
            if (list->model().editRow() >= 0 || boxes_.count() > 0) {
                wrong << where + QStringLiteral(": the row is not stored by Tab; asked ") + boxes_.texts();
                if (list->model().editRow() >= 0)
                    list->cancelEdit();
                continue;
            }
            const std::optional<data::Record> stored = storedRow(list->desc().table, position);
            if (!stored) {
                wrong << where + QStringLiteral(": the row is gone");
                continue;
            }
            for (const auto& [c, text] : filled)
                if (const QString kept = stored->text(c->field); kept != text)
                    wrong << QStringLiteral("%1, \"%2\": the file holds %3 of the %4 characters stored")
                                 .arg(where, QString(c->header).replace('\n', ' '))
                                 .arg(kept.size())
                                 .arg(text.size());
        }
    });
    EXPECT_GT(tried, 5) << "the lists edited in place were found";
    EXPECT_TRUE(wrong.isEmpty()) << failures(wrong).toStdString();
}

// Every multi-line entry of a form typed into and left with Tab, as every other entry is left: the focus goes
// on, and no tab character is typed into it.
TEST_F(KeyPathsTest, TabLeavesAMultiLineEntry)
{
    QStringList wrong;
    int tried = 0;
    QSet<QPlainTextEdit*> done;
    eachShown(windows_, [&](const QString& place, ui::ProcedureWindow* window, bool opening) {
        if (opening)
            done.clear();
        for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>()) {
            if (done.contains(memo) || !usable(memo) || memo->isReadOnly())
                continue;
            done.insert(memo);
            ++tried;
            memo->setFocus();
            runLoop(10);
            memo->moveCursor(QTextCursor::End);
            QTest::keyClicks(memo, QStringLiteral("Utleie"));
            QTest::keyClick(memo, Qt::Key_Tab);
            runLoop(10);
            const QString what =
                QStringLiteral("%1, %2").arg(place, test::RegisteredWindows::nameOf(memo, window));
            if (memo->toPlainText().contains(QLatin1Char('\t')))
                wrong << what + QStringLiteral(": Tab typed a tab character");
            if (QApplication::focusWidget() == memo)
                wrong << what + QStringLiteral(": Tab left the focus in it");
        }
    });
    EXPECT_GT(tried, 10) << "the multi-line entries were found";
    EXPECT_TRUE(wrong.isEmpty()) << failures(wrong).toStdString();
}

// Every drop list bound to a field of a form's record or to a value beyond the window shows what that holds,
// blank or not: never another entry (the first, say) in its place.
TEST_F(KeyPathsTest, ABoundDropListShowsWhatItsValueHolds)
{
    QStringList wrong;
    int tried = 0;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        activate(window);
        auto* form = qobject_cast<ui::FormWindow*>(window);
        QSet<QComboBox*> done;
        const auto tryShown = [&](const QString& tab) {
            for (QComboBox* combo : dropLists(window)) {
                if (done.contains(combo))
                    continue;
                done.insert(combo);
                const QString what =
                    QStringLiteral("%1%2, drop list %3")
                        .arg(name, tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab),
                             test::RegisteredWindows::nameOf(combo, window));
                if (auto* bound = qobject_cast<ui::BoundChoice*>(combo)) {
                    // Shown afresh from whatever it showed before, it shows the same: the value's own entry.
                    ++tried;
                    const QString shown = combo->currentText();
                    for (int i = -1; i < combo->count(); ++i) {
                        const QSignalBlocker quiet(combo);
                        combo->setCurrentIndex(i);
                        bound->showValue();
                        if (combo->currentText() != shown) {
                            wrong << what + QStringLiteral(": its value is none of its entries");
                            break;
                        }
                    }
                    const QSignalBlocker quiet(combo);
                    combo->setCurrentText(shown);
                } else if (form && form->binds(combo)) {
                    ++tried;
                    const data::TableDef& table = form->record().table();
                    for (int f = 0; f < int(table.fields.size()); ++f) {
                        if (form->control({table.id, f}) != combo)
                            continue;
                        const QString value = form->record().value({table.id, f}).toString().trimmed();
                        const QString shows =
                            combo->currentIndex() < 0 ? QString() : combo->currentData().toString().trimmed();
                        if (shows != value)
                            wrong << what + QStringLiteral(": the record holds \"%1\"").arg(value);
                    }
                }
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(window, tryShown);
    });
    EXPECT_GT(tried, 10) << "the bound drop lists were found";
    EXPECT_TRUE(wrong.isEmpty()) << failures(wrong).toStdString();
}
