/*
 * Drives the drawing list, the drawing and document forms and the dropping of files through real
 * windows, then reads back form records, stored rows and messages. Windows open and close while
 * events are handled, so a call, click or drop is followed by settleUntil before its result is
 * read. The chosen building, the chosen category and the category confirmed last are shared by the
 * whole program, so the fixture blanks them before and after a test. A form is called through a
 * context whose record must be primed before the call.
 */
#include "property/Drawings.h"

#include "data/FileManager.h"
#include "platform/core/DayNumber.h"
#include "property/core/DocumentFiles.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FileDrop.h"
#include "ui/FormWindow.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace eira;
using data::Record;
using test::settleUntil;

namespace {

// Starts a test with "Plan" as the chosen category, no chosen building and one stored building,
// number 12, named "Hall". Tests that need a chosen building set it themselves.
class DrawingsTest : public test::WindowFixture {
protected:
    DrawingsTest()
    {
        // Must come before the category is set below, since it blanks that value too.
        resetValues();
        shell::choiceLists().drawingCategories = {"Alle", "Kart", "Plan", "Snitt", "Fasade"};
        shell::glo().Tegning_kategori = QStringLiteral("Plan");
        // Building numbers are right-aligned text of nine characters, so 12 is stored with seven
        // blanks before it. Rows that point to the building need the same blanks.
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, "       12"}, {BYG::BYGGNAVN, "Hall"}});
    }
    ~DrawingsTest() override
    {
        // The windows go first, so that none of them is still open when the shared values are
        // blanked.
        closeWindows();
        resetValues();
    }
    static void resetValues()
    {
        shell::glo().Bygning_nr = QString();
        shell::glo().Tegning_kategori = QString();
        property::lastDrawingCategory().clear();
    }

    // Stores a drawing without a drawing number of its own in TEGNING_NR. The file name is made
    // from the given number, so "P1" gives "/srv/tegn/P1.dwg"; no such file is created.
    void addDrawing(const QString& building, const QString& category, const QString& number)
    {
        addRow(Tables::Tegninger, {{TEG::BYGNING_NR, building},
                                   {TEG::TEGNING_KATEGORI, category},
                                   {TEG::TEGNINGENS_NR, number},
                                   {TEG::FILNAVN, "/srv/tegn/" + number + ".dwg"}});
    }

    // Calls a form as a list does, with the record primed by `prime`.
    ui::FormWindow* callForm(ui::Context::Procedure form, const QString& name, quint8 request,
                             const std::function<void(Record&)>& prime)
    {
        context = newContext();
        // A name other than "FormTegning" is taken to mean the document form, so another form
        // would need its own table here.
        data::TableRef table = name == "FormTegning" ? Tables::Tegninger : Tables::Dokumenter;
        Record& r = context->record(table);
        r.clear();
        prime(r);
        ui::call(context, form, request);
        // Assigned inside the condition, so the caller gets what the last look found: the form, or
        // null when the wait ended without one. Callers assert on it before use.
        ui::FormWindow* w = nullptr;
        settleUntil([&] { return (w = test::windowOf<ui::FormWindow>(name)) != nullptr; });
        return w;
    }

    // Hands the addresses straight to the list's drop handler, without a simulated drag. The
    // condition holds at once, so the call to settleUntil is there for the events it lets run, in
    // which a form or message can appear.
    static void dropOn(QWidget* list, const QList<QUrl>& urls)
    {
        list->findChild<ui::FileDrop*>()->drop(urls);
        settleUntil([] { return true; });
    }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(DrawingsTest, TheFormsTextsAndRightsDifferOnlyWhereTheyShould)
{
    // With rights 4 a deletion and a new record are allowed, with 2 a deletion is refused, and
    // with 1 the form can only be read. The two delete prompts differ in one letter, "OK" for
    // drawings and "Ok" for documents, so the texts can't be merged into one.
    const struct {
        const char* form;
        ui::Context::Procedure procedure;
        int rights;
        quint8 request;
        const char* message;
        bool ok;
    } cases[] = {
        {"FormTegning", property::FormTegning, 4, ui::Delete, "Tast OK for å slette", true},
        {"FormDokument", property::FormDokument, 4, ui::Delete, "Tast Ok for å slette", true},
        {"FormTegning", property::FormTegning, 2, ui::Delete, "Ikke slettetilgang!", false},
        {"FormDokument", property::FormDokument, 1, ui::Change, "Kun lesetilgang!", false},
        {"FormTegning", property::FormTegning, 4, ui::Insert, "Ny post vil bli lagret", true},
        {"FormDokument", property::FormDokument, 1, ui::View, "Kun lesetilgang!", false},
    };
    for (const auto& c : cases) {
        // Rights are set for the table's name and must be in place before the form is called,
        // because its message and OK button are checked as it opens.
        setRights(c.form == QLatin1String("FormTegning") ? "Tegninger" : "Dokumenter", c.rights);
        ui::FormWindow* form = callForm(c.procedure, c.form, c.request, [](Record&) {});
        ASSERT_NE(form, nullptr) << c.form;
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.message)) << c.form << c.rights;
        EXPECT_EQ(form->okButton()->isEnabled(), c.ok) << c.form << c.rights;
        // Closed before the next turn, because the form is looked up by name and a leftover one
        // could be found in place of the new one.
        form->cancel();
        settleUntil([] { return true; });
    }
}

TEST_F(DrawingsTest, ANewDrawingKeepsItsPrimingTakesTheLastCategoryAndStampsOnOk)
{
    // Differs from the "Plan" primed below, so a form that put the last category over its caller's
    // would show "Snitt".
    property::lastDrawingCategory() = "Snitt";
    ui::FormWindow* form = callForm(property::FormTegning, "FormTegning", ui::Insert, [](Record& r) {
        property::primeDrawing(r, {"       12", "Plan", "/srv/tegn/A-101.plan.dwg", false});
    });
    ASSERT_NE(form, nullptr);
    // The number is the file name up to its first dot: "A-101.plan.dwg" gives "A-101", not
    // "A-101.plan".
    EXPECT_EQ(form->record().text(TEG::TEGNINGENS_NR), "A-101");
    EXPECT_EQ(form->record().text(TEG::TEGNING_KATEGORI), "Plan")
        << "the category its caller gave stands over the one confirmed last";
    bool named = false;
    // The label is known only by its text, so all labels of the form are searched for the name
    // stored with building 12.
    for (QLabel* l : form->findChildren<QLabel*>())
        named = named || l->text() == "Hall";
    EXPECT_TRUE(named) << "the building's name beside its number";

    // A cancelled file dialog keeps the file; a chosen file replaces it.
    QToolButton* choose = nullptr;
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->toolTip() == "Velg tegningsfile")
            choose = b;
    ASSERT_NE(choose, nullptr);
    // The answer has to be set before the click, since the click is what asks for the file.
    dialogs.cancelNext();
    choose->click();
    EXPECT_EQ(form->record().text(TEG::FILNAVN), "/srv/tegn/A-101.plan.dwg");
    EXPECT_EQ(dialogs.last().filter, "All Files|*.*");
    EXPECT_EQ(dialogs.last().qtFilter(), "All Files (*)") << "files without a type are shown too";
    dialogs.answer("/srv/tegn/B-7.dwg");
    choose->click();
    EXPECT_EQ(form->record().text(TEG::FILNAVN), "/srv/tegn/B-7.dwg");

    // A third category, neither the primed "Plan" nor the earlier "Snitt". When "Fasade" is the
    // last category afterwards, it can only have come from the record that OK confirmed.
    form->record().set(TEG::TEGNING_KATEGORI, "Fasade");
    form->okButton()->click();
    settleUntil([] { return true; });
    const std::vector<Record> rows = storedRows(Tables::Tegninger, TEG::TEGNING_KEY1);
    ASSERT_EQ(rows.size(), 1u);
    // Neither the drawing number nor the registration ident was primed above, so both are filled
    // in on the way to the table.
    EXPECT_GT(rows[0].number(TEG::TEGNING_NR), 0);
    EXPECT_EQ(rows[0].text(TEG::REG_IDENT), "VAKTER");
    EXPECT_EQ(property::lastDrawingCategory(), "Fasade");

    // OK in a drawing's delete form confirms its category too.
    property::lastDrawingCategory() = "Snitt";
    const Record stored = rows[0];
    // The whole stored record is primed, with its drawing number, so the delete form has an
    // existing row to remove. The last category was put back to "Snitt" just before, which makes
    // the final check depend on this OK.
    form = callForm(property::FormTegning, "FormTegning", ui::Delete, [&](Record& r) { r = stored; });
    ASSERT_NE(form, nullptr);
    form->okButton()->click();
    settleUntil([] { return true; });
    EXPECT_TRUE(storedRows(Tables::Tegninger, TEG::TEGNING_KEY1).empty());
    EXPECT_EQ(property::lastDrawingCategory(), "Fasade");
}

TEST_F(DrawingsTest, ADocumentIsNumberedInItsYearAndNotStamped)
{
    ui::FormWindow* form = callForm(property::FormDokument, "FormDokument", ui::Insert, [](Record& r) {
        property::primeBuildingDocument(r, "       12", "/srv/dok/Skjøte.pdf");
    });
    ASSERT_NE(form, nullptr);
    // The description is proposed from the file name without its type: "Skjøte.pdf" gives
    // "Skjøte".
    EXPECT_EQ(form->record().text(DOK::BESKRIVELSE), "Skjøte");
    // A null control means that the form has no field with that prompt. Documents are not stamped,
    // and the form offers no place to see a stamp either.
    for (const char* prompt : {"Reg. dato:", "Reg. ident:"})
        EXPECT_EQ(test::formControl(form, QString::fromUtf8(prompt)), nullptr) << prompt;
    QLineEdit* description = test::formControl(form, "Beskrivelse:");
    ASSERT_NE(description, nullptr);
    description->setFocus();
    // Selecting first makes the typed text replace the proposed "Skjøte" rather than add to it.
    // Tab then leaves the field before OK, as a user ends an entry.
    description->selectAll();
    QTest::keyClicks(description, "Skjøte 1998");
    QTest::keyClick(description, Qt::Key_Tab);
    form->okButton()->click();
    settleUntil([] { return true; });
    const std::vector<Record> rows = storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY1);
    ASSERT_EQ(rows.size(), 1u);
    // The table was empty, so the first document gets number 1.
    EXPECT_EQ(rows[0].number(DOK::DOKUMENT_NR), 1);
    EXPECT_EQ(rows[0].text(DOK::BYGNING_NR), "       12");
    EXPECT_EQ(rows[0].text(DOK::BESKRIVELSE), "Skjøte 1998");
    // The drawing stored in the test above had an ident after the same kind of OK; a document must
    // stay blank here and keep 0 as its date.
    EXPECT_EQ(rows[0].text(DOK::REG_IDENT), "");
    EXPECT_EQ(rows[0].number(DOK::REG_DATO), 0);
}

TEST_F(DrawingsTest, TheListFollowsTheBuildingAndTheCategory)
{
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "        7"}, {BYG::BYGGNAVN, "Lager"}});
    // The counts below follow from these three rows: "Plan" alone gives P1 and P2, "Alle" gives
    // all three, and "Alle" with building 12 gives P1 and S1.
    addDrawing("       12", "Plan", "P1");
    addDrawing("       12", "Snitt", "S1");
    addDrawing("        7", "Plan", "P2");
    auto* list = openWindow<ui::BrowseWindow>(property::BrowTegninger, "BrowTegninger");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tegninger");
    EXPECT_EQ(list->model().rowCount(), 2) << "the plans of every building";

    auto* category = list->findChild<QComboBox*>();
    category->setCurrentText("Alle");
    // Setting the text from code changes the box but does not emit activated, which Qt keeps for a
    // choice made by the user, so the signal is sent by hand.
    emit category->activated(category->currentIndex());
    EXPECT_EQ(list->model().rowCount(), 3);
    QLineEdit* number = nullptr;
    for (QLineEdit* e : list->findChildren<QLineEdit*>())
        if (e->toolTip() == "Bygning nr")
            number = e;
    ASSERT_NE(number, nullptr);
    number->setText("12");
    // setText clears the modified mark and does not emit editingFinished, so both are supplied
    // here to make the text count as typed.
    number->setModified(true);
    emit number->editingFinished();
    settleUntil([] { return true; });
    // The typed "12" is padded to the nine characters the building number is stored with; without
    // the blanks it would not equal the number in the drawing rows.
    EXPECT_EQ(shell::glo().Bygning_nr.text(), "       12");
    EXPECT_EQ(list->model().rowCount(), 2);
    bool named = false;
    for (QLabel* l : list->findChildren<QLabel*>())
        named = named || l->text() == "Hall";
    EXPECT_TRUE(named);

    // "Åpne tegning" opens the highlighted drawing's file.
    list->setCurrentRow(0);
    press(list, "Åpne tegning");
    EXPECT_TRUE(desktop.opened.isEmpty()) << "a file that is not there opens nothing";
}

// A name stored cut would name no file; a folder or a name the program cannot
// read back is no drawing file. Each such drop is refused whole with a message.
TEST_F(DrawingsTest, ADropOfAFolderAnUnreadableNameOrAPathLongerThanItsFieldIsRefused)
{
    QTemporaryDir dir;
    const QString fine = dir.filePath("A-101.dwg");
    QString deep = dir.path();
    // Each turn adds 13 characters until the folder path has at least 200. With the nine of
    // "/plan.dwg" the file's path has at least 209, past the 200 the field holds.
    while (deep.size() < 200)
        deep += "/underkatalog";
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString tooLong = deep + "/plan.dwg";
    // Both files are really created, so the long one can't be refused merely for not being there.
    for (const QString& f : {fine, tooLong}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.toStdString();
    }
    // The single byte F8 is not valid UTF-8, where "ø" takes two bytes. Slashes are left out of
    // the percent encoding so that the address keeps its folders.
    const QByteArray latin1Name = QFile::encodeName(dir.path()) + "/R\xf8r.dwg"; // "Rør" written in Latin-1
    const QUrl unreadable(QStringLiteral("file://") + QString::fromLatin1(latin1Name.toPercentEncoding("/")));
    auto* list = openWindow<ui::BrowseWindow>(property::BrowTegninger, "BrowTegninger");
    ASSERT_NE(list, nullptr);
    // Without a chosen building a drop does nothing, so one is set to make sure that it is the
    // file that stops the drop.
    shell::glo().Bygning_nr = "       12";
    const struct {
        QUrl url;
        const char* told;
    } cases[] = {
        {QUrl::fromLocalFile(dir.path()), "er en katalog, ikke en fil"},
        {unreadable, "ikke gyldig UTF-8"},
        {QUrl::fromLocalFile(tooLong), "Feltet har plass til 200 tegn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        messages.clear();
        // The good file goes first in each drop. That no form opens for it shows that the drop is
        // checked as a whole before anything is started.
        dropOn(list, {QUrl::fromLocalFile(fine), c.url});
        EXPECT_EQ(test::windowOf<ui::FormWindow>("FormTegning"), nullptr);
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_TRUE(messages.last().text.contains(c.told)) << messages.last().text.toStdString();
    }
    EXPECT_TRUE(storedRows(Tables::Tegninger, TEG::TEGNING_KEY1).empty());
}

TEST_F(DrawingsTest, DroppedFilesEachBecomeADrawingOfTheChosenBuildingAndNeedOne)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("A-101.plan.dwg");
    const QString b = dir.filePath("B-2.dwg");
    for (const QString& f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto* list = openWindow<ui::BrowseWindow>(property::BrowTegninger, "BrowTegninger");
    ASSERT_NE(list, nullptr);

    // Without a building a drop does nothing.
    dropOn(list, {QUrl::fromLocalFile(a)});
    EXPECT_EQ(test::windowOf<ui::FormWindow>("FormTegning"), nullptr);

    // A remote address is refused whole.
    shell::glo().Bygning_nr = "       12";
    dropOn(list, {QUrl::fromLocalFile(a), QUrl("https://example.org/x.dwg")});
    EXPECT_EQ(test::windowOf<ui::FormWindow>("FormTegning"), nullptr);
    ASSERT_FALSE(messages.asked().isEmpty());

    dropOn(list, {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    QStringList numbers;
    // The forms are handled one after the other, in the order the files were dropped. Each turn
    // looks the form up anew, and the numbers are gathered to prove the order.
    for (int i = 0; i < 2; ++i) {
        ui::FormWindow* form = nullptr;
        ASSERT_TRUE(
            settleUntil([&] { return (form = test::windowOf<ui::FormWindow>("FormTegning")) != nullptr; }));
        numbers << form->record().text(TEG::TEGNINGENS_NR);
        EXPECT_EQ(form->record().text(TEG::BYGNING_NR), "       12");
        EXPECT_EQ(form->record().text(TEG::TEGNING_KATEGORI), "Plan");
        form->okButton()->click();
        // The closed form is deleted while the events are handled.
        const QPointer<ui::FormWindow> closing(form);
        // Without this wait the next turn could find the form just closed instead of the one for
        // the second file.
        settleUntil([&] { return !closing || !closing->isVisible(); });
    }
    EXPECT_EQ(numbers, (QStringList{"A-101", "B-2"}));
    EXPECT_EQ(storedRows(Tables::Tegninger, TEG::TEGNING_KEY1).size(), 2u);
    EXPECT_EQ(list->model().rowCount(), 2);

    // "Kopi" stands between "Endre" and "Slette", and is described by the category chosen, as a new drawing
    // is.
    const auto x = [list](const char* text) { return test::buttonOf(list, text)->mapTo(list, QPoint()).x(); };
    EXPECT_LT(x("&Endre"), x("Kopi"));
    EXPECT_LT(x("Kopi"), x("&Slette"));
    // Both rows were stored as "Plan", so "Snitt" in the copy can only come from the category
    // chosen now.
    shell::glo().Tegning_kategori = "Snitt";
    list->setCurrentRow(0);
    press(list, "Kopi");
    ui::FormWindow* copy = nullptr;
    ASSERT_TRUE(
        settleUntil([&] { return (copy = test::windowOf<ui::FormWindow>("FormTegning")) != nullptr; }));
    EXPECT_EQ(copy->record().text(TEG::TEGNINGENS_NR), "A-101");
    EXPECT_EQ(copy->record().text(TEG::TEGNING_BETEGNELSE), "Snitt");
    // A copy is a drawing of its own and must not carry the number of the row it was made from.
    EXPECT_NE(copy->record().number(TEG::TEGNING_NR), list->model().recordAt(0).number(TEG::TEGNING_NR));
    copy->cancel();
}

// The revision is counted up and down in a spin box within what the field holds, blank at 0; the revision
// and registration dates read as the list shows them, with a two-digit year.
TEST_F(DrawingsTest, TheRevisionIsASpinBoxAndItsDatesHaveTwoDigitYears)
{
    // Dates are held as day numbers. The same day is given to both date fields, and each should
    // read "05.03.26".
    const qint32 march5 = platform::dayNumber(QDate(2026, 3, 5));
    ui::FormWindow* form = callForm(property::FormTegning, "FormTegning", ui::Insert, [march5](Record& r) {
        property::primeDrawing(r, {"       12", "Plan", "/srv/tegn/A-1.dwg", false});
        r.set(TEG::REVIDERT_NR, 3);
        r.set(TEG::REVIDERT_DATO, march5);
        r.set(TEG::REG_DATO, march5);
    });
    ASSERT_NE(form, nullptr);
    auto* revision = form->control<QSpinBox>(TEG::REVIDERT_NR);
    ASSERT_NE(revision, nullptr);
    EXPECT_EQ(revision->toolTip(), "Revisjonsnummer");
    EXPECT_EQ(revision->value(), 3);
    for (const data::FieldRef date : {TEG::REVIDERT_DATO, TEG::REG_DATO})
        EXPECT_EQ(form->control<QLineEdit>(date)->text(), "05.03.26") << date.field;

    QTest::keyClick(revision, Qt::Key_Up);
    // The record follows the spin box at once, from 3 to 4, without waiting for OK.
    EXPECT_EQ(form->record().number(TEG::REVIDERT_NR), 4);
    QTest::keyClick(revision, Qt::Key_A, Qt::ControlModifier);
    // The typed digits replace the selected 4. "3" and "30" are accepted, but the last 0 would
    // make 300 and is refused, which leaves 30.
    QTest::keyClicks(revision, "300");
    EXPECT_EQ(revision->value(), 30) << "a revision past what the field holds is refused as it is typed";
    revision->setValue(0);
    // Trimmed, because the box may show blanks instead of an empty text. The two steps up that
    // follow count from 0, so 2 is what gets stored.
    EXPECT_EQ(revision->text().trimmed(), "") << "no revision shows blank";
    QTest::keyClick(revision, Qt::Key_Up);
    QTest::keyClick(revision, Qt::Key_Up);

    form->okButton()->click();
    settleUntil([] { return true; });
    const std::vector<Record> rows = storedRows(Tables::Tegninger, TEG::TEGNING_KEY1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number(TEG::REVIDERT_NR), 2);
    EXPECT_EQ(rows[0].number(TEG::REVIDERT_DATO), march5);
}
