/*
 * Chooses a display picture from a field's definition alone, as text that fieldPicture turns into
 * a platform::Picture.
 */
#include "data/FieldPicture.h"

#include <algorithm>
#include <functional>

namespace eira::data {

QString fieldPictureText(const TableDef& table, int field)
{
    // The field must be an index within table.fields; a negative one would become a huge size_t.
    const FieldDef& f = table.fields[size_t(field)];
    switch (f.type) {
    // Whole-number widths fit the longest value, sign included: 255 takes 3, -32768 takes 6,
    // -2147483648 takes 11.
    case FieldType::Byte:
        return QStringLiteral("@n3");
    case FieldType::Short:
        return QStringLiteral("@n-6");
    case FieldType::Long:
        return QStringLiteral("@n-11");
    case FieldType::Real:
        return QStringLiteral("@n-15.2");
    // Size 9 with 2 places gives @n-11.2, with none @n-10.
    case FieldType::Decimal:
        // Room for the sign and, with places, the decimal comma.
        return f.places > 0 ? QStringLiteral("@n-%1.%2").arg(f.size + 2).arg(f.places)
                            : QStringLiteral("@n-%1").arg(f.size + 1);
    case FieldType::Date:
        return QStringLiteral("@d6");
    case FieldType::Time:
        return QStringLiteral("@t1");
    case FieldType::Group: {
        // A group reads as its text parts one after the other.
        const std::function<int(const FieldDef&)> width = [&](const FieldDef& g) {
            // Parts that are not text add nothing; a text array counts every element, so width 10
            // with dim 3 adds 30.
            if (!g.isGroup())
                return g.isText() ? g.textWidth() * g.dim : 0;
            int sum = 0;
            for (int part : g.parts)
                sum += width(table.fields[size_t(part)]);
            return sum;
        };
        // A group without text parts sums to 0 and still gets @s1.
        return QStringLiteral("@s%1").arg(std::max(width(f), 1));
    }
    default:
        return QStringLiteral("@s%1").arg(std::max(f.textWidth(), 1));
    }
}

platform::Picture fieldPicture(const TableDef& table, int field)
{
    return platform::Picture(fieldPictureText(table, field));
}

} // namespace eira::data
