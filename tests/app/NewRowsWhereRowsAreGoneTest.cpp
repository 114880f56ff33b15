#include "app/Registration.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "property/BuildingsWindow.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "tests/app/FormFilling.h"
#include "tests/app/KeyPaths.h"
#include "tests/data/OtherStation.h"
#include "tests/property/PropertyFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <vector>

// A new row where the rows it stands on are gone: its building deleted by another station before "Ny", or
// its own drawn row gone while it is typed.

using namespace eira;
using data::Record;
using test::settleUntil;

namespace {

const QString kBuilding = QStringLiteral("        6");

class NewRowsWhereRowsAreGoneTest : public test::PropertyWindowFixture {
protected:
    NewRowsWhereRowsAreGoneTest()
    {
        shell::choiceLists().drawingCategories = {"Alle", "Plan"};
        shell::glo().Tegning_kategori = QStringLiteral("Alle");
        app::registerAllProcedures();
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, kBuilding}, {BYG::BYGGNAVN, "Seks"}});
    }

    // The building's form as the user opens it: "Endre" on its row in the buildings list.
    ui::FormWindow* openBuilding()
    {
        auto* buildings = openWindow<property::BuildingsWindow>(ui::procedure(property::ids::BrowBygninger),
                                                                "BrowBygninger");
        if (!buildings)
            return nullptr;
        ui::BrowseWindow* list = buildings->buildings();
        settleUntil([&] { return list->model().rowCount() > 0; });
        list->setCurrentRow(0);
        list->changeButton()->click();
        ui::FormWindow* form = nullptr;
        settleUntil([&] { return (form = test::windowOf<ui::FormWindow>("FormBygning")) != nullptr; });
        return form;
    }
    // One of the building form's lists, turned to.
    static ui::BrowseWindow* shownList(ui::FormWindow* form, const char* name)
    {
        auto* list = form->findChild<ui::BrowseWindow*>(QString::fromLatin1(name));
        if (!list)
            return nullptr;
        form->focusOn(list);
        settleUntil([&] { return list->isVisible(); });
        test::runLoop(50);
        return list;
    }
    std::vector<Record> rowsOfBuilding(data::TableRef table, data::KeyRef byBuilding)
    {
        auto c = newContext();
        std::vector<Record> out;
        EXPECT_EQ(c->data().file(table).each(data::RowSet{.key = byBuilding, .range = {kBuilding}},
                                             [&](const Record& r) {
                                                 out.push_back(r);
                                                 return true;
                                             }),
                  data::Result::Ok);
        return out;
    }
    qint64 buildingPosition()
    {
        auto c = newContext();
        const std::optional<Record> b = c->data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {kBuilding});
        return b ? b->position : 0;
    }

    int number_ = 300;
};

} // namespace

// Building 6 open in its form; another station deletes it; "Ny" under it opens no form, whichever way the new
// row comes: a list whose form draws the row's number, one whose form draws none, and the form called with a
// record made under the building. The user is told once why, and nothing is stored.
TEST_F(NewRowsWhereRowsAreGoneTest, ANewRowUnderARowAnotherStationDeletedOpensNoForm)
{
    const struct {
        const char* way;
        const char* list; // whose "Ny" is pressed; none for a call of the form
        ui::ProcedureId form;
        data::TableRef table;
        data::KeyRef byBuilding;
    } ways[] = {
        {"drawings' Ny", "tegninger", property::ids::FormTegning, Tables::Tegninger, TEG::TEGNING_KEY2},
        {"documents' Ny", "dokumenter", property::ids::FormDokument, Tables::Dokumenter, DOK::DOKUMENT_KEY3},
        {"parts' Ny", "bygningsdeler", property::ids::FormBygning_del, Tables::Bygning_del,
         B_D::BYGNING_DEL_KEY},
        {"a call with a new drawing", nullptr, property::ids::FormTegning, Tables::Tegninger,
         TEG::TEGNING_KEY2},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QPointer<ui::FormWindow> building = openBuilding();
        ASSERT_NE(building, nullptr);
        ui::BrowseWindow* list = shownList(building, w.list ? w.list : "tegninger");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->insertButton()->isEnabled());
        const qint64 rows = qint64(rowsOfBuilding(w.table, w.byBuilding).size());
        auto c = newContext();
        test::OtherStation station(c->data().file(Tables::Bygning));
        ASSERT_TRUE(station.removeKept(buildingPosition()));

        test::CountedBoxes boxes;
        std::optional<QCoro::Task<quint8>> call;
        if (w.list) {
            QTest::mouseClick(list->insertButton(), Qt::LeftButton);
        } else {
            Record drawing(c->data().catalogue().table(w.table.id));
            drawing.set(TEG::BYGNING_NR, kBuilding);
            building->noteMadeUnder(drawing);
            call.emplace(
                ui::callWith(building->contextPointer(), ui::Callee(w.form), ui::Insert, std::move(drawing)));
        }
        settleUntil([&] { return test::windowOf<ui::FormWindow>(ui::procedureName(w.form)) != nullptr; },
                    500);
        EXPECT_EQ(test::windowOf<ui::FormWindow>(ui::procedureName(w.form)), nullptr) << "a form opened";
        EXPECT_EQ(boxes.count(), 1) << boxes.texts().toStdString();
        EXPECT_TRUE(boxes.texts().startsWith(
            QStringLiteral("Bygning 6, som posten hører til, er slettet på en annen stasjon!")))
            << boxes.texts().toStdString();
        EXPECT_EQ(boxes.shown(), 1) << "the real box stood on the screen";
        EXPECT_EQ(qint64(rowsOfBuilding(w.table, w.byBuilding).size()), rows) << "nothing stored";

        building->cancel();
        test::closeWindowsLeftOpen();
        ASSERT_TRUE(station.restore());
    }
}

// A new drawing, or a document, typed while another station deletes its drawn row (from its list, or a copy
// of the file taken before "Ny" put back): OK stores what was typed as a new row, under its number where no
// other row has taken it, else under a number drawn for it, and tells the user which it got.
TEST_F(NewRowsWhereRowsAreGoneTest, ANewRowWhoseDrawnRowIsGoneIsStoredAnewWithWhatWasTyped)
{
    const struct {
        const char* way;
        const char* list;
        ui::ProcedureId form;
        data::TableRef table;
        data::KeyRef byBuilding;
        data::FieldRef number;
        data::FieldRef typed;
        bool taken; // another station has stored a row of its own under the number
    } ways[] = {
        {"drawing, number free", "tegninger", property::ids::FormTegning, Tables::Tegninger,
         TEG::TEGNING_KEY2, TEG::TEGNING_NR, TEG::TEGNING_BETEGNELSE, false},
        {"drawing, number taken", "tegninger", property::ids::FormTegning, Tables::Tegninger,
         TEG::TEGNING_KEY2, TEG::TEGNING_NR, TEG::TEGNING_BETEGNELSE, true},
        {"document, number taken", "dokumenter", property::ids::FormDokument, Tables::Dokumenter,
         DOK::DOKUMENT_KEY3, DOK::DOKUMENT_NR, DOK::BESKRIVELSE, true},
    };
    const QString typed = QStringLiteral("Skrevet her");
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QPointer<ui::FormWindow> building = openBuilding();
        ASSERT_NE(building, nullptr);
        ui::BrowseWindow* list = shownList(building, w.list);
        ASSERT_NE(list, nullptr);
        list->insertButton()->click();
        QPointer<ui::FormWindow> form;
        ASSERT_TRUE(settleUntil(
            [&] { return (form = test::windowOf<ui::FormWindow>(ui::procedureName(w.form))) != nullptr; }));
        test::activate(form);
        test::fillIn(form, number_);
        auto* entry = form->control<QLineEdit>(w.typed);
        ASSERT_NE(entry, nullptr);
        test::typeInto(entry, typed);
        const Record drawn = form->record();
        ASSERT_NE(drawn.position, 0);
        const qint64 number = drawn.number(w.number);

        auto c = newContext();
        test::OtherStation station(c->data().file(w.table));
        ASSERT_TRUE(station.remove(drawn.position));
        if (w.taken) {
            // Its number given to a row of another building's: a year too, where the number is counted by
            // year.
            std::vector<std::pair<int, QVariant>> values{{w.number.field, number}};
            if (w.table.id == Tables::Dokumenter.id)
                values.emplace_back(DOK::AAR.field, drawn.text(DOK::AAR));
            ASSERT_NE(station.add(values), 0);
        }

        test::CountedBoxes boxes;
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        ASSERT_TRUE(settleUntil([&] { return !form || !form->isVisible(); }, 3000))
            << boxes.texts().toStdString();
        const std::vector<Record> stored = rowsOfBuilding(w.table, w.byBuilding);
        ASSERT_EQ(stored.size(), 1u);
        const Record& row = stored.front();
        EXPECT_EQ(row.text(w.typed).trimmed(), typed) << "what was typed is stored";
        // Every other value as the form held it, but the stamp a save gives.
        for (int i = 0; i < int(row.table().fields.size()); ++i) {
            const QString& field = row.table().fields[size_t(i)].name;
            const data::FieldRef ref{w.table.id, i};
            if (i != w.number.field && field != QLatin1String("REG_DATO") &&
                field != QLatin1String("REG_IDENT"))
                EXPECT_EQ(row.value(ref), drawn.value(ref)) << field.toStdString();
        }
        if (w.taken)
            EXPECT_NE(row.number(w.number), number) << "a number of its own";
        else
            EXPECT_EQ(row.number(w.number), number) << "its number, free";
        const QString name =
            w.table.id == Tables::Dokumenter.id
                ? QStringLiteral("Dokument %1/%2").arg(row.text(DOK::AAR).trimmed()).arg(row.number(w.number))
                : QStringLiteral("Tegning %1").arg(row.number(w.number));
        EXPECT_EQ(boxes.count(), 1) << boxes.texts().toStdString();
        EXPECT_TRUE(boxes.texts().contains(name)) << boxes.texts().toStdString();
        EXPECT_FALSE(boxes.texts().contains(QStringLiteral("annen stasjon"))) << boxes.texts().toStdString();

        building->cancel();
        test::closeWindowsLeftOpen();
        // The next case starts with no row of the building's.
        for (const Record& r : stored)
            ASSERT_TRUE(station.remove(r.position));
    }
}
