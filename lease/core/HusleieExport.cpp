#include "lease/core/HusleieExport.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "data/SetRead.h"
#include "platform/core/CellEntry.h"
#include "platform/core/DayNumber.h"
#include "platform/core/OutputFile.h"
#include "platform/core/StoredPath.h"
#include "platform/core/TextDecoding.h"
#include "platform/core/WorkbookSession.h"

#include <QDate>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace eira::lease {

namespace {

const QString kExportLettingType = QStringLiteral("Utleie");

// dd.mm.yy, written by hand: a date format is read anew at each call, and the exports write many.
QString exportDate(qint64 day)
{
    const QDate d = platform::dateOfDayNumber(qint32(day));
    if (day == 0 || !d.isValid())
        return {};
    const auto two = [](int n, QChar* at) {
        at[0] = QChar(u'0' + n / 10 % 10);
        at[1] = QChar(u'0' + n % 10);
    };
    QString text(8, QLatin1Char('.'));
    two(d.day(), text.data());
    two(d.month(), text.data() + 3);
    two(d.year() % 100, text.data() + 6);
    return text;
}

QString wholeOrEmpty(qint64 amount)
{
    return amount == 0 ? QString() : QString::number(amount);
}

// The instalment's record as the file keeps it, one text of 125 characters: texts padded to their sizes,
// the binary numbers as characters no typed filter holds, so that a filter finds what the user sees.
// An instalment as the exports read it: the values of rentFieldsInvoiced(), taken by their fields as a
// record gives them, without making a record of each row (which checks every value it is given again).
class RentRow {
public:
    explicit RentRow(const QVariantList& values) : values_(values) {}
    QString text(data::FieldRef f) const { return at(f).toString(); }
    qint64 number(data::FieldRef f) const { return at(f).toLongLong(); }
    double real(data::FieldRef f) const { return at(f).toDouble(); }
    const QVariant& value(data::FieldRef f) const { return at(f); }

private:
    const QVariant& at(data::FieldRef f) const
    {
        static const std::vector<int> places = [] {
            std::vector<int> p;
            const std::vector<data::FieldRef>& fields = rentFieldsInvoiced();
            for (size_t i = 0; i < fields.size(); ++i) {
                if (p.size() <= size_t(fields[i].field))
                    p.resize(size_t(fields[i].field) + 1, -1);
                p[size_t(fields[i].field)] = int(i);
            }
            return p;
        }();
        static const QVariant none;
        const int place = f.field >= 0 && size_t(f.field) < places.size() ? places[size_t(f.field)] : -1;
        Q_ASSERT(place >= 0);
        return place >= 0 && place < values_.size() ? values_[place] : none;
    }

    const QVariantList& values_;
};

QString rentRecordText(const RentRow& r)
{
    const auto text = [&r](data::FieldRef f, int size) {
        return r.text(f).leftJustified(size, QLatin1Char(' '), true);
    };
    const auto binary = [](int size) { return QString(size, QChar(0)); };
    return text(H_L::AAR, 4) + binary(4) + text(H_L::LEIETAKER_NR, 15) + binary(1) +
           text(H_L::BETALINGSAAR, 4) + binary(4) + text(H_L::PERIODE, 30) + binary(8 + 4 * 6) +
           text(H_L::FAKTURAAAR, 20) + text(H_L::FAKTURANR, 15);
}

struct ExportRow {
    const RentRow* instalment = nullptr;
    QString tenantName;
    bool vatLiable = false;
};

// Visits the selected instalments in the order of payment year, lease and payment date.
bool eachExportRow(data::DataLayer& layer, const RentExportSelection& s, RentExportRun& run,
                   const std::function<bool(const ExportRow&)>& visit)
{
    const data::RowSet chosen =
        instalmentsOfYear(s.payYear, s.leaseYear, s.leaseNumber, s.fromDate, s.toDate);
    const QString filter = data::Record::clipText(s.filter).toUpper();

    struct Tenant {
        QString name;
        bool vat = false;
    };
    QHash<QString, std::optional<Tenant>> tenants;
    QHash<QString, bool> letting;
    data::FileManager& tenantFile = layer.file(Tables::Leietakere);
    data::FileManager& leaseFile = layer.file(Tables::Leieavtale);
    bool going = true;
    // A refused read stops the export: a tenant that could not be read is not a missing one.
    const auto refused = [&run, &going] {
        run.ok = false;
        going = false;
        return false;
    };
    const auto visitOne = [&](const RentRow& r) {
        if (!filter.isEmpty() && !rentRecordText(r).toUpper().contains(filter))
            return true;
        const QString tenantNr = r.text(H_L::LEIETAKER_NR).trimmed();
        auto t = tenants.constFind(tenantNr);
        if (t == tenants.constEnd()) {
            std::optional<Tenant> found;
            const data::SetRead<std::optional<data::Record>> rec =
                tenantFile.lookUp(L_T::LEIETAKER_KEY, {tenantNr});
            if (!rec)
                return refused();
            if (*rec)
                found = Tenant{data::Record::clipText((*rec)->text(L_T::NAVN)),
                               (*rec)->number(L_T::MVAPLIKTIG) != 0};
            t = tenants.insert(tenantNr, found);
        }
        if (!*t) {
            run.skipped << QStringLiteral("Leietaker: ") + tenantNr +
                               QStringLiteral(" eksisterer ikke!| Hopper over denne fakturaen");
            return true;
        }
        const QString leaseKey =
            r.text(H_L::AAR).trimmed() + QLatin1Char('-') + QString::number(r.number(H_L::AVTALE_NR));
        auto l = letting.constFind(leaseKey);
        if (l == letting.constEnd()) {
            const data::SetRead<std::optional<data::Record>> lease = leaseFile.lookUp(
                L_A::LEIEAVTALE_KEY, {r.value(H_L::AAR), r.value(H_L::AVTALE_NR)}, {L_A::AVTALETYPE});
            if (!lease)
                return refused();
            l = letting.insert(leaseKey,
                               *lease && (*lease)->text(L_A::AVTALETYPE).trimmed() == kExportLettingType);
        }
        if (!*l)
            return true;
        going = visit({&r, (*t)->name, (*t)->vat});
        return going;
    };
    // One statement for the whole set: reading it page by page costs more the further it goes.
    data::FileManager& rentFile = layer.file(Tables::Husleie);
    const std::vector<data::FieldRef>& fields = rentFieldsInvoiced();
    const data::SetRead<std::vector<QVariantList>> rows = rentFile.rows(chosen, fields);
    if (!rows) {
        run.ok = false; // told by the error manager: the message stays blank
        return false;
    }
    for (const QVariantList& values : *rows)
        if (!visitOne(RentRow(values)) || !going)
            break;
    return run.ok;
}

// Windows-1252 for the characters it has, "?" (counted) for any other; one look-up a character, for the
// export writes a hundred thousand lines.
class Windows1252Writer {
public:
    Windows1252Writer() : table_(0x10000, -1)
    {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString chars = platform::fromWindows1252(all);
        for (int i = 0; i < 256; ++i)
            table_[chars[i].unicode()] = qint16(i);
    }
    // A field of the text file: a line break a blank, trailing blanks off, at most 100 characters of the
    // value, quotes doubled, in double quotes.
    void addField(QStringView value, QByteArray& out, qint64& replaced) const
    {
        QVarLengthArray<QChar, 128> flat;
        for (qsizetype i = 0; i < value.size(); ++i) {
            QChar c = value[i];
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                    ++i;
                c = u' ';
            }
            flat.append(c);
        }
        qsizetype end = flat.size();
        while (end > 0 && flat[end - 1] == u' ')
            --end;
        end = std::min<qsizetype>(end, 100);
        out += '"';
        for (qsizetype i = 0; i < end; ++i) {
            if (flat[i] == u'"')
                out += '"';
            addOne(flat[i], out, replaced);
        }
        out += '"';
    }

private:
    void addOne(QChar c, QByteArray& out, qint64& replaced) const
    {
        const qint16 byte = table_[c.unicode()];
        if (byte < 0) {
            out += '?';
            ++replaced;
        } else {
            out += char(byte);
        }
    }

    std::vector<qint16> table_;
};

QString vatRateText(const platform::Decimal& rate)
{
    QString t = rate.toText();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

const QStringList& textHeader()
{
    static const QStringList header = {QStringLiteral("Avtale nr"),
                                       QStringLiteral("Leietaker nr"),
                                       QStringLiteral("Navn"),
                                       QStringLiteral("MVA-Pliktig"),
                                       QStringLiteral("Sats_MVA"),
                                       QStringLiteral("Betalingsår"),
                                       QStringLiteral("Betalingsdato"),
                                       QStringLiteral("Periode"),
                                       QStringLiteral("Indeks"),
                                       QStringLiteral("Indeksdato"),
                                       QStringLiteral("Kapitalkostnad"),
                                       QStringLiteral("Eiers FDV-kostnader"),
                                       QStringLiteral("Leietakers FDV-kostnader"),
                                       QStringLiteral("Betalt dato"),
                                       QStringLiteral("Fakturaår"),
                                       QStringLiteral("Fakturanr")};
    return header;
}

QString leaseNumberText(const RentRow& r)
{
    return data::Record::clipText(r.text(H_L::AAR)) + QLatin1Char('-') +
           QString::number(r.number(H_L::AVTALE_NR));
}

} // namespace

const std::vector<data::FieldRef>& rentFieldsInvoiced()
{
    static const std::vector<data::FieldRef> fields = {H_L::AAR,
                                                       H_L::AVTALE_NR,
                                                       H_L::LEIETAKER_NR,
                                                       H_L::MVAPLIKTIG,
                                                       H_L::BETALINGSAAR,
                                                       H_L::BETALINGSDATO,
                                                       H_L::PERIODE,
                                                       H_L::INDEKS,
                                                       H_L::INDEKS_DATO,
                                                       H_L::KAPITALKOSTNAD,
                                                       H_L::EIERS_FDV_KOSTNADER,
                                                       H_L::LEIETAKERS_FDV_KOSTNADER,
                                                       H_L::BETALT_DATO,
                                                       H_L::FAKTURAAAR,
                                                       H_L::FAKTURANR};
    return fields;
}

data::RowSet instalmentsOfYear(const QString& payYear, const QString& leaseYear, qint64 leaseNumber,
                               qint32 fromDate, qint32 toDate)
{
    data::RowSet chosen;
    chosen.key = H_L::HUSLEIE_KEY2;
    chosen.range = {payYear};
    if (!leaseYear.trimmed().isEmpty()) {
        chosen.range << leaseYear;
        if (leaseNumber != 0)
            chosen.range << leaseNumber;
    }
    if (fromDate != 0)
        chosen.where.push_back({H_L::BETALINGSDATO, data::Condition::GreaterOrEqual, fromDate});
    if (toDate != 0)
        chosen.where.push_back({H_L::BETALINGSDATO, data::Condition::LessOrEqual, toDate});
    return chosen;
}

QString rentExportProposedName(const QString& documentsDirectory, const QString& payYear,
                               const QString& extension)
{
    return platform::proposedPath(documentsDirectory,
                                  QStringLiteral("Husleie-") + payYear.trimmed() + extension);
}

RentExportRun Eksporter_faktura_tekst(data::DataLayer& layer, const RentExportSelection& selection,
                                      const QString& fileName)
{
    RentExportRun run;
    static const Windows1252Writer encoder;
    QByteArray bytes;
    const auto addLine = [&](const auto& fields) {
        bool first = true;
        for (QStringView f : fields) {
            if (!first)
                bytes += ',';
            first = false;
            encoder.addField(f, bytes, run.replaced);
        }
        bytes += "\r\n";
    };
    addLine(textHeader());
    const QString rate = vatRateText(selection.vatRate);
    eachExportRow(layer, selection, run, [&](const ExportRow& e) {
        const RentRow& r = *e.instalment;
        addLine(std::array<QStringView, 16>{
            leaseNumberText(r), r.text(H_L::LEIETAKER_NR), e.tenantName, e.vatLiable ? u"1" : u"0", rate,
            r.text(H_L::BETALINGSAAR), exportDate(r.number(H_L::BETALINGSDATO)), r.text(H_L::PERIODE),
            QString::number(r.real(H_L::INDEKS), 'f', 1).rightJustified(5),
            exportDate(r.number(H_L::INDEKS_DATO)), wholeOrEmpty(r.number(H_L::KAPITALKOSTNAD)),
            wholeOrEmpty(r.number(H_L::EIERS_FDV_KOSTNADER)),
            wholeOrEmpty(r.number(H_L::LEIETAKERS_FDV_KOSTNADER)), exportDate(r.number(H_L::BETALT_DATO)),
            r.text(H_L::FAKTURAAAR), r.text(H_L::FAKTURANR)});
        ++run.rows;
        return true;
    });
    if (!run.ok) {
        run.rows = 0;
        return run;
    }
    if (const platform::OutputFile::Written written = platform::OutputFile::write(fileName, bytes);
        !written.ok) {
        run.ok = false;
        run.message = QStringLiteral("Filen %1 kunne ikke skrives: %2").arg(fileName, written.error);
        run.rows = 0;
    }
    return run;
}

RentExportRun Eksporter_faktura_regneark(data::DataLayer& layer, const RentExportSelection& selection,
                                         platform::WorkbookSession& book)
{
    static const QStringList titles = {QStringLiteral("Avtalenr"),
                                       QStringLiteral("Leietaker nr"),
                                       QStringLiteral("Navn"),
                                       QStringLiteral("MVA-pliktig"),
                                       QStringLiteral("Sats MVA"),
                                       QStringLiteral("Betalingsår"),
                                       QStringLiteral("Betalingsdato"),
                                       QStringLiteral("Periode"),
                                       QStringLiteral("Indeks"),
                                       QStringLiteral("Indeks dato"),
                                       QStringLiteral("Kapitalkostnad"),
                                       QStringLiteral("Eiers FDV-kostnader"),
                                       QStringLiteral("Leietakers FDV-kostnader"),
                                       QStringLiteral("Betalt dato"),
                                       QStringLiteral("Fakturaår&"),
                                       QStringLiteral("Fakturanr")};
    RentExportRun run;
    const auto textCell = [&book](int row, int column, const QString& value) {
        platform::CellEntry entry;
        const QString v = data::Record::clipText(value);
        if (v.isEmpty())
            return;
        entry.kind = platform::CellEntry::Kind::Text;
        entry.text = v;
        book.enter({row, column}, entry);
    };
    const auto poked = [&book](int row, int column, const QString& value) {
        book.poke(platform::CellRef{row, column}, value);
    };
    for (int c = 0; c < titles.size(); ++c)
        textCell(1, c + 1, titles[c]);
    const QString liableRate = selection.vatRate.rounded(2).toText(QLatin1Char(','));
    const QString amountWidth = QStringLiteral("%1");
    int row = 1;
    eachExportRow(layer, selection, run, [&](const ExportRow& e) {
        const RentRow& r = *e.instalment;
        ++row;
        const auto amount = [&](data::FieldRef f) {
            return r.number(f) == 0 ? QString() : amountWidth.arg(r.number(f), 13);
        };
        textCell(row, 1, leaseNumberText(r));
        textCell(row, 2, r.text(H_L::LEIETAKER_NR));
        poked(row, 3, e.tenantName);
        poked(row, 4, e.vatLiable ? QStringLiteral("1") : QStringLiteral("0"));
        poked(row, 5, e.vatLiable ? liableRate : QStringLiteral("0,00"));
        textCell(row, 6, r.text(H_L::BETALINGSAAR));
        poked(row, 7, exportDate(r.number(H_L::BETALINGSDATO)));
        poked(row, 8, data::Record::clipText(r.text(H_L::PERIODE)));
        poked(row, 9,
              QString::number(r.real(H_L::INDEKS), 'f', 1)
                  .replace(QLatin1Char('.'), QLatin1Char(','))
                  .rightJustified(5));
        poked(row, 10, exportDate(r.number(H_L::INDEKS_DATO)));
        poked(row, 11, amount(H_L::KAPITALKOSTNAD));
        poked(row, 12, amount(H_L::EIERS_FDV_KOSTNADER));
        poked(row, 13, amount(H_L::LEIETAKERS_FDV_KOSTNADER));
        poked(row, 14, exportDate(r.number(H_L::BETALT_DATO)));
        textCell(row, 15, r.text(H_L::FAKTURAAAR));
        textCell(row, 16, r.text(H_L::FAKTURANR));
        ++run.rows;
        return true;
    });
    if (!run.ok) {
        run.rows = 0;
        return run;
    }
    // Wide enough for the titles and what is typed under them, and the rate and the index with the
    // decimals their texts had.
    static const int widths[] = {10, 13, 30, 12, 10, 12, 14, 16, 8, 12, 15, 20, 25, 12, 11, 10};
    for (int c = 0; c < int(std::size(widths)); ++c)
        book.setColumnWidth(c + 1, c + 1, widths[c]);
    if (row > 1) {
        platform::WorkbookSession::StyleChange rate, index;
        rate.numberFormat = QStringLiteral("0.00");
        index.numberFormat = QStringLiteral("0.0");
        book.format({{2, 5}, {row, 5}}, rate);
        book.format({{2, 9}, {row, 9}}, index);
    }
    return run;
}

QString rentExportReport(const RentExportRun& run)
{
    if (!run.ok)
        return run.message;
    QStringList parts;
    if (run.rows != 0)
        parts << QString::number(run.rows) + QStringLiteral(" fakturaer er eksportert!");
    for (const QString& s : run.skipped.mid(0, 10))
        parts << s.section(QLatin1Char('|'), 0, 0);
    if (run.skipped.size() > 10)
        parts << QStringLiteral("og %1 til hoppet over").arg(run.skipped.size() - 10);
    if (run.replaced != 0)
        parts << QStringLiteral("%1 tegn som ikke finnes i Windows-1252 er skrevet som \"?\"")
                     .arg(run.replaced);
    return parts.join(QLatin1Char('|'));
}

} // namespace eira::lease
