/*
 * Settles which year the budget list shows and whether it may be changed, and counts and words
 * what a delete of an account takes with it. The count from bookedMeasureCount is meant for
 * budgetDeleteQuestion.
 */
#include "fdv/core/Budgets.h"

#include "data/Fields.h"

namespace eira::fdv {

QString budgetYear(const QString& sharedYear, int currentYear)
{
    return sharedYear.trimmed().isEmpty() ? QString::number(currentYear) : sharedYear;
}

bool budgetYearLocked(const QString& caller)
{
    return caller == u"BrowTiltak";
}

std::optional<qint64> bookedMeasureCount(data::DataLayer& layer, const QString& year, const QString& account)
{
    // A blank year and account link nothing: the relation carries no delete along blank links.
    if (year.trimmed().isEmpty() && account.trimmed().isEmpty())
        return 0;
    // The values follow the order of the key, year before account. A failed count stays distinct
    // from 0, which would mean that nothing goes along.
    const auto n = layer.file(Tables::Tiltak).count(TIT::TILTAK_KEY9, {year, account});
    return n ? std::optional<qint64>(*n) : std::nullopt;
}

QString budgetDeleteQuestion(const QString& year, const QString& account, qint64 measures)
{
    if (measures <= 0)
        return {};
    const QString count = measures == 1 ? QStringLiteral("1 tiltak som er ført")
                                        : QStringLiteral("%1 tiltak som er ført").arg(measures);
    // All three values go in by one call, so a "%1" inside an account is not taken for a
    // placeholder.
    return QStringLiteral("%1 på konto %2 i %3 slettes sammen med kontoen.|Vil du slette den?")
        .arg(count, data::Record::clipText(account), data::Record::clipText(year));
}

} // namespace eira::fdv
