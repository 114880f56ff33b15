/*
 * Turns the room rows of one building into areas, counts and factors on its building record. The
 * sums come from a single query over the rooms; a shared routine then carries them into a copy of
 * the building, derives the gross/net factor, may ask about the rental factor, and replaces the
 * record only when every checked value fits. The form's buttons pass their own record, sums and
 * requests, while the full summation works on the record buffer of the building file and can store
 * it in a run. Problems are told to the user in message boxes, and the result code tells the
 * caller how far it got.
 */
#include "property/core/AreaTotals.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "data/Record.h"
#include "data/Result.h"
#include "platform/core/Decimal.h"
#include "platform/core/MessageBox.h"

namespace eira::property {

using data::FieldRef;
using data::Record;
using platform::Decimal;

namespace {

void inform(const QString& text)
{
    platform::messages().ask(text);
}

// A value into the record, or the message that names the field it does not fit.
bool put(Record& record, FieldRef field, const QVariant& value)
{
    const data::Assignment outcome = record.trySet(field, value);
    if (!outcome)
        inform(outcome.message);
    return bool(outcome);
}

// a / b to two places, halves away from zero, worked in decimals so that
// 201 / 80 = 2.5125 gives 2.51 and 100.5 / 100 gives 1.01 whatever the
// doubles make of them. A quotient beyond every decimal is given as the
// double, which the field then refuses by name.
QVariant ratio(double a, double b)
{
    // Every caller has ruled out b == 0, so neither division here meets a zero divisor.
    const Decimal q = Decimal::fromDouble(a).divided(Decimal::fromDouble(b), 2);
    return q.isValid() ? QVariant::fromValue(q) : QVariant(a / b);
}

enum class Style {
    Form,   // the form's sum buttons: a box for every requested area that sums to 0
    Totals, // Sum_bygningsareal: every area, boxes only for the four main ones
};

// The order of the steps matters: gross and net give the factor, the factor gives the rentable
// gross and heated areas, and the rentable areas give the rental factor. An area whose sum is 0
// keeps the value it had.
SumOutcome apply(Record& building, const RoomSums& sums, AreaRequest& request, Style style)
{
    using A = AreaRequest;
    const bool form = style == Style::Form;
    // A refused value must leave the building as it was, also the areas set before it.
    Record b = building;

    if (request.has(A::Gross)) {
        if (sums.gross != 0)
            b.set(BYG::BRUTTOAREAL, sums.gross);
        else
            inform(QStringLiteral("Bruttoareal ikke registrert!"));
    }
    if (request.has(A::Net)) {
        if (sums.net != 0)
            b.set(BYG::NETTOAREAL, sums.net);
        else
            inform(QStringLiteral("Nettoareal ikke registrert!"));
    }
    // Read back from the copy, not from the sums, so a request for one area pairs with the other
    // as already stored: a new gross of 1250 with a stored net of 1000 gives 1.25.
    const double gross = b.real(BYG::BRUTTOAREAL);
    const double net = b.real(BYG::NETTOAREAL);
    if (gross != 0 && net != 0 && !put(b, BYG::BRUTTO_NETTO, ratio(gross, net)))
        return SumOutcome::Refused;
    if (request.has(A::RentableNet)) {
        if (sums.rentableNet != 0)
            b.set(BYG::UTLEIBART_AREAL_NETTO, sums.rentableNet);
        else
            inform(form ? QStringLiteral("Utleibart nettoareal ikke registrert!")
                        : QStringLiteral("Utleibart nettooareal ikke registrert!"));
    }
    // Read after the factor may have been renewed. If gross or net is 0 this is still the factor
    // the building had. With 1.25, a rentable base of 800 becomes a rentable gross of 1000.
    const Decimal factor = b.decimal(BYG::BRUTTO_NETTO);
    if (request.has(A::RentableGross)) {
        if (sums.rentableBase != 0 && !factor.isZero())
            b.set(BYG::UTLEIBART_AREAL_BRUTTO, sums.rentableBase * factor.toDouble());
        else
            inform(QStringLiteral("Utleibart bruttoareal ikke registrert!"));
    }
    if (!form || request.has(A::RentableGross) || request.has(A::RentableNet)) {
        if (!askRentalFactor(b))
            return SumOutcome::Refused;
    }
    // Both refusals return before this point, so a refused summation leaves its requests standing
    // for the next try.
    request.clear(A::Gross | A::Net | A::RentableGross | A::RentableNet);

    const auto take = [&](AreaRequest::Area area, double sum, FieldRef field, const char* missing) {
        if (!request.has(area))
            return;
        // Cleared before the sum is looked at: an area with nothing registered counts as handled
        // too.
        request.clear(area);
        if (sum != 0)
            b.set(field, sum);
        else if (form)
            inform(QString::fromUtf8(missing));
    };
    take(A::OuterWall, sums.outerWall, BYG::YTTERVEGG_AREAL, "Ytterveggareal ikke registrert!");
    take(A::Doors, sums.doors, BYG::ANTALL_DORER, "Antall dører ikke registrert!");
    take(A::Cleaned, sums.cleaned, BYG::RENHOLDT_AREAL, "Renholdt areal ikke registrert!");
    take(A::Windows, sums.windows, BYG::ANTALL_VINDUER, "Antall vinduer ikke registrert!");
    if (request.has(A::Heated)) {
        request.clear(A::Heated);
        if (sums.heatedBase != 0 && !factor.isZero())
            b.set(BYG::OPPVARMET_AREAL, sums.heatedBase * factor.toDouble());
        else if (form)
            inform(QStringLiteral("Oppvarmet areal ikke registrert!"));
    }
    // The caller's record changes here and nowhere earlier.
    building = std::move(b);
    return SumOutcome::Applied;
}

} // namespace

std::optional<RoomSums> sumRooms(data::DataLayer& layer, const QString& bygningNr)
{
    RoomSums s;
    // A blank number gives nine zeros without a read, which differs from the empty optional of a
    // failed read.
    if (Record::clipText(bygningNr).isEmpty())
        return s;
    using data::Total;
    data::RowSet rooms;
    rooms.key = ROM::ROM_KEY1;
    rooms.range = {bygningNr};
    const auto read = layer.file(Tables::Rom)
                          .sums(rooms, {
                                           Total{ROM::BRUTTO_AREAL},
                                           Total{ROM::NETTO_AREAL},
                                           Total{ROM::YTTERVEGG_AREAL},
                                           Total{ROM::ANTALL_DORER},
                                           Total{ROM::NETTO_AREAL, ROM::IKKE_UTLEIBART, false},
                                           Total{ROM::NETTO_AREAL, ROM::IKKE_NETTO_AREAL, false},
                                           Total{ROM::NETTO_AREAL, ROM::OPPVARMET_AREAL, true},
                                           Total{ROM::RENHOLDT_AREAL},
                                           Total{ROM::ANTALL_VINDUER},
                                       });
    if (!read)
        return std::nullopt;
    // The positions follow the list of totals in the query above; a total put in or moved there
    // must be moved here as well.
    const std::vector<data::Sum>& t = *read;
    s.gross = t[0].value;
    s.net = t[1].value;
    s.outerWall = t[2].value;
    s.doors = t[3].value;
    s.rentableBase = t[4].value;
    s.rentableNet = t[5].value;
    s.heatedBase = t[6].value;
    s.cleaned = t[7].value;
    s.windows = t[8].value;
    return s;
}

SumOutcome sumRequestedAreas(Record& building, const RoomSums& sums, AreaRequest& request)
{
    return apply(building, sums, request, Style::Form);
}

SumOutcome Sum_bygningsareal(data::DataLayer& layer, const QString& bygningNr, bool save)
{
    data::FileManager& file = layer.file(Tables::Bygning);
    Record& building = file.record();
    // A blank number takes the read even when the buffer's own number is blank, so it never passes
    // as a match.
    if (data::compareNorwegian(building.text(BYG::BYGNING_NR), bygningNr, true) != 0 ||
        Record::clipText(bygningNr).isEmpty()) {
        data::KeyRead read;
        read.key = BYG::BYGNING_KEY1;
        read.range = {bygningNr};
        read.limit = 1;
        auto found = file.read(read);
        if (!found)
            return SumOutcome::Unread;
        if (found->empty())
            return SumOutcome::BuildingMissing;
        // The record is a reference to the file's buffer, so the building read here is the one the
        // update below writes.
        building = std::move(found->front());
    }
    AreaRequest all;
    all.request(AreaRequest::All);
    const std::optional<RoomSums> sums = sumRooms(layer, building.text(BYG::BYGNING_NR));
    if (!sums)
        return SumOutcome::Unread;
    // Any rental-factor question is answered in here, before the run begins, so no run stays open
    // while a box waits for the user.
    const SumOutcome outcome = apply(building, *sums, all, Style::Totals);
    if (outcome != SumOutcome::Applied || !save)
        return outcome;
    if (!layer.beginRun({Tables::Bygning}))
        return SumOutcome::NotSaved;
    // Kept from before the update, so that it can be put back if the update or the end of the run
    // fails.
    const qint64 version = building.version;
    const bool written = data::ok(file.update()); // a failure is reported by the error manager
    // endRun stands first so that it is called after a failed update too; with the operands
    // swapped, the short circuit would leave the run open.
    if (!layer.endRun(written) || !written) {
        // The sums stay in the buffer, as the row on file still is: a later save must not take it for
        // another's change.
        building.version = version;
        return SumOutcome::NotSaved;
    }
    return SumOutcome::Applied;
}

RoomWrite writeRoom(data::DataLayer& layer, const Record& room)
{
    if (!layer.beginRun({Tables::Rom}))
        return RoomWrite::NotBegun;
    data::FileManager& rooms = layer.file(Tables::Rom);
    // The room replaces whatever the file's buffer held, and stays there also when the write
    // fails. A run that does not begin leaves the buffer alone.
    rooms.record() = room;
    const bool ok = data::ok(rooms.update());
    // As above, endRun comes before the test of ok so that the run is ended either way.
    return layer.endRun(ok) && ok ? RoomWrite::Written : RoomWrite::Failed;
}

bool askRentalFactor(Record& building)
{
    const double gross = building.real(BYG::UTLEIBART_AREAL_BRUTTO);
    const double net = building.real(BYG::UTLEIBART_AREAL_NETTO);
    if (gross == 0 || net == 0)
        return true;
    const int answer = platform::messages().ask(QStringLiteral("Skal byggets uteleiefaktor endres?"),
                                                QStringLiteral("Utleieafkator"),
                                                platform::MessageIcon::Question, platform::Buttons::YesNo, 2);
    // Declining is not a failure: the old factor stays and the summation goes on. Only a ratio the
    // field refuses gives false.
    if (answer != 1)
        return true;
    return put(building, BYG::BRUTTO_NETTO_LEIE, ratio(gross, net));
}

// Unlike the question above, a missing area gives false here, since the user asked for this
// calculation directly.
bool computeRentalFactor(Record& building)
{
    const double gross = building.real(BYG::UTLEIBART_AREAL_BRUTTO);
    const double net = building.real(BYG::UTLEIBART_AREAL_NETTO);
    if (gross == 0 || net == 0) {
        inform(QStringLiteral("Det mangler verdi for Utleibart bruttoareal eller Utleibart nettoareal"));
        return false;
    }
    return put(building, BYG::BRUTTO_NETTO_LEIE, ratio(gross, net));
}

void rentalFactorFromGrossNet(Record& building)
{
    // Copied as a decimal, without passing through a double. A factor of 0 is copied as well, with
    // no box.
    building.set(BYG::BRUTTO_NETTO_LEIE, building.decimal(BYG::BRUTTO_NETTO));
}

} // namespace eira::property
