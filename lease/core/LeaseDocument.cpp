/*
 * Fills a Word template with one lease's data, saves it as the lease's agreement document, and
 * renames or deletes that file later. Generer_leieavtale drives the writing: it reads the parties,
 * lease objects, rooms and buildings first, then settles the file name, opens the document, fills
 * it bookmark by bookmark, and saves and closes it. The lease's L_A::FIL_NAVN links the
 * operations: generating sets it when blank, renaming changes it and deleting blanks it, in the
 * record the caller passes in. Names stay in their stored form in that field and in messages, and
 * localPath turns them into workstation paths where the disk or the word processor needs them.
 */
#include "lease/core/LeaseDocument.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "lease/core/LeaseDates.h"
#include "lease/core/Leases.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Decimal.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OpenProbe.h"
#include "platform/core/PathMap.h"
#include "platform/core/StoredPath.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>
#include <optional>
#include <vector>

namespace eira::lease {

using data::Record;
using platform::Decimal;

namespace {

const QString kWarning = QStringLiteral("Advarsel!");

QString clip(const QString& s)
{
    return Record::clipText(s);
}

// For disk and word processor access only. The result is not put back into the lease, which keeps
// the stored form.
QString localPath(const QString& stored)
{
    return platform::PathMap::workstation().toLocal(clip(stored));
}

QString grouped(qint64 value)
{
    // The sign is taken off before grouping and put back afterwards, so that it is not counted as
    // a digit: "-123" would otherwise become "-.123".
    QString digits = QString::number(value < 0 ? -value : value);
    // Points go in from the right, so positions further left stay valid after an insertion.
    // 1234567 has 7 digits: a point at 4 gives "1234.567", one at 1 gives "1.234.567". With three
    // digits or fewer the loop does not run.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char('.'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// The suffix is added only when the number does not hold "MVA" already, in upper or lower case, so
// a register entry such as "987 mva" is not marked twice.
QString withVat(const QString& number, bool vat)
{
    const QString n = clip(number);
    return vat && !n.toUpper().contains(QLatin1String("MVA")) ? n + QStringLiteral(" MVA") : n;
}

QString firstLower(const QString& text)
{
    QString t = clip(text);
    if (!t.isEmpty())
        t[0] = t.at(0).toLower();
    return t;
}

// The hash key that pairs a room with its lease object. Upper-casing makes the match ignore case,
// and the control character between the two keeps building "1" part "2A" apart from building "12"
// part "A", which would both read "12A" without it.
QString roomGroup(const QString& bygningNr, const QString& del)
{
    return clip(bygningNr).toUpper() + QChar(0x1f) + clip(del).toUpper();
}

// The cost lines at a destination: the lease's amount and, with more than one lease object, one line
// per object.
void costLines(platform::WordDocument& doc, qint64 total,
               const std::vector<LeaseDocumentRows::Object>& objects, bool capital)
{
    doc.insert(QStringLiteral("kr ") + wholeText(total) + QStringLiteral(",- per år."));
    // With a single object its line would only repeat the total just written.
    if (objects.size() < 2)
        return;
    for (const LeaseDocumentRows::Object& o : objects) {
        // Ends the line before, so the last object's line is left without a line break after it.
        doc.insert(QStringLiteral(" "));
        doc.newLine();
        // Building numbers are stored right-aligned; a document names them without the blanks before them.
        QString line = QStringLiteral("- Bygning nr ") + o.buildingNumber.trimmed();
        const bool part = !clip(o.part).isEmpty();
        if (part)
            line += QStringLiteral(", del ") + clip(o.part);
        line += (!capital && part) ? QStringLiteral(": ") : QStringLiteral(": kr ");
        // The yearly amounts come from the lease object as stored and are not multiplied out here.
        // For building 12, part A, capital cost: "- Bygning nr 12, del A: kr 900,- per m2 for:
        // 50,5 m2, i alt kr 45.450,- per år."
        line += wholeText(capital ? o.capitalPerM2 : o.ownersPerM2) + QStringLiteral(",- per m2 for: ") +
                oneDecimalText(o.area) + QStringLiteral(" m2, i alt kr ") +
                wholeText(capital ? o.capital : o.owners) + QStringLiteral(",- per år.");
        doc.insert(line);
    }
}

} // namespace

QString wholeText(qint64 value)
{
    return grouped(value);
}

QString oneDecimalText(double value, bool thousands)
{
    // The value becomes a whole number of tenths, and the text is built from that integer: 1234.5
    // gives 12345 units, whole part 1234 and last digit 5, so "1.234,5", or "1234,5" without
    // thousands.
    const Decimal d = Decimal::fromDouble(value, 1);
    if (!d.isValid())
        return {};
    const qint64 units = d.units();
    const qint64 whole = (units < 0 ? -units : units) / 10;
    const QString wholePart = thousands ? grouped(whole) : QString::number(whole);
    // The sign comes from the units and not from the whole part, which is 0 for values between -1
    // and 0: -0.4 has -4 units and must read "-0,4".
    return (units < 0 ? QStringLiteral("-") : QString()) + wholePart + QLatin1Char(',') +
           QString::number((units < 0 ? -units : units) % 10);
}

QString longDateText(qint32 dayNumber)
{
    // Day number 0 stands for no date and must not be turned into a calendar day.
    if (dayNumber == 0)
        return {};
    return platform::dateOfDayNumber(dayNumber).toString(QStringLiteral("dd.MM.yyyy"));
}

QString generatedDocumentName(const QString& documentsDir, const QString& aar, qint64 avtaleNr,
                              const QString& extension)
{
    QString dir = clip(documentsDir);
    // Windows paths keep their own separator; the path map reads either.
    const QChar separator =
        dir.contains(QLatin1Char('\\')) || (dir.size() >= 2 && dir.at(1) == QLatin1Char(':'))
            ? QLatin1Char('\\')
            : QLatin1Char('/');
    // A directory that already ends in either separator gets no second one. An empty directory
    // stays empty, so the result is a bare file name and not a path from the root.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('\\')) && !dir.endsWith(QLatin1Char('/')))
        dir += separator;
    return dir + QStringLiteral("Leieavtale ") + clip(aar) + QLatin1Char('-') + QString::number(avtaleNr) +
           extension;
}

DocumentName leaseDocumentName(const Record& lease, const QString& documentsDir)
{
    // A name already in the lease wins before the template is looked at, so a lease with a
    // document keeps it even if its template has changed or has another extension.
    const QString kept = clip(lease.text(L_A::FIL_NAVN));
    if (!kept.isEmpty())
        return {DocumentName::Kept, kept};
    const QString templ = clip(lease.text(L_A::MAL_NAVN));
    const qsizetype dot = templ.lastIndexOf(QLatin1Char('.'));
    // Also the outcome for a blank template name. Generer_leieavtale does not stop on it: the
    // field stays blank, and Tekstbehandler_aapne decides what a blank name means.
    if (dot < 0)
        return {DocumentName::NoExtension, QString()};
    const QString extension = templ.mid(dot);
    // The comparison is case-sensitive, so "Mal.DOCX" is refused while "Mal.docx" is accepted.
    if (extension != QLatin1String(".doc") && extension != QLatin1String(".docx"))
        return {DocumentName::InvalidFormat, QString()};
    return {DocumentName::Generated, generatedDocumentName(documentsDir, lease.text(L_A::AAR),
                                                           lease.number(L_A::AVTALE_NR), extension)};
}

// Checks run in a fixed order: template, target file, name length. The word processor is contacted
// only when they have passed, so a refusal leaves no conversation to end. The caller owns the
// document returned and ends it with Tekstbehandler_lukk.
std::unique_ptr<platform::WordDocument> Tekstbehandler_aapne(QString D, const QString& T,
                                                             const DocumentSettings& settings)
{
    using platform::OpenProbe;
    const QString templ = clip(T);
    // No message is shown for a blank template; the caller just gets nothing.
    if (templ.isEmpty())
        return nullptr;
    // D is a copy, so falling back to the default document does not put that name into the
    // caller's lease.
    if (clip(D).isEmpty())
        D = clip(settings.documentsDir) +
            (settings.docx ? QStringLiteral("\\$Default.docx") : QStringLiteral("\\$Default.doc"));
    const QString document = clip(D);

    const OpenProbe t = OpenProbe::of(localPath(templ));
    if (t.result != OpenProbe::Result::Opens) {
        // A template that is denied or in use gets the message that it is probably open already;
        // any other failure, a missing file included, gets the plain "cannot open".
        const bool denied = t.result == OpenProbe::Result::Denied || t.result == OpenProbe::Result::InUse;
        platform::messages().ask(
            denied ? QStringLiteral("Ingen tilgang til %1!|Sannsynligvis er det allerede åpent. ").arg(templ)
                   : QStringLiteral("Kan ikke åpne %1").arg(templ),
            kWarning, platform::MessageIcon::Exclamation);
        return nullptr;
    }
    const OpenProbe d = OpenProbe::of(localPath(document));
    // Here a file that opens is the case that needs a question, because it would be overwritten,
    // and a missing file is the normal one. Only answer 1 goes on; any other answer leaves the old
    // file alone.
    switch (d.result) {
    case OpenProbe::Result::Opens:
        if (platform::messages().ask(
                QStringLiteral("Fila %1 finnes fra før!| Skal den overskrives?").arg(document), kWarning,
                platform::MessageIcon::Question, platform::Buttons::YesNo, 2) != 1)
            return nullptr;
        break;
    case OpenProbe::Result::Missing:
        break;
    case OpenProbe::Result::InUse:
        platform::messages().ask(
            QStringLiteral("Ingen tilgang til %1!|Feil: Fila er åpen i et annet program").arg(document),
            kWarning, platform::MessageIcon::Exclamation);
        return nullptr;
    case OpenProbe::Result::Denied:
    case OpenProbe::Result::Failed:
        platform::messages().ask(QStringLiteral("Ingen tilgang til %1!|Feil: %2").arg(document, d.error),
                                 kWarning, platform::MessageIcon::Exclamation);
        return nullptr;
    }
    // The limit applies to the name as stored, not to the local path it maps to. 79 characters
    // pass, 80 are refused.
    if (document.size() > 79) {
        platform::messages().ask(
            QStringLiteral(
                "Filnavnet har %1 karakterer.|Windows har en begrensning for denne funksjonen ved at "
                "|filnavnet kan ikke være lenger enn 79 karakterer!")
                .arg(document.size(), 3),
            QStringLiteral("For langt filnavn"), platform::MessageIcon::Exclamation);
        return nullptr;
    }
    platform::WordProcessor::Opened opened =
        platform::wordProcessor().open(localPath(templ), localPath(document));
    if (!opened.document) {
        platform::messages().ask(QStringLiteral("Oppnår ikke kontakt med MS-Word!|") + opened.error, kWarning,
                                 platform::MessageIcon::Exclamation);
        return nullptr;
    }
    // The document is a member of a local, not a local itself, so it is not moved implicitly;
    // without std::move the unique_ptr would have to be copied, which does not compile.
    return std::move(opened.document);
}

bool Tekstbehandler_lukk(platform::WordDocument& document, bool save, bool closeAll)
{
    (void)closeAll; // every document of ours is its own conversation: ending it closes it
    bool ok = true;
    // Without `save` the changes are not written and the result is true, since nothing has failed.
    if (save) {
        const platform::WordDocument::Saved saved = document.save();
        if (!saved.ok) {
            platform::messages().ask(
                QStringLiteral("Avtaledokumentet ble ikke lagret!|Feil: %1").arg(saved.error), kWarning,
                platform::MessageIcon::Exclamation);
            ok = false;
        }
    }
    // Closed after a failed save too, so that the conversation does not stay open behind the error
    // message.
    document.close();
    return ok;
}

std::optional<LeaseDocumentRows> readLeaseDocumentRows(data::DataLayer& layer, const Record& lease)
{
    // A party, building or place that cannot be read (told) ends the reading: the document is then not
    // written, rather than written with it left out as if it were missing.
    bool refused = false;
    // The lookup answers on two levels: the outer result tells whether the register could be read,
    // the inner one whether the record exists. Only the first kind of failure sets `refused`; a
    // record that does not exist comes back empty and the reading goes on.
    const auto look = [&](data::TableRef table, data::KeyRef key, const QVariant& value) {
        auto found = layer.file(table).lookUp(key, {value});
        if (!found) {
            refused = true;
            return std::optional<Record>();
        }
        return std::move(*found);
    };
    const auto placeOf = [&](const QString& postcode) {
        // A blank postcode is not looked up and gives a blank place, which does not count as a
        // refused read.
        if (clip(postcode).isEmpty())
            return QString();
        const auto found = look(Tables::Postadresser, P_A::POSTADRESSE_KEY1, postcode);
        return found ? clip(found->text(P_A::POSTSTED)) : QString();
    };
    const auto lineOf = [&](const QString& postcode) {
        // The outer clip takes off the blank left after the code when the place is not known.
        return clip(clip(postcode) + QLatin1Char(' ') + placeOf(postcode));
    };
    LeaseDocumentRows out;
    // The landlord's record fills neither a second address line, a department nor the VAT flag.
    // Whether the landlord is liable for VAT comes from DocumentSettings instead.
    if (const auto a = look(Tables::Avtalepart, A_P::AVTALEPART_KEY1, lease.value(L_A::UTLEIER_NR)))
        out.landlord = LeaseDocumentRows::Party{clip(a->text(A_P::AVTALEPARTNUMMER)),
                                                clip(a->text(A_P::NAVN)),
                                                clip(a->text(A_P::ADRESSE)),
                                                QString(),
                                                QString(),
                                                lineOf(a->text(A_P::POSTNR)),
                                                false};
    if (const auto t = look(Tables::Leietakere, L_T::LEIETAKER_KEY, lease.value(L_A::LEIETAKER_NR)))
        out.tenant = LeaseDocumentRows::Party{clip(t->text(L_T::LEIETAKER_NR)), clip(t->text(L_T::NAVN)),
                                              clip(t->text(L_T::ADRESSE1)),     clip(t->text(L_T::ADRESSE2)),
                                              clip(t->text(L_T::AVDELING)),     lineOf(t->text(L_T::POSTNR)),
                                              t->number(L_T::MVAPLIKTIG) != 0};

    // The objects, then the rooms of the whole lease in one read, in the objects' own key order.
    data::RowSet ofLease;
    // Year and number limit the rows to this lease. The same range serves both reads below; only
    // the key is exchanged before the rooms are read.
    ofLease.range = {lease.value(L_A::AAR), lease.value(L_A::AVTALE_NR)};
    ofLease.key = L_B::LEIEAVTALE_BYGNING_KEY;
    // Holds positions in `out.objects` and not pointers, because the vector may move its elements
    // as it grows.
    QHash<QString, qsizetype> objectOf; // by the building and part, as the rooms name them
    const auto objects =
        layer.file(Tables::Leieavtale_bygning)
            .rows(ofLease, {L_B::BYGNING_NR, L_B::DEL, L_B::DEL_BETEGNELSE, L_B::FELLESKOSTNAD,
                            L_B::LEIET_AREAL, L_B::KAPITALKOSTNAD_M2, L_B::EIERS_FDV_KOSTNADER_M2,
                            L_B::KAPITALKOSTNAD, L_B::EIERS_FDV_KOSTNADER});
    if (!objects)
        return std::nullopt;
    // The indexes into `row` follow the order of the fields in the request above, so a field added
    // or moved there must be matched here.
    for (const QVariantList& row : *objects) {
        LeaseDocumentRows::Object o;
        // Kept with its leading blanks, because the building register is searched with this value
        // below. The blanks come off only where the number is written.
        o.buildingNumber = row[0].toString();
        o.part = clip(row[1].toString());
        o.description = clip(row[2].toString());
        o.commonCost = row[3].toLongLong() != 0;
        o.area = row[4].toDouble();
        o.capitalPerM2 = row[5].toLongLong();
        o.ownersPerM2 = row[6].toLongLong();
        o.capital = row[7].toLongLong();
        o.owners = row[8].toLongLong();
        // The size before push_back is the position the new object is about to get.
        objectOf.insert(roomGroup(o.buildingNumber, o.part), qsizetype(out.objects.size()));
        out.objects.push_back(std::move(o));
    }
    // Changing only the key is enough, since the range still holds the lease's year and number.
    ofLease.key = L_R::LEIEAVTALE_ROM_KEY;
    const auto rooms =
        layer.file(Tables::Leieavtale_rom).rows(ofLease, {L_R::BYGNING_NR, L_R::DEL, L_R::ROM_NR});
    if (!rooms)
        return std::nullopt;
    for (const QVariantList& row : *rooms) {
        const auto at = objectOf.constFind(roomGroup(row[0].toString(), row[1].toString()));
        // A room whose building and part match none of the lease's objects is passed over. The
        // others are added in the order read, which keeps them in key order within each object.
        if (at != objectOf.constEnd())
            out.objects[size_t(*at)].rooms << clip(row[2].toString());
    }

    // Each building once.
    QHash<QString, std::optional<LeaseDocumentRows::Building>> buildings;
    // A building that is not found is remembered as well, as an empty value, so several objects in
    // it cost one lookup. Each object then gets its own copy of the building.
    for (LeaseDocumentRows::Object& o : out.objects) {
        const QString key = clip(o.buildingNumber).toUpper();
        auto at = buildings.find(key);
        if (at == buildings.end()) {
            std::optional<LeaseDocumentRows::Building> b;
            if (const auto found = look(Tables::Bygning, BYG::BYGNING_KEY1, o.buildingNumber))
                b = LeaseDocumentRows::Building{
                    clip(found->text(BYG::BYGGNAVN)),    clip(found->text(BYG::ADRESSE1)),
                    clip(found->text(BYG::ADRESSE2)),    clip(found->text(BYG::PNR)),
                    clip(found->text(BYG::GAB_NR)),      QString(),
                    found->number(BYG::FELLESKOSTNAD_M2)};
            at = buildings.insert(key, b);
        }
        o.building = *at;
    }
    // Only the first object's copy gets a place, as the document writes only that address. Other
    // objects in the same building keep a blank place.
    if (!out.objects.empty() && out.objects.front().building)
        out.objects.front().building->place = placeOf(out.objects.front().building->postcode);
    // Checked once at the end, because the lambdas above cannot leave the function themselves. The
    // check must stay after the last lookup, the place of the first building included.
    if (refused)
        return std::nullopt;
    return out;
}

GeneratedDocument Generer_leieavtale(data::DataLayer& layer, Record& lease, const DocumentSettings& settings)
{
    // What the document holds is read first: a read refused (told) leaves the old document and the lease
    // as they were.
    const std::optional<LeaseDocumentRows> read = readLeaseDocumentRows(layer, lease);
    if (!read)
        return {};
    const LeaseDocumentRows& rows = *read;

    // 1. The file name.
    const DocumentName name = leaseDocumentName(lease, settings.documentsDir);
    // Only a wrong extension stops here. A template name without an extension goes on with the
    // lease's name still blank.
    if (name.outcome == DocumentName::InvalidFormat) {
        platform::messages().ask(QStringLiteral("Ugyldig filformat for Mal-file!"));
        return {};
    }
    // Set before the document is opened, because the opening below reads the name from the lease.
    // The name therefore stays in the caller's record even if the opening gives nothing.
    if (name.outcome == DocumentName::Generated)
        lease.set(L_A::FIL_NAVN, name.name);

    // 2. The document from the template.
    std::unique_ptr<platform::WordDocument> doc =
        Tekstbehandler_aapne(lease.text(L_A::FIL_NAVN), lease.text(L_A::MAL_NAVN), settings);
    // Nothing was opened, so there is nothing to close. Past this point the function has no early
    // return, and the conversation is ended in step 11.
    if (!doc)
        return {};
    platform::WordDocument& w = *doc;
    const auto poke = [&w](const char* bookmark, const QString& value) {
        w.poke(QString::fromLatin1(bookmark), clip(value));
    };

    // 3. The parties.
    const LeaseDocumentRows::Party noParty;
    // A party not found is written as blanks, so its bookmarks are emptied instead of keeping the
    // template's text. Both names are references, so `noParty` has to live as long as they are
    // used.
    const LeaseDocumentRows::Party& landlord = rows.landlord ? *rows.landlord : noParty;
    const LeaseDocumentRows::Party& tenant = rows.tenant ? *rows.tenant : noParty;
    poke("AVTALE",
         clip(lease.text(L_A::AAR)) + QStringLiteral(" - ") + QString::number(lease.number(L_A::AVTALE_NR)));
    poke("UTLEIER", landlord.name);
    // A bookmark name can occur only once in a Word document, so a value wanted in two places
    // needs two bookmarks. The same holds for the tenant's name and for the regulated share of the
    // owner's costs further down.
    poke("UTLEIER2", landlord.name);
    poke("UTLEIER_ADRESSE", landlord.address1);
    poke("UTLEIER_POSTADRESSE", landlord.postalLine);
    poke("KUNDE_NR", withVat(landlord.number, settings.landlordVat));
    poke("LEIETAKER", tenant.name);
    poke("LEIETAKER2", tenant.name);
    poke("Avdeling", tenant.department);
    // The comma is written only between two addresses. When either is blank, joining them gives
    // the other one alone.
    poke("LEIETAKER_ADRESSE", !tenant.address1.isEmpty() && !tenant.address2.isEmpty()
                                  ? tenant.address1 + QStringLiteral(", ") + tenant.address2
                                  : tenant.address1 + tenant.address2);
    poke("LEIETAKER_POSTADRESS", tenant.postalLine);
    poke("LEIETAKER_NR", withVat(tenant.number, tenant.vat));

    // 4. The lease objects with their building and rooms.
    w.goTo(QStringLiteral("LEIEOBJEKT"));
    // The areas are added as decimals with two places, so that binary rounding errors do not build
    // up over many objects before the sum is multiplied by the price.
    Decimal commonArea = Decimal::fromUnits(0, 2);
    std::optional<qint64> lastCommonCost; // of the building last read
    int counted = 0;
    for (const LeaseDocumentRows::Object& o : rows.objects) {
        // Objects without a building count too. If the first object has none, no address is
        // written at all, since the second object is number 2 and has no place read for it.
        ++counted;
        // Must come before the building check: the area shares in the common costs even when the
        // building does not exist and the object gets no line of its own.
        if (o.commonCost)
            commonArea += Decimal::fromDouble(o.area, 2);
        if (!o.building)
            continue;
        const LeaseDocumentRows::Building& b = *o.building;
        // Overwritten for each object with a building, so the last such object decides the price
        // per m2 used in step 10.
        lastCommonCost = b.commonCostPerM2;
        if (counted == 1) {
            w.insert(b.address1);
            w.newLine();
            w.insert(b.address2);
            w.newLine();
            if (!b.postcode.isEmpty() && !b.place.isEmpty()) {
                w.insert(b.postcode + QLatin1Char(' ') + b.place);
                w.newLine();
            }
            if (!b.gab.isEmpty()) {
                w.insert(QStringLiteral("GAB nr: ") + b.gab);
                w.newLine();
                w.newLine();
            }
        }
        const QString area = oneDecimalText(o.area) + QStringLiteral(" m2");
        // With a part the line reads, for example, "Bygning nr: 12, Skolen, del A, Kjeller, 50,5
        // m2"; without one, both the part and its description are left out.
        if (o.part.isEmpty())
            w.insert(QStringLiteral("Bygning nr: ") + o.buildingNumber.trimmed() + QStringLiteral(", ") +
                     b.name + QStringLiteral(", ") + area);
        else
            w.insert(QStringLiteral("Bygning nr: ") + o.buildingNumber.trimmed() + QStringLiteral(", ") +
                     b.name + QStringLiteral(", del ") + o.part + QStringLiteral(", ") + o.description +
                     QStringLiteral(", ") + area);
        w.newLine();
        // All rooms of an object share one line, such as "- Rom: 101, 102, 103". An object without
        // rooms gets no line.
        for (qsizetype i = 0; i < o.rooms.size(); ++i)
            w.insert((i == 0 ? QStringLiteral("- Rom: ") : QStringLiteral(", ")) + o.rooms.at(i));
        if (!o.rooms.isEmpty())
            w.newLine();
    }

    // 5. Area, text, dates and notice.
    poke("LEIET_AREAL", oneDecimalText(lease.real(L_A::LEIET_AREAL)));
    poke("AVTALETEKST", firstLower(lease.text(L_A::AVTALETEKST)));
    poke("AVTALEDATO", longDateText(qint32(lease.number(L_A::AVTALEDATO))));
    poke("SLUTTDATO", longDateText(qint32(lease.number(L_A::SLUTTDATO))));
    // Twelve months are written as a year in the first two bookmarks: 12 gives "1 - ett - år" and
    // "1 år", while 3 gives "3 måneder" in both. The third keeps months in the genitive, "12
    // måneders".
    const qint64 notice = lease.number(L_A::OPPSIGELSEFRIST);
    const QString n = QString::number(notice);
    poke("OPPSIGELSEFRIST", notice == 12 ? QStringLiteral("1 - ett - år") : n + QStringLiteral(" måneder"));
    poke("OPPSIGELSEFRIST2", notice == 12 ? QStringLiteral("1 år") : n + QStringLiteral(" måneder"));
    poke("OPPSIGELSEFRIST3", n + QStringLiteral(" måneders"));

    // 6. The costs.
    w.goTo(QStringLiteral("KAPITALKOSTNAD"));
    // The total is the lease's own stored amount, not a sum of the object lines under it.
    costLines(w, lease.number(L_A::KAPITALKOSTNAD), rows.objects, true);
    w.goTo(QStringLiteral("EIERS_FDV_KOSTNADER"));
    costLines(w, lease.number(L_A::EIERS_FDV_KOSTNADER), rows.objects, false);
    poke("DEPOSITUM", wholeText(lease.number(L_A::DEPOSITUM)));

    // 7. The payments.
    w.goTo(QStringLiteral("BETALINGSDATO"));
    // Used twice: as the number of dates to list here and as the divisor for the rent per payment
    // in step 8.
    const int payments = instalmentsPerYear(lease);
    const QString monthly = clip(lease.text(L_A::BETALINGSDATO));
    // A day of the month in this field replaces the list of single dates: "15" gives "den 15. i
    // hver måned".
    if (!monthly.isEmpty()) {
        w.insert(QStringLiteral("den ") + monthly + QStringLiteral(". i hver måned"));
    } else {
        // The dates are counted from 1, and two of them read "01.01, 01.07". With no payments
        // nothing is inserted.
        for (int i = 1; i <= payments; ++i) {
            const QString date = clip(lease.text(L_A::BETALINGSDATO_ARRAY, i));
            w.insert(i == 1 ? date : QStringLiteral(", ") + date);
        }
    }

    // 8. Rent.
    poke("LEIERS_FDV_KOSTNADER", wholeText(lease.number(L_A::LEIETAKERS_FDV_KOSTNADER)));
    const QString regulated = clip(lease.text(L_A::REGULERT_DATO));
    poke("REGULERT_DATO", regulated == QLatin1String("01.01") ? QStringLiteral("1. januar") : regulated);
    // The yearly rent is also shared over the payments below, rounded to whole kroner: 100000 over
    // 12 payments gives "kr 8.333,-".
    const qint64 rent = leaseYearlyRent(lease);
    poke("HUSLEIE", wholeText(rent));
    // With no payments there is no rent per payment to tell.
    poke("HUSLEIE_MND",
         payments == 0
             ? QString()
             : QStringLiteral("kr ") +
                   wholeText(Decimal::fromUnits(rent).divided(Decimal::fromUnits(payments), 0).units()) +
                   QStringLiteral(",-"));

    // 9. VAT.
    w.goTo(QStringLiteral("MVA"));
    // The landlord's liability decides whether VAT is mentioned at all. The sentence that prices
    // exclude VAT also needs a tenant liable for VAT; otherwise only a blank goes in at this
    // bookmark.
    if (settings.landlordVat) {
        // The inserts that follow are meant for the MVA bookmark, so this order relies on poke
        // leaving the insertion point where goTo put it.
        w.poke(QStringLiteral("MVA_FELLESKOST"), QStringLiteral(" eks mva"));
        if (tenant.vat) {
            w.insert(QStringLiteral(" "));
            w.newLine();
            w.newLine();
            w.insert(QStringLiteral("Alle priser er angitt eks. merverdiavgift."));
        } else {
            w.insert(QStringLiteral(" "));
        }
    } else {
        w.insert(QStringLiteral(" "));
        w.poke(QStringLiteral("MVA_FELLESKOST"), QString());
    }

    // 10. Regulation, index, today, common costs, special terms.
    poke("REGULERT_ANDEL", QString::number(lease.number(L_A::REGULERT_ANDEL_KAPITAL)));
    poke("REGULERT_ANDEL_FDV", QString::number(lease.number(L_A::REGULERT_ANDEL_EIERS_FDV)));
    poke("REG_AND_EIERS_FDV", QString::number(lease.number(L_A::REGULERT_ANDEL_EIERS_FDV)));
    poke("REG_AND_LEIERS_FDV", QString::number(lease.number(L_A::REGULERT_ANDEL_LEIETAKERS_FDV)));
    // A first regulation on 1 January is written out, as "1. januar 2015"; another day reads "den
    // 01.07.2014".
    const qint32 firstRegulation = qint32(lease.number(L_A::REGULERING_FIRST));
    const QDate first = platform::dateOfDayNumber(firstRegulation);
    poke("REGULERING_FIRST", firstRegulation != 0 && first.day() == 1 && first.month() == 1
                                 ? QStringLiteral("1. januar ") + QString::number(first.year())
                                 : QStringLiteral("den ") + longDateText(firstRegulation));
    // The index is written without points between thousands: 1234.5 gives "1234,5".
    poke("INDEKS", oneDecimalText(lease.real(L_A::INDEKS), false));
    poke("INDEKS_DATO", longDateText(qint32(lease.number(L_A::INDEKS_DATO))));
    poke("DATO", longDateText(settings.today));
    // The building's own price goes first; the general one from the settings steps in when no
    // building was found or its price is 0.
    const qint64 perM2 = lastCommonCost && *lastCommonCost != 0 ? *lastCommonCost : settings.commonCost;
    // With no price from either source the two bookmarks are not touched, so the template's own
    // content stays there.
    if (perM2 != 0) {
        poke("FELLESKOSTNADER", wholeText(perM2));
        // The product is rounded once, after the areas have been summed: 155 per m2 for 50.25 m2
        // is 7788.75 and is written "7.789".
        poke("FELLESKOSTNADER_IALT", wholeText((Decimal::fromUnits(perM2) * commonArea).rounded(0).units()));
    }
    poke("KOMMENTAR", lease.text(L_A::SAERLIGE_BESTEMMELSER));

    // 11. Saved, and the conversation ended.
    GeneratedDocument out;
    // A failed save is reported through `written`; the file name is filled in either way, so a
    // caller must look at the flag before using the file.
    out.written = Tekstbehandler_lukk(w, true, false);
    out.fileName = localPath(lease.text(L_A::FIL_NAVN));
    return out;
}

void renameLeaseDocument(Record& lease, const QString& oldName, const QString& documentsDir)
{
    using platform::OpenProbe;
    const QString old = clip(oldName);
    const QString file = platform::fileNameOf(old);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // An old name without an extension, a blank one included, gets ".doc".
    const QString extension = dot < 0 ? QStringLiteral(".doc") : file.mid(dot);
    const QString renamed =
        generatedDocumentName(documentsDir, lease.text(L_A::AAR), lease.number(L_A::AVTALE_NR), extension);
    const QString from = localPath(old), to = localPath(renamed);
    // The canonical path is empty for a file that does not exist, so it must be checked before
    // comparing: two missing files would otherwise look like the same one. The comparison also
    // recognises one file reached by two spellings or through a link.
    const QString fromFile = QFileInfo(from).canonicalFilePath();
    // Nothing on disk to move: a blank name, a file that is not there, or the file under its new name.
    if (old.isEmpty() || old == renamed ||
        (!fromFile.isEmpty() && fromFile == QFileInfo(to).canonicalFilePath()) ||
        OpenProbe::of(from).result == OpenProbe::Result::Missing) {
        lease.set(L_A::FIL_NAVN, renamed);
        return;
    }
    const QString inUse = QStringLiteral("Fila er i bruk! Lukk den og prøv på nytt");
    // Tested before the user is asked, so that nobody chooses an action that cannot be carried
    // out. The file and the field both stay as they are.
    if (OpenProbe::of(from).result == OpenProbe::Result::InUse) {
        platform::messages().ask(inUse);
        return;
    }
    const int answer = platform::messages().ask(QStringLiteral("Fila: %1 finnes fra før vil du:").arg(old),
                                                QStringLiteral("Advarsel"), platform::MessageIcon::Question,
                                                QStringLiteral("&Endre navn|&Overskrive|&Avbryte"), 3);
    // 1 renames and 2 overwrites; any other answer gives up with nothing changed.
    if (answer != 1 && answer != 2)
        return;
    bool moved = false;
    if (answer == 1) {
        // A file of the new name stays; the rename is refused.
        moved = QFile::rename(from, to);
    } else {
        // Only overwriting needs this test, since a plain rename does not touch an existing file
        // of the new name.
        if (OpenProbe::of(to).result == OpenProbe::Result::InUse) {
            platform::messages().ask(inUse);
            return;
        }
        // QFile::rename does not replace an existing file, so overwriting goes through the C
        // function. On POSIX systems that puts the file over the target in one step, but it does
        // not move files between file systems.
        moved = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    }
    if (!moved) {
        platform::messages().ask(QStringLiteral("Kunne ikke endre filnavnet!"));
        return;
    }
    // Reached only after the move has succeeded, so the field does not name a file that is not
    // there.
    lease.set(L_A::FIL_NAVN, renamed);
    platform::messages().ask(QStringLiteral("Filnavnet er endret!"));
}

// The tests go from the file itself, through other leases, to the document records, and the user
// is asked only when none of them objects. The field is blanked last, after the file is gone.
void deleteLeaseDocument(data::DataLayer& layer, Record& lease)
{
    using platform::OpenProbe;
    const QString name = clip(lease.text(L_A::FIL_NAVN));
    const OpenProbe probe = OpenProbe::of(localPath(name));
    const QString cannot = QStringLiteral("Kan ikke slette fila");
    switch (probe.result) {
    case OpenProbe::Result::Opens:
        break;
    case OpenProbe::Result::Missing:
        platform::messages().ask(QStringLiteral("Finner ikke fila!"));
        return;
    case OpenProbe::Result::InUse:
        platform::messages().ask(QStringLiteral("Fila er i bruk! Lukk den og prøv på nytt"));
        return;
    case OpenProbe::Result::Denied:
    case OpenProbe::Result::Failed:
        // A missing directory or a blank name is told as a file not found, not as a failed
        // deletion. The directory case is recognised by the probe's error text, so the wording
        // here must match what OpenProbe gives.
        platform::messages().ask(probe.error == QLatin1String("Katalogen finnes ikke") || name.isEmpty()
                                     ? QStringLiteral("Finner ikke fila!")
                                     : cannot);
        return;
    }
    // The file of another lease or of a document record is not this lease's to remove.
    data::RowSet sameFile;
    // The search uses the name as stored, so it finds records that hold the name in this form, not
    // another spelling of the same path.
    sameFile.where = {{L_A::FIL_NAVN, data::Condition::Equal, name}};
    // Names that cannot be read (told) keep the file: it may be another's.
    const auto sharing = layer.file(Tables::Leieavtale).rows(sameFile, {L_A::AAR, L_A::AVTALE_NR});
    if (!sharing)
        return;
    // This lease's own row normally turns up here too, so a row counts as another lease only when
    // its year or number differs. The first such row stops the deletion and is named in the
    // message.
    for (const QVariantList& row : *sharing)
        if (clip(row[0].toString()) != clip(lease.text(L_A::AAR)) ||
            row[1].toLongLong() != lease.number(L_A::AVTALE_NR)) {
            platform::messages().ask(cannot + QStringLiteral("|Leieavtale %1-%2 har samme avtaledokument.")
                                                  .arg(clip(row[0].toString()), row[1].toString()));
            return;
        }
    data::RowSet documents;
    documents.where = {{DOK::FILNAVN, data::Condition::Equal, name}};
    const auto documentsNaming = layer.file(Tables::Dokumenter).count(documents);
    // As with the leases, a count that cannot be read keeps the file.
    if (!documentsNaming)
        return;
    if (*documentsNaming > 0) {
        platform::messages().ask(cannot + QStringLiteral("|Fila er også lagt inn blant dokumentene."));
        return;
    }
    if (platform::messages().ask(
            QStringLiteral("Er du helt sikker på at du vil slette|avtaledokumentet: %1?").arg(name),
            QStringLiteral("Advarsel"), platform::MessageIcon::Question, platform::Buttons::YesNo, 2) != 1)
        return;
    if (!QFile::remove(localPath(name)))
        return; // the name stays, showing the file still there
    lease.set(L_A::FIL_NAVN, QString());
    platform::messages().ask(QStringLiteral("Avtaledokumentet: %1|er slettet!").arg(name));
}

} // namespace eira::lease
