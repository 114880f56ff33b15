/*
 * Drives the building form as a user would and checks what it shows, asks and stores. The fixture
 * puts known defaults in the dataset and the shared globals. A test then adds rows through its own
 * data layer, opens the form in a separate context on the same dataset, works its controls and
 * reads the rows back through the first layer, so that stored values are checked and not just the
 * form's buffer. Answers to message boxes are queued before the action that asks. The title
 * function alone is tested without a window.
 */
#include "property/BuildingForm.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/DayNumber.h"
#include "property/FormParts.h"
#include "shell/Globals.h"
#include "tests/data/OtherStation.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/ReadValue.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/Call.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/OwnerPictures.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValidator>

#include <functional>

using namespace eira;
using data::Record;
using eira::test::settleUntil;
using eira::test::typeInto;

namespace {

// Two contexts live side by side: store, with its layer, belongs to the test and lasts as long as
// the fixture, while context belongs to the form and is replaced at each open().
class BuildingFormTest : public test::WindowFixture {
protected:
    // Everything here must be in place before open(), since a new building takes its defaults from
    // these values as the form starts.
    BuildingFormTest()
    {
        // The rate 6.5, the shared cost 55 and the index type KPI are what a new building is
        // expected to start with; a test that changes one here must change the expectations too.
        data::DataLayer::currentDataset().set(DAT::KAPITALISERINGSRENTE, 6.5);
        shell::glo().Path = dataset.programDir();
        shell::glo().Ident = ident;
        shell::glo().Felleskostnader = 55;
        shell::glo().Indeks_type = QStringLiteral("KPI");
        data::DataLayer::setDatasetFileName(dataset.programDir() + "/Datasett.tps");
        // The registers whose rights the form asks for, in the order asked.
        ui::formEnvironment().rights = [this, given = ui::formEnvironment().rights](const QString& name) {
            // The call is noted and passed on to the handler that was set before, so setRights()
            // still decides the outcome. The handler holds this and must not be called once the
            // fixture is gone.
            asked << name;
            return given(name);
        };
    }
    ~BuildingFormTest() override
    {
        // The windows close first, while the globals still hold the test's values; after that the
        // globals go back to their defaults, so that nothing set by one test reaches the next.
        closeWindows();
        shell::glo() = shell::Globals();
    }

    // Returns void because the ASSERT macros can only leave a void function. The number must be
    // given as it is stored, right-justified: "        7" is eight blanks and a 7, nine characters
    // for the main number, and a sub number takes two more.
    void addBuilding(const QString& number, const QString& name,
                     std::initializer_list<std::pair<data::FieldRef, QVariant>> values = {})
    {
        // The record is primed, filled and inserted in that order, through the test's own layer
        // and not the form's.
        data::FileManager& file = layer->file(Tables::Bygning);
        ASSERT_EQ(file.prime(), data::Result::Ok);
        file.record().set(BYG::BYGNING_NR, number);
        file.record().set(BYG::BYGGNAVN, name);
        // The extra fields are set last, so a value given here for the name or number would
        // replace the one from the parameters.
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }
    // Empty when no building has the number. Tests that dereference the result directly have added
    // or saved that building beforehand.
    std::optional<Record> building(const QString& number)
    {
        return layer->file(Tables::Bygning).find(BYG::BYGNING_KEY1, {number});
    }
    // Counts picture records, not pictures: one record has several numbered places, so two
    // pictures of a building can still give a count of 1.
    qint64 pictureRecords(const QString& number)
    {
        return eira::test::readValue(
            layer->file(Tables::Bygning_bilder).count(B_B::BYGNING_BILDER_KEY, {number}));
    }

    // Opens the form as a list would: the building read into the buffer, the request set. Waits for
    // the window, or for the procedure to end without one (a delete answered No).
    ui::FormWindow* open(quint8 request, const QString& number = {})
    {
        // A fresh context for each open keeps the buffers and the response of an earlier form out
        // of this one. It stays in the member so that a test can read context->response() after
        // the form has ended.
        context = newContext();
        // An insert passes no number and starts without a building read; the other requests need
        // the row in the buffer of the form's own context, not in that of the test's layer.
        if (!number.isEmpty()) {
            data::FileManager& file = context->data().file(Tables::Bygning);
            file.record().clear();
            file.record().set(BYG::BYGNING_NR, number);
            // EXPECT and not ASSERT, because this function returns a value; with an unknown number
            // the failure is noted and the form is still called.
            EXPECT_TRUE(file.tryFetch(BYG::BYGNING_KEY1));
        }
        // The task is only needed here to see whether the procedure has ended. When a window is up
        // the procedure is still waiting in it as this function returns, and later clicks carry it
        // on to its response.
        QCoro::Task<quint8> running = ui::call(context, property::FormBygning, request);
        ui::FormWindow* form = nullptr;
        // The lambda also assigns form, so the pointer is set in the same turn that ends the wait.
        // If the procedure finishes without a window, form stays null and the wait still succeeds.
        EXPECT_TRUE(settleUntil([&] {
            return (form = test::windowOf<ui::FormWindow>("FormBygning")) != nullptr || running.isReady();
        }));
        return form;
    }

    // Finds a tab by its exact title, so the tests do not depend on the order of the tabs. Null
    // when no tab has the title.
    static QWidget* page(ui::FormWindow* form, const QString& title)
    {
        for (int i = 0; i < form->tabs()->count(); ++i)
            if (form->tabs()->tabText(i) == title)
                return form->tabs()->widget(i);
        return nullptr;
    }
    // A title that no tab has gives false as well, the same answer as a disabled tab, so the
    // titles in the tests must match the form's letter for letter.
    static bool tabEnabled(ui::FormWindow* form, const QString& title)
    {
        for (int i = 0; i < form->tabs()->count(); ++i)
            if (form->tabs()->tabText(i) == title)
                return form->tabs()->isTabEnabled(i);
        return false;
    }
    // Finds a button by its full tooltip, for the buttons that have no object name in these tests.
    // The first match wins and null means none; another button class can be given as the template
    // argument.
    template <class B = QToolButton> static B* withTip(QWidget* w, const QString& tip)
    {
        for (B* b : w->findChildren<B*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }
    // Writes a small real PNG, so the picture panel has a readable file to take. The name matters:
    // its part before the extension becomes the caption, as "gavl.png" gives "gavl".
    QString image(const QString& name)
    {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString path = files.filePath(name);
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }
    // Types both parts into their own entries, so the number in the record is put together by the
    // form and not by the test.
    static void setNumber(ui::FormWindow* form, const QString& main, const QString& sub)
    {
        typeInto(form->findChild<QLineEdit*>("hovednummer"), main);
        typeInto(form->findChild<QLineEdit*>("undernummer"), sub);
    }
    // Clicks a button of the form and lets what it starts run.
    static void click(QAbstractButton* button)
    {
        button->click();
        // The condition holds at once, so this waits for no particular result. A test that needs
        // one must check for it afterwards.
        settleUntil([] { return true; });
    }

    // The folder and the pictures in it are removed when the fixture is destroyed.
    QTemporaryDir files;
    // The test's own reads and writes, on the dataset beside the form's.
    std::shared_ptr<ui::Context> store = newContext();
    // Taken from store, so it must be declared after it: members are initialised in the order of
    // their declaration.
    data::DataLayer* layer = &store->data();
    // Null until the first open().
    std::shared_ptr<ui::Context> context;
    QStringList asked;
};

} // namespace

TEST(BuildingTitleTest, NewAndExistingBuildings)
{
    // An insert shows neither number nor name, even though both are passed in, here empty.
    EXPECT_EQ(property::buildingFormTitle(ui::Insert, {}, {}), "Bygning  (New)");
    EXPECT_EQ(property::buildingFormTitle(ui::Change, "       12 1", "Hall"),
              "Bygning  (       12 1 - Hall)");
    // The number is filled out to eleven characters before the separator: "        7" is nine, two
    // blanks follow, then " - ". That gives three blanks after the 7, while the blanks at the end
    // of the name are dropped.
    EXPECT_EQ(property::buildingFormTitle(ui::Delete, "        7", "Lager  "),
              "Bygning  (        7   - Lager)")
        << "the eleven characters, blanks kept";
    // Viewing gives the bare title, though number and name are both known.
    EXPECT_EQ(property::buildingFormTitle(ui::View, "        7", "Lager"), "Bygning");
}

TEST_F(BuildingFormTest, ANewBuildingGetsTheDefaultsItsTitleAndRightJustifiedNumber)
{
    ui::FormWindow* form = open(ui::Insert);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Bygning  (New)");
    // The form's own register must be the first one asked about; value(0) gives an empty string
    // instead of failing hard when nothing was asked.
    EXPECT_EQ(asked.value(0), "Bygning");
    EXPECT_DOUBLE_EQ(form->record().real(BYG::KAPITALISERINGSRENTE), 6.5);
    EXPECT_EQ(form->record().number(BYG::FELLESKOSTNAD_M2), 55);
    EXPECT_EQ(form->record().text(BYG::INDEKS_TYPE), "KPI");
    // "12" is right-justified in nine characters and "1" in two, so the number becomes seven
    // blanks, 12, a blank and 1.
    setNumber(form, "12", "1");
    EXPECT_EQ(form->record().text(BYG::BYGNING_NR), "       12 1");
    for (const char* t : {"Leieobjekter", "Rom"})
        EXPECT_FALSE(tabEnabled(form, t)) << t << " waits for the first save";
    // These tabs are open before the first save, so pictures can be added to a building that is
    // not stored yet; they are written when it is saved.
    for (const char* t : {"Bilder", "Tegninger", "Dokumenter"})
        EXPECT_TRUE(tabEnabled(form, t)) << t;

    // An overlong part is refused as typed, never cut.
    auto* main = form->findChild<QLineEdit*>("hovednummer");
    // Ten digits are one more than the nine of the main number. The result must be Invalid and not
    // Intermediate, since a line edit refuses a keystroke only on Invalid.
    int pos = 0;
    QString tooLong = "1234567890";
    EXPECT_EQ(main->validator()->validate(tooLong, pos), QValidator::Invalid);
}

// The building's three condition grades offer each grade with what it means, and store the grade alone.
TEST_F(BuildingFormTest, TheConditionGradesShowEachGradeWithItsDescription)
{
    // One row of type T and one of type K: only the first may appear in the boxes, which shows
    // that the list is limited by type.
    addRow(Tables::NS3424,
           {{NS24::TYPE, "T"}, {NS24::GRAD, "2"}, {NS24::BESKRIVELSE, "Vesentlige symptomer"}});
    addRow(Tables::NS3424, {{NS24::TYPE, "K"}, {NS24::GRAD, "1"}, {NS24::BESKRIVELSE, "Små konsekvenser"}});
    ui::FormWindow* form = open(ui::Insert);
    ASSERT_NE(form, nullptr);
    for (const data::FieldRef grade :
         {BYG::TILSTANDSGRAD_FUNKSJON, BYG::TILSTANDSGRAD_TEKNISK, BYG::TILSTANDSGRAD_INNEMILJO}) {
        auto* box = form->control<QComboBox>(grade);
        ASSERT_NE(box, nullptr);
        // The blank first item lets a grade be left unset. It also puts the grade at index 1, the
        // one picked below.
        EXPECT_EQ(test::itemsOf(box), (QStringList{"", "2 - Vesentlige symptomer"}));
        test::pick(box, 1);
        EXPECT_EQ(form->record().text(grade), "2");
        // The label has no name to look for, so it is found as the first one sharing the box's
        // parent; another label placed there could be found instead.
        QLabel* meaning = box->parentWidget()->findChild<QLabel*>();
        ASSERT_NE(meaning, nullptr);
        EXPECT_EQ(meaning->text(), "Vesentlige symptomer")
            << "what the chosen grade means, beside it at once";
    }
}

TEST_F(BuildingFormTest, RightsDecideWhatTheFormMayWrite)
{
    addBuilding("        1", "Hall");
    // Each row gives the rights level, the request, the message expected and whether OK is
    // enabled. Level 1 only reads, level 2 changes but does not delete, and level 3 deletes.
    const test::RightsCase cases[] = {
        {1, ui::Change, "Kun lesetilgang!", false},
        {2, ui::Change, "Posten vil bli endret", true},
        {2, ui::Delete, "Ikke slettetilgang!", false},
        {3, ui::Delete, "Tast Ok for å slette", true},
        {4, ui::View, "View Record", true},
    };
    for (const auto& c : cases) {
        setRights(c.rights);
        // A delete asks its question before the window appears, so the answer must be queued ahead
        // of open(); 1 lets it go on.
        if (c.request == ui::Delete)
            messages.answer(1);
        ui::FormWindow* form = open(c.request, "        1");
        ASSERT_NE(form, nullptr) << c.rights;
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.message)) << c.rights;
        EXPECT_EQ(form->okButton()->isEnabled(), c.ok) << c.rights;
        // An enabled OK is not enough to write: in a view it only closes and in a delete it
        // confirms. Of these five cases only the change with level 2 leaves the buttons enabled.
        const bool writes = c.ok && c.request != ui::View && c.request != ui::Delete;
        QToolButton* address = form->findChild<QToolButton*>("adresseFraEiendom");
        EXPECT_EQ(address->isEnabled(), writes) << "a button that writes follows the rights";
        EXPECT_EQ(withTip(form, "Sett standardverdi for datasettet lik denne type")->isEnabled(), writes);
        EXPECT_EQ(withTip(form, "Summer bruttoarealer fra rom")->isEnabled(), writes);
        // The form must be gone before the next round, because open() looks a window up by its
        // name and could otherwise find this one.
        click(form->cancelButton());
    }
}

TEST_F(BuildingFormTest, ADeleteAnsweredNoChangesNothing)
{
    addBuilding("        1", "Hall");
    // 2 is No. The procedure then ends without a window, which is why open() returns null here and
    // the test goes on with the response.
    messages.answer(2);
    ui::FormWindow* form = open(ui::Delete, "        1");
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(context->response(), ui::Cancelled);
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.last().title, "Advarsel");
    EXPECT_TRUE(building("        1").has_value());
}

TEST_F(BuildingFormTest, ViewModeWritesNothing)
{
    addBuilding("        1", "Hall");
    ui::FormWindow* form = open(ui::View, "        1");
    ASSERT_NE(form, nullptr);
    auto* panel = form->findChild<ui::PicturesPanel*>("bilder");
    // The panel accepts the file even in a view, so the check is that OK does not carry it to the
    // picture register.
    panel->dropFiles(1, {QUrl::fromLocalFile(image("tak.png"))});
    click(form->okButton());
    EXPECT_EQ(pictureRecords("        1"), 0);
    // REG_IDENT is filled when a building is saved, so a blank one shows that the building was not
    // written either.
    EXPECT_EQ(building("        1")->text(BYG::REG_IDENT), "");
}

// What a cleared box leaves behind from before goes as the form opens: stored with the next save.
TEST_F(BuildingFormTest, TheBoxesClearTheirDependentValuesAsTheFormOpens)
{
    // Three boxes are off while values that depend on them are still set, a state the form must
    // clear up: 1 must become 0 and the text blank.
    addBuilding("        1", "Hall",
                {{BYG::BRANN_VARSLING, 0},
                 {BYG::BRANN_VARSLING_DIREKTE, 1},
                 {BYG::VENTILASJON, 0},
                 {BYG::VENTILASJON_GJENVINNER, 1},
                 {BYG::KJOLING, 0},
                 {BYG::KJOLING_PRINSIPP, "Frikjøling"}});
    ui::FormWindow* form = open(ui::Change, "        1");
    ASSERT_NE(form, nullptr);
    QLineEdit* name = test::formControl(form, "Byggnavn:");
    ASSERT_NE(name, nullptr);
    // The name is typed and left with Tab, so the change goes through the entry as a user's would.
    // The dependent values themselves are not touched by the test.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Hall A");
    QTest::keyClick(name, Qt::Key_Tab);
    click(form->okButton());
    EXPECT_EQ(context->response(), ui::Completed);
    // Read again through the test's layer after OK, so the cleared values are those in the
    // register.
    const Record b = *building("        1");
    EXPECT_EQ(b.text(BYG::BYGGNAVN), "Hall A");
    EXPECT_EQ(b.number(BYG::BRANN_VARSLING_DIREKTE), 0);
    EXPECT_EQ(b.number(BYG::VENTILASJON_GJENVINNER), 0);
    EXPECT_EQ(b.text(BYG::KJOLING_PRINSIPP), "");
}

TEST_F(BuildingFormTest, SaveThenOkChangesTheSameBuildingWithItsPicturesUnderItsNumber)
{
    ui::FormWindow* form = open(ui::Insert);
    ASSERT_NE(form, nullptr);
    setNumber(form, "12", "1");
    // Set straight in the record, past the entry; only the number needs typing here, as its two
    // parts are joined by the form.
    form->record().set(BYG::BYGGNAVN, "Hall");
    auto* panel = form->findChild<ui::PicturesPanel*>("bilder");
    panel->dropFiles(1, {QUrl::fromLocalFile(image("fasade.png"))});
    click(form->saveButton());
    // Save keeps the window open and turns the insert into a change. The message shows the new
    // mode, and the tabs that waited for a stored building open.
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    EXPECT_TRUE(tabEnabled(form, "Rom"));
    EXPECT_EQ(pictureRecords("       12 1"), 1);

    // The second picture goes in place 2 after the building is stored, so OK must add to the
    // pictures already saved and keep the one in place 1.
    panel->dropFiles(2, {QUrl::fromLocalFile(image("gavl.png"))});
    form->record().set(BYG::BYGGNAVN, "Hall B");
    click(form->okButton());
    EXPECT_EQ(context->response(), ui::Completed);
    // Counted without a key value, so this is the number of buildings in the whole register. A
    // second insert from OK would make it 2.
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Bygning).count(BYG::BYGNING_KEY1)), 1)
        << "changed, not inserted twice";
    EXPECT_EQ(building("       12 1")->text(BYG::BYGGNAVN), "Hall B");
    EXPECT_EQ(building("       12 1")->text(BYG::REG_IDENT), "VAKTER");
    // Read afresh by the padded number, which shows that both pictures are stored under the number
    // typed before the first save.
    ui::OwnerPictures stored(*layer, property::buildingPictureFields());
    stored.read(QStringLiteral("       12 1"));
    EXPECT_TRUE(stored.present(1));
    EXPECT_TRUE(stored.present(2));
    EXPECT_EQ(stored.record().text(B_B::BILLEDTEKST2), "gavl");
}

// A save refused because another station renamed the building meanwhile: the form shows the building as
// stored, its title too, and the next OK stores what it shows.
TEST_F(BuildingFormTest, ARefusedSaveNamesTheBuildingAsStoredInTheTitle)
{
    addBuilding("       12 1", "Hall");
    ui::FormWindow* form = open(ui::Change, "       12 1");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->windowTitle(), "Bygning  (       12 1 - Hall)");
    data::FileManager& buildings = layer->file(Tables::Bygning);
    // The rename goes behind the form's back, after the form has read the building and before it
    // saves.
    test::OtherStation station(buildings);
    ASSERT_TRUE(
        station.change(building("       12 1")->position, BYG::BYGGNAVN.field, QStringLiteral("Hallen")));

    // Another field than the one the station changed: the save is refused because the record has
    // changed, even when the two changes do not touch the same field.
    form->record().set(BYG::ADRESSE1, "Storgata 1");
    messages.answer(1);
    click(form->okButton());
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.last().text.contains("annen stasjon")) << messages.last().text.toStdString();
    EXPECT_EQ(form->record().text(BYG::BYGGNAVN), "Hallen");
    EXPECT_EQ(form->windowTitle(), "Bygning  (       12 1 - Hallen)");

    // The form now holds the record as last stored, so nothing stands against this save; the other
    // station's name must survive it.
    click(form->okButton());
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_EQ(building("       12 1")->text(BYG::BYGGNAVN), "Hallen");
}

// The economy tab takes the dataset's own index type and owner's FDV values, not the shared index type that
// every index lookup changes; what it sends to the dataset is stored at once and told.
TEST_F(BuildingFormTest, TheEconomyTabExchangesItsValuesWithTheDatasetAndTellsEachSend)
{
    {
        // A layer of its own in a block of its own, so the row is written and the layer gone
        // before the form opens.
        data::DataLayer programDir;
        data::FileManager& datasets = programDir.file(Tables::Datasett);
        datasets.detachBuffer();
        // Starts as a copy of the current dataset, so its name stays the same and the later reads
        // by that name find this row; only the four values under test are changed.
        datasets.record() = data::DataLayer::currentDataset();
        datasets.record().set(DAT::INDEKS_TYPE, "BYGG");
        datasets.record().set(DAT::EIERS_FDV_KOSTNAD_M2, 120);
        datasets.record().set(DAT::EIERS_FDV_KOSTNAD_M2_INDEKS, 105.5);
        datasets.record().set(DAT::EIERS_FDV_KOSTNAD__M2_DATO, 80000);
        ASSERT_EQ(datasets.insert(), data::Result::Ok);
    }
    ASSERT_EQ(layer->file(Tables::Datasett).fetch(DAT::DATASETT_KEY), data::Result::Ok);
    addBuilding("        1", "Hall");
    ui::FormWindow* form = open(ui::Change, "        1");
    ASSERT_NE(form, nullptr);
    // Differs from the stored BYGG on purpose: a button that took the shared type would show SIST.
    shell::glo().Indeks_type = QStringLiteral("SIST"); // as the last index lookup of any window left it

    click(withTip(form, "Sett lik standardverdi for datasett"));
    EXPECT_EQ(form->record().text(BYG::INDEKS_TYPE), "BYGG");
    // Moved away from BYGG first, otherwise the next click could leave the type alone and still
    // pass.
    form->record().set(BYG::INDEKS_TYPE, "KPI");
    click(withTip(form, "Hent FDV-kostnad per m2 fra Datasett"));
    EXPECT_EQ(form->record().text(BYG::INDEKS_TYPE), "BYGG");
    EXPECT_EQ(form->record().number(BYG::EIERS_FDV_KOSTNAD_M2), 120);
    EXPECT_DOUBLE_EQ(form->record().real(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS), 105.5);
    EXPECT_EQ(form->record().number(BYG::EIERS_FDV_KOSTNAD__M2_DATO), 80000);

    // Uses a new layer at each call and fetches by the dataset's name, so it sees what has been
    // written to the register and not a value that is merely held in a buffer.
    const auto storedDataset = [] {
        data::DataLayer check;
        data::FileManager& stored = check.file(Tables::Datasett);
        stored.detachBuffer();
        stored.record().set(DAT::DATASETT_NAVN, data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN));
        EXPECT_EQ(stored.fetch(DAT::DATASETT_KEY), data::Result::Ok);
        return stored.record();
    };
    // Each row changes the form, names the button by its tooltip and gives the message and the
    // check. The rows run in order on one open form, so values from earlier steps carry over.
    const struct {
        const char* button;
        std::function<void()> change;
        const char* told;
        std::function<bool()> sent;
    } sends[] = {
        {"Sett standardverdi for datasettet lik denne type",
         [form] { form->record().set(BYG::INDEKS_TYPE, "NY"); }, "Global indekstype er oppdatert!",
         [&] {
             // Both places must follow: the shared value used by open windows and the stored row
             // used the next time.
             return shell::glo().Indeks_type.text() == "NY" && storedDataset().text(DAT::INDEKS_TYPE) == "NY";
         }},
        {"Sett gjeldende rente som standard for datasettet",
         [form] { form->record().set(BYG::KAPITALISERINGSRENTE, 7.25); },
         "Kapitaliseringsrente for datasettet er oppdatert!",
         [&] { return storedDataset().real(DAT::KAPITALISERINGSRENTE) == 7.25; }},
        {"Sett gjeldende verdier som som standardverdier i datasett",
         [form] {
             form->record().set(BYG::INDEKS_TYPE, "KPI");
             form->record().set(BYG::EIERS_FDV_KOSTNAD_M2, 140);
         },
         "Verdiene er lagret for datasettet!",
         [&] {
             const shell::Globals& g = shell::glo();
             // Only the type and the cost are set in this row. The index 105.5 is still the one
             // fetched from the dataset earlier in the test, so this check depends on that click.
             return g.Indeks_type.text() == "KPI" && g.Eiers_FDV_kostnad_m2 == 140 &&
                    g.Eiers_FDV_kostnad_m2_indeks == 105.5 &&
                    storedDataset().number(DAT::EIERS_FDV_KOSTNAD_M2) == 140;
         }},
        {"Sett standardverdi for datasettet lik denne verdi",
         [form] { form->record().set(BYG::FELLESKOSTNAD_M2, 77); }, "Standardverdien er oppdatert!",
         [] { return shell::glo().Felleskostnader == 77; }},
    };
    for (const auto& send : sends) {
        send.change();
        // Messages pile up over the rows, so the count is taken before each click; exactly one
        // more means that the send was told once.
        const qsizetype before = messages.asked().size();
        click(withTip(form, QString::fromUtf8(send.button)));
        ASSERT_EQ(messages.asked().size(), before + 1) << send.button;
        EXPECT_EQ(messages.last().text, QString::fromUtf8(send.told));
        EXPECT_TRUE(send.sent()) << send.button;
    }
}

TEST_F(BuildingFormTest, ADuplicateNumberKeepsTheFormOpenAndStoresNoPictures)
{
    addBuilding("        5", "Finnes");
    ui::FormWindow* form = open(ui::Insert);
    ASSERT_NE(form, nullptr);
    // The "5" is padded to the stored "        5", so it collides with the existing building
    // although the typed text looks different.
    setNumber(form, "5", "");
    // The picture waits in the panel. It may only be written after the building itself is stored,
    // or the existing building 5 would get it.
    form->findChild<ui::PicturesPanel*>("bilder")->dropFiles(1, {QUrl::fromLocalFile(image("x.png"))});
    click(form->okButton());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(messages.asked().isEmpty()) << "the duplicate is reported";
    EXPECT_EQ(pictureRecords("        5"), 0);
    // The insert was refused, so the older building must still have its own name.
    EXPECT_EQ(building("        5")->text(BYG::BYGGNAVN), "Finnes");
}

TEST_F(BuildingFormTest, SumAllOnABuildingWithoutRoomsShowsEachMissingAreaInOrder)
{
    addBuilding("        1", "Hall",
                {{BYG::BRUTTOAREAL, 201.0},
                 {BYG::NETTOAREAL, 80.0},
                 {BYG::UTLEIBART_AREAL_BRUTTO, 150.0},
                 {BYG::UTLEIBART_AREAL_NETTO, 100.0}});
    ui::FormWindow* form = open(ui::Change, "        1");
    ASSERT_NE(form, nullptr);
    // One answer for each message, in the order they appear. The fifth is the question about the
    // rental factor and gets 2, No; if a message is added or moved, this list must move with it.
    messages.answer({1, 1, 1, 1, 2, 1, 1, 1, 1, 1});
    click(form->findChild<QToolButton*>("summerAllt"));
    QStringList texts;
    for (const platform::MessageRequest& r : messages.asked())
        texts << r.text;
    EXPECT_EQ(texts,
              (QStringList{"Bruttoareal ikke registrert!", "Nettoareal ikke registrert!",
                           "Utleibart nettoareal ikke registrert!", "Utleibart bruttoareal ikke registrert!",
                           "Skal byggets uteleiefaktor endres?", "Ytterveggareal ikke registrert!",
                           "Antall dører ikke registrert!", "Renholdt areal ikke registrert!",
                           "Antall vinduer ikke registrert!", "Oppvarmet areal ikke registrert!"}));
    // With no rooms to sum, the area typed earlier is kept and not replaced by 0.
    EXPECT_DOUBLE_EQ(form->record().real(BYG::BRUTTOAREAL), 201.0);
    // 201 / 80 is 2.5125, held with two decimals as 2.51.
    EXPECT_EQ(form->record().decimal(BYG::BRUTTO_NETTO).toDouble(), 2.51)
        << "recomputed from the stored areas";
    EXPECT_EQ(form->record().decimal(BYG::BRUTTO_NETTO_LEIE).toDouble(), 0.0) << "answered No";

    // A later single sum asks only for its own area.
    const qsizetype before = messages.asked().size();
    // Clicked without settling, so the message must have been asked before click() returns.
    withTip(form, "Summer bruttoarealer fra rom")->click();
    ASSERT_EQ(messages.asked().size(), before + 1);
    EXPECT_EQ(messages.last().text, "Bruttoareal ikke registrert!");
}

// Each gross or rentable net area the user types and leaves asks whether the rental factor follows, once; an
// area left as it was, or one of the other areas, asks nothing. Typed key by key and left with Tab, the box
// on screen.
TEST_F(BuildingFormTest, ATypedGrossOrRentableNetAreaAsksForTheRentalFactor)
{
    // The rentable areas would give 150 / 100 = 1.5, so the 0.0 checked below shows that No really
    // left the factor alone.
    addBuilding("        1", "Hall",
                {{BYG::BRUTTOAREAL, 150.0},
                 {BYG::NETTOAREAL, 100.0},
                 {BYG::UTLEIBART_AREAL_BRUTTO, 150.0},
                 {BYG::UTLEIBART_AREAL_NETTO, 100.0}});
    test::BoxesOnScreen boxes;
    // Puts these boxes in place of the fixture's messages until the test ends, so the questions
    // are read from boxes.asked here.
    const platform::ScopedMessageBox onScreen(boxes);
    const struct {
        data::FieldRef field;
        const char* typed; // nothing typed: the entry only passed through
        double stored;
        bool asked;
    } cases[] = {
        {BYG::BRUTTOAREAL, "120", 120, true},
        {BYG::UTLEIBART_AREAL_NETTO, "90", 90, true},
        {BYG::BRUTTOAREAL, "", 150, false},
        {BYG::NETTOAREAL, "80", 80, false},
    };
    // The form is opened anew from the stored building for each case and cancelled at the end.
    // That is why the third case expects a gross area of 150 although the first one typed 120.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::FormWindow* form = open(ui::Change, "        1");
        ASSERT_NE(form, nullptr);
        // Focus only moves in an active window; without this, leaving the entry with Tab would not
        // be noticed.
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // Cleared after opening, so only questions caused by the entry are counted.
        boxes.asked.clear();
        auto* entry = form->control<QLineEdit>(c.field);
        ASSERT_NE(entry, nullptr);
        entry->setFocus();
        ASSERT_TRUE(settleUntil([&] { return entry->hasFocus(); }));
        // With nothing to type, the entry is just entered and left, and its value stays as stored.
        if (*c.typed) {
            entry->selectAll();
            QTest::keyClicks(entry, QString::fromLatin1(c.typed));
        }
        QTest::keyClick(entry, Qt::Key_Tab);
        settleUntil([] { return true; });
        EXPECT_EQ(boxes.asked, c.asked ? QStringList{"Skal byggets uteleiefaktor endres?"} : QStringList());
        EXPECT_DOUBLE_EQ(form->record().real(c.field), c.stored);
        EXPECT_EQ(form->record().decimal(BYG::BRUTTO_NETTO_LEIE).toDouble(), 0.0) << "answered No";
        // Left again without typing, it asks nothing more.
        entry->setFocus();
        // The value was already handled at the first Tab, so the count must stay at 1 for an area
        // that asks and at 0 for the others.
        QTest::keyClick(entry, Qt::Key_Tab);
        settleUntil([] { return true; });
        EXPECT_EQ(boxes.asked.size(), c.asked ? 1 : 0);
        form->cancel();
        closeWindows();
    }
}

// The lease tab's date is the shared lease-date filter typed as a date: blank while every date passes, a
// typed date taken when it is left, and emptied again to let every date pass.
TEST_F(BuildingFormTest, TheLeaseTabsDateIsTypedAndClearedAsTheSharedFilter)
{
    addBuilding("        1", "Hall");
    shell::glo().Avtaledato_filter = 0;
    ui::FormWindow* form = open(ui::Change, "        1");
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // A widget on a hidden tab cannot take focus, so the lease tab must be in front before
    // anything is typed.
    form->tabs()->setCurrentWidget(page(form, "Leieobjekter"));
    ui::PictureEntry* date = nullptr;
    for (ui::PictureEntry* e : page(form, "Leieobjekter")->findChildren<ui::PictureEntry*>())
        if (e->toolTip() == "Avtaledato")
            date = e;
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), "") << "no date: every lease date passes";
    // The digits 010125 are read as day, month and year and shown with points as 01.01.25. The
    // second case empties the same entry again, so it depends on the first having filled it.
    const struct {
        const char* typed;
        qint32 stored;
        const char* shown;
    } cases[] = {
        {"010125", platform::dayNumber(QDate(2025, 1, 1)), "01.01.25"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        date->setFocus();
        date->selectAll();
        // Typing an empty string would send no key and leave the selected date standing, so the
        // blank case presses Delete instead.
        if (*c.typed)
            QTest::keyClicks(date, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(date, Qt::Key_Delete);
        QTest::keyClick(date, Qt::Key_Tab);
        settleUntil([] { return true; });
        // The value is only expected after Tab: the filter takes the date when the entry is left.
        EXPECT_EQ(shell::glo().Avtaledato_filter, c.stored);
        EXPECT_EQ(date->text(), QString::fromLatin1(c.shown));
    }
    form->cancel();
}

TEST_F(BuildingFormTest, SumAllTakesTheRoomsAndTheRentalFactorOnYes)
{
    addBuilding("        1", "Hall");
    data::FileManager& rooms = layer->file(Tables::Rom);
    // The three rooms add up to 100 + 80 + 70 = 250 gross and 90 + 70 + 40 = 200 net.
    const struct {
        const char* nr;
        double gross, net;
        int notRentable;
    } rs[] = {{"1", 100, 90, 0}, {"2", 80, 70, 0}, {"3", 70, 40, 1}};
    for (const auto& r : rs) {
        ASSERT_EQ(rooms.prime(), data::Result::Ok);
        rooms.record().set(ROM::BYGNING_NR, "        1");
        rooms.record().set(ROM::ROM_NR, r.nr);
        rooms.record().set(ROM::BRUTTO_AREAL, r.gross);
        rooms.record().set(ROM::NETTO_AREAL, r.net);
        rooms.record().set(ROM::IKKE_UTLEIBART, r.notRentable);
        ASSERT_EQ(rooms.insert(), data::Result::Ok);
    }
    ui::FormWindow* form = open(ui::Change, "        1");
    ASSERT_NE(form, nullptr);
    // The rental factor worked out from the areas shows with a decimal point, and also at 0.
    auto* actual = form->findChild<QLabel*>("faktiskLeiefaktor");
    ASSERT_NE(actual, nullptr);
    EXPECT_EQ(actual->text().trimmed(), "0.00") << "no rentable net area yet";
    // All six answers are 1, so the question about the rental factor gets Yes, unlike in the test
    // without rooms.
    messages.answer({1, 1, 1, 1, 1, 1});
    form->findChild<QToolButton*>("summerAllt")->click();
    EXPECT_EQ(actual->text().trimmed(), "1.00");
    // A reference to the form's live record, so the values are those after the sum, before any
    // save.
    const Record& b = form->record();
    EXPECT_DOUBLE_EQ(b.real(BYG::BRUTTOAREAL), 250);
    EXPECT_DOUBLE_EQ(b.real(BYG::NETTOAREAL), 200);
    // 250 / 200 = 1.25. The rental factor further down is 200 / 200 = 1.0, the same value the
    // label shows as 1.00.
    EXPECT_EQ(b.decimal(BYG::BRUTTO_NETTO).toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(b.real(BYG::UTLEIBART_AREAL_NETTO), 200);
    EXPECT_DOUBLE_EQ(b.real(BYG::UTLEIBART_AREAL_BRUTTO), 200);
    EXPECT_EQ(b.decimal(BYG::BRUTTO_NETTO_LEIE).toDouble(), 1.0);
}

TEST_F(BuildingFormTest, TheValueButtonsWaitForTheirDivisors)
{
    addBuilding("        1", "Hall");
    ui::FormWindow* form = open(ui::Change, "        1");
    ASSERT_NE(form, nullptr);
    auto* rate = form->findChild<QPushButton*>("kalkulerKapitalkostnad");
    auto* back = form->findChild<QPushButton*>("kalkulerMarkedsverdiFraKostnad");
    auto* fromSale = form->findChild<QToolButton*>("tildelMarkedsverdi");
    // Values set straight in the record do not pass the controls, so the buttons only follow after
    // a refresh. The test refreshes after each such change it wants to see.
    form->refreshControls();
    EXPECT_FALSE(rate->isEnabled());
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(fromSale->isEnabled());
    Record& b = form->record();
    // Rate, market value and index are set but the rentable area is still 0. The cost per m2 would
    // divide by that area, so the button must stay disabled.
    b.set(BYG::KAPITALISERINGSRENTE, 6.5);
    b.set(BYG::MARKEDSVERDI, 2000000);
    b.set(BYG::MARKEDSVERDI_INDEKS, 100.0);
    form->refreshControls();
    EXPECT_FALSE(rate->isEnabled()) << "no rentable area yet";
    b.set(BYG::UTLEIBART_AREAL_BRUTTO, 1000.0);
    form->refreshControls();
    ASSERT_TRUE(rate->isEnabled());
    rate->click();
    // 6.5 % of 2000000 is 130000 a year; over 1000 m2 that is 130 per m2.
    EXPECT_EQ(b.number(BYG::KAPITALKOSTNAD_M2), 130);
    // Enabled without a refresh from the test: the click itself has updated the controls now that
    // there is a cost to work back from.
    EXPECT_TRUE(back->isEnabled());
    // Emptied first, so the value checked next can only come from the calculation: 130 * 1000 /
    // 0.065 = 2000000.
    b.set(BYG::MARKEDSVERDI, 0);
    back->click();
    EXPECT_EQ(b.number(BYG::MARKEDSVERDI), 2000000);
}

// The tab "Økonomi" says what the technical value is worked out from and where the capitalisation rate is
// set; the index of the day and its date are entries of their own that refuse what they cannot hold; the
// ownership is one of the kinds, never the filters' "Alle".
TEST_F(BuildingFormTest, TheEconomyTabShowsItsNotesAndTheIndexOfTheDayWithItsDate)
{
    addBuilding("        1", "Hall");
    // Both shared values start at 0, which the two entries must show as blank and not as a zero or
    // a first day.
    shell::glo().Indeks = 0;
    shell::glo().Indeks_dato = 0;
    ui::FormWindow* form = open(ui::Change, "        1");
    ASSERT_NE(form, nullptr);
    auto* technical = form->findChild<QLabel*>("tekniskVerdiMerknad");
    ASSERT_NE(technical, nullptr);
    EXPECT_TRUE(technical->text().startsWith("registrert under NS3457 - Bygningsfunksjoner."));
    EXPECT_TRUE(technical->text().contains("og begge indekser må være angitt!"));
    auto* rate = form->findChild<QLabel*>("kapitaliseringsrenteMerknad");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->text(), "Kapitaliseringsrente angis i datasett!");

    auto* index = form->findChild<QLineEdit*>("regulertIndeks");
    auto* day = form->findChild<QLineEdit*>("regulertIndeksDato");
    ASSERT_NE(index, nullptr);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(index->text(), "");
    EXPECT_EQ(day->text(), "") << "no date shows as blanks";
    index->setFocus();
    // The x is refused as it is typed while the rest is kept, and the comma is the decimal sign,
    // so 112,5 becomes 112.5.
    QTest::keyClicks(index, "1x12,5");
    EXPECT_EQ(index->text(), "112,5");
    // Key presses alone do not finish an edit. The signal is sent by hand, as leaving the entry
    // would, and the shared index is checked after it.
    emit index->editingFinished();
    EXPECT_DOUBLE_EQ(shell::glo().Indeks, 112.5);
    // Day and month may be typed with one digit; they are filled out to two when the entry is
    // left.
    test::typeInto(day, "1.2.26");
    EXPECT_EQ(day->text(), "01.02.26");
    EXPECT_EQ(shell::glo().Indeks_dato, platform::dayNumber(QDate(2026, 2, 1)));
    // February has no 30th. The text stays for the user to correct, but the shared date keeps the
    // last valid day, 1 February 2026.
    test::typeInto(day, "30.02.26");
    EXPECT_EQ(day->text(), "30.02.26") << "kept for correction";
    EXPECT_EQ(shell::glo().Indeks_dato, platform::dayNumber(QDate(2026, 2, 1)));
    shell::glo().Indeks = 0;
    shell::glo().Indeks_dato = 0;

    auto* ownership = test::formControl<QComboBox>(form, "Eierforhold:");
    ASSERT_NE(ownership, nullptr);
    // findText gives -1 when no item has the text.
    EXPECT_EQ(ownership->findText("Alle"), -1);
}
