/*
 * Fills the program's tables with small sample rows that refer to one another. seedEveryRegister()
 * fixes the shared values first (this year, today, one building number and one property number)
 * and passes each row to addRow(), which sets the fields on a primed record and inserts it. The
 * links are plain equal values, such as lease 1 of this year or serial number S1, so a key changed
 * in one row must be changed in the rows that repeat it. The rows referred to are written before
 * those that refer to them.
 */
#pragma once

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "shell/FileNames.h"
#include "ui/Context.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

namespace eira::test {

// Stores a row in a context of its own.
inline void addRow(data::TableRef table, std::initializer_list<std::pair<data::FieldRef, QVariant>> values,
                   const std::function<void(data::Record&)>& more = {})
{
    // The file names are set on the new context before the table's file is taken from it.
    auto c = ui::Context::create();
    shell::Sett_filnavn(c->data());
    data::FileManager& file = c->data().file(table);
    // Priming comes before the values, so what the caller lists has the last word over anything
    // priming puts in the record. A field the caller leaves out keeps its primed content.
    file.prime();
    for (const auto& [field, value] : values)
        file.record().set(field, value);
    // Runs after the listed values and just before the insert, so it can still overwrite them. The
    // default is an empty function, and calling that would throw, hence the test.
    if (more)
        more(file.record());
    // A fatal assertion returns from addRow() alone: the test is marked as failed, but
    // seedEveryRegister() goes on to the next row.
    ASSERT_EQ(file.insert(), data::Result::Ok) << file.messageName().toStdString();
}

// One row in every register a list of the program shows, each written by a context of its own as
// another window or station would have left it; the lists open on them.
inline void seedEveryRegister()
{
    // The year is stored as text and is today's year for every row that has one. It is not taken
    // from the agreement date: seeded on 10 January, the lease below is dated 11 December of the
    // year before, yet still carries the new year.
    const QString year = QString::number(QDate::currentDate().year());
    const qint32 today = platform::todayDayNumber();
    // A main number right-justified in nine characters, as the building form stores it.
    const QString building = QStringLiteral("      100");
    // The property's GAB number as its parts make it: municipality, farm and holding number.
    const QString gab = QStringLiteral("0301   12   1");
    addRow(Tables::Postadresser, {{P_A::POSTNUMMER, "5003"}, {P_A::POSTSTED, "BERGEN"}});
    addRow(Tables::Kunder, {{KUN::KUNDE_NR, "K1"}, {KUN::NAVN, "Kunde AS"}});
    addRow(Tables::Medarbeidere, {{MED::IDENT, "OLA"}, {MED::ETTERNAVN, "Nordmann"}, {MED::FORNAVN, "Ola"}});
    addRow(Tables::Forbindelser, {{FRB::NAVN, "Kari Forbindelse"}, {FRB::FIRMA, "Firma AS"}});
    // Qt reads a plain literal given to a QVariant as UTF-8, so this file must stay in that
    // encoding for names with Norwegian letters.
    addRow(Tables::Lever, {{LEV::LEVER_NR, "L1"}, {LEV::NAVN, "Leverandør AS"}});
    addRow(Tables::NS3453, {{N53::KONTO, "21"}});
    addRow(Tables::NS3454, {{N54::KONTO, "11"}});
    addRow(Tables::NS3457, {{NS3::BYGNINGSTYPE, "111"}});
    addRow(Tables::NS3424, {{NS24::TYPE, "T"}, {NS24::GRAD, "1"}});
    addRow(Tables::Risiko_HMS, {{R_H::TYPE, "S"}, {R_H::GRAD, "1"}});
    addRow(Tables::Standardtekst, {{STT::KATEGORI, "Tilstand"}, {STT::KODE, "T1"}});
    addRow(Tables::Paaleggtype, {{P_T::PAALEGGTYPE, "Brann"}});
    addRow(Tables::I_Type, {{I_T::INDEKS_TYPE, "KPI"}, {I_T::BETEGNELSE, "Konsumprisindeks"}});
    // Dated today, as is the base index of the lease below, so the lease's index type and date
    // match this row.
    addRow(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, today}});
    addRow(Tables::Kommuner, {{KOM::FYLKESNUMMER, "03"}, {KOM::KOMM_NR, "01"}, {KOM::KOMMUNENAVN, "Oslo"}});
    // The parts keep their padding: 4, 5 and 4 characters joined give the 13 characters of the
    // property number above. Without the blanks they would no longer add up to it.
    addRow(Tables::Eiendom, {{EIE::GAB_KNR, "0301"}, {EIE::GAB_GNR, "   12"}, {EIE::GAB_BNR, "   1"}});
    addRow(Tables::Medarbeidere_Eiendom, {{M_E_::IDENT, "OLA"}, {M_E_::GAB_NR, gab}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, building}, {BYG::BYGGNAVN, "Rådhuset"}, {BYG::GAB_NR, gab}});
    addRow(Tables::Rom, {{ROM::BYGNING_NR, building}, {ROM::ROM_NR, "101"}});
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Leietaker AS"}});
    // A lease with its base index: its objects open without the warning of a lease that has none.
    addRow(Tables::Leieavtale, {{L_A::AAR, year},
                                {L_A::AVTALE_NR, 1},
                                {L_A::LEIETAKER_NR, "T1"},
                                {L_A::AVTALEDATO, today - 30},
                                {L_A::SLUTTDATO, today + 365},
                                {L_A::INDEKS_TYPE, "KPI"},
                                {L_A::INDEKS, 100.0},
                                {L_A::INDEKS_DATO, today}});
    // Year and agreement number together point to the lease, here and in the room and rent rows
    // that follow.
    addRow(Tables::Leieavtale_bygning,
           {{L_B::AAR, year}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, building}, {L_B::GAB_NR, gab}});
    addRow(Tables::Leieavtale_rom,
           {{L_R::AAR, year}, {L_R::AVTALE_NR, 1}, {L_R::BYGNING_NR, building}, {L_R::ROM_NR, "101"}});
    addRow(Tables::Husleie, {{H_L::AAR, year},
                             {H_L::AVTALE_NR, 1},
                             {H_L::LEIETAKER_NR, "T1"},
                             {H_L::BETALINGSAAR, year},
                             {H_L::BETALINGSDATO, today}});
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "S1"}});
    // Joins three rows seeded above: the building, its room 101 and the object with serial number
    // S1.
    addRow(Tables::Bygning_FDV_objekt,
           {{B_F::BYGNING_NR, building}, {B_F::ROM_NR, "101"}, {B_F::SERIENUMMER, "S1"}});
    addRow(Tables::Tegninger,
           {{TEG::TEGNING_NR, 1}, {TEG::BYGNING_NR, building}, {TEG::TEGNING_KATEGORI, "Plan"}});
    addRow(Tables::Budsjett_aar, {{BUA::AAR, year}, {BUA::KONTO, "21"}});
    addRow(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "A1"}, {A_P::NAVN, "Avtalepart AS"}});
    addRow(Tables::Serviceavtaler,
           {{SER::AAR, year}, {SER::AVTALE_NR, 1}, {SER::BYGNING_NR, building}, {SER::LEVER_NR, "L1"}});
    addRow(Tables::Log, {{LOG::AAR, year},
                         {LOG::LOG_NR, 1},
                         {LOG::BYGNING_NR, building},
                         {LOG::IDENT, "VAKTER"},
                         {LOG::DATO, today},
                         {LOG::GAB_NR, gab}});
    addRow(Tables::Tilstand,
           {{TIS::AAR, year}, {TIS::NUMMER, 1}, {TIS::BYGNING_NR, building}, {TIS::GAB_NR, gab}});
    addRow(Tables::Tiltak, {{TIT::AAR, year},
                            {TIT::NUMMER, 1},
                            {TIT::BYGNING_NR, building},
                            {TIT::FORSLAG_ANSVAR, "Eiers FDV"},
                            {TIT::GAB_NR, gab}});
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 1}, {P_L::BYGNING_NR, building}, {P_L::PAALEGGTYPE, "Brann"}});
    addRow(Tables::Dokumenter,
           {{DOK::AAR, year}, {DOK::DOKUMENT_NR, 1}, {DOK::BYGNING_NR, building}, {DOK::GAB_NR, gab}});
    addRow(Tables::Investeringer, {{INV::BYGNING_NR, building}, {INV::AAR, year}});
    // Stores only the name of a file; none is created here.
    addRow(Tables::Import, {{IMP::BYGNING_NR, building}, {IMP::TYPEFILE, "Rom"}, {IMP::FILNAVN, "rom.csv"}});
}

} // namespace eira::test
