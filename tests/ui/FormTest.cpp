/*
 * Drives an entry form from call to close: a form is called with a request, its controls are
 * worked as a user would, and then the window, the context's response and the stored rows are
 * checked. The fixture's open() builds a small building form, runs it through the context and
 * returns the window, leaving its three entries in members for the test to type in. Rights, user
 * ident and message boxes come from the fixture, so the answers are known beforehand. Opening and
 * closing go through the event loop, so settle() follows them before a result is read.
 */
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace eira;
using namespace eira::ui;

using eira::test::settle;

namespace {

// Member order matters here: script is declared before installed_, which is built from it, and so
// outlives it. The data set is likewise declared before the context that is pointed at its
// directories.
class FormTest : public ::testing::Test {
protected:
    FormTest() : installed_(script)
    {
        context = Context::create();
        context->data().Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                                      dataset.assignmentDir(), dataset.programDir()});
        // The environment is shared, and this slot reads the member when it is called, not when it
        // is installed. A test can therefore change rights between two forms.
        formEnvironment().rights = [this](const QString& name) {
            asked << name;
            return rights;
        };
        formEnvironment().ident = [] { return QStringLiteral("OLA"); };
    }
    // The rights slot holds a pointer to this fixture. Without the reset, a form in a later test
    // could call into a destroyed object.
    ~FormTest() override { formEnvironment() = FormEnvironment(); }

    // Calls the building form with the request and returns it once it is up.
    FormWindow* open(quint8 request, FormSpec desc = {}, std::function<void(FormWindow&)> extra = {})
    {
        // These three are set over whatever the caller passed; the other settings, such as
        // validate, withWrite or requiredRights, go through untouched.
        desc.procedure = ui::ProcedureId{"FormBygning"};
        desc.title = "Bygning";
        desc.table = Tables::Bygning;
        FormWindow* form = nullptr;
        // Captures locals of open() by reference, so the build must run before open() returns. The
        // settle() below gives it the chance; if the form is never built, form stays null and that
        // is what the caller gets.
        desc.build = [&](FormWindow& f) {
            form = &f;
            // The members point at the controls of the form opened last. A test that opens a
            // second form must finish with the first one's entries before that.
            number = f.addEntry("Bygning nr:", BYG::BYGNING_NR, "@s11");
            name = f.addEntry("Navn:", BYG::BYGGNAVN, "@s50");
            postal = f.addEntry("Postnr:", BYG::PNR, "@s4");
            f.addLookup(postal, BYG::PNR,
                        {Tables::Postadresser, P_A::POSTADRESSE_KEY1, P_A::POSTNUMMER,
                         [this](std::shared_ptr<Context> c) -> QCoro::Task<> {
                             BrowseSpec list;
                             list.procedure = ui::ProcedureId{"BrowPostadresser"};
                             list.table = Tables::Postadresser;
                             list.orders = {{"Nummer", P_A::POSTADRESSE_KEY1}};
                             list.columns = {{P_A::POSTNUMMER, "Postnummer", "@s4", 44}};
                             // Noted before the list opens, so a value other than 0 tells that the
                             // lookup ran and with which request.
                             listRequest = c->request();
                             co_await browse(c, list);
                         }});
            // Runs after the standard entries exist, so an extra build step may refer to number,
            // name and postal.
            if (extra)
                extra(f);
        };
        call(context, formProcedure(desc), request);
        settle();
        return form;
    }

    // Wraps a spec as something a context can call. The spec is copied into the procedure, but
    // what its callbacks capture by reference must still live while the form runs.
    static Context::Procedure formProcedure(FormSpec desc)
    {
        return [desc](std::shared_ptr<Context> c) { return FormWindow::run(std::move(c), desc); };
    }

    // An ASSERT in a helper leaves only the helper: after a failed insert the calling test goes
    // on, with the failure recorded.
    void addBuilding(const char* nr)
    {
        data::FileManager& byg = context->data().file(Tables::Bygning);
        byg.prime();
        byg.record().set(BYG::BYGNING_NR, nr);
        ASSERT_EQ(byg.insert(), data::Result::Ok);
    }

    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    std::shared_ptr<Context> context;
    // Class 4 is enough for each request used here, so tests that are not about rights need not
    // set it.
    int rights = 4;
    QStringList asked;
    quint8 listRequest = 0;
    QLineEdit* number = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* postal = nullptr;

private:
    platform::ScopedMessageBox installed_;
};

} // namespace

TEST_F(FormTest, TheRequestAndTheRightsSetTheActionLine)
{
    // Read together, the rows give the limits: Change passes at 2, Delete at 3 but not at 2. With
    // requiredRights 4 the limit moves, so a Delete at 3 is refused, and as "Kun lesetilgang!"
    // rather than "Ikke slettetilgang!". Rows of four values leave ownTexts false.
    const struct {
        quint8 request;
        int rights;
        const char* text;
        bool canSave;
        bool ownTexts = false; // the form's own request texts, and class 4 needed for any save
    } cases[] = {
        {Insert, 4, "Ny post vil bli lagret", true},
        {Change, 2, "Posten vil bli endret", true},
        {Delete, 3, "Tast Ok for å slette", true},
        {View, 4, "Se på posten", false},
        {Change, 1, "Kun lesetilgang!", false},
        {Insert, 1, "Kun lesetilgang!", false},
        {Delete, 2, "Ikke slettetilgang!", false},
        {Insert, 4, "Ny post vil blli lagret", true, true},
        {Delete, 4, "Tast Ok for å slette!", true, true},
        {Insert, 3, "Kun lesetilgang!", false, true},
        {Delete, 3, "Kun lesetilgang!", false, true},
        // Viewing, a user who may only read is told so as well.
        {View, 1, "Kun lesetilgang!", false},
        {View, 2, "Se på posten", false},
        {View, 3, "Kun lesetilgang!", false, true},
    };
    FormSpec own;
    own.insertText = "Ny post vil blli lagret";
    own.deleteText = "Tast Ok for å slette!";
    own.requiredRights = 4;
    addBuilding("1");
    for (const auto& c : cases) {
        rights = c.rights;
        // Building 1 is fetched anew each round, as the form before it worked on the same table's
        // record and Change, Delete and View need a row to show.
        context->record(Tables::Bygning).set(BYG::BYGNING_NR, "1");
        context->data().file(Tables::Bygning).fetch(BYG::BYGNING_KEY1);
        FormWindow* form = open(c.request, c.ownTexts ? own : FormSpec());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.text));
        // For View the canSave column is not compared; what Ok does there is checked in a later
        // test.
        if (c.request != View) {
            EXPECT_EQ(form->okButton()->isEnabled(), c.canSave) << c.text;
        }
        // Cancelling also keeps building 1 in the file through the Delete rounds, so the rounds
        // after them still find it.
        form->cancelButton()->click();
        settle();
        EXPECT_EQ(context->response(), Cancelled);
    }
    // The whole string must match: rights are asked for under "Bygning", not under the procedure's
    // name "FormBygning".
    EXPECT_TRUE(asked.contains("Bygning"));
}

TEST_F(FormTest, AnInsertIsStampedAndSaveWithoutClosingGoesOnAsAChange)
{
    FormWindow* form = open(Insert);
    number->setText("   42");
    // setText() alone does not emit editingFinished, so the test emits it to have the form take
    // the entry as finished.
    emit number->editingFinished();
    name->setText("Skolen");
    emit name->editingFinished();
    // The argument false keeps the window open. The row now exists, so the form has to go on as a
    // Change; a second insert would meet its own number as a duplicate.
    ASSERT_TRUE(form->save(false));
    EXPECT_EQ(form->request(), Change);
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    name->setText("Skolen nord");
    emit name->editingFinished();
    form->okButton()->click();
    settle();
    EXPECT_EQ(context->response(), Completed);

    data::FileManager& byg = context->data().file(Tables::Bygning);
    // The key is given with its three blanks, exactly as typed. Had the form trimmed the entry,
    // this fetch would find nothing.
    byg.record().set(BYG::BYGNING_NR, "   42");
    ASSERT_EQ(byg.fetch(BYG::BYGNING_KEY1), data::Result::Ok) << "leading blanks are kept";
    EXPECT_EQ(byg.record().text(BYG::BYGGNAVN), "Skolen nord");
    EXPECT_EQ(byg.record().text(BYG::REG_IDENT), "OLA");
    // The ident comes from the fixture's slot and can be compared; the date depends on the day of
    // the run, so it is only checked to be set.
    EXPECT_GT(byg.record().number(BYG::REG_DATO), 0);
}

TEST_F(FormTest, AVetoOrADuplicateKeepsTheFormOpenWithNothingSaved)
{
    addBuilding("7");
    FormSpec desc;
    bool allow = false;
    // Reads allow at each save, so the same open form can be refused first by the hook and then,
    // once the hook agrees, by the duplicate number.
    desc.validate = [&](FormWindow&) { return allow; };
    FormWindow* form = open(Insert, desc);
    number->setText("7");
    emit number->editingFinished();
    form->okButton()->click();
    settle();
    EXPECT_TRUE(form->isVisible() || !form->isHidden()) << "vetoed";
    EXPECT_EQ(eira::test::readValue(context->data().file(Tables::Bygning).count(BYG::BYGNING_KEY1)), 1);
    allow = true;
    form->okButton()->click();
    settle();
    // The list must hold a message before last() is read. The text is expected to name both the
    // field and the procedure.
    ASSERT_FALSE(script.asked().isEmpty());
    EXPECT_TRUE(script.last().text.contains("Bygning nr"));
    EXPECT_TRUE(script.last().text.contains("FormBygning"));
    EXPECT_EQ(eira::test::readValue(context->data().file(Tables::Bygning).count(BYG::BYGNING_KEY1)), 1);
    form->cancelButton()->click();
    settle();
    EXPECT_EQ(context->response(), Cancelled);
}

TEST_F(FormTest, ACodeNotFoundOpensItsListToChooseFrom)
{
    data::FileManager& pa = context->data().file(Tables::Postadresser);
    // Two codes, so that the list has a choice. In order of number "0150" comes first and is the
    // row 0 picked below.
    for (const char* nr : {"0150", "5003"}) {
        pa.prime();
        pa.record().set(P_A::POSTNUMMER, nr);
        pa.insert();
    }
    FormWindow* form = open(Insert);
    postal->setText("5003");
    emit postal->editingFinished();
    settle();
    EXPECT_EQ(listRequest, 0) << "a code that exists opens nothing";

    postal->setText("9999");
    emit postal->editingFinished();
    settle();
    EXPECT_EQ(listRequest, Select);
    BrowseWindow* list = nullptr;
    // The list is opened by the lookup, not by the test, so it has to be found among the context's
    // windows.
    for (QWidget* w : context->windows())
        if (auto* b = qobject_cast<BrowseWindow*>(w))
            list = b;
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(form->isEnabled()) << "the list is modal to the form's context";
    list->setCurrentRow(0);
    list->selectButton()->click();
    settle();
    // "0150" is neither the code typed first nor the unknown "9999", so it can only have come from
    // the chosen row. Both the control and the record must get it.
    EXPECT_EQ(postal->text(), "0150");
    EXPECT_EQ(form->record().text(BYG::PNR), "0150");
    EXPECT_EQ(context->request(), Insert) << "the form's request is its own again";
    form->cancelButton()->click();
    settle();
}

TEST_F(FormTest, CancellingANumberedInsertLeavesNoRecordAndViewSavesNothing)
{
    FormSpec desc;
    // Called without open(), which would put the building table in place of this one. The form
    // needs no controls here, as only the stored rows are counted.
    desc.procedure = ui::ProcedureId{"FormTegning"};
    desc.table = Tables::Tegninger;
    FormWindow* form = nullptr;
    desc.build = [&](FormWindow& f) { form = &f; };
    call(context, formProcedure(desc), Insert);
    settle();
    EXPECT_EQ(eira::test::readValue(context->data().file(Tables::Tegninger).count(TEG::TEGNING_KEY1)), 1)
        << "the number is reserved";
    form->cancelButton()->click();
    settle();
    EXPECT_EQ(eira::test::readValue(context->data().file(Tables::Tegninger).count(TEG::TEGNING_KEY1)), 0);

    addBuilding("3");
    context->record(Tables::Bygning).set(BYG::BYGNING_NR, "3");
    context->data().file(Tables::Bygning).fetch(BYG::BYGNING_KEY1);
    FormWindow* view = open(View);
    EXPECT_TRUE(name->isReadOnly());
    view->okButton()->click();
    settle();
    // Ok on a form that only views answers Cancelled, so the caller does not take it for a saved
    // change.
    EXPECT_EQ(context->response(), Cancelled);
}

TEST_F(FormTest, ADropListStoresTheChosenTextAndKeepsAValueItDoesNotOffer)
{
    QComboBox* list = nullptr;
    FormWindow* form = open(Change, {}, [&](FormWindow& f) {
        list = f.addDropList("Rapport:", BYG::KOMMENTAR, {"Husleiefaktura", "Tilbud på tiltak"});
    });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), -1) << "a blank field chooses nothing";

    // Set on the record behind the control's back, hence the refreshControls() that follows.
    form->record().set(BYG::KOMMENTAR, "Gammel rapport");
    form->refreshControls();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), "Gammel rapport");
    EXPECT_EQ(form->record().text(BYG::KOMMENTAR), "Gammel rapport") << "showing it changes nothing";

    // "Tilbud på tiltak" was second of two and is now at 2, so the extra value stands ahead of it.
    list->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // it is emitted here.
    emit list->activated(2);
    EXPECT_EQ(form->record().text(BYG::KOMMENTAR), "Tilbud på tiltak");
    form->refreshControls();
    EXPECT_EQ(list->count(), 2) << "the old value is no longer the record's";
    EXPECT_EQ(list->currentText(), "Tilbud på tiltak");
    form->cancelButton()->click();
    settle();
}

TEST_F(FormTest, ControlsBesideAnEntryShareItsRowAndEveryRefreshIsAnnounced)
{
    auto* place = new QLabel("Oslo");
    auto* unit = new QLabel("%");
    int refreshes = 0;
    FormWindow* form = open(Insert, {}, [&](FormWindow& f) {
        f.addBeside(number, place);
        f.addBeside(number, unit);
        // Connected while the form is being built, before the record is first shown; connected
        // after open(), the count would miss that refresh.
        QObject::connect(&f, &FormWindow::refreshed, [&] { ++refreshes; });
    });
    EXPECT_EQ(refreshes, 1) << "the window shows the record once as it opens";
    ASSERT_NE(number->parentWidget(), nullptr);
    EXPECT_EQ(place->parentWidget(), number->parentWidget());
    EXPECT_EQ(unit->parentWidget(), number->parentWidget());
    auto* row = qobject_cast<QHBoxLayout*>(number->parentWidget()->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->indexOf(number), 0);
    // The entry is at 0 and unit at 2, which leaves 1 for place: the controls stand in the order
    // they were added.
    EXPECT_EQ(row->indexOf(unit), 2);
    form->refreshControls();
    EXPECT_EQ(refreshes, 2);
    form->cancelButton()->click();
    settle();
}

TEST_F(FormTest, TheHistoryKeyRestoresTheFocusedFieldFromTheLastSaveInTheContext)
{
    FormSpec desc;
    desc.historyKey = QKeySequence(Qt::Key_F3);
    FormWindow* first = open(Insert, desc);
    number->setText("1");
    emit number->editingFinished();
    name->setText("Skolen");
    emit name->editingFinished();
    first->okButton()->click();
    settle();
    ASSERT_EQ(context->response(), Completed);

    // The next new row starts blank, as a list hands its form a new row: what the form keeps of its caller's
    // buffer is no part of the history.
    context->record(Tables::Bygning).clear();
    FormWindow* second = open(Insert, desc);
    second->show();
    // Key presses and focus depend on the window being active, so the test waits for that before
    // it sends F3.
    QApplication::setActiveWindow(second);
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_F3);
    EXPECT_EQ(name->text(), "Skolen");
    EXPECT_EQ(second->record().text(BYG::BYGGNAVN), "Skolen");
    EXPECT_TRUE(number->text().isEmpty()) << "only the field with the focus";
    second->cancelButton()->click();
    settle();

    auto other = Context::create();
    EXPECT_FALSE(other->lastSaved.contains("FormBygning")) << "each context keeps its own";
}

TEST_F(FormTest, WorkWithTheWriteIsOneTransactionWithIt)
{
    FormSpec desc;
    bool keep = false;
    int runs = 0;
    // The hook's answer decides the save: false undoes the write along with what the hook wrote,
    // true keeps both.
    desc.withWrite = [&](FormWindow& f) {
        ++runs;
        // What goes with the write is written in its transaction: a second building.
        data::FileManager& byg = f.context().data().file(Tables::Bygning);
        // A record of its own, so that the building in the file's buffer is not overwritten while
        // it is being saved.
        data::Record extra(byg.table());
        extra.set(BYG::BYGNING_NR, QStringLiteral("ekstra"));
        EXPECT_EQ(byg.writeInsert(extra, false), data::Result::Ok);
        return keep;
    };
    addBuilding("1");
    data::FileManager& byg = context->data().file(Tables::Bygning);
    byg.record().clear();
    byg.record().set(BYG::BYGNING_NR, QStringLiteral("1"));
    ASSERT_TRUE(byg.tryFetch(BYG::BYGNING_KEY1));
    FormWindow* form = open(Change, desc);
    ASSERT_NE(form, nullptr);
    name->setText("Hallen");
    emit name->editingFinished();
    form->saveButton()->click();
    settle();
    EXPECT_EQ(runs, 1);
    // One building before, one after: both "Hallen" and "ekstra" are gone. Were "ekstra" still
    // stored, the hook's insert in the second save would meet a duplicate.
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1)), 1)
        << "the hook's row is undone with the write";
    EXPECT_FALSE(context->data().transactionOpen());

    // The refused save left the record as it was before it: the next one is no other station's change.
    keep = true;
    form->saveButton()->click();
    settle();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1)), 2);
    // The text after << is evaluated only when the check fails, so last() is not called on an
    // empty list.
    EXPECT_TRUE(script.asked().isEmpty()) << script.last().text.toStdString();
    EXPECT_EQ(byg.find(BYG::BYGNING_KEY1, {QStringLiteral("1")})->text(BYG::BYGGNAVN), "Hallen");
    form->cancelButton()->click();
    settle();
}

TEST(FormEnvironmentTest, ARightsSlotNobodyFilledGivesNoRight)
{
    // A fresh environment of its own, not the shared one the fixture fills. The slot must be
    // callable from the start and answer 0.
    const ui::FormEnvironment unfilled;
    EXPECT_EQ(unfilled.rights(QStringLiteral("Bygning")), 0);
}
