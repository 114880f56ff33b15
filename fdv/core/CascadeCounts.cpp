/*
 * Counts what a delete would take along and turns the counts into one Norwegian question.
 * addDocumentsAndLog adds to the totals it is given, so several sets of owners can be gathered in
 * one CascadeCounts before cascadeQuestion words the sum.
 */
#include "fdv/core/CascadeCounts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/SetRead.h"

#include <QStringList>

namespace eira::fdv {

void addDocumentsAndLog(data::DataLayer& layer, data::TableRef table, const data::RowSet& owners,
                        const data::Join& documents, const data::Join& log, CascadeCounts& counts)
{
    data::FileManager& file = layer.file(table);
    // The log is read only when the documents could be. Otherwise a failure takes its place, so
    // the one test on `entries` covers both reads and `own` is known to be good after it.
    const auto own = file.joined(owners, {}, documents, {DOK::DOKUMENT_NR});
    const auto entries = own ? file.joined(owners, {}, log, {LOG::AAR, LOG::LOG_NR})
                             : data::SetRead<std::vector<QVariantList>>::failure();
    if (!entries) {
        counts.unread = true;
        return;
    }
    counts.documents += qint64(own->size());
    counts.logEntries += qint64(entries->size());
    // A log entry takes its attachments, and the conditions and measures that point at it.
    for (const QVariantList& e : *entries) {
        const auto attached = layer.file(Tables::Dokumenter).count(DOK::DOKUMENT_KEY12, {e[0], e[1]});
        const auto conditions = layer.file(Tables::Tilstand).count(TIS::TILSTAND_KEY10, {e[0], e[1]});
        const auto measures = layer.file(Tables::Tiltak).count(TIT::TILTAK_KEY11, {e[0], e[1]});
        // A failure here leaves the entries already counted in the totals. The totals are then
        // partial, and `unread` is what tells.
        if (!attached || !conditions || !measures) {
            counts.unread = true;
            return;
        }
        counts.documents += *attached;
        counts.conditionsAndMeasures += *conditions + *measures;
    }
}

QString cascadeQuestion(const QString& what, const CascadeCounts& counts)
{
    // `unread` is not looked at here: a read that failed before anything was added also gives a
    // blank question, so the flag has to be tested separately.
    if (counts.empty())
        return {};
    const auto count = [](qint64 n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    QStringList parts;
    if (counts.orders > 0)
        parts << count(counts.orders, "pålegg", "pålegg");
    if (counts.documents > 0)
        parts << count(counts.documents, "dokument", "dokumenter");
    if (counts.logEntries > 0)
        parts << count(counts.logEntries, "loggpost", "loggposter");
    if (counts.conditionsAndMeasures > 0)
        parts << count(counts.conditionsAndMeasures, "tilstand eller tiltak som viser til loggpostene",
                       "tilstander og tiltak som viser til loggpostene");
    // The last part is taken off to be joined by "og": 1 order, 2 documents and 1 log entry give
    // "1 pålegg, 2 dokumenter og 1 loggpost". takeLast needs a part to take, which the return for
    // empty counts provides for.
    QString list = parts.takeLast();
    if (!parts.isEmpty())
        list = parts.join(QStringLiteral(", ")) + QStringLiteral(" og ") + list;
    return QStringLiteral("%1 slettes sammen med %2.|Vil du slette?").arg(what, list);
}

} // namespace eira::fdv
