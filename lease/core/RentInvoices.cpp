#include "lease/core/RentInvoices.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "lease/core/Husleie.h"
#include "lease/core/HusleieExport.h"
#include "lease/core/LeaseDates.h"
#include "lease/core/Leases.h"
#include "platform/core/DayNumber.h"

#include <QDate>

#include <bit>
#include <optional>
#include <unordered_map>
#include <vector>

namespace eira::lease {

using platform::Decimal;

namespace {

const QString kLettingType = QStringLiteral("Utleie");
const QString kCrLf = QStringLiteral("\r\n");

QString invoiceShortDate(qint32 day)
{
    return rentDateText(day);
}

// An index as the texts show it: one decimal, a decimal comma, right-aligned in five.
QString invoiceIndexText(double value)
{
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')).rightJustified(5);
}

QString shareText(qint64 share)
{
    return QString::number(share).rightJustified(3);
}

Decimal yearlyShare(qint64 yearly, int n)
{
    return Decimal::fromUnits(yearly).divided(Decimal::fromUnits(n), 2);
}

bool isRegulated(const data::Record& instalment, const data::Record& lease)
{
    return instalment.real(H_L::INDEKS) != 0 &&
           instalment.number(H_L::BETALINGSDATO) >= lease.number(L_A::REGULERING_FIRST);
}

QString regulationTail(const data::Record& instalment, const data::Record& lease)
{
    return QStringLiteral("Basisindeks: ") + invoiceIndexText(lease.real(L_A::INDEKS)) +
           QStringLiteral(" Indeks per: ") + invoiceShortDate(qint32(instalment.number(H_L::INDEKS_DATO))) +
           QStringLiteral(": ") + invoiceIndexText(instalment.real(H_L::INDEKS));
}

struct PlannedLine {
    InvoiceLine kind;
    Decimal amount;
};

} // namespace

QString invoiceAmountText(const Decimal& amount)
{
    const Decimal a = amount.rounded(2);
    QString digits = a.abs().toText(QLatin1Char(','));
    int comma = int(digits.indexOf(QLatin1Char(',')));
    if (comma < 0) {
        digits += QStringLiteral(",00");
        comma = int(digits.size()) - 3;
    }
    while (digits.size() - comma < 3)
        digits += QLatin1Char('0');
    for (int i = comma - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return a.isNegative() ? QLatin1Char('-') + digits : digits;
}

namespace {

// What a regulated line says of its lease, between the line's head and the regulation's tail: the yearly
// amount a term and the share regulated. The same for every instalment of the lease.
QString leaseMiddle(InvoiceLine kind, const data::Record& lease, int n)
{
    const auto byShare = [&](data::FieldRef yearly, data::FieldRef share) {
        return QStringLiteral(" kr ") + invoiceAmountText(yearlyShare(lease.number(yearly), n)) + kCrLf +
               QStringLiteral("Regulert for prisstigning i hht avtale med ") +
               shareText(lease.number(share)) + QStringLiteral("% ") + kCrLf;
    };
    switch (kind) {
    case InvoiceLine::Capital:
        return byShare(L_A::KAPITALKOSTNAD, L_A::REGULERT_ANDEL_KAPITAL);
    case InvoiceLine::OwnerFdv:
        return byShare(L_A::EIERS_FDV_KOSTNADER, L_A::REGULERT_ANDEL_EIERS_FDV);
    case InvoiceLine::CombinedRent:
        return QStringLiteral(" kr ") + invoiceAmountText(yearlyShare(leaseYearlyRent(lease), n)) + kCrLf +
               QStringLiteral("Regulert for prisstigning i hht avtale. ") + kCrLf;
    case InvoiceLine::TenantFdv:
        return byShare(L_A::LEIETAKERS_FDV_KOSTNADER, L_A::REGULERT_ANDEL_LEIETAKERS_FDV);
    case InvoiceLine::CommonCost:
        break;
    }
    return {};
}

// A line's text from its parts: `period` is the instalment's (H_L:PERIODE, without trailing blanks),
// `middle` and `tail` are those of a regulated line, blank for another.
QString lineText(InvoiceLine kind, const QString& period, const data::Record& lease, qint32 commonCost,
                 const QString& middle, const QString& tail)
{
    QString text;
    text.reserve(64 + period.size() + middle.size() + tail.size());
    switch (kind) {
    case InvoiceLine::Capital:
    case InvoiceLine::OwnerFdv:
    case InvoiceLine::CombinedRent:
        text += QStringLiteral("Husleie ");
        text += period;
        if (kind == InvoiceLine::Capital)
            text += QStringLiteral(", kapitalkostnad");
        else if (kind == InvoiceLine::OwnerFdv)
            text += QStringLiteral(", eiers FDV-kostnader");
        break;
    case InvoiceLine::TenantFdv:
        text += QStringLiteral("Husleie, leietakers FDV-kostnader");
        break;
    case InvoiceLine::CommonCost:
        return QStringLiteral("À-konto felleskostnader. ") +
               writtenDecimal(lease.real(L_A::LEIET_AREAL)).rounded(0).toText() + QStringLiteral("m2 x kr ") +
               QString::number(commonCost).rightJustified(3) + QStringLiteral(",-");
    }
    if (!tail.isEmpty()) {
        text += middle;
        text += tail;
    }
    return text;
}

} // namespace

QString invoiceLineText(InvoiceLine kind, const data::Record& instalment, const data::Record& lease, int n,
                        qint32 commonCost)
{
    const bool regulated = isRegulated(instalment, lease) && n > 0;
    return lineText(kind, data::Record::clipText(instalment.text(H_L::PERIODE)), lease, commonCost,
                    regulated ? leaseMiddle(kind, lease, n) : QString(),
                    regulated ? regulationTail(instalment, lease) : QString());
}

namespace {

// The fields of a lease and of a tenant that production reads: the texts and amounts of the lines, the
// terms a year, and where the invoice goes.
const std::vector<data::FieldRef>& leaseFieldsInvoiced()
{
    static const std::vector<data::FieldRef> fields{L_A::AVTALETYPE,
                                                    L_A::LEIETAKER_NR,
                                                    L_A::BETALINGSDATO,
                                                    L_A::BETALINGSDATO_ARRAY,
                                                    L_A::REGULERING_FIRST,
                                                    L_A::INDEKS,
                                                    L_A::KAPITALKOSTNAD,
                                                    L_A::EIERS_FDV_KOSTNADER,
                                                    L_A::LEIETAKERS_FDV_KOSTNADER,
                                                    L_A::REGULERT_ANDEL_KAPITAL,
                                                    L_A::REGULERT_ANDEL_EIERS_FDV,
                                                    L_A::REGULERT_ANDEL_LEIETAKERS_FDV,
                                                    L_A::LEIET_AREAL};
    return fields;
}
const std::vector<data::FieldRef>& tenantFieldsInvoiced()
{
    static const std::vector<data::FieldRef> fields{
        L_T::LEIETAKER_NR,  L_T::MVAPLIKTIG,        L_T::FAKTURAADRESSE, L_T::NAVN,         L_T::AVDELING,
        L_T::KONTAKTPERSON, L_T::ADRESSE1,          L_T::ADRESSE2,       L_T::POSTNR,       L_T::FAK_NAVN,
        L_T::FAK_AVDELING,  L_T::FAK_KONTAKTPERSON, L_T::FAK_ADRESSE1,   L_T::FAK_ADRESSE2, L_T::FAK_POSTNR};
    return fields;
}

// What production takes of a lease, worked out at its first instalment: a run walks the instalments lease
// by lease, and every instalment of a lease asks the same of it.
struct LeaseRead {
    std::optional<data::Record> lease; // none: the lease does not exist
    bool letting = false;              // L_A:AVTALETYPE is "Utleie"
    int perYear = 0;                   // its instalments a year
    QString tenantNr;                  // L_A:LEIETAKER_NR
    // Its tenant as read (none: missing), asked at the first instalment that needs it.
    const std::optional<data::Record>* tenant = nullptr;
    // What a regulated line of each kind says of the lease, made once for the lease.
    std::vector<std::optional<QString>> middles;
};

// One run's state: the tables, the year's last number, the tenants met, and the outcome.
class InvoiceWriter {
public:
    InvoiceWriter(data::DataLayer& layer, const InvoiceRequest& request, const InvoiceSettings& settings,
                  InvoiceRun& run)
        : request_(request), settings_(settings), run_(run), year_(request.invoiceYear.trimmed()),
          rents_(layer.file(Tables::Husleie)), leases_(layer.file(Tables::Leieavtale)),
          tenants_(layer.file(Tables::Leietakere)), invoices_(layer.file(Tables::Faktura)),
          lines_(layer.file(Tables::Faktura_linje)), line_(lines_.table()), freshInvoice_(invoices_.table())
    {
        // What every line and every new invoice of the run holds alike is set once.
        line_.set(F_L::AAR, year_);
        line_.set(F_L::ENHET, QStringLiteral("Periode"));
        line_.set(F_L::RABATT, 0);
        setRunFields(freshInvoice_);
        planned_.reserve(4);
    }

    // The year's highest number, read inside the run so that no other station draws it meanwhile.
    bool readLastNumber()
    {
        data::KeyRead last;
        last.key = FAK::FAKTURA_KEY;
        last.range = {year_};
        last.forward = false;
        last.limit = 1;
        const auto rows = invoices_.read(last);
        if (!rows)
            return fail(QStringLiteral("Fakturaene kunne ikke leses."));
        lastNumber_ = rows->empty() ? 0 : rows->front().number(FAK::FAKTURANR);
        return true;
    }

    // Produces one instalment; false when a write failed (the run is then over).
    bool produce(data::Record instalment)
    {
        const QString leaseYear = instalment.text(H_L::AAR);
        const qint64 leaseNumber = instalment.number(H_L::AVTALE_NR);
        const auto leaseName = [&] { return rentLeaseName(leaseYear, leaseNumber); };
        LeaseRead* const read = leaseOf(leaseYear, leaseNumber);
        if (!read)
            return fail(QStringLiteral("Leieavtalene kunne ikke leses."));
        if (!read->lease) {
            run_.skipped << QStringLiteral("Leieavtale: ") +
                                QString::number(instalment.number(H_L::AVTALE_NR)).rightJustified(4) +
                                QStringLiteral(" eksisterer ikke!| Hopper over denne fakturaen");
            return true;
        }
        const data::Record& lease = *read->lease;
        if (!read->letting)
            return true;
        if (!read->tenant) {
            read->tenant = tenantOf(read->tenantNr);
            if (!read->tenant)
                return fail(QStringLiteral("Leietakerne kunne ikke leses."));
        }
        const std::optional<data::Record>& tenant = *read->tenant;
        if (!tenant) {
            run_.skipped << QStringLiteral("Leietaker: ") +
                                data::Record::clipText(instalment.text(H_L::LEIETAKER_NR)) +
                                QStringLiteral(" eksisterer ikke!| Hopper over denne fakturaen");
            return true;
        }
        const int n = read->perYear;
        if (n == 0) {
            run_.skipped << QStringLiteral("Leieavtale: ") + leaseName() +
                                QStringLiteral(" har ingen betalingsterminer!| Hopper over denne fakturaen");
            return true;
        }
        const qint32 due = qint32(instalment.number(H_L::BETALINGSDATO));
        const auto dueText = [&] { return leaseName() + QLatin1Char(' ') + invoiceShortDate(due); };
        if (instalment.number(H_L::BETALT_DATO) != 0) {
            run_.paid << dueText();
            return true;
        }

        // Its own invoice of this year keeps its number; any other gets the next one.
        std::optional<data::Record> invoice;
        const QString ownNumber = instalment.text(H_L::FAKTURANR).trimmed();
        if (!ownNumber.isEmpty() && instalment.text(H_L::FAKTURAAAR).trimmed() == year_) {
            bool isNumber = false;
            const qint64 nr = ownNumber.toLongLong(&isNumber);
            if (isNumber)
                invoice = invoices_.find(FAK::FAKTURA_KEY, {year_, nr});
            if (invoice && (invoice->text(FAK::NR).trimmed() != read->tenantNr.trimmed() ||
                            invoice->number(FAK::FORFALLSDATO) != due))
                invoice.reset();
        }
        if (invoice && invoice->number(FAK::BETALT_DATO) != 0) {
            run_.paid << dueText();
            return true;
        }
        const bool rewrite = invoice.has_value();
        const qint64 number = rewrite ? invoice->number(FAK::FAKTURANR) : lastNumber_ + 1;

        std::vector<PlannedLine>& planned = planned_;
        planned.clear();
        const qint64 capital = instalment.number(H_L::KAPITALKOSTNAD);
        const qint64 owner = instalment.number(H_L::EIERS_FDV_KOSTNADER);
        const qint64 tenantFdv = instalment.number(H_L::LEIETAKERS_FDV_KOSTNADER);
        if (settings_.specifyCapital) {
            if (capital != 0)
                planned.push_back({InvoiceLine::Capital, Decimal::fromUnits(capital)});
            if (owner != 0)
                planned.push_back({InvoiceLine::OwnerFdv, Decimal::fromUnits(owner)});
        } else {
            planned.push_back({InvoiceLine::CombinedRent, Decimal::fromUnits(capital + owner)});
        }
        if (tenantFdv != 0)
            planned.push_back({InvoiceLine::TenantFdv, Decimal::fromUnits(tenantFdv)});
        if (settings_.commonCostLine)
            planned.push_back(
                {InvoiceLine::CommonCost,
                 productOver(Decimal::fromUnits(settings_.commonCost),
                             writtenDecimal(lease.real(L_A::LEIET_AREAL)), Decimal::fromUnits(n), 2)});

        // A rewritten invoice keeps no line of an earlier production.
        if (rewrite) {
            data::RowSet oldLines;
            oldLines.key = F_L::FAKTURA_LINJE_KEY;
            oldLines.range = {year_, number};
            std::vector<data::RowPlace> places;
            const auto oldRead = lines_.rows(oldLines, {F_L::POST}, places);
            if (!oldRead)
                return fail(QStringLiteral("Fakturalinjene kunne ikke leses."));
            const std::vector<QVariantList>& old = *oldRead;
            for (size_t i = 0; i < old.size(); ++i)
                if (lines_.writeDelete(lines_.partOf(places[i], {F_L::POST}, old[i]), true) !=
                    data::Result::Ok)
                    return failWrite(lines_, leaseName());
        }

        const bool liable = tenant->number(L_T::MVAPLIKTIG) != 0;
        const QString period = data::Record::clipText(instalment.text(H_L::PERIODE));
        // A regulated line's tail is the instalment's, the same on each of its lines.
        const bool regulated = isRegulated(instalment, lease);
        const QString tail = regulated ? tailOf(instalment, lease) : QString();
        Decimal sum = Decimal::fromUnits(0, 2);
        int post = 0;
        line_.setNumber(F_L::FAKTURANR, number);
        for (const PlannedLine& l : planned) {
            const bool vat = liable || l.kind == InvoiceLine::CommonCost;
            const Decimal amount = l.amount.rounded(2);
            const Decimal rate = vat ? settings_.vatRate : Decimal::fromUnits(0, 1);
            const Decimal tax = amount.multiplied(rate, 4).divided(Decimal::fromUnits(100), 2);
            data::Record& line = line_;
            line.setText(F_L::POST, QString::number(++post));
            line.setReal(F_L::ENHETSPRIS, amount.toDouble());
            line.setReal(F_L::BELOP, amount.toDouble());
            line.setReal(F_L::MVA_SATS, rate.toDouble());
            line.setReal(F_L::MVA, tax.toDouble());
            line.setText(F_L::TEKST, lineText(l.kind, period, lease, settings_.commonCost,
                                              regulated ? middleOf(*read, l.kind, n) : QString(), tail));
            if (lines_.writeInsert(line, true) != data::Result::Ok)
                return failWrite(lines_, leaseName());
            sum = sum + amount + tax;
        }

        // A new invoice is written from one record of the run, which holds the run's fields from the start
        // and the tenant's while invoices of the same tenant follow each other: every other field it
        // holds is set below. A rewritten one is given them all.
        const bool fresh = !rewrite;
        data::Record& h = fresh ? freshInvoice_ : *invoice;
        if (!fresh) {
            setRunFields(h);
            setTenantFields(h, *tenant);
        } else if (freshTenant_ != &*tenant) {
            setTenantFields(h, *tenant);
            freshTenant_ = &*tenant;
        }
        h.setNumber(FAK::FAKTURANR, number);
        h.setText(FAK::TEKST, QStringLiteral("Husleie for perioden: ") + period);
        h.setNumber(FAK::FORFALLSDATO, due);
        h.setNumber(FAK::FAKTURADATO, due == 0 ? 0 : due - settings_.paymentDeadline);
        const QDate dueDate = platform::dateOfDayNumber(due);
        h.setNumber(FAK::PERIODE, due != 0 && dueDate.isValid() ? dueDate.month() : 0);
        h.setNumber(FAK::INDEKS_DATO, instalment.number(H_L::INDEKS_DATO));
        h.setReal(FAK::INDEKS, instalment.real(H_L::INDEKS));
        h.setReal(FAK::SUM, sum.toDouble());
        if ((rewrite ? invoices_.writeUpdate(h, true) : invoices_.writeInsert(h, true)) != data::Result::Ok)
            return failWrite(invoices_, leaseName());
        if (!rewrite)
            lastNumber_ = number;

        instalment.setText(H_L::FAKTURAAAR, year_);
        instalment.setText(H_L::FAKTURANR, QString::number(number));
        if (rents_.writeUpdate(instalment, true) != data::Result::Ok)
            return failWrite(rents_, leaseName());
        ++run_.invoices;
        return true;
    }

    bool fail(const QString& message)
    {
        run_.status = InvoiceRun::Failed;
        run_.message = message;
        return false;
    }

private:
    // What every invoice of the run holds alike.
    void setRunFields(data::Record& h) const
    {
        h.set(FAK::AAR, year_);
        h.set(FAK::BETALT_DATO, 0);
        h.set(FAK::TYPE, settings_.textType);
        h.set(FAK::TYPE_NR, settings_.textNumber);
        h.set(FAK::REG_DATO, settings_.today);
        h.set(FAK::REG_IDENT, settings_.ident);
    }
    // The tenant an invoice is addressed to: its own invoice address where it has one.
    static void setTenantFields(data::Record& h, const data::Record& tenant)
    {
        const bool own = tenant.number(L_T::FAKTURAADRESSE) != 0;
        h.setText(FAK::NR, tenant.text(L_T::LEIETAKER_NR));
        h.setText(FAK::NAVN, tenant.text(own ? L_T::FAK_NAVN : L_T::NAVN));
        h.setText(FAK::AVDELING, tenant.text(own ? L_T::FAK_AVDELING : L_T::AVDELING));
        h.setText(FAK::KONTAKTPERSON, tenant.text(own ? L_T::FAK_KONTAKTPERSON : L_T::KONTAKTPERSON));
        h.setText(FAK::ADRESSE1, tenant.text(own ? L_T::FAK_ADRESSE1 : L_T::ADRESSE1));
        h.setText(FAK::ADRESSE2, tenant.text(own ? L_T::FAK_ADRESSE2 : L_T::ADRESSE2));
        h.setText(FAK::PNR, tenant.text(own ? L_T::FAK_POSTNR : L_T::POSTNR));
    }

    // The lease of an instalment, read when its first instalment comes with the fields production reads;
    // none when the storage refused the read (told).
    LeaseRead* leaseOf(const QString& year, qint64 number)
    {
        if (lease_ && number == leaseNumber_ && year == leaseYear_)
            return &*lease_;
        auto read = leases_.lookUp(L_A::LEIEAVTALE_KEY, {year, number}, leaseFieldsInvoiced());
        if (!read)
            return nullptr;
        leaseYear_ = year;
        leaseNumber_ = number;
        LeaseRead& l = lease_.emplace();
        l.lease = std::move(*read);
        if (l.lease) {
            l.letting = l.lease->text(L_A::AVTALETYPE).trimmed() == kLettingType;
            l.perYear = instalmentsPerYear(*l.lease);
            l.tenantNr = l.lease->text(L_A::LEIETAKER_NR);
        }
        return &l;
    }
    // What a regulated line of the kind says of the lease.
    static const QString& middleOf(LeaseRead& read, InvoiceLine kind, int n)
    {
        const auto k = size_t(kind);
        if (read.middles.size() <= k)
            read.middles.resize(k + 1);
        std::optional<QString>& middle = read.middles[k];
        if (!middle)
            middle = leaseMiddle(kind, *read.lease, n);
        return *middle;
    }
    // A regulated line's tail, made again only when its values differ from the last one's: the
    // instalments of a lease mostly share their index and its date.
    const QString& tailOf(const data::Record& instalment, const data::Record& lease)
    {
        const TailValues values{std::bit_cast<quint64>(lease.real(L_A::INDEKS)),
                                std::bit_cast<quint64>(instalment.real(H_L::INDEKS)),
                                instalment.number(H_L::INDEKS_DATO)};
        if (!tail_ || !(tailValues_ == values)) {
            tail_ = regulationTail(instalment, lease);
            tailValues_ = values;
        }
        return *tail_;
    }
    // The tenant of a number, read once for the run; none when the storage refused the read (told). The
    // tenants are kept where they were first put, so that a lease keeps its own.
    const std::optional<data::Record>* tenantOf(const QString& number)
    {
        const QString key = number.trimmed();
        auto found = tenantsRead_.find(key);
        if (found == tenantsRead_.end()) {
            const auto read = tenants_.lookUp(L_T::LEIETAKER_KEY, {number}, tenantFieldsInvoiced());
            if (!read)
                return nullptr;
            found = tenantsRead_.emplace(key, *read).first;
        }
        return &found->second;
    }
    QString leaseYear_;
    qint64 leaseNumber_ = 0;
    std::optional<LeaseRead> lease_;
    // The index values (as bits) and the index date the last tail was made of.
    struct TailValues {
        quint64 base = 0;
        quint64 index = 0;
        qint64 dated = 0;
        bool operator==(const TailValues&) const = default;
    };
    TailValues tailValues_;
    std::optional<QString> tail_;

    bool failWrite(data::FileManager& file, const QString& leaseName)
    {
        return fail(QStringLiteral("Fakturaen for leieavtale %1 kunne ikke lagres: %2")
                        .arg(leaseName, file.lastError().why()));
    }

    const InvoiceRequest& request_;
    const InvoiceSettings& settings_;
    InvoiceRun& run_;
    QString year_;
    data::FileManager& rents_;
    data::FileManager& leases_;
    data::FileManager& tenants_;
    data::FileManager& invoices_;
    data::FileManager& lines_;
    qint64 lastNumber_ = 0;
    std::unordered_map<QString, std::optional<data::Record>> tenantsRead_;
    std::vector<PlannedLine> planned_; // the lines of the instalment being produced
    data::Record line_;
    data::Record freshInvoice_;
    const data::Record* freshTenant_ = nullptr; // the tenant whose fields the new invoice's record holds
};

InvoiceRun invoiceRunWith(InvoiceRun::Status status, const QString& message)
{
    InvoiceRun run;
    run.status = status;
    run.message = message;
    return run;
}

} // namespace

QString invoiceRunRefusal(const WriteGate& gate)
{
    return gate.allows(kInvoiceRights) ? QString()
                                       : QStringLiteral("Kun lesetilgang! Fakturaene er ikke produsert.");
}

InvoiceRun Produser_faktura(data::DataLayer& layer, const InvoiceRequest& request,
                            const InvoiceSettings& settings, const WriteGate& gate,
                            const InvoiceProgress& progress)
{
    if (const QString refused = invoiceRunRefusal(gate); !refused.isEmpty())
        return invoiceRunWith(InvoiceRun::Refused, refused);
    const QString year = request.invoiceYear.trimmed();
    if (year.isEmpty())
        return invoiceRunWith(InvoiceRun::Refused, QStringLiteral("Det må angis et fakturaår!"));
    // "En" with no instalment chosen does nothing.
    if (!request.all && request.instalment.size() < 4)
        return {};

    data::FileManager& rents = layer.file(Tables::Husleie);
    const data::RowSet chosen =
        instalmentsOfYear(year, request.leaseYear, request.leaseNumber, settings.fromDate, settings.toDate);

    InvoiceRun run;
    if (!layer.beginRun({Tables::Faktura, Tables::Faktura_linje, Tables::Husleie, Tables::Leieavtale,
                         Tables::Leietakere}))
        return invoiceRunWith(
            InvoiceRun::Failed,
            layer.runNotBegun(QStringLiteral("Fakturatabellen kunne ikke låses for oppdatering."),
                              QStringLiteral("Produksjonen stoppet")));
    InvoiceWriter writer(layer, request, settings, run);
    if (writer.readLastNumber()) {
        if (request.all) {
            // The year's instalments walked in one statement, only the fields production reads, while
            // each is produced: the leases' and tenants' reads and the writes share the walk's hold of
            // the file, and each instalment is marked where it was read, which writes back only the
            // invoice's year and number. Counted first only where the count is shown.
            qint64 total = 0;
            if (progress) {
                if (const auto counted = rents.count(chosen))
                    total = *counted;
                else
                    writer.fail(QStringLiteral("Husleiene kunne ikke leses."));
            }
            qint64 done = 0;
            const auto produceOne = [&](const data::Record& instalment) {
                if (progress && !progress(done, total)) {
                    run.status = InvoiceRun::Cancelled;
                    return false;
                }
                ++done;
                return writer.produce(instalment);
            };
            // The data layer has told the user of a refused read.
            if (run.status == InvoiceRun::Done &&
                rents.each(chosen, rentFieldsInvoiced(), produceOne) != data::Result::Ok &&
                run.status == InvoiceRun::Done)
                writer.fail(QStringLiteral("Husleiene kunne ikke leses."));
            if (progress && run.status == InvoiceRun::Done)
                progress(total, total);
        } else if (auto read = rents.lookUp(H_L::HUSLEIE_KEY, request.instalment)) {
            if (*read)
                writer.produce(std::move(**read));
        } else {
            writer.fail(QStringLiteral("Husleiene kunne ikke leses."));
        }
    }
    const bool keep = run.status == InvoiceRun::Done;
    if (!layer.endRun(keep) && keep) {
        run.status = InvoiceRun::Failed;
        run.message = QStringLiteral("Fakturaene kunne ikke lagres.");
    }
    if (run.status != InvoiceRun::Done)
        run.invoices = 0;
    return run;
}

QString invoiceRunReport(const InvoiceRun& run)
{
    switch (run.status) {
    case InvoiceRun::Refused:
        return run.message;
    case InvoiceRun::Cancelled:
        return QStringLiteral("Produksjonen ble avbrutt. Ingen fakturaer er lagret.");
    case InvoiceRun::Failed:
        return run.message + QStringLiteral("|Ingen fakturaer er lagret.");
    case InvoiceRun::Done:
        break;
    }
    // The count right-aligned in three positions, as the users know the message.
    QStringList parts{QStringLiteral("%1 fakturaer er produsert!").arg(run.invoices, 3)};
    if (!run.paid.isEmpty())
        parts << QStringLiteral("Betalt, ikke produsert på nytt: ") + leaseNames(run.paid);
    return parts.join(QLatin1Char('|'));
}

} // namespace eira::lease
