/*
 * Seeds a dataset with buildings and rooms for the property tests and reads buildings back from
 * the file. Rooms refer to their building by number alone.
 */
#pragma once

#include "tests/data/DataFixture.h"

#include "platform/core/DayNumber.h"

#include <QDate>

namespace eira::test {

// A dataset with buildings, rooms and leases written through the data layer.
class PropertyFixture : public DataFixture {
protected:
    // Adds the record with its number first, then sets the other fields on the layer's current
    // record and updates it. That record stays current afterwards, so a test can read the building
    // from the layer. A failed ASSERT here leaves only this helper, not the calling test.
    void building(const QString& nr, std::initializer_list<std::pair<data::FieldRef, QVariant>> values = {})
    {
        add(Tables::Bygning, {{BYG::BYGNING_NR, nr}});
        data::Record& b = layer->record(Tables::Bygning);
        for (const auto& [field, value] : values)
            b.set(field, value);
        ASSERT_EQ(layer->file(Tables::Bygning).update(), data::Result::Ok);
    }

    struct Room {
        const char* nr;
        double gross;
        double net;
        bool notRentable = false;
        bool notInNet = false;
        bool heated = false;
    };
    void rooms(const QString& buildingNr, std::initializer_list<Room> list)
    {
        // The flags are stored as 0 or 1, hence the int conversions.
        for (const Room& r : list)
            add(Tables::Rom, {{ROM::BYGNING_NR, buildingNr},
                              {ROM::ROM_NR, r.nr},
                              {ROM::BRUTTO_AREAL, r.gross},
                              {ROM::NETTO_AREAL, r.net},
                              {ROM::IKKE_UTLEIBART, int(r.notRentable)},
                              {ROM::IKKE_NETTO_AREAL, int(r.notInNet)},
                              {ROM::OPPVARMET_AREAL, int(r.heated)}});
    }

    // The building as the file holds it, read by another context.
    data::Record stored(const QString& nr)
    {
        // A fresh layer has its own record buffer, so unsaved changes in the test's layer cannot
        // show up here.
        auto other = makeLayer();
        other->record(Tables::Bygning).set(BYG::BYGNING_NR, nr);
        EXPECT_EQ(other->file(Tables::Bygning).fetch(BYG::BYGNING_KEY1), data::Result::Ok);
        return other->record(Tables::Bygning);
    }

    static qint32 day(int y, int m, int d) { return platform::dayNumber(QDate(y, m, d)); }

    QStringList asked() const
    {
        QStringList texts;
        for (const auto& m : script.asked())
            texts << m.text;
        return texts;
    }
};

} // namespace eira::test
