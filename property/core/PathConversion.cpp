/*
 * Replaces a piece of text in the stored paths of the chosen tables inside one run of the data
 * layer, and words the progress and the end report. convertPaths() begins the run, changes table
 * after table, and ends it by keeping or dropping everything. The PathConversionRun it fills
 * carries the counts, the rows left and the reason for a stop, and conversionReport() reads
 * nothing else.
 */
#include "property/core/PathConversion.h"

#include "data/Fields.h"

namespace eira::property {

namespace {

// The end report names this many of a table's rows left; the rest are counted.
constexpr int kListed = 20;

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

// A lease holds two paths, and both are rewritten in the same change of its table.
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

bool isUsableOldText(const QString& oldText)
{
    return !data::Record::clipText(oldText).isEmpty();
}

QString conversionProgressText(PathTable table, qint64 count)
{
    // Indexed by the enum's value, so the order here must follow that of PathTable.
    static const QString prefixes[] = {QStringLiteral("Konverterer dokument: "),
                                       QStringLiteral("Konverterer tegning: "),
                                       QStringLiteral("Konverterer leieavtale: ")};
    // A count of more than six digits is not cut, only no longer padded.
    return prefixes[int(table)] + QString::number(count).rightJustified(6);
}

PathConversionRun convertPaths(data::DataLayer& layer, const std::vector<PathTable>& tables,
                               const QString& oldText, const QString& newText,
                               const ConversionProgress& progress)
{
    PathConversionRun run;
    // Each requested table gets its entry before anything can fail, so the report has a line for
    // it even when the run stops early.
    for (PathTable t : tables)
        run.tables.push_back(TableConversion{t, 0, 0, {}});
    const QString from = data::Record::clipText(oldText);
    const QString to = data::Record::clipText(newText);
    // This run has no failure text, so kept() answers true with all counts 0; isUsableOldText()
    // tells the caller beforehand.
    if (from.isEmpty() || tables.empty())
        return run;

    // A single table is named alone; for two tables the run still names all three.
    const bool begun = tables.size() == 1
                           ? layer.beginRun({tableOf(tables.front())})
                           : layer.beginRun({Tables::Dokumenter, Tables::Tegninger, Tables::Leieavtale});
    if (!begun) {
        run.failure = layer.runNotBegun(QStringLiteral("Tabellene kunne ikke låses for endring."),
                                        QStringLiteral("Konverteringen stoppet"));
        return run;
    }
    for (TableConversion& t : run.tables) {
        const data::TableRef ref = tableOf(t.table);
        data::FileManager& file = layer.file(ref);
        std::vector<data::Change> changes;
        for (const data::FieldRef field : pathFields(t.table))
            changes.push_back(data::Change::replace(field, from, to));
        data::ChangeOutcome r;
        if (file.change(data::RowSet{}, changes, r, kListed, true) != data::Result::Ok) {
            // The table title keeps the failure text from being empty, and that is what makes
            // kept() answer false below.
            run.failure = QStringLiteral("%1: %2").arg(tableTitle(t.table), file.lastError().why());
            break;
        }
        t.changed = r.changed;
        t.left = r.left;
        for (const data::Record& row : r.leftRows)
            t.tooLong << rowName(t.table, row);
        // Asked after the table's change, so a stop takes effect between tables. An answer of
        // false after the last table still cancels the whole run.
        if (progress && !progress(conversionProgressText(t.table, t.changed))) {
            run.cancelled = true;
            break;
        }
    }
    // Taken before the run ends, because a failed end sets the failure text and so changes what
    // kept() answers.
    const bool keep = run.kept();
    // A failed end counts only when the changes were to be kept; otherwise the earlier reason for
    // the stop stands.
    if (!layer.endRun(keep) && keep)
        run.failure = QStringLiteral("Endringene kunne ikke lagres.");
    // Asked anew to catch a failed end as well. Only the changed counts go back to 0; the rows
    // left and their names stay for the report.
    if (!run.kept())
        for (TableConversion& t : run.tables)
            t.changed = 0;
    return run;
}

QString conversionReport(const PathConversionRun& run)
{
    QStringList lines;
    for (const TableConversion& t : run.tables) {
        lines << QStringLiteral("%1: %2 endret, %3 ikke endret.")
                     .arg(tableTitle(t.table))
                     .arg(t.changed)
                     .arg(t.left);
        for (const QString& row : t.tooLong)
            lines << QStringLiteral("  %1: ny sti blir for lang for feltet").arg(row);
        // With 25 rows left and 20 of them named, this line says that there are 5 more.
        if (t.left > t.tooLong.size())
            lines << QStringLiteral("  ... og %1 til").arg(t.left - t.tooLong.size());
    }
    if (run.cancelled)
        lines << QStringLiteral("Avbrutt: ingen endringer er lagret.");
    else if (!run.failure.isEmpty())
        lines << QStringLiteral("Endringene kunne ikke lagres (%1). Ingen endringer er lagret.")
                     .arg(run.failure);
    return lines.join(QLatin1Char('\n'));
}

} // namespace eira::property
