/*
 * Builds and takes apart the strings that name an index type in a choice, and reads the types and
 * their dated values through the data layer passed in. A choice is the code padded to four places,
 * a blank and the trimmed name. It is split by position alone, so the code that writes choices and
 * the code that cuts them must keep the same width. No state is held between calls.
 */
#include "lease/core/Indexes.h"

#include "data/Fields.h"
#include "data/RowSet.h"

namespace eira::lease {

QString indexTypeChoice(const data::Record& type)
{
    return type.text(I_T::INDEKS_TYPE).leftJustified(4) + QLatin1Char(' ') +
           type.text(I_T::BETEGNELSE).trimmed();
}

QString indexTypeOfChoice(const QString& choice)
{
    // The code must fit in four places: leftJustified pads a shorter one but does not cut a longer
    // one, while this keeps only the first four characters.
    return choice.left(4).trimmed();
}

QStringList indexTypeChoices(data::DataLayer& layer)
{
    data::RowSet all;
    all.key = I_T::I_TYPE;
    QStringList out;
    const auto types = layer.file(Tables::I_Type).rows(all, {I_T::INDEKS_TYPE, I_T::BETEGNELSE});
    if (!types)
        return out; // told: nothing to choose from
    // The cells follow the field list asked for above: r[0] is the code, r[1] the name.
    for (const QVariantList& r : *types)
        out << r[0].toString().leftJustified(4) + QLatin1Char(' ') + r[1].toString().trimmed();
    return out;
}

QString indexTypeChoiceOf(const QStringList& choices, const QString& type)
{
    const QString code = type.trimmed();
    if (code.isEmpty())
        return {};
    // Only the code part is compared, so a choice is found whatever name follows it.
    for (const QString& c : choices)
        if (indexTypeOfChoice(c).compare(code, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

QString indexTypeName(data::DataLayer& layer, const QString& type)
{
    if (type.trimmed().isEmpty())
        return {};
    const auto found = layer.file(Tables::I_Type).find(I_T::I_TYPE, {type});
    return found ? found->text(I_T::BETEGNELSE) : QString();
}

std::optional<qint64> indexValueCount(data::DataLayer& layer, const QString& type)
{
    data::RowSet values;
    values.key = IND::INDEKS_KEY;
    // Only the type is bound, not the date that follows it in the key, so values of all dates
    // count.
    values.range = {type};
    const auto n = layer.file(Tables::Indeks).count(values);
    return n ? std::optional<qint64>(*n) : std::nullopt;
}

QString indexTypeDeleteQuestion(const QString& type, qint64 values)
{
    if (values <= 0)
        return {};
    const QString count =
        values == 1 ? QStringLiteral("1 indeksverdi") : QStringLiteral("%1 indeksverdier").arg(values);
    // Both texts go into one arg call, so a percent sign in the type cannot be taken for the
    // second placeholder.
    return QStringLiteral("Indekstypen %1 har %2, som slettes sammen med den.|Vil du slette den?")
        .arg(type.trimmed(), count);
}

std::optional<double> indexValueAt(data::DataLayer& layer, const QString& type, qint32 date)
{
    if (const std::optional<data::Record> v = layer.file(Tables::Indeks).find(IND::INDEKS_KEY, {type, date}))
        return v->real(IND::INDEKS);
    return std::nullopt;
}

} // namespace eira::lease
