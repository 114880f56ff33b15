/*
 * Builds the building part of a report in two halves that meet through row field names. The free
 * functions lay out the bands, with positions and widths on a sheet 180 wide, and turn values into
 * text; BuildingSections reads the records, decides which lines a building gets and appends each
 * as a row tagged with its band. Rows go to the end of the line list, so the order in which a
 * caller runs the sections is the order of the lines. Looked-up texts for postal codes, building
 * types and grades are kept in the object and reused from one building to the next.
 */
#include "reports/core/BuildingSections.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "platform/core/DayNumber.h"
#include "reports/core/ReportRun.h"

#include <QDate>
#include <QVariant>

namespace eira::reports {

namespace {

using platform::Decimal;

// These names are written by commentLines and picturesLine and read back by the comment and
// picture bands. Sharing the constants keeps both sides spelled alike.
const QString kMemo = QStringLiteral("memo");
const QString kPrompt = QStringLiteral("ledetekst");
const QString kPicture1 = QStringLiteral("bilde1");
const QString kPicture2 = QStringLiteral("bilde2");
const QString kCaption1 = QStringLiteral("bildetekst1");
const QString kCaption2 = QStringLiteral("bildetekst2");

} // namespace

// A blank choice counts the same as "Alle", and the case of the letters does not matter, so "ALLE"
// also selects every owner.
bool overviewAllOwners(const QString& ownership)
{
    const QString chosen = overviewClipped(ownership);
    return chosen.isEmpty() || chosen.compare(QStringLiteral("Alle"), Qt::CaseInsensitive) == 0;
}

// Areas are REAL fields: read as the decimals they are written as, to four places.
Decimal overviewReal(const QVariant& v)
{
    const Decimal d = Decimal::fromDouble(v.toDouble(), 4);
    // A number that cannot be made into a decimal becomes a default Decimal, so callers can add
    // the result up without testing it.
    return d.isValid() ? d : Decimal();
}

// The blank tests in these sections go through this clipping, so a field counts as empty by the
// same rule wherever a line is left out.
QString overviewClipped(const QVariant& v)
{
    return data::Record::clipText(v.toString());
}

// Returns a function, not a text: the field is looked up in whichever row the scope holds when the
// band is put out. The name is captured by value because the caller's string may be gone by then.
ItemText overviewField(const QString& name)
{
    return [name](const ReportScope& s) { return s.row().text(name); };
}

// Takes y before x, the other way round from ReportItem::field and ReportItem::label, which take x
// first.
ReportItem overviewRule(double y, double x, double width)
{
    ReportItem rule;
    rule.kind = ItemKind::Line;
    rule.x = x;
    rule.y = y;
    rule.width = width;
    return rule;
}

// Leaves the band's other settings at their defaults; the conditions heading sets its own
// afterwards.
ReportBand overviewBandOf(double height, std::vector<ReportItem> items)
{
    ReportBand out;
    out.height = height;
    out.items = std::move(items);
    return out;
}

// Two columns, 0 to 85 and 95 to 180, with a gap of 10. The pictures run from 2 down to 50 and the
// captions start at 51, inside a height of 58, so a change to the picture height must move the
// captions and the band height as well.
ReportBand overviewPicturesBand()
{
    ReportBand band;
    band.height = 58;
    const auto picture = [](double x, const QString& name) {
        ReportItem item;
        item.kind = ItemKind::Picture;
        item.x = x;
        item.y = 2;
        item.width = 85;
        item.height = 48;
        item.image = [name](const ReportScope& s) { return s.row().value(name).toByteArray(); };
        return item;
    };
    band.items = {picture(0, kPicture1), picture(95, kPicture2),
                  ReportItem::field(0, 51, 85, overviewField(kCaption1)),
                  ReportItem::field(95, 51, 85, overviewField(kCaption2))};
    return band;
}

// x is both the width of the prompt and the left edge of the memo, and the memo takes the rest of
// the sheet: 25 leaves it 155, 40 leaves it 140. No height is set here.
ReportBand overviewCommentBand(double x)
{
    ReportBand band;
    band.items = {ReportItem::field(0, 0, x, overviewField(kPrompt))};
    band.memo = overviewField(kMemo);
    band.memoX = x;
    band.memoWidth = 180 - x;
    return band;
}

// Inserts into the caller's map, so a band already there under the same name is replaced. The
// field names below must match those the BuildingSections methods set on their rows. Only the
// heading of the priority column is left to the caller.
void addBuildingSectionBands(QMap<QString, ReportBand>& bands, const QString& priorityHead)
{
    namespace b = overviewBand;
    const auto text = [](double x, double y, double width, const QString& name, Align align = Align::Left) {
        return ReportItem::field(x, y, width, overviewField(name), align);
    };
    const auto ruleAt = [](double y, double x = 0, double width = 180) { return overviewRule(y, x, width); };
    const auto band = [](double height, std::vector<ReportItem> items) {
        return overviewBandOf(height, std::move(items));
    };
    bands.insert(b::buildingPictures, overviewPicturesBand());
    bands.insert(b::address, band(5, {text(20, 0, 80, QStringLiteral("adresse1")),
                                      text(100, 0, 80, QStringLiteral("adresse2"))}));
    bands.insert(b::postalAddress, band(5, {text(20, 0, 12, QStringLiteral("postnummer")),
                                            text(33, 0, 67, QStringLiteral("poststed"))}));
    bands.insert(b::yearAndType, band(5, {ReportItem::label(0, 0, 20, QStringLiteral("Byggeår:")),
                                          text(20, 0, 15, QStringLiteral("byggeaar")),
                                          ReportItem::label(40, 0, 25, QStringLiteral("Bygningstype:")),
                                          text(65, 0, 12, QStringLiteral("bygningstype")),
                                          text(78, 0, 102, QStringLiteral("typetekst"))}));
    bands.insert(b::buildingComment, overviewCommentBand(25));
    bands.insert(b::grade, band(5, {text(0, 0, 40, QStringLiteral("gradOverskrift")),
                                    text(40, 0, 140, QStringLiteral("tilstandsgrad"))}));
    bands.insert(b::gradeComment, overviewCommentBand(40));

    // The conditions' nine columns, in a smaller type so that they fit the sheet.
    struct Column {
        // Heading and detail line are both built from this table, so a column moved here moves in
        // both. The second line and the sum line carry their own numbers and must be changed by
        // hand.
        double x;
        double width;
        QString head;
        QString name;
        Align align;
    };
    const Column columns[] = {
        {0, 8, QStringLiteral("År"), QStringLiteral("aar"), Align::Left},
        {8, 6, priorityHead, QStringLiteral("prioritet"), Align::Left},
        {14, 44, QStringLiteral("Sted/beskrivelse"), QStringLiteral("tekst1"), Align::Left},
        {58, 30, QStringLiteral("Ansvar/Lov/forskrift"), QStringLiteral("ansvar"), Align::Left},
        {88, 15, QStringLiteral("Innm. dato"), QStringLiteral("innmeldt"), Align::Left},
        {104, 24, QStringLiteral("Status"), QStringLiteral("status"), Align::Left},
        {128, 15, QStringLiteral("Eiers FDV"), QStringLiteral("eiersFdv"), Align::Right},
        {143, 20, QStringLiteral("Leietakers FDV"), QStringLiteral("leietakersFdv"), Align::Right},
        {163, 17, QStringLiteral("Investering"), QStringLiteral("investering"), Align::Right},
    };
    // Works on its own copy of the item and returns it. The height of 4 equals that of the
    // condition bands, so a line in this type fills its band.
    const auto small = [](ReportItem item) {
        item.pointSize = 7;
        item.height = 4;
        return item;
    };
    ReportBand heading = band(12, {});
    ReportItem title =
        ReportItem::label(0, 1, 180, QStringLiteral("Registrerte tilstander HMS/vedlikehold/investeringer"));
    title.bold = true;
    heading.items.push_back(title);
    ReportBand condition = band(4, {});
    for (const Column& c : columns) {
        heading.items.push_back(small(ReportItem::label(c.x, 6, c.width, c.head, c.align)));
        condition.items.push_back(small(text(c.x, 0, c.width, c.name, c.align)));
    }
    heading.items.push_back(ruleAt(10.5));
    heading.keepWithNext = true;
    bands.insert(b::conditionsHeading, heading);
    bands.insert(b::condition, condition);
    // The continuation sits under the columns it belongs to: the description at 14 with the same
    // width of 44, and the law from 58 to 104, running on across the date column, which is empty
    // on this line.
    bands.insert(b::conditionSecond, band(4, {small(text(14, 0, 44, QStringLiteral("tekst2"))),
                                              small(text(58, 0, 46, QStringLiteral("lov")))}));
    // The rule covers the three money columns, 128 to 180, and the sums repeat the x and width of
    // those columns so that the figures stand under each other.
    bands.insert(
        b::conditionSum,
        band(6, {ruleAt(0.5, 128, 52), small(ReportItem::label(104, 1.5, 24, QStringLiteral("Sum:"))),
                 small(text(128, 1.5, 15, QStringLiteral("sumEiersFdv"), Align::Right)),
                 small(text(143, 1.5, 20, QStringLiteral("sumLeietakersFdv"), Align::Right)),
                 small(text(163, 1.5, 17, QStringLiteral("sumInvestering"), Align::Right))}));
    bands.insert(b::buildingEnd, band(3, {ruleAt(1)}));
}

// Formats with a decimal comma and a point between thousands. An invalid value, or one that is
// zero once rounded to the given places, gives an empty text, so the column stays blank instead of
// showing 0.
QString overviewDecimal(const Decimal& value, int places)
{
    if (!value.isValid() || value.rounded(places).isZero())
        return {};
    const QString text = value.rounded(places).toText(QLatin1Char(','));
    // The sign is taken off before grouping and put back at the end. Left on, "-123" would be four
    // characters long and come out as "-.123".
    const bool negative = text.startsWith(u'-');
    QString digits = negative ? text.mid(1) : text;
    const qsizetype comma = digits.indexOf(u',');
    QString whole = comma < 0 ? digits : digits.left(comma);
    const QString rest = comma < 0 ? QString() : digits.mid(comma);
    // Works from the right, so the places still to come do not shift. With "1234567" a point goes
    // in at 4 and then at 1, giving "1.234.567"; with "123" the start is 0 and nothing is
    // inserted.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

QString overviewWhole(const Decimal& value)
{
    return overviewDecimal(value, 0);
}

// A day number without a valid date gives an empty text. The year has two digits, so 5 March 2024
// reads 05.03.24.
QString overviewDate(qint32 day)
{
    const QDate date = platform::dateOfDayNumber(day);
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy")) : QString();
}

// The current year is handed in, not read from the clock; conditionSection uses it as the cut-off
// for conditions dealt with in earlier years.
BuildingSections::BuildingSections(data::DataLayer& layer, std::deque<ReportRow>& lines, int currentYear)
    : layer_(layer), lines_(lines), currentYear_(currentYear)
{}

// The sections add their lines through here, so each row has its parent and band set before it is
// stored. The parent pointer is shared by the lines of one building.
void BuildingSections::line(const std::shared_ptr<const ReportRow>& parent, const QString& band,
                            ReportRow row)
{
    row.setParent(parent);
    row.setBand(band);
    lines_.push_back(std::move(row));
}

// The clipped text is used only to test for blank; the memo itself is stored as it came. The
// prompt may be empty, and the memo then still starts at the band's indent.
void BuildingSections::commentLines(const std::shared_ptr<const ReportRow>& parent, const QString& band,
                                    const QString& comment, const QString& prompt)
{
    if (overviewClipped(comment).isEmpty())
        return;
    ReportRow row;
    row.set(kMemo, comment);
    row.set(kPrompt, prompt);
    line(parent, band, std::move(row));
}

// The order of fields matters: first the two pictures, then their two captions. One picture is
// enough for the band, while captions without a picture print nothing.
void BuildingSections::picturesLine(const std::shared_ptr<const ReportRow>& parent, const QString& band,
                                    data::TableRef table, data::KeyRef key, const QString& value,
                                    const std::array<data::FieldRef, 4>& fields)
{
    // A missing picture record, or one without a picture, prints no band.
    const std::optional<data::Record> pictures = layer_.file(table).find(key, {value});
    if (!pictures || (pictures->picture(fields[0]).isEmpty() && pictures->picture(fields[1]).isEmpty()))
        return;
    ReportRow row;
    row.set(kPicture1, pictures->picture(fields[0]));
    row.set(kPicture2, pictures->picture(fields[1]));
    row.set(kCaption1, overviewClipped(pictures->value(fields[2])));
    row.set(kCaption2, overviewClipped(pictures->value(fields[3])));
    line(parent, band, std::move(row));
}

// Looks each code up once. A code without a record is stored with an empty place, so it is not
// searched for again; this is why the test is on the iterator and not on the text being empty.
QString BuildingSections::postalPlace(const QString& code)
{
    const QString key = overviewClipped(code);
    if (key.isEmpty())
        return {};
    const auto known = postal_.constFind(key);
    if (known != postal_.cend())
        return *known;
    const std::optional<data::Record> found =
        layer_.file(Tables::Postadresser).find(P_A::POSTADRESSE_KEY1, {key});
    const QString place = found ? overviewClipped(found->value(P_A::POSTSTED)) : QString();
    postal_.insert(key, place);
    return place;
}

// Works as postalPlace does, with misses remembered as empty texts. A blank code returns at once,
// so addressLines can pass the type on without testing it.
QString BuildingSections::buildingType(const QString& code)
{
    const QString key = overviewClipped(code);
    if (key.isEmpty())
        return {};
    const auto known = types_.constFind(key);
    if (known != types_.cend())
        return *known;
    const std::optional<data::Record> found = layer_.file(Tables::NS3457).find(NS3::NS3457_KEY, {key});
    const QString text = found ? overviewClipped(found->value(NS3::BESKRIVELSE)) : QString();
    types_.insert(key, text);
    return text;
}

// Expects a clipped grade that is not blank, as gradeSection passes it, since the grade is used
// unchanged both as key and in the text. The whole text is remembered, not just the description;
// without a record it ends after the dash, as in "Tilstandsgrad: 2 - ".
QString BuildingSections::gradeText(const QString& grade)
{
    const auto known = grades_.constFind(grade);
    if (known != grades_.cend())
        return *known;
    const std::optional<data::Record> found =
        layer_.file(Tables::NS3424).find(NS24::NS3424_KEY, {QStringLiteral("T"), grade});
    const QString text = QStringLiteral("Tilstandsgrad: ") + grade + QStringLiteral(" - ") +
                         (found ? overviewClipped(found->value(NS24::BESKRIVELSE)) : QString());
    grades_.insert(grade, text);
    return text;
}

// Writes up to three lines, each only when it has something to show, so a building with none of
// these fields gets none.
void BuildingSections::addressLines(const std::shared_ptr<const ReportRow>& shared, const data::Record& b)
{
    const QString address1 = overviewClipped(b.value(BYG::ADRESSE1));
    const QString address2 = overviewClipped(b.value(BYG::ADRESSE2));
    if (!address1.isEmpty() || !address2.isEmpty()) {
        ReportRow row;
        row.set(QStringLiteral("adresse1"), address1);
        row.set(QStringLiteral("adresse2"), address2);
        line(shared, overviewBand::address, std::move(row));
    }
    const QString postalCode = overviewClipped(b.value(BYG::PNR));
    // The code alone decides whether the line is printed; an unknown code appears without a place
    // name.
    if (!postalCode.isEmpty()) {
        ReportRow row;
        row.set(QStringLiteral("postnummer"), postalCode);
        row.set(QStringLiteral("poststed"), postalPlace(postalCode));
        line(shared, overviewBand::postalAddress, std::move(row));
    }
    const QString type = overviewClipped(b.value(BYG::BYGNINGSTYPE));
    // Either the year or the type is enough for the line, and the other part is then left blank.
    if (!overviewClipped(b.value(BYG::BYGGEAAR)).isEmpty() || !type.isEmpty()) {
        ReportRow row;
        row.set(QStringLiteral("byggeaar"), overviewClipped(b.value(BYG::BYGGEAAR)));
        row.set(QStringLiteral("bygningstype"), type);
        row.set(QStringLiteral("typetekst"), buildingType(type));
        line(shared, overviewBand::yearAndType, std::move(row));
    }
}

// Goes through the three assessments in a fixed order and skips one that has neither grade nor
// comment. One with a comment but no grade still gets its label line, so that the comment below it
// can be placed.
void BuildingSections::gradeSection(const std::shared_ptr<const ReportRow>& building, const data::Record& b)
{
    struct Kind {
        data::FieldRef grade;
        data::FieldRef comment;
        QString label;
    };
    const Kind kinds[] = {
        {BYG::TILSTANDSGRAD_FUNKSJON, BYG::KOMMENTAR_FUNKSJON, QStringLiteral("Tilstand funksjonelt:")},
        {BYG::TILSTANDSGRAD_TEKNISK, BYG::KOMMENTAR_TEKNISK, QStringLiteral("Tilstand teknisk:")},
        {BYG::TILSTANDSGRAD_INNEMILJO, BYG::KOMMENTAR_INNEMILJO, QStringLiteral("Tilstand miljø:")},
    };
    for (const Kind& kind : kinds) {
        const QString grade = overviewClipped(b.value(kind.grade));
        const QString comment = b.text(kind.comment);
        if (grade.isEmpty() && overviewClipped(comment).isEmpty())
            continue;
        ReportRow row;
        row.set(QStringLiteral("gradOverskrift"), kind.label);
        row.set(QStringLiteral("tilstandsgrad"), grade.isEmpty() ? QString() : gradeText(grade));
        line(building, overviewBand::grade, std::move(row));
        // A blank comment is dropped inside commentLines, so no test is needed here. The prompt is
        // empty because the label already stands on the line above.
        commentLines(building, overviewBand::gradeComment, comment, {});
    }
}

// Writes the conditions of one building while reading them: heading before the first that passes,
// one or two lines for each, and the sums last. The order argument changes both the rank of the
// statuses and the wording for a prioritised measure.
void BuildingSections::conditionSection(const std::shared_ptr<const ReportRow>& building,
                                        const QString& number, int priorityLimit, StatusOrder order)
{
    Decimal owners;
    Decimal tenants;
    Decimal investments;
    bool any = false;
    // Call it only for a date that is set; the tests below check for 0 first, as 0 stands for no
    // date.
    const auto yearOf = [](qint64 day) { return platform::dateOfDayNumber(qint32(day)).year(); };
    data::RowSet conditions;
    conditions.key = TIS::TILSTAND_KEY3;
    conditions.range = {number};
    const data::Result read = layer_.file(Tables::Tilstand).each(conditions, [&](const data::Record& c) {
        const qint64 priority = c.number(TIS::PRIORITET);
        const qint64 closed = c.number(TIS::AVSLUTTET_DATO);
        const qint64 done = c.number(TIS::UTFORT_DATO);
        const qint64 ordered = c.number(TIS::TILTAK_BESTILT_DATO);
        // A limit of 0 lets every priority through. With a limit of 3, priorities up to and
        // including 3 pass and 4 is left out; a condition with priority 0 also passes.
        if (priorityLimit != 0 && priority > priorityLimit)
            return true;
        // One early date is enough to leave the condition out. With 2024 as the current year, a
        // measure ordered in 2023 drops the condition even if it was carried out in 2024.
        // Returning true goes on to the next condition.
        if ((closed != 0 && yearOf(closed) < currentYear_) || (done != 0 && yearOf(done) < currentYear_) ||
            (ordered != 0 && yearOf(ordered) < currentYear_))
            return true;
        // The heading waits for a condition that passes both tests, so a building without one gets
        // neither heading nor sum line.
        if (!any)
            line(building, overviewBand::conditionsHeading);
        any = true;

        QString text1;
        QString text2;
        const QString room = overviewClipped(c.value(TIS::ROM_NR));
        const QString place = overviewClipped(c.value(TIS::STED));
        const QString brief = overviewClipped(c.value(TIS::KORT_BESKRIVELSE));
        // The room comes before the place, and either one pushes the description down to the
        // second line. With neither, the description takes the first line and text2 stays empty. A
        // room without a record is shown by its number alone.
        if (!room.isEmpty()) {
            const std::optional<data::Record> r =
                layer_.file(Tables::Rom).find(ROM::ROM_KEY1, {number, room});
            text1 = QStringLiteral("Rom: ") + room +
                    (r ? QStringLiteral(" ") + overviewClipped(r->value(ROM::ROMNAVN)) : QString());
            text2 = brief;
        } else if (!place.isEmpty()) {
            text1 = place;
            text2 = brief;
        } else {
            text1 = brief;
        }
        Decimal owner;
        Decimal tenant;
        Decimal investment;
        const Decimal estimate = Decimal::fromUnits(c.number(TIS::OVERSLAG_KOSTNADER));
        const QString responsible = overviewClipped(c.value(TIS::FORSLAG_ANSVAR));
        // The estimate goes into at most one column, chosen by an exact match including case. Any
        // other text is still printed as responsible, but its estimate is in no column and no sum.
        if (responsible == QLatin1String("Eiers FDV"))
            owner = estimate;
        else if (responsible == QLatin1String("Leietakers FDV"))
            tenant = estimate;
        else if (responsible == QLatin1String("Investering"))
            investment = estimate;
        // The first status that applies, in the order of the report.
        QString measure;
        // Takes the year from the first measure found for the condition's year and number, then
        // stops reading. No measure, or one with a blank year, gives "Vurdert"; a year of 2025
        // gives "Prioritert 2025" for Tenants and "Prior. fra 2025" otherwise.
        const auto assessed = [&] {
            data::RowSet measures;
            measures.key = TIT::TILTAK_KEY7;
            measures.range = {c.value(TIS::AAR), c.value(TIS::NUMMER)};
            // A refused read (told) is counted by the data layer, and the report that met it is thrown away.
            (void)layer_.file(Tables::Tiltak).each(measures, [&](const data::Record& m) {
                measure = overviewClipped(m.value(TIT::AAR));
                return false;
            });
            if (order == StatusOrder::Tenants)
                return measure.isEmpty() ? QStringLiteral("Vurdert")
                                         : QStringLiteral("Prioritert ") + measure;
            return measure.isEmpty() ? QStringLiteral("Vurdert") : QStringLiteral("Prior. fra ") + measure;
        };
        // Does more than build the text: it also clears the three amounts, so a finished or closed
        // condition shows no cost and adds nothing to the sums. It must therefore run before the
        // amounts are put on the row and added up.
        const auto finished = [&](const QString& what, qint64 when) {
            owner = tenant = investment = Decimal();
            return what + QString::number(yearOf(when));
        };
        const bool wasAssessed = c.number(TIS::TILTAK_VURDERT_DATO) != 0;
        QString status;
        // The order of the tests decides. A condition both ordered and closed this year, but not
        // carried out, reads "Avsluttet" without amounts under Overview; under the other order it
        // reads "Bestilt" with the order date and keeps its estimate. That is why closed is tested
        // in two places.
        if (done != 0)
            status = finished(QStringLiteral("Utført "), done);
        else if (order == StatusOrder::Overview && closed != 0)
            status = finished(QStringLiteral("Avsluttet "), closed);
        else if (ordered != 0)
            status = QStringLiteral("Bestilt ") + overviewDate(qint32(ordered));
        else if (wasAssessed)
            status = assessed();
        else if (closed != 0)
            status = finished(QStringLiteral("Avsluttet "), closed);
        else
            status = QStringLiteral("Ikke behandlet");
        ReportRow row;
        row.set(QStringLiteral("aar"), overviewClipped(c.value(TIS::AAR)));
        row.set(QStringLiteral("prioritet"), priority == 0 ? QString() : QString::number(priority));
        row.set(QStringLiteral("tekst1"), text1);
        row.set(QStringLiteral("ansvar"), responsible);
        row.set(QStringLiteral("innmeldt"), overviewDate(qint32(c.number(TIS::TILSTAND_INNMELDT_DATO))));
        row.set(QStringLiteral("status"), status);
        row.set(QStringLiteral("eiersFdv"), overviewWhole(owner));
        row.set(QStringLiteral("leietakersFdv"), overviewWhole(tenant));
        row.set(QStringLiteral("investering"), overviewWhole(investment));
        line(building, overviewBand::condition, std::move(row));
        const QString law = overviewClipped(c.value(TIS::LOV_FORSKRIFT));
        // The second line is printed when either the moved description or the law has text, so a
        // law alone also brings it out.
        if (!text2.isEmpty() || !law.isEmpty()) {
            ReportRow second;
            second.set(QStringLiteral("tekst2"), text2);
            second.set(QStringLiteral("lov"), law);
            line(building, overviewBand::conditionSecond, std::move(second));
        }
        // Added after the status is settled, so the sums hold the same amounts as the lines above
        // them.
        owners += owner;
        tenants += tenant;
        investments += investment;
        return true;
    });
    // Conditions that could not all be read (told) end the section: the report is thrown away.
    if (read != data::Result::Ok)
        return;
    // Tests for conditions written, not for amounts: if all of them were finished, the sum line
    // still appears, with its three figures blank.
    if (any) {
        ReportRow row;
        row.set(QStringLiteral("sumEiersFdv"), overviewWhole(owners));
        row.set(QStringLiteral("sumLeietakersFdv"), overviewWhole(tenants));
        row.set(QStringLiteral("sumInvestering"), overviewWhole(investments));
        line(building, overviewBand::conditionSum, std::move(row));
    }
}

} // namespace eira::reports
