/*
 * Narrows projects by text found in their assignments. projectSelection counts the matching
 * assignments, then either hands back their numbers as a set or, past the limit, leaves the caller
 * to test rows with assignmentHolds. Both the set and assignmentNumber build numbers through one
 * helper, so they agree in format.
 */
#include "fdv/core/Projects.h"

#include "data/Fields.h"

namespace eira::fdv {

bool projectTablesAvailable(data::DataLayer& layer)
{
    return layer.file(Tables::Prosjekt).available(false) && layer.file(Tables::Oppdrag).available(false);
}

namespace {

QString assignmentNumberOf(const QVariant& year, const QVariant& number, const QVariant& stage)
{
    // The padding also truncates, so each piece keeps its width: year "24", number "7" and stage
    // "1" give "247  1  " before the clip.
    return data::Record::clipText(year.toString().leftJustified(2, QLatin1Char(' '), true) +
                                  number.toString().leftJustified(3, QLatin1Char(' '), true) +
                                  stage.toString().leftJustified(3, QLatin1Char(' '), true));
}

} // namespace

QString assignmentNumber(const data::Record& assignment)
{
    return assignmentNumberOf(assignment.value(OPP::OPPDR_AAR), assignment.value(OPP::OPPDR_NR),
                              assignment.value(OPP::OPPDR_ETAPPE));
}

bool assignmentHolds(const data::Record& assignment, const QString& filter)
{
    const QString text = data::Record::clipText(filter);
    return text.isEmpty() || assignment.textImage().contains(text, Qt::CaseInsensitive);
}

ProjectSelection projectSelection(data::DataLayer& layer, const QString& filter, int limit)
{
    if (!projectTablesAvailable(layer))
        return {data::AmongValues{PRO::OPPDRAG_NR, {}}, false};
    // Neither a set nor a row test means no narrowing, unlike the empty set above, which matches
    // no project.
    if (data::Record::clipText(filter).isEmpty())
        return {};
    data::RowSet matching;
    matching.key = OPP::OPPDRAG_KEY1;
    matching.contains = filter;
    data::FileManager& assignments = layer.file(Tables::Oppdrag);
    // Assignments that cannot be read (told) pass no project.
    const auto n = assignments.count(matching);
    if (!n)
        return {data::AmongValues{PRO::OPPDRAG_NR, {}}, false};
    // Counting first avoids fetching an oversized match; exactly the limit still gives a set.
    if (*n > limit)
        return {std::nullopt, true};
    data::AmongValues among{PRO::OPPDRAG_NR, {}};
    const auto rows = assignments.rows(matching, {OPP::OPPDR_AAR, OPP::OPPDR_NR, OPP::OPPDR_ETAPPE});
    if (!rows)
        return {std::move(among), false};
    for (const QVariantList& row : *rows)
        among.values << assignmentNumberOf(row[0], row[1], row[2]);
    return {std::move(among), false};
}

} // namespace eira::fdv
