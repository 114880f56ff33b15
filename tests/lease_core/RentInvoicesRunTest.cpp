/*
 * Runs Produser_faktura on the data files of the fixture and compares what it reports with what it
 * stored. A test builds leases and instalments as records, stores them with write(), and starts a
 * run with a request, which picks the instalments, and settings, which shape the invoices. It then
 * reads back the Faktura, Faktura_linje and Husleie rows. A produced instalment holds the year and
 * number of its invoice, and a later run uses that mark to find the invoice again. A run is kept
 * whole or not at all, so the tests of cancelled and failed runs look for leftover rows, marks and
 * open transactions.
 */
#include "lease/core/RentInvoices.h"

#include "platform/core/DayNumber.h"
#include "tests/data/DataFixture.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <optional>

using namespace eira;
using namespace eira::lease;
using data::Record;
using platform::Decimal;

namespace {

// Takes day, month and year in the order Norwegian dates are written, while QDate wants the year
// first; fday(15, 3, 2024) is 15 March 2024.
qint32 fday(int d, int m, int y)
{
    return platform::dayNumber(QDate(y, m, d));
}

} // namespace

// Holds the builders and readers shared by the run tests. leaseRecord() and instalmentRecord()
// only fill records in memory, so a test can change fields before write() stores them.
class RentInvoicesRunTest : public test::DataFixture {
protected:
    // The yearly amounts are chosen to divide into easily recognised instalments: capital 100000 /
    // 12 = 8333.33, owner's costs 20000 / 12 = 1666.67, and both together 120000 / 12 = 10000.
    Record leaseRecord(qint64 nr = 1, const QString& tenantNr = QStringLiteral("T1"))
    {
        Record a(layer->file(Tables::Leieavtale).table());
        a.set(L_A::AAR, "2024");
        a.set(L_A::AVTALE_NR, nr);
        a.set(L_A::LEIETAKER_NR, tenantNr);
        a.set(L_A::AVTALETYPE, "Utleie");
        // A day of the month here makes the lease monthly, with 12 instalments a year. Tests that
        // blank this field get a lease on four terms instead.
        a.set(L_A::BETALINGSDATO, "15");
        a.set(L_A::INDEKS, 98.5);
        // Instalments due before this date get no regulation text, even when they carry an index.
        a.set(L_A::REGULERING_FIRST, fday(1, 1, 2024));
        a.set(L_A::LEIET_AREAL, 250.0);
        a.set(L_A::KAPITALKOSTNAD, 100000);
        a.set(L_A::EIERS_FDV_KOSTNADER, 20000);
        a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 6000);
        a.set(L_A::REGULERT_ANDEL_KAPITAL, 100);
        a.set(L_A::REGULERT_ANDEL_EIERS_FDV, 50);
        a.set(L_A::REGULERT_ANDEL_LEIETAKERS_FDV, 75);
        return a;
    }
    // The nr ties the instalment to the lease of 2024 with that number. Tenant and payment year
    // are fixed to T1 and 2024, so a test that needs another payment year must set it before
    // writing.
    Record instalmentRecord(qint64 nr, qint32 due, const QString& period)
    {
        Record h(layer->file(Tables::Husleie).table());
        h.set(H_L::AAR, "2024");
        h.set(H_L::AVTALE_NR, nr);
        h.set(H_L::LEIETAKER_NR, "T1");
        h.set(H_L::BETALINGSAAR, "2024");
        h.set(H_L::BETALINGSDATO, due);
        h.set(H_L::PERIODE, period);
        h.set(H_L::INDEKS, 110.0);
        h.set(H_L::INDEKS_DATO, fday(15, 11, 2023));
        // These are the amounts invoiced, stored on the instalment itself and not worked out from
        // the lease: 9315 + 1764 = 11079 before VAT. The tenant's costs are zero, which gives no
        // line of their own on a specified invoice.
        h.set(H_L::KAPITALKOSTNAD, 9315);
        h.set(H_L::EIERS_FDV_KOSTNADER, 1764);
        h.set(H_L::LEIETAKERS_FDV_KOSTNADER, 0);
        return h;
    }
    // Takes the record by value, so temporaries can be passed and the caller's copy stays as it
    // was. A failed ASSERT here ends only this helper; the calling test is marked as failed but
    // goes on.
    void write(data::TableRef table, Record r)
    {
        ASSERT_EQ(layer->file(table).writeInsert(r, false), data::Result::Ok) << messagesText().toStdString();
    }
    // A tenant T1 (VAT as given), lease 1 of 2024 and its instalments of March and April.
    void standard(int vat = 1)
    {
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"},
                                 {L_T::NAVN, "Bedrift AS"},
                                 {L_T::ADRESSE1, "Gate 1"},
                                 {L_T::POSTNR, "0150"},
                                 {L_T::MVAPLIKTIG, vat}});
        write(Tables::Leieavtale, leaseRecord());
        // March is stored and due before April, so a run over both with an empty invoice file
        // gives March number 1 and April number 2.
        write(Tables::Husleie, instalmentRecord(1, fday(15, 3, 2024), "Mars 2024"));
        write(Tables::Husleie, instalmentRecord(1, fday(15, 4, 2024), "April 2024"));
    }
    // paymentDeadline is left at its default, which puts the invoice date 15 days before the due
    // date. Tests switch on specified capital and common costs themselves.
    InvoiceSettings settings() const
    {
        InvoiceSettings s;
        // 250 units with one decimal is 25.0 percent.
        s.vatRate = Decimal::fromUnits(250, 1);
        s.textType = "Faktura";
        s.textNumber = 1;
        s.ident = "KARI";
        s.today = fday(1, 3, 2024);
        return s;
    }
    // Leaves the lease year and number unset, so the request covers the instalments of all leases.
    // Tests narrow it to one lease by filling in both.
    static InvoiceRequest all(const QString& year = QStringLiteral("2024"))
    {
        InvoiceRequest r;
        r.invoiceYear = year;
        r.all = true;
        return r;
    }
    static InvoiceRequest one(qint32 due, const QString& year = QStringLiteral("2024"))
    {
        InvoiceRequest r;
        r.invoiceYear = year;
        // The same four values as HUSLEIE_KEY takes: lease year, lease number, payment year and
        // due date. The lease is fixed to number 1 of 2024, and the year argument changes only the
        // invoice year.
        r.instalment = {"2024", 1, "2024", due};
        return r;
    }
    Record invoice(const QString& year, qint64 nr)
    {
        std::optional<Record> r = layer->file(Tables::Faktura).find(FAK::FAKTURA_KEY, {year, nr});
        // A missing invoice comes back as an empty record, so the test fails on the compared
        // values instead of reading an empty optional.
        return r ? *r : Record(layer->file(Tables::Faktura).table());
    }
    // The lines of an invoice: "post amount vat rate | text".
    QStringList invoiceLines(const QString& year, qint64 nr)
    {
        QStringList out;
        // Only the first two parts of the key are given, so the walk covers every line of the
        // invoice; returning true keeps it going. Each text is cut at its first line break, which
        // leaves the regulation details to the test of the line texts.
        EXPECT_EQ(layer->file(Tables::Faktura_linje)
                      .forEach(F_L::FAKTURA_LINJE_KEY, {year, nr},
                               [&](const Record& l) {
                                   out << QStringLiteral("%1 %2 %3 %4 | %5")
                                              .arg(l.text(F_L::POST).trimmed(),
                                                   QString::number(l.real(F_L::BELOP), 'f', 2),
                                                   QString::number(l.real(F_L::MVA), 'f', 2),
                                                   QString::number(l.real(F_L::MVA_SATS), 'f', 1),
                                                   l.text(F_L::TEKST).section(QStringLiteral("\r\n"), 0, 0));
                                   return true;
                               }),
                  data::Result::Ok);
        return out;
    }
    // Reads an instalment of lease 1 afresh from the file, so marks set by a run are seen. The
    // instalment must exist, as the result of find() is dereferenced directly.
    Record instalment(qint32 due)
    {
        return *layer->file(Tables::Husleie).find(H_L::HUSLEIE_KEY, {"2024", 1, "2024", due});
    }
};

TEST(FakturaTexts, AmountsAreWrittenWithPointsBetweenThousandsAndADecimalComma)
{
    // The second argument is the number of decimals in the units: 833333 with two is 8333.33, and
    // 5 with one is 0.5, which is filled out to 0,50. The minus sign stands before the grouped
    // digits.
    EXPECT_EQ(invoiceAmountText(Decimal::fromUnits(833333, 2)), "8.333,33");
    EXPECT_EQ(invoiceAmountText(Decimal::fromUnits(1234567)), "1.234.567,00");
    EXPECT_EQ(invoiceAmountText(Decimal::fromUnits(5, 1)), "0,50");
    EXPECT_EQ(invoiceAmountText(Decimal::fromUnits(-100000, 2)), "-1.000,00");
}

// Every kind of line, regulated or not, monthly (n = 12) and on four terms (n = 4).
TEST_F(RentInvoicesRunTest, LineTextsFollowTheKindTheRegulationAndTheInstalmentsPerYear)
{
    Record monthly = leaseRecord();
    Record terms = leaseRecord();
    terms.set(L_A::BETALINGSDATO, "");
    // The base index 98,5 comes from the lease, while the current index 110,0 and its date come
    // from the instalment.
    const QString tail = QStringLiteral("\r\nBasisindeks:  98,5 Indeks per: 15.11.23: 110,0");
    // The space after the period is deliberate input: the expected texts have the comma or "kr"
    // following the year without an extra space.
    Record regulated = instalmentRecord(1, fday(15, 3, 2024), "Mars 2024 ");
    Record before = regulated;
    // Due before the first regulation date of 1 January 2024, so the regulation text must drop out
    // although the index is still 110.
    before.set(H_L::BETALINGSDATO, fday(15, 12, 2023));
    Record noIndex = regulated;
    noIndex.set(H_L::INDEKS, 0.0);
    // The row and lease pointers refer to the records above, which must outlive the table of
    // cases.
    struct Case {
        const char* what;
        InvoiceLine kind;
        const Record* row;
        const Record* lease;
        int n;
        QString expected;
    };
    // The amount in a regulated text is the yearly lease amount divided by n, not the amount on
    // the instalment: 100000 gives 8.333,33 for n = 12 and 25.000,00 for n = 4. The combined line
    // joins capital and owner's costs and states no percentage. Percentages and the price per
    // square metre are padded to three places, hence the double space before 50%.
    const std::vector<Case> cases = {
        {"capital, regulated, monthly", InvoiceLine::Capital, &regulated, &monthly, 12,
         "Husleie Mars 2024, kapitalkostnad kr 8.333,33\r\nRegulert for prisstigning i hht avtale med 100% " +
             tail},
        {"capital, regulated, four terms", InvoiceLine::Capital, &regulated, &terms, 4,
         "Husleie Mars 2024, kapitalkostnad kr 25.000,00\r\nRegulert for prisstigning i hht avtale med "
         "100% " +
             tail},
        {"capital before the regulation", InvoiceLine::Capital, &before, &monthly, 12,
         "Husleie Mars 2024, kapitalkostnad"},
        {"capital without an index", InvoiceLine::Capital, &noIndex, &monthly, 12,
         "Husleie Mars 2024, kapitalkostnad"},
        {"owner FDV, regulated", InvoiceLine::OwnerFdv, &regulated, &monthly, 12,
         "Husleie Mars 2024, eiers FDV-kostnader kr 1.666,67\r\nRegulert for prisstigning i hht avtale med  "
         "50% " +
             tail},
        {"owner FDV, not regulated", InvoiceLine::OwnerFdv, &noIndex, &monthly, 12,
         "Husleie Mars 2024, eiers FDV-kostnader"},
        {"combined, regulated", InvoiceLine::CombinedRent, &regulated, &monthly, 12,
         "Husleie Mars 2024 kr 10.000,00\r\nRegulert for prisstigning i hht avtale. " + tail},
        {"combined, not regulated", InvoiceLine::CombinedRent, &before, &terms, 4, "Husleie Mars 2024"},
        {"tenant FDV, regulated, four terms", InvoiceLine::TenantFdv, &regulated, &terms, 4,
         "Husleie, leietakers FDV-kostnader kr 1.500,00\r\nRegulert for prisstigning i hht avtale med  75% " +
             tail},
        {"tenant FDV, not regulated", InvoiceLine::TenantFdv, &noIndex, &monthly, 12,
         "Husleie, leietakers FDV-kostnader"},
        {"common costs", InvoiceLine::CommonCost, &regulated, &monthly, 12,
         "À-konto felleskostnader. 250m2 x kr  85,-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(invoiceLineText(c.kind, *c.row, *c.lease, c.n, 85), c.expected) << c.what;
}

TEST_F(RentInvoicesRunTest, AllNumbersTheYearsFirstInvoicesAndMarksTheInstalments)
{
    standard();
    const InvoiceRun run = Produser_faktura(*layer, all(), settings());
    ASSERT_TRUE(run.ok()) << run.message.toStdString();
    EXPECT_EQ(run.invoices, 2);
    // The count is padded to three places, which explains the leading spaces here and in the other
    // reports.
    EXPECT_EQ(invoiceRunReport(run), "  2 fakturaer er produsert!");
    const Record h = invoice("2024", 1);
    EXPECT_EQ(h.text(FAK::TEKST).trimmed(), "Husleie for perioden: Mars 2024");
    EXPECT_EQ(h.text(FAK::NR).trimmed(), "T1");
    EXPECT_EQ(h.text(FAK::NAVN).trimmed(), "Bedrift AS");
    EXPECT_EQ(h.text(FAK::ADRESSE1).trimmed(), "Gate 1");
    EXPECT_EQ(h.number(FAK::FORFALLSDATO), fday(15, 3, 2024));
    EXPECT_EQ(h.number(FAK::FAKTURADATO), fday(29, 2, 2024)); // 15 days before, in a leap year
    EXPECT_EQ(h.number(FAK::PERIODE), 3);
    EXPECT_EQ(h.text(FAK::TYPE).trimmed(), "Faktura");
    EXPECT_EQ(h.number(FAK::TYPE_NR), 1);
    EXPECT_EQ(h.text(FAK::REG_IDENT).trimmed(), "KARI");
    // Capital and owner's costs share one line of 9315 + 1764 = 11079; the VAT is 2769.75, and the
    // invoice sum includes it.
    EXPECT_DOUBLE_EQ(h.real(FAK::SUM), 13848.75); // 11079 + 25 % VAT
    EXPECT_EQ(invoiceLines("2024", 1),
              QStringList{"1 11079.00 2769.75 25.0 | Husleie Mars 2024 kr 10.000,00"});
    EXPECT_EQ(invoice("2024", 2).number(FAK::FORFALLSDATO), fday(15, 4, 2024));
    // The instalment keeps both year and number, since a number alone does not tell which year's
    // invoice it means.
    const Record marked = instalment(fday(15, 4, 2024));
    EXPECT_EQ(marked.text(H_L::FAKTURAAAR).trimmed(), "2024");
    EXPECT_EQ(marked.text(H_L::FAKTURANR).trimmed(), "2");
}

TEST_F(RentInvoicesRunTest, SpecifiedLinesCommonCostsAndATenantNotLiable)
{
    standard(0);
    Record h = instalmentRecord(1, fday(15, 5, 2024), "Mai 2024");
    h.set(H_L::EIERS_FDV_KOSTNADER, 0);
    h.set(H_L::LEIETAKERS_FDV_KOSTNADER, 500);
    write(Tables::Husleie, h);
    InvoiceSettings s = settings();
    s.specifyCapital = true;
    s.commonCostLine = true;
    s.commonCost = 85;
    // Ten days before the due date of 15 May gives the invoice date 5 May that is checked at the
    // end.
    s.paymentDeadline = 10;
    const InvoiceRun run = Produser_faktura(*layer, one(fday(15, 5, 2024)), s);
    ASSERT_EQ(run.invoices, 1);
    // 85 × 250 / 12 = 1770.8333… to øre; only the common costs carry VAT for a tenant not liable.
    EXPECT_EQ(invoiceLines("2024", 1),
              (QStringList{"1 9315.00 0.00 0.0 | Husleie Mai 2024, kapitalkostnad kr 8.333,33",
                           "2 500.00 0.00 0.0 | Husleie, leietakers FDV-kostnader kr 500,00",
                           "3 1770.83 442.71 25.0 | À-konto felleskostnader. 250m2 x kr  85,-"}));
    EXPECT_DOUBLE_EQ(invoice("2024", 1).real(FAK::SUM), 9315 + 500 + 1770.83 + 442.71);
    EXPECT_EQ(invoice("2024", 1).number(FAK::FAKTURADATO), fday(5, 5, 2024));
}

TEST_F(RentInvoicesRunTest, TermLeaseCommonCostIsAQuarterAndTheInvoiceAddressIsUsed)
{
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"},
                             {L_T::NAVN, "Bedrift AS"},
                             {L_T::FAKTURAADRESSE, 1},
                             {L_T::FAK_NAVN, "Regnskap"},
                             {L_T::FAK_POSTNR, "5003"}});
    Record a = leaseRecord();
    // An empty payment day makes this a lease on terms, whose dates stand in the array instead.
    // The index starts at 1, and i * 3 - 2 gives the months 1, 4, 7 and 10, so the array holds
    // 01.01, 01.04, 01.07 and 01.10.
    a.set(L_A::BETALINGSDATO, "");
    for (int i = 1; i <= 4; ++i)
        a.set(L_A::BETALINGSDATO_ARRAY, QStringLiteral("01.%1").arg(i * 3 - 2, 2, 10, QLatin1Char('0')), i);
    write(Tables::Leieavtale, a);
    write(Tables::Husleie, instalmentRecord(1, fday(1, 4, 2024), "01.04.24 - 30.06.24"));
    InvoiceSettings s = settings();
    s.commonCostLine = true;
    s.commonCost = 85;
    ASSERT_EQ(Produser_faktura(*layer, one(fday(1, 4, 2024)), s).invoices, 1);
    // A quarter of the year's common costs is 85 × 250 / 4 = 5312.50, with 1328.125 in VAT rounded
    // up to 1328.13. It is the second line, after the combined rent.
    EXPECT_EQ(invoiceLines("2024", 1).value(1),
              "2 5312.50 1328.13 25.0 | À-konto felleskostnader. 250m2 x kr  85,-");
    EXPECT_EQ(invoice("2024", 1).text(FAK::NAVN).trimmed(), "Regnskap");
    EXPECT_EQ(invoice("2024", 1).text(FAK::PNR).trimmed(), "5003");
}

// Invoices of one run for tenants that take turns each go to their own tenant: to the invoice address of
// one that has it, to the address of one that has not, each with the run's stamp.
TEST_F(RentInvoicesRunTest, EachInvoiceOfARunGoesToItsOwnTenant)
{
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"},
                             {L_T::NAVN, "Bedrift AS"},
                             {L_T::ADRESSE1, "Gate 1"},
                             {L_T::POSTNR, "0150"},
                             {L_T::FAKTURAADRESSE, 1},
                             {L_T::FAK_NAVN, "Regnskap AS"},
                             {L_T::FAK_ADRESSE1, "Postboks 9"},
                             {L_T::FAK_POSTNR, "0101"}});
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"},
                             {L_T::NAVN, "Butikk AS"},
                             {L_T::AVDELING, "Salg"},
                             {L_T::ADRESSE1, "Torget 2"},
                             {L_T::ADRESSE2, "2. etg"},
                             {L_T::POSTNR, "0250"}});
    // Leases 1 and 3 belong to T1 and lease 2 to T2, so the tenant changes twice during the run.
    // The instalments all carry T1, which means the invoice for lease 2 must find its tenant
    // through the lease.
    for (int nr : {1, 2, 3}) {
        write(Tables::Leieavtale, leaseRecord(nr, nr == 2 ? QStringLiteral("T2") : QStringLiteral("T1")));
        write(Tables::Husleie, instalmentRecord(nr, fday(15, 3, 2024), "Mars 2024"));
    }
    ASSERT_TRUE(Produser_faktura(*layer, all(), settings()).ok());
    const auto addressed = [&](qint64 nr) {
        const Record h = invoice("2024", nr);
        QStringList fields;
        for (data::FieldRef f : {FAK::NR, FAK::NAVN, FAK::AVDELING, FAK::ADRESSE1, FAK::ADRESSE2, FAK::PNR,
                                 FAK::TYPE, FAK::REG_IDENT})
            fields << h.text(f);
        return fields.join(QLatin1Char('|'));
    };
    // T1 has no department or second address line, so those fields must be empty. Anything carried
    // over from T2 would show up in invoice 3, which has to match invoice 1 exactly.
    EXPECT_EQ(addressed(1), "T1|Regnskap AS||Postboks 9||0101|Faktura|KARI");
    EXPECT_EQ(addressed(2), "T2|Butikk AS|Salg|Torget 2|2. etg|0250|Faktura|KARI");
    EXPECT_EQ(addressed(3), addressed(1));
}

TEST_F(RentInvoicesRunTest, ReproducingRewritesItsOwnInvoiceAndDropsSurplusLines)
{
    standard();
    InvoiceSettings s = settings();
    s.specifyCapital = true;
    s.commonCostLine = true;
    ASSERT_EQ(Produser_faktura(*layer, all(), s).invoices, 2);
    // Capital, owner's costs and common costs make three lines; the tenant's costs are zero and
    // give none.
    ASSERT_EQ(invoiceLines("2024", 1).size(), 3);
    s.specifyCapital = false;
    s.commonCostLine = false;
    const InvoiceRun again = Produser_faktura(*layer, one(fday(15, 3, 2024)), s);
    ASSERT_EQ(again.invoices, 1);
    EXPECT_EQ(invoiceLines("2024", 1).size(), 1);
    EXPECT_DOUBLE_EQ(invoice("2024", 1).real(FAK::SUM), 13848.75);
    EXPECT_EQ(rows(Tables::Faktura), 2);
}

TEST_F(RentInvoicesRunTest, AnotherYearsOrAnotherTenantsNumberGivesANewOne)
{
    standard();
    // Invoice 1 of 2024 belongs to someone else; the instalment of April holds a number of 2023.
    add(Tables::Faktura,
        {{FAK::AAR, "2024"}, {FAK::FAKTURANR, 1}, {FAK::NR, "T9"}, {FAK::FORFALLSDATO, fday(15, 3, 2024)}});
    Record march = instalment(fday(15, 3, 2024));
    march.set(H_L::FAKTURAAAR, "2024");
    march.set(H_L::FAKTURANR, "1");
    ASSERT_EQ(layer->file(Tables::Husleie).writeUpdate(march, false), data::Result::Ok);
    Record april = instalment(fday(15, 4, 2024));
    april.set(H_L::FAKTURAAAR, "2023");
    april.set(H_L::FAKTURANR, "1");
    ASSERT_EQ(layer->file(Tables::Husleie).writeUpdate(april, false), data::Result::Ok);
    // Neither mark can be reused: March points to the invoice of T9, and April to another year
    // than the one being invoiced. Number 1 is taken, so they get 2 and 3, and the invoice of T9
    // stays as it was.
    ASSERT_EQ(Produser_faktura(*layer, all(), settings()).invoices, 2);
    EXPECT_EQ(invoice("2024", 1).text(FAK::NR).trimmed(), "T9");
    EXPECT_EQ(instalment(fday(15, 3, 2024)).text(H_L::FAKTURANR).trimmed(), "2");
    EXPECT_EQ(instalment(fday(15, 4, 2024)).text(H_L::FAKTURANR).trimmed(), "3");
}

TEST_F(RentInvoicesRunTest, PaidInvoicesArePassedOverAndListed)
{
    standard();
    ASSERT_EQ(Produser_faktura(*layer, all(), settings()).invoices, 2);
    // Payment is recorded in two places, on the invoice for March and on the instalment for April.
    // Either one is enough for the run to pass the instalment over.
    Record paid = invoice("2024", 1);
    paid.set(FAK::BETALT_DATO, fday(20, 3, 2024));
    ASSERT_EQ(layer->file(Tables::Faktura).writeUpdate(paid, false), data::Result::Ok);
    Record april = instalment(fday(15, 4, 2024));
    april.set(H_L::BETALT_DATO, fday(16, 4, 2024));
    ASSERT_EQ(layer->file(Tables::Husleie).writeUpdate(april, false), data::Result::Ok);
    const InvoiceRun run = Produser_faktura(*layer, all(), settings());
    EXPECT_EQ(run.invoices, 0);
    // Each entry names the lease and the due date, not the invoice: 2024-1 stands in both,
    // although the invoices have numbers 1 and 2.
    EXPECT_EQ(invoiceRunReport(run),
              "  0 fakturaer er produsert!|Betalt, ikke produsert på nytt: 2024-1 15.03.24, 2024-1 15.04.24");
    EXPECT_EQ(invoice("2024", 1).number(FAK::BETALT_DATO), fday(20, 3, 2024));
}

TEST_F(RentInvoicesRunTest, AllKeepsToTheYearTheLeaseAndTheDateRangeAndGathersSkips)
{
    standard();
    write(Tables::Husleie, instalmentRecord(1, fday(15, 6, 2024), "Juni 2024"));
    write(Tables::Husleie, instalmentRecord(7, fday(15, 5, 2024), "Mai 2024")); // no such lease
    Record innleie = leaseRecord(8);
    innleie.set(L_A::AVTALETYPE, "Innleie");
    write(Tables::Leieavtale, innleie);
    write(Tables::Husleie, instalmentRecord(8, fday(15, 3, 2024), "Mars 2024")); // not a letting
    write(Tables::Leieavtale, leaseRecord(9, "T404"));
    write(Tables::Husleie, instalmentRecord(9, fday(15, 3, 2024), "Mars 2024")); // no such tenant
    Record next = instalmentRecord(1, fday(15, 1, 2025), "Januar 2025");
    next.set(H_L::BETALINGSAAR, "2025");
    write(Tables::Husleie, next);
    InvoiceSettings s = settings();
    // The lower limit leaves out everything due in March, among them lease 1's own first
    // instalment. The missing lease 7 is due in May and is therefore reached and reported, while
    // the instalment for 2025 falls outside the year.
    s.fromDate = fday(1, 4, 2024);
    const InvoiceRun run = Produser_faktura(*layer, all(), s);
    EXPECT_EQ(run.invoices, 2); // April and June of lease 1
    EXPECT_EQ(run.skipped, (QStringList{"Leieavtale:    7 eksisterer ikke!| Hopper over denne fakturaen"}));
    // Zero means no lower date limit, which is needed to reach the March instalment of lease 9.
    s.fromDate = 0;
    InvoiceRequest lease1 = all();
    lease1.leaseYear = "2024";
    lease1.leaseNumber = 9;
    const InvoiceRun other = Produser_faktura(*layer, lease1, s);
    EXPECT_EQ(other.invoices, 0);
    EXPECT_EQ(other.skipped, (QStringList{"Leietaker: T1 eksisterer ikke!| Hopper over denne fakturaen"}));
    // Skipped instalments are gathered in run.skipped and do not appear in the report text.
    EXPECT_EQ(invoiceRunReport(other), "  0 fakturaer er produsert!");
}

TEST_F(RentInvoicesRunTest, CancelKeepsNothingAndASecondStationNumbersOn)
{
    standard();
    // The callback lets the run go on at done = 0 and stops it at done = 1, when the first
    // instalment has been handled. That invoice must then be undone together with its mark.
    const InvoiceRun cancelled =
        Produser_faktura(*layer, all(), settings(), {}, [](qint64 done, qint64) { return done < 1; });
    EXPECT_EQ(cancelled.status, InvoiceRun::Cancelled);
    EXPECT_EQ(rows(Tables::Faktura), 0);
    EXPECT_TRUE(instalment(fday(15, 3, 2024)).text(H_L::FAKTURANR).trimmed().isEmpty());

    // The cancelled run has used up no number, so this invoice becomes 1. The second station reads
    // the stored invoices through its own layer and goes on with 2 for April.
    ASSERT_EQ(Produser_faktura(*layer, one(fday(15, 3, 2024)), settings()).invoices, 1);
    auto station = makeLayer();
    ASSERT_EQ(Produser_faktura(*station, one(fday(15, 4, 2024)), settings()).invoices, 1);
    EXPECT_EQ(instalment(fday(15, 4, 2024)).text(H_L::FAKTURANR).trimmed(), "2");
    test::expectNoTransaction(*station);
}

TEST_F(RentInvoicesRunTest, ProgressIsToldBeforeEachInstalmentAndAtTheEndOfTheWholeCount)
{
    standard();
    std::vector<std::pair<qint64, qint64>> told;
    const InvoiceRun run =
        Produser_faktura(*layer, all(), settings(), {}, [&told](qint64 done, qint64 total) {
            told.emplace_back(done, total);
            return true;
        });
    ASSERT_TRUE(run.ok()) << invoiceRunReport(run).toStdString();
    // The total is derived from the number of calls: one before each instalment and one at the
    // end, so n instalments give n + 1 calls, from (0, n) to (n, n).
    const qint64 total = qint64(told.size()) - 1;
    ASSERT_GT(total, 1);
    for (qint64 i = 0; i <= total; ++i)
        EXPECT_EQ(told[size_t(i)], std::make_pair(i, total));
}

TEST_F(RentInvoicesRunTest, OneWithoutAChosenInstalmentOrWithoutRightsDoesNothing)
{
    standard();
    // Neither all nor an instalment is set, so there is nothing to produce. The row count at the
    // end covers this run as well as the refused one.
    InvoiceRequest none;
    none.invoiceYear = "2024";
    EXPECT_EQ(Produser_faktura(*layer, none, settings()).invoices, 0);
    // The false denies writing, and the function stands in for the message box, so the refusal
    // needs no user.
    const WriteGate readOnly{false, [](const QString&) { return 1; }};
    const InvoiceRun refused = Produser_faktura(*layer, all(), settings(), readOnly);
    EXPECT_EQ(refused.status, InvoiceRun::Refused);
    EXPECT_EQ(rows(Tables::Faktura), 0);
}

// A write the files refuse in the middle of "Alle" (a line number another production left behind) or at its
// end (the invoice file held by another station's read, so the run cannot be committed): nothing is kept,
// no instalment is marked, and the user is told.
TEST_F(RentInvoicesRunTest, AFailedWriteKeepsNothingAndSaysSo)
{
    standard();
    // Opens the invoice file before any fault is set up, so that the rounds below test a failed
    // write and not the making of the file.
    ASSERT_EQ(rows(Tables::Faktura), 0) << "the invoice file is made";
    enum class Fault { FileHeldByAnotherStation, LineLeftBehind };
    qint64 linesBefore = 0;
    // The order matters: the line left behind stays in the file after its round, so it would also
    // break the round with the reader if that came last.
    for (const Fault fault : {Fault::FileHeldByAnotherStation, Fault::LineLeftBehind}) {
        SCOPED_TRACE(fault == Fault::LineLeftBehind ? "a line left behind" : "the file held by a reader");
        std::optional<test::Station> reader;
        if (fault == Fault::LineLeftBehind) {
            // Invoice 2's first line, without its invoice: the second instalment's line cannot be written.
            add(Tables::Faktura_linje, {{F_L::AAR, "2024"}, {F_L::FAKTURANR, 2}, {F_L::POST, "1"}});
            linesBefore = 1;
        } else {
            reader.emplace(dataset.invoiceDir(), test::Station::Lock::Read);
        }
        script.clear();
        const InvoiceRun run = Produser_faktura(*layer, all(), settings());
        // Lets go of the read lock before the files are checked, so the checks and the next round
        // do not run against it.
        reader.reset();
        EXPECT_EQ(run.status, InvoiceRun::Failed);
        EXPECT_EQ(run.invoices, 0);
        EXPECT_TRUE(invoiceRunReport(run).endsWith("|Ingen fakturaer er lagret."))
            << invoiceRunReport(run).toStdString();
        EXPECT_EQ(rows(Tables::Faktura), 0);
        // The stray line must survive while the lines of the run are gone, hence the comparison
        // with linesBefore instead of zero.
        EXPECT_EQ(rows(Tables::Faktura_linje), linesBefore);
        for (int month : {3, 4})
            EXPECT_TRUE(instalment(fday(15, month, 2024)).text(H_L::FAKTURANR).trimmed().isEmpty()) << month;
        test::expectNoTransaction(*layer);
    }
}

// A run that cannot begin ends by naming the lock only when another station held one; otherwise it
// gives the cause the box told, and no invoice is written.
TEST_F(RentInvoicesRunTest, ARunThatCannotBeginNamesTheLockOnlyWhenThereWasOne)
{
    standard();
    ASSERT_EQ(rows(Tables::Faktura), 0) << "the invoice file is made";
    const QString database = data::DataLayer::databasePath(dataset.invoiceDir());
    {
        // The write lock lasts until the end of this block, so the faults that follow are met
        // without any lock and must not be reported as one.
        const test::Station holder(dataset.invoiceDir(), test::Station::Lock::Write);
        const InvoiceRun run = Produser_faktura(*layer, all(), settings());
        EXPECT_EQ(run.status, InvoiceRun::Failed);
        EXPECT_EQ(run.message, "Fakturatabellen kunne ikke låses for oppdatering.");
        test::expectNoTransaction(*layer);
    }
    const struct {
        const char* what;
        std::function<bool()> fault;
        QString told;
    } cases[] = {
        {"the invoice file damaged", [&] { return test::writeFileBytes(database, QByteArray(8192, 'x')); },
         QDir::toNativeSeparators(database) + ": fila er skadet eller er ikke en datafil for Eiravolding"},
        {"the invoice directory gone", [&] { return QDir(dataset.invoiceDir()).removeRecursively(); },
         "katalogen " + QDir::toNativeSeparators(dataset.invoiceDir()) + " finnes ikke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.fault());
        script.clear();
        // A station that opens the invoice file only now, as the run begins.
        const auto station = makeLayer();
        const InvoiceRun run = Produser_faktura(*station, all(), settings());
        EXPECT_EQ(run.status, InvoiceRun::Failed);
        // The cause must appear both in the result of the run and among the messages shown, in the
        // same words.
        EXPECT_EQ(run.message, "Produksjonen stoppet: " + c.told + ".");
        EXPECT_TRUE(messagesText().contains(c.told)) << messagesText().toStdString();
        test::expectNoTransaction(*station);
    }
    // The instalments can still be read with the invoice directory gone, and none of the failed
    // runs may have marked them.
    for (int month : {3, 4})
        EXPECT_TRUE(instalment(fday(15, month, 2024)).text(H_L::FAKTURANR).trimmed().isEmpty()) << month;
}

// Two stations producing at once: the second begins while the first is between its invoices. It never
// draws the number the first will give next; it waits for the first, or, when that takes longer than the
// files wait, keeps nothing and says so, and the next try numbers on after the first station's invoices.
TEST_F(RentInvoicesRunTest, TwoStationsProducingAtOnceNeverDrawTheSameNumber)
{
    standard();
    write(Tables::Leieavtale, leaseRecord(2));
    write(Tables::Husleie, instalmentRecord(2, fday(15, 3, 2024), "Mars 2024"));
    auto station = makeLayer();
    // Each station gets a lease of its own, so the two runs share no instalments and compete only
    // for the invoice numbers.
    InvoiceRequest lease2 = all();
    lease2.leaseYear = "2024";
    lease2.leaseNumber = 2;
    InvoiceRequest lease1 = lease2;
    lease1.leaseNumber = 1;

    std::optional<InvoiceRun> meanwhile;
    const InvoiceRun first = Produser_faktura(*layer, lease1, settings(), {}, [&](qint64 done, qint64) {
        // The second run is started inside the callback of the first, on the same thread. The
        // first cannot finish while the second waits, so the wait has to run out and the second
        // must fail. Checking that meanwhile is empty keeps it to one attempt.
        if (done == 1 && !meanwhile)
            meanwhile = Produser_faktura(*station, lease2, settings());
        return true;
    });
    // Makes sure the callback really started the second run before its result is read.
    ASSERT_TRUE(meanwhile);
    EXPECT_EQ(first.status, InvoiceRun::Done);
    EXPECT_EQ(first.invoices, 2);
    EXPECT_EQ(meanwhile->status, InvoiceRun::Failed);
    EXPECT_EQ(meanwhile->invoices, 0);
    EXPECT_TRUE(invoiceRunReport(*meanwhile).endsWith("|Ingen fakturaer er lagret."));
    test::expectNoTransaction(*station);

    // With the first run stored, the same request succeeds and takes number 3, after 1 and 2 for
    // lease 1.
    const InvoiceRun again = Produser_faktura(*station, lease2, settings());
    EXPECT_EQ(again.invoices, 1);
    QStringList numbers;
    for (qint32 due : {fday(15, 3, 2024), fday(15, 4, 2024)})
        numbers << instalment(due).text(H_L::FAKTURANR).trimmed();
    numbers << layer->file(Tables::Husleie)
                   .find(H_L::HUSLEIE_KEY, {"2024", 2, "2024", fday(15, 3, 2024)})
                   ->text(H_L::FAKTURANR)
                   .trimmed();
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(rows(Tables::Faktura), 3);
}
