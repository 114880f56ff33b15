/*
 * Checks the list window over the Faktura_tekster records and the form that changes one of them.
 * The fixture stores four texts of three types, and the tests then work the real windows through
 * combo box, rows and buttons. The shared state is Type and Nr in shell::glo(): a test sets them
 * before the list opens, since they decide what it starts with, and reads them afterwards to see
 * whether browsing alone has altered them. Choosing runs as a coroutine that outlasts the call
 * which starts it, so a test works the window first and then waits for the result.
 */
#include "lease/InvoiceTexts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "shell/Globals.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace eira;
using data::Record;
using eira::test::settle;

namespace {

class InvoiceTextsTest : public test::LeaseWindowFixture {
protected:
    InvoiceTextsTest()
    {
        // Adds an empty row, then fills the file manager's current record and writes it back. The
        // ASSERT needs a function returning void, which this lambda is and a constructor is not; a
        // failure leaves only the lambda.
        const auto text = [this](const char* type, int nr, const char* tekst) {
            add(Tables::Faktura_tekster, {});
            data::FileManager& f = layer->file(Tables::Faktura_tekster);
            f.record().set(FAT::TYPE, type);
            f.record().set(FAT::NR, nr);
            f.record().set(FAT::TEKST, tekst);
            f.record().set(FAT::TEKST_HEADING, QStringLiteral("Overskrift %1").arg(tekst));
            f.record().set(FAT::TEKST_FOOTER, QStringLiteral("Bunn %1").arg(tekst));
            ASSERT_EQ(f.update(), data::Result::Ok);
        };
        // Numbers need to be unique only within a type, as 1 is used three times here. The types
        // are not stored in alphabetical order, so a sorted list can be told from one in order of
        // insertion.
        text("Faktura", 1, "Vanlig faktura");
        text("Kreditnota", 1, "Kreditnota en");
        text("Kreditnota", 2, "Kreditnota to");
        text("Betalingspåminnelse", 1, "Første purring");
    }

    // Reads the rows in the model's order, so comparing the result checks both the filter and the
    // sorting.
    static QStringList texts(ui::BrowseWindow* list)
    {
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << list->model().recordAt(r).text(FAT::TEKST);
        return out;
    }

    static void chooseType(ui::BrowseWindow* list, const QString& type)
    {
        auto* box = list->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        const int i = box->findText(type);
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand.
        emit box->activated(i);
        settle();
    }

    // Chooses a text as the settings window does: the dataset's text primed, and taken over only when chosen.
    struct Chosen {
        // Tells a finished choice from one still open: the record is empty both while waiting and
        // after closing without choosing.
        bool done = false;
        std::optional<Record> record;
    };
    // Returns while the list is still open. The coroutine keeps a reference to out, so the caller
    // must keep that object alive until done is set.
    void chooseAsTheSettingsDo(Chosen& out)
    {
        auto ctx = newContext();
        Record primed = ctx->record(Tables::Faktura_tekster);
        primed.clear();
        primed.set(FAT::TYPE, shell::glo().Type.text());
        primed.set(FAT::NR, shell::glo().Nr);
        // Everything is passed as a parameter because parameters are kept in the coroutine's
        // frame, while captures would be gone with the temporary lambda when this statement ends.
        [](std::shared_ptr<ui::Context> ctx, Record primed, Chosen& out) -> QCoro::Task<> {
            const ui::Callee list = lease::BrowFaktura_tekster;
            out.record = co_await ui::choose(ctx, list, primed);
            if (out.record) {
                shell::glo().Type = out.record->text(FAT::TYPE);
                shell::glo().Nr = qint16(out.record->number(FAT::NR));
            }
            out.done = true;
        }(ctx, primed, out);
        settle();
    }
};

} // namespace

TEST_F(InvoiceTextsTest, TheTypeNarrowsTheListAndAllShowsEveryTextByTypeAndNumber)
{
    shell::glo().Type = QStringLiteral("Kreditnota");
    auto* list = openWindow<ui::BrowseWindow>(lease::BrowFaktura_tekster, "BrowFaktura_tekster");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell faktura-tekster");
    EXPECT_EQ(texts(list), (QStringList{"Kreditnota en", "Kreditnota to"}));
    // Row 1 is the second Kreditnota text; heading and footer must follow the current row.
    list->setCurrentRow(1);
    EXPECT_EQ(list->findChild<QPlainTextEdit*>("heading")->toPlainText(), "Overskrift Kreditnota to");
    EXPECT_EQ(list->findChild<QPlainTextEdit*>("footer")->toPlainText(), "Bunn Kreditnota to");
    chooseType(list, "Alle");
    EXPECT_EQ(texts(list),
              (QStringList{"Første purring", "Vanlig faktura", "Kreditnota en", "Kreditnota to"}));
    EXPECT_EQ(shell::glo().Type.text(), "Kreditnota") << "the list's type is its own";
}

TEST_F(InvoiceTextsTest, TheDatasetTextChangesOnlyOnACompletedChoice)
{
    struct Case {
        const char* name;
        bool choose;
        const char* type;
        int nr;
    };
    // Both cases start at Kreditnota 2. Under "Alle" row 0 is Betalingspåminnelse 1, the first
    // type alphabetically, so closing must leave Kreditnota 2 and choosing must give
    // Betalingspåminnelse 1.
    for (const Case c : {Case{"closed after choosing Alle", false, "Kreditnota", 2},
                         Case{"chosen under Alle", true, "Betalingspåminnelse", 1}}) {
        SCOPED_TRACE(c.name);
        shell::glo().Type = QStringLiteral("Kreditnota");
        shell::glo().Nr = 2;
        Chosen chosen;
        chooseAsTheSettingsDo(chosen);
        auto* list = test::shownWindow<ui::BrowseWindow>("BrowFaktura_tekster");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentRecord()->text(FAT::TEKST), "Kreditnota to") << "opens at the dataset's text";
        chooseType(list, "Alle");
        list->setCurrentRow(0);
        (c.choose ? list->selectButton() : list->closeButton())->click();
        // The coroutine must have finished before the globals are read and before chosen goes out
        // of scope at the end of the round.
        test::settleUntil([&] { return chosen.done; });
        EXPECT_EQ(chosen.record.has_value(), c.choose);
        EXPECT_EQ(shell::glo().Type.text(), c.type);
        EXPECT_EQ(shell::glo().Nr, c.nr);
    }
}

TEST_F(InvoiceTextsTest, TheFormTakesNumbersUpTo255AndAsksItsOwnRights)
{
    auto* list = openWindow<ui::BrowseWindow>(lease::BrowFaktura_tekster, "BrowFaktura_tekster");
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(0);
    list->changeButton()->click();
    settle();
    auto* form = test::shownWindow<ui::FormWindow>("FormFakturaTekst");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Tabell purringstekster");
    auto* nr = form->control<QLineEdit>(FAT::NR);
    ASSERT_NE(nr, nullptr);
    struct Case {
        const char* typed;
        bool acceptable;
    };
    // Both ends of the range and the nearest number outside each. setText does not apply the
    // validator, so even 256 gets into the field and can be judged there.
    for (const Case c : {Case{"0", true}, Case{"255", true}, Case{"256", false}, Case{"-1", false}}) {
        nr->setText(c.typed);
        EXPECT_EQ(nr->hasAcceptableInput(), c.acceptable) << c.typed;
    }
    test::typeInto(nr, "255");
    form->okButton()->click();
    settle();
    // The number is part of the key. Finding the old text under 255 shows that the row that had
    // number 1 was renumbered.
    const auto stored =
        layer->file(Tables::Faktura_tekster).find(FAT::FAKTURA_TEKST_KEY, {"Betalingspåminnelse", 255});
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->text(FAT::TEKST), "Første purring");
    EXPECT_EQ(rightsAsked.value(rightsAsked.size() - 1, "Faktura_tekster"), "Faktura_tekster");

    // With the right set to 1 the form still opens, but only for reading: it says so and OK is
    // disabled.
    setRights(QStringLiteral("Faktura_tekster"), 1);
    list->setCurrentRow(0);
    list->changeButton()->click();
    settle();
    form = test::shownWindow<ui::FormWindow>("FormFakturaTekst");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->actionMessage()->text(), "Kun lesetilgang!");
    EXPECT_FALSE(form->okButton()->isEnabled());
    form->cancel();
}
