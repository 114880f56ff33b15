/*
 * Runs the measure form against stored rows and checks how a measure is numbered, what it takes
 * from the condition, project, assignment and index it is tied to, and what it writes back to the
 * condition. Most tests store the rows they need, open the form with a request and a record,
 * change it through its record or its widgets, and save. They then read the tables again, because
 * the form's own record does not prove what was stored. Questions to the user are answered in
 * advance through the fixture's messages, so an answer has to be set before the step that asks.
 * Other procedures the form calls are registered anew where a test needs to steer them.
 */
#include "tests/fdv/FdvFixture.h"

#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/RunFile.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/Windows.h"
#include "ui/ProcedureRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace eira::test {

namespace {

using data::Record;

class MeasureFormTest : public FdvWindowFixture {
protected:
    MeasureFormTest()
    {
        // The condition 2024/5 is there in every test. Linked measures refer to it by year and
        // number, and copy its description, its responsibility and its estimate of 8000.
        addRow(Tables::Tilstand, {{TIS::AAR, QStringLiteral("2024")},
                                  {TIS::NUMMER, 5},
                                  {TIS::KORT_BESKRIVELSE, QStringLiteral("Råte i bjelke")},
                                  {TIS::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")},
                                  {TIS::OVERSLAG_KOSTNADER, 8000}});
    }

    std::vector<Record> rows(data::TableRef table, data::KeyRef key) { return storedRows(table, key); }

    // Looks the measure up in the table as it is now. When there is none it gives an empty record,
    // whose isValid() is false, and the tests use that to show that a number is free.
    Record measure(const QString& year, qint64 number)
    {
        for (const Record& r : rows(Tables::Tiltak, TIT::TILTAK_KEY1))
            if (r.text(TIT::AAR) == year && r.number(TIT::NUMMER) == number)
                return r;
        return {};
    }

    // The request decides whether the form inserts, changes or deletes; the record is the one it
    // opens on.
    ui::FormWindow* open(quint8 request, const Record& record)
    {
        return callForm(fdv::ids::FormTiltak, QStringLiteral("FormTiltak"), request, record);
    }

    // Has a year and the link to the condition but no number, since the form draws the number
    // itself when it opens.
    Record linkedMeasure()
    {
        Record r(data::Catalogue::instance().table(Tables::Tiltak.id));
        r.set(TIT::AAR, QStringLiteral("2024"));
        r.set(TIT::AAR_TILSTAND, QStringLiteral("2024"));
        r.set(TIT::NUMMER_TILSTAND, 5);
        return r;
    }

    // Taking the first row is enough, as the constructor stores one condition and no test adds
    // another.
    Record condition() { return rows(Tables::Tilstand, TIS::TILSTAND_KEY1).front(); }

    // Measures 1 to 7 of 2025, and measure 3 of 2024, the one moved between the years.
    void measuresOf2025AndOneOf2024()
    {
        // Number 3 is taken in 2025 as well, so the measure of 2024 cannot keep its number when it
        // moves there: it has to become 8.
        for (int n = 1; n <= 7; ++n)
            addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2025")}, {TIT::NUMMER, n}});
        // The responsibility is filled in because the form refuses every save without it.
        addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                                {TIT::NUMMER, 3},
                                {TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")}});
    }
};

TEST_F(MeasureFormTest, NewLinkedMeasureCopiesTheConditionAndItsDocumentsOnce)
{
    // Both documents belong to the condition and have no measure number, which is how copies are
    // told from originals further down.
    for (const char* name : {"Bilde", "Rapport"})
        addRow(Tables::Dokumenter,
               {{DOK::AAR, QStringLiteral("2024")},
                {DOK::DOKUMENT_NR, QString::fromLatin1(name) == QStringLiteral("Bilde") ? 1 : 2},
                {DOK::REL_AAR, QStringLiteral("2024")},
                {DOK::NUMMER_TILSTAND, 5},
                {DOK::BESKRIVELSE, QString::fromLatin1(name)}});
    ui::FormWindow* form = open(ui::Insert, linkedMeasure());
    ASSERT_NE(form, nullptr);
    // The copy is made as the form opens, so the values are in its record before anything is
    // saved.
    EXPECT_EQ(form->record().text(TIT::KORT_BESKRIVELSE), QStringLiteral("Råte i bjelke"));
    EXPECT_EQ(form->record().number(TIT::OVERSLAG_KOSTNADER), 8000);
    // save(false) stores and leaves the form open, save(true) stores and closes it. Both are used
    // here because a second save must not copy the documents again.
    ASSERT_TRUE(form->save(false)); // the save button
    pickTab(form, QStringLiteral("Dokumenter"));
    auto* list = form->findChild<ui::BrowseWindow*>(QStringLiteral("dokumenter"));
    ASSERT_NE(list, nullptr);
    // The list fills after the tab is picked, so the rows are waited for.
    settleUntil([&] { return list->model().rowCount() == 2; }, 2000);
    EXPECT_EQ(column(list), (QStringList{QStringLiteral("Bilde"), QStringLiteral("Rapport")}));
    ASSERT_TRUE(form->save(true)); // then OK
    // Stored under the number drawn for it when the form opened.
    const std::vector<Record> measures = rows(Tables::Tiltak, TIT::TILTAK_KEY1);
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures[0].number(TIT::NUMMER), 1);
    // A copy carries the number of the measure, an original has 0 there. Two originals and two
    // copies make four rows; copying at both saves would have made six.
    int copies = 0;
    for (const Record& d : rows(Tables::Dokumenter, DOK::DOKUMENT_KEY1))
        copies += d.number(DOK::NUMMER_TILTAK) != 0;
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(rows(Tables::Dokumenter, DOK::DOKUMENT_KEY1).size(), 4u);
}

TEST_F(MeasureFormTest, RenumberedOnlyWhenTheYearChanges)
{
    measuresOf2025AndOneOf2024();
    ui::FormWindow* form = open(ui::Change, measure(QStringLiteral("2024"), 3));
    ASSERT_NE(form, nullptr);
    // Set directly in the record and not typed, so no field is left and the number is drawn by the
    // save alone. With 1 to 7 taken in 2025 it becomes 8.
    form->record().set(TIT::AAR, QStringLiteral("2025"));
    ASSERT_TRUE(form->save(false));
    EXPECT_EQ(form->record().number(TIT::NUMMER), 8);
    // The year last worked in is also held globally, and it follows the measure to its new year.
    EXPECT_EQ(shell::glo().Aar2.text(), QStringLiteral("2025"));
    EXPECT_TRUE(measure(QStringLiteral("2025"), 8).isValid());
    // Back in 2024 the measure gets 3, the number it had there before. The year is empty by now,
    // and a new measure in an empty year gets 1, as in the first test, so the form must remember
    // the old number.
    form->record().set(TIT::AAR, QStringLiteral("2024"));
    ASSERT_TRUE(form->save(false));
    EXPECT_EQ(form->record().number(TIT::NUMMER), 3);
    // An unchanged year keeps the number.
    form->record().set(TIT::KONTO, QStringLiteral("9999"));
    ASSERT_TRUE(form->save(true));
    EXPECT_TRUE(measure(QStringLiteral("2024"), 3).isValid());
}

// A year typed and left numbers the measure in it at once, as the user sees it in the form: the next number
// of that year, its own again back in the year it is stored in. Nothing is stored until the save, which draws
// the number again: another window or station may have taken it meanwhile.
TEST_F(MeasureFormTest, AYearTypedNumbersTheMeasureAsItIsLeft)
{
    measuresOf2025AndOneOf2024();
    ui::FormWindow* form = open(ui::Change, measure(QStringLiteral("2024"), 3));
    ASSERT_NE(form, nullptr);
    form->show();
    settleUntil([] { return true; });
    auto* year = form->control<QLineEdit>(TIT::AAR);
    auto* number = form->control<QLineEdit>(TIT::NUMMER);
    // 2025 gives 8 after its seven measures, and 2024 gives back 3, the measure's own. The second
    // visit to 2025 gives 8 again and not 9, because looking at a number does not use it up.
    const struct {
        const char* typed;
        const char* shows;
    } steps[] = {{"2025", "8"}, {"2024", "3"}, {"2025", "8"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        // The numbering hangs on the field being left, so the year is typed and followed by Tab;
        // setting the record would not show it.
        test::typeOver(year, QString::fromLatin1(step.typed));
        QTest::keyClick(year, Qt::Key_Tab);
        settleUntil([] { return true; });
        EXPECT_EQ(number->text().trimmed(), QString::fromLatin1(step.shows));
        EXPECT_EQ(shell::glo().Aar2.text(), QString::fromLatin1(step.typed));
        EXPECT_TRUE(measure(QStringLiteral("2024"), 3).isValid()) << "nothing stored before the save";
    }
    // Another window takes 8 meanwhile: the save stores the measure under the next number and shows it.
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2025")}, {TIT::NUMMER, 8}});
    // The 8 in the field is only a proposal. The save finds it taken, draws 9, and puts that in
    // the field as well.
    ASSERT_TRUE(form->save(false));
    EXPECT_EQ(number->text().trimmed(), QStringLiteral("9"));
    EXPECT_TRUE(measure(QStringLiteral("2025"), 9).isValid());
    // A move to another year takes the old row away, so the measure is not left under both
    // numbers.
    EXPECT_FALSE(measure(QStringLiteral("2024"), 3).isValid());
}

TEST_F(MeasureFormTest, AReportOfAMeasureMovedToAnotherYearPrintsItUnderItsNewNumber)
{
    measuresOf2025AndOneOf2024();
    int runs = 0;
    // Counts the calls in place of printing, so that the test can look at what the form hands to
    // the report.
    ui::registerProcedure(reports::ids::Kjor_rapport, [&runs](std::shared_ptr<ui::Context>) -> QCoro::Task<> {
        ++runs;
        co_return;
    });
    ui::FormWindow* form = open(ui::Change, measure(QStringLiteral("2024"), 3));
    ASSERT_NE(form, nullptr);
    form->record().set(TIT::AAR, QStringLiteral("2025"));
    // The button is pressed without a save before it. The form stores the measure first, since
    // otherwise the report would look for a year and number that no row has.
    form->findChild<QPushButton*>(QStringLiteral("faktura"))->click();
    settleUntil([&] { return runs == 1; }, 2000);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(measure(QStringLiteral("2025"), 8).isValid());
    // The second and third variables are the year and number the report selects by. They must be
    // those after the save, 2025 and 8, and not the 3 the form was opened with.
    const std::vector<reports::RunVariable> handed = reports::takeRunVariables();
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[1].value, QStringLiteral("2025"));
    EXPECT_EQ(handed[2].value, QStringLiteral("8"));
}

TEST_F(MeasureFormTest, ResponsibilityRequiredForEverySaveADeleteIncluded)
{
    // No responsibility is given, which is the one thing that stops both requests below.
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")}, {TIT::NUMMER, 1}});
    for (const quint8 request : {ui::Change, ui::Delete}) {
        // Otherwise the message of the first round could satisfy the check in the second.
        messages.clear();
        ui::FormWindow* form = open(request, measure(QStringLiteral("2024"), 1));
        ASSERT_NE(form, nullptr);
        // Turns null if the form is destroyed, so the test can ask whether it is still open
        // without touching a dead pointer.
        QPointer<ui::FormWindow> alive(form);
        form->okButton()->click();
        settleUntil([] { return true; });
        ASSERT_TRUE(alive) << "the form stays open";
        ASSERT_FALSE(messages.asked().isEmpty());
        EXPECT_EQ(messages.last().text, QStringLiteral("Det må angis et forslag til ansvar!"));
        EXPECT_EQ(rows(Tables::Tiltak, TIT::TILTAK_KEY1).size(), 1u) << "nothing deleted";
        // The form refused to close by OK, so it is cancelled here and the next round starts
        // without it.
        form->cancel();
        closeWindows();
    }
}

// A measure without a responsibility is deleted once one is chosen in its delete form, by clicks and with the
// box on screen; nothing else can be changed there.
TEST_F(MeasureFormTest, TheDeleteFormOfAMeasureWithoutResponsibilityLetsOneBeChosenAndNothingElse)
{
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                            {TIT::NUMMER, 1},
                            {TIT::KORT_BESKRIVELSE, QStringLiteral("Nytt tak")}});
    // Within this test the boxes appear on screen and their texts are gathered in `boxes`, so the
    // checks read boxes.asked and not the fixture's messages.
    test::BoxesOnScreen boxes;
    const platform::ScopedMessageBox onScreen(boxes);
    ui::FormWindow* form = open(ui::Delete, measure(QStringLiteral("2024"), 1));
    ASSERT_NE(form, nullptr);
    // Keyboard focus exists only in an active window, and the check of the cursor after the
    // refusal depends on it.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* box = form->findChild<QGroupBox*>(QStringLiteral("forslagAnsvar"));
    ASSERT_NE(box, nullptr);
    const QList<QRadioButton*> choices = box->findChildren<QRadioButton*>();
    ASSERT_EQ(choices.size(), 3);

    QPointer<ui::FormWindow> alive(form);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    settleUntil([] { return true; });
    ASSERT_TRUE(alive) << "refused, the form stays open";
    EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("Det må angis et forslag til ansvar!")});
    // After the refusal the form leads the user to what is missing: the focus must be inside the
    // responsibility box, on whichever of its buttons.
    EXPECT_TRUE(settleUntil([&] { return box->isAncestorOf(QApplication::focusWidget()); }))
        << "the cursor stands in the responsibility";
    EXPECT_EQ(rows(Tables::Tiltak, TIT::TILTAK_KEY1).size(), 1u);

    // Everything but the responsibility is as stored, and stays so.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (form->binds(e))
            EXPECT_TRUE(e->isReadOnly() || !e->isEnabled()) << e->objectName().toStdString();
    for (QPlainTextEdit* m : form->findChildren<QPlainTextEdit*>())
        if (form->binds(m))
            EXPECT_TRUE(m->isReadOnly() || !m->isEnabled());
    // A combo box has no read-only state like that of a text field, so a bound one has to be
    // disabled.
    for (QComboBox* c : form->findChildren<QComboBox*>())
        EXPECT_FALSE(c->isEnabled() && form->binds(c));
    // The equality tests both ways: the buttons of the responsibility are enabled, and all other
    // radio buttons are not.
    for (QRadioButton* r : form->findChildren<QRadioButton*>())
        EXPECT_EQ(r->isEnabled(), box->isAncestorOf(r)) << r->text().toStdString();
    QLineEdit* brief = form->control<QLineEdit>(TIT::KORT_BESKRIVELSE);
    ASSERT_NE(brief, nullptr);
    // Also tried with a key press, since it is the record that counts and not only the state of
    // the widget.
    QTest::keyClicks(brief, QStringLiteral("x"));
    EXPECT_EQ(form->record().text(TIT::KORT_BESKRIVELSE), QStringLiteral("Nytt tak"));

    QRadioButton* chosen = choices[1];
    QTest::mouseClick(chosen, Qt::LeftButton);
    settleUntil([] { return true; });
    // The record takes the text of the button as its value.
    EXPECT_EQ(form->record().text(TIT::FORSLAG_ANSVAR), chosen->text());
    EXPECT_TRUE(chosen->isChecked());
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    EXPECT_TRUE(settleUntil([&] { return !alive; }));
    // The one box is still the refusal from before: the second OK deletes without a further
    // question.
    EXPECT_EQ(boxes.asked.size(), 1) << "nothing more asked";
    EXPECT_TRUE(rows(Tables::Tiltak, TIT::TILTAK_KEY1).empty()) << "deleted";
}

TEST_F(MeasureFormTest, DatesCarriedBackOnlyAsAnsweredAndWithRights)
{
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                            {TIT::NUMMER, 1},
                            {TIT::AAR_TILSTAND, QStringLiteral("2024")},
                            {TIT::NUMMER_TILSTAND, 5},
                            {TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")}});
    ui::FormWindow* form = open(ui::Change, measure(QStringLiteral("2024"), 1));
    ASSERT_NE(form, nullptr);
    // Another station changes the condition meanwhile: its change stays.
    {
        auto other = newContext();
        data::FileManager& file = other->data().file(Tables::Tilstand);
        ASSERT_TRUE(file.find(TIS::TILSTAND_KEY1, {QStringLiteral("2024"), 5}).has_value());
        // The row found is put in the file's own record first, because update() takes no record
        // and writes the one the file holds.
        file.record() = *file.find(TIS::TILSTAND_KEY1, {QStringLiteral("2024"), 5});
        file.record().set(TIS::STED, QStringLiteral("Loft"));
        ASSERT_EQ(file.update(), data::Result::Ok);
    }
    // An offer date and a done date are both new, so the save has two questions to ask, the offer
    // first. 80000 and 80010 are day numbers.
    form->record().set(TIT::TILBUD_DATO, 80000);
    form->record().set(TIT::TILBUD_IDENT, QStringLiteral("ANNE"));
    form->record().set(TIT::UTFORT_DATO, 80010);
    messages.answer({1, 2}); // offered: Ja, done: Nei
    ASSERT_TRUE(form->save(true));
    ASSERT_EQ(messages.asked().size(), 2);
    EXPECT_EQ(messages.asked()[0].text, QStringLiteral("Skal tilstanden også merkes som tilbudt?"));
    EXPECT_EQ(messages.asked()[0].title, QStringLiteral("Tilbudt?"));
    EXPECT_EQ(messages.asked()[1].text, QStringLiteral("Skal tilstanden også merkes som utført?"));
    // Ja carries the offer date and who made it over to the condition; Nei leaves its done date at
    // 0. "Loft" is still there, so the form changes the condition as it is stored now and does not
    // write back an older copy.
    Record c = condition();
    EXPECT_EQ(c.number(TIS::TILBUD_DATO), 80000);
    EXPECT_EQ(c.text(TIS::TILBUD_IDENT), QStringLiteral("ANNE"));
    EXPECT_EQ(c.number(TIS::UTFORT_DATO), 0);
    EXPECT_EQ(c.text(TIS::STED), QStringLiteral("Loft"));
    closeWindows();

    // A delete of a measure with an offer date asks to unmark the condition; without rights on it, nothing.
    setRights(QStringLiteral("Tilstand"), 1);
    form = open(ui::Delete, measure(QStringLiteral("2024"), 1));
    ASSERT_NE(form, nullptr);
    // The questions of the first half are still in the list, so the test compares counts and does
    // not expect an empty list.
    const qsizetype before = messages.asked().size();
    ASSERT_TRUE(form->save(true));
    EXPECT_EQ(messages.asked().size(), before);
    EXPECT_EQ(condition().number(TIS::TILBUD_DATO), 80000);
}

TEST_F(MeasureFormTest, DeleteAsksToUnmarkTheOffer)
{
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                            {TIT::NUMMER, 1},
                            {TIT::AAR_TILSTAND, QStringLiteral("2024")},
                            {TIT::NUMMER_TILSTAND, 5},
                            {TIT::TILBUD_DATO, 80000},
                            {TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")}});
    ui::FormWindow* form = open(ui::Delete, measure(QStringLiteral("2024"), 1));
    ASSERT_NE(form, nullptr);
    // Answers Ja. The question comes because the measure being deleted has an offer date.
    messages.answer(1);
    ASSERT_TRUE(form->save(true));
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.asked().front().text, QStringLiteral("Skal tilstanden merkes som IKKE tilbudt?"));
    EXPECT_EQ(condition().number(TIS::TILBUD_DATO), 0);
}

TEST_F(MeasureFormTest, ProjectFiguresFinishedQuestionAndLaunch)
{
    // Contract and expected costs make 600000.4 + 100000 = 700000.4, shown as 700000. The
    // deviation is 1000000 - 700000.4 = 299999.6, shown as 300000, so it agrees with the whole
    // numbers on screen.
    addRow(Tables::Prosjekt, {{PRO::OPPDRAG_NR, QStringLiteral("25001002")},
                              {PRO::BUDSJETT, 1000000},
                              {PRO::KONTRAKT, 600000.4},
                              {PRO::FORVENTET, 100000}});
    // The finished date makes the form ask its question, and the account number is copied to the
    // measure.
    addRow(Tables::Oppdrag, {{OPP::OPPDRAG_NR, QStringLiteral("25001002")},
                             {OPP::KONTONR, QStringLiteral("4711")},
                             {OPP::FERDIG_DATO, 80100}});
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                            {TIT::NUMMER, 1},
                            {TIT::OPPDRAG_NR, QStringLiteral("25001002")},
                            {TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")}});
    data::DataLayer::currentDataset().set(DAT::PROGRAMFILE_PROSJEKTREGNSKAP,
                                          QStringLiteral("/opt/prosjekt/bin/regnskap"));
    // Set before the form opens, because the question comes from the opening itself.
    messages.answer(1);
    ui::FormWindow* form = open(ui::Change, measure(QStringLiteral("2024"), 1));
    ASSERT_NE(form, nullptr);
    settleUntil([&] { return !messages.asked().isEmpty(); }, 2000);
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.asked().front().text,
              QStringLiteral("Prosjekt: 25001002 er avsluttet!\nSkal tiltaket merkes som ferdig?"));
    // With Ja the assignment's finished date becomes both the done date and the controlled date of
    // the measure.
    EXPECT_EQ(form->record().number(TIT::UTFORT_DATO), 80100);
    EXPECT_EQ(form->record().number(TIT::KONTROLLERT_DATO), 80100);
    EXPECT_EQ(form->record().text(TIT::KONTO), QStringLiteral("4711"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("disponert"))->text(), QStringLiteral("700000"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("avvik"))->text(), QStringLiteral("300000"));

    auto* accounting = form->findChild<QAbstractButton*>(QStringLiteral("prosjektregnskap"));
    ASSERT_NE(accounting, nullptr);
    // A click on a disabled button does nothing, and the check on the launch below would then fail
    // without showing why.
    ASSERT_TRUE(accounting->isEnabled());
    accounting->click();
    ASSERT_EQ(launched.started.size(), 1);
    EXPECT_EQ(launched.started[0].program, QStringLiteral("/opt/prosjekt/bin/regnskap"));
    // The program is given the user's ident and the assignment number, and it is started in its
    // own directory, the path up to and including the last slash.
    EXPECT_EQ(launched.started[0].arguments, (QStringList{ident, QStringLiteral("OPPDRAG=25001002")}));
    EXPECT_EQ(launched.started[0].workingDirectory, QStringLiteral("/opt/prosjekt/bin/"));
}

// A finished assignment is asked about after "..." and at opening: a number typed that no project has,
// mended by a choice in the list, is not asked about again.
TEST_F(MeasureFormTest, TheFinishedAssignmentIsAskedAfterTheListButtonOnly)
{
    addRow(Tables::Prosjekt, {{PRO::OPPDRAG_NR, QStringLiteral("25001002")}});
    addRow(Tables::Oppdrag, {{OPP::OPPDRAG_NR, QStringLiteral("25001002")}, {OPP::FERDIG_DATO, 80100}});
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                            {TIT::NUMMER, 1},
                            {TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")}});
    int listed = 0;
    // Chooses 25001002 each time it is called, as a user would from the list, and counts the
    // calls. The choice reaches the form through the context's project record together with the
    // answer Completed.
    ui::registerProcedure(fdv::ids::BrowProsjekt, [&listed](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        ++listed;
        c->record(Tables::Prosjekt).set(PRO::OPPDRAG_NR, QStringLiteral("25001002"));
        c->answer(ui::Completed);
        co_return;
    });
    ui::FormWindow* form = open(ui::Change, measure(QStringLiteral("2024"), 1));
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* assignment = form->control<QLineEdit>(TIT::OPPDRAG_NR);
    ASSERT_NE(assignment, nullptr);
    // The field must have the focus before the keys are sent, since it is leaving it with Tab that
    // makes the form check the number.
    form->focusOn(assignment);
    ASSERT_TRUE(settleUntil([&] { return assignment->hasFocus(); }, 1000));
    // No project has the number 99, so the form opens the list by itself, and the choice there
    // replaces what was typed.
    QTest::keyClicks(assignment, QStringLiteral("99"));
    QTest::keyClick(assignment, Qt::Key_Tab);
    ASSERT_TRUE(settleUntil([&] { return listed == 1; }, 2000));
    // The condition is never true, so this waits its full time and gives an unwanted question the
    // chance to appear before the test says that there is none.
    settleUntil([] { return false; }, 100);
    EXPECT_EQ(form->record().text(TIT::OPPDRAG_NR), QStringLiteral("25001002"));
    EXPECT_TRUE(messages.asked().empty());
    EXPECT_EQ(form->record().number(TIT::UTFORT_DATO), 0);

    // Nei, so that the question is answered without marking the measure as finished.
    messages.answer(2);
    buttonOf(form, QStringLiteral("Tabell oppdraq"))->click();
    ASSERT_TRUE(settleUntil([&] { return !messages.asked().empty(); }, 2000));
    // The list was opened a second time and the same assignment chosen again. The question
    // therefore depends on the button being used, not on the number having changed.
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(messages.asked().front().text,
              QStringLiteral("Prosjekt: 25001002 er avsluttet!\nSkal tiltaket merkes som ferdig?"));
    form->cancel();
}

// The assignment is reached through its project: with no project of that number there is no assignment, so
// neither its account nor its finished date reaches the measure.
TEST_F(MeasureFormTest, AnAssignmentWithoutItsProjectGivesTheMeasureNothing)
{
    // The assignment has both an account and a finished date, so either would show in the measure
    // if the form read it without the project.
    addRow(Tables::Oppdrag, {{OPP::OPPDRAG_NR, QStringLiteral("25001003")},
                             {OPP::KONTONR, QStringLiteral("4712")},
                             {OPP::FERDIG_DATO, 80100}});
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                            {TIT::NUMMER, 1},
                            {TIT::OPPDRAG_NR, QStringLiteral("25001003")},
                            {TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")}});
    ui::FormWindow* form = open(ui::Change, measure(QStringLiteral("2024"), 1));
    ASSERT_NE(form, nullptr);
    QLineEdit* brief = test::formControl(form, QStringLiteral("Kort beskrivelse:"));
    ASSERT_NE(brief, nullptr);
    brief->setFocus();
    // Gives the save a change of its own. Finding the new text in the table proves that the
    // measure was stored, and so that the empty account and date below are the result of a save.
    QTest::keyClicks(brief, QStringLiteral("Nytt tak"));
    QTest::keyClick(brief, Qt::Key_Tab);
    form->okButton()->click();
    settleUntil([] { return true; });
    const Record stored = measure(QStringLiteral("2024"), 1);
    EXPECT_EQ(stored.text(TIT::KORT_BESKRIVELSE), QStringLiteral("Nytt tak"));
    EXPECT_EQ(stored.text(TIT::KONTO), QString());
    EXPECT_EQ(stored.number(TIT::UTFORT_DATO), 0);
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(MeasureFormTest, AnIndexOfTheSameTypeRecalculatesTheEstimateOnJa)
{
    // The estimate of 5000 belongs to index 100, the base for the recalculation below.
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                            {TIT::NUMMER, 1},
                            {TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")},
                            {TIT::OVERSLAG_KOSTNADER, 5000},
                            {TIT::INDEKS_TYPE, QStringLiteral("KPI")},
                            {TIT::INDEKS, 100.0}});
    // Held by reference in the procedure below, so changing it later makes the same list give an
    // index of another type.
    QString chosenType = QStringLiteral("KPI");
    ui::registerProcedure(lease::ids::BrowIndeks,
                          [&chosenType](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              Record& index = c->record(Tables::Indeks);
                              index.set(IND::INDEKS_TYPE, chosenType);
                              index.set(IND::DATO, 80000);
                              index.set(IND::INDEKS, 110.0);
                              c->answer(ui::Completed);
                              co_return;
                          });
    ui::FormWindow* form = open(ui::Change, measure(QStringLiteral("2024"), 1));
    ASSERT_NE(form, nullptr);
    QToolButton* indexButton = nullptr;
    // The button is known by its tooltip alone; hidden ones with the same text are passed over,
    // since a user could not press them.
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Velg indeks. Valg om at kostnadsoverslag kan rekaluleres.") &&
            !b->isHidden())
            indexButton = b;
    ASSERT_NE(indexButton, nullptr);
    // Ja to recalculating: 5000 * 110 / 100 = 5500.
    messages.answer(1);
    indexButton->click();
    settleUntil([&] { return form->record().number(TIT::OVERSLAG_KOSTNADER) == 5500; }, 2000);
    ASSERT_FALSE(messages.asked().isEmpty());
    // The index values stand in the question with a decimal comma and one decimal, as "100,0" and
    // "110,0".
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Skal kostnadsoverslag rekalkuleres fra indeks: 100,0 til: 110,0?"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Ny indeks!"));
    EXPECT_EQ(form->record().number(TIT::OVERSLAG_KOSTNADER), 5500);
    // Another type asks nothing.
    chosenType = QStringLiteral("BKI");
    const qsizetype asked = messages.asked().size();
    indexButton->click();
    // The new type is taken over, and that is what the wait looks for, but the estimate stays at
    // 5500: values of two different index types cannot be set against each other.
    settleUntil([&] { return form->record().text(TIT::INDEKS_TYPE) == QStringLiteral("BKI"); }, 2000);
    EXPECT_EQ(messages.asked().size(), asked);
    EXPECT_EQ(form->record().number(TIT::OVERSLAG_KOSTNADER), 5500);
}

TEST_F(MeasureFormTest, Rights)
{
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")}, {TIT::NUMMER, 1}});
    // The same levels and messages as for the investment form: reading at 1, changing at 2,
    // deleting at 3.
    expectRights(fdv::ids::FormTiltak, QStringLiteral("FormTiltak"), QStringLiteral("Tiltak"),
                 measure(QStringLiteral("2024"), 1),
                 {{1, ui::Change, "Kun lesetilgang!", false},
                  {2, ui::Change, "Posten vil bli endret", true},
                  {2, ui::Delete, "Ikke slettetilgang!", false},
                  {3, ui::Delete, "Tast Ok for å slette", true}});
}

// The grade lists of the condition and the measure form offer each grade with what it means, and store the
// grade alone.
TEST_F(MeasureFormTest, TheGradeListsOfBothFormsShowEachGradeWithItsDescription)
{
    // The first entry names its type, and the braces after it are converted to that. The type
    // letter decides which list a grade lands in: T for the condition, K for the consequence.
    for (const auto& [type, grade, text] : {std::tuple{"T", "1", "Svake symptomer"},
                                            {"T", "3", "Kraftige symptomer"},
                                            {"K", "2", "Middels konsekvens"}})
        addRow(Tables::NS3424, {{NS24::TYPE, QString::fromLatin1(type)},
                                {NS24::GRAD, QString::fromLatin1(grade)},
                                {NS24::BESKRIVELSE, QString::fromUtf8(text)}});
    // K is used in this table too. The two consequence lists must therefore read their own tables:
    // one offers "2 - Middels konsekvens", the other "1 - Ufarlig".
    for (const auto& [type, grade, text] : {std::tuple{"S", "4", "Svært sannsynlig"}, {"K", "1", "Ufarlig"}})
        addRow(Tables::Risiko_HMS, {{R_H::TYPE, QString::fromLatin1(type)},
                                    {R_H::GRAD, QString::fromLatin1(grade)},
                                    {R_H::BESKRIVELSE, QString::fromUtf8(text)}});
    // The two forms bind the same four grades to fields of different tables, so each case brings
    // its own field references.
    struct Case {
        const char* form;
        data::FieldRef condition, consequence, probability, hmsConsequence;
    };
    const Case cases[] = {
        {"FormTilstand", TIS::GRAD_TILSTAND, TIS::GRAD_KONSEKVENS, TIS::GRAD_SANNSYNLIGHET_HMS,
         TIS::GRAD_KONSEKVENS_HMS},
        {"FormTiltak", TIT::GRAD_TILSTAND, TIT::GRAD_KONSEKVENS, TIT::GRAD_SANNSYNLIGHET_HMS,
         TIT::GRAD_KONSEKVENS_HMS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // The condition form opens on the stored condition, while the measure form opens on a new
        // measure linked to it.
        ui::FormWindow* form =
            QString::fromLatin1(c.form) == u"FormTilstand"
                ? callForm(fdv::ids::FormTilstand, QStringLiteral("FormTilstand"), ui::Change, condition())
                : open(ui::Insert, linkedMeasure());
        ASSERT_NE(form, nullptr);
        const auto items = [&](data::FieldRef field) { return itemsOf(form->control<QComboBox>(field)); };
        // The empty first entry stands for no grade. Only grades found in the table are offered,
        // so there is no 2 between 1 and 3.
        EXPECT_EQ(items(c.condition), (QStringList{"", "1 - Svake symptomer", "3 - Kraftige symptomer"}));
        EXPECT_EQ(items(c.consequence), (QStringList{"", "2 - Middels konsekvens"}));
        EXPECT_EQ(items(c.probability), (QStringList{"", "4 - Svært sannsynlig"}));
        EXPECT_EQ(items(c.hmsConsequence), (QStringList{"", "1 - Ufarlig"}));
        auto* grade = form->control<QComboBox>(c.condition);
        ASSERT_NE(grade, nullptr);
        // Index 2 is grade 3, after the empty entry and grade 1. Setting the index from code does
        // not send activated(), which Qt keeps for the user's own choice, so the signal is sent by
        // hand to make the form store the grade.
        grade->setCurrentIndex(2);
        emit grade->activated(2);
        EXPECT_EQ(form->record().text(c.condition), "3") << "the grade alone is stored";
        EXPECT_EQ(grade->currentText(), "3 - Kraftige symptomer");
        form->cancel();
        // The window must be gone before the next case opens its form and before the test ends.
        settleUntil([&] { return !windowOf<ui::FormWindow>(QString::fromLatin1(c.form)); });
    }
}

} // namespace

} // namespace eira::test
