#pragma once

#include <QString>

#include <array>
#include <optional>

namespace eira::data {
class Record;
}

namespace eira::property {

// The five parts of a property's GAB number (`EIE:GAB_NR`): municipality,
// farm, holding, leasehold and section number, each a text of its width.
enum class GabPart { Kommune, Gaard, Bruk, Feste, Seksjon };
inline constexpr std::array<int, 5> kGabPartWidths = {4, 5, 4, 4, 3};

int gabPartWidth(GabPart part);
// The name of a part as messages give it ("gårdsnummer", …).
QString gabPartName(GabPart part);

// Whether a part as typed holds a number: blank, or digits only once the blanks around them are gone.
bool isGabPartNumber(const QString& text);

// A part as the entry leaves it: the typed text without the blanks around it,
// right-justified in the part's width; blank stays blank.
QString justifyGabPart(GabPart part, const QString& text);

// A part rewritten from its numeric value, as the save button does: the
// municipality as four digits with leading zeros, the others right-justified
// in their widths, every part blank when its value is 0. None when the text
// is no number or its value does not fit the part.
std::optional<QString> formatGabPart(GabPart part, const QString& text);

// Rewrites the five parts of a property record as formatGabPart() does. A part
// that is no number leaves the record unchanged and is named in `refused`
// ("gårdsnummer"); false then.
bool formatGabNumber(data::Record& eiendom, GabPart* refused = nullptr);

// The GAB number written out for the pictures tab (`Loc:GAB_nr_string`): the
// municipality as stored, then "/" farm "/" holding "-" leasehold "-" section,
// each of the last four without blanks ("0301/12/34-0-").
QString gabNumberString(const QString& kommune, const QString& gaard, const QString& bruk,
                        const QString& feste, const QString& seksjon);
QString gabNumberString(const data::Record& eiendom);

} // namespace eira::property
