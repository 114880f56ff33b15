/*
 * Presses the rent list's invoice and export buttons and checks the questions asked, the invoices
 * stored, the files written and the names remembered. The fixture's constructor moves the
 * workstation settings to a temporary directory, stores a lease with two instalments and resets
 * the shared values that limit the list. A test queues its answers in messages and dialogs before
 * it presses a button, since the run takes them as it goes along. The settings of a run are also
 * checked by themselves, without a window.
 */
#include "lease/Husleier.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/RentInvoices.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Decimal.h"
#include "platform/core/ProfileFile.h"
#include "shell/Globals.h"
#include "shell/WorkstationSettings.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "ui/BrowseWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace eira;
using data::Record;
using shell::glo;

namespace {

// Takes day, month, year, the reverse of QDate's order.
qint32 rday(int d, int m, int y)
{
    return platform::dayNumber(QDate(y, m, d));
}

// The rent list's invoice and export buttons, with the workstation's settings in a directory of the test's
// own.
class RentInvoicesTest : public test::LeaseWindowFixture {
protected:
    // The old value is fetched in the initialiser list, before the body replaces it.
    RentInvoicesTest() : savedConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        // Must come before the settings directory is asked for, so that the directory made next
        // and the ini files of the tests lie under config_.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QDir().mkpath(shell::WorkstationSettings::defaultDirectory());
        add(Tables::Leietakere,
            {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Bergen Bakeri AS"}, {L_T::MVAPLIKTIG, 1}});
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, 1},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::AVTALETYPE, "Utleie"},
                                 {L_A::BETALINGSDATO, "15"}});
        // One instalment in March and one in April, both on the lease's payment day. They are the
        // two invoices that the messages count.
        for (int month : {3, 4})
            add(Tables::Husleie, {{H_L::AAR, "2024"},
                                  {H_L::AVTALE_NR, 1},
                                  {H_L::BETALINGSAAR, "2024"},
                                  {H_L::BETALINGSDATO, rday(15, month, 2024)},
                                  {H_L::LEIETAKER_NR, "T1"},
                                  {H_L::PERIODE, month == 3 ? "Mars 2024" : "April 2024"},
                                  {H_L::KAPITALKOSTNAD, 1000}});
        // These values are shared by the whole process and could still hold what an earlier test
        // left. Set like this, the list shows all of 2024 with no limit on dates, lease or text.
        glo().Aar = QStringLiteral("2024");
        glo().Fra_dato = 0;
        glo().Til_dato = 0;
        glo().Avtale_aar = QString();
        glo().Avtale_nr = 0;
        glo().Filter = QString();
    }
    ~RentInvoicesTest() override
    {
        // The windows go first, while the environment and the temporary directory they were opened
        // with still exist.
        closeWindows();
        // qgetenv() gives a null array for a variable that isn't set and an empty one for a
        // variable set to nothing, so each is put back as it was.
        if (savedConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    ui::BrowseWindow* open() { return openWindow<ui::BrowseWindow>(lease::BrowHusleier, "BrowHusleier"); }
    // Gives an empty text when nothing has been asked, as back() on an empty list is undefined.
    QString lastText() const { return messages.asked().empty() ? QString() : messages.asked().back().text; }
    static QString ini() { return shell::WorkstationSettings().eiravoldingIni(); }

    QTemporaryDir config_;
    QByteArray savedConfig_;
};

} // namespace

TEST_F(RentInvoicesTest, ProduceAsksTwiceAndDatesTheInvoicesByTheWorkstationsDeadline)
{
    // A deadline of 10 days, stored before the run. It decides the invoice date checked at the
    // end.
    ASSERT_TRUE(platform::ProfileFile::put(shell::WorkstationSettings().fakturaIni(), "Frister",
                                           "Betalingsfrist", "10"));
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    messages.answer({2}); // no
    press(list, QStringLiteral("Produser faktura"));
    // One question and no more: a no ends the run before the choice between one invoice and all.
    EXPECT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Faktura).count(FAK::FAKTURA_KEY)), 0);

    // Forgets the question of the first run, so that the count of 3 below belongs to the second
    // alone.
    messages.clear();
    messages.answer({1, 2, 1}); // yes, "Alle", OK
    press(list, QStringLiteral("Produser faktura"));
    ASSERT_EQ(messages.asked().size(), 3u);
    EXPECT_EQ(messages.asked()[1].text, "Skal det produsere en faktura eller alle?");
    EXPECT_EQ(lastText(), "  2 fakturaer er produsert!");
    const std::optional<Record> first = layer->file(Tables::Faktura).find(FAK::FAKTURA_KEY, {"2024", 1});
    ASSERT_TRUE(first);
    // The instalment falls due on 15 March, and 10 days before that is 5 March.
    EXPECT_EQ(first->number(FAK::FAKTURADATO), rday(5, 3, 2024));
    EXPECT_EQ(first->text(FAK::REG_IDENT).trimmed(), ident);
}

// A user who may only read the invoices is told so at once, asked nothing, and nothing is produced.
TEST_F(RentInvoicesTest, AUserWhoMayOnlyReadIsToldSoBeforeAnyQuestion)
{
    setRights(lease::kInvoiceRights, 1);
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    messages.answer({1, 2, 1}); // what a user who is asked would answer: yes, "Alle"
    press(list, QStringLiteral("Produser faktura"));
    // Notices are recorded along with questions, so the single entry is the refusal itself.
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.asked().front().text, "Kun lesetilgang! Fakturaene er ikke produsert.");
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Faktura).count(FAK::FAKTURA_KEY)), 0);
}

// Each setting of the run comes from its own shared value, none from a neighbour's.
TEST_F(RentInvoicesTest, TheRunsSettingsAreTheSharedValues)
{
    // A local object and not glo(), as the function takes the shared values as an argument.
    // Neighbouring fields get different values, so a mix-up shows: 1 against 0 for the two flags,
    // 85 against 3 for the numbers.
    shell::Globals shared;
    shared.SpesifiserKapitalandel = 1;
    shared.Felleskostader_faktura = 0;
    shared.Felleskostnader = 85;
    shared.Sats_MVA = platform::Decimal::fromUnits(125, 1);
    // The trailing blank here and in Ident must be gone from the settings: "HUS " becomes "HUS".
    shared.Type = QStringLiteral("HUS ");
    shared.Nr = 3;
    shared.Fra_dato = rday(1, 2, 2024);
    shared.Til_dato = rday(31, 3, 2024);
    shared.Ident = QStringLiteral("KARI ");
    // Today's date lies outside the range from 1 February to 31 March, so it can't be mistaken for
    // either end.
    const lease::InvoiceSettings s = lease::invoiceSettings(shared, rday(2, 1, 2024), 20);
    EXPECT_TRUE(s.specifyCapital);
    EXPECT_FALSE(s.commonCostLine);
    EXPECT_EQ(s.commonCost, 85);
    EXPECT_EQ(s.vatRate, platform::Decimal::fromUnits(125, 1));
    EXPECT_EQ(s.textType, QStringLiteral("HUS"));
    EXPECT_EQ(s.textNumber, 3);
    EXPECT_EQ(s.fromDate, rday(1, 2, 2024));
    EXPECT_EQ(s.toDate, rday(31, 3, 2024));
    EXPECT_EQ(s.ident, QStringLiteral("KARI"));
    EXPECT_EQ(s.today, rday(2, 1, 2024));
    EXPECT_EQ(s.paymentDeadline, 20);
}

TEST_F(RentInvoicesTest, TheTextExportKeepsItsKeyWhenCancelledAndTellsTheCount)
{
    // A name from before, so that a cancelled dialog can be seen to leave it alone.
    ASSERT_TRUE(platform::ProfileFile::put(ini(), "Leieavtaler", "AsciiFile", "C:\\gammel.txt"));
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    dialogs.cancelNext();
    press(list, QStringLiteral("Eksporter faktura"));
    EXPECT_EQ(platform::ProfileFile::get(ini(), "Leieavtaler", "AsciiFile"), "C:\\gammel.txt");
    EXPECT_TRUE(messages.asked().empty());

    const QString name = QDir(dataset.root()).filePath("Husleie-2024.txt");
    dialogs.answer(name);
    messages.answer({1});
    press(list, QStringLiteral("Eksporter faktura"));
    // The file chosen replaces the old name under the same key.
    EXPECT_EQ(platform::ProfileFile::get(ini(), "Leieavtaler", "AsciiFile"), name);
    EXPECT_EQ(lastText(), "  2 fakturaer er eksportert!");
    EXPECT_TRUE(QFileInfo(name).size() > 0);

    // An empty choice says nothing.
    messages.clear();
    // A filter no instalment matches, which leaves nothing to export and so no count to tell.
    glo().Filter = QStringLiteral("finnes ikke");
    dialogs.answer(name);
    press(list, QStringLiteral("Eksporter faktura"));
    EXPECT_TRUE(messages.asked().empty());
}

// Until a file has been chosen, both exports propose one named after the payment year of the instalment
// highlighted, whatever year the list is of.
TEST_F(RentInvoicesTest, TheProposedNameIsOfTheHighlightedInstalmentsPaymentYear)
{
    // Paid in 2023 on a lease of 2024, so that the payment year and the lease year differ on one
    // row.
    add(Tables::Husleie, {{H_L::AAR, "2024"},
                          {H_L::AVTALE_NR, 1},
                          {H_L::BETALINGSAAR, "2023"},
                          {H_L::BETALINGSDATO, rday(15, 12, 2023)},
                          {H_L::LEIETAKER_NR, "T1"},
                          {H_L::PERIODE, "Desember 2023"}});
    // A blank year lifts the limit on year, and the lease year and number below limit the list
    // instead. That gives the two instalments of the fixture and this one.
    glo().Aar = QString(); // the chosen lease's instalments of every year
    glo().Avtale_aar = QStringLiteral("2024");
    glo().Avtale_nr = 1;
    glo().Xlsx = true;
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model().rowCount(), 3);
    for (const auto& [button, extension] :
         {std::pair{"Eksporter faktura", ".txt"}, std::pair{"Eksporter faktura til MS Excel", ".xlsx"}})
        for (int row = 0; row < 3; ++row) {
            list->setCurrentRow(row);
            ASSERT_NE(list->currentRecord(), nullptr);
            const QString year = list->currentRecord()->text(H_L::BETALINGSAAR).trimmed();
            // Cancelled each time: a file name once stored would be proposed the next time in
            // place of one made from the year.
            dialogs.cancelNext();
            press(list, QString::fromLatin1(button));
            ASSERT_FALSE(dialogs.asked().isEmpty());
            // Only the end is compared, as the directory in front depends on the workstation.
            EXPECT_TRUE(dialogs.last().start.endsWith(QStringLiteral("Husleie-") + year + extension))
                << button << " " << dialogs.last().start.toStdString();
        }
}

TEST_F(RentInvoicesTest, TheWorkbookExportWritesTheFileAndStoresItsName)
{
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    const QString name = QDir(dataset.root()).filePath("Husleie-2024.xlsx");
    dialogs.answer(name);
    messages.answer({1});
    press(list, QStringLiteral("Eksporter faktura til MS Excel"));
    EXPECT_TRUE(QFileInfo::exists(name));
    // The workbook's name has a section and key of its own, apart from those of the text export.
    EXPECT_EQ(platform::ProfileFile::get(ini(), "Regneark", "Fakturaer"), name);
    EXPECT_EQ(lastText(), "  2 fakturaer er eksportert!");
}
