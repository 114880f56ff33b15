#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/app/AfterAnotherStation.h"
#include "tests/app/FormFilling.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/data/OtherStation.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

using namespace eira;
using test::activate;
using test::CountedBoxes;
using test::fillIn;
using test::listsOf;
using test::runLoop;

namespace {

const QString kOtherStationsText = QStringLiteral("Stasjon B");
const QString kKeptForOther = QStringLiteral("Den nye posten er lagret på en annen stasjon");
const QString kParentGone = QStringLiteral("som posten hører til, er slettet på en annen stasjon");

// Every registered window over a dataset with a row in each register, the real message box in place of the
// scripted one.
class NewRowsAfterAnotherStationTest : public testing::Test {
protected:
    NewRowsAfterAnotherStationTest()
    {
        test::seedEveryRegister();
        shell::glo().Aar = QString::number(QDate::currentDate().year());
    }
    ~NewRowsAfterAnotherStationTest() override { shell::glo().Aar = year_; }

    const QString year_ = shell::glo().Aar.text();
    test::RegisteredWindows windows_{QSize(1366, 768)};
    CountedBoxes boxes_;
};

bool pressable(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled();
}

bool blankLink(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString().trimmed().isEmpty() : v.toDouble() == 0;
}

// A context of the test's own, as another window reads the files.
std::shared_ptr<ui::Context> otherWindow()
{
    auto c = ui::Context::create();
    shell::Sett_filnavn(c->data());
    return c;
}

std::optional<data::Record> storedRowAt(data::TableRef table, qint64 position)
{
    auto c = otherWindow();
    data::FileManager& file = c->data().file(table);
    if (file.fetchPosition(position) != data::Result::Ok)
        return std::nullopt;
    return file.record();
}

qint64 rowsOf(data::TableRef table)
{
    auto c = otherWindow();
    const data::SetRead<qint64> n = c->data().file(table).count(data::KeyRef{table.id, 0});
    return n ? *n : -1;
}

// The rows the catalogue says a record is made under: each relation whose delete cascades to its table and
// whose links it holds whole, with the row of the parent that the links find.
struct Parent {
    int relation;
    data::TableRef table;
    data::Record row;
};

std::vector<Parent> parentsOf(const data::Record& record)
{
    std::vector<Parent> out;
    auto c = otherWindow();
    const data::Catalogue& cat = c->data().catalogue();
    for (const data::RelationEntry& e : record.table().relations) {
        const data::RelationDef& rel = cat.relation(e.relation);
        // A user named by ident is who made the row, not what it is made under.
        if (e.asParent || rel.remove != data::RelationMode::Cascade ||
            rel.parent == Tables::Saksbehandlere.id)
            continue;
        QVariantList values;
        for (const data::LinkPair& link : rel.links)
            values << record.value(data::FieldRef{record.table().id, link.childField});
        if (std::any_of(values.begin(), values.end(), blankLink))
            continue;
        const data::TableDef& parent = cat.table(rel.parent);
        for (int k = 0; k < int(parent.keys.size()); ++k) {
            const data::KeyDef& key = parent.keys[size_t(k)];
            bool leads = key.components.size() >= rel.links.size();
            for (size_t i = 0; leads && i < rel.links.size(); ++i)
                leads = key.components[i] == rel.links[i].parentField;
            if (!leads)
                continue;
            std::optional<data::Record> found;
            const data::Result read = c->data()
                                          .file(data::TableRef{parent.id})
                                          .forEach({parent.id, k}, values, [&](const data::Record& r) {
                                              found = r;
                                              return false;
                                          });
            if (read == data::Result::Ok && found)
                out.push_back({e.relation, data::TableRef{parent.id}, *found});
            break;
        }
    }
    return out;
}

// A value of a link field that names no stored row.
QVariant noRow(const data::FieldDef& field)
{
    if (!field.isText())
        return 99999;
    return QStringLiteral("99999").rightJustified(std::min(field.textWidth(), 11), QLatin1Char(' '));
}

// The registered procedure of a form, by the name it goes by.
std::optional<ui::ProcedureId> procedureNamed(const QString& name)
{
    for (const ui::ProcedureId id : ui::registeredProcedures())
        if (ui::procedureName(id) == name)
            return id;
    return std::nullopt;
}

bool leaveBy(QPointer<ui::FormWindow> form, QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    return test::settleUntil([&] { return !form || !form->isVisible(); }, 3000);
}

bool leaveByEscape(QPointer<ui::FormWindow> form)
{
    activate(form);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && form->isAncestorOf(focus) ? focus : form.data(), Qt::Key_Escape);
    return test::settleUntil([&] { return !form || !form->isVisible(); }, 3000);
}

} // namespace

// Every form that draws its number when "Ny" opens it, from every list in every registered window and on each
// of its tabs. Given up with nobody else near, the drawn row goes. When another station has stored into the
// drawn row meanwhile (the blankLink row is listed there, opened with "Endre" and saved), the row is that
// station's record: "Avbryt" or Esc leaves it stored as that station left it, and the user is told why it
// was not removed.
TEST_F(NewRowsAfterAnotherStationTest, AGivenUpNewRowLeavesWhatAnotherStationStoredInIt)
{
    QStringList wrong;
    QSet<QString> tried;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        const auto tryShown = [&](const QString& tab) {
            for (const QPointer<ui::BrowseWindow> list : listsOf(window)) {
                if (!list || !list->isVisible() || list->desc().inPlace || !pressable(list->insertButton()))
                    continue;
                activate(window);
                const auto openNew = [&]() -> QPointer<ui::FormWindow> {
                    const QList<ui::ProcedureWindow*> before = windows_.openWindows();
                    QTest::mouseClick(list->insertButton(), Qt::LeftButton);
                    return windows_.formOpenedSince(before);
                };
                boxes_.clear();
                QPointer<ui::FormWindow> form = openNew();
                if (!form)
                    continue;
                const data::TableRef table{form->record().table().id};
                const QString what =
                    QStringLiteral("%1 from %2%3")
                        .arg(form->procedure(), name,
                             tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab));
                if (tried.contains(form->procedure()) || form->request() != ui::Insert ||
                    !form->context().data().file(table).autoIncDone() ||
                    test::textOtherStationsType(form->record().table(), kOtherStationsText.size()) < 0) {
                    leaveBy(form, form->cancelButton());
                    continue;
                }
                tried.insert(form->procedure());
                // Nobody else near: the drawn row goes.
                qint64 position = form->record().position;
                if (!leaveBy(form, form->cancelButton()) || storedRowAt(table, position) ||
                    !boxes_.texts().isEmpty()) {
                    wrong << what + QStringLiteral(": Avbryt leaves the drawn row or asks ") + boxes_.texts();
                    if (form)
                        form->close();
                    continue;
                }
                // Another station stores into the drawn row, then the user gives up with Avbryt, then with
                // Esc.
                for (const bool escape : {false, true}) {
                    runLoop();
                    if (!list || !pressable(list->insertButton()))
                        break;
                    const QString how = escape ? QStringLiteral(" (Esc)") : QStringLiteral(" (Avbryt)");
                    boxes_.clear();
                    form = openNew();
                    if (!form || !form->context().data().file(table).autoIncDone()) {
                        wrong << what + how + QStringLiteral(": Ny draws no row again; asked ") +
                                     boxes_.texts();
                        if (form)
                            leaveBy(form, form->cancelButton());
                        break;
                    }
                    position = form->record().position;
                    const int field =
                        test::textOtherStationsType(form->record().table(), kOtherStationsText.size());
                    if (!test::OtherStation(form->context().data().file(table))
                             .change(position, field, kOtherStationsText)) {
                        wrong << what +
                                     QStringLiteral(": the other station could not store into the drawn row");
                        leaveBy(form, form->cancelButton());
                        break;
                    }
                    if (!(escape ? leaveByEscape(form) : leaveBy(form, form->cancelButton()))) {
                        wrong << what + how + QStringLiteral(": the form does not close; asked ") +
                                     boxes_.texts();
                        if (form)
                            leaveBy(form, form->cancelButton());
                        continue;
                    }
                    const std::optional<data::Record> stored = storedRowAt(table, position);
                    if (!stored)
                        wrong << what + how + QStringLiteral(": the other station's record is deleted");
                    else if (stored->text(data::FieldRef{table.id, field}).trimmed() != kOtherStationsText)
                        wrong << what + how + QStringLiteral(": the other station's record is changed");
                    if (!boxes_.texts().contains(kKeptForOther))
                        wrong << what + how + QStringLiteral(": the user is not told; asked ") +
                                     boxes_.texts();
                }
                runLoop();
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(window, tryShown);
    });
    for (const char* form : {"FormLeieavtale", "FormTegning", "FormDokument", "FormTilstand", "FormTiltak"})
        EXPECT_TRUE(tried.contains(QString::fromLatin1(form)))
            << form << " not tried; tried " << tried.values().join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty())
        << QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n'))).toStdString();
}

// Every form that "Ny" opens from a list in a tab under a parent row, in the registered windows and in the
// forms that "Endre" opens from their lists: another station deletes the parent the list stands under (a
// room's building, a leased room's lease object and lease) while the new record is typed. OK is refused with
// the message that the parent is deleted, the form stays open, and nothing is stored once the user gives up.
// The same form handed a record whose parents were never stored (its links name no row) stores it with no
// word.
TEST_F(NewRowsAfterAnotherStationTest, ANewRowUnderAParentAnotherStationDeletedIsRefused)
{
    QStringList wrong;
    QSet<QString> tried;
    int number = 3000;
    const auto tryTabsOf = [&](QWidget* holder, const QString& where) {
        const auto tryShown = [&](const QString& tab) {
            for (const QPointer<ui::BrowseWindow> list : listsOf(holder)) {
                if (!list || !list->isVisible() || list->desc().inPlace || !pressable(list->insertButton()) ||
                    list->model().range().isEmpty())
                    continue;
                activate(list);
                const qint64 before = rowsOf(list->desc().table);
                const QList<ui::ProcedureWindow*> open = windows_.openWindows();
                boxes_.clear();
                QTest::mouseClick(list->insertButton(), Qt::LeftButton);
                QPointer<ui::FormWindow> form = windows_.formOpenedSince(open);
                if (!form)
                    continue;
                const QString what =
                    QStringLiteral("%1 from %2 on \"%3\"").arg(form->procedure(), where, tab);
                const data::TableRef table{form->record().table().id};
                if (tried.contains(form->procedure()) || form->request() != ui::Insert ||
                    table.id != list->desc().table.id) {
                    leaveBy(form, form->cancelButton());
                    continue;
                }
                const data::Record handed = form->record();
                const QString formName = form->procedure();
                fillIn(form, number);
                // The parents the list stands under: the rows this station read (its master's row, its form's
                // record), not a row its links happen to find.
                std::vector<Parent> parents = parentsOf(form->record());
                std::erase_if(parents, [&](const Parent& p) {
                    for (const ui::BrowseWindow* l = list; l; l = l->followedList())
                        if (const data::Record* row = l->limitedToRow();
                            row && row->table().id == p.table.id && row->position == p.row.position)
                            return false;
                    return true;
                });
                if (parents.empty()) {
                    leaveBy(form, form->cancelButton());
                    continue;
                }
                tried.insert(form->procedure());
                // What was typed is left before the other station comes, as a user's last entry is.
                form->okButton()->setFocus();
                runLoop(50);
                for (const Parent& p : parents)
                    if (!test::OtherStation(form->context().data().file(p.table)).remove(p.row.position))
                        wrong << what + QStringLiteral(": the other station could not delete the parent");
                boxes_.clear();
                QTest::mouseClick(form->okButton(), Qt::LeftButton);
                test::settleUntil([&] { return !form || !form->isVisible() || boxes_.count() > 0; }, 3000);
                runLoop(100);
                if (!form || !form->isVisible())
                    wrong << what + QStringLiteral(": OK stores under a deleted parent; asked ") +
                                 boxes_.texts();
                else if (!boxes_.texts().contains(kParentGone))
                    wrong << what + QStringLiteral(": OK is not refused for the deleted parent; asked ") +
                                 boxes_.texts();
                if (form)
                    leaveBy(form, form->cancelButton());
                runLoop();
                if (rowsOf(table) != before)
                    wrong << what + QStringLiteral(": a row is stored under the deleted parent");
                // The parents back, for the lists and forms after this one.
                auto c = otherWindow();
                for (const Parent& p : parents) {
                    data::Record again = p.row;
                    again.position = 0;
                    if (c->data().file(p.table).writeInsert(again, true) != data::Result::Ok)
                        wrong << what + QStringLiteral(": the parent cannot be put back");
                }
                runLoop();
                // The same form handed the record with links that name no stored row, as a list limited by a
                // value no row was read for hands it (a filter's building, a number typed elsewhere): stored
                // as it is, with no word.
                data::Record nowhere = handed;
                nowhere.madeUnder.clear();
                nowhere.position = 0;
                nowhere.version = 0;
                for (const Parent& p : parents)
                    for (const data::LinkPair& link : data::Catalogue::instance().relation(p.relation).links)
                        nowhere.set(data::FieldRef{table.id, link.childField},
                                    noRow(nowhere.table().fields[size_t(link.childField)]));
                const std::optional<ui::ProcedureId> id = procedureNamed(formName);
                if (!id) {
                    wrong << what + QStringLiteral(": the form is not registered by its name");
                    continue;
                }
                const qint64 beforeNowhere = rowsOf(table);
                const QList<ui::ProcedureWindow*> opened = windows_.openWindows();
                boxes_.clear();
                auto call = ui::callWith(list->contextPointer(), ui::Callee(*id), ui::Insert, nowhere);
                QPointer<ui::FormWindow> again = windows_.formOpenedSince(opened);
                if (!again) {
                    wrong << what + QStringLiteral(": a record under no stored row opens no form; asked ") +
                                 boxes_.texts();
                    continue;
                }
                fillIn(again, number);
                again->okButton()->setFocus();
                QTest::mouseClick(again->okButton(), Qt::LeftButton);
                test::settleUntil([&] { return !again || !again->isVisible() || boxes_.count() > 0; }, 3000);
                runLoop(100);
                // A form that looks a typed code up opens its list for a code it does not find, as it does
                // for any code typed: its own check, not a refusal of a parent.
                bool lookedUp = false;
                for (ui::ProcedureWindow* w : windows_.openWindows())
                    if (!opened.contains(w) && w != again.data() && qobject_cast<ui::BrowseWindow*>(w)) {
                        lookedUp = true;
                        w->close();
                    }
                runLoop(50);
                if (lookedUp && again && again->isVisible()) {
                    leaveBy(again, again->cancelButton());
                } else if (again && again->isVisible()) {
                    wrong << what + QStringLiteral(": a record under no stored row is not stored; asked ") +
                                 boxes_.texts();
                    leaveBy(again, again->cancelButton());
                } else if (!boxes_.texts().isEmpty()) {
                    wrong << what + QStringLiteral(": a record under no stored row asks ") + boxes_.texts();
                } else if (rowsOf(table) != beforeNowhere + 1) {
                    wrong << what + QStringLiteral(": OK under no stored row stores no row");
                }
                runLoop();
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(holder, tryShown);
    };
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        tryTabsOf(window, name);
        // The forms with tabs of their own that "Endre" opens (a building's rooms, a lease's objects).
        QSet<QString> opened;
        const auto tryForms = [&](const QString&) {
            for (const QPointer<ui::BrowseWindow> list : listsOf(window)) {
                if (!list || !list->isVisible() || list->desc().inPlace || !pressable(list->changeButton()) ||
                    list->model().rowCount() == 0)
                    continue;
                activate(window);
                list->table()->setCurrentIndex(list->model().index(0, 0));
                const QList<ui::ProcedureWindow*> open = windows_.openWindows();
                QTest::mouseClick(list->changeButton(), Qt::LeftButton);
                QPointer<ui::FormWindow> form = windows_.formOpenedSince(open);
                if (!form)
                    continue;
                if (!opened.contains(form->procedure()) && !listsOf(form).isEmpty()) {
                    opened.insert(form->procedure());
                    tryTabsOf(form, form->procedure());
                }
                if (form)
                    leaveBy(form, form->cancelButton());
                runLoop();
            }
        };
        tryForms({});
        test::RegisteredWindows::eachTab(window, tryForms);
    });
    for (const char* form : {"FormRom", "FormLeieObjekt", "FormLeieavtale_rom", "FormTiltak", "FormDokument",
                             "FormLog", "FormBygning_del"})
        EXPECT_TRUE(tried.contains(QString::fromLatin1(form)))
            << form << " not tried; tried " << tried.values().join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty())
        << QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n'))).toStdString();
}
