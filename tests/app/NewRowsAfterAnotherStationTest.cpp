#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/app/FormFilling.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/data/OtherStation.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"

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

// A text of the table that no key holds and no registration stamp is: what another station types.
int textOtherStationsType(const data::TableDef& def)
{
    std::vector<int> keySlots;
    for (const data::KeyDef& key : def.keys)
        for (const int component : key.components)
            def.expand(component, keySlots);
    for (int f = 0; f < int(def.fields.size()); ++f) {
        const data::FieldDef& field = def.fields[size_t(f)];
        if (!field.isGroup() && field.dim == 1 && field.isText() && field.type != data::FieldType::Memo &&
            field.textWidth() >= kOtherStationsText.size() && !field.name.startsWith(QLatin1String("REG_")) &&
            std::find(keySlots.begin(), keySlots.end(), field.slot) == keySlots.end())
            return f;
    }
    return -1;
}

// The rows the catalogue says a record is made under: each relation whose delete cascades to its table and
// whose links it holds whole, with the row of the parent that the links find.
struct Parent {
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
                out.push_back({data::TableRef{parent.id}, *found});
            break;
        }
    }
    return out;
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
                    textOtherStationsType(form->record().table()) < 0) {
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
                    const int field = textOtherStationsType(form->record().table());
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
// forms that "Endre" opens from their lists: another station deletes the parent (a room's building, a lease
// object's lease) while the new record is typed. OK is refused with the message that the parent is deleted,
// the form stays open, and nothing is stored once the user gives up.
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
                fillIn(form, number);
                const std::vector<Parent> parents = parentsOf(form->record());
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
    for (const char* form : {"FormRom", "FormLeieObjekt", "FormTilstand", "FormTiltak", "FormDokument",
                             "FormLog", "FormBygning_del"})
        EXPECT_TRUE(tried.contains(QString::fromLatin1(form)))
            << form << " not tried; tried " << tried.values().join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty())
        << QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n'))).toStdString();
}
