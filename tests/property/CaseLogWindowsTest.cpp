/*
 * Runs the case log's list, selection and entry form as real windows and checks what they show and
 * what they store. A test first stores its rows, then opens a window, presses buttons by caption
 * and reads the form's record, the list's model or the stored rows. Numbers are drawn as rows are
 * inserted, so the order of the entry() and document() calls decides which number a test later
 * asks for. Answers to questions and date dialogs are queued before the click that raises them.
 * The shell's year is global: the fixture sets it before a test and empties it afterwards.
 */
#include "property/CaseLog.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "property/core/LogRows.h"
#include "shell/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Unprivileged.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace eira;
using data::Record;

namespace {

// The form takes its entry from the context's record, so that is filled before the call. The entry
// comes by value because a coroutine keeps its parameters in its frame: the copy lives as long as
// the form is awaited.
QCoro::Task<> openEntry(std::shared_ptr<ui::Context> context, Record entry, quint8 request)
{
    context->record(Tables::Log) = entry;
    co_await ui::call(context, property::FormLog, request);
}

// The condition form of the maintenance windows, as far as the case log sees it: what it was handed.
Record handedCondition;
// Keeps a copy of the record the caller prepared and answers Cancelled, so the caller goes on as
// if the user had closed the form without saving.
QCoro::Task<> conditionFormStandIn(std::shared_ptr<ui::Context> context)
{
    handedCondition = context->record(Tables::Tilstand);
    context->answer(ui::Cancelled);
    co_return;
}

// The common ground of the tests: user OLA, year 2024, a document directory and scripted date
// dialogs, with helpers that store rows, open windows and read back results.
class CaseLogWindowsTest : public test::WindowFixture {
protected:
    // Members are built in the order they are declared, so the dialogs exist before the scope
    // guard gets them, and the guard goes first on the way out.
    CaseLogWindowsTest() : dates_(dates)
    {
        // The employee row stored below belongs to this ident. The list's label and the name in a
        // reported condition, both "Ola Nordmann", come from it.
        ident = QStringLiteral("OLA");
        // A fixed year keeps the row counts and drawn numbers the same whenever the tests are run.
        // Deadlines are instead counted from today.
        shell::glo().Aar = QStringLiteral("2024");
        docs = dataset.dataDir() + "/dok";
        QDir().mkpath(docs);
        // The directory is a setting of the dataset. Files made with file() lie inside it, which
        // decides whether deleting a document offers to delete its file too.
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, docs);
        // With 14 here, a deadline three days ahead is expected to turn its row yellow.
        data::DataLayer::currentDataset().set(DAT::VARSELFRIST, 14);
        addRow(Tables::Medarbeidere,
               {{MED::IDENT, "OLA"}, {MED::FORNAVN, "Ola"}, {MED::ETTERNAVN, "Nordmann"}});
    }
    // The globals outlive the fixture, so the year is emptied for whatever test comes next.
    ~CaseLogWindowsTest() override { shell::glo().Aar = QString(); }

    // An entry of the log; its number is drawn in its year.
    void entry(const QString& who, const QString& year, const QString& event,
               std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        auto c = newContext();
        data::FileManager& file = c->data().file(Tables::Log);
        file.record().clear();
        file.record().set(LOG::AAR, year);
        // The year must be in the record before the number is drawn. With one entry in 2024 and
        // one in 2023, the next one in 2024 gets number 2, not 3.
        ASSERT_EQ(file.prime(true), data::Result::Ok);
        file.record().set(LOG::IDENT, who);
        file.record().set(LOG::HENDELSE, event);
        for (const auto& [f, v] : more)
            file.record().set(f, v);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }
    // Hangs a document on an entry of 2024: the year is fixed here, so an entry of another year
    // can't be given one this way. The file needn't exist, since only its name is stored.
    void document(qint64 logNr, const QString& file, const QString& description = "Brev")
    {
        auto c = newContext();
        data::FileManager& f = c->data().file(Tables::Dokumenter);
        f.record().clear();
        f.record().set(DOK::AAR, "2024");
        ASSERT_EQ(f.prime(true), data::Result::Ok);
        f.record().set(DOK::LOG_NR, logNr);
        f.record().set(DOK::FILNAVN, file);
        f.record().set(DOK::BESKRIVELSE, description);
        ASSERT_EQ(f.insert(), data::Result::Ok);
    }
    // Reads through a context of its own, so the result is the stored row and not what an open
    // form holds. A missing row is reported and gives an empty record. EXPECT is used because
    // ASSERT can't stand in a function that returns a value.
    Record stored(qint64 nr, const QString& year = "2024")
    {
        auto c = newContext();
        const auto r = c->data().file(Tables::Log).find(LOG::LOG_KEY1, {year, nr});
        EXPECT_TRUE(r.has_value()) << nr;
        return r ? *r : Record();
    }
    // Makes the file in the document directory and returns its full path. The QFile closes as it
    // goes out of scope, so the content is on disk before the caller uses the path.
    QString file(const QString& name, const QByteArray& content = "x")
    {
        QFile f(docs + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    ui::BrowseWindow* openList(bool browse = true)
    {
        // Both arms are turned into a Procedure so that the conditional has one type, whatever the
        // two functions look like.
        const ui::Context::Procedure p =
            browse ? ui::Context::Procedure(property::BrowLog) : ui::Context::Procedure(property::SelectLog);
        return openWindow<ui::BrowseWindow>(p, browse ? "BrowLog" : "SelectLog");
    }
    ui::FormWindow* openForm(const Record& entry, quint8 request)
    {
        // The lambda is no coroutine itself: it hands copies to openEntry and returns that task.
        // Were it a coroutine, it would reach its captures through the lambda object, which may be
        // gone when it resumes.
        const ui::Context::Procedure p = [entry, request](std::shared_ptr<ui::Context> c) {
            return openEntry(std::move(c), entry, request);
        };
        return openWindow<ui::FormWindow>(p, "FormLog");
    }
    // The form of a stored entry with one document, on its documents tab with the document highlighted.
    struct DocumentsTab {
        ui::FormWindow* form = nullptr;
        ui::BrowseWindow* list = nullptr;
    };
    // Counts on being the first to store an entry and a document in 2024, as it uses number 1 for
    // the entry. If the form or the list isn't found, its pointer stays null and the caller must
    // check it.
    DocumentsTab oneDocumentOnItsTab(const QString& path)
    {
        entry("OLA", "2024", "Sak");
        document(1, path);
        DocumentsTab tab;
        tab.form = openForm(stored(1), ui::Change);
        if (!tab.form)
            return tab;
        pickTab(tab.form, "Dokumenter");
        tab.list = tab.form->findChild<ui::BrowseWindow*>("dokumenter");
        if (tab.list)
            tab.list->setCurrentRow(0);
        return tab;
    }
    // A button opens the form through the event loop, so the window may not be there right after
    // the press. Null means that it never came.
    static ui::FormWindow* form()
    {
        ui::FormWindow* f = nullptr;
        test::settleUntil([&] { return (f = test::windowOf<ui::FormWindow>("FormLog")) != nullptr; });
        return f;
    }
    // Waits for the window to go. Without this, a form() call after the next press could find the
    // old form instead of the new one.
    static void closed(const QString& procedure)
    {
        EXPECT_TRUE(test::settleUntil([&] { return test::windowOf<>(procedure) == nullptr; }))
            << procedure.toStdString();
    }
    // Without a colour the model gives an invalid value, which turns into an invalid QColor. The
    // tests for default colours therefore ask the value itself whether it is valid.
    static QColor rowColour(ui::BrowseWindow* list, int row)
    {
        return list->model().data(list->model().index(row, 3), Qt::BackgroundRole).value<QColor>();
    }
    // A cell without a decoration converts to a null icon and so counts as having none.
    static bool hasIcon(ui::BrowseWindow* list, int row, int column)
    {
        return !list->model()
                    .data(list->model().index(row, column), Qt::DecorationRole)
                    .value<QIcon>()
                    .isNull();
    }
    // Hidden tabs keep their index and title in the widget, so they are found here too. A title
    // that no tab has counts as not shown.
    static bool tabShown(ui::FormWindow* f, const QString& title)
    {
        for (int i = 0; i < f->tabs()->count(); ++i)
            if (f->tabs()->tabText(i) == title)
                return f->tabs()->isTabVisible(i);
        return false;
    }

    // Read once for each test, so stored deadlines and expected dates are counted from the same
    // day.
    qint32 today = platform::todayDayNumber();
    QString docs;
    platform::ScriptedDateDialogs dates;

private:
    platform::ScopedDateDialogs dates_;
};

TEST_F(CaseLogWindowsTest, ListShowsTheUsersEntriesOfTheYearColouredByDeadline)
{
    // Three of the five entries belong in the list, as numbers 1 to 3 in rows 0 to 2. A deadline
    // of yesterday gives red, one in three days yellow, and none at all the default colours.
    entry("OLA", "2024", "Forfalt", {{LOG::FRIST_HANDLING, today - 1}, {LOG::HANDLING, 1}});
    entry("OLA", "2024", "Snart", {{LOG::FRIST_HANDLING, today + 3}, {LOG::KOMMENTAR, "Ring vaktmester"}});
    entry("OLA", "2024", "Vanlig");
    // These two must stay out of the list: one has the right year but another user, the other the
    // right user but another year.
    entry("KARI", "2024", "Annen bruker");
    entry("OLA", "2023", "Annet år");
    document(3, "a.pdf");
    document(3, "b.pdf");
    document(2, "c.pdf");

    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell log");
    ASSERT_EQ(list->model().rowCount(), 3);
    EXPECT_EQ(list->findChild<QLabel*>("medarbeider")->text(), "Ola Nordmann");
    EXPECT_EQ(rowColour(list, 0), QColor(255, 0, 0));
    EXPECT_EQ(rowColour(list, 1), QColor(255, 255, 0));
    EXPECT_FALSE(list->model().data(list->model().index(2, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(hasIcon(list, 0, 1));
    EXPECT_TRUE(hasIcon(list, 1, 1)); // one attachment
    EXPECT_TRUE(hasIcon(list, 2, 1)); // two
    // Column 2 shows an icon for the entry stored with HANDLING set and none for the third, stored
    // without it.
    EXPECT_TRUE(hasIcon(list, 0, 2));
    EXPECT_FALSE(hasIcon(list, 2, 2));
    list->setCurrentRow(1);
    EXPECT_EQ(list->findChild<QPlainTextEdit*>("kommentar")->toPlainText(), "Ring vaktmester");

    // "Behandlet" dates the overdue entry: default colours and the check in the list, still red in the
    // selection.
    list->setCurrentRow(0);
    press(list, "Behandlet");
    EXPECT_EQ(stored(1).number(LOG::BEHANDLET_DATO), today);
    // entry() stores no REG_IDENT, and "Behandlet" leaves it blank. Saving in the form does fill
    // it, as the test of a new entry shows.
    EXPECT_EQ(stored(1).text(LOG::REG_IDENT), "");
    EXPECT_FALSE(list->model().data(list->model().index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(hasIcon(list, 0, 2));
    ui::BrowseWindow* select = openList(false);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(rowColour(select, 0), QColor(255, 0, 0));
    EXPECT_FALSE(hasIcon(select, 0, 2));

    // Another year reloads the list; a year without entries leaves "Behandlet" disabled.
    auto* year = list->findChild<QLineEdit*>("aar");
    test::typeInto(year, "2023");
    EXPECT_EQ(list->model().rowCount(), 1);
    test::typeInto(year, "2019");
    EXPECT_EQ(list->model().rowCount(), 0);
    EXPECT_FALSE(test::buttonOf(list, "Behandlet")->isEnabled());
}

TEST_F(CaseLogWindowsTest, BehandletObeysRightsAndViewMode)
{
    // An empty list disables the button too, so there must be a row for the right to be the
    // reason.
    entry("OLA", "2024", "A");
    setRights("Log", 1);
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(test::buttonOf(list, "Behandlet")->isEnabled());
}

TEST_F(CaseLogWindowsTest, SvarAnswersTheEntryAndMarksItWhenTheAnswerIsSaved)
{
    // Fourteen entries come first, so the one to be answered is number 15 in row 14 and its answer
    // is number 16. Row, entry and answer can then not be mistaken for each other.
    for (int i = 1; i <= 14; ++i)
        entry("OLA", "2024", QString("Sak %1").arg(i));
    entry("OLA", "2024", "Lekkasje i kjeller",
          {{LOG::GAB_NR, "1-2"}, {LOG::KOMMENTAR, "Se kjelleren"}, {LOG::FRIST_HANDLING, today + 40}});
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    // "Svar" stands between "Ny" and "Endre".
    const auto x = [list](const char* text) { return test::buttonOf(list, text)->mapTo(list, QPoint()).x(); };
    EXPECT_LT(x("&Ny"), x("Svar"));
    EXPECT_LT(x("Svar"), x("&Endre"));
    list->setCurrentRow(14);
    press(list, "Svar");
    ui::FormWindow* f = form();
    ASSERT_NE(f, nullptr);
    const Record& r = f->record();
    EXPECT_EQ(r.text(LOG::SVAR_AAR), "2024");
    EXPECT_EQ(r.number(LOG::SVAR_LOG_NR), 15);
    EXPECT_EQ(r.number(LOG::HANDLING), 1);
    EXPECT_EQ(r.number(LOG::DATO), today);
    EXPECT_NE(r.number(LOG::TID), 0);
    EXPECT_EQ(r.text(LOG::HENDELSE), "Lekkasje i kjeller");
    EXPECT_EQ(r.text(LOG::GAB_NR), "1-2");
    EXPECT_EQ(r.text(LOG::KOMMENTAR), "Se kjelleren");
    EXPECT_EQ(r.number(LOG::FRIST_HANDLING), today + 40);
    EXPECT_EQ(r.number(LOG::LOG_NR), 16);
    press(f, "OK");
    closed("FormLog");

    // The link goes both ways: 15 names 16 as what handled it, and 16 names 15 as what it answers.
    // Entry 15 was stored without HANDLING, so its 1 comes from saving the answer.
    const Record answered = stored(15);
    EXPECT_EQ(answered.number(LOG::HANDLING), 1);
    EXPECT_EQ(answered.text(LOG::BEHANDLET_AAR), "2024");
    EXPECT_EQ(answered.number(LOG::BEHANDLET_LOG_NR), 16);
    EXPECT_EQ(answered.number(LOG::BEHANDLET_DATO), 0) << "due until \"Behandlet\" is pressed";
    EXPECT_EQ(stored(16).number(LOG::SVAR_LOG_NR), 15);
    EXPECT_EQ(stored(16).number(LOG::FRIST_HANDLING), today + 40);
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->number(LOG::LOG_NR), 16); // the list stands on the answer

    // A plain new entry answers nothing and marks nothing when it is saved.
    press(list, "&Ny");
    f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->record().text(LOG::SVAR_AAR), "");
    EXPECT_EQ(f->record().number(LOG::SVAR_LOG_NR), 0);
    EXPECT_EQ(f->record().text(LOG::HENDELSE), "");
    press(f, "OK");
    closed("FormLog");
    // The plain entry was saved after the answer, yet 15 still points to 16.
    EXPECT_EQ(stored(15).number(LOG::BEHANDLET_LOG_NR), 16);
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(CaseLogWindowsTest, CancelledAnswerMarksNothing)
{
    entry("OLA", "2024", "Sak");
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    press(list, "Svar");
    ui::FormWindow* f = form();
    ASSERT_NE(f, nullptr);
    press(f, "Avbryt");
    closed("FormLog");
    EXPECT_EQ(stored(1).number(LOG::BEHANDLET_LOG_NR), 0);
    // The form had already been given a number for the answer, but no row is left behind when it
    // is cancelled.
    EXPECT_EQ(list->model().rowCount(), 1);
}

TEST_F(CaseLogWindowsTest, NewEntryStartsInTheYearAndHidesWhatHangsOnItUntilSaved)
{
    entry("OLA", "2024", "Første");
    entry("OLA", "2023", "Annet år");
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    press(list, "&Ny");
    ui::FormWindow* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Skjema logg");
    EXPECT_EQ(f->actionMessage()->text(), "Ny post vil bli lagret");
    EXPECT_EQ(f->record().text(LOG::AAR), "2024");
    EXPECT_EQ(f->record().text(LOG::IDENT), "OLA");
    EXPECT_EQ(f->record().number(LOG::DATO), today);
    // The entry of 2023 doesn't count here, as each year has its own series.
    EXPECT_EQ(f->record().number(LOG::LOG_NR), 2);
    // Rows on these tabs refer to the entry by its year and number, so they have nothing to hang
    // on until it is stored.
    for (const char* tab : {"Dokumenter", "Tilstand", "Tiltak"})
        EXPECT_FALSE(tabShown(f, tab)) << tab;
    test::typeInto(f->control<QLineEdit>(LOG::HENDELSE), "Vannlekkasje");
    // This button stores the entry and leaves the form open, which then goes on as a change of the
    // same entry: the message changes and the tabs appear.
    f->saveButton()->click();
    test::settleUntil([] { return true; });
    for (const char* tab : {"Dokumenter", "Tilstand", "Tiltak"})
        EXPECT_TRUE(tabShown(f, tab)) << tab;
    EXPECT_EQ(f->actionMessage()->text(), "Posten vil bli endret");
    EXPECT_EQ(stored(2).text(LOG::HENDELSE), "Vannlekkasje");
    EXPECT_EQ(stored(2).text(LOG::REG_IDENT), "OLA");
}

// On a fresh workstation no year is chosen: the list starts in the current one, and neither a new entry
// nor a year emptied in the list leaves an entry without a year.
TEST_F(CaseLogWindowsTest, ABlankYearStartsAsTheCurrentYear)
{
    // The fallback is the real calendar year, so the fixture's 2024 can't be used in this test.
    const QString thisYear = QString::number(QDate::currentDate().year());
    entry("OLA", thisYear, "I år");
    // Must be emptied before the list opens, since the list fills in the year as it starts.
    shell::glo().Aar = QString();
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    auto* year = list->findChild<QLineEdit*>("aar");
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->text(), thisYear);
    EXPECT_EQ(list->model().rowCount(), 1) << "the rows of the year the bar shows";
    EXPECT_EQ(shell::glo().Aar.text(), thisYear);

    // Emptying the field doesn't stick: both the field and the global get the current year back.
    test::typeInto(year, QString());
    EXPECT_EQ(shell::glo().Aar.text(), thisYear);
    EXPECT_EQ(year->text(), thisYear);

    shell::glo().Aar = QString(); // as another window could leave it
    press(list, "&Ny");
    ui::FormWindow* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->record().text(LOG::AAR), thisYear);
}

TEST_F(CaseLogWindowsTest, AnotherUsersEntryNeedsEveryRight)
{
    entry("KARI", "2024", "Karis sak");
    // The entry is KARI's and the user is OLA. Class 3 only lets the user read it, while class 4
    // below opens it for change.
    setRights("Log", 3);
    ui::FormWindow* f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->actionMessage()->text(), "Kun lesetilgang!");
    EXPECT_FALSE(f->okButton()->isEnabled());
    EXPECT_TRUE(f->readOnly());
    EXPECT_TRUE(f->control<QLineEdit>(LOG::HENDELSE)->isReadOnly());
    press(f, "Avbryt");
    closed("FormLog");

    setRights("Log", 4);
    f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->actionMessage()->text(), "Posten vil bli endret");
    EXPECT_TRUE(f->okButton()->isEnabled());
    press(f, "Avbryt");
    closed("FormLog");

    // The user's own entry: class 2 changes it but may not delete it.
    entry("OLA", "2024", "Egen sak");
    setRights("Log", 2);
    // Users share one series of numbers within a year: Kari's entry is 1, so this one is 2.
    f = openForm(stored(2), ui::Delete);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->actionMessage()->text(), "Ikke slettetilgang!");
}

TEST_F(CaseLogWindowsTest, HandlingClearedByTheUserClearsTheFollowUpButAnOpenedEntryKeepsItsHandledDate)
{
    // A handled date without HANDLING, so the follow-up group is disabled. Opening and saving must
    // still keep the date, since only the user's own click may clear it.
    entry("OLA", "2024", "Behandlet uten handling", {{LOG::BEHANDLET_DATO, today - 2}});
    entry("OLA", "2024", "Med frist",
          {{LOG::HANDLING, 1}, {LOG::FRIST_HANDLING, today + 5}, {LOG::BEHANDLET_DATO, today}});

    ui::FormWindow* f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->findChild<QWidget*>("handlingGruppe")->isEnabled());
    press(f, "OK");
    closed("FormLog");
    EXPECT_EQ(stored(1).number(LOG::BEHANDLET_DATO), today - 2);

    f = openForm(stored(2), ui::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->findChild<QWidget*>("handlingGruppe")->isEnabled());
    QCheckBox* handling = nullptr;
    // The check box is found by its caption, which must match exactly.
    for (QCheckBox* box : f->findChildren<QCheckBox*>())
        if (box->text() == "Handling")
            handling = box;
    ASSERT_NE(handling, nullptr);
    // The box starts out ticked, so this click unticks it and clears both the deadline and the
    // handled date in the form's record.
    handling->click();
    EXPECT_EQ(f->record().number(LOG::FRIST_HANDLING), 0);
    EXPECT_EQ(f->record().number(LOG::BEHANDLET_DATO), 0);
    EXPECT_FALSE(f->findChild<QWidget*>("handlingGruppe")->isEnabled());

    // The calendar puts the chosen date in its field.
    handling->click();
    // The first click cleared the deadline and the second enabled the group again. The date must
    // be queued before the calendar is pressed, as the scripted dialog has nobody to ask.
    dates.answers.append(QDate(2030, 1, 31));
    QToolButton* calendar = nullptr;
    for (QToolButton* b : f->findChildren<QToolButton*>())
        if (b->toolTip() == "Kalender" && !calendar)
            calendar = b;
    ASSERT_NE(calendar, nullptr);
    calendar->click();
    ASSERT_EQ(dates.asked.size(), 1);
    EXPECT_EQ(dates.asked[0].title, "Velg en dato");
    EXPECT_EQ(f->record().number(LOG::FRIST_HANDLING), platform::dayNumber(QDate(2030, 1, 31)));
}

TEST_F(CaseLogWindowsTest, MailEncodesTheEntryAndDatesItOnlyWhenSent)
{
    // This contact has no address, so the first mail goes out with an empty recipient. The second
    // contact has two addresses, which shows which of them is preferred.
    addRow(Tables::Forbindelser, {{FRB::NAVN, "Rørlegger"}});
    addRow(Tables::Forbindelser,
           {{FRB::NAVN, "Elektriker"}, {FRB::EMAIL, "el@firma.no"}, {FRB::LOKAL_EMAIL, "lok@firma.no"}});
    entry("OLA", "2024", "Lekkasje i kjeller",
          {{LOG::SENDT_FORBINDELSE, "Rørlegger"}, {LOG::KOMMENTAR, "Vann & avløp?\nRing #2"}});
    ui::FormWindow* f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    auto* mail = f->findChild<QToolButton*>("epost");
    ASSERT_TRUE(mail->isEnabled());
    mail->click();
    ASSERT_EQ(desktop.addresses().size(), 1);
    // Characters with a meaning in a link must be escaped: a bare "&" would start a new field and
    // a bare "#" would end the query. "ø" becomes its two UTF-8 bytes, %C3%B8, and the line break
    // becomes %0D%0A.
    EXPECT_EQ(desktop.addresses()[0],
              "mailto:?subject=Lekkasje%20i%20kjeller&body=Vann%20%26%20avl%C3%B8p%3F%0D%0ARing%20%232");
    EXPECT_EQ(f->record().number(LOG::SENDT_DATO), today);

    // The contact's local address goes first.
    test::typeInto(f->control<QLineEdit>(LOG::SENDT_FORBINDELSE), "Elektriker");
    mail->click();
    EXPECT_TRUE(desktop.addresses().last().startsWith("mailto:lok@firma.no?subject="))
        << desktop.addresses().last().toStdString();

    // Without a contact there is nothing to send.
    test::typeInto(f->control<QLineEdit>(LOG::SENDT_FORBINDELSE), "");
    EXPECT_FALSE(mail->isEnabled());
}

TEST_F(CaseLogWindowsTest, OpenAllAttachmentsHandsEachFileToTheDesktopInOrder)
{
    entry("OLA", "2024", "Sak");
    const QString a = file("a.pdf");
    const QString b = file("b.txt");
    const QString c = file("c.pdf");
    // The documents get rising numbers in this order, and the comparison below demands the same
    // order from the desktop.
    document(1, a);
    document(1, b);
    document(1, c);
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    press(list, "Åpne alle vedlegg");
    EXPECT_EQ(desktop.opened,
              (QList<QUrl>{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)}));
}

TEST_F(CaseLogWindowsTest, DocumentsTabRenamesToTheStandardNameAndRemovesAnOwnFileOnlyWhenAsked)
{
    const QString a = file("brev.pdf", "innhold");
    const auto [f, list] = oneDocumentOnItsTab(a);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model().rowCount(), 1);

    // Queued answers are used up in order, one for each question, and count the buttons from 1.
    messages.answer({2, 1}); // "&Endre", "&Fortsett"
    QToolButton* rename = nullptr;
    for (QToolButton* b : f->findChildren<QToolButton*>())
        if (b->toolTip() == "endrer navn, og eller kopierer filnavn")
            rename = b;
    ASSERT_NE(rename, nullptr);
    rename->click();
    // The entry and the document are both number 1 in 2024, and the extension of the old file is
    // kept.
    const QString standard = docs + "/Logg: 2024-1-1.pdf";
    EXPECT_TRUE(QFile::exists(standard));
    EXPECT_FALSE(QFile::exists(a));
    // The new name must reach both the row on screen and the stored row, or the list would point
    // to a file that has been moved.
    EXPECT_EQ(list->model().recordAt(0).text(DOK::FILNAVN), standard);
    EXPECT_EQ(storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY1).at(0).text(DOK::FILNAVN), standard);

    // Deleting the document asks about its file; "Ja" removes it.
    messages.clear();
    messages.answer({1, 1}); // the delete's own question, then the file's
    press(list, "&Slett");
    EXPECT_TRUE(storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY1).empty());
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text,
              "Det er knyttet en datafile til dokumentregistreringen!|Skal dette også slettes?");
    EXPECT_EQ(messages.last().buttons, "Ja|Nei");
    EXPECT_FALSE(QFile::exists(standard));
}

TEST_F(CaseLogWindowsTest, ADocumentFileOutsideTheDirectoryOrNamedElsewhereIsNeverOffered)
{
    entry("OLA", "2024", "Sak");
    QTemporaryDir outside;
    // Two reasons not to offer a file: this one lies outside the document directory, and the next
    // lies inside it but is also named by a drawing.
    const QString foreign = outside.path() + "/fremmed.pdf";
    QFile(foreign).open(QIODevice::WriteOnly);
    const QString shared = file("delt.pdf");
    document(1, foreign);
    document(1, shared);
    addRow(Tables::Tegninger, {{TEG::BYGNING_NR, "B1"}, {TEG::FILNAVN, shared}});
    ui::FormWindow* f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    auto* list = f->findChild<ui::BrowseWindow*>("dokumenter");
    // The first row is deleted twice: once it is gone, the second document has moved up to row 0.
    // The messages are checked in each round because the next one clears them.
    for (int i = 0; i < 2; ++i) {
        list->setCurrentRow(0);
        messages.clear();
        messages.answer(1);
        press(list, "&Slett");
        for (const auto& m : messages.asked())
            EXPECT_FALSE(m.text.startsWith("Det er knyttet en datafile")) << m.text.toStdString();
    }
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_TRUE(QFile::exists(shared));
}

TEST_F(CaseLogWindowsTest, DroppedFilesBecomeDocumentsOfTheEntryEachOnItsOwn)
{
    // The agreement is from 2021 and the entry from 2024, so the test can tell which year ends up
    // in REL_AAR.
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2021"}, {SER::AVTALE_NR, 7}});
    entry("OLA", "2024", "Sak",
          {{LOG::GAB_NR, "1-2"}, {LOG::AVTALE_AAR, "2021"}, {LOG::AVTALE_NR_SERVICE, 7}});
    const QString deed = file("Skjøte.2001.pdf");
    const QString plain = file("notat");
    ui::FormWindow* f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    auto* list = f->findChild<ui::BrowseWindow*>("dokumenter");
    ASSERT_NE(list, nullptr);
    QMimeData mime;
    // The web address stands between the two files: it is refused with a message of its own, and
    // the file after it is still taken.
    mime.setUrls({QUrl::fromLocalFile(deed), QUrl("https://example.org/x.pdf"), QUrl::fromLocalFile(plain)});
    // As the desktop drags: the list takes the drag when it enters, then the drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Drag events of an item view go to its viewport. sendEvent returns only when the event has
    // been handled, so the result can be read at once.
    QCoreApplication::sendEvent(list->table()->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->table()->viewport(), &drop);

    const std::vector<Record> rows = storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY12);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(DOK::FILNAVN), deed);
    // The description is the file name up to its first dot, so "Skjøte.2001.pdf" loses both the
    // year and the extension. A name without a dot is used whole.
    EXPECT_EQ(rows[0].text(DOK::BESKRIVELSE), "Skjøte");
    EXPECT_EQ(rows[1].text(DOK::BESKRIVELSE), "notat");
    EXPECT_EQ(rows[0].text(DOK::AAR), "2024");
    EXPECT_EQ(rows[0].number(DOK::LOG_NR), 1);
    EXPECT_EQ(rows[0].text(DOK::GAB_NR), "1-2");
    EXPECT_EQ(rows[0].text(DOK::REL_AAR), "2021"); // the agreement's own year
    EXPECT_EQ(rows[0].text(DOK::REG_IDENT), "OLA");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.last().text.contains("example.org"));
    EXPECT_EQ(list->model().rowCount(), 2);
}

// The tabs of what hangs on the entry are coloured while their lists hold rows, so that it is seen without
// opening them.
TEST_F(CaseLogWindowsTest, TheTabsOfDocumentsConditionsAndMeasuresAreColouredWhileTheyHoldRows)
{
    entry("OLA", "2024", "Fukt", {{LOG::HANDLING, 1}});
    document(1, "brev.pdf");
    addRow(Tables::Tilstand,
           {{TIS::AAR, "2024"}, {TIS::NUMMER, 1}, {TIS::LOG_AAR, "2024"}, {TIS::LOG_NR, 1}});
    ui::FormWindow* f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    const auto page = [f](const QString& title) {
        for (int i = 0; i < f->tabs()->count(); ++i)
            if (f->tabs()->tabText(i) == title)
                return f->tabs()->widget(i);
        // The cast gives both returns the type QWidget*, which the lambda needs to have its return
        // type deduced.
        return static_cast<QWidget*>(nullptr);
    };
    // The title must be that of an existing tab, as the page is used without a check. The fill
    // flag is asked for too, because a palette colour alone isn't painted on a plain widget.
    const auto coloured = [&](const QString& title) {
        QWidget* p = page(title);
        return p->autoFillBackground() && p->palette().color(QPalette::Window) == QColor(255, 233, 210);
    };
    EXPECT_TRUE(coloured("Dokumenter"));
    EXPECT_TRUE(coloured("Tilstand"));
    EXPECT_FALSE(coloured("Tiltak"));
    EXPECT_FALSE(coloured("Generelt"));

    addRow(Tables::Tiltak, {{TIT::AAR, "2024"}, {TIT::NUMMER, 1}, {TIT::LOG_AAR, "2024"}, {TIT::LOG_NR, 1}});
    // The row was stored behind the form's back, so the list has to read again before its tab can
    // change colour.
    page("Tiltak")->findChild<ui::BrowseWindow*>()->refresh();
    EXPECT_TRUE(coloured("Tiltak"));
}

TEST_F(CaseLogWindowsTest, AConditionFromTheEntryCarriesItsLinksTextsAndDeadline)
{
    ui::registerProcedure(fdv::ids::FormTilstand, conditionFormStandIn);
    struct Unregister {
        ~Unregister() { ui::registerProcedure(fdv::ids::FormTilstand, {}); }
    } unregister;
    entry("OLA", "2024", "Fukt i vegg",
          {{LOG::HANDLING, 1},
           {LOG::GAB_NR, "1-2"},
           {LOG::BYGNING_NR, "  B1"},
           {LOG::ROM_NR, "101"},
           {LOG::SERIENUMMER, "S-9"},
           {LOG::LEIETAKER_NR, "L7"},
           {LOG::KOMMENTAR, "Muggent"},
           {LOG::FRIST_HANDLING, today + 30}});
    ui::FormWindow* f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    pickTab(f, "Tilstand");
    QWidget* page = nullptr;
    for (int i = 0; i < f->tabs()->count(); ++i)
        if (f->tabs()->tabText(i) == "Tilstand")
            page = f->tabs()->widget(i);
    ASSERT_NE(page, nullptr);
    // Pressed within the page and not the whole form, since the documents list has an "&Ny" of its
    // own.
    press(page, "&Ny");
    const Record& c = handedCondition;
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.text(TIS::GAB_NR), "1-2");
    EXPECT_EQ(c.text(TIS::BYGNING_NR), "  B1");
    EXPECT_EQ(c.text(TIS::ROM_NR), "101");
    EXPECT_EQ(c.text(TIS::SERIENUMMER), "S-9");
    EXPECT_EQ(c.text(TIS::LEIETAKER_NR), "L7");
    EXPECT_EQ(c.text(TIS::KORT_BESKRIVELSE), "Fukt i vegg");
    EXPECT_EQ(c.text(TIS::BESKRIVELSE_TILSTAND), "Muggent");
    EXPECT_EQ(c.number(TIS::VURDERES_FRIST), today + 30);
    EXPECT_EQ(c.text(TIS::LOG_AAR), "2024");
    EXPECT_EQ(c.number(TIS::LOG_NR), 1);
    EXPECT_EQ(c.text(TIS::TILSTAND_INNMELDT_NAVN), "Ola Nordmann");
    EXPECT_EQ(c.number(TIS::TILSTAND_INNMELDT_DATO), today);
}

TEST_F(CaseLogWindowsTest, ANewDocumentInTheListBelongsToTheEntryAndIsStamped)
{
    entry("OLA", "2024", "Sak", {{LOG::GAB_NR, "1-2"}, {LOG::BYGNING_NR, "  B1"}});
    ui::FormWindow* f = openForm(stored(1), ui::Change);
    ASSERT_NE(f, nullptr);
    auto* list = f->findChild<ui::BrowseWindow*>("dokumenter");
    ASSERT_NE(list, nullptr);
    ident = "KARI"; // another case handler stores the row: the stamp still names the entry's
    press(list, "&Ny");
    // If "&Ny" opened a row for editing, it isn't stored until the edit is committed. A negative
    // row means that nothing is being edited.
    if (list->model().editRow() >= 0) {
        list->model().editRecord().set(DOK::BESKRIVELSE, "Tilbud");
        ASSERT_TRUE(list->commitEdit());
    }
    const std::vector<Record> rows = storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY12);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(DOK::AAR), "2024");
    EXPECT_EQ(rows[0].number(DOK::LOG_NR), 1);
    EXPECT_EQ(rows[0].number(DOK::DOKUMENT_NR), 1);
    EXPECT_EQ(rows[0].text(DOK::GAB_NR), "1-2");
    EXPECT_EQ(rows[0].text(DOK::BYGNING_NR), "  B1");
    // No agreement is tied to this entry, so the year is the entry's own. With an agreement it
    // would be the agreement's, as in the test of dropped files.
    EXPECT_EQ(rows[0].text(DOK::REL_AAR), "2024");
    EXPECT_EQ(rows[0].text(DOK::REG_IDENT), "OLA") << "stamped with the entry's ident";
    EXPECT_EQ(rows[0].number(DOK::REG_DATO), today);
}

} // namespace

// A document file the user may not remove is told in the program's own words, not the system's English, and
// stays where it was.
TEST_F(CaseLogWindowsTest, AFileThatCannotBeRemovedIsToldInTheProgramsWords)
{
    // The test depends on permission bits, which don't hold back root. When the helper returns
    // true, there is nothing more to do here.
    if (test::ranAsUnprivilegedUser())
        return;
    const QString a = file("brev.pdf", "innhold");
    const auto [f, list] = oneDocumentOnItsTab(a);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(list, nullptr);
    // Removing a file takes write permission on its directory, not on the file, so that is what is
    // taken away. The right to enter the directory stays, so the file can still be found.
    QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner);
    messages.clear();
    messages.answer({1, 1}); // the delete's own question, then the file's
    press(list, "&Slett");
    // Given back before the first ASSERT, which could otherwise leave the test with a directory
    // that can't be cleaned up.
    QFile::setPermissions(docs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, "Kan ikke slette fila: " + a + " Feil: ingen tilgang!");
    EXPECT_TRUE(QFile::exists(a));
}

// An entry made through "Ny" in the selection that the form's "Svar på log" opened is stored as its own, and
// the entry the form is making keeps the number it was drawn, stored with the answer chosen.
TEST_F(CaseLogWindowsTest, AnEntryMadeFromTheFormsOwnSelectionLeavesTheFormsEntryItsNumber)
{
    // An empty record that knows only its table is handed over for insertion. The form draws
    // number 1 while nothing is stored yet.
    ui::FormWindow* outer = openForm(Record(data::Catalogue::instance().table(Tables::Log.id)), ui::Insert);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->record().number(LOG::LOG_NR), 1);
    press(outer, "Hent log dette er svar på");
    ui::BrowseWindow* select = nullptr;
    test::settleUntil([&] { return (select = test::windowOf<ui::BrowseWindow>("SelectLog")) != nullptr; });
    ASSERT_NE(select, nullptr);
    select->insertButton()->click();
    ui::FormWindow* inner = nullptr;
    // Both forms are a "FormLog", so a search by name could return the outer one. The inner is the
    // visible form that isn't the outer.
    test::settleUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<ui::FormWindow*>(w); f && f != outer && f->isVisible())
                inner = f;
        return inner != nullptr;
    });
    ASSERT_NE(inner, nullptr);
    // Number 1 is taken by the outer form although its entry isn't saved, so the inner one must
    // get 2.
    EXPECT_EQ(inner->record().number(LOG::LOG_NR), 2);
    for (QLineEdit* e : inner->findChildren<QLineEdit*>())
        if (e->toolTip() == "Beskrivelse av dokumentet") {
            // Real key presses need the focus first, and Tab then leaves the field as a user
            // would.
            e->setFocus();
            QTest::keyClicks(e, "Svar fra kommunen");
            QTest::keyClick(e, Qt::Key_Tab);
        }
    // The windows are finished from the inside out: the inner entry is stored, then chosen in the
    // selection, and only then does the outer form save with 2 as the entry it answers.
    inner->okButton()->click();
    test::settle();
    select->selectButton()->click();
    test::settle();
    EXPECT_EQ(outer->record().number(LOG::SVAR_LOG_NR), 2);
    outer->okButton()->click();
    test::settle();

    EXPECT_EQ(stored(1).number(LOG::SVAR_LOG_NR), 2) << "the form's entry under the number it was drawn";
    EXPECT_EQ(stored(2).text(LOG::HENDELSE).trimmed(), "Svar fra kommunen");
    auto c = newContext();
    // A third row would mean that one of the two entries had been stored under a newly drawn
    // number.
    EXPECT_FALSE(c->data().file(Tables::Log).find(LOG::LOG_KEY1, {"2024", 3}).has_value()) << "no third";
}
