/*
 * Pins the built-in catalogue of tables, keys, fields and relations to known totals and names, so
 * a change to its definitions fails here until the expected figures are changed with it. The audit
 * tests only read the one shared catalogue, through a const reference, and so need no order among
 * themselves. They use table ids, field indexes and relation numbers as positions in the
 * catalogue's lists. The parser test leaves that catalogue aside and feeds small faulty texts to
 * the parser.
 */
#include "data/catalogue/Catalogue.h"
#include "data/Fields.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace eira::data;

namespace {

const Catalogue& cat()
{
    return Catalogue::instance();
}

} // namespace

// The catalogue's own totals: a lost or doubled table, key or relation shows here.
TEST(CatalogueAuditTest, TablesKeysAndRelationsAddUp)
{
    int tables = 0, aliases = 0, odbc = 0;
    for (const TableDef& t : cat().tables()) {
        // ODBC tables are counted apart and skip the alias check, so the 56 below covers the other
        // directories only. Aliases are included in it: 56 less 3 leaves 53 tables that stand for
        // themselves.
        if (t.directory == Directory::Odbc) {
            ++odbc;
            continue;
        }
        ++tables;
        if (t.aliasOf >= 0)
            ++aliases;
    }
    EXPECT_EQ(tables, 56);
    EXPECT_EQ(aliases, 3);
    EXPECT_EQ(odbc, 11);

    // Only these four pairs of update and remove modes are accepted, and they add up to 99
    // relations. A fifth pair fails by its parent's label instead of dropping out of the totals
    // unnoticed.
    int cascadeCascade = 0, noneNone = 0, cascadeNone = 0, cascadeRestrict = 0;
    for (const RelationDef& r : cat().relations()) {
        if (r.update == RelationMode::Cascade && r.remove == RelationMode::Cascade)
            ++cascadeCascade;
        else if (r.update == RelationMode::None && r.remove == RelationMode::None)
            ++noneNone;
        else if (r.update == RelationMode::Cascade && r.remove == RelationMode::None)
            ++cascadeNone;
        else if (r.update == RelationMode::Cascade && r.remove == RelationMode::Restrict)
            ++cascadeRestrict;
        else
            ADD_FAILURE() << "unexpected modes " << cat().table(r.parent).label.toStdString();
    }
    // Every relation of the system, the eleven lookups among the GAB register tables included.
    EXPECT_EQ(cascadeCascade, 60);
    EXPECT_EQ(noneNone, 31);
    EXPECT_EQ(cascadeNone, 6);
    EXPECT_EQ(cascadeRestrict, 2);

    // Every relation stands in both tables' lists.
    for (size_t r = 0; r < cat().relations().size(); ++r) {
        const RelationDef& rel = cat().relation(int(r));
        // The two sides are counted separately by asParent, so a table related to itself would
        // still need one entry for each role.
        int parentSide = 0, childSide = 0;
        for (const RelationEntry& e : cat().table(rel.parent).relations)
            parentSide += e.asParent && e.relation == int(r);
        for (const RelationEntry& e : cat().table(rel.child).relations)
            childSide += !e.asParent && e.relation == int(r);
        EXPECT_EQ(parentSide, 1);
        EXPECT_EQ(childSide, 1);
    }
}

TEST(CatalogueAuditTest, AutoNumberedKeys)
{
    // Each entry reads prefix, key name and the component that is numbered, so moving the
    // numbering to another component of the same key fails too. Components count from 1; zero or
    // less means the key has none. Aliases are left out.
    QSet<QString> autoKeys;
    for (const TableDef& t : cat().tables())
        if (t.aliasOf < 0)
            for (const KeyDef& k : t.keys)
                if (k.autoComponent > 0)
                    autoKeys.insert(QStringLiteral("%1:%2 %3").arg(t.prefix, k.name).arg(k.autoComponent));
    const QSet<QString> expected{
        "DOK:DOKUMENT_KEY1 2",     "LOG:LOG_KEY1 2",     "TEG:TEGNING_KEY1 1",   "FAT:FAKTURA_TEKST_KEY 2",
        "F_L:FAKTURA_LINJE_KEY 3", "FAK:FAKTURA_KEY 2",  "L_A:LEIEAVTALE_KEY 2", "L_R:LEIEAVTALE_ROM_KEY 5",
        "SER:SERVICEAVTALE_KEY 2", "P_L:PAALEGG_KEY1 1", "TIS:TILSTAND_KEY1 2",  "TIT:TILTAK_KEY1 2"};
    EXPECT_EQ(autoKeys, expected);
}

TEST(CatalogueAuditTest, InsertDefaultsAndBoundMemos)
{
    // The set counts tables and the integer counts fields: 37 bound fields spread over 24 tables.
    // Aliases and ODBC tables are not skipped here.
    QSet<QString> withDefaults, withBindings;
    int bindings = 0;
    for (const TableDef& t : cat().tables()) {
        if (!t.defaults.empty())
            withDefaults.insert(t.label);
        for (const FieldDef& f : t.fields) {
            if (!f.bindName.isEmpty()) {
                withBindings.insert(t.label);
                ++bindings;
            }
        }
    }
    EXPECT_EQ(withDefaults,
              (QSet<QString>{"Rom", "Rapport", "Import", "Import_Mal", "Serviceavtaler", "Prosjekt"}));
    EXPECT_EQ(withBindings.size(), 24);
    EXPECT_EQ(bindings, 37);

    const TableDef& ser = *cat().find("Serviceavtaler");
    // Stays false when no default is set for AVTALETYPE, so a missing default fails like a wrong
    // value.
    bool type = false;
    for (const DefaultDef& d : ser.defaults)
        if (ser.fields[size_t(d.field)].name == "AVTALETYPE")
            type = d.value.toString() == QStringLiteral("Inngående");
    EXPECT_TRUE(type);
}

TEST(CatalogueAuditTest, FileNamesInAssignmentOrder)
{
    const auto& names = cat().fileNames();
    // Stops the test on a wrong size, before the fixed positions below are read.
    ASSERT_EQ(names.size(), 54u);
    EXPECT_EQ(names.front().fileName, QStringLiteral("Bygning.tps"));
    EXPECT_EQ(names[9].fileName, QStringLiteral("Eiendom_Bygning.tps"));
    EXPECT_EQ(names[30].fileName, QStringLiteral("Log.tps"));
    EXPECT_EQ(names.back().fileName, QStringLiteral("Rapport.tps"));
    int data = 0, common = 0;
    for (const auto& n : names) {
        data += n.directory == Directory::Data;
        common += n.directory == Directory::Common;
    }
    // 31 and 18 make 49, so the remaining 5 of the 54 names belong to other directories.
    EXPECT_EQ(data, 31);
    EXPECT_EQ(common, 18);
}

TEST(CatalogueAuditTest, KeysKeepTheirDescriptionsAndHandlesMatch)
{
    // A handle carries positions, not names; looking the name up through it shows that the handles
    // and the catalogue's order still agree.
    const TableDef& log = cat().table(Tables::Log.id);
    EXPECT_EQ(log.keys[size_t(LOG::LOG_KEY1.key)].description, QStringLiteral("Nøkkel på lår og og nr"));
    EXPECT_EQ(cat().table(BYG::BYGNING_NR.table).fields[size_t(BYG::BYGNING_NR.field)].name, "BYGNING_NR");
    EXPECT_EQ(cat().table(Tables::Bygning_Alias.id).aliasOf, Tables::Bygning.id);
    // Lease numbers keep their width wherever they link.
    for (FieldRef f : {L_B::AVTALE_NR, L_R::AVTALE_NR, L_A::AVTALE_NR, DOK::AVTALE_NR_LEIEAVTALE})
        EXPECT_EQ(cat().table(f.table).fields[size_t(f.field)].type, FieldType::Long);
}

TEST(CatalogueParserTest, FaultsNameTheirLine)
{
    // Each text is paired with a fragment its error must contain. The group announces 2 parts but
    // one field follows; in the last text A lists B as a child while B has no relations block
    // naming A as parent.
    const std::vector<std::pair<QString, QString>> cases{
        {"table A AA data \"A.tps\"\n  field X strin 4\nend\n", "unknown type"},
        {"table A AA data \"A.tps\"\n  field X string 4\n  key K \"k\" unique : Y\nend\n", "has no field Y"},
        {"table A AA data \"A.tps\"\n  group G 2\n  field X string 4\nend\n", "lacks parts"},
        {"table A AA data \"A.tps\"\n  field X string 4\nend\nrelations A\n  parent B\nend\n",
         "unknown parent"},
        {"table A AA data \"A.tps\"\n  field X string 4\n  key K \"k\" unique : X\nend\n"
         "table B BB data \"B.tps\"\n  field X string 4\n  key K \"k\" dup : X\nend\n"
         "relations A\n  child B K cascade cascade : X=X\nend\n",
         "no parent entry"},
    };
    for (const auto& [text, why] : cases) {
        try {
            Catalogue::parse({{QStringLiteral("t.tables"), text}});
            ADD_FAILURE() << "accepted: " << text.toStdString();
        } catch (const CatalogueError& e) {
            // The fragment may stand anywhere in the message, so the wording around it is free to
            // change. An exception of another type is not caught here and fails the test.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(why)) << e.what();
        }
    }
}
