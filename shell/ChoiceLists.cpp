/*
 * Supplies the fixed choices that the windows' drop-downs and filters offer, held in one object
 * for the whole process. That object starts with empty lists, so fill() has to run before a window
 * reads them. Running it again assigns the lists anew rather than appending, so nothing is
 * doubled.
 */
#include "shell/ChoiceLists.h"

#include "shell/Globals.h"

#include <algorithm>

namespace eira::shell {

namespace {

// The names rights are given on: the data files as the users know them and the two guarded windows. Fixed,
// not taken from the catalogue's files, which name some tables otherwise and hold tables no right is
// given on.
QStringList rightsObjectNames()
{
    // The blank that ends each piece of the literal keeps its last name apart from the first name
    // of the next piece. A doubled or trailing blank would add an empty name to the list.
    QStringList names =
        QStringLiteral(
            "Alle Bygning Bygning_bilde Rom Eiendom Eiendom_bilder Leieavtale_bygning Leieavtale "
            "Leietakere Eiendom_Bygning Avtalepart Medarbeidere_Eiendom Medarbeidere FDV_objekt "
            "Bygning_FDV_objekt Serviceavtaler Dokumenter Tegninger Paalegg Tilstand Tiltak Import "
            "Import_Mal Leieavtale_rom Investeringer Budsjett_aar Standardtekst Husleie Rettighet "
            "Postadresser Kommuner Indeks Ind_type MVA_sats Saksbehandler Seksjon Avdeling NS3453 "
            "NS3454 NS3457 NS3424 Forbind Paaleggtype Kunder Leverand Faktura_tekster Faktura "
            "Faktura_linje Oppdrag Prosjekt Rapport Log FormInnstillinger Konverter_Katalog")
            .split(QLatin1Char(' '));
    // Case is ignored first, so "Faktura" comes before "FDV_objekt", which a plain comparison
    // would put the other way round. Names that differ only in case fall back to the exact
    // comparison, which keeps the order definite.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace

void ChoiceLists::fill(Globals& glo)
{
    rightsObjects = rightsObjectNames();
    rightsLevels = {{QStringLiteral("1"), QStringLiteral("Lese")},
                    {QStringLiteral("2"), QStringLiteral("Skrive")},
                    {QStringLiteral("3"), QStringLiteral("Slette")},
                    {QStringLiteral("4"), QStringLiteral("system")}};
    ownershipKinds = {QStringLiteral("Alle"),    QStringLiteral("Eid"),    QStringLiteral("Leid"),
                      QStringLiteral("Driftet"), QStringLiteral("Festet"), QStringLiteral("Avhendet"),
                      QStringLiteral("Revet")};
    leaseStatuses = {
        QStringLiteral("Alle"),    QStringLiteral("Tilbud"),           QStringLiteral("Aktive"),
        QStringLiteral("Løpende"), QStringLiteral("Under behandling"), QStringLiteral("Oppsigelse"),
        QStringLiteral("Utløpt"),  QStringLiteral("Avsluttet")};
    drawingCategories = {
        QStringLiteral("Alle"),     QStringLiteral("Kart"),           QStringLiteral("Situasjonsplan"),
        QStringLiteral("Plan"),     QStringLiteral("Snitt"),          QStringLiteral("Fasade"),
        QStringLiteral("Detaljer"), QStringLiteral("Branntegninger"), QStringLiteral("Andre")};
    leaseTypes = {QStringLiteral("Alle"), QStringLiteral("Utleie"), QStringLiteral("Innleie"),
                  QStringLiteral("Utleie Internt")};
    // Must be spelled as in drawingCategories above. A later fill() also puts a category chosen
    // since then back to "Plan".
    glo.Tegning_kategori = QStringLiteral("Plan");
}

ChoiceLists& choiceLists()
{
    static ChoiceLists lists;
    return lists;
}

QStringList ChoiceLists::ownershipKindsOnly() const
{
    // Works on a copy, so the shared list keeps "Alle" for the filters: of its seven entries, six
    // are returned.
    QStringList kinds = ownershipKinds;
    kinds.removeIf([](const QString& k) {
        return k.trimmed().compare(QLatin1String("Alle"), Qt::CaseInsensitive) == 0;
    });
    return kinds;
}

} // namespace eira::shell
