#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/app/AfterAnotherStation.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/data/OtherStation.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace eira;
using test::activate;
using test::listsOf;
using test::runLoop;

namespace {

const QString kTheirs = QStringLiteral("Stasjon B");
const QString kOurs = QStringLiteral("Stasjon A");
const QString kChangedElsewhere = QStringLiteral("på en annen stasjon");

using FormsAfterAnotherStationTest = test::AfterAnotherStation;
using test::rowStoredAt;

bool sameText(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The plain texts of the form's table that a user types into the form: neither a key's part (another station
// changing those moves the row among its children) nor the registration stamp, and without a lookup or a pick
// beside them that a typed text would send looking.
std::vector<int> typedTexts(ui::FormWindow* form)
{
    const data::TableDef& def = form->record().table();
    std::vector<int> keySlots;
    for (const data::KeyDef& key : def.keys)
        for (const int component : key.components)
            def.expand(component, keySlots);
    std::vector<int> out;
    for (int f = 0; f < int(def.fields.size()); ++f) {
        const data::FieldDef& field = def.fields[size_t(f)];
        if (field.isGroup() || field.dim != 1 || !field.isText() || field.type == data::FieldType::Memo ||
            field.name.startsWith(QLatin1String("REG_")) ||
            std::find(keySlots.begin(), keySlots.end(), field.slot) != keySlots.end())
            continue;
        auto* entry = form->control<QLineEdit>({def.id, f});
        if (!entry || !entry->isEnabled() || entry->isReadOnly() || entry->maxLength() < kOurs.size() ||
            entry->echoMode() != QLineEdit::Normal)
            continue;
        if (QWidget* holder = entry->parentWidget();
            holder != form && !holder->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).isEmpty())
            continue;
        out.push_back(f);
    }
    return out;
}

// A text typed into an entry of the form as the user types it, and the entry left with Tab.
void typeInto(ui::FormWindow* form, QLineEdit* entry, const QString& text)
{
    activate(form);
    form->focusOn(entry);
    runLoop(20);
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Tab);
    runLoop(20);
}

bool closeWith(QPointer<ui::FormWindow> form, QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    return test::settleUntil([&] { return !form || !form->isVisible(); }, 3000);
}

// What every entry of the form's own fields shows, by field.
QHash<int, QString> shownTexts(ui::FormWindow* form)
{
    QHash<int, QString> out;
    const data::TableDef& def = form->record().table();
    for (int f = 0; f < int(def.fields.size()); ++f)
        if (!def.fields[size_t(f)].name.startsWith(QLatin1String("REG_")))
            if (auto* entry = form->control<QLineEdit>({def.id, f}))
                out.insert(f, entry->text());
    return out;
}

// Every list of each registered window, and of each of its tabs, whose "Endre" calls a form on a row it
// shows: handed to `look` with its window, the window's name and the tab's title (none: the window itself).
void eachListWithForm(test::RegisteredWindows& windows,
                      const std::function<void(ui::ProcedureWindow*, const QString& name, const QString& tab,
                                               const QPointer<ui::BrowseWindow>& list)>& look)
{
    windows.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        const auto lists = [&](const QString& tab) {
            for (const QPointer<ui::BrowseWindow> list : listsOf(window))
                if (list && list->isVisible() && !list->desc().inPlace && list->changeButton() &&
                    list->changeButton()->isVisible() && list->changeButton()->isEnabled() &&
                    list->model().rowCount() > 0)
                    look(window, name, tab, list);
        };
        lists({});
        test::RegisteredWindows::eachTab(window, lists);
    });
}

// The list of a register's rows that a window started as the toolbar starts it shows, with "Endre"; none
// when it opens no such list.
QPointer<ui::BrowseWindow> startList(test::RegisteredWindows& windows, ui::ProcedureId id,
                                     data::TableRef table)
{
    const QList<ui::ProcedureWindow*> before = windows.openWindows();
    ui::start(id);
    test::settle();
    for (ui::ProcedureWindow* window : windows.openWindows())
        if (!before.contains(window))
            for (ui::BrowseWindow* list : listsOf(window))
                if (list->isVisible() && list->desc().table.id == table.id && list->changeButton() &&
                    list->changeButton()->isEnabled() && list->model().rowCount() > 0)
                    return list;
    return nullptr;
}

// "Endre" on the list's first row, clicked as the user clicks it.
QPointer<ui::FormWindow> changeFirstRow(test::RegisteredWindows& windows,
                                        const QPointer<ui::BrowseWindow>& list)
{
    activate(list->window());
    list->table()->setCurrentIndex(list->model().index(0, 0));
    const QList<ui::ProcedureWindow*> before = windows.openWindows();
    QTest::mouseClick(list->changeButton(), Qt::LeftButton);
    return windows.formOpenedSince(before);
}

void closeAll(test::RegisteredWindows& windows)
{
    for (int round = 0; round < 3; ++round) {
        for (ui::ProcedureWindow* window : windows.openWindows())
            window->close();
        test::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// Every registered form, opened with "Endre" on a stored row of a list: another station changes a text of
// that row, the user types another and presses OK. The save is refused with the box that says the record has
// been read again, and the form shows the record as stored now: the other station's text, not the one typed.
// A second OK then stores what the form shows, the other station's text with it, and the form opened on the
// row again shows just that.
TEST_F(FormsAfterAnotherStationTest, AFormRefusedForAnotherStationsChangeShowsAndStoresTheRowAsStored)
{
    QStringList wrong;
    QSet<QString> tried;
    eachListWithForm(windows_, [&](ui::ProcedureWindow* window, const QString& name, const QString& tab,
                                   const QPointer<ui::BrowseWindow>& list) {
        activate(window);
        // The form on the list's row, highlighted again: a list read afresh may have moved it.
        qint64 row = 0;
        const auto openOnRow = [&]() -> QPointer<ui::FormWindow> {
            const int at = row != 0 ? list->model().rowOf(row) : 0;
            list->table()->setCurrentIndex(list->model().index(std::max(at, 0), 0));
            const QList<ui::ProcedureWindow*> before = windows_.openWindows();
            QTest::mouseClick(list->changeButton(), Qt::LeftButton);
            return windows_.formOpenedSince(before);
        };
        boxes_.clear();
        QPointer<ui::FormWindow> form = openOnRow();
        if (!form)
            return;
        const QString what = QStringLiteral("%1 from %2%3")
                                 .arg(form->procedure(), name,
                                      tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab));
        if (tried.contains(form->procedure()) || form->request() != ui::Change || form->readOnly() ||
            typedTexts(form).empty()) {
            closeWith(form, form->cancelButton());
            return;
        }
        // Stored once as it stands, so that what a save works out of the record is in the row before
        // another station comes.
        if (list->currentRecord())
            row = list->currentRecord()->position;
        if (!closeWith(form, form->okButton())) {
            closeWith(form, form->cancelButton());
            return;
        }
        runLoop();
        if (!list)
            return;
        form = openOnRow();
        if (!form)
            return; // the save took the row out of the list's range
        const std::vector<int> texts = typedTexts(form);
        if (texts.empty()) {
            closeWith(form, form->cancelButton());
            return;
        }
        tried.insert(form->procedure());
        const data::TableDef& def = form->record().table();
        const data::TableRef table{def.id};
        const qint64 position = form->record().position;
        // Theirs in one text, ours in another where the form has two.
        const int their = texts.front();
        const int our = texts.back();
        auto* theirEntry = form->control<QLineEdit>({def.id, their});
        auto* ourEntry = form->control<QLineEdit>({def.id, our});
        if (!test::OtherStation(form->context().data().file(table)).change(position, their, kTheirs)) {
            wrong << what + QStringLiteral(": the other station could not change the row");
            closeWith(form, form->cancelButton());
            return;
        }
        typeInto(form, ourEntry, kOurs);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        test::settleUntil([&] { return !form || !form->isVisible() || boxes_.count() > 0; }, 3000);
        runLoop(100);
        if (!form || !form->isVisible()) {
            wrong << what + QStringLiteral(": OK stored over another station's change; asked ") +
                         boxes_.texts();
            return;
        }
        if (!boxes_.texts().contains(kChangedElsewhere)) {
            wrong << what + QStringLiteral(": OK tells nothing of another station's change; asked ") +
                         boxes_.texts();
            closeWith(form, form->cancelButton());
            return;
        }
        if (!sameText(theirEntry->text(), kTheirs))
            wrong << what + QStringLiteral(": after the box the form shows \"%1\", not the \"%2\" stored")
                                .arg(theirEntry->text().trimmed(), kTheirs);
        if (our != their && sameText(ourEntry->text(), kOurs))
            wrong << what + QStringLiteral(": after the box the form still shows the \"%1\" not stored")
                                .arg(kOurs);
        const QHash<int, QString> shown = shownTexts(form);
        boxes_.clear();
        if (!closeWith(form, form->okButton())) {
            wrong << what + QStringLiteral(": the second OK stores nothing; asked ") + boxes_.texts();
            closeWith(form, form->cancelButton());
            return;
        }
        runLoop();
        const std::optional<data::Record> stored = rowStoredAt(table, position);
        if (!stored) {
            wrong << what + QStringLiteral(": the row cannot be read back");
            return;
        }
        if (!sameText(stored->text({def.id, their}), kTheirs))
            wrong << what + QStringLiteral(": the other station's \"%1\" is stored over with \"%2\"")
                                .arg(kTheirs, stored->text({def.id, their}).trimmed());
        // The form opened on the row again shows what the second OK stored.
        if (!list)
            return;
        QPointer<ui::FormWindow> again = openOnRow();
        if (!again) {
            wrong << what + QStringLiteral(": Endre opens no form again; asked ") + boxes_.texts();
            return;
        }
        if (again->record().position == position) {
            const QHash<int, QString> now = shownTexts(again);
            for (auto it = shown.begin(); it != shown.end(); ++it)
                if (now.value(it.key()) != it.value())
                    wrong << what +
                                 QStringLiteral(": %1 showed \"%2\" before OK, stored as \"%3\"")
                                     .arg(def.fields[size_t(it.key())].name, it.value(), now.value(it.key()));
        }
        closeWith(again, again->cancelButton());
        runLoop();
    });
    EXPECT_TRUE(tried.contains(QStringLiteral("FormBygning"))) << tried.values().join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty())
        << QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n'))).toStdString();
}

// Every registered form, opened with "Endre" on a stored row of a list that another station then deletes:
// OK is refused in one box that says the record was deleted on another station, never that it was read
// again; the form stays open with what was typed, a second OK brings no box again, nothing is stored, and
// Avbryt leaves it.
TEST_F(FormsAfterAnotherStationTest, AFormOnARecordAnotherStationDeletedTellsItIsGone)
{
    const QString deleted = QStringLiteral("slettet på en annen stasjon");
    QStringList wrong;
    QSet<QString> tried;
    eachListWithForm(windows_, [&](ui::ProcedureWindow* window, const QString& name, const QString& tab,
                                   const QPointer<ui::BrowseWindow>& list) {
        activate(window);
        list->table()->setCurrentIndex(list->model().index(0, 0));
        const QList<ui::ProcedureWindow*> before = windows_.openWindows();
        boxes_.clear();
        QTest::mouseClick(list->changeButton(), Qt::LeftButton);
        QPointer<ui::FormWindow> form = windows_.formOpenedSince(before);
        if (!form)
            return;
        const QString what = QStringLiteral("%1 from %2%3")
                                 .arg(form->procedure(), name,
                                      tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab));
        const std::vector<int> texts = typedTexts(form);
        if (tried.contains(form->procedure()) || form->request() != ui::Change || form->readOnly() ||
            texts.empty() || form->record().position == 0) {
            closeWith(form, form->cancelButton());
            return;
        }
        tried.insert(form->procedure());
        const data::TableDef& def = form->record().table();
        const data::TableRef table{def.id};
        const qint64 position = form->record().position;
        test::OtherStation other(form->context().data().file(table));
        if (!other.removeKept(position)) {
            wrong << what + QStringLiteral(": the other station could not delete the row");
            closeWith(form, form->cancelButton());
            return;
        }
        // Typed into the first text entry that takes it as typed (one with a picture of its own may not).
        QLineEdit* entry = nullptr;
        for (const int text : texts) {
            auto* candidate = form->control<QLineEdit>({def.id, text});
            typeInto(form, candidate, kOurs);
            if (sameText(candidate->text(), kOurs)) {
                entry = candidate;
                break;
            }
        }
        if (!entry) {
            wrong << what + QStringLiteral(": no entry takes \"%1\"").arg(kOurs);
            closeWith(form, form->cancelButton());
            other.restore();
            return;
        }
        boxes_.clear();
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        test::settleUntil([&] { return !form || !form->isVisible() || boxes_.count() > 0; }, 3000);
        runLoop(100);
        if (form && form->isVisible()) {
            // A second OK, as a user tries who does not believe the box.
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
            runLoop(150);
        }
        const QStringList told = boxes_.texts().split(QStringLiteral(" / ")).filter(kChangedElsewhere);
        if (told.size() != 1 || !told.front().contains(deleted) ||
            told.front().contains(QStringLiteral("lest inn")))
            wrong << what + QStringLiteral(": OK on a deleted record asked ") + boxes_.texts();
        if (!form || !form->isVisible()) {
            wrong << what + QStringLiteral(": the form closed");
        } else {
            if (!sameText(entry->text(), kOurs))
                wrong << what + QStringLiteral(": the form no longer shows what was typed");
            if (!closeWith(form, form->cancelButton()))
                wrong << what + QStringLiteral(": Avbryt does not leave the form");
        }
        runLoop();
        if (rowStoredAt(table, position))
            wrong << what + QStringLiteral(": the deleted record was stored again");
        if (!other.restore())
            wrong << what + QStringLiteral(": the row could not be put back");
        if (list)
            list->refresh();
        runLoop();
    });
    EXPECT_TRUE(tried.contains(QStringLiteral("FormBygning"))) << tried.values().join(", ").toStdString();
    EXPECT_TRUE(tried.contains(QStringLiteral("FormTilstand"))) << tried.values().join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << QStringLiteral("%1 found (tried %2):\n%3")
                                        .arg(wrong.size())
                                        .arg(QStringList(tried.values()).join(", "),
                                             wrong.join(QLatin1Char('\n')))
                                        .toStdString();
}

// Every registered form that "Slett" opens on a stored row of a list: another station changes a text of the
// row while the user looks at it, and he presses OK. The delete is refused in one box that says the record
// was not deleted, the form shows the row as stored now (the other station's text where it shows that field),
// and the row stays stored with that text. (What the form then shows is deleted by a second OK: FormKitTest.)
TEST_F(FormsAfterAnotherStationTest, ADeleteFormRefusesARowAnotherStationChangedAndShowsItAsStored)
{
    const QString notDeleted = QStringLiteral("Den er ikke slettet");
    QStringList wrong;
    QSet<QString> tried;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        const auto lists = [&](const QString& tab) {
            for (const QPointer<ui::BrowseWindow> list : listsOf(window)) {
                if (!list || !list->isVisible() || list->desc().inPlace || !list->deleteButton() ||
                    !list->deleteButton()->isVisible() || !list->deleteButton()->isEnabled() ||
                    list->model().rowCount() == 0)
                    continue;
                activate(window);
                list->table()->setCurrentIndex(list->model().index(0, 0));
                const QList<ui::ProcedureWindow*> before = windows_.openWindows();
                boxes_.clear();
                QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
                QPointer<ui::FormWindow> form = windows_.formOpenedSince(before);
                if (!form)
                    continue;
                const QString what =
                    QStringLiteral("%1 from %2%3")
                        .arg(form->procedure(), name,
                             tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab));
                const data::TableDef& def = form->record().table();
                const int field = test::textOtherStationsType(def, kTheirs.size());
                if (tried.contains(form->procedure()) || form->request() != ui::Delete ||
                    !form->okButton()->isEnabled() || field < 0 || form->record().position == 0) {
                    closeWith(form, form->cancelButton());
                    continue;
                }
                tried.insert(form->procedure());
                const data::TableRef table{def.id};
                const qint64 position = form->record().position;
                if (!test::OtherStation(form->context().data().file(table))
                         .change(position, field, kTheirs)) {
                    wrong << what + QStringLiteral(": the other station could not change the row");
                    closeWith(form, form->cancelButton());
                    continue;
                }
                QTest::mouseClick(form->okButton(), Qt::LeftButton);
                test::settleUntil([&] { return !form || !form->isVisible() || boxes_.count() > 0; }, 3000);
                runLoop(100);
                const std::optional<data::Record> stored = rowStoredAt(table, position);
                // A form that asks a question of its own before it deletes (what goes with the row) and is
                // answered no leaves the row for that reason: not this walk's case.
                if (stored && form && form->isVisible() && !boxes_.texts().contains(notDeleted) &&
                    boxes_.count() > 0) {
                    tried.remove(form->procedure());
                    closeWith(form, form->cancelButton());
                    continue;
                }
                if (!stored)
                    wrong << what +
                                 QStringLiteral(
                                     ": the row another station changed is deleted unseen; asked ") +
                                 boxes_.texts();
                else if (!sameText(stored->text({def.id, field}), kTheirs))
                    wrong << what +
                                 QStringLiteral(": the other station's change is not stored as it left it");
                if (boxes_.texts().split(QStringLiteral(" / ")).filter(notDeleted).size() != 1)
                    wrong << what + QStringLiteral(": the refusal is not told once; asked ") + boxes_.texts();
                if (!form || !form->isVisible()) {
                    wrong << what + QStringLiteral(": the form closed");
                    continue;
                }
                if (auto* entry = form->control<QLineEdit>({def.id, field});
                    entry && !sameText(entry->text(), kTheirs))
                    wrong << what + QStringLiteral(": the form shows \"%1\", not the \"%2\" stored")
                                        .arg(entry->text().trimmed(), kTheirs);
                if (!sameText(form->record().text({def.id, field}), kTheirs))
                    wrong << what + QStringLiteral(": the form's record is not the row as stored");
                closeWith(form, form->cancelButton());
                runLoop();
            }
        };
        lists({});
        test::RegisteredWindows::eachTab(window, lists);
    });
    for (const char* form : {"FormTilstand", "FormServiceavtale", "FormLeieavtale", "FormDokument"})
        EXPECT_TRUE(tried.contains(QString::fromLatin1(form)))
            << form << " not tried; tried " << tried.values().join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty())
        << QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n'))).toStdString();
}

// "Endre" and OK with nothing typed, on a row of a few registers through their real forms, once the row holds
// what its form works out of it: the form closes as saved, with no box, and the row is written only where the
// stamp its form asks for changes it (a stamp of another day); the save button beside OK writes nothing
// either. Another station that read the row before then stores its change over it.
TEST_F(FormsAfterAnotherStationTest, AFormOkWithNothingChangedWritesNothing)
{
    const qint32 today = platform::todayDayNumber();
    struct Case {
        const char* what;
        ui::ProcedureId list;
        data::TableRef table;
        data::FieldRef stampDate;
        data::FieldRef typed; // what the other station changes
        bool stampedEarlier;  // the row's stamp put back to another day before "Endre"
        bool written;
    };
    const Case cases[] = {
        {"Bygninger", property::ids::BrowBygninger, Tables::Bygning, BYG::REG_DATO, BYG::ADRESSE1, false,
         false},
        {"Leverandører", fdv::ids::BrowLeverand, Tables::Lever, LEV::REG_DATO, LEV::ADRESSE, false, false},
        // Its form asks for no stamp: one of another day stays.
        {"Forbindelser stamped earlier", fdv::ids::BrowForbindelser, Tables::Forbindelser, FRB::REG_DATO,
         FRB::ADRESSE, true, false},
        {"Bygninger stamped earlier", property::ids::BrowBygninger, Tables::Bygning, BYG::REG_DATO,
         BYG::ADRESSE1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<ui::BrowseWindow> list = startList(windows_, c.list, c.table);
        ASSERT_TRUE(list);
        // Stored once as the form works it out (a value it fills in, today's stamp).
        QPointer<ui::FormWindow> form = changeFirstRow(windows_, list);
        ASSERT_TRUE(form);
        const qint64 position = form->record().position;
        ASSERT_TRUE(closeWith(form, form->okButton())) << boxes_.texts().toStdString();
        runLoop();
        test::OtherStation other(list->context().data().file(c.table));
        const qint32 stamped = c.stampedEarlier ? today - 40 : today;
        if (c.stampedEarlier)
            ASSERT_TRUE(other.change(position, c.stampDate.field, stamped));
        const qint64 read = rowStoredAt(c.table, position)->version;

        boxes_.clear();
        form = changeFirstRow(windows_, list);
        ASSERT_TRUE(form);
        ASSERT_EQ(form->request(), ui::Change);
        ASSERT_EQ(form->record().position, position);
        if (QPushButton* save = form->saveButton()) {
            QTest::mouseClick(save, Qt::LeftButton);
            runLoop();
            EXPECT_TRUE(form && form->isVisible());
            EXPECT_EQ(rowStoredAt(c.table, position)->version != read, c.written);
        }
        EXPECT_TRUE(closeWith(form, form->okButton()));
        runLoop();
        EXPECT_EQ(boxes_.count(), 0) << boxes_.texts().toStdString();
        const std::optional<data::Record> stored = rowStoredAt(c.table, position);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->version != read, c.written);
        EXPECT_EQ(stored->number(c.stampDate), c.written ? today : stamped);
        EXPECT_EQ(other.changeAsRead(position, read, c.typed.field, kTheirs), !c.written);
        closeAll(windows_);
    }
}

// "Endre" on a row of a list, another station changes the row, and OK: refused in one box that names the
// form's own procedure, whatever windows opened since (a list of another context opened after the form, the
// lists inside the form). With nothing typed it speaks of no changes of the user's: the record was changed
// there and is shown as stored, as the form then shows it, and a second OK closes it. With a text typed, it
// says that the changes are not stored.
TEST_F(FormsAfterAnotherStationTest, ARefusalNamesItsFormAndSpeaksOfChangesOnlyWhereTheUserMadeThem)
{
    struct Case {
        const char* what;
        ui::ProcedureId list;
        data::TableRef table;
        ui::ProcedureId form;
        ui::ProcedureId openedSince; // a window of another context, opened while the form is open
    };
    const Case cases[] = {
        {"Leieavtaler", lease::ids::BrowLeieavtaler, Tables::Leieavtale, lease::ids::FormLeieavtale,
         lease::ids::BrowLeietakere},
        {"Bygninger", property::ids::BrowBygninger, Tables::Bygning, property::ids::FormBygning,
         property::ids::BrowEiendommer},
    };
    const QString unedited = QStringLiteral("Posten er endret på en annen stasjon etter at du leste den!|"
                                            "Den er lest inn på nytt og vises slik den er lagret nå.");
    const QString notStored = QStringLiteral("Endringene dine er ikke lagret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString named = QStringLiteral("Prosedyre: ") + ui::procedureName(c.form);
        QPointer<ui::BrowseWindow> list = startList(windows_, c.list, c.table);
        ASSERT_TRUE(list);
        // Stored once as the form works it out, today's stamp with it: an OK with nothing typed then writes
        // nothing of its own.
        QPointer<ui::FormWindow> form = changeFirstRow(windows_, list);
        ASSERT_TRUE(form);
        ASSERT_TRUE(closeWith(form, form->okButton())) << boxes_.texts().toStdString();
        runLoop();
        form = changeFirstRow(windows_, list);
        ASSERT_TRUE(form);
        ASSERT_EQ(form->procedure(), ui::procedureName(c.form));
        ui::start(c.openedSince);
        test::settle();
        const data::TableDef& def = form->record().table();
        const data::FieldRef theirs{def.id, test::textOtherStationsType(def, kTheirs.size())};
        ASSERT_GE(theirs.field, 0);
        const qint64 position = form->record().position;
        test::OtherStation other(form->context().data().file(c.table));
        const auto ok = [&] {
            boxes_.clear();
            activate(form);
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
            test::settleUntil([&] { return !form || !form->isVisible() || boxes_.count() > 0; }, 3000);
            runLoop(100);
        };

        ASSERT_TRUE(other.change(position, theirs.field, kTheirs));
        ok();
        ASSERT_TRUE(form && form->isVisible()) << boxes_.texts().toStdString();
        EXPECT_EQ(boxes_.shown(), 1) << boxes_.texts().toStdString();
        EXPECT_TRUE(boxes_.texts().startsWith(unedited)) << boxes_.texts().toStdString();
        EXPECT_FALSE(boxes_.texts().contains(notStored)) << boxes_.texts().toStdString();
        EXPECT_TRUE(boxes_.texts().contains(named)) << boxes_.texts().toStdString();
        EXPECT_EQ(form->record().text(theirs), kTheirs);

        const std::vector<int> texts = typedTexts(form);
        ASSERT_FALSE(texts.empty());
        typeInto(form, form->control<QLineEdit>({def.id, texts.front()}), kOurs);
        ASSERT_TRUE(other.change(position, theirs.field, kTheirs + QStringLiteral(" igjen")));
        ok();
        ASSERT_TRUE(form && form->isVisible()) << boxes_.texts().toStdString();
        EXPECT_EQ(boxes_.shown(), 1) << boxes_.texts().toStdString();
        EXPECT_TRUE(boxes_.texts().contains(notStored)) << boxes_.texts().toStdString();
        EXPECT_TRUE(boxes_.texts().contains(named)) << boxes_.texts().toStdString();

        // What the form shows now is the row as stored: OK closes it.
        EXPECT_TRUE(closeWith(form, form->okButton())) << boxes_.texts().toStdString();
        closeAll(windows_);
    }
}

// A building whose version a hand with the shell made no whole number (a text, a REAL, a blob): "Endre" on it
// tells, in one box, that the record is damaged in the file, what its version is and where; typed into, OK is
// refused with the same words, never as another station's change or delete, and the form keeps what was
// typed; Avbryt leaves it. The same where the version is spoilt while the form is open. A whole version puts
// it right: OK then stores.
TEST_F(FormsAfterAnotherStationTest, ARowWhoseVersionIsNoWholeNumberIsToldAsDamaged)
{
    struct Case {
        const char* what;
        QVariant version;
        QString shown;
        bool whileOpen; // spoilt after the form read the row
    };
    const Case cases[] = {{"a text", QStringLiteral("abc"), QStringLiteral("abc"), false},
                          {"a REAL", 12.5, QStringLiteral("12.5"), false},
                          {"a blob", QByteArray("\x01\xff", 2), QStringLiteral("x'01ff'"), false},
                          {"a text while open", QStringLiteral("abc"), QStringLiteral("abc"), true}};
    QPointer<ui::BrowseWindow> list = startList(windows_, property::ids::BrowBygninger, Tables::Bygning);
    ASSERT_TRUE(list);
    const qint64 position = list->model().recordAt(0).position;
    test::OtherStation other(list->context().data().file(Tables::Bygning));
    const auto typeIn = [](ui::FormWindow* form) {
        typeInto(form, form->control<QLineEdit>(BYG::ADRESSE1), kOurs);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(other.setVersion(position, c.whileOpen ? QVariant(7) : c.version));
        const QString damaged =
            QStringLiteral("Posten er skadet i fila og kan ikke lagres!|Årsak: rad %1 i Bygning "
                           "har «%2» i kolonnen _ver, der versjonen skal være et helt tall")
                .arg(position)
                .arg(c.shown);
        boxes_.clear();
        QPointer<ui::FormWindow> form = changeFirstRow(windows_, list);
        ASSERT_TRUE(form);
        ASSERT_EQ(form->record().position, position);
        if (c.whileOpen) {
            EXPECT_EQ(boxes_.count(), 0) << boxes_.texts().toStdString();
            ASSERT_TRUE(other.setVersion(position, c.version));
        } else {
            EXPECT_EQ(boxes_.shown(), 1) << boxes_.texts().toStdString();
            EXPECT_TRUE(boxes_.texts().startsWith(damaged)) << boxes_.texts().toStdString();
            EXPECT_TRUE(boxes_.texts().contains(QStringLiteral("Prosedyre: BrowBygninger")))
                << boxes_.texts().toStdString();
        }

        typeIn(form);
        boxes_.clear();
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        test::settleUntil([&] { return !form || !form->isVisible() || boxes_.count() > 0; }, 3000);
        runLoop(100);
        ASSERT_TRUE(form && form->isVisible()) << boxes_.texts().toStdString();
        EXPECT_EQ(boxes_.shown(), 1) << boxes_.texts().toStdString();
        EXPECT_TRUE(boxes_.texts().startsWith(damaged)) << boxes_.texts().toStdString();
        EXPECT_FALSE(boxes_.texts().contains(QStringLiteral("stasjon"))) << boxes_.texts().toStdString();
        EXPECT_TRUE(boxes_.texts().contains(QStringLiteral("Prosedyre: FormBygning")))
            << boxes_.texts().toStdString();
        EXPECT_EQ(form->control<QLineEdit>(BYG::ADRESSE1)->text(), kOurs);
        EXPECT_TRUE(form->okButton()->isEnabled());
        EXPECT_TRUE(closeWith(form, form->cancelButton()));
    }
    ASSERT_TRUE(other.setVersion(position, 7));
    boxes_.clear();
    QPointer<ui::FormWindow> form = changeFirstRow(windows_, list);
    ASSERT_TRUE(form);
    typeIn(form);
    EXPECT_TRUE(closeWith(form, form->okButton())) << boxes_.texts().toStdString();
    EXPECT_EQ(boxes_.count(), 0) << boxes_.texts().toStdString();
    EXPECT_EQ(rowStoredAt(Tables::Bygning, position)->text(BYG::ADRESSE1), kOurs);
    closeAll(windows_);
}

// A building left as it was and OK pressed on it, while a colleague has the same building open at her
// station (a context with a connection of its own) and has typed an address: her OK stores the address, with
// no box.
TEST_F(FormsAfterAnotherStationTest, AColleaguesFormStoresAfterAnOkThatChangedNothing)
{
    QPointer<ui::BrowseWindow> ours = startList(windows_, property::ids::BrowBygninger, Tables::Bygning);
    ASSERT_TRUE(ours);
    // Stored once as the form works it out, today's stamp with it.
    QPointer<ui::FormWindow> form = changeFirstRow(windows_, ours);
    ASSERT_TRUE(form);
    const qint64 position = form->record().position;
    ASSERT_TRUE(closeWith(form, form->okButton())) << boxes_.texts().toStdString();
    runLoop();

    auto station = ui::Context::create();
    shell::Sett_filnavn(station->data());
    ASSERT_EQ(station->data().file(Tables::Bygning).fetchPosition(position), data::Result::Ok);
    const QList<ui::ProcedureWindow*> before = windows_.openWindows();
    const ui::Callee buildingForm(property::ids::FormBygning);
    ui::call(station, buildingForm, ui::Change);
    QPointer<ui::FormWindow> colleague = windows_.formOpenedSince(before);
    ASSERT_TRUE(colleague);
    auto* address = colleague->control<QLineEdit>(BYG::ADRESSE1);
    ASSERT_TRUE(address);
    typeInto(colleague, address, QStringLiteral("Gate A 1"));

    boxes_.clear();
    form = changeFirstRow(windows_, ours);
    ASSERT_TRUE(form);
    ASSERT_TRUE(closeWith(form, form->okButton()));
    runLoop();
    EXPECT_EQ(boxes_.count(), 0) << boxes_.texts().toStdString();

    activate(colleague);
    EXPECT_TRUE(closeWith(colleague, colleague->okButton())) << boxes_.texts().toStdString();
    runLoop();
    EXPECT_EQ(boxes_.count(), 0) << boxes_.texts().toStdString();
    const std::optional<data::Record> stored = rowStoredAt(Tables::Bygning, position);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text(BYG::ADRESSE1), QStringLiteral("Gate A 1"));
    closeAll(windows_);
}

// "Ny" and OK with nothing typed stores the new record, whose number was drawn into the file as the form
// opened.
TEST_F(FormsAfterAnotherStationTest, ANewRecordIsStoredOnOkWithNothingTyped)
{
    const std::pair<ui::ProcedureId, data::TableRef> cases[] = {
        {fdv::ids::BrowPaalegg, Tables::Paalegg}, {fdv::ids::BrowServiceavtaler, Tables::Serviceavtaler}};
    for (const auto& [id, table] : cases) {
        SCOPED_TRACE(ui::procedureName(id).toStdString());
        QPointer<ui::BrowseWindow> list = startList(windows_, id, table);
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->insertButton() && list->insertButton()->isEnabled());
        const int rows = list->model().rowCount();
        activate(list->window());
        const QList<ui::ProcedureWindow*> before = windows_.openWindows();
        boxes_.clear();
        QTest::mouseClick(list->insertButton(), Qt::LeftButton);
        QPointer<ui::FormWindow> form = windows_.formOpenedSince(before);
        ASSERT_TRUE(form);
        ASSERT_EQ(form->request(), ui::Insert);
        EXPECT_TRUE(closeWith(form, form->okButton())) << boxes_.texts().toStdString();
        runLoop();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->model().rowCount(), rows + 1) << boxes_.texts().toStdString();
        closeAll(windows_);
    }
}
