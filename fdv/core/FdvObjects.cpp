/*
 * Copies catalogue data between an installed object and the common register, and prepares the
 * delete and the list orders of installed objects. Both copy directions walk one table of field
 * pairs, so a pair added there takes effect both ways. A transfer works in the register file's own
 * record: it looks the object ID up, then inserts a new row or updates the fetched one. For a
 * delete, countDependents runs first and its result feeds deleteQuestion; the caller must look at
 * `unread` before it asks.
 */
#include "fdv/core/FdvObjects.h"

#include "data/DataLayer.h"
#include "data/Fields.h"

#include <array>
#include <utility>

namespace eira::fdv {

namespace {

using data::Record;

// Each pair: the installed object's field and the register's.
const std::array<std::pair<data::FieldRef, data::FieldRef>, 16> kCatalogueData{{
    {B_F::NS3453, FDV::NS3453},
    {B_F::NS3454_KONTO, FDV::NS3454_KONTO},
    {B_F::BETEGNELSE, FDV::BETEGNELSE},
    {B_F::BESKRIVELSE, FDV::BESKRIVELSE},
    {B_F::LEVER_NR, FDV::LEVER_NR},
    {B_F::URL, FDV::URL},
    {B_F::LEVETID, FDV::LEVETID},
    {B_F::ANSKAFFELSESKOSTNAD, FDV::ANSKAFFELSESKOSTNAD},
    {B_F::VEDLIKEHOLDSKOSTNAD, FDV::VEDLIKEHOLDSKOSTNAD},
    {B_F::DRIFTSKOSTNAD, FDV::DRIFTSKOSTNAD},
    {B_F::UTSKIFTINGSKOSTNAD, FDV::UTSKIFTINGSKOSTNAD},
    {B_F::VEDLIKEHOLDSINSTRUKS, FDV::VEDLIKEHOLDSINSTRUKS},
    {B_F::VEDLIKEHOLDSINTERVALL, FDV::VEDLIKEHOLDSINTERVALL},
    {B_F::ENHET_VEDLIKEHOLDSINTERVALL, FDV::ENHET_VEDLIKEHOLDSINTERVALL},
    {B_F::BILDE, FDV::BILDE},
    {B_F::BILLEDTEKST, FDV::BILLEDTEKST},
}};

// A count that cannot be read (told) marks the whole as unread.
qint64 countOf(data::DataLayer& layer, data::TableRef table, data::KeyRef key, const QVariantList& range,
               bool& unread)
{
    const auto n = layer.file(table).count(key, range);
    // Once set, the flag stays set: a later count that succeeds does not clear it, so one flag
    // serves all five counts.
    unread = unread || !n;
    // An unread count goes on as 0, which looks like "none" unless the caller also checks the
    // flag.
    return n ? *n : 0;
}

} // namespace

void fillFromRegister(Record& object, const Record& registered)
{
    // SERIENUMMER is not among the pairs, so the object's ID stays as it was and whoever fills a
    // new record sets it separately.
    for (const auto& [own, reg] : kCatalogueData)
        object.set(own, registered.value(reg));
}

void fillRegister(Record& registered, const Record& object)
{
    for (const auto& [own, reg] : kCatalogueData)
        registered.set(reg, object.value(own));
}

qint64 yearlyCost(qint64 maintenance, qint64 operating)
{
    return maintenance + operating;
}

Transfer transferToRegister(data::DataLayer& layer, const Record& object,
                            const std::function<bool()>& replace)
{
    data::FileManager& file = layer.file(Tables::FDV_objekt);
    Record& reg = file.record();
    reg.clear();
    reg.set(FDV::SERIENUMMER, object.value(B_F::SERIENUMMER));
    // The lookup needs only the ID in the record. When it finds nothing, the record is cleared and
    // the ID set again, so that the new row holds just the ID and the paired fields.
    if (!file.tryFetch(FDV::FDV_OBJEKT_KEY1)) {
        reg.clear();
        reg.set(FDV::SERIENUMMER, object.value(B_F::SERIENUMMER));
        fillRegister(reg, object);
        return file.insert() == data::Result::Ok ? Transfer::Added : Transfer::Failed;
    }
    // Asked only when the ID already exists, and called without a test, so `replace` must hold a
    // function. The fetched row is in the file's record meanwhile, and the fields without a pair
    // are kept from it.
    if (!replace())
        return Transfer::Declined;
    fillRegister(reg, object);
    return layer.relation(Tables::FDV_objekt).update() == data::Result::Ok ? Transfer::Replaced
                                                                           : Transfer::Failed;
}

ObjectDependents countDependents(data::DataLayer& layer, const Record& object)
{
    const QVariant building = object.value(B_F::BYGNING_NR);
    const QVariant room = object.value(B_F::ROM_NR);
    const QVariant serial = object.value(B_F::SERIENUMMER);
    ObjectDependents d;
    // The values must follow the order of each key's parts: the log's key starts with the object
    // ID, the other four with the building.
    d.logEntries = countOf(layer, Tables::Log, LOG::LOG_KEY10, {serial, building, room}, d.unread);
    d.documents = countOf(layer, Tables::Dokumenter, DOK::DOKUMENT_KEY10, {building, room, serial}, d.unread);
    d.measures = countOf(layer, Tables::Tiltak, TIT::TILTAK_KEY5, {building, room, serial}, d.unread);
    d.orders = countOf(layer, Tables::Paalegg, P_L::PAALEGG_KEY3, {building, room, serial}, d.unread);
    d.conditions = countOf(layer, Tables::Tilstand, TIS::TILSTAND_KEY5, {building, room, serial}, d.unread);
    return d;
}

QString deleteQuestion(const ObjectDependents& d)
{
    // Unread counts are 0 here and any() does not look at `unread`, so this short question is also
    // what a wholly unread result would give.
    if (!d.any())
        return QStringLiteral("Vil du slette FDV-objektet?");
    QStringList parts;
    // Kinds with a count of 0 are left out: 2 documents and 1 order give "2 dokument(er), 1
    // pålegg".
    const auto add = [&](qint64 n, const char* what) {
        if (n > 0)
            parts << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(what));
    };
    add(d.logEntries, "loggføring(er)");
    add(d.documents, "dokument(er)");
    add(d.measures, "tiltak");
    add(d.orders, "pålegg");
    add(d.conditions, "tilstand(er)");
    return QStringLiteral("FDV-objektet har %1.|Alt dette slettes sammen med objektet. Vil du slette det?")
        .arg(parts.join(QStringLiteral(", ")));
}

bool buildingPartPasses(const QString& filter, const QString& part)
{
    const QString f = Record::clipText(filter);
    return f.isEmpty() || part.contains(f, Qt::CaseInsensitive);
}

ObjectOrder objectsByBuilding(const QString& building)
{
    // An empty range walks the whole key. The blank test trims, but the range gets the building as
    // it was passed in.
    if (building.trimmed().isEmpty())
        return {B_F::FDV_OBJEKT_KEY1, {}};
    return {B_F::FDV_OBJEKT_KEY1, {building}};
}

ObjectOrder objectsById(const QString& serial)
{
    // The ID leads this key, so a range of the ID alone finds the object in all its buildings.
    if (serial.trimmed().isEmpty())
        return {B_F::FDV_OBJEKT_KEY2, {}};
    return {B_F::FDV_OBJEKT_KEY2, {serial}};
}

} // namespace eira::fdv
