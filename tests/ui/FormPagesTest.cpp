#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/AllRights.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/UpperCaseValidator.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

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

    FormPagesTest() : context(test::contextOn(dataset)), installed_(script) {}
    ~FormPagesTest() override { formEnvironment() = FormEnvironment(); }

    // A building form with a general page and a page of the building's rooms.
    FormWindow* open(quint8 request)
    {
        FormSpec desc;
        desc.procedure = ui::ProcedureId{"FormBygning"};
        desc.table = Tables::Bygning;
        FormWindow* form = nullptr;
        desc.build = [&](FormWindow& f) {
            form = &f;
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
            list.range = [&f](Context&) { return QVariantList{f.record().value(BYG::BYGNING_NR)}; };
            roomList = new BrowseWindow(context, list, rooms, NoRequest);
            f.enableAfterFirstSave(rooms);
            QObject::connect(&f, &FormWindow::saved, &f, [this] { ++saves; });
        };
        const Context::Procedure procedure = [desc](std::shared_ptr<Context> c) {
            return FormWindow::run(std::move(c), desc);
        };
        call(context, procedure, request);
        settle();
        return form;
    }

    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    std::shared_ptr<Context> context;
    QLineEdit* number = nullptr;
    QWidget* rooms = nullptr;
    BrowseWindow* roomList = nullptr;
    int saves = 0;

private:
    platform::ScopedMessageBox installed_;
};

} // namespace

TEST_F(FormPagesTest, APageThatHangsOnTheRecordOpensWithItsFirstSave)
{
    FormWindow* form = open(Insert);
    QTabWidget* tabs = form->tabs();
    EXPECT_FALSE(tabs->isTabEnabled(tabs->indexOf(rooms)));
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
    ASSERT_EQ(context->data().file(Tables::Bygning).fetch(BYG::BYGNING_KEY1), data::Result::Ok);
    form = open(Change);
    EXPECT_TRUE(form->tabs()->isTabEnabled(form->tabs()->indexOf(rooms)));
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
    context->removeWindow(caller);
    delete caller;
}

TEST_F(FormPagesTest, AnUpperCaseEntryTurnsWhatIsTypedIntoCapitals)
{
    QLineEdit entry;
    UpperCaseValidator::install(&entry);
    QTest::keyClicks(&entry, QString::fromUtf8("øst-ola"));
    EXPECT_EQ(entry.text(), QString::fromUtf8("ØST-OLA"));
}
