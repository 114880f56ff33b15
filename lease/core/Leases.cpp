#include "lease/core/Leases.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"

#include <QFileInfo>

#include <cmath>

namespace eira::lease {

using platform::RowColour;

RowColour leaseStatusColour(QStringView status)
{
    const QStringView s = status.trimmed();
    if (s == u"Tilbud")
        return RowColour::Yellow;
    if (s == u"Avsluttet")
        return RowColour::Red;
    if (s == u"Oppsigelse")
        return RowColour::LightRed;
    if (s == u"Løpende")
        return RowColour::Green;
    return RowColour::Default;
}

int leaseTypeIcon(QStringView avtaletype)
{
    const QStringView t = avtaletype.trimmed();
    if (t == u"Innleie")
        return 1;
    if (t == u"Utleie Internt")
        return 3;
    return 2;
}

qint32 warningDays()
{
    return qint32(data::DataLayer::currentDataset().number(DAT::VARSELFRIST));
}

qint32 firstFreeLeaseNumber(data::FileManager& leases, const QString& aar, qint64 ownPosition)
{
    data::KeyRead last;
    last.key = L_A::LEIEAVTALE_KEY;
    last.range = {aar};
    last.forward = false;
    last.limit = 2; // the new lease's own row may be the highest
    for (const data::Record& r : leases.read(last))
        if (ownPosition == 0 || r.position != ownPosition)
            return qint32(r.number(L_A::AVTALE_NR) + 1);
    return 1;
}

LeaseCopyOutcome copyLeaseObjects(data::DataLayer& layer, const QString& fromAar, qint64 fromNr,
                                  const QString& toAar, qint64 toNr,
                                  const std::function<void(const QString&)>& refused)
{
    LeaseCopyOutcome outcome;
    data::FileManager& objects = layer.file(Tables::Leieavtale_bygning);
    data::FileManager& rooms = layer.file(Tables::Leieavtale_rom);
    data::RowSet ofLease;
    ofLease.key = L_B::LEIEAVTALE_BYGNING_KEY;
    ofLease.range = {fromAar, fromNr};
    std::vector<data::Record> sources;
    objects.each(ofLease, [&sources](const data::Record& o) {
        sources.push_back(o);
        return true;
    });
    for (data::Record& o : sources) {
        const QVariant bygningNr = o.value(L_B::BYGNING_NR);
        const QVariant del = o.value(L_B::DEL);
        o.set(L_B::AAR, toAar);
        o.set(L_B::AVTALE_NR, toNr);
        if (objects.writeInsert(o, true) == data::Result::Ok) {
            ++outcome.objects;
        } else {
            ++outcome.failedObjects;
            refused(QStringLiteral("Kan ikke kopiere leieobjekt!"));
        }
        data::RowSet itsRooms;
        itsRooms.key = L_R::LEIEAVTALE_ROM_KEY;
        itsRooms.range = {fromAar, fromNr, bygningNr, del};
        std::vector<data::Record> roomRows;
        rooms.each(itsRooms, [&roomRows](const data::Record& r) {
            roomRows.push_back(r);
            return true;
        });
        for (data::Record& r : roomRows) {
            r.set(L_R::AAR, toAar);
            r.set(L_R::AVTALE_NR, toNr);
            // Written as they are: the room number is the room's, not one drawn anew.
            if (rooms.writeInsert(r, true) == data::Result::Ok) {
                ++outcome.rooms;
            } else {
                ++outcome.failedRooms;
                refused(QStringLiteral("Kan ikke kopiere leiede rom!"));
            }
        }
    }
    return outcome;
}

LeaseObjectText leaseObjectText(const data::Record& object, const data::Record* building,
                                const data::Record* property)
{
    if (object.text(L_B::GAB_NR).trimmed().isEmpty())
        return {building ? building->text(BYG::BYGGNAVN).trimmed() : QString(),
                object.text(L_B::DEL_BETEGNELSE).trimmed()};
    if (!property)
        return {QStringLiteral("Grunnareal"), QString()};
    return {QStringLiteral("Grunnareal"),
            QStringLiteral("Del av %1 Gnr. %2 Bnr. %3")
                .arg(property->text(EIE::EIENDOMMENS_NAVN).trimmed(), property->text(EIE::GAB_GNR).trimmed(),
                     property->text(EIE::GAB_BNR).trimmed())};
}

qint64 sumOverLeaseObjects(data::DataLayer& layer, const QString& aar, qint64 nr, data::FieldRef field)
{
    data::RowSet objects;
    objects.key = L_B::LEIEAVTALE_BYGNING_KEY;
    objects.range = {aar, nr};
    const auto sums = layer.file(Tables::Leieavtale_bygning).sums(objects, {{field}});
    return sums && !sums->empty() ? qint64(std::llround(sums->front().value)) : 0;
}

bool leaseDocumentRemovable(data::DataLayer& layer, const QString& file, const QString& documentsDirectory)
{
    const QString path = QFileInfo(file.trimmed()).canonicalFilePath();
    const QString dir = QFileInfo(documentsDirectory.trimmed()).canonicalFilePath();
    if (path.isEmpty() || dir.isEmpty() || !path.startsWith(dir + QLatin1Char('/')))
        return false;
    data::RowSet leases;
    leases.where = {{L_A::FIL_NAVN, data::Condition::Equal, file.trimmed()}};
    data::RowSet documents;
    documents.where = {{DOK::FILNAVN, data::Condition::Equal, file.trimmed()}};
    return layer.file(Tables::Leieavtale).count(leases) == 0 &&
           layer.file(Tables::Dokumenter).count(documents) == 0;
}

} // namespace eira::lease
