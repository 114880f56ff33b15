/*
 * Carries the persons of a register snapshot, with their properties, buildings, floors and
 * dwellings, into three tables in one run, whose changes are kept together or not at all. begin
 * opens the run, step takes persons in turn, and finish ends it and words the closing lines;
 * importGab calls them in that order. Under a person the calls go from property to building to
 * room. A row that does not fit its fields is put on the list of refusals and the work goes on,
 * while a failed read or write sets failure_, which ends the run with nothing kept.
 */
#include "reports/core/GabImport.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"

#include <QDate>

#include <utility>

namespace eira::reports {

namespace {

// The blank at the end parts the note from the comment it is put before. storeBuilding finds the
// note again by this exact text, so with other words a later import would add a second note.
const QString kUpdatedNote = QStringLiteral("Bygning oppdatert fra GAB! ");
const QString kImportedNote = QStringLiteral("Bygning importert fra GAB!");

int gabFieldWidth(data::FieldRef field)
{
    const data::TableDef& t = data::Catalogue::instance().table(field.table);
    return t.fields[size_t(field.field)].textWidth();
}

QString gabClipped(QString s)
{
    // Blanks in front stay, as they belong to right-aligned numbers.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Two-position right-aligned numbers of floors and dwellings; a number that does not fit keeps
// its digits, and the field it goes into then refuses the row.
QString gabTwo(qint64 n)
{
    return gabRightAligned(n, 2).value_or(QString::number(n));
}

// A record filled field by field from the register: the first value that does not fit its field
// leaves the record refused, with the reason.
struct GabFill {
    data::Record& record;
    QString refused;
    void operator()(data::FieldRef field, const QVariant& value)
    {
        // After a refusal the later values are passed over, so the first reason stands; the record
        // is then partly filled and must not be written.
        if (!refused.isEmpty())
            return;
        if (const data::Assignment a = record.trySet(field, value); !a)
            refused = a.message;
    }
};

} // namespace

QString gabReadingLine(qint64 count)
{
    return QStringLiteral("Leser grunneier ID: ") +
           gabRightAligned(count, 5).value_or(QString::number(count));
}

GabLines gabClosingLines(const GabCounts& counts, bool boliger, qint64 refused)
{
    GabLines l;
    l.line1 = QStringLiteral("Importert: ") +
              gabRightAligned(counts.properties, 5).value_or(QString::number(counts.properties)) +
              QStringLiteral(" eiendommer");
    l.line2 = QStringLiteral("Importert: %1 bygninger").arg(counts.buildings);
    l.line3 = boliger ? QStringLiteral("Importert: %1 boliger").arg(counts.dwellings)
                      : QStringLiteral("Importert: %1 etasjer").arg(counts.floors);
    // The last line is left blank, unless rows were refused: those are told there.
    if (refused > 0)
        l.line4 = QStringLiteral("Avvist: %1").arg(refused);
    return l;
}

// Lists the first refusals and counts the rest: with 5 refused and 2 listed it gives "Avvist: 5",
// two lines and "... og 3 til".
QString gabRefusalReport(const std::vector<GabRefusal>& refused, int listed)
{
    QStringList lines;
    lines << QStringLiteral("Avvist: %1").arg(refused.size());
    for (size_t i = 0; i < refused.size() && int(i) < listed; ++i)
        lines << QStringLiteral("%1 %2: %3")
                     .arg(refused[i].table, refused[i].number.trimmed(), refused[i].reason);
    if (int(refused.size()) > listed)
        lines << QStringLiteral("... og %1 til").arg(qsizetype(refused.size()) - listed);
    return lines.join(QLatin1Char('\n'));
}

// The building row being stored: its register rows and what the run has gathered for it.
struct GabImport::Building {
    // Pointers to rows that the snapshot keeps. importBuildings sets link and row before it stores
    // a building; address and street are null when the register has none.
    const GabPropertyBuilding* link = nullptr;
    const GabBuilding* row = nullptr;
    const GabAddress* address = nullptr;
    const GabStreet* street = nullptr;
    bool separate = false;
};

GabImport::GabImport(data::DataLayer& layer, const GabSnapshot& source, GabImportSettings settings)
    : layer_(layer), source_(source), settings_(std::move(settings))
{}

GabImport::~GabImport()
{
    // A run left open, as when an exception passes, is ended here without being kept.
    if (begun_ && !finished_)
        layer_.endRun(false);
}

bool GabImport::begin()
{
    if (!layer_.beginRun({Tables::Eiendom_Alias, Tables::Bygning_Alias, Tables::Rom_Alias})) {
        failure_ = layer_.runNotBegun(QStringLiteral("Eiendom, Bygning og Rom kunne ikke låses for endring."),
                                      QStringLiteral("Importen stoppet"));
        return false;
    }
    // Set once the run is open, so that finish and the destructor do not end a run that never
    // began.
    begun_ = true;
    // The source rows the import could not use are its refusals too: the user must hear of them.
    for (const GabSourceProblem& p : source_.problems)
        refuse(p.table, p.key, p.column + QStringLiteral(": ") + p.reason);
    return true;
}

bool GabImport::step(int persons)
{
    if (!begun_ || finished_)
        return false;
    // A person the filter turns away counts as one of the step's persons too, and as read, so the
    // counter shows how far the reading has come.
    for (int i = 0; i < persons && !stopped() && next_ < source_.persons.size(); ++i) {
        const GabPerson& person = source_.persons[next_++];
        ++counts_.persons;
        lines_.line1 = gabReadingLine(counts_.persons);
        if (gabOwnerPasses(settings_.filter, person.kpernavn))
            importPerson(person);
    }
    return !stopped() && next_ < source_.persons.size();
}

bool GabImport::finish()
{
    if (finished_)
        return kept();
    // Set before the run is ended, so a second call, or the destructor after it, does not end the
    // run again. Without a begun run just the closing lines are made.
    finished_ = true;
    if (begun_) {
        const bool keep = !stopped();
        if (!layer_.endRun(keep) && keep)
            failure_ = QStringLiteral("Endringene kunne ikke lagres.");
    }
    if (cancelled_) {
        lines_ = {QStringLiteral("Avbrutt: ingenting er importert."), {}, {}, {}};
    } else if (!failure_.isEmpty()) {
        lines_ = {QStringLiteral("Importen feilet: ingenting er importert."), failure_, {}, {}};
    } else {
        lines_ = gabClosingLines(counts_, settings_.options.dwellings, qint64(refused_.size()));
    }
    return kept();
}

void GabImport::refuse(const QString& table, const QString& number, const QString& reason)
{
    refused_.push_back({table, number, reason});
}

// Inserts or updates a record. A duplicate key concerns this row alone and becomes a refusal;
// another error goes into failure_ and ends the import. False is returned for both.
bool GabImport::write(data::TableRef table, data::Record& record, bool exists, const QString& number)
{
    data::FileManager& file = layer_.file(table);
    const data::Result r = exists ? file.writeUpdate(record, true) : file.writeInsert(record, true);
    if (r == data::Result::Ok)
        return true;
    const data::FileProblem& problem = file.lastError();
    const QString label = data::Catalogue::instance().table(file.table().storageTable()).label;
    if (problem.kind == data::FileError::DuplicateKey) {
        refuse(label, number,
               problem.subject.isEmpty() ? QStringLiteral("finnes fra før")
                                         : QStringLiteral("finnes fra før (%1)").arg(problem.subject));
        return false;
    }
    failure_ = QStringLiteral("%1 %2: %3").arg(label, number.trimmed(), problem.why());
    return false;
}

void GabImport::importPerson(const GabPerson& person)
{
    const GabRange shares = source_.sharesOf(person.kperityp, person.kperid);
    for (size_t i = shares.begin; i < shares.end && !stopped(); ++i) {
        // A share without a property in the snapshot, or with kgrdnr 0, is passed over and not
        // listed as refused.
        const GabProperty* property = source_.property(source_.shares[i].kedmnr);
        if (!property || property->kgrdnr == 0)
            continue;
        importProperty(person, *property);
    }
}

// Stores a property and then goes on to its buildings. A property that is refused takes its
// buildings with it, since the method returns before they are reached.
void GabImport::importProperty(const GabPerson& person, const GabProperty& p)
{
    const std::optional<GabNumberParts> parts =
        gabNumberParts(p.kkomnr, p.kgrdnr, p.kedmbnr, p.kedmfnr, p.kedmsnr);
    if (!parts) {
        refuse(QStringLiteral("Eiendom"),
               QStringLiteral("%1/%2/%3/%4/%5")
                   .arg(p.kkomnr)
                   .arg(p.kgrdnr)
                   .arg(p.kedmbnr)
                   .arg(p.kedmfnr)
                   .arg(p.kedmsnr),
               QStringLiteral("GAB-nummeret passer ikke i feltene"));
        return;
    }
    const qint32 kadranr = source_.firstAddressOf(p.kedmnr);
    const GabAddress* address = source_.address(kadranr);
    const GabStreet* street = address ? source_.street(address->kkomnr, address->kgatanko) : nullptr;

    data::FileManager& file = layer_.file(Tables::Eiendom_Alias);
    data::Record probe(file.table());
    probe.set(EIDA::GAB_KNR, parts->municipality);
    probe.set(EIDA::GAB_GNR, parts->farm);
    probe.set(EIDA::GAB_BNR, parts->holding);
    probe.set(EIDA::GAB_FNR, parts->leasehold);
    probe.set(EIDA::GAB_SNR, parts->section);
    std::optional<data::Record> found = file.find(EIDA::EIENDOM_KEY, {parts->text()});
    const bool exists = found.has_value();
    // An existing record is the starting point, so fields the register does not give keep what
    // they hold.
    data::Record r = exists ? std::move(*found) : probe;

    // What the register says; a value that does not fit its field refuses the property.
    GabFill put{r, {}};
    put(EIDA::GAB_KNR, parts->municipality);
    put(EIDA::GAB_GNR, parts->farm);
    put(EIDA::GAB_BNR, parts->holding);
    put(EIDA::GAB_FNR, parts->leasehold);
    put(EIDA::GAB_SNR, parts->section);
    // A blank name in the register leaves the stored name as it is; the owner's name and the
    // address below are handled alike.
    if (!p.kedmbnvn.trimmed().isEmpty())
        put(EIDA::EIENDOMMENS_NAVN, gabCapitalised(p.kedmbnvn, gabFieldWidth(EIDA::EIENDOMMENS_NAVN)));
    if (street && !street->kgatanvn.trimmed().isEmpty())
        put(EIDA::ADRESSE1, gabAddressText(street, address, gabFieldWidth(EIDA::ADRESSE1)));
    put(EIDA::EIENDOMSTYPE, p.kedmtyp);
    if (!person.kpernavn.trimmed().isEmpty())
        put(EIDA::HJEMMELSINNEHAVER, gabCapitalised(person.kpernavn, gabFieldWidth(EIDA::HJEMMELSINNEHAVER)));
    // 0 leaves the stored area alone; otherwise 850000 in the snapshot is stored as 850.
    if (p.kedmarea != 0)
        put(EIDA::EIENDOMSAREAL, p.kedmarea / 1000);
    put(EIDA::EIERFORHOLD, QStringLiteral("Eid"));
    if (p.kedmtgl == QLatin1String("J"))
        put(EIDA::TINGLYST_DATO, p.kedmodatDate);
    put(EIDA::REG_DATO, settings_.today);
    put(EIDA::REG_IDENT, settings_.ident);

    const QString shown = parts->shown() + QLatin1Char(' ') + r.text(EIDA::EIENDOMMENS_NAVN);
    if (!put.refused.isEmpty()) {
        refuse(QStringLiteral("Eiendom"), parts->shown(), put.refused);
        return;
    }
    // An existing property is not written unless overwriting was chosen, but it is still counted
    // below, and the import still goes on to its buildings.
    if (!exists) {
        lines_.line2 = QStringLiteral("Lagrer ny eiendom: ") + shown;
        if (!write(Tables::Eiendom_Alias, r, false, parts->shown()))
            return;
    } else if (settings_.options.overwrite) {
        lines_.line2 = QStringLiteral("Oppdaterer eiendom: ") + shown;
        if (!write(Tables::Eiendom_Alias, r, true, parts->shown()))
            return;
    }
    ++counts_.properties;
    if (settings_.options.buildings)
        importBuildings(person, p, parts->text());
}

// Gives the last number with that start in the key's order, padded to 11 places so that the caller
// can read the part from position 9 on. Nothing is returned both when there is none and when the
// read fails; the failure shows in failure_.
std::optional<QString> GabImport::lastBuildingStartingWith(const QString& nine)
{
    // The numbers with that start stand together in the key's order, from the start itself on; a
    // building has few parts, so they are read a few at a time.
    data::FileManager& file = layer_.file(Tables::Bygning_Alias);
    data::KeyRead read;
    read.key = BYGA::BYGNING_KEY1;
    read.from = QVariantList{nine};
    read.inclusive = true;
    read.limit = 4;
    std::optional<QString> last;
    for (;;) {
        const auto pageRead = file.read(read);
        if (!pageRead) {
            failure_ = QStringLiteral("Bygningene kunne ikke leses.");
            return std::nullopt;
        }
        const std::vector<data::Record>& page = *pageRead;
        for (const data::Record& row : page) {
            const QString number = row.text(BYGA::BYGNING_NR).leftJustified(11);
            // The first number with another start ends the search, as no later one can match.
            if (QString::compare(number.left(9), nine, Qt::CaseInsensitive) != 0)
                return last;
            last = number;
        }
        if (int(page.size()) < read.limit)
            return last;
        // The next page starts after this page's last row, given by key and position, so that row
        // is not read twice.
        read.from = file.keyValues(BYGA::BYGNING_KEY1, page.back());
        read.fromRow = page.back().position;
        read.inclusive = false;
    }
}

// Goes through a property's links from last to first, so that a building's parts come before its
// part 0 and their areas are at hand when it is stored. With parts 2, 1 and 0 of 50, 30 and 200,
// summed parts give one building of 280; stored apart they give three of 50, 30 and 200.
void GabImport::importBuildings(const GabPerson& person, const GabProperty& property,
                                const QString& gabNumber)
{
    qint64 runningArea = 0;
    bool unknownArea = false; // a row of the running area could not be read
    const GabRange links = source_.buildingsOf(property.kedmnr);
    Building b;
    qint32 current = -1;
    for (size_t i = links.end; i > links.begin && !stopped(); --i) {
        const GabPropertyBuilding& link = source_.propertyBuildings[i - 1];
        const GabBuilding* row = source_.building(property.kkomnr, link.kbydnr, link.kbydlnr);
        if (!row)
            continue;
        if (link.kbydnr != current) {
            // Each building number decides afresh whether its parts are stored apart.
            current = link.kbydnr;
            b.separate = false;
        }
        b.link = &link;
        b.row = row;
        b.address = source_.address(source_.firstAddressOfBuilding(link.kbydnr, link.kbydlnr));
        b.street = b.address ? source_.street(b.address->kkomnr, b.address->kgatanko) : nullptr;
        runningArea += row->kbydbato;
        unknownArea = unknownArea || row->unreadable;
        if (link.kbydlnr != 0) {
            const std::optional<QString> nine = gabRightAligned(link.kbydnr, 9);
            if (!nine) {
                refuse(QStringLiteral("Bygning"), QString::number(link.kbydnr),
                       QStringLiteral("bygningsnummeret passer ikke i feltet"));
                runningArea = 0;
                unknownArea = false;
                continue;
            }
            const std::optional<QString> last = lastBuildingStartingWith(*nine);
            // An empty answer may mean a failed read, which would otherwise pass for a building
            // not yet stored.
            if (!failure_.isEmpty())
                return;
            // Parts are stored apart when the user has not asked for a sum and the building is
            // either new or already stored in parts. Where the last number ends in two blanks it
            // stands as one building, and the parts are added to it.
            b.separate = !settings_.options.sumParts && (!last || !last->mid(9, 2).trimmed().isEmpty());
            if (!b.separate)
                continue; // its area goes into part 0
        }
        const qint64 area = runningArea;
        runningArea = 0;
        // Its area is not known: the row is named among the source's problems, and nothing is written.
        if (std::exchange(unknownArea, false))
            continue;
        storeBuilding(person, gabNumber, b, area);
    }
}

// Fills and writes one building with its rooms. Its own fields are checked first, so a building
// refused on them leaves no rooms; the rooms come next, because the number of floors goes into the
// building's record; the building is written last.
bool GabImport::storeBuilding(const GabPerson& person, const QString& gabNumber, Building& b, qint64 area)
{
    const GabPropertyBuilding& link = *b.link;
    const std::optional<QString> number = gabBuildingNumber(link.kbydnr, link.kbydlnr);
    if (!number) {
        refuse(QStringLiteral("Bygning"), QStringLiteral("%1 %2").arg(link.kbydnr).arg(link.kbydlnr),
               QStringLiteral("bygningsnummeret passer ikke i feltet"));
        return false;
    }
    data::FileManager& file = layer_.file(Tables::Bygning_Alias);
    std::optional<data::Record> found = file.find(BYGA::BYGNING_KEY1, {*number});
    const bool exists = found.has_value();
    data::Record r = exists ? std::move(*found) : data::Record(file.table());

    GabFill put{r, {}};
    // The note goes in front once; a comment it would push past the memo stays as the user left it.
    const QString comment = r.text(BYGA::KOMMENTAR);
    // The note is 27 characters, so it is put in front of a comment of up to the field's width
    // less 27.
    if (comment.trimmed().isEmpty())
        put(BYGA::KOMMENTAR, kImportedNote);
    else if (!comment.startsWith(kUpdatedNote) &&
             kUpdatedNote.size() + comment.size() <= gabFieldWidth(BYGA::KOMMENTAR))
        put(BYGA::KOMMENTAR, kUpdatedNote + comment);
    put(BYGA::BYGNING_NR, *number);
    put(BYGA::GAB_NR, gabNumber);
    if (b.street && !b.street->kgatanvn.trimmed().isEmpty()) {
        put(BYGA::BYGGNAVN, gabAddressText(b.street, b.address, gabFieldWidth(BYGA::BYGGNAVN)));
        put(BYGA::ADRESSE1, gabAddressText(b.street, b.address, gabFieldWidth(BYGA::ADRESSE1)));
    }
    if (!b.row->kbydtype.trimmed().isEmpty())
        put(BYGA::BYGNINGSTYPE, b.row->kbydtype);
    if (person.kposnr != 0)
        put(BYGA::PNR, gabPostalCode(person.kposnr));
    put(BYGA::EIERFORHOLD, QStringLiteral("Eid"));
    if (!person.kpernavn.trimmed().isEmpty())
        put(BYGA::EIER, gabCapitalised(person.kpernavn.left(15), gabFieldWidth(BYGA::EIER)));
    if (b.row->kbydtibdDate != 0)
        put(BYGA::BYGGEAAR, QString::number(platform::dateOfDayNumber(b.row->kbydtibdDate).year()));
    if (area != 0) {
        put(BYGA::BRK_AREAL, double(area));
        if (settings_.options.usableAsNet)
            put(BYGA::NETTOAREAL, double(area));
    }
    put(BYGA::REG_DATO, settings_.today);
    put(BYGA::REG_IDENT, settings_.ident);
    if (!put.refused.isEmpty()) {
        refuse(QStringLiteral("Bygning"), *number, put.refused);
        return false;
    }

    if (settings_.options.floors) {
        // With no floor counted the old number stays. A number too wide for the field, such as
        // "123" in a field of two, refuses the building, hence the second check.
        const qint64 floors = importFloors(*number, link.kbydnr, link.kbydlnr, b.separate);
        if (floors > 0)
            put(BYGA::ETASJER, gabTwo(floors));
        if (!put.refused.isEmpty()) {
            refuse(QStringLiteral("Bygning"), *number, put.refused);
            return false;
        }
    }
    if (settings_.options.dwellings)
        importDwellings(*number, link.kbydnr, link.kbydlnr);
    if (stopped())
        return false;

    const QString shown = gabClipped(*number) + QLatin1Char(' ') + r.text(BYGA::BYGGNAVN);
    if (!exists) {
        lines_.line3 = QStringLiteral("Lagrer ny bygning: ") + shown;
    } else if (settings_.options.overwrite) {
        lines_.line3 = QStringLiteral("Oppdaterer bygning: ") + shown;
    } else {
        // Left as it was and not counted, though its floors and dwellings have been gone through
        // above if they were chosen.
        return true;
    }
    if (!write(Tables::Bygning_Alias, r, exists, *number))
        return false;
    ++counts_.buildings;
    return true;
}

// Adds up neighbouring rows of one type and number into one floor: rows of 80 and 40 become a
// floor of 120. take gathers a group and flush stores it when the next group begins. A group with
// an unreadable area is dropped, and a floor is counted when storeFloor accepts it.
qint64 GabImport::importFloors(const QString& buildingNumber, qint32 kbydnr, int kbydlnr, bool separate)
{
    qint64 counted = 0;
    bool pending = false;
    bool unknownArea = false; // as a building's
    QString type;
    int number = 0;
    qint64 area = 0;
    const auto flush = [&] {
        if (pending && !unknownArea && storeFloor(buildingNumber, type, number, area))
            ++counted;
        pending = false;
        unknownArea = false;
    };
    const auto take = [&](const GabFloor& f) {
        // Floors of one type and number come together, in either order; letter case aside in the second.
        if (pending && number == f.ketgnr &&
            (separate ? type == f.ketgtype : QString::compare(type, f.ketgtype, Qt::CaseInsensitive) == 0)) {
            area += f.ketgbato;
            unknownArea = unknownArea || f.unreadable;
            return;
        }
        flush();
        pending = true;
        type = f.ketgtype;
        number = f.ketgnr;
        area = f.ketgbato;
        unknownArea = f.unreadable;
    };
    // Stored apart, a building gets the floors of its own part, as they stand in the snapshot;
    // otherwise it gets those of the whole building number, in the order of floorsByType, which
    // holds positions in floors.
    if (separate) {
        const GabRange range = source_.floorsOf(kbydnr, kbydlnr);
        for (size_t i = range.begin; i < range.end && !stopped(); ++i)
            take(source_.floors[i]);
    } else {
        const GabRange range = source_.floorsByTypeOf(kbydnr);
        for (size_t i = range.begin; i < range.end && !stopped(); ++i)
            take(source_.floors[source_.floorsByType[i]]);
    }
    // The last group has no successor to push it out, so it is stored here.
    if (!stopped())
        flush();
    counts_.floors += counted;
    return counted;
}

bool GabImport::storeFloor(const QString& buildingNumber, const QString& type, int number, qint64 area)
{
    // The room number drops the blanks that end the type, while the shown text keeps them: type "H
    // " and floor 1 give the number "H 1" and the text "H  1".
    const QString shown = type + gabTwo(number);
    return storeRoom(
        buildingNumber, gabClipped(type) + gabTwo(number),
        [&](GabFillRef put) {
            put(ROMA::ROMNAVN, QStringLiteral("Etasje: ") + shown);
            put(ROMA::NETTO_AREAL, double(area));
            put(ROMA::HIMLING_AREAL, double(area));
        },
        QStringLiteral("Oppretter etasje: ") + shown, QStringLiteral("Oppdaterer etasje: ") + shown);
}

void GabImport::importDwellings(const QString& buildingNumber, qint32 kbydnr, int kbydlnr)
{
    const GabRange range = source_.dwellingsOf(kbydnr, kbydlnr);
    for (size_t i = range.begin; i < range.end && !stopped(); ++i) {
        const GabDwelling& d = source_.dwellings[i];
        // Type "H", floor 1 and dwelling 2 give "H 1- 2"; the padding keeps the numbers in order
        // when they are compared as text.
        const QString roomNumber = d.ketgtype + gabTwo(d.ketgnr) + QLatin1Char('-') + gabTwo(d.kbolnr);
        const bool counted = storeRoom(
            buildingNumber, roomNumber,
            [&](GabFillRef put) {
                // With kbolbare at 0 the area comes from kbolanbr, and the name is the room
                // number.
                if (d.kbolbare != 0) {
                    put(ROMA::ROMNAVN,
                        d.ketgtype + gabTwo(d.ketgnr) + QStringLiteral(" Bolig: ") + gabTwo(d.kbolnr));
                    put(ROMA::NETTO_AREAL, double(d.kbolbare));
                    put(ROMA::HIMLING_AREAL, double(d.kbolbare));
                } else {
                    put(ROMA::ROMNAVN, roomNumber);
                    put(ROMA::NETTO_AREAL, double(d.kbolanbr));
                    put(ROMA::HIMLING_AREAL, double(d.kbolanbr));
                    put(ROMA::KJOLING, gabTextNumber(d.kbolkjko));
                }
            },
            QStringLiteral("Oppretter bolig: ") + roomNumber,
            QStringLiteral("Oppdaterer bolig: ") + roomNumber);
        if (counted)
            ++counts_.dwellings;
    }
}

// Finds or starts a room, lets fill set what is special to a floor or a dwelling, and writes it.
// True means that the room was accepted: an existing one left unwritten, because overwriting was
// not chosen, is counted by the callers too.
bool GabImport::storeRoom(const QString& buildingNumber, const QString& roomNumber,
                          const std::function<void(GabFillRef)>& fill, const QString& adding,
                          const QString& updating)
{
    data::FileManager& file = layer_.file(Tables::Rom_Alias);
    std::optional<data::Record> found = file.find(ROMA::ROM_KEY1, {buildingNumber, roomNumber});
    const bool exists = found.has_value();
    // A new room starts from a cleared record.
    data::Record r = exists ? std::move(*found) : data::Record(file.table());
    GabFill put{r, {}};
    put(ROMA::BYGNING_NR, buildingNumber);
    put(ROMA::ROM_NR, roomNumber);
    // Passed on through a lambda that refers to put, so that a value refused inside fill is seen
    // in the check below.
    fill([&put](data::FieldRef field, const QVariant& value) { put(field, value); });
    put(ROMA::REG_DATO, settings_.today);
    put(ROMA::REG_IDENT, settings_.ident);
    const QString listed = roomNumber + QStringLiteral(" i bygning ") + buildingNumber.trimmed();
    if (!put.refused.isEmpty()) {
        refuse(QStringLiteral("Rom"), listed, put.refused);
        return false;
    }
    if (!exists || settings_.options.overwrite) {
        lines_.line4 = exists ? updating : adding;
        if (!write(Tables::Rom_Alias, r, exists, listed))
            return false;
    }
    return true;
}

// Runs the import one person at a time and asks progress between persons; false from it cancels.
// It is not asked after the last person, as step then returns false.
GabImportOutcome importGab(data::DataLayer& layer, const GabSnapshot& source,
                           const GabImportSettings& settings,
                           const std::function<bool(const GabImport&)>& progress)
{
    GabImport run(layer, source, settings);
    if (run.begin()) {
        while (run.step(1)) {
            if (progress && !progress(run)) {
                run.cancel();
                break;
            }
        }
    }
    // Called after a failed begin and after a cancel too, since it is what words the closing
    // lines.
    run.finish();
    return {run.kept(), run.cancelled(), run.failure(), run.counts(), run.lines(), run.refused()};
}

} // namespace eira::reports
