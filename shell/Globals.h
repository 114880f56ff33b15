#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/FixedText.h"
#include "ui/FilterBinding.h"

#include <QtGlobal>

namespace eira::shell {

using platform::FixedText;

// The program's shared values: one set for the whole process, read and set
// by every window on the GUI thread. Widths and number types are those the
// values have in the data files and reports, so an assignment cuts as a field
// would. Dates are day numbers (platform/core/DayNumber.h), 0 = no date; a BYTE
// flag is 1 for on. The list's own request and response values and calling-list name
// (ui::Context's request(), response(), caller) belong to each procedure context, not here.
struct Globals {
    // User, paths and programs.
    FixedText<10> Ident;
    FixedText<200> Path; // the program directory; the start-up sets it
    FixedText<200> TempPath;
    FixedText<200> PrinterDevice;
    FixedText<255> RappGenRunFile;
    FixedText<255> RappGenFile;
    FixedText<255> StandardRapportFile;
    FixedText<255> RegnearkFile;
    FixedText<200> WordFile;
    quint8 Xlsx = 0;
    quint8 Docx = 0;

    // Filters and selections shared by lists and reports.
    FixedText<4> Aar;
    FixedText<4> Aar2;
    FixedText<11> Bygning_nr;
    FixedText<100> Filter;
    FixedText<11> Fra_bygning_nr;
    FixedText<11> Til_bygning_nr;
    FixedText<20> Fra_eiendom;
    FixedText<20> Til_eiendom;
    FixedText<15> Fra_leietaker;
    FixedText<15> Til_leietaker;
    FixedText<50> Leietaker_navn;
    FixedText<20> Budsjettkonto;
    FixedText<4> Konto;
    FixedText<20> Ansvar;
    quint8 Prioritet = 0;
    FixedText<50> Serienummer;
    FixedText<4> Kommunenummer;
    FixedText<50> Filter_oppdrag;
    FixedText<4> Avtale_aar;
    qint32 Avtale_nr = 0; // the whole lease number (L_A:AVTALE_NR), never its low 16 bits
    FixedText<20> Avtaletype;
    FixedText<20> Avtale_status = QStringLiteral("Alle");
    FixedText<10> Eierforhold = QStringLiteral("Alle");
    FixedText<20> Tegning_kategori; // "Plan" once the choice lists are filled
    qint32 Avtaledato_filter;       // today, from the start of the run
    qint32 Fra_dato = 0;
    qint32 Til_dato = 0;
    qint32 Rapportdato = 0;
    FixedText<4> Rapportkategori;
    double Indeks = 0;
    qint32 Indeks_dato = 0;

    // Option flags.
    quint8 Skjul_avsluttet = 0;
    quint8 Kun_ledige_rom = 0;
    quint8 Kun_lopende = 0;
    quint8 Vis_bilder = 0;
    quint8 Vis_farger = 0;
    quint8 Kalkuler_rom = 0;
    quint8 Kalkuler_fellesareal = 0;
    quint8 Felleskostader_faktura = 0;
    quint8 SpesifiserKapitalandel = 0;
    quint8 Konverter_alle = 0;

    // Reports, files and the hand-over between windows of different lists.
    quint8 Kopier = 1;
    qint32 Pageno = 1;
    FixedText<10> TypeFile = QStringLiteral("'ted'"); // the apostrophes belong to the value
    FixedText<80> Siste_rapport;
    FixedText<200> Filnavn;
    FixedText<200> Importfil;
    FixedText<200> Temp_bildefil;
    FixedText<4> Tilstand_aar;
    qint32 Tilstand_nummer = 0;
    quint8 Kopier_leieavtale = 0;
    FixedText<4> Kopier_fra_aar;
    qint32 Kopier_fra_nr = 0;

    // The current dataset's settings (DatasetSettings reads and writes them).
    platform::Decimal Sats_MVA = platform::Decimal::fromUnits(0, 1); // DECIMAL(5,1)
    qint32 Felleskostnader = 0;
    FixedText<4> Indeks_type;
    quint8 Oppsigelsefrist = 0;
    FixedText<15> Utleier_nr;
    quint8 Utleier_MVA = 0;
    qint32 Eiers_FDV_kostnad_m2 = 0;
    double Eiers_FDV_kostnad_m2_indeks = 0;
    qint32 Eiers_FDV_kostnad_m2_dato = 0;
    quint8 Regulert_andel_kapital = 0;
    quint8 Regulert_andel_eiers_FDV = 0;
    FixedText<200> Programfile_faktura;
    FixedText<200> Mal_navn;
    // The two idents set apart from the other users (shell/Rights.h).
    FixedText<10> Administrator_ident = QStringLiteral("VAKTER");
    FixedText<10> System_ident = QStringLiteral("QF");
    FixedText<20> Type;
    qint16 Nr = 0;

    // Kept only for the workstation's invoice settings file.
    qint32 Betalt_dato = 0;
    quint8 Kun_ikke_betalt = 0;

    Globals();

    friend bool operator==(const Globals&, const Globals&) = default;
};

// The process's one set of shared values.
Globals& glo();

// The shared values as every run starts with them, before any setting is read.
const Globals& initialGlobals();

// The free-text filter that lists share (`Glo:Filter`): such a list opens with
// the text last accepted in any of them, and the deadline checks set it.
ui::FilterBinding sharedFilter();

} // namespace eira::shell
