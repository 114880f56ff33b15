/*
 * Opens real form windows over a temporary dataset and checks how their pages behave: when a page
 * is enabled, how pages inside a page are reached, and how a short page shares a window with a
 * tall one. Each form is laid out by a function given to openForm, which stores the widgets it
 * makes in the fixture's members for the test to act on. Opening and closing pass through the
 * event loop, so a test settles before it looks at the result. Messages go to a scripted box
 * unless a test installs another.
 */
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/AllRights.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/UpperCaseValidator.h"
#include "ui/WindowBody.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace eira;
using namespace eira::ui;

using eira::test::settle;

namespace {

// Forms with pages that hang on their stored record, lists inside them, and
// entries that take capitals.
class FormPagesTest : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    // Members are built in the order of their declaration, so the dataset must stand above the
    // context and the script above the box guard made from it.
    FormPagesTest() : context(test::contextOn(dataset)), installed_(script) {}
    // The slot outlives the test, so it is put back to its default and the next test starts
    // afresh.
    ~FormPagesTest() override { formEnvironment() = FormEnvironment(); }

    // A building form built as `build` says, opened with the request given.
    FormWindow* openForm(quint8 request, std::function<void(FormWindow&)> build,
                         std::function<bool(FormWindow&)> validate = {})
    {
        FormSpec desc;
        desc.procedure = ui::ProcedureId{"FormBygning"};
        desc.table = Tables::Bygning;
        desc.validate = std::move(validate);
        // Stays null when the layout function is never called, which the tests' null checks catch.
        FormWindow* form = nullptr;
        // Writes to the local `form` through a reference, so the layout has to run before openForm
        // returns: during the call or the settle after it.
        desc.build = [&form, build = std::move(build)](FormWindow& f) {
            form = &f;
            build(f);
        };
        const Context::Procedure procedure = [desc](std::shared_ptr<Context> c) {
            return FormWindow::run(std::move(c), desc);
        };
        call(context, procedure, request);
        settle();
        return form;
    }

    // A building form with a general page and a page of the building's rooms.
    FormWindow* open(quint8 request)
    {
        return openForm(request, [this](FormWindow& f) {
            QWidget* general = f.addPage("Generelt");
            number = f.addEntry("Bygning nr:", BYG::BYGNING_NR, "@s11", general);
            rooms = f.addPage("Rom");
            BrowseSpec list;
            list.procedure = ui::ProcedureId{"FormBygning"};
            list.table = Tables::Rom;
            list.orders = {{"Rom", ROM::ROM_KEY1}};
            list.columns = {{ROM::ROM_NR, "Rom", "@s20", 40}};
            list.filterEntry = false;
            list.inPlace = true;
            // Read from the form's record when the list asks for its range, not once here: in a
            // new form the number is still untyped when the page is built. With number 12 the
            // range is 12.
            list.range = [&f](Context&) { return QVariantList{f.record().value(BYG::BYGNING_NR)}; };
            roomList = new BrowseWindow(context, list, rooms, NoRequest);
            f.enableAfterFirstSave(rooms);
            // The form is also the connection's context object, so the connection ends with it;
            // the count belongs to the fixture and runs on over several forms.
            QObject::connect(&f, &FormWindow::saved, &f, [this] { ++saves; });
        });
    }

    // A form whose page "Økonomi" holds pages of its own: values, and investments that hang on the stored
    // record, where the building's name is typed. A save without a name is refused and sent there.
    FormWindow* openNested(quint8 request)
    {
        return openForm(
            request,
            [this](FormWindow& f) {
                number = f.addEntry("Bygning nr:", BYG::BYGNING_NR, "@s11", f.addPage("Generelt"));
                economy = f.addPage("Økonomi");
                values = f.addPage("Verdi/Leiekostnader", economy);
                investments = f.addPage("Investeringer", economy);
                name = f.addEntry("Navn:", BYG::BYGGNAVN, "@s30", investments);
                // The page of values is not named here, so it is open from the start beside one
                // that is not.
                f.enableAfterFirstSave(investments);
            },
            [this](FormWindow& f) {
                // A name of blanks counts as missing, since the text is trimmed first. Returning
                // false refuses the save, and the focus has been sent to the name by then.
                if (!f.record().text(BYG::BYGGNAVN).trimmed().isEmpty())
                    return true;
                platform::messages().ask("Navn mangler");
                f.focusOn(name);
                return false;
            });
    }
    // Needs openNested first, as economy is null until then. The search goes downwards from the
    // page, so it cannot return the form's own tabs, which lie above it.
    QTabWidget* innerTabs() const { return economy->findChild<QTabWidget*>(); }

    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    std::shared_ptr<Context> context;
    QLineEdit* number = nullptr;
    QWidget* rooms = nullptr;
    BrowseWindow* roomList = nullptr;
    QWidget* economy = nullptr;
    QWidget* values = nullptr;
    QWidget* investments = nullptr;
    QLineEdit* name = nullptr;
    int saves = 0;

private:
    // Declared last and so destroyed first: the box is taken down while the script it refers to
    // still exists.
    platform::ScopedMessageBox installed_;
};

} // namespace

TEST_F(FormPagesTest, APageThatHangsOnTheRecordOpensWithItsFirstSave)
{
    FormWindow* form = open(Insert);
    QTabWidget* tabs = form->tabs();
    EXPECT_FALSE(tabs->isTabEnabled(tabs->indexOf(rooms)));
    // setText does not emit editingFinished, so the signal is sent by hand to have the form take
    // over 12 as if the user had left the entry.
    number->setText("12");
    emit number->editingFinished();
    ASSERT_TRUE(form->save(false));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(tabs->isTabEnabled(tabs->indexOf(rooms)));
    ASSERT_TRUE(form->save(true));
    EXPECT_EQ(saves, 2);
    settle();

    // A stored record has the page from the start.
    context->record(Tables::Bygning).set(BYG::BYGNING_NR, "12");
    // The number set in the buffer is the key looked up; the row saved above must be found for the
    // Change form to have a stored record.
    ASSERT_EQ(context->data().file(Tables::Bygning).fetch(BYG::BYGNING_KEY1), data::Result::Ok);
    form = open(Change);
    EXPECT_TRUE(form->tabs()->isTabEnabled(form->tabs()->indexOf(rooms)));
    form->cancelButton()->click();
    settle();
}

TEST_F(FormPagesTest, PagesWithinAPageAreEnabledShownAndNamedAsTheFormsOwn)
{
    FormWindow* form = openNested(Insert);
    ASSERT_NE(form, nullptr);
    QTabWidget* inner = innerTabs();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isTabEnabled(inner->indexOf(values)));
    EXPECT_FALSE(inner->isTabEnabled(inner->indexOf(investments))) << "it hangs on the stored record";
    // Put straight into the record, since the name's entry lies on a page still closed; without a
    // name the validation would refuse the save below.
    form->record().set(BYG::BYGGNAVN, "Hall");
    number->setText("12");
    emit number->editingFinished();
    ASSERT_TRUE(form->save(false));
    EXPECT_TRUE(inner->isTabEnabled(inner->indexOf(investments)));

    // Pages are named by their widgets, and the form has to find the tabs that hold them. Hiding a
    // tab does not remove it, so indexOf still finds it afterwards.
    form->showPage(values, false);
    form->setPageTitle(investments, "Investeringer (2)");
    form->enablePage(investments, false);
    EXPECT_FALSE(inner->isTabVisible(inner->indexOf(values)));
    EXPECT_EQ(inner->tabText(inner->indexOf(investments)), "Investeringer (2)");
    EXPECT_FALSE(inner->isTabEnabled(inner->indexOf(investments)));
    EXPECT_EQ(form->tabs()->count(), 2) << "the form's own pages are as they were";
    form->cancelButton()->click();
    settle();
}

// Enter on the first page saves; the refusal, told in the box on screen, sends the user to the entry on a
// page within a page: both pages come forward.
TEST_F(FormPagesTest, ARefusedSaveBringsForwardThePageWithinAPageOfItsEntry)
{
    // Takes the place of the fixture's script in this test, and is declared before its guard so
    // that it outlives the installation.
    test::BoxesOnScreen boxes;
    const platform::ScopedMessageBox onScreen(boxes);
    data::FileManager& file = context->data().file(Tables::Bygning);
    ASSERT_EQ(file.prime(), data::Result::Ok);
    // Stored with a number and no name, which is what the validation refuses when the form saves.
    file.record().set(BYG::BYGNING_NR, "12");
    ASSERT_EQ(file.insert(), data::Result::Ok);
    FormWindow* form = openNested(Change);
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    // QApplication::focusWidget() reports focus in the active window, so the entry would not be
    // seen there before the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    number->setFocus();
    ASSERT_TRUE(test::settleUntil([&] { return QApplication::focusWidget() == number; }));
    // Starting on the first page makes the change to the economy page seen below the form's own
    // doing.
    ASSERT_EQ(form->tabs()->currentWidget(), number->parentWidget());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(test::settleUntil([&] { return QApplication::focusWidget() == name; }));
    EXPECT_EQ(boxes.asked, QStringList{"Navn mangler"});
    EXPECT_EQ(form->tabs()->currentWidget(), economy);
    EXPECT_EQ(innerTabs()->currentWidget(), investments);
    EXPECT_TRUE(form->isVisible()) << "nothing was saved";
    form->cancelButton()->click();
    settle();
}

TEST_F(FormPagesTest, AListInsideAFormIsNotBlockedByItButTheCallersWindowsAre)
{
    auto* caller = new QWidget;
    context->addWindow(caller);
    FormWindow* form = open(Change);
    EXPECT_FALSE(caller->isEnabled());
    EXPECT_TRUE(roomList->isEnabled());
    EXPECT_TRUE(roomList->insertButton()->isEnabled());
    form->cancelButton()->click();
    settle();
    EXPECT_TRUE(caller->isEnabled());
    // Taken out before it is deleted, so that the context is not left with a pointer to a widget
    // that is gone.
    context->removeWindow(caller);
    delete caller;
}

TEST_F(FormPagesTest, AnUpperCaseEntryTurnsWhatIsTypedIntoCapitals)
{
    QLineEdit entry;
    UpperCaseValidator::install(&entry);
    // Typed key by key: ø becomes Ø, which a conversion of ASCII letters alone would miss, and the
    // hyphen passes unchanged.
    QTest::keyClicks(&entry, QString::fromUtf8("øst-ola"));
    EXPECT_EQ(entry.text(), QString::fromUtf8("ØST-OLA"));
}

// A page needs no more room than its own rows: a list's page of a form whose first page scrolls shows the
// list's buttons without scrolling, and the tall page still scrolls when it comes back.
TEST_F(FormPagesTest, AShortPageFitsAWindowItsTallPageScrollsIn)
{
    FormWindow* form = openForm(Change, [this](FormWindow& f) {
        QWidget* general = f.addPage("Generelt");
        // Forty rows in a window 450 pixels high would get about 11 pixels each, too little for a
        // line of text, so this page must scroll. They share one field because just their height
        // counts here.
        for (int i = 0; i < 40; ++i)
            f.addEntry(QStringLiteral("Rad %1:").arg(i), BYG::BYGGNAVN, "@s30", general);
        rooms = f.addPage("Rom");
        BrowseSpec list;
        list.table = Tables::Rom;
        list.orders = {{"Rom", ROM::ROM_KEY1}};
        list.columns = {{ROM::ROM_NR, "Rom", "@s20", 40}};
        list.filterEntry = false;
        list.inPlace = true;
        roomList = f.addChildList(
            rooms, list, [](const data::Record& r) { return QVariantList{r.value(BYG::BYGNING_NR)}; });
    });
    ASSERT_TRUE(form);
    form->window()->resize(700, 450);
    settle();
    auto* body = form->findChild<WindowBody*>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->verticalScrollBar()->isVisible()) << "the tall page scrolls";

    auto* tabs = form->findChild<QTabWidget*>();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    settle();
    ASSERT_EQ(tabs->currentWidget(), rooms);
    EXPECT_FALSE(body->verticalScrollBar()->isVisible());
    // visibleRegion leaves out what a parent clips, so equal sizes mean that the whole button
    // shows.
    QPushButton* insert = roomList->insertButton();
    EXPECT_EQ(insert->visibleRegion().boundingRect().size(), insert->size()) << "the list's buttons in view";

    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    settle();
    EXPECT_TRUE(body->verticalScrollBar()->isVisible());
    form->cancelButton()->click();
    settle();
}
