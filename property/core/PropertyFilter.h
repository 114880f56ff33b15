#pragma once

#include <QString>

namespace eira::data {
class Record;
}

namespace eira::property {

// The three filters of the property lists (the properties list and the
// property selection): a municipality number, an ownership kind and a free
// text.
struct PropertyFilter {
    QString municipality; // `Glo:Kommunenummer`; blank lets every property through
    QString ownership;    // `Glo:Eierforhold` or the selection's own; blank or "Alle" lets every one through
    QString text;         // `Glo:Filter`
};

// Whether a property passes the filters, tested in the order municipality,
// ownership, free text. Texts compare without their trailing blanks. The free
// text, upper-cased and without trailing blanks (leading blanks count),
// must stand somewhere in the record's text image (its text fields padded to
// their widths, in field order, the comment memo left out) upper-cased: in any
// field, shown or not, and across the border of two fields.
bool passesPropertyFilter(const data::Record& eiendom, const PropertyFilter& filter);

// The free text as the storage is asked for it (data::KeyRead::contains): the
// rows it lets through are a superset of those passesPropertyFilter() lets
// through, so a list may narrow by it first.
QString propertyFilterText(const PropertyFilter& filter);

} // namespace eira::property
