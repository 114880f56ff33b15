#include "fdv/DocumentsTab.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "property/core/PropertyProcedureIds.h"
#include "tests/fdv/FdvFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QUrl>

using namespace eira;
using data::Record;
using test::settleUntil;

namespace {

// The documents' key, and the value for it taken from the owning record. With owner PUMPE-1 the
// list holds the document whose SERIENUMMER is PUMPE-1 and leaves out the one of VIFTE-2.
const fdv::DocumentLinks kRegisterObject{
    DOK::DOKUMENT_KEY5, [](const Record& o) { return QVariantList{o.value(FDV::SERIENUMMER)}; }};

// A form of the register's objects with nothing but the documents tab: what every maintenance form puts
// there.
QCoro::Task<> documentsForm(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = ui::ProcedureId{"Dokumentprove"};
    desc.title = QStringLiteral("Dokumentprøve");
    desc.table = Tables::FDV_objekt;
    desc.build = [](ui::FormWindow& form) {
        form.addEntry(QStringLiteral("Objekt ID:"), FDV::SERIENUMMER);
        fdv::addDocumentsTab(form, form.addPage(QStringLiteral("Dokumenter")), kRegisterObject);
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

class DocumentsTabTest : public test::FdvWindowFixture {
protected:
    // The base constructor has already set the shell's values and registered the library's own
    // procedures, so only this one is added. The lambda holds this, so the registration must not
    // outlive the fixture.
    DocumentsTabTest()
    {
        // The document form is another library's: a stand-in that stores what it is handed.
        ui::registerProcedure(property::ids::FormDokument,
                              [this](std::shared_ptr<ui::Context> c) { return standIn(std::move(c)); });
    }

    // Plays the document form for one call: notes what came in, stores it on Insert, and answers
    // the caller before returning. Any other request is answered as cancelled with nothing stored.
    QCoro::Task<> standIn(std::shared_ptr<ui::Context> c)
    {
        // Copied before a description is filled in below, so the tests see exactly what the tab
        // primed.
        handed.push_back(c->record(Tables::Dokumenter));
        requests.push_back(c->request());
        data::FileManager& file = c->data().file(Tables::Dokumenter);
        file.record() = c->record(Tables::Dokumenter);
        if (c->request() == ui::Insert) {
            // A description from the caller, such as a dropped file's name, is kept; only an empty
            // one becomes "Ny".
            file.record().set(DOK::BESKRIVELSE, file.record().text(DOK::BESKRIVELSE).isEmpty()
                                                    ? QStringLiteral("Ny")
                                                    : file.record().text(DOK::BESKRIVELSE));
            c->answer(file.insert() == data::Result::Ok ? ui::Completed : ui::Cancelled);
        } else {
            c->answer(ui::Cancelled);
        }
        co_return;
    }

    // Only the serial number is filled in. For Change and View the tests store a row with the same
    // ID first; for Insert there is none yet.
    ui::FormWindow* openForm(quint8 request, const QString& id)
    {
        Record o(data::Catalogue::instance().table(Tables::FDV_objekt.id));
        o.set(FDV::SERIENUMMER, id);
        return callForm(ui::Context::Procedure(documentsForm), QStringLiteral("Dokumentprove"), request, o);
    }

    static ui::BrowseWindow* documentsOf(ui::FormWindow* form)
    {
        return form->findChild<ui::BrowseWindow*>(QStringLiteral("dokumenter"));
    }

    // An empty file in the dataset's directory, as the user drops one.
    QString emptyFile(const QString& name)
    {
        // The file is closed when this object goes out of scope, which leaves it on disk with no
        // content.
        QFile file(dataset.dataDir() + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    static void dropOn(ui::BrowseWindow* list, const QStringList& files)
    {
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        // The drop handler is called directly, without drag events. A failed assertion here leaves
        // only this helper, not the test that called it.
        const auto drops = list->findChildren<ui::FileDrop*>();
        ASSERT_EQ(drops.size(), 1);
        drops[0]->drop(urls);
        // The condition is never met, so the full 100 ms pass. A refused drop changes nothing that
        // could be waited for.
        settleUntil([] { return false; }, 100);
    }

    std::vector<Record> handed;
    std::vector<quint8> requests;
};

TEST_F(DocumentsTabTest, ListsTheOwnersDocumentsAndPrimesANewOneWithTheYearAndLinks)
{
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "PUMPE-1"}});
    const QString manual = emptyFile("manual.pdf");
    addRow(Tables::Dokumenter, {{DOK::AAR, "2020"},
                                {DOK::SERIENUMMER, "PUMPE-1"},
                                {DOK::BESKRIVELSE, "Manual"},
                                {DOK::FILNAVN, manual}});
    // Another owner's document, there to show that the list leaves it out.
    addRow(Tables::Dokumenter,
           {{DOK::AAR, "2021"}, {DOK::SERIENUMMER, "VIFTE-2"}, {DOK::BESKRIVELSE, "Annen"}});
    ui::FormWindow* form = openForm(ui::Change, "PUMPE-1");
    ASSERT_NE(form, nullptr);
    ui::BrowseWindow* list = documentsOf(form);
    ASSERT_NE(list, nullptr);
    settleUntil([&] { return list->model().rowCount() == 1; });
    EXPECT_EQ(test::FdvWindowFixture::column(list), QStringList{"Manual"});

    // The owner's documents open with the verb "Open"; the folder is the dataset's documents folder.
    list->setCurrentRow(0);
    press(list, "Åpne valgt dokument");
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].toLocalFile(), manual);

    press(list, "&Ny");
    // The second row appears only if the stored document carries the owner's link: one from before
    // and one new.
    settleUntil([&] { return list->model().rowCount() == 2; });
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(requests[0], ui::Insert);
    EXPECT_EQ(handed[0].text(DOK::AAR), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(handed[0].text(DOK::SERIENUMMER), "PUMPE-1");
    EXPECT_TRUE(handed[0].text(DOK::BESKRIVELSE).isEmpty());
    EXPECT_EQ(list->model().rowCount(), 2);
}

TEST_F(DocumentsTabTest, ANewOwnerTakesDocumentsOnlyOnceStored)
{
    ui::FormWindow* form = openForm(ui::Insert, "NY-1");
    ASSERT_NE(form, nullptr);
    ui::BrowseWindow* list = documentsOf(form);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->insertButton()->isEnabled());
    // Two dots in the name: the description below is the part before the first,
    // "brukerveiledning", without ".v2".
    const QString file = emptyFile("brukerveiledning.v2.pdf");
    // A drop on a record not yet stored is not taken.
    dropOn(list, {file});
    EXPECT_TRUE(handed.empty());

    form->record().set(FDV::SERIENUMMER, "NY-1");
    form->refreshControls();
    // Stores the owner and leaves the form open, since the same list is used again afterwards.
    ASSERT_TRUE(form->save(false));
    settleUntil([&] { return list->insertButton()->isEnabled(); });
    ASSERT_TRUE(list->insertButton()->isEnabled());

    // Each dropped file is a new document of the stored owner, named by the file.
    dropOn(list, {file, emptyFile("tegning")});
    settleUntil([&] { return list->model().rowCount() == 2; });
    // The refused drop left nothing behind, so entries 0 and 1 are the two files of this drop, in
    // their order.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].text(DOK::FILNAVN), file);
    EXPECT_EQ(handed[0].text(DOK::BESKRIVELSE), "brukerveiledning");
    EXPECT_EQ(handed[1].text(DOK::BESKRIVELSE), "tegning");
    EXPECT_EQ(handed[1].text(DOK::SERIENUMMER), "NY-1");
    EXPECT_EQ(handed[1].text(DOK::AAR), QString::number(QDate::currentDate().year()));
}

TEST_F(DocumentsTabTest, AFormForLookingTakesNoDocuments)
{
    // The owner is stored here, so it is the View request and not a missing record that keeps
    // documents out.
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "PUMPE-1"}});
    ui::FormWindow* form = openForm(ui::View, "PUMPE-1");
    ASSERT_NE(form, nullptr);
    ui::BrowseWindow* list = documentsOf(form);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->insertButton()->isEnabled());
    dropOn(list, {emptyFile("a.pdf")});
    EXPECT_TRUE(handed.empty());
}

} // namespace
