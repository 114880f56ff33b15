#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/app/AfterAnotherStation.h"
#include "tests/app/FormFilling.h"
#include "tests/app/FormInput.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <functional>
#include <optional>

using namespace eira;
using test::activate;
using test::CountedBoxes;
using test::fillIn;
using test::listsOf;
using test::runLoop;

namespace {

// Every registered window over a dataset with a row in each register and a second building, the real message
// box in place of the scripted one.
class ListNewRowsTest : public testing::Test {
protected:
    ListNewRowsTest()
    {
        test::seedEveryRegister();
        // The year the lists of a year show, as the program's settings give it.
        shell::glo().Aar = QString::number(QDate::currentDate().year());
        test::addRow(Tables::Bygning,
                     {{BYG::BYGNING_NR, QStringLiteral("      200")}, {BYG::BYGGNAVN, "Lageret"}});
    }
    ~ListNewRowsTest() override { shell::glo().Aar = year_; }

    const QString year_ = shell::glo().Aar.text(); // put back when the test ends
    test::RegisteredWindows windows_{QSize(1366, 768)};
    CountedBoxes boxes_;
};

bool clickable(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled();
}

// A list whose rows are those of one range (a master's row, a year): its new rows belong to that range.
bool ranged(ui::BrowseWindow* list)
{
    for (const QVariant& v : list->model().range())
        if (v.isValid() && !v.toString().trimmed().isEmpty() && v.toString() != QLatin1String("0"))
            return true;
    return false;
}

bool blank(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString().trimmed().isEmpty() : v.toDouble() == 0;
}

bool same(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        QString x = a.toString(), y = b.toString();
        while (x.endsWith(QLatin1Char(' ')))
            x.chop(1);
        while (y.endsWith(QLatin1Char(' ')))
            y.chop(1);
        return x.compare(y, Qt::CaseInsensitive) == 0;
    }
    return a.toDouble() == b.toDouble();
}

// A new row of the list as its "Ny" starts it: blank but for the list's range and what its description
// primes a new row with.
data::Record primedRow(ui::BrowseWindow* list)
{
    data::Record r = list->context().record(list->desc().table);
    r.clear();
    const data::KeyDef& key = r.table().keys[size_t(list->model().key().key)];
    const QVariantList& range = list->model().range();
    for (qsizetype i = 0; i < range.size() && i < qsizetype(key.components.size()); ++i)
        if (range[i].isValid())
            r.setKeyComponent(list->model().key(), int(i), range[i]);
    if (list->desc().primeRow)
        list->desc().primeRow(r);
    return r;
}

// Whether the record is the one the row names by its own fields: the record's primary key, field by field,
// equal to the row's fields of the same names (a lease object's year and number name its lease).
bool named(const data::Record& record, const data::Record& row)
{
    const data::TableDef& def = record.table();
    const data::TableDef& rows = row.table();
    for (const int component : def.keys.front().components) {
        const QString name = def.fields[size_t(component)].name;
        int at = -1;
        for (int f = 0; f < int(rows.fields.size()) && at < 0; ++f)
            if (rows.fields[size_t(f)].name == name)
                at = f;
        if (at < 0 || !same(record.value({def.id, component}), row.value({rows.id, at})))
            return false;
    }
    return true;
}

// The fields a new row was primed with that the stored row lacks, as "FIELD 'primed' → 'stored'".
QStringList lacking(const data::Record& primed, const data::Record& stored)
{
    QStringList out;
    const data::TableDef& def = primed.table();
    for (int f = 0; f < int(def.fields.size()); ++f) {
        const data::FieldDef& field = def.fields[size_t(f)];
        if (field.isGroup() || field.dim != 1 || field.type == data::FieldType::Memo ||
            field.type == data::FieldType::Picture)
            continue;
        const data::FieldRef ref{def.id, f};
        if (!blank(primed.value(ref)) && !same(primed.value(ref), stored.value(ref)))
            out << QStringLiteral("%1 '%2' → '%3'")
                       .arg(data::Record::fieldName(def, f), primed.value(ref).toString(),
                            stored.value(ref).toString());
    }
    return out;
}

// Closes a form with a click on its button, and waits for it to go.
bool closeBy(QPointer<ui::FormWindow> form, QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    return test::settleUntil([&] { return !form || !form->isVisible(); }, 3000);
}

// How many rows the table holds, as another window reads it.
qint64 storedCount(data::TableRef table)
{
    auto c = ui::Context::create();
    shell::Sett_filnavn(c->data());
    data::RowSet all;
    all.key = {table.id, 0};
    const auto n = c->data().file(table).count(all);
    return n ? *n : -1;
}

} // namespace

// Every list of a range or a master, in every registered window and on each of its tabs: "Ny" opens the
// list's registered form, which stores what the table types and OK; the stored row carries the range and
// what the list primes a new row with, and the list shows it under its master. "Endre" on the new row opens
// the form on that row's record, or on the record the row names where the form works on that.
TEST_F(ListNewRowsTest, ANewRowMadeFromAListBelongsToItAndEndreOpensItsRecord)
{
    QStringList wrong;
    int tried = 0;
    int number = 2000;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        QSet<ui::BrowseWindow*> done;
        const auto tryShown = [&](const QString& tab) {
            for (const QPointer<ui::BrowseWindow> list : listsOf(window)) {
                if (!list || done.contains(list) || !list->isVisible() || list->desc().inPlace ||
                    !clickable(list->insertButton()) || !ranged(list))
                    continue;
                done.insert(list);
                const ui::BrowseSpec& desc = list->desc();
                const QString what =
                    QStringLiteral("%1%2 [%3]")
                        .arg(name, tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab),
                             list->context().data().catalogue().table(desc.table.id).label);
                ++tried;
                activate(window);
                const data::Record primed = primedRow(list);
                QSet<qint64> shown;
                if (!list->forEachRow([&](const data::Record& r) { shown.insert(r.position); })) {
                    wrong << what + QStringLiteral(": its rows cannot be read");
                    continue;
                }
                boxes_.clear();
                // Meanwhile another window has highlighted another building: a list that follows its
                // master's row takes nothing of that (one ranged by the shared building itself does).
                const QString sharedBuilding = shell::glo().Bygning_nr.text();
                if (!desc.range)
                    shell::glo().Bygning_nr = QStringLiteral("      200");
                const auto restore = qScopeGuard([&] { shell::glo().Bygning_nr = sharedBuilding; });
                QList<ui::ProcedureWindow*> before = windows_.openWindows();
                QTest::mouseClick(list->insertButton(), Qt::LeftButton);
                QPointer<ui::FormWindow> form = windows_.formOpenedSince(before);
                if (!form) {
                    wrong << what + QStringLiteral(": Ny opens no form; asked ") + boxes_.texts();
                    continue;
                }
                // A form that works on another table's record than the rows (a lease object's lease).
                const bool joined = form->record().table().id != desc.table.id;
                fillIn(form, number);
                // The form has primed its record while the other building was shared. The window the user
                // comes back to reads a list ranged by the shared building by whatever building is shared
                // then, and its tabs follow: the other window's building goes before OK, so that the list
                // is looked for under the master it was made from.
                shell::glo().Bygning_nr = sharedBuilding;
                if (!closeBy(form, form->okButton())) {
                    wrong << what + QStringLiteral(": OK stores nothing; asked ") + boxes_.texts();
                    closeBy(form, form->cancelButton());
                    continue;
                }
                runLoop();
                if (!list)
                    continue;
                // The new row is among the rows the list shows under its master.
                std::optional<data::Record> made;
                (void)list->forEachRow([&](const data::Record& r) {
                    if (!shown.contains(r.position) && !made)
                        made = r;
                });
                if (joined) {
                    // The new record is another table's: the list shows it once its own row names it.
                } else if (!made) {
                    wrong << what + QStringLiteral(": the new row is not listed under its master; asked ") +
                                 boxes_.texts();
                    continue;
                } else if (const std::optional<data::Record> stored =
                               test::rowStoredAt(desc.table, made->position)) {
                    if (const QStringList lack = lacking(primed, *stored); !lack.isEmpty())
                        wrong << what + QStringLiteral(": stored without ") + lack.join(QStringLiteral(", "));
                } else {
                    wrong << what + QStringLiteral(": the new row cannot be read back");
                }

                // "Endre" on a row: the form opens on what the row names.
                if (!clickable(list->changeButton()) || list->model().rowCount() == 0)
                    continue;
                if (made)
                    list->showRecord(*made);
                else
                    list->table()->setCurrentIndex(list->model().index(0, 0));
                const data::Record* row = list->currentRecord();
                if (!row)
                    continue;
                const data::Record rowShown = *row;
                before = windows_.openWindows();
                QTest::mouseClick(list->changeButton(), Qt::LeftButton);
                form = windows_.formOpenedSince(before);
                if (!form) {
                    wrong << what + QStringLiteral(": Endre opens no form; asked ") + boxes_.texts();
                    continue;
                }
                const data::Record& opened = form->record();
                if (opened.table().id == desc.table.id ? opened.position != rowShown.position
                                                       : opened.position == 0 || !named(opened, rowShown))
                    wrong << what + QStringLiteral(": Endre opens the form on another record than the row's");
                closeBy(form, form->cancelButton());
                runLoop();
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(window, tryShown);
    });
    EXPECT_GT(tried, 20) << "the lists of a range were found";
    EXPECT_TRUE(wrong.isEmpty())
        << QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n'))).toStdString();
}

// A list whose new rows take a key from a value chosen above it or shared by the program (an index type, a
// grade type, a year, a building) holds "Ny" back while that value is blank and says what it waits for:
// a row stored under nothing would be listed under nothing ever chosen. Given the value, "Ny" starts a row.
TEST_F(ListNewRowsTest, NyWaitsForTheValueItsNewRowsAreKeyedByAndSaysWhat)
{
    // Chooses the first entry of the list's drop list that names something, or the blank one.
    const auto choose = [](ui::BrowseWindow& list, const char* name, bool given) {
        auto* box = list.findChild<QComboBox*>(QString::fromLatin1(name));
        if (!box)
            box = list.findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        int at = given ? -1 : box->findText(QString());
        for (int i = 0; given && at < 0 && i < box->count(); ++i)
            if (!box->itemText(i).trimmed().isEmpty())
                at = i;
        if (given)
            ASSERT_GE(at, 0) << "something to choose";
        if (at < 0)
            return; // no blank entry: the list opened on none, as its value is blank
        box->setCurrentIndex(at);
        emit box->activated(at);
        runLoop();
    };
    // Stores a shared value as another window does, and the list reads again as the user comes back to it.
    const auto share = [](auto& value, const QString& text) {
        return [&value, text](ui::BrowseWindow& list, bool given) {
            value = given ? text : QString();
            list.refresh();
            runLoop();
        };
    };
    const QString year = QString::number(QDate::currentDate().year());
    struct Case {
        ui::ProcedureId procedure;
        std::function<void(ui::BrowseWindow&, bool given)> set;
        const char* waits;
    };
    const Case cases[] = {
        {lease::ids::BrowIndeks, [&](ui::BrowseWindow& l, bool given) { choose(l, "", given); },
         "Velg indekstype først"},
        {fdv::ids::BrowNS3424, [&](ui::BrowseWindow& l, bool given) { choose(l, "type", given); },
         "Velg type først"},
        {fdv::ids::BrowServiceavtaler, share(shell::glo().Aar, year), "Velg år først"},
        {fdv::ids::BrowTilstand, share(shell::glo().Aar, year), "Velg år først"},
        {fdv::ids::BrowTiltak, share(shell::glo().Aar2, year), "Velg år først"},
        {property::ids::BrowTegninger, share(shell::glo().Bygning_nr, QStringLiteral("      200")),
         "Velg bygning først"},
    };
    const QString building = shell::glo().Bygning_nr.text();
    const auto restore = qScopeGuard([&] {
        shell::glo().Aar = year;
        shell::glo().Aar2 = QString();
        shell::glo().Bygning_nr = building;
        shell::glo().Indeks_type = QString();
    });
    for (const Case& c : cases) {
        const QString name = ui::procedureName(c.procedure);
        SCOPED_TRACE(name.toStdString());
        shell::glo().Indeks_type = QString();
        QList<ui::ProcedureWindow*> before = windows_.openWindows();
        ASSERT_TRUE(ui::start(c.procedure));
        runLoop();
        ui::BrowseWindow* list = nullptr;
        for (ui::ProcedureWindow* w : windows_.openWindows())
            if (!before.contains(w) && !list)
                list = qobject_cast<ui::BrowseWindow*>(w);
        ASSERT_NE(list, nullptr);
        activate(list);
        const QString tip = list->desc().insertTip;

        c.set(*list, false);
        QPushButton* insert = list->insertButton();
        ASSERT_NE(insert, nullptr);
        EXPECT_FALSE(insert->isEnabled());
        EXPECT_EQ(insert->toolTip(), c.waits);
        const qint64 rows = storedCount(list->desc().table);
        before = windows_.openWindows();
        QTest::mouseClick(insert, Qt::LeftButton);
        runLoop();
        EXPECT_EQ(windows_.formOpenedSince(before), nullptr);
        EXPECT_LT(list->model().editRow(), 0);
        EXPECT_EQ(storedCount(list->desc().table), rows) << "nothing stored";

        c.set(*list, true);
        EXPECT_TRUE(insert->isEnabled());
        EXPECT_EQ(insert->toolTip(), tip);
        list->close();
        runLoop();
    }
}
