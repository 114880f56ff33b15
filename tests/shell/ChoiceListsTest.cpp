/*
 * Checks what ChoiceLists::fill() puts into the lists the shell offers. The long list of rights
 * objects is measured against a set of names written out here, by count, order and membership,
 * while the short lists are compared entry by entry. fill() also writes to the Globals it is
 * given, which the second test looks at last.
 */
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace eira::shell;

namespace {

// The names rights are given on, as the users know them.
const QStringList rightsNames =
    QStringLiteral("Alle Bygning Bygning_bilde Rom Eiendom Eiendom_bilder Leieavtale_bygning Leieavtale "
                   "Leietakere Eiendom_Bygning Avtalepart Medarbeidere_Eiendom Medarbeidere FDV_objekt "
                   "Bygning_FDV_objekt Serviceavtaler Dokumenter Tegninger Paalegg Tilstand Tiltak Import "
                   "Import_Mal Leieavtale_rom Investeringer Budsjett_aar Standardtekst Husleie Rettighet "
                   "Postadresser Kommuner Indeks Ind_type MVA_sats Saksbehandler Seksjon Avdeling NS3453 "
                   "NS3454 NS3457 NS3424 Forbind Paaleggtype Kunder Leverand Faktura_tekster Faktura "
                   "Faktura_linje Oppdrag Prosjekt Rapport Log FormInnstillinger Konverter_Katalog")
        .split(QLatin1Char(' '));

} // namespace

TEST(ChoiceListsTest, RightsObjectsAreTheNamesRightsAreGivenOnInOrder)
{
    // Guards the expected names themselves: they are split at blanks, so a lost or doubled blank
    // in the literal shows here first.
    ASSERT_EQ(rightsNames.size(), 54);
    ChoiceLists lists;
    Globals g;
    lists.fill(g);

    ASSERT_EQ(lists.rightsObjects.size(), 54);
    EXPECT_EQ(lists.rightsObjects.first(), QStringLiteral("Alle"));
    // The order ignores case: Faktura comes before FDV_objekt, since a precedes d, though a plain
    // comparison would put the capital D first.
    EXPECT_TRUE(std::is_sorted(
        lists.rightsObjects.cbegin(), lists.rightsObjects.cend(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
    for (const QString& name : rightsNames)
        EXPECT_TRUE(lists.rightsObjects.contains(name)) << name.toStdString();
}

TEST(ChoiceListsTest, TheOtherListsHoldTheirEntriesInOrderAndPlanIsChosen)
{
    ChoiceLists lists;
    Globals g;
    lists.fill(g);
    lists.fill(g); // filled afresh, not twice over

    // A second fill that appended would give 108 here.
    EXPECT_EQ(lists.rightsObjects.size(), 54);
    EXPECT_EQ(lists.rightsLevels,
              (QList<RightsLevel>{{"1", "Lese"}, {"2", "Skrive"}, {"3", "Slette"}, {"4", "system"}}));
    EXPECT_EQ(lists.ownershipKinds,
              (QStringList{"Alle", "Eid", "Leid", "Driftet", "Festet", "Avhendet", "Revet"}));
    EXPECT_EQ(lists.leaseStatuses,
              (QStringList{"Alle", "Tilbud", "Aktive", QStringLiteral("Løpende"), "Under behandling",
                           "Oppsigelse", QStringLiteral("Utløpt"), "Avsluttet"}));
    EXPECT_EQ(lists.drawingCategories, (QStringList{"Alle", "Kart", "Situasjonsplan", "Plan", "Snitt",
                                                    "Fasade", "Detaljer", "Branntegninger", "Andre"}));
    EXPECT_EQ(lists.leaseTypes, (QStringList{"Alle", "Utleie", "Innleie", "Utleie Internt"}));
    // The category chosen at the start is the fourth entry of its list, not the first.
    EXPECT_EQ(g.Tegning_kategori.text(), QStringLiteral("Plan"));
}
