/*
 * Exports a payment year's rent instalments, either as a quoted, comma-separated Windows-1252 text
 * file or into a workbook session. Both exports hand a visitor to the same walk, which selects the
 * instalments, applies the user's filter, joins tenant and lease to each row and passes on those
 * of letting leases whose tenant exists. The run object travels through all of it: the walk sets
 * its ok flag and its list of skipped tenants, and the exports count rows and replaced characters.
 * The text is gathered whole in memory and reaches the disk only after a complete walk, while the
 * workbook is filled row by row during it. The report function then turns the run into the user's
 * message.
 */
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

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace eira::lease {

namespace {

// Compared with the trimmed lease type; an instalment of a lease of another type is left out
// without a message.
const QString kExportLettingType = QStringLiteral("Utleie");

// The instalment's record as the file keeps it, one text of 125 characters: texts padded to their sizes,
// the binary numbers as characters no typed filter holds, so that a filter finds what the user sees.
QString rentRecordText(const data::Record& r)
{
    // The last argument makes leftJustified cut as well as pad, so a value longer than its size
    // cannot shift the fields behind it.
    const auto text = [&r](data::FieldRef f, int size) {
        return r.text(f).leftJustified(size, QLatin1Char(' '), true);
    };
    // NUL characters also keep the text fields apart: a typed filter cannot match the end of one
    // field together with the start of the next across a binary one. The lease number, dates and
    // amounts are hidden this way, so typing digits finds them only in the text fields.
    const auto binary = [](int size) { return QString(size, QChar(0)); };
    return text(H_L::AAR, 4) + binary(4) + text(H_L::LEIETAKER_NR, 15) + binary(1) +
           text(H_L::BETALINGSAAR, 4) + binary(4) + text(H_L::PERIODE, 30) + binary(8 + 4 * 6) +
           text(H_L::FAKTURAAAR, 20) + text(H_L::FAKTURANR, 15);
}

// What a visitor gets for one line. The record belongs to the walk, so a visitor uses it within
// the call and does not keep the pointer.
struct ExportRow {
    const data::Record* instalment = nullptr; // the fields of rentFieldsInvoiced()
    QString tenantName;
    // Taken from the tenant's record, not from the instalment's own VAT flag.
    bool vatLiable = false;
};

// Visits the selected instalments in the order of payment year, lease and payment date.
bool eachExportRow(data::DataLayer& layer, const RentExportSelection& s, RentExportRun& run,
                   const std::function<bool(const ExportRow&)>& visit)
{
    // Payment year, lease and dates narrow the read itself; the typed filter is applied to each
    // record afterwards.
    const data::RowSet chosen =
        instalmentsOfYear(s.payYear, s.leaseYear, s.leaseNumber, s.fromDate, s.toDate);
    // Filter and record text are both turned to upper case, so the match ignores case; an empty
    // filter lets every instalment through.
    const QString filter = data::Record::clipText(s.filter).toUpper();

    struct Tenant {
        QString name;
        bool vat = false;
    };
    // Tenants already looked up, by trimmed number. An entry without a value means the look-up
    // worked and found nobody, so a missing tenant is read once however many instalments name it.
    QHash<QString, std::optional<Tenant>> tenants;
    // Whether a lease is a letting one, by a key such as "2024-17". A lease that does not exist is
    // remembered as false.
    QHash<QString, bool> letting;
    data::FileManager& tenantFile = layer.file(Tables::Leietakere);
    data::FileManager& leaseFile = layer.file(Tables::Leieavtale);
    bool going = true;
    // A refused read stops the export: a tenant that could not be read is not a missing one.
    const auto refused = [&run, &going] {
        // The visitor's false only stops the walk; it is run.ok that tells the caller the set is
        // incomplete.
        run.ok = false;
        going = false;
        return false;
    };
    QString leaseKey;
    const auto visitOne = [&](const data::Record& r) {
        // Tested before the look-ups, so an instalment the filter drops costs no read and its
        // missing tenant is not reported.
        if (!filter.isEmpty() && !rentRecordText(r).toUpper().contains(filter))
            return true;
        const QString tenantNr = r.text(H_L::LEIETAKER_NR).trimmed();
        auto t = tenants.constFind(tenantNr);
        if (t == tenants.constEnd()) {
            std::optional<Tenant> found;
            // Two levels of result: an empty SetRead means the read failed and ends the export, an
            // empty optional inside it means there is no such tenant.
            const data::SetRead<std::optional<data::Record>> rec =
                tenantFile.lookUp(L_T::LEIETAKER_KEY, {tenantNr}, {L_T::NAVN, L_T::MVAPLIKTIG});
            if (!rec)
                return refused();
            if (*rec)
                found = Tenant{data::Record::clipText((*rec)->text(L_T::NAVN)),
                               (*rec)->number(L_T::MVAPLIKTIG) != 0};
            t = tenants.insert(tenantNr, found);
        }
        // Returning true goes on with the next instalment. Nothing is remembered of the report, so
        // a missing tenant is listed once for each of its instalments that pass the filter.
        if (!*t) {
            run.skipped << QStringLiteral("Leietaker: ") + tenantNr +
                               QStringLiteral(" eksisterer ikke!| Hopper over denne fakturaen");
            return true;
        }
        // The string is rebuilt in place for each row; resize(0) can keep its buffer where clear()
        // would give it up. The separator keeps year and number from running together.
        leaseKey.resize(0);
        leaseKey.append(r.text(H_L::AAR).trimmed()).append(QLatin1Char('-'));
        leaseKey.append(QString::number(r.number(H_L::AVTALE_NR)));
        auto l = letting.constFind(leaseKey);
        if (l == letting.constEnd()) {
            const data::SetRead<std::optional<data::Record>> lease = leaseFile.lookUp(
                L_A::LEIEAVTALE_KEY, {r.value(H_L::AAR), r.value(H_L::AVTALE_NR)}, {L_A::AVTALETYPE});
            if (!lease)
                return refused();
            // A lease not found gives false here just as one of another type does.
            l = letting.insert(leaseKey,
                               *lease && (*lease)->text(L_A::AVTALETYPE).trimmed() == kExportLettingType);
        }
        if (!*l)
            return true;
        // The visitor's answer is the walk's answer: false from it ends the export early without
        // marking it as failed.
        going = visit({&r, (*t)->name, (*t)->vat});
        return going;
    };
    // One statement for the whole set, walked while each tenant and lease is read: their reads share the
    // walk's read of the file, where each would take the file's lock on its own after a read of the whole
    // set, and only the fields the exports write are read of each instalment.
    if (layer.file(Tables::Husleie).each(chosen, rentFieldsInvoiced(), visitOne) != data::Result::Ok)
        run.ok = false; // told by the error manager: the message stays blank
    return run.ok;
}

// Windows-1252 for the characters it has, "?" (counted) for any other; one look-up a character, for the
// export writes a hundred thousand lines.
class Windows1252Writer {
public:
    // One entry for each 16-bit code unit, so a look-up needs no bounds check; -1 marks those
    // without a byte, which is why the entries are wider than a byte.
    Windows1252Writer() : table_(0x10000, -1)
    {
        // The table is the decoder turned round: all 256 bytes are decoded once and each resulting
        // character gets its byte's number. This relies on the decoder giving one character for
        // each byte.
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString chars = platform::fromWindows1252(all);
        for (int i = 0; i < 256; ++i)
            table_[chars[i].unicode()] = qint16(i);
    }
    // A field of the text file: a line break a blank (CR LF one), trailing blanks off, at most 100
    // characters of the value, quotes doubled, in double quotes.
    void addField(QStringView value, QByteArray& out, qint64& replaced) const
    {
        // The characters kept: up to the last that is no blank, at most 100.
        qsizetype kept = 0;
        // `count` runs over characters as written, where CR LF is one, and `i` over those of the
        // value. For "a", CR LF, "b" and two blanks, "b" is character 2 as written, so `kept` ends
        // at 3 and the field becomes "a b".
        qsizetype count = 0;
        for (qsizetype i = 0; i < value.size() && kept < 100; ++i, ++count) {
            const QChar c = value[i];
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            else if (c != u' ' && c != u'\r' && c != u'\n')
                kept = count + 1;
        }
        // A run of blanks can carry `kept` past the limit in one step: "x", 150 blanks and "y"
        // give 152, which is cut to 100 here.
        kept = std::min<qsizetype>(kept, 100);
        out += '"';
        // `n` counts characters written and `i` the place in the value. No check against the
        // value's end is needed, because the first pass counted the same way and found at least
        // `kept` characters.
        for (qsizetype i = 0, n = 0; n < kept; ++i, ++n) {
            QChar c = value[i];
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                    ++i;
                c = u' ';
            }
            // The extra quote does not count towards the 100, so a field can take more bytes than
            // that.
            if (c == u'"')
                out += '"';
            addOne(c, out, replaced);
        }
        out += '"';
    }
    // A field of characters that need nothing of that: digits, dates.
    static void addPlainField(const char* text, qsizetype size, QByteArray& out)
    {
        // The text is copied as it is, so it must be ASCII without quotes. A size of 0 gives an
        // empty quoted field.
        out += '"';
        out.append(text, size);
        out += '"';
    }

private:
    void addOne(QChar c, QByteArray& out, qint64& replaced) const
    {
        // A character outside the basic plane is two code units, neither of which has a byte, so
        // it becomes two "?" and counts twice.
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
    // Zeros are taken off only behind a decimal point: "12.50" becomes "12.5" and "25.00" becomes
    // "25", while the zeros of "100" stay.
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
    // The order must be that in which Eksporter_faktura_tekst appends its fields; nothing else
    // ties a title to its column.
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

QString leaseNumberText(const data::Record& r)
{
    return data::Record::clipText(r.text(H_L::AAR)) + QLatin1Char('-') +
           QString::number(r.number(H_L::AVTALE_NR));
}

// A day as dd.mm.yy into `out`, nothing for no date; the characters written.
qsizetype exportDateChars(qint64 day, char* out)
{
    // `out` needs room for eight characters and gets no terminating NUL; the caller goes by the
    // returned size.
    const QDate d = platform::dateOfDayNumber(qint32(day));
    // Day 0 is tested on its own, since it stands for no date whatever the conversion makes of it.
    if (day == 0 || !d.isValid())
        return 0;
    // Two digits with a leading zero; the year goes in modulo 100, so 2024 is written "24".
    const auto two = [](int n, char* at) {
        at[0] = char('0' + n / 10 % 10);
        at[1] = char('0' + n % 10);
    };
    two(d.day(), out);
    out[2] = '.';
    two(d.month(), out + 3);
    out[5] = '.';
    two(d.year() % 100, out + 6);
    return 8;
}

// An index with one decimal, right-aligned in five: written by hand where it is a whole number of tenths,
// as nearly every index is, and by the number's own formatting otherwise.
qsizetype exportIndexChars(double value, char* out, qsizetype room)
{
    const double tenths = value * 10;
    // Negative values, minus zero, infinities and NaN all fail this test and take the general way
    // below. Under the limit the tenths are exact in a double and fit a qint64.
    if (!std::signbit(value) && tenths < 1e15 && tenths == std::floor(tenths)) {
        char digits[24];
        const qint64 whole = qint64(tenths);
        const auto end = std::to_chars(digits, digits + sizeof digits, whole / 10).ptr;
        // The digits plus the point and the one decimal. 97.5 is 975 tenths: "97" makes size 4 and
        // pad 1, giving " 97.5"; 103.5 fills the five places without padding.
        const qsizetype size = qsizetype(end - digits) + 2;
        const qsizetype pad = std::max<qsizetype>(0, 5 - size);
        std::fill(out, out + pad, ' ');
        std::copy(digits, end, out + pad);
        // This branch writes at most 16 characters, fourteen digits, the point and the decimal,
        // and does not look at `room`.
        out[pad + size - 2] = '.';
        out[pad + size - 1] = char('0' + whole % 10);
        return pad + size;
    }
    const QByteArray text = QString::number(value, 'f', 1).rightJustified(5).toLatin1();
    // A very large double can have hundreds of digits in this format, so the text is cut to the
    // buffer.
    const qsizetype size = std::min(text.size(), room);
    std::copy(text.constData(), text.constData() + size, out);
    return size;
}

} // namespace

// Written by hand: a date format is read anew at each call, and the runs write many.
QString rentDateText(qint64 day)
{
    // Exactly the eight characters of a date, without a NUL, hence the explicit size in
    // fromLatin1.
    char text[8];
    const qsizetype size = exportDateChars(day, text);
    return size == 0 ? QString() : QString::fromLatin1(text, size);
}

const std::vector<data::FieldRef>& rentFieldsInvoiced()
{
    // The walk asks for these fields only. One that a visitor or rentRecordText starts to use must
    // be added here too.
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
    // The range holds the leading parts of this key in order: payment year, lease year, lease
    // number. A lease number therefore counts only together with a lease year: "2025", "2024" and
    // 17 choose one lease's instalments, while a blank lease year with 17 chooses the whole of
    // 2025.
    chosen.key = H_L::HUSLEIE_KEY2;
    chosen.range = {payYear};
    if (!leaseYear.trimmed().isEmpty()) {
        chosen.range << leaseYear;
        if (leaseNumber != 0)
            chosen.range << leaseNumber;
    }
    // The dates are conditions beside the key range, each included, and a bound of 0 adds none.
    if (fromDate != 0)
        chosen.where.push_back({H_L::BETALINGSDATO, data::Condition::GreaterOrEqual, fromDate});
    if (toDate != 0)
        chosen.where.push_back({H_L::BETALINGSDATO, data::Condition::LessOrEqual, toDate});
    return chosen;
}

QString rentExportProposedName(const QString& documentsDirectory, const QString& payYear,
                               const QString& extension)
{
    // The extension is appended as it stands, so the caller gives it with its dot.
    return platform::proposedPath(documentsDirectory,
                                  QStringLiteral("Husleie-") + payYear.trimmed() + extension);
}

RentExportRun Eksporter_faktura_tekst(data::DataLayer& layer, const RentExportSelection& selection,
                                      const QString& fileName)
{
    RentExportRun run;
    // Static, so that the 65536-entry table is built once and shared by later exports.
    static const Windows1252Writer encoder;
    QByteArray bytes;
    bool first = true;
    for (const QString& title : textHeader()) {
        if (!first)
            bytes += ',';
        first = false;
        encoder.addField(title, bytes, run.replaced);
    }
    bytes += "\r\n";
    // The rate and the flags are the same on every line: encoded once.
    const auto encoded = [&](const QString& value) {
        // The comma is part of the encoded piece, so the ready pieces can be appended to a line
        // without any separator.
        QByteArray field(",");
        encoder.addField(value, field, run.replaced);
        return field;
    };
    const QByteArray rate = encoded(vatRateText(selection.vatRate));
    // For a rate of 25 the piece reads ,"1","25". The rate is written on the lines of tenants not
    // liable to VAT as well, unlike in the workbook, which gives them 0,00.
    const QByteArray liable = encoded(QStringLiteral("1")) + rate;
    const QByteArray notLiable = encoded(QStringLiteral("0")) + rate;
    // Numbers and dates are written straight into the line; texts through the code page.
    char chars[64];
    const auto text = [&](const QString& value) {
        bytes += ',';
        encoder.addField(value, bytes, run.replaced);
    };
    const auto date = [&](qint64 day) {
        bytes += ',';
        // `chars` is filled while the arguments are worked out and copied into the line by the
        // call itself, so the one buffer can serve each number and date in turn.
        Windows1252Writer::addPlainField(chars, exportDateChars(day, chars), bytes);
    };
    const auto whole = [&](qint64 amount) {
        bytes += ',';
        // An amount of 0 becomes an empty field, not "0". The longest qint64 takes 20 characters,
        // well within the buffer.
        const qsizetype size =
            amount == 0 ? 0 : std::to_chars(chars, chars + sizeof chars, amount).ptr - chars;
        Windows1252Writer::addPlainField(chars, size, bytes);
    };
    // The returned flag is not needed, as the walk leaves the same answer in run.ok.
    eachExportRow(layer, selection, run, [&](const ExportRow& e) {
        const data::Record& r = *e.instalment;
        // The first field goes in without a comma; each later one brings its own in front. The
        // order of these calls is that of textHeader().
        encoder.addField(leaseNumberText(r), bytes, run.replaced);
        text(r.text(H_L::LEIETAKER_NR));
        text(e.tenantName);
        bytes += e.vatLiable ? liable : notLiable;
        text(r.text(H_L::BETALINGSAAR));
        date(r.number(H_L::BETALINGSDATO));
        text(r.text(H_L::PERIODE));
        bytes += ',';
        Windows1252Writer::addPlainField(chars, exportIndexChars(r.real(H_L::INDEKS), chars, sizeof chars),
                                         bytes);
        date(r.number(H_L::INDEKS_DATO));
        whole(r.number(H_L::KAPITALKOSTNAD));
        whole(r.number(H_L::EIERS_FDV_KOSTNADER));
        whole(r.number(H_L::LEIETAKERS_FDV_KOSTNADER));
        date(r.number(H_L::BETALT_DATO));
        text(r.text(H_L::FAKTURAAAR));
        text(r.text(H_L::FAKTURANR));
        bytes += "\r\n";
        ++run.rows;
        return true;
    });
    // A failed walk returns before the file is touched, and the count goes back to 0 so that no
    // rows are reported as exported.
    if (!run.ok) {
        run.rows = 0;
        return run;
    }
    // A failed write gets a message of its own, whereas a failed read leaves it blank, having been
    // told already.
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
    // Title n stands over column n, so the order must follow the column numbers used in the
    // visitor below.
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
        // A blank value enters nothing, leaving the cell as it was.
        if (v.isEmpty())
            return;
        // Entered explicitly as text, so that lease, tenant and invoice numbers and the years are
        // not taken for numbers.
        entry.kind = platform::CellEntry::Kind::Text;
        entry.text = v;
        book.enter({row, column}, entry);
    };
    const auto poked = [&book](int row, int column, const QString& value) {
        book.poke(platform::CellRef{row, column}, value);
    };
    for (int c = 0; c < titles.size(); ++c)
        textCell(1, c + 1, titles[c]);
    // The workbook's numbers are given with a decimal comma, unlike the text file's, which have a
    // point.
    const QString liableRate = selection.vatRate.rounded(2).toText(QLatin1Char(','));
    const QString amountWidth = QStringLiteral("%1");
    int row = 1;
    eachExportRow(layer, selection, run, [&](const ExportRow& e) {
        const data::Record& r = *e.instalment;
        // Row 1 holds the titles, so the first instalment lands in row 2 and `row` ends as the
        // last one filled.
        ++row;
        const auto amount = [&](data::FieldRef f) {
            // Right-aligned in 13 places, so 12500 gets eight blanks in front; an amount of 0 is
            // given as an empty text.
            return r.number(f) == 0 ? QString() : amountWidth.arg(r.number(f), 13);
        };
        textCell(row, 1, leaseNumberText(r));
        textCell(row, 2, r.text(H_L::LEIETAKER_NR));
        poked(row, 3, e.tenantName);
        poked(row, 4, e.vatLiable ? QStringLiteral("1") : QStringLiteral("0"));
        poked(row, 5, e.vatLiable ? liableRate : QStringLiteral("0,00"));
        textCell(row, 6, r.text(H_L::BETALINGSAAR));
        poked(row, 7, rentDateText(r.number(H_L::BETALINGSDATO)));
        poked(row, 8, data::Record::clipText(r.text(H_L::PERIODE)));
        // The same one decimal in five places as in the text file, but with a comma: 97.5 becomes
        // " 97,5".
        poked(row, 9,
              QString::number(r.real(H_L::INDEKS), 'f', 1)
                  .replace(QLatin1Char('.'), QLatin1Char(','))
                  .rightJustified(5));
        poked(row, 10, rentDateText(r.number(H_L::INDEKS_DATO)));
        poked(row, 11, amount(H_L::KAPITALKOSTNAD));
        poked(row, 12, amount(H_L::EIERS_FDV_KOSTNADER));
        poked(row, 13, amount(H_L::LEIETAKERS_FDV_KOSTNADER));
        poked(row, 14, rentDateText(r.number(H_L::BETALT_DATO)));
        textCell(row, 15, r.text(H_L::FAKTURAAAR));
        textCell(row, 16, r.text(H_L::FAKTURANR));
        ++run.rows;
        return true;
    });
    // Widths and number formats are set only after a complete walk.
    if (!run.ok) {
        run.rows = 0;
        return run;
    }
    // Wide enough for the titles and what is typed under them, and the rate and the index with the
    // decimals their texts had.
    static const int widths[] = {10, 13, 30, 12, 10, 12, 14, 16, 8, 12, 15, 20, 25, 12, 11, 10};
    // Column numbers start at 1, the array at 0; there is one width for each title.
    for (int c = 0; c < int(std::size(widths)); ++c)
        book.setColumnWidth(c + 1, c + 1, widths[c]);
    // Without instalments `row` is still 1, and a range from row 2 to row 1 would be upside down.
    if (row > 1) {
        platform::WorkbookSession::StyleChange rate, index;
        rate.numberFormat = QStringLiteral("0.00");
        index.numberFormat = QStringLiteral("0.0");
        book.format({{2, 5}, {row, 5}}, rate);
        book.format({{2, 9}, {row, 9}}, index);
    }
    return run;
}

QString rentExportReport(const RentExportRun& run, int countWidth)
{
    // Blank when a read failed, so the caller has nothing more to show in that case.
    if (!run.ok)
        return run.message;
    QStringList parts;
    // A run that exported, skipped and replaced nothing adds no part at all, and the report is
    // blank.
    if (run.rows != 0)
        parts << QStringLiteral("%1 fakturaer er eksportert!").arg(run.rows, countWidth);
    // At most ten skipped instalments are spelled out: with 13 the report lists ten and adds "og 3
    // til hoppet over".
    for (const QString& s : run.skipped.mid(0, 10))
        parts << s;
    if (run.skipped.size() > 10)
        parts << QStringLiteral("og %1 til hoppet over").arg(run.skipped.size() - 10);
    if (run.replaced != 0)
        parts << QStringLiteral("%1 tegn som ikke finnes i Windows-1252 er skrevet som \"?\"")
                     .arg(run.replaced);
    // "|" parts the message's lines, as it does inside each skipped tenant's own text, so such an
    // entry takes two of them.
    return parts.join(QLatin1Char('|'));
}

} // namespace eira::lease
