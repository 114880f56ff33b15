#include "data/NewRows.h"

#include "data/DataLayer.h"
#include "data/ErrorManager.h"
#include "data/FileManager.h"
#include "data/KeptOrder.h"
#include "data/KeyText.h"
#include "data/RelationManager.h"
#include "data/RowVersion.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/Transaction.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace eira::data {

namespace {

// The users: a row names the case handler who made it or answers for it by ident, which is who, not what the
// row is made under; and the ident of whoever works is handed to every new row, whether or not it is kept as
// a user of the dataset.
bool namesWho(const TableDef& parent)
{
    return parent.label == QLatin1String("Saksbehandlere");
}

} // namespace

// ---------------------------------------------------------------- priming

void NewRows::applyDefaults(bool keepGiven)
{
    Record& buffer = file_.record();
    for (const DefaultDef& d : file_.table().defaults) {
        // A value the caller gave (a dropped or copied row's) stands; a default fills only what is blank.
        const FieldRef field{file_.table().id, d.field};
        if (keepGiven && !Record::blankValue(buffer.value(field)))
            continue;
        buffer.set(field, d.value);
    }
}

Result NewRows::prime(bool keepBuffer)
{
    Record& buffer = file_.record();
    if (!keepBuffer)
        buffer.clear();
    buffer.position = 0;
    buffer.version = 0;
    applyDefaults(keepBuffer);
    if (!file_.table().hasAutoNumber())
        return parentsStand();
    return drawAndKeep();
}

Result NewRows::parentsStand()
{
    // A form for a row that draws no number asks as it opens too: one under a row gone can never be stored.
    Record& buffer = file_.record();
    if (buffer.madeUnder.empty())
        return Result::Ok;
    if (!file_.sql(true))
        return Result::NotOpen;
    try {
        return parentsStored(buffer, false) ? Result::Ok : Result::Failed;
    } catch (const sqlite::SqliteError& e) {
        return file_.failRead(e, false);
    }
}

Result NewRows::primeKeepingNumber()
{
    Record& buffer = file_.record();
    buffer.position = 0;
    buffer.version = 0;
    applyDefaults(true);
    if (!file_.table().hasAutoNumber() || holdsNumber())
        return Result::Ok;
    return drawAndKeep();
}

bool NewRows::holdsNumber() const
{
    const Record& buffer = file_.record();
    for (const KeyDef& key : file_.table().keys) {
        if (key.autoComponent <= 0)
            continue;
        return !Record::blankValue(
            buffer.value(FieldRef{file_.table().id, key.components[size_t(key.autoComponent - 1)]}));
    }
    return false;
}

// ---------------------------------------------------------------- drawing a number

bool NewRows::drawNumber(int key, Record& record)
{
    TableSql* s = file_.sql(false);
    if (!s)
        return false;
    const TableDef& table = file_.table();
    const KeyDef& k = table.keys[size_t(key)];
    const TableSql::KeySql& ks = s->key(key);
    // The leading components as the buffer holds them, compared as the key compares them.
    std::vector<int> leadingSlots;
    for (int i = 0; i < k.autoComponent - 1; ++i)
        s->expand(k.components[size_t(i)], leadingSlots);
    const int autoField = k.components[size_t(k.autoComponent - 1)];
    const FieldDef& af = table.fields[size_t(autoField)];
    QStringList where;
    for (size_t i = 0; i < leadingSlots.size(); ++i)
        where << ks.terms[qsizetype(i)] + QStringLiteral(" = ?");
    // Rows left out of an optional key hold 0 in the numbered component, so the
    // highest number is the same with the key's condition, which lets its index serve.
    if (!ks.filter.isEmpty())
        where << ks.filter;
    // Text numbers are numbered by their numeric value, so "10" follows "9".
    const QString column = TableSql::quote(s->columnNames()[af.slot]);
    const QString expr = af.isText() ? QStringLiteral("max(CAST(%1 AS INTEGER))").arg(column)
                                     : QStringLiteral("max(%1)").arg(column);
    sqlite::Statement& st = file_.layer_.storage().prepare(
        QStringLiteral("SELECT %1 FROM %2%3")
            .arg(expr, s->qualified(),
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))));
    for (size_t i = 0; i < leadingSlots.size(); ++i)
        st.bind(int(i) + 1, record.slot(leadingSlots[i]));
    qint64 highest = 0;
    if (st.step())
        highest = st.columnInt(0);
    st.reset();
    // A number past what its field holds is refused, never wrapped onto a number in use (a byte's 256 is
    // not 0).
    return record.trySet(FieldRef{table.id, autoField}, QVariant(highest + 1)).ok;
}

Result NewRows::drawAndAdd(bool quiet, Record* added)
{
    const TableDef& table = file_.table();
    DataLayer& layer = file_.layer_;
    int autoKey = -1;
    for (size_t k = 0; k < table.keys.size(); ++k)
        if (table.keys[k].autoComponent > 0)
            autoKey = int(k);
    for (;;) {
        // Why the last attempt failed, for the user to act on (a full disk, a read-only file).
        FileProblem why{FileError::AutoNumberFailed, table.keys[size_t(autoKey)].messageName(), {}, {}};
        for (int attempt = 0; attempt < 3; ++attempt) {
            Record candidate = file_.record();
            try {
                // Reading the highest number and adding the record is one step for every station.
                if (!file_.sql(!quiet))
                    return Result::NotOpen;
                Transaction draw(layer.storage());
                // A parent gone is final: nothing is drawn, and trying again ends the same.
                if (!parentsStored(candidate, quiet))
                    return Result::Failed;
                if (!drawNumber(autoKey, candidate)) {
                    why.reason = QStringLiteral("alle numrene er brukt");
                    file_.lastError_ = why;
                    if (!quiet)
                        layer.errors().report(why, file_.described());
                    return Result::Failed;
                }
                if (file_.writeInsert(candidate, true) != Result::Ok ||
                    (added && file_.loadPosition(candidate.position, *added, true) != Result::Ok)) {
                    const FileProblem& last = file_.lastError_;
                    why.reason = last.reason;
                    why.technical = last.technical;
                    why.code = last.code;
                    if (last.kind == FileError::DuplicateKey)
                        why.reason = last.subject == why.subject
                                         ? QStringLiteral("nummeret ble tatt av en annen stasjon samtidig")
                                         : QStringLiteral("det finnes allerede en post med samme %1")
                                               .arg(last.subject);
                    continue;
                }
                draw.commit();
                file_.record() = candidate;
                return Result::Ok;
            } catch (const sqlite::SqliteError& e) {
                why.reason = writeFailureReason(e.code(), e.message());
                why.technical = e.message();
                why.code = e.code();
            }
            if (file_.readOnly_ || !ErrorManager::mayPassOff(why.code))
                break;
        }
        file_.lastError_ = why;
        if (quiet)
            return Result::Failed;
        // A file that cannot be written stays so however often it is tried: said once, not asked again.
        if (file_.readOnly_ || !ErrorManager::mayPassOff(why.code)) {
            layer.errors().report(why, file_.described());
            return Result::Failed;
        }
        if (!layer.errors().ask(why, file_.described()))
            return Result::Failed;
    }
}

Result NewRows::drawAndKeep()
{
    // No row is drawn under a parent that is gone already.
    Record stored(file_.table());
    const Result r = drawAndAdd(false, &stored);
    if (r != Result::Ok)
        return r;
    const Record& buffer = file_.record();
    drawn_[buffer.position] = Drawn{buffer.version, file_.follow(buffer), std::move(stored)};
    return r;
}

void NewRows::forget(qint64 position)
{
    const auto at = drawn_.find(position);
    if (at == drawn_.end())
        return;
    file_.unfollow(at->second.follow);
    drawn_.erase(at);
}

// ---------------------------------------------------------------- storing and giving up

Result NewRows::insert(bool quiet)
{
    Record& buffer = file_.record();
    const TableDef& table = file_.table();
    DataLayer& layer = file_.layer_;
    if (table.hasAutoNumber() && !drawn(buffer) && !holdsNumber()) {
        const Result drawnNow = drawAndAdd(quiet);
        if (drawnNow == Result::Ok)
            buffer.madeUnder.clear();
        return drawnNow;
    }
    storedAnew_ = false;
    // The parents are asked in the write's own transaction: a parent deleted after the question would
    // otherwise still get the row. So is the drawn row written over, which a cascade may have carried.
    const bool overDrawn = table.hasAutoNumber() && drawn(buffer);
    // A drawn row gone meanwhile (deleted elsewhere, a copy of the file put back) held nothing but its
    // number, and nobody else read the record: what was typed is stored as a new row.
    bool anew = false;
    std::optional<Transaction> together;
    if (!buffer.madeUnder.empty() || overDrawn) {
        if (!file_.sql(!quiet))
            return Result::NotOpen;
        try {
            // Inside a run the files are held already: no other station writes between the question and
            // the write, and a savepoint for each row of a bulk insert would cost more than the question.
            if (!layer.storage().holdsTransaction())
                together.emplace(layer.storage());
            if (!parentsStored(buffer, quiet))
                return Result::Failed;
            anew = overDrawn && drawnGone(buffer);
            if (overDrawn && !anew)
                takeUpCarried(buffer);
        } catch (const sqlite::SqliteError& e) {
            return file_.failWrite(e, FileError::InsertFailed, buffer, quiet);
        }
    }
    const qint64 position = buffer.position;
    // A row priming added is stored by writing over it. Any other keeps a number it was given, which a
    // second row with it refuses as any duplicate key is refused; only where it holds none is one drawn.
    const Result r = anew        ? storeAnew(buffer, quiet)
                     : overDrawn ? file_.writeUpdate(buffer, quiet)
                                 : file_.writeInsert(buffer, quiet);
    if (r == Result::Ok && together) {
        try {
            together->commit();
        } catch (const sqlite::SqliteError& e) {
            return file_.failWrite(e, FileError::InsertFailed, buffer, quiet);
        }
    }
    if (r == Result::Ok) {
        forget(position);
        buffer.madeUnder.clear();
        storedAnew_ = anew;
    }
    return r;
}

bool NewRows::drawnGone(const Record& record)
{
    Record stored(file_.table());
    const Result read = file_.loadPosition(record.position, stored, true);
    // A read refused leaves it to the write, which fails as the file fails.
    return read == Result::NotFound || (read == Result::Ok && !sameRowSince(record.version, stored.version));
}

Result NewRows::storeAnew(Record& record, bool quiet)
{
    // Refused (a key another row has), the record is as it was, and the next try stores it anew again.
    const Record before = record;
    const Result r = insertAnew(record, quiet);
    if (r != Result::Ok)
        record = before;
    return r;
}

Result NewRows::insertAnew(Record& record, bool quiet)
{
    record.position = 0;
    record.version = 0;
    try {
        // Its number stays unless another row has it now; a number drawn for it otherwise, as priming draws.
        const TableDef& table = file_.table();
        const auto autoKey = std::find_if(table.keys.begin(), table.keys.end(),
                                          [](const KeyDef& k) { return k.autoComponent > 0; });
        if (file_.duplicatedKey(record) >= 0 && !drawNumber(int(autoKey - table.keys.begin()), record))
            return file_.fail(FileProblem{FileError::AutoNumberFailed,
                                          autoKey->messageName(),
                                          QStringLiteral("alle numrene er brukt"),
                                          {}},
                              quiet);
    } catch (const sqlite::SqliteError& e) {
        return file_.failWrite(e, FileError::InsertFailed, record, quiet);
    }
    return file_.writeInsert(record, quiet);
}

Result NewRows::giveUp()
{
    const Record& buffer = file_.record();
    if (!drawn(buffer))
        return Result::Ok;
    const qint64 position = buffer.position;
    const Drawn& as = drawn_.at(position);
    // Writes of this connection's own since it was drawn (a window the form called) leave it ours.
    const qint64 version = file_.layer_.storage().ownVersion(as.follow).value_or(as.version);
    const Result r = file_.layer_.relation(TableRef{file_.table().id}).removeDrawn(buffer, version);
    if (r == Result::Ok)
        forget(position);
    return r;
}

// ---------------------------------------------------------------- the rows a new record is made under

QVariantList NewRows::childLinks(int relation, const Record& child) const
{
    const RelationDef& rel = file_.layer_.catalogue().relation(relation);
    std::vector<int> linkSlots;
    for (const LinkPair& link : rel.links)
        child.table().expand(link.childField, linkSlots);
    QVariantList values;
    for (int slot : linkSlots)
        values << child.slot(slot);
    return values;
}

QVariantList NewRows::parentLinks(int relation, const Record& parent) const
{
    // The parent's values as the child's fields take them, a group's parts included: what the child holds
    // when it names that row.
    const RelationDef& rel = file_.layer_.catalogue().relation(relation);
    Record carrier(file_.table());
    for (const LinkPair& link : rel.links)
        carrier.set(FieldRef{file_.table().id, link.childField},
                    parent.value(FieldRef{rel.parent, link.parentField}));
    return childLinks(relation, carrier);
}

bool NewRows::sameLinks(int relation, const QVariantList& a, const QVariantList& b) const
{
    if (a.size() != b.size())
        return false;
    const Catalogue& cat = file_.layer_.catalogue();
    const RelationDef& rel = cat.relation(relation);
    const bool noCase = cat.table(rel.child).keys[size_t(rel.childKey)].noCase;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariant& x = a[i];
        const QVariant& y = b[i];
        const bool texts = x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString;
        if (texts ? compareNorwegian(x.toString(), y.toString(), noCase) != 0 : x != y)
            return false;
    }
    return true;
}

void NewRows::noteParent(Record& made, const Record& row) const
{
    if (!row.isValid() || row.position == 0 || !made.isValid() || &made.table() != &file_.table())
        return;
    const Catalogue& cat = file_.layer_.catalogue();
    for (const RelationEntry& e : file_.table().relations) {
        const RelationDef& rel = cat.relation(e.relation);
        if (e.asParent || rel.remove != RelationMode::Cascade || rel.parent != row.table().id ||
            namesWho(row.table()))
            continue;
        MadeUnder under{e.relation, row.position, row.version, parentLinks(e.relation, row)};
        // A cascade never follows blank links: they name no row to be made under.
        if (std::all_of(under.values.begin(), under.values.end(), Record::blankValue))
            continue;
        std::erase_if(made.madeUnder, [&](const MadeUnder& m) { return m.relation == e.relation; });
        made.madeUnder.push_back(std::move(under));
    }
}

bool NewRows::parentsStored(Record& record, bool quiet)
{
    const Catalogue& cat = file_.layer_.catalogue();
    for (MadeUnder& under : record.madeUnder) {
        // A link the user has changed since names a row of his choosing, not the one the record was made
        // under: that one is no reason to refuse it.
        if (!sameLinks(under.relation, childLinks(under.relation, record), under.values))
            continue;
        const RelationDef& rel = cat.relation(under.relation);
        FileManager& parentFile = file_.layer_.file(TableRef{rel.parent});
        if (!parentFile.sql(!quiet))
            return false;
        // Whether it is still the row the record was made under takes its version and its links alone: a
        // parent row may be wide, with memos, and a bulk insert asks for every row.
        std::vector<FieldRef> links;
        for (const LinkPair& link : rel.links)
            links.push_back(FieldRef{rel.parent, link.parentField});
        Record stored(parentFile.table());
        const Result read = parentFile.loadPosition(under.position, stored, links);
        if (read != Result::Ok && read != Result::NotFound) {
            file_.lastError_ = parentFile.lastError();
            if (!quiet)
                file_.layer_.errors().report(file_.lastError_, parentFile.described());
            return false;
        }
        // Another station's row in its place, with the same links or not, is not the row it was made under.
        if (read == Result::Ok && sameRowSince(under.version, stored.version)) {
            const QVariantList now = parentLinks(under.relation, stored);
            // Renumbered since, the row's change carried every stored row under it to its new links: the
            // record goes with them. Where a change carries nothing, the rows under it keep the links, and
            // so does the record.
            if (rel.update == RelationMode::Cascade && !sameLinks(under.relation, now, under.values)) {
                for (const LinkPair& link : rel.links)
                    record.set(FieldRef{file_.table().id, link.childField},
                               stored.value(FieldRef{rel.parent, link.parentField}));
                under.values = childLinks(under.relation, record);
                under.version = stored.version;
            }
            continue;
        }
        // Named as the user knows it: the register as its windows name it, and the links it showed.
        QStringList shown;
        for (const QVariant& v : under.values)
            if (!Record::blankValue(v))
                shown << v.toString().trimmed();
        const QString subject =
            registerName(cat.table(rel.parent).label) + QLatin1Char(' ') + shown.join(QLatin1Char('/'));
        file_.fail(FileProblem{.kind = FileError::ParentDeleted,
                               .subject = subject,
                               .writtenHere = parentFile.writtenHereSince(under.position, under.version,
                                                                          FileManager::kGone)},
                   quiet);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- a drawn row a cascade carried

std::vector<int> NewRows::carriedSlots() const
{
    const Catalogue& cat = file_.layer_.catalogue();
    std::vector<int> slotList;
    for (const RelationEntry& e : file_.table().relations) {
        const RelationDef& rel = cat.relation(e.relation);
        if (e.asParent || rel.update != RelationMode::Cascade)
            continue;
        for (const LinkPair& link : rel.links)
            file_.table().expand(link.childField, slotList);
    }
    return slotList;
}

bool NewRows::onlyCarried(const Record& stored) const
{
    const auto at = drawn_.find(stored.position);
    return at != drawn_.end() && onlyCarried(at->second.stored, stored);
}

bool NewRows::onlyCarried(const Record& then, const Record& stored) const
{
    if (!then.isValid() || &then.table() != &file_.table() || stored.slotCount() != then.slotCount())
        return false;
    const std::vector<int> carried = carriedSlots();
    for (int i = 0; i < stored.slotCount(); ++i)
        if (std::find(carried.begin(), carried.end(), i) == carried.end() && stored.slot(i) != then.slot(i))
            return false;
    return true;
}

void NewRows::takeUpCarried(Record& record)
{
    const auto at = drawn_.find(record.position);
    if (at == drawn_.end())
        return;
    Record stored(file_.table());
    // A row gone, or stored into by another station, is refused by the write as it finds it.
    if (file_.loadPosition(record.position, stored, true) != Result::Ok || stored.version == record.version ||
        !sameRowSince(record.version, stored.version) || !onlyCarried(stored))
        return;
    const Record& then = at->second.stored;
    const TableDef& table = file_.table();
    for (const RelationEntry& e : table.relations) {
        const RelationDef& rel = file_.layer_.catalogue().relation(e.relation);
        if (e.asParent || rel.update != RelationMode::Cascade)
            continue;
        // Links the user has typed over are his to store; those he left go where the cascade carried them.
        for (const LinkPair& link : rel.links) {
            const FieldRef field{table.id, link.childField};
            const FieldDef& def = table.fields[size_t(link.childField)];
            if (Record::normalise(def, record.value(field)) == Record::normalise(def, then.value(field)))
                record.set(field, stored.value(field));
        }
    }
    record.version = stored.version;
}

} // namespace eira::data
