/*
 * Drives the list of datasets and its form against a dataset table in a temporary program
 * directory. A test stores records through a layer of its own, opens the list, presses a button to
 * get the form, and then checks the form, the stored record, the directories on disk and the
 * questions asked. The shell's globals, the current dataset and the form environment are shared by
 * the whole program, so the fixture sets them before each test and resets them after it. Answers
 * are queued before the click that needs them, and settle() follows a click so that windows can
 * open or close.
 */
#include "shell/Datasets.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace eira;
using data::Record;
using eira::test::settle;
using eira::test::shownWindow;
using eira::test::typeInto;

namespace {

// Datasets kept in a program directory of a temporary tree, with their lists
// and forms driven as a user would, questions and dialogs answered by scripts.
class DatasetsTest : public ::testing::Test {
protected:
    DatasetsTest() : messages_(script), dialogs_(dialogs)
    {
        // The program directory is set first, since it decides which dataset table the lists and
        // the helpers use.
        useProgramDirectory(dataset.programDir());
        // This ident is one of the two that may open the form; with another one the buttons are
        // refused.
        shell::glo().Ident = QStringLiteral("VAKTER");
        data::DataLayer::currentDataset().clear();
        // The callback notes each name it is asked about and reads the member rights at that
        // moment, so a test can change the right between two forms.
        ui::formEnvironment().rights = [this](const QString& name) {
            rightsAsked << name;
            return rights;
        };
    }
    ~DatasetsTest() override
    {
        // The windows are closed while the rights callback still works. The environment is then
        // replaced, because the callback holds a pointer to this fixture and must not outlive it.
        test::closeWindowsLeftOpen();
        ui::formEnvironment() = ui::FormEnvironment();
        data::DataLayer::currentDataset().clear();
        shell::glo().Ident = QString();
    }

    void useProgramDirectory(const QString& dir)
    {
        // The directory is kept in three places that must agree: the member the tests build paths
        // from, the shell's path and the file name of the dataset table. A change of directory
        // therefore also means another table.
        program = dir;
        shell::glo().Path = dir;
        data::DataLayer::setDatasetFileName(dir + "/Datasett.tps");
    }

    // A dataset stored as another window would have left it.
    void addDataset(const QString& name,
                    std::initializer_list<std::pair<data::FieldRef, QVariant>> values = {})
    {
        data::DataLayer layer;
        data::FileManager& datasets = layer.file(Tables::Datasett);
        // By default a layer's dataset buffer is the current dataset itself. Detaching it gives
        // this layer its own record, so storing a dataset here does not change the one in use.
        datasets.detachBuffer();
        Record& r = datasets.record();
        r.clear();
        r.set(DAT::DATASETT_NAVN, name);
        r.set(DAT::DATAKATALOG, dataset.dataDir());
        r.set(DAT::FELLESFILER, dataset.commonDir());
        r.set(DAT::FAKTURAKATALOG, dataset.invoiceDir());
        r.set(DAT::OPPDRAGFILER, dataset.assignmentDir());
        // The given values come after the standard directories, so a test can override one of
        // those too.
        for (const auto& [field, value] : values)
            r.set(field, value);
        ASSERT_EQ(datasets.insert(), data::Result::Ok);
    }

    std::optional<Record> stored(const QString& name)
    {
        // A new layer reads what the table holds, not what a window has in its buffer. The buffer
        // is detached here as well, so that looking up a record leaves the current dataset alone.
        data::DataLayer layer;
        data::FileManager& datasets = layer.file(Tables::Datasett);
        datasets.detachBuffer();
        datasets.record().clear();
        datasets.record().set(DAT::DATASETT_NAVN, name);
        // No record of that name gives an empty result, which the tests use to show that a dataset
        // is gone.
        if (!datasets.tryFetch(DAT::DATASETT_KEY))
            return std::nullopt;
        return datasets.record();
    }

    qint64 datasetCount()
    {
        data::DataLayer layer;
        return eira::test::readValue(layer.file(Tables::Datasett).count(DAT::DATASETT_KEY));
    }

    ui::BrowseWindow* openList()
    {
        // Each opening gets a new context, so caller->response() is the answer of the latest list
        // only.
        caller = ui::Context::create();
        shell::BrowDatasett(caller);
        settle();
        return shownWindow<ui::BrowseWindow>("BrowDatasett");
    }

    ui::FormWindow* press(ui::BrowseWindow* list, QPushButton* button, const QString& name = {})
    {
        // With a name, the list is moved to that dataset first; without one the button acts where
        // the list stands, as for an insert. The result is null when no form is shown, which is
        // how a refusal is recognised.
        if (!name.isEmpty()) {
            list->locate(name);
        }
        button->click();
        settle();
        return shownWindow<ui::FormWindow>("FormDatasett");
    }

    // The form of a new dataset, opened from the list in a program directory under the tree
    // whose dataset table already holds one dataset.
    ui::FormWindow* newDatasetBeside(const QString& programDir, const QString& existing,
                                     ui::BrowseWindow*& list)
    {
        // The directory must be changed before the dataset is added, or the record would go into
        // the table of the former directory. The existing dataset keeps the table from being
        // empty, in which case the list would make a first dataset by itself.
        useProgramDirectory(dataset.makeDir(programDir));
        addDataset(existing);
        list = openList();
        return list ? press(list, list->insertButton()) : nullptr;
    }

    static QToolButton* dotsBeside(QWidget* control)
    {
        // Relies on the entry and its button having the same parent widget; the first tool button
        // found under that parent is taken.
        return control->parentWidget()->findChild<QToolButton*>();
    }

    // Finds the tab by its text, so its position does not matter. A form without such a tab gives
    // false, the same as a disabled one.
    static bool customerTabEnabled(ui::FormWindow* form)
    {
        QTabWidget* tabs = form->tabs();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == "Kunde")
                return tabs->isTabEnabled(i);
        return false;
    }

    // The texts stand in the order they were asked, which lets a test compare the whole course of
    // questions at once.
    QStringList questions() const
    {
        QStringList out;
        for (const auto& m : script.asked())
            out << m.text;
        return out;
    }

    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    platform::ScriptedFileDialogs dialogs;
    std::shared_ptr<ui::Context> caller;
    QString program;
    // The right the form is given: with 4 it can be edited, with 3 it can only be looked at.
    int rights = 4;
    QStringList rightsAsked;

private:
    // The installed replacements are declared after the scripts they refer to, and so end before
    // them.
    platform::ScopedMessageBox messages_;
    platform::ScopedFileDialogs dialogs_;
};

QString question(const QString& dir)
{
    return QStringLiteral("Obs! Katalogen: %1 finnes ikke! Skal den opprettes?").arg(dir);
}

} // namespace

TEST_F(DatasetsTest, AnEmptyTableGivesDatasettNr1WithTheFirstDatasetValues)
{
    // Set to 0 so that the 6 found at the end can come only from reading the settings of the
    // chosen dataset.
    shell::glo().Oppsigelsefrist = 0;
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(script.asked().isEmpty()) << questions().join(" / ").toStdString();
    EXPECT_EQ(list->windowTitle(), "Datasett");
    // The table was empty, so the list has stored this record itself, without asking.
    ASSERT_EQ(list->model().rowCount(), 1);
    const Record first = list->model().recordAt(0);
    // The five paths name four directories, since data and invoices share one. Of these, three are
    // made and Standardfiler is only named.
    const struct {
        data::FieldRef field;
        QVariant value;
    } values[] = {
        {DAT::DATASETT_NAVN, "Datasett nr 1"},
        {DAT::DATAKATALOG, program + "/data"},
        {DAT::FAKTURAKATALOG, program + "/data"},
        {DAT::FELLESFILER, program + "/felles"},
        {DAT::OPPDRAGFILER, program + "/oppdragw"},
        {DAT::STANDARDFILER, program + "/Standardfiler"},
        {DAT::BETEGNELSE_LEIETAKERE, "Leietaker"},
        {DAT::KALKULASJONSRENTE, 5.0},
        {DAT::KAPITALISERINGSRENTE, 10.0},
        {DAT::PRISSTIGNING, 3.5},
        {DAT::RAPPORT_HUSLEIE, "Husleiefaktura"},
        {DAT::RAPPORT_TILSTAND, "Bekreftelse på innmeldt tilstand"},
        {DAT::RAPPORT_TILBUD, "Tilbud på tiltak"},
        {DAT::RAPPORT_FAKTURA_LEIE, "Husleiefaktura"},
        {DAT::DOKUMENTFILER, ""},
        {DAT::VARSELFRIST, 0},
    };
    for (const auto& v : values)
        EXPECT_EQ(first.value(v.field), v.value) << v.value.toString().toStdString();
    EXPECT_TRUE(first.text(DAT::SSB_KONSUMPRIS_WEB).startsWith("https://"));
    EXPECT_TRUE(first.text(DAT::BRONNOYSUND_WEB).startsWith("https://"));
    for (const char* dir : {"data", "felles", "oppdragw"})
        EXPECT_TRUE(QFileInfo(program + "/" + dir).isDir()) << dir;
    EXPECT_FALSE(QFileInfo::exists(program + "/Standardfiler")) << "only the three it needs are made";
    EXPECT_FALSE(QFileInfo::exists(data::DataLayer::databasePath(program + "/data"))) << "no user table yet";
    EXPECT_TRUE(data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN).isEmpty()) << "nothing chosen yet";

    // Making the first dataset did not make it current; only this choice does.
    list->setCurrentRow(0);
    list->selectButton()->click();
    settle();
    EXPECT_EQ(caller->response(), ui::Completed);
    const Record& current = data::DataLayer::currentDataset();
    EXPECT_EQ(current.text(DAT::DATASETT_NAVN), "Datasett nr 1");
    EXPECT_EQ(current.text(DAT::DATAKATALOG), program + "/data");
    EXPECT_NE(current.position, 0) << "the chosen record as the table holds it";
    EXPECT_EQ(shell::glo().Oppsigelsefrist, 6) << "the chosen dataset's settings are read";
}

TEST_F(DatasetsTest, ANewDatasetGetsItsDirectoriesMadeAfterYesAndOneAdministrator)
{
    // The program directory is prog/app, so root is its parent. The form proposes the data
    // directory inside the program directory, but the common and assignment directories beside it.
    const QString root = dataset.makeDir("prog");
    ui::BrowseWindow* list = nullptr;
    ui::FormWindow* form = newDatasetBeside("prog/app", "Eksisterende", list);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil blli lagret");
    // A reference to the form's own record, so the checks see the proposed values before anything
    // is stored.
    const Record& r = form->record();
    EXPECT_EQ(r.text(DAT::DATASETT_NAVN), "Datasettnavn");
    EXPECT_EQ(r.text(DAT::DATAKATALOG), program + "/data");
    EXPECT_EQ(r.text(DAT::FAKTURAKATALOG), program + "/data");
    EXPECT_EQ(r.text(DAT::FELLESFILER), root + "/Felles");
    EXPECT_EQ(r.text(DAT::OPPDRAGFILER), root + "/Oppdragw");
    // These rates differ from the 5, 10 and 3.5 that the first dataset of an empty table gets.
    EXPECT_EQ(r.real(DAT::KALKULASJONSRENTE), 7.0);
    EXPECT_EQ(r.real(DAT::KAPITALISERINGSRENTE), 12.0);
    EXPECT_EQ(r.real(DAT::PRISSTIGNING), 4.0);
    EXPECT_TRUE(r.text(DAT::STANDARDFILER).isEmpty());
    EXPECT_TRUE(r.text(DAT::BETEGNELSE_LEIETAKERE).isEmpty());
    EXPECT_FALSE(customerTabEnabled(form)) << "its common directory is not there yet";
    EXPECT_EQ(data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN), "")
        << "the current dataset is untouched";

    typeInto(form->control<QLineEdit>(DAT::DATASETT_NAVN), "Nord");
    // Three answers are enough for four directory fields, because the data and invoice directories
    // are the same path and are asked about once.
    script.answer({1, 1, 1});
    form->okButton()->click();
    settle();
    EXPECT_EQ(questions(), (QStringList{question(program + "/data"), question(root + "/Felles"),
                                        question(root + "/Oppdragw")}));
    for (const QString& dir : {program + "/data", root + "/Felles", root + "/Oppdragw"})
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
    ASSERT_TRUE(stored("Nord"));
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(DAT::DATASETT_NAVN), "Nord") << "the list shows the new dataset";

    // The users are stored in the data directory of each dataset, so this layer is pointed at the
    // directory that was just made.
    data::DataLayer users;
    users.setFileName(Tables::Saksbehandlere.id, program + "/data/Saksbehandler.tps");
    data::FileManager& sbh = users.file(Tables::Saksbehandlere);
    // The single user is the person who made the dataset; without one nobody could log in to it.
    ASSERT_EQ(eira::test::readValue(sbh.count(SBH::SAKSBEHANDLER_KEY)), 1);
    sbh.record().set(SBH::IDENT, "VAKTER");
    ASSERT_EQ(sbh.fetch(SBH::SAKSBEHANDLER_KEY), data::Result::Ok);
    EXPECT_TRUE(sbh.record().text(SBH::PASSORD).isEmpty()) << "never set: the first login chooses it";
    EXPECT_EQ(sbh.record().text(SBH::REG_IDENT), "VAKTER");
    EXPECT_EQ(sbh.record().number(SBH::REG_DATO), platform::todayDayNumber());

    // OK again, with users in the table, leaves them as they are.
    sbh.prime();
    sbh.record().set(SBH::IDENT, "OLA");
    ASSERT_EQ(sbh.insert(), data::Result::Ok);
    // With two users in the table, a save that added the administrator again or started the table
    // afresh would change the count from 2.
    for (int pass = 0; pass < 2; ++pass) {
        ui::FormWindow* again = press(list, list->changeButton(), "Nord");
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->record().text(DAT::DATASETT_NAVN), "Nord");
        again->okButton()->click();
        settle();
    }
    EXPECT_EQ(eira::test::readValue(sbh.count(SBH::SAKSBEHANDLER_KEY)), 2);
}

// A new dataset that shares a common directory other datasets use already may take its customer from there at
// once; one whose common directory is not there yet gets it once the directory is made.
TEST_F(DatasetsTest, ANewDatasetTakesItsCustomerOnceItsCommonDirectoryIsThere)
{
    // This is the common directory the form will propose for a program in prog/app, so it exists
    // before the form opens.
    dataset.makeDir("prog/Felles");
    ui::BrowseWindow* list = nullptr;
    ui::FormWindow* form = newDatasetBeside("prog/app", "Eksisterende", list);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(customerTabEnabled(form));
    QLineEdit* common = form->control<QLineEdit>(DAT::FELLESFILER);
    typeInto(common, dataset.root() + "/ingen");
    emit common->editingFinished();
    EXPECT_FALSE(customerTabEnabled(form));
    form->cancelButton()->click();
    settle();
}

TEST_F(DatasetsTest, AMissingDirectoryIsNotMadeAfterNoAndMadeLevelByLevelAfterYes)
{
    addDataset("Nord");
    ui::BrowseWindow* list = openList();
    ui::FormWindow* form = press(list, list->changeButton(), "Nord");
    ASSERT_NE(form, nullptr);
    QLineEdit* documents = form->control<QLineEdit>(DAT::DOKUMENTFILER);
    const QString wanted = dataset.root() + "/a/b/c";
    typeInto(documents, wanted);
    // The form is turned to another place before the save, because a refused directory must bring
    // its own tab and entry back into view.
    form->tabs()->setCurrentIndex(2);

    // The answer 2 is No and 1 is Yes. After No the typed path stays in the entry, so the same
    // save can be tried again below.
    script.answer(2);
    form->saveButton()->click();
    settle();
    EXPECT_EQ(questions(), QStringList{question(wanted)});
    EXPECT_FALSE(QFileInfo::exists(dataset.root() + "/a"));
    EXPECT_TRUE(stored("Nord")->text(DAT::DOKUMENTFILER).isEmpty()) << "nothing is saved";
    EXPECT_EQ(form->focusWidget(), documents);
    EXPECT_EQ(form->tabs()->tabText(form->tabs()->currentIndex()), "Kataloger") << "the field is shown";

    script.answer(1);
    form->saveButton()->click();
    settle();
    // None of the three levels existed before, so a call that makes only the last one would fail
    // here.
    for (const char* level : {"/a", "/a/b", "/a/b/c"})
        EXPECT_TRUE(QFileInfo(dataset.root() + level).isDir()) << level;
    EXPECT_EQ(stored("Nord")->text(DAT::DOKUMENTFILER), wanted);
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    EXPECT_TRUE(form->isVisible()) << "the save button keeps the form open";
}

TEST_F(DatasetsTest, ADirectoryThatCannotBeMadeIsToldAndNothingIsSaved)
{
    addDataset("Nord");
    // A plain file stands where the first two cases want a directory.
    ASSERT_TRUE(test::writeFileBytes(dataset.root() + "/fil", "x"));
    // An answer of 0 means that no question is expected. A path under the file does not exist, so
    // the user is asked first and the making then fails. The file itself, a relative path and a
    // path with a zero character are turned down at once.
    const struct {
        data::FieldRef field;
        QString directory;
        int answer;
        const char* told;
    } cases[] = {
        {DAT::DOKUMENTFILER, dataset.root() + "/fil/under", 1, "er en fil, ikke en katalog"},
        {DAT::FELLESFILER, dataset.root() + "/fil", 0, "er en fil, ikke en katalog"},
        {DAT::BILDEFILER, "bilder", 0, "full sti"},
        {DAT::TEGNINGSFILER, dataset.root() + "/t" + QChar(0), 0, "tegn som filsystemet ikke godtar"},
    };
    // Each case clears the script, opens the list anew and cancels at the end, so no entry or
    // question of one case reaches the next.
    for (const auto& c : cases) {
        script.clear();
        ui::BrowseWindow* list = openList();
        ui::FormWindow* form = press(list, list->changeButton(), "Nord");
        ASSERT_NE(form, nullptr);
        QLineEdit* entry = form->control<QLineEdit>(c.field);
        ASSERT_NE(entry, nullptr) << c.told;
        typeInto(entry, c.directory);
        if (c.answer)
            script.answer(c.answer);
        form->okButton()->click();
        settle();
        ASSERT_FALSE(script.asked().isEmpty()) << c.told;
        EXPECT_TRUE(script.last().text.startsWith("Kan ikke opprette katalogen ")) << c.told;
        EXPECT_TRUE(script.last().text.contains(QString::fromUtf8(c.told)))
            << script.last().text.toStdString();
        ASSERT_TRUE(form->isVisible()) << c.told;
        EXPECT_EQ(form->focusWidget(), entry) << c.told;
        // All four fields are checked in every pass, so a value stored by the wrong case would
        // also be found.
        const std::optional<Record> kept = stored("Nord");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->text(DAT::FELLESFILER), dataset.commonDir()) << c.told;
        EXPECT_TRUE(kept->text(DAT::DOKUMENTFILER).isEmpty() && kept->text(DAT::BILDEFILER).isEmpty() &&
                    kept->text(DAT::TEGNINGSFILER).isEmpty())
            << c.told;
        form->cancelButton()->click();
        list->close();
        settle();
    }
    EXPECT_TRUE(QFileInfo(dataset.root() + "/fil").isFile());
}

TEST_F(DatasetsTest, ANameTakenInAnotherCaseOrLeftBlankIsRefusedBeforeAnyDirectoryIsMade)
{
    const QString root = dataset.makeDir("prog");
    ui::BrowseWindow* list = nullptr;
    ui::FormWindow* form = newDatasetBeside("prog/app", "Nord", list);
    ASSERT_NE(form, nullptr);
    QLineEdit* name = form->control<QLineEdit>(DAT::DATASETT_NAVN);

    typeInto(name, "");
    form->okButton()->click();
    settle();
    EXPECT_EQ(questions(), QStringList{}) << "the beep and the focus tell it";
    EXPECT_EQ(form->focusWidget(), name);
    QLineEdit* invoices = form->control<QLineEdit>(DAT::FAKTURAKATALOG);
    // The name is made valid first, so that the check goes past it and stops at the blank invoice
    // directory.
    typeInto(name, "Syd");
    typeInto(invoices, "");
    form->okButton()->click();
    settle();
    EXPECT_EQ(questions(), QStringList{});
    EXPECT_EQ(form->focusWidget(), invoices);
    // The directory is put back so that the name is the only thing wrong in the next attempt.
    typeInto(invoices, program + "/data");

    script.clear();
    typeInto(name, "NORD");
    form->okButton()->click();
    settle();
    // Exactly one message shows the order of the checks: the common directory is missing too, but
    // the taken name is found before any question about it.
    ASSERT_EQ(script.asked().size(), 1) << questions().join(" / ").toStdString();
    EXPECT_TRUE(script.last().text.contains("Nøkkel på datasett_navn"));
    EXPECT_TRUE(script.last().text.contains("FormDatasett"));
    // The register by its label and the database file it is stored in: no file of the catalogue's names.
    EXPECT_TRUE(script.last().text.contains("Register: Datasett")) << script.last().text.toStdString();
    EXPECT_FALSE(script.last().text.contains(".tps")) << script.last().text.toStdString();
    EXPECT_EQ(form->focusWidget(), name);
    EXPECT_EQ(datasetCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(root + "/Felles"));
    EXPECT_FALSE(QFileInfo::exists(program + "/data"));
}

TEST_F(DatasetsTest, OnlyTheSystemIdentsMayOpenTheFormButAnyoneMayChoose)
{
    addDataset("Nord");
    // Idents are compared exactly: small letters or a leading blank are enough to be refused.
    for (const char* ident : {"OLA", "vakter", " VAKTER"}) {
        shell::glo().Ident = QString::fromLatin1(ident);
        ui::BrowseWindow* list = openList();
        ASSERT_NE(list, nullptr);
        for (QPushButton* button : {list->insertButton(), list->changeButton(), list->deleteButton()}) {
            // Cleared for each button, so that the comparison holds the one refusal this button
            // gave.
            script.clear();
            EXPECT_EQ(press(list, button, "Nord"), nullptr) << ident;
            EXPECT_EQ(questions(), QStringList{"Denne funksjonen krever system-rettighet!"}) << ident;
        }
        EXPECT_EQ(datasetCount(), 1);
        // The same person can still choose a dataset, since the choice does not go through the
        // form.
        list->setCurrentRow(0);
        list->selectButton()->click();
        settle();
        EXPECT_EQ(caller->response(), ui::Completed) << ident;
        EXPECT_EQ(data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN), "Nord");
    }
    shell::glo().Ident = QStringLiteral("QF");
    ui::BrowseWindow* list = openList();
    ui::FormWindow* form = press(list, list->changeButton(), "Nord");
    ASSERT_NE(form, nullptr) << "the second system ident may";
    EXPECT_TRUE(rightsAsked.contains("Datasett"));
    form->cancelButton()->click();
    settle();

    // Takes effect at the next form, because the callback reads the member each time it is asked.
    rights = 3;
    form = press(list, list->changeButton(), "Nord");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->okButton()->isEnabled()) << "below class 4 it can only be looked at";
    EXPECT_FALSE(form->saveButton()->isEnabled());
}

TEST_F(DatasetsTest, ADeleteRemovesTheRecordAndLeavesTheDirectories)
{
    addDataset("Nord");
    // A second dataset shows that only the one the list was moved to is deleted. Both name the
    // same directories, so removing them would also harm the one that remains.
    addDataset("Sør");
    ui::BrowseWindow* list = openList();
    ui::FormWindow* form = press(list, list->deleteButton(), "Nord");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->actionMessage()->text(), "Tast Ok for å slette!");
    // The delete button only opens the form; the record is removed by this OK.
    form->okButton()->click();
    settle();
    EXPECT_FALSE(stored("Nord"));
    EXPECT_TRUE(stored("Sør"));
    EXPECT_TRUE(QFileInfo(dataset.dataDir()).isDir());
    EXPECT_TRUE(QFileInfo(dataset.commonDir()).isDir());
}

TEST_F(DatasetsTest, TheCurrentDatasetChangesOnlyByAChoiceAndFollowsItsOwnEdits)
{
    addDataset("Nord", {{DAT::BETEGNELSE_LEIETAKERE, "Leietaker"}});
    data::DataLayer main;
    // A reference to the shared record, so later checks see each change made to it.
    Record& current = data::DataLayer::currentDataset();
    current.set(DAT::DATASETT_NAVN, "Nord");
    // The layer's buffer is the current dataset, so the name set above serves as the key and the
    // fetch fills in the rest.
    ASSERT_EQ(main.file(Tables::Datasett).fetch(DAT::DATASETT_KEY), data::Result::Ok);

    ui::BrowseWindow* list = openList();
    ui::FormWindow* form = press(list, list->insertButton());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(current.text(DAT::DATASETT_NAVN), "Nord") << "a new dataset is made on the list's own copy";
    form->cancelButton()->click();
    settle();

    form = press(list, list->changeButton(), "Nord");
    ASSERT_NE(form, nullptr);
    typeInto(form->control<QLineEdit>(DAT::BETEGNELSE_LEIETAKERE), "Leieboer");
    form->okButton()->click();
    settle();
    EXPECT_EQ(stored("Nord")->text(DAT::BETEGNELSE_LEIETAKERE), "Leieboer");
    EXPECT_EQ(current.text(DAT::BETEGNELSE_LEIETAKERE), "Leietaker") << "not while the list is open";
    // Closing without a choice still reads the current dataset again, which is how the edit
    // reaches it. The name is unchanged and the caller gets Cancelled.
    list->closeButton()->click();
    settle();
    EXPECT_EQ(caller->response(), ui::Cancelled);
    EXPECT_EQ(current.text(DAT::DATASETT_NAVN), "Nord");
    EXPECT_EQ(current.text(DAT::BETEGNELSE_LEIETAKERE), "Leieboer")
        << "the current dataset as it is stored now";
}

TEST_F(DatasetsTest, DialogsFillTheDirectoriesAndProgramsAndReportListsFollowTheirCategory)
{
    {
        // The layer lives only in this block, so it is gone before the form reads the report
        // titles.
        data::DataLayer reports;
        reports.setFileName(Tables::Rapport.id, program + "/Rapport.tps");
        data::FileManager& rap = reports.file(Tables::Rapport);
        const std::pair<const char*, const char*> titles[] = {{"Husleiefaktura", "L"},
                                                              {"Leieavtale", "L"},
                                                              {"Tilbud på tiltak", "T"},
                                                              {"Arbeidsordre", "T"},
                                                              {"Bygningsliste", "B"}};
        for (const auto& [title, category] : titles) {
            rap.prime();
            rap.record().set(RAP::RAPPORT, QString::fromUtf8(title));
            rap.record().set(RAP::RAPPKAT, QString::fromLatin1(category));
            ASSERT_EQ(rap.insert(), data::Result::Ok);
        }
    }
    // This title is not among the reports stored above, which makes it possible to see that a
    // value outside the table is still offered.
    addDataset("Nord", {{DAT::RAPPORT_TILSTAND, "Bekreftelse på innmeldt tilstand"}});
    ui::BrowseWindow* list = openList();
    ui::FormWindow* form = press(list, list->changeButton(), "Nord");
    ASSERT_NE(form, nullptr);

    const QString chosen = dataset.makeDir("nye data");
    // The dialog's answer is queued before the click; the dialog itself must start in the
    // directory that stands in the entry.
    dialogs.answer(chosen);
    QLineEdit* data = form->control<QLineEdit>(DAT::DATAKATALOG);
    dotsBeside(data)->click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.last().kind, platform::FileDialogRequest::Kind::Folder);
    EXPECT_EQ(dialogs.last().title, "Velg katalog datafiler");
    EXPECT_EQ(dialogs.last().start, dataset.dataDir());
    EXPECT_EQ(data->text(), chosen);

    QLineEdit* invoiceProgram = form->control<QLineEdit>(DAT::PROGRAM_FAKTURA);
    // No answer is queued for this dialog, which counts as a cancel.
    dotsBeside(invoiceProgram)->click();
    EXPECT_EQ(dialogs.last().kind, platform::FileDialogRequest::Kind::OpenFile);
    EXPECT_EQ(dialogs.last().title, "Velg fakturaprogram");
    EXPECT_EQ(dialogs.last().filter, "Programfiler|*.exe|Alle Filer|*.*");
    EXPECT_TRUE(invoiceProgram->text().isEmpty()) << "a cancelled dialog changes nothing";

    const auto items = [&](data::FieldRef field) { return test::itemsOf(form->control<QComboBox>(field)); };
    // The lists differ by category: this one takes the two titles under L, the next two take those
    // under T, and the last takes all five. Titles from the table are sorted by text.
    EXPECT_EQ(items(DAT::RAPPORT_HUSLEIE), (QStringList{"Husleiefaktura", "Leieavtale"}));
    EXPECT_EQ(items(DAT::RAPPORT_TILSTAND),
              (QStringList{"Bekreftelse på innmeldt tilstand", "Arbeidsordre", "Tilbud på tiltak"}))
        << "the dataset's own value stays offered";
    EXPECT_EQ(items(DAT::RAPPORT_ARBEIDSORDRE), (QStringList{"Arbeidsordre", "Tilbud på tiltak"}));
    EXPECT_EQ(
        items(DAT::RAPPORT_FAKTURA_LEIE),
        (QStringList{"Arbeidsordre", "Bygningsliste", "Husleiefaktura", "Leieavtale", "Tilbud på tiltak"}));
    auto* workOrder = form->control<QComboBox>(DAT::RAPPORT_ARBEIDSORDRE);
    workOrder->setCurrentIndex(0);
    // Qt sends activated only when a user picks an entry, not when the index is set from code, so
    // the signal is sent by hand.
    emit workOrder->activated(0);
    form->okButton()->click();
    settle();
    const std::optional<Record> saved = stored("Nord");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text(DAT::RAPPORT_ARBEIDSORDRE), "Arbeidsordre");
    EXPECT_EQ(saved->text(DAT::DATAKATALOG), chosen);
}

TEST_F(DatasetsTest, TheCustomerComesFromTheCommonDirectoryOfTheDatasetOnTheForm)
{
    {
        // The customers are stored in the common directory, through a layer that is gone before
        // the form looks them up.
        data::DataLayer common;
        common.setFileName(Tables::Kunder.id, dataset.commonDir() + "/Kunder.tps");
        data::FileManager& kun = common.file(Tables::Kunder);
        for (const char* nr : {"K1", "K2"}) {
            kun.prime();
            kun.record().set(KUN::KUNDE_NR, nr);
            kun.record().set(KUN::NAVN, QStringLiteral("Kunde ") + nr);
            kun.record().set(KUN::AVDELING, "Drift");
            ASSERT_EQ(kun.insert(), data::Result::Ok);
        }
    }
    QString primed;
    QString fileName;
    quint8 request = 0;
    // Stands in for the customer list: it notes what the form asked for, puts K2 in the context's
    // record and answers as if the user had chosen it. It holds references to local variables, so
    // it must not stay registered after the test.
    ui::registerProcedure(lease::ids::SelectKunde, [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        request = c->request();
        primed = c->record(Tables::Kunder).text(KUN::KUNDE_NR);
        fileName = c->data().fileName(Tables::Kunder.id);
        c->record(Tables::Kunder).set(KUN::KUNDE_NR, "K2");
        c->answer(ui::Completed);
        co_return;
    });
    addDataset("Nord", {{DAT::KUNDE_NR, "K1"}});
    ui::BrowseWindow* list = openList();
    ui::FormWindow* form = press(list, list->changeButton(), "Nord");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(customerTabEnabled(form));
    EXPECT_EQ(form->findChild<QLineEdit*>("kundenavn")->text(), "Kunde K1");
    EXPECT_EQ(form->findChild<QLineEdit*>("kundeavdeling")->text(), "Drift");

    dotsBeside(form->control<QLineEdit>(DAT::KUNDE_NR))->click();
    settle();
    EXPECT_EQ(request, ui::Select);
    EXPECT_EQ(primed, "K1");
    EXPECT_EQ(fileName, dataset.commonDir() + "/Kunder.tps");
    // The form takes the number from the context's record and looks the name up again.
    EXPECT_EQ(form->record().text(DAT::KUNDE_NR), "K2");
    EXPECT_EQ(form->findChild<QLineEdit*>("kundenavn")->text(), "Kunde K2");

    // Another common directory: a typed one shows no customer and gets no data file from being shown.
    const QString empty = dataset.makeDir("tom");
    // The directory exists but holds no customers, so the tab stays open to a choice while the
    // name is empty.
    typeInto(form->control<QLineEdit>(DAT::FELLESFILER), empty);
    EXPECT_TRUE(customerTabEnabled(form));
    EXPECT_TRUE(form->findChild<QLineEdit*>("kundenavn")->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(data::DataLayer::databasePath(empty)));
    typeInto(form->control<QLineEdit>(DAT::FELLESFILER), dataset.root() + "/finnes-ikke");
    EXPECT_FALSE(customerTabEnabled(form));

    // Back at the first common directory the chosen number is still on the form, so the detour has
    // not cleared it.
    typeInto(form->control<QLineEdit>(DAT::FELLESFILER), dataset.commonDir());
    form->okButton()->click();
    settle();
    EXPECT_EQ(stored("Nord")->text(DAT::KUNDE_NR), "K2");
    ui::registerProcedure(lease::ids::SelectKunde, {});
}
