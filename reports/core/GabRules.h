#pragma once

#include <QString>

#include <optional>

// The rules by which a GAB register row becomes a property, building or room of ours: the number
// texts, the word capitalisation, the address text and the options of an import.
namespace eira::reports {

struct GabAddress;
struct GabStreet;

// A number right-aligned in `width` positions: without thousands separators, padded with leading
// blanks, all blanks when 0. None when the number does not fit.
std::optional<QString> gabRightAligned(qint64 number, int width);
// A number zero-filled to `width`; none when it does not fit (or is negative).
std::optional<QString> gabZeroFilled(qint64 number, int width);

// Word capitalisation of a text as it stands in its field (cut to `width` characters first): every
// character from the second to the last non-blank one in lower case, except one that follows a
// blank, which keeps its case. "STORGATA 12 B" becomes "Storgata 12 B", "NEDRE-VEI" "Nedre-vei".
QString gabCapitalised(const QString& text, int width);

// The address text of a street and an address, capitalised: the street name, a blank, the house
// number (nothing when 0), a blank, and the sub-number taken as a number left-aligned in four
// (blanks when it is none or 0); without trailing blanks. Blank without a street name.
QString gabAddressText(const GabStreet* street, const GabAddress* address, int width);

// The five parts of a property's GAB number: the municipality zero-filled to 4, then farm,
// holding, leasehold and section number right-aligned in 5, 4, 4 and 3. None when a part does
// not fit.
struct GabNumberParts {
    QString municipality, farm, holding, leasehold, section; // EIE:GAB_KNR … GAB_SNR
    QString text() const { return municipality + farm + holding + leasehold + section; }
    // "0301/12/34/0" as the progress line shows it: each part without trailing blanks.
    QString shown() const;
};
std::optional<GabNumberParts> gabNumberParts(int kkomnr, qint64 kgrdnr, int kedmbnr, int kedmfnr,
                                             int kedmsnr);

// A building's number: the building number right-aligned in 9 and its part in 2 (two blanks for
// part 0). None when one does not fit.
std::optional<QString> gabBuildingNumber(qint64 kbydnr, int kbydlnr);

// The postal code of a building: zero-filled to 4, as postal codes are kept ("0150"); blank for 0.
QString gabPostalCode(int kposnr);

// A text taken as a number as the register's texts are: its leading digits after any blanks, 0
// when there are none.
qint64 gabTextNumber(const QString& text);

// The owner filter: passes when it is blank, or when its text without trailing blanks, upper-cased,
// occurs in the upper-cased name.
bool gabOwnerPasses(const QString& filter, const QString& name);

// What an import does.
struct GabOptions {
    bool overwrite = false;   // "Overskriv ev. eksisterende verdier"
    bool buildings = false;   // "Importer Bygninger"
    bool sumParts = false;    // "Summer delbygg for nye bygg"
    bool dwellings = false;   // "Importer boliger som rom"
    bool usableAsNet = false; // "Skal bruksareal registreres som nettoareal"
    bool floors = false;      // "Importer etasjer som rom"
    bool operator==(const GabOptions&) const = default;
};

// The options after their dependencies, and which of the four dependent boxes may be changed.
struct GabOptionStates {
    GabOptions values;
    bool sumPartsEnabled = true;
    bool dwellingsEnabled = true;
    bool usableAsNetEnabled = true;
    bool floorsEnabled = true;
};

// The dependencies between the boxes, applied to what the user has ticked: without buildings no
// parts summed, dwellings or net area; summed parts take no dwellings; dwellings take the net area
// and no floors; floors need the net area.
GabOptionStates gabOptionStates(const GabOptions& ticked);

} // namespace eira::reports
