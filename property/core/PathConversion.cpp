#include "property/core/PathConversion.h"

#include "data/Fields.h"

namespace eira::property {

namespace {

constexpr int kPage = 500;

data::TableRef tableOf(PathTable table)
{
    switch (table) {
    case PathTable::Dokumenter:
        return Tables::Dokumenter;
    case PathTable::Tegninger:
        return Tables::Tegninger;
    case PathTable::Leieavtale:
        break;
    }
    return Tables::Leieavtale;
}

std::vector<data::FieldRef> pathFields(PathTable table)
{
    switch (table) {
    case PathTable::Dokumenter:
        return {DOK::FILNAVN};
    case PathTable::Tegninger:
        return {TEG::FILNAVN};
    case PathTable::Leieavtale:
        break;
    }
    return {L_A::FIL_NAVN, L_A::MAL_NAVN};
}

QString tableTitle(PathTable table)
{
    switch (table) {
    case PathTable::Dokumenter:
        return QStringLiteral("Dokumenter");
    case PathTable::Tegninger:
        return QStringLiteral("Tegninger");
    case PathTable::Leieavtale:
        break;
    }
    return QStringLiteral("Leieavtaler");
}

// How the end report names a row: by its number, as the lists show it.
QString rowName(PathTable table, const data::Record& r)
{
    switch (table) {
    case PathTable::Dokumenter:
        return QStringLiteral("dokument %1 %2").arg(r.text(DOK::AAR), r.text(DOK::DOKUMENT_NR)).simplified();
    case PathTable::Tegninger:
        return QStringLiteral("tegning %1").arg(r.text(TEG::TEGNING_NR));
    case PathTable::Leieavtale:
        break;
    }
    return QStringLiteral("leieavtale %1 %2").arg(r.text(L_A::AAR), r.text(L_A::AVTALE_NR)).simplified();
}

} // namespace

std::optional<QString> replaceFirst(const QString& path, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty())
        return std::nullopt;
    const qsizetype at = path.indexOf(oldText, 0, Qt::CaseSensitive);
    if (at < 0)
        return std::nullopt;
    return path.left(at) + newText + path.mid(at + oldText.size());
}

bool isUsableOldText(const QString& oldText)
{
    return !data::Record::clipText(oldText).isEmpty();
}

QString conversionProgressText(PathTable table, int count)
{
    static const QString prefixes[] = {QStringLiteral("Konverterer dokument: "),
                                       QStringLiteral("Konverterer tegning: "),
                                       QStringLiteral("Konverterer leieavtale: ")};
    return prefixes[int(table)] + QString::number(count).rightJustified(6);
}

TableConversion convertPaths(data::DataLayer& layer, PathTable table, const QString& oldText,
                             const QString& newText, const ConversionProgress& progress)
{
    TableConversion outcome;
    outcome.table = table;
    const QString from = data::Record::clipText(oldText);
    const QString to = data::Record::clipText(newText);
    if (from.isEmpty())
        return outcome;

    const data::TableRef ref = tableOf(table);
    const std::vector<data::FieldRef> fields = pathFields(table);
    const data::TableDef& def = layer.catalogue().table(ref.id);
    data::FileManager& file = layer.file(ref);
    if (!layer.beginRun({ref})) {
        outcome.kept = false;
        return outcome;
    }
    std::vector<data::Record> rows;
    qint64 after = 0;
    while (!outcome.cancelled) {
        if (file.readInFileOrder(after, kPage, rows) != data::Result::Ok) {
            outcome.kept = false;
            break;
        }
        if (rows.empty())
            break;
        after = rows.back().position;
        for (data::Record& row : rows) {
            bool changed = false;
            bool fits = true;
            std::vector<std::pair<data::FieldRef, QString>> rewritten;
            for (const data::FieldRef field : fields) {
                const std::optional<QString> path = replaceFirst(row.text(field), from, to);
                if (!path)
                    continue;
                changed = true;
                if (path->size() > def.fields[size_t(field.field)].size)
                    fits = false;
                rewritten.emplace_back(field, *path);
            }
            if (!changed)
                continue;
            if (!fits) {
                outcome.tooLong << rowName(table, row);
                continue;
            }
            for (const auto& [field, path] : rewritten)
                row.set(field, path);
            if (file.writeUpdate(row, true) != data::Result::Ok) {
                const data::FileProblem& problem = file.lastError();
                outcome.unwritable << QStringLiteral("%1 (%2)").arg(
                    rowName(table, row), problem.reason.isEmpty() ? problem.technical : problem.reason);
                continue;
            }
            ++outcome.changed;
            if (progress && !progress(conversionProgressText(table, outcome.changed))) {
                outcome.cancelled = true;
                break;
            }
        }
    }
    const bool keep = outcome.kept && !outcome.cancelled;
    const bool committed = layer.endRun(keep) && keep;
    if (keep && !committed)
        outcome.kept = false;
    if (!committed)
        outcome.changed = 0;
    return outcome;
}

QString conversionReport(const std::vector<TableConversion>& tables)
{
    QStringList lines;
    for (const TableConversion& t : tables) {
        const qsizetype left = t.tooLong.size() + t.unwritable.size();
        QString line =
            QStringLiteral("%1: %2 endret, %3 ikke endret").arg(tableTitle(t.table)).arg(t.changed).arg(left);
        if (t.cancelled)
            line += QStringLiteral(" (avbrutt, ingen endringer lagret)");
        else if (!t.kept)
            line += QStringLiteral(" (endringene kunne ikke lagres)");
        lines << line + QLatin1Char('.');
        for (const QString& row : t.tooLong)
            lines << QStringLiteral("  %1: ny sti blir for lang for feltet").arg(row);
        for (const QString& row : t.unwritable)
            lines << QStringLiteral("  %1: kunne ikke lagres").arg(row);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace eira::property
