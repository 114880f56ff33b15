/*
 * Builds register snapshots in memory and gives a test a temporary dataset to import them into.
 * GabBuilder appends rows to one snapshot and returns itself, so calls can be chained; the rows
 * stay in the order of the calls until done() sorts them. GabWorld owns the dataset, a scripted
 * message box and the data layer, and reads back what an import stored, by scanning a table or by
 * key.
 */
#pragma once

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "reports/core/GabSource.h"
#include "tests/support/StoredRows.h"
#include "tests/support/TempDataset.h"

#include <QDate>

#include <memory>
#include <optional>

namespace eira::test {

// A GAB register snapshot written row by row, in the words of the register.
struct GabBuilder {
    // Open to the tests, which take it unsorted when the rows are to be written to a database and
    // read back, and through done() when they go straight to an import.
    reports::GabSnapshot s;

    GabBuilder& owner(const QString& id, const QString& name, int posnr = 0,
                      const QString& typ = QStringLiteral("F"))
    {
        s.persons.push_back({typ, id, name, posnr});
        return *this;
    }
    GabBuilder& share(qint32 kedmnr, const QString& id, const QString& typ = QStringLiteral("F"))
    {
        s.shares.push_back({kedmnr, id, typ});
        return *this;
    }
    GabBuilder& property(qint32 kedmnr, int gnr, int bnr, int snr = 0, const QString& name = {},
                         double area = 0)
    {
        reports::GabProperty p;
        p.kedmnr = kedmnr;
        // The same 301 is used for properties, addresses, streets and buildings, so rows from
        // different calls fit together.
        p.kkomnr = 301;
        p.kgrdnr = gnr;
        p.kedmbnr = bnr;
        p.kedmsnr = snr;
        p.kedmtyp = QStringLiteral("G");
        p.kedmbnvn = name;
        p.kedmarea = area;
        p.kedmtgl = QStringLiteral("J");
        p.kedmodatDate = platform::dayNumber(QDate(1999, 3, 1));
        s.properties.push_back(p);
        return *this;
    }
    GabBuilder& address(qint32 kadranr, const QString& street, int nr, const QString& unr = {})
    {
        // Each address gets a street of its own, numbered ten times the address: address 7 lies in
        // street 70. Calling this twice with one kadranr gives rows with repeated keys.
        s.addresses.push_back({kadranr, 301, kadranr * 10, nr, unr});
        s.streets.push_back({301, kadranr * 10, street});
        return *this;
    }
    GabBuilder& propertyAddress(qint32 kedmnr, qint32 kadranr)
    {
        s.propertyAddresses.push_back({kedmnr, kadranr});
        return *this;
    }
    // Adds one part of a building and its link to the property, so a building in two parts takes
    // two calls with the same kbydnr.
    GabBuilder& building(qint32 kedmnr, qint32 kbydnr, int part, qint32 area, qint32 kadranr = 0)
    {
        s.propertyBuildings.push_back({kedmnr, kbydnr, part});
        s.buildings.push_back(
            {kbydnr, part, 301, QStringLiteral("111"), platform::dayNumber(QDate(1965, 6, 1)), area, false});
        // 0 means that the part has no address, and no link is written.
        if (kadranr)
            s.buildingAddresses.push_back({kbydnr, part, kadranr});
        return *this;
    }
    GabBuilder& floor(qint32 kbydnr, int part, const QString& type, int nr, qint32 area)
    {
        s.floors.push_back({kbydnr, part, type, nr, area, false});
        return *this;
    }
    GabBuilder& dwelling(qint32 kbydnr, int part, const QString& type, int etg, int nr, int bare,
                         int anbr = 0, const QString& kjko = {})
    {
        s.dwellings.push_back({kbydnr, part, type, etg, nr, bare, anbr, kjko, 0});
        return *this;
    }
    reports::GabSnapshot done()
    {
        // Sorts the builder's own snapshot and returns a copy, so it can end a chain on a
        // temporary builder.
        s.sort();
        return s;
    }
};

// A dataset on disk with its data layer, and reads of what an import left in it.
class GabWorld {
public:
    GabWorld()
    {
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    std::vector<data::Record> rows(data::TableRef table)
    {
        std::vector<data::Record> out;
        storedRows(layer.file(table), out);
        return out;
    }
    std::optional<data::Record> property(const QString& gabNumber)
    {
        for (const data::Record& r : rows(Tables::Eiendom))
            if (r.text(EIE::GAB_NR) == gabNumber)
                return r;
        return std::nullopt;
    }
    // Looks up by key, so the number must be given with its leading blanks, as in "       17".
    std::optional<data::Record> building(const QString& number)
    {
        return layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {number});
    }
    std::optional<data::Record> room(const QString& building, const QString& number)
    {
        return layer.file(Tables::Rom).find(ROM::ROM_KEY1, {building, number});
    }
    QStringList buildingNumbers()
    {
        QStringList out;
        for (const data::Record& r : rows(Tables::Bygning))
            out << r.text(BYG::BYGNING_NR);
        out.sort();
        return out;
    }
    QStringList roomNumbers(const QString& building)
    {
        QStringList out;
        for (const data::Record& r : rows(Tables::Rom))
            if (r.text(ROM::BYGNING_NR) == building)
                out << r.text(ROM::ROM_NR);
        // Plain sorting puts capitals before small letters, which is why "K 1" comes ahead of "h
        // 1" in the tests.
        out.sort();
        return out;
    }

    // The order of these members matters. They are destroyed from the bottom up, so the layer goes
    // before the message box it may ask and before the dataset it works on, and installed must
    // follow the boxes it refers to.
    TempDataset dataset;
    platform::ScriptedMessageBox boxes;
    platform::ScopedMessageBox installed{boxes};
    data::DataLayer layer;
};

} // namespace eira::test
