#include "fdv/core/DeadlineChecks.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/MessageBox.h"

namespace eira::fdv {

namespace {

// Takes the boxes a failed read would show: the checks run while the main window opens and must neither
// stop it nor speak of a table they could not read.
class DeadlineQuietBox : public platform::MessageBox {
public:
    int show(const platform::MessageRequest& request) override { return request.defaultButton; }
};

// The position of a read: the leading components of the key, the others as high as they go. A
// backward read from there gives the last row at or before it.
data::KeyRead deadlineReadAt(data::KeyRef key, QVariantList position, int limit)
{
    data::KeyRead read;
    read.key = key;
    read.from = std::move(position);
    read.forward = false;
    read.inclusive = true;
    read.limit = limit;
    return read;
}

std::optional<data::Record> deadlineFirst(data::FileManager& file, const data::KeyRead& read)
{
    if (!file.available(false))
        return std::nullopt;
    // A refused read is told by the data layer; there is then nothing to ask about.
    auto rows = file.read(read);
    if (!rows || rows->empty())
        return std::nullopt;
    return std::move(rows->front());
}

data::Condition deadlineOwn(data::FieldRef field, const QString& ident)
{
    return {field, data::Condition::Equal, ident, true};
}

// Whether a notice of `months` months before `end` has come by today, with the warning period ahead.
bool noticeHasCome(qint32 today, int varselfrist, qint64 end, qint64 months)
{
    return qint64(today) >= end - months * 30 - varselfrist;
}

std::optional<data::Record> overdueAgreement(data::DataLayer& layer, const DeadlineQuestion& q, qint32 at)
{
    data::FileManager& file = layer.file(Tables::Serviceavtaler);
    if (!file.available(false))
        return std::nullopt;
    // The finished agreements and those without an end date are passed over by the storage, so that
    // many of them before the one found cost one read.
    data::KeyRead read = deadlineReadAt(SER::SERVICEAVTALE_KEY4, {at}, 64);
    read.where = {{SER::AVSLUTTET_DATO, data::Condition::Equal, 0},
                  {SER::TIL_DATO, data::Condition::NotEqual, 0}};
    for (;;) {
        const auto read_ = file.read(read);
        if (!read_)
            return std::nullopt; // told
        const std::vector<data::Record>& rows = *read_;
        for (const data::Record& r : rows)
            if (noticeHasCome(q.today, q.warningDays, r.number(SER::TIL_DATO),
                              r.number(SER::OPPSIGELSEFRIST)))
                return r;
        if (qsizetype(rows.size()) < read.limit)
            return std::nullopt;
        read.from = file.keyValues(SER::SERVICEAVTALE_KEY4, rows.back());
        read.fromRow = rows.back().position;
        read.inclusive = false;
    }
}

std::optional<data::Record> overdueLease(data::DataLayer& layer, const DeadlineQuestion& q, qint32 at)
{
    // Only the lease with the latest end date is looked at.
    std::optional<data::Record> r =
        deadlineFirst(layer.file(Tables::Leieavtale), deadlineReadAt(L_A::LEIEAVTALE_KEY2, {at}, 1));
    if (!r)
        return std::nullopt;
    const qint64 end = r->number(L_A::SLUTTDATO);
    const QString status = r->text(L_A::AVTALE_STATUS).trimmed();
    if (end == 0 || r->number(L_A::OPPSAGT_DATO) != 0 ||
        !noticeHasCome(q.today, q.warningDays, end, r->number(L_A::OPPSIGELSEFRIST)) ||
        status == QLatin1String("Avsluttet") || status == QLatin1String("Tilbud"))
        return std::nullopt;
    return r;
}

// A condition or a measure: the user's own item with the latest deadline at or before the position,
// due while that deadline lies before it and the item is not evaluated.
std::optional<data::Record> overdueAssessment(data::FileManager& file, data::KeyRef key, data::FieldRef frist,
                                              data::FieldRef vurdert, const DeadlineQuestion& q, qint32 at)
{
    data::KeyRead read = deadlineReadAt(key, {q.ident, at}, 1);
    read.range = {q.ident};
    std::optional<data::Record> r = deadlineFirst(file, read);
    if (!r)
        return std::nullopt;
    const qint64 deadline = r->number(frist);
    if (deadline == 0 || deadline >= at || r->number(vurdert) != 0)
        return std::nullopt;
    return r;
}

// An order or a log entry: the user's own latest item at or before the position (the key leads with the
// deadline, so another user's later item must not hide it), due when its deadline lies before it.
std::optional<data::Record> overdueOwnItem(data::FileManager& file, data::KeyRef key, data::FieldRef frist,
                                           data::FieldRef owner, const DeadlineQuestion& q, qint32 at)
{
    data::KeyRead read = deadlineReadAt(key, {at, q.ident}, 1);
    read.where = {deadlineOwn(owner, q.ident)};
    std::optional<data::Record> r = deadlineFirst(file, read);
    if (!r)
        return std::nullopt;
    const qint64 deadline = r->number(frist);
    if (deadline == 0 || deadline >= at)
        return std::nullopt;
    return r;
}

} // namespace

std::array<std::optional<data::Record>, 6> findOverdue(data::DataLayer& layer, const DeadlineQuestion& q)
{
    DeadlineQuietBox quiet;
    const platform::ScopedMessageBox silenced(quiet);
    const qint32 at = q.today + q.warningDays;
    std::array<std::optional<data::Record>, 6> found;
    for (DeadlineKind kind : kDeadlineKinds) {
        if (!q.examine[deadlineIndex(kind)])
            continue;
        std::optional<data::Record>& r = found[deadlineIndex(kind)];
        switch (kind) {
        case DeadlineKind::Serviceavtaler:
            r = overdueAgreement(layer, q, at);
            break;
        case DeadlineKind::Leieavtale:
            r = overdueLease(layer, q, at);
            break;
        case DeadlineKind::Tilstand:
            r = overdueAssessment(layer.file(Tables::Tilstand), TIS::TILSTAND_KEY8, TIS::VURDERES_FRIST,
                                  TIS::TILTAK_VURDERT_DATO, q, at);
            break;
        case DeadlineKind::Tiltak:
            r = overdueAssessment(layer.file(Tables::Tiltak), TIT::TILTAK_KEY8, TIT::VURDERES_FRIST,
                                  TIT::TILTAK_VURDERT_DATO, q, at);
            break;
        case DeadlineKind::Paalegg:
            r = overdueOwnItem(layer.file(Tables::Paalegg), P_L::PAALEGG_KEY5, P_L::FRIST_DATO,
                               P_L::ANSVARLIG, q, at);
            break;
        case DeadlineKind::Log: {
            r = overdueOwnItem(layer.file(Tables::Log), LOG::LOG_KEY13, LOG::FRIST_HANDLING, LOG::IDENT, q,
                               at);
            if (r && r->number(LOG::BEHANDLET_DATO) != 0)
                r.reset();
            break;
        }
        }
    }
    return found;
}

} // namespace eira::fdv
