/*
 * Declares constants that describe settings, while the values themselves live in Globals and are
 * reached through each constant's member pointer. For the files, settingKey() picks the text form
 * from the value's type (decimal, real, whole number, padded or plain text), and readKeys and
 * putKeys run the resulting keys. For the windows, shared() binds a control to the same member and
 * tells the other controls bound to it of a store. Defaults are worked out when settingKey() is
 * called, not when these constants are built.
 */
#pragma once

#include "platform/core/DayNumber.h"
#include "shell/Setting.h"

// Every shared value a settings file keeps, each declared here once: its key, what a missing key gives
// (the value it starts with, shell/Globals.h, unless given here) and what the windows call it. The
// workstation's and the dataset's files (shell/WorkstationSettings.cpp, shell/DatasetSettings.cpp) say which
// of them they keep, the settings window and the other windows bind their controls to them.
namespace eira::shell::settings {

using G = Globals;
using platform::Decimal;
// A setting that names no section is kept under "Global" instead, and the same key under the other
// section is a separate entry.
inline const QString kRapport = QStringLiteral("RAPPORT");
inline const SettingsFile kFaktura = SettingsFile::Faktura;

// Today, for a date range that starts without a setting.
inline qint32 today()
{
    // Handed to the date settings as a function, not as a value, so the day is looked up when
    // settingKey() builds the key and not when the constants are initialised. A key that is kept
    // and read again later still gives the day it was built.
    return platform::todayDayNumber();
}

// The workstation's.
inline const Setting<FixedText<4>> Aar{
    .member = &G::Aar, .key = QStringLiteral("Aar"), .label = QStringLiteral("År:")};
// Shares its label with Aar, so only the key tells the two apart in the file. Two settings with
// the same file, section and key would overwrite each other in putKeys, the later one in the list
// winning.
inline const Setting<FixedText<4>> Aar2{
    .member = &G::Aar2, .key = QStringLiteral("Aar2"), .label = QStringLiteral("År:")};
// A day number, written to Faktura.ini as a plain whole number. With no `missing` given, a file
// without the key yields the value the member starts with.
inline const Setting<qint32> Betalt_dato{
    .member = &G::Betalt_dato, .key = QStringLiteral("Betalt_dato"), .file = kFaktura};
inline const Setting<quint8> Kun_ikke_betalt{
    .member = &G::Kun_ikke_betalt, .key = QStringLiteral("Kun_ikke_betalt"), .file = kFaktura};
// A flag is a whole number in the file: "1" reads as 1, while a word such as "true" is no number
// and reads as 0.
inline const Setting<quint8> Kalkuler_fellesareal{.member = &G::Kalkuler_fellesareal,
                                                  .key = QStringLiteral("Kalkuler_fellesareal"),
                                                  .label = QStringLiteral("Kalkuler fellesareal automatisk")};
inline const Setting<quint8> Kalkuler_rom{.member = &G::Kalkuler_rom,
                                          .key = QStringLiteral("Kalkuler_rom"),
                                          .label =
                                              QStringLiteral("Kalkuler rom til bygning når rom er endret")};
inline const Setting<FixedText<20>> Budsjettkonto{
    .member = &G::Budsjettkonto, .key = QStringLiteral("Budsjettkonto"), .label = QStringLiteral("Konto:")};
// Written at its full width of 11 inside quotes, so "123" is followed by eight blanks before the
// closing quote. The padded form takes no default: a missing key gives a blank text, whatever the
// member starts with.
inline const Setting<FixedText<11>> Bygning_nr{.member = &G::Bygning_nr,
                                               .key = QStringLiteral("Bygning_nr"),
                                               .label = QStringLiteral("Bygning nr:"),
                                               .padded = true};
// The designators must keep the order of the fields in Setting, with `label` before `missing` and
// `missing` before `padded`, or the declaration does not compile.
inline const Setting<qint32> Fra_dato{.member = &G::Fra_dato,
                                      .key = QStringLiteral("Fra_dato"),
                                      .label = QStringLiteral("Fra dato:"),
                                      .missing = today};
// With both date keys missing, the range is the single day on which the keys were built.
inline const Setting<qint32> Til_dato{.member = &G::Til_dato,
                                      .key = QStringLiteral("Til_dato"),
                                      .label = QStringLiteral("Til dato:"),
                                      .missing = today};
// The 1 applies only when the key is missing. A stored "0" stays 0, and so does a text that is no
// number.
inline const Setting<quint8> Skjul_avsluttet{.member = &G::Skjul_avsluttet,
                                             .key = QStringLiteral("Skjul_avsluttet"),
                                             .label = QStringLiteral("Skjul tilbud og avsluttet"),
                                             .missing = [] { return quint8(1); }};
// Both ends of the building range are padded like Bygning_nr, so their trailing blanks are kept in
// the file and a missing key leaves that end blank.
inline const Setting<FixedText<11>> Fra_bygning_nr{.member = &G::Fra_bygning_nr,
                                                   .key = QStringLiteral("Fra_bygning_nr"),
                                                   .label = QStringLiteral("Fra bygning nr:"),
                                                   .padded = true};
inline const Setting<FixedText<11>> Til_bygning_nr{.member = &G::Til_bygning_nr,
                                                   .key = QStringLiteral("Til_bygning_nr"),
                                                   .label = QStringLiteral("Til bygning nr:"),
                                                   .padded = true};
// A real key ignores the default that Setting offers, so a missing key gives 0. It is written in
// the shortest form that reads back as the same double, 1.1 as "1.1".
inline const Setting<double> Indeks{.member = &G::Indeks, .key = QStringLiteral("Indeks")};
inline const Setting<qint32> Indeks_dato{
    .member = &G::Indeks_dato, .key = QStringLiteral("Indeks_dato"), .label = QStringLiteral("Indeks dato:")};
// A file without the key gives the text "Alle". Avtale_status has no such default and falls back
// on its member's starting value.
inline const Setting<FixedText<20>> Avtaletype{
    .member = &G::Avtaletype,
    .key = QStringLiteral("Avtaletype"),
    .label = QStringLiteral("Avtaletype:"),
    .missing = [] { return FixedText<20>(QStringLiteral("Alle")); }};
inline const Setting<FixedText<20>> Avtale_status{.member = &G::Avtale_status,
                                                  .key = QStringLiteral("Avtale_status"),
                                                  .label = QStringLiteral("Avtalestatus:")};
inline const Setting<quint8> Kun_ledige_rom{.member = &G::Kun_ledige_rom,
                                            .key = QStringLiteral("Kun_ledige_rom"),
                                            .label = QStringLiteral("Kun ledige rom")};
// The label can be reworded freely, but the key cannot: saved values are found by it, and under a
// new key the old value would read as missing.
inline const Setting<quint8> Kun_lopende{.member = &G::Kun_lopende,
                                         .key = QStringLiteral("Kun_lopende"),
                                         .label = QStringLiteral("Kun løpende avtaler")};
inline const Setting<FixedText<10>> Eierforhold{
    .member = &G::Eierforhold, .key = QStringLiteral("Eierforhold"), .label = QStringLiteral("Eierforhold:")};
inline const Setting<quint8> Vis_bilder{
    .member = &G::Vis_bilder, .key = QStringLiteral("Vis_bilder"), .label = QStringLiteral("Vis bilder")};
inline const Setting<quint8> Vis_farger{
    .member = &G::Vis_farger, .key = QStringLiteral("Vis_farger"), .label = QStringLiteral("Vis farger")};
// The 200 is also the typing limit, as shared() passes the text's width on to the control.
inline const Setting<FixedText<200>> TempPath{.member = &G::TempPath,
                                              .key = QStringLiteral("TempPath"),
                                              .label = QStringLiteral("Katalog for midlertidige filer:")};
inline const Setting<quint8> Felleskostader_faktura{
    .member = &G::Felleskostader_faktura,
    .key = QStringLiteral("Felleskostader_faktura"),
    .label = QStringLiteral("Medta akonto felleskostnader i faktura")};
inline const Setting<quint8> SpesifiserKapitalandel{.member = &G::SpesifiserKapitalandel,
                                                    .key = QStringLiteral("SpesifiserKapitalandel"),
                                                    .label = QStringLiteral("Spesifiser kapitalandel")};
inline const Setting<FixedText<255>> RappGenRunFile{
    .member = &G::RappGenRunFile,
    .key = QStringLiteral("RappGenRunFile"),
    .section = kRapport,
    .label = QStringLiteral("Programfile runtime rapportgenerator:")};
inline const Setting<FixedText<255>> RappGenFile{.member = &G::RappGenFile,
                                                 .key = QStringLiteral("RappGenFile"),
                                                 .section = kRapport,
                                                 .label = QStringLiteral("Programfile rapportgenerator:")};
// Workbook exports open the finished file with this program when it exists, and otherwise with the
// desktop's program for .xlsx files (shell/Regneark.h).
inline const Setting<FixedText<255>> RegnearkFile{.member = &G::RegnearkFile,
                                                  .key = QStringLiteral("RegnearkFile"),
                                                  .section = kRapport,
                                                  .label = QStringLiteral("Programfile regneark:")};
inline const Setting<FixedText<200>> WordFile{.member = &G::WordFile,
                                              .key = QStringLiteral("WordFile"),
                                              .section = kRapport,
                                              .label = QStringLiteral("Programfile MS-Word")};
inline const Setting<FixedText<255>> StandardRapportFile{.member = &G::StandardRapportFile,
                                                         .key = QStringLiteral("StandardRapportFile"),
                                                         .section = kRapport,
                                                         .label = QStringLiteral("Standard rapport file:")};
inline const Setting<FixedText<200>> PrinterDevice{
    .member = &G::PrinterDevice, .key = QStringLiteral("PrinterDevice"), .section = kRapport};
inline const Setting<quint8> Docx{
    .member = &G::Docx, .key = QStringLiteral("Docx"), .label = QStringLiteral("Docx-format")};
// Workbook exports are written as .xlsx whatever this holds (shell/Regneark.h), so clearing it
// does not bring back the .xls format there.
inline const Setting<quint8> Xlsx{
    .member = &G::Xlsx, .key = QStringLiteral("Xlsx"), .label = QStringLiteral("Xlsx-format")};

// The dataset's (the index type is written into the workstation's file as well).
inline const Setting<FixedText<20>> Type{.member = &G::Type,
                                         .key = QStringLiteral("Type"),
                                         .file = kFaktura,
                                         .label = QStringLiteral("Standard fakturatype:")};
// A number beyond 16 bits is held at the nearest bound when read: "40000" becomes 32767 instead of
// wrapping to a negative number.
inline const Setting<qint16> Nr{.member = &G::Nr, .key = QStringLiteral("Nr"), .file = kFaktura};
inline const Setting<FixedText<200>> Mal_navn{.member = &G::Mal_navn,
                                              .key = QStringLiteral("Mal_navn"),
                                              .section = kRapport,
                                              .label = QStringLiteral("Mal leieavtale:")};
// One decimal place and five digits in all, so the largest rate read is 9999.9, and "12.25" is
// rounded to 12.3. The same `places` rounds what a control stores, so it should agree with the
// places of the default.
inline const Setting<Decimal> Sats_MVA{.member = &G::Sats_MVA,
                                       .key = QStringLiteral("Sats_MVA"),
                                       .label = QStringLiteral("Sats MVA:"),
                                       .missing = [] { return Decimal::fromDouble(25.0, 1); },
                                       .digits = 5,
                                       .places = 1};
// Whole amounts only: "1500.90" reads as 1500, the fraction being cut off and not rounded.
inline const Setting<qint32> Felleskostnader{.member = &G::Felleskostnader,
                                             .key = QStringLiteral("Felleskostnader"),
                                             .label = QStringLiteral("Gjeldende beløp for felleskostnader:")};
// `file` says which of the two file names is meant, not whose it is, so this one declaration can
// serve both the workstation's and the dataset's Eiravolding.ini.
inline const Setting<FixedText<4>> Indeks_type{
    .member = &G::Indeks_type, .key = QStringLiteral("Indeks_type"), .label = QStringLiteral("Indekstype:")};
// Six months apply only to a missing key. A stored number is held within the byte: "300" reads as
// 255 and "-1" as 0.
inline const Setting<quint8> Oppsigelsefrist{.member = &G::Oppsigelsefrist,
                                             .key = QStringLiteral("Oppsigelsefrist"),
                                             .label = QStringLiteral("Oppsigelsefrist i måneder:"),
                                             .missing = [] { return quint8(6); }};
inline const Setting<FixedText<15>> Utleier_nr{.member = &G::Utleier_nr,
                                               .key = QStringLiteral("Utleier_nr"),
                                               .label = QStringLiteral("Standard utleier:")};
inline const Setting<quint8> Utleier_MVA{.member = &G::Utleier_MVA,
                                         .key = QStringLiteral("Utleier_MVA"),
                                         .label = QStringLiteral("Er utleier frivillig registrert for MVA")};
// A whole number, unlike the index that goes with it, so decimals in the file are lost when it is
// read.
inline const Setting<qint32> Eiers_FDV_kostnad_m2{.member = &G::Eiers_FDV_kostnad_m2,
                                                  .key = QStringLiteral("Eiers_FDV_kostnad_m2"),
                                                  .label = QStringLiteral("Eiers FDV kostnader per m2:")};
// Held as whole percent: a missing key gives 80, and "72.5" reads as 72.
inline const Setting<quint8> Regulert_andel_kapital{.member = &G::Regulert_andel_kapital,
                                                    .key = QStringLiteral("Regulert_andel_kapital"),
                                                    .label =
                                                        QStringLiteral("Andel regulert kapitalkostnad i %:"),
                                                    .missing = [] { return quint8(80); }};
// The default is a full 100 percent, so a dataset without the key differs here from the capital
// share, which falls back on 80.
inline const Setting<quint8> Regulert_andel_eiers_FDV{
    .member = &G::Regulert_andel_eiers_FDV,
    .key = QStringLiteral("Regulert_andel_eiers_FDV"),
    .label = QStringLiteral("Andel regulert eiers FDV kostnader i %:"),
    .missing = [] { return quint8(100); }};
// Declared as a double to keep its decimals. As with Indeks, a missing key gives 0 and a `missing`
// function added here would have no effect.
inline const Setting<double> Eiers_FDV_kostnad_m2_indeks{
    .member = &G::Eiers_FDV_kostnad_m2_indeks,
    .key = QStringLiteral("Eiers_FDV_kostnad_m2_indeks"),
    .label = QStringLiteral("Eiers FDV kostnad per m2 indeks:")};
// Carries the same label as Indeks_dato but has a member and a key of its own, so storing one
// leaves the other unchanged.
inline const Setting<qint32> Eiers_FDV_kostnad_m2_dato{.member = &G::Eiers_FDV_kostnad_m2_dato,
                                                       .key = QStringLiteral("Eiers_FDV_kostnad_m2_dato"),
                                                       .label = QStringLiteral("Indeks dato:")};
// The key has a capital F where the member has a small one. The file is searched with the key's
// text, so keep that spelling when renaming the member.
inline const Setting<FixedText<200>> Programfile_faktura{.member = &G::Programfile_faktura,
                                                         .key = QStringLiteral("Programfile_Faktura"),
                                                         .label =
                                                             QStringLiteral("Programfile Fakturaprogram:")};
// Kept with the dataset, whose directory guards them as it guards the users and their rights: a file the
// user alone keeps must not make him the administrator.
inline const Setting<FixedText<10>> Administrator_ident{.member = &G::Administrator_ident,
                                                        .key = QStringLiteral("Administrator_ident")};
// Sjekk_systemrettighet compares this exactly, so a difference in case is enough to refuse the
// user. Hent_rettighet does not look at it, and the ident's rights classes come from its rows.
inline const Setting<FixedText<10>> System_ident{.member = &G::System_ident,
                                                 .key = QStringLiteral("System_ident")};

} // namespace eira::shell::settings
