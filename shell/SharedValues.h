#pragma once

#include "shell/Setting.h"

// Every shared value that windows bind their controls and filter bars to and that no settings file keeps,
// each declared here once: what the windows call it. The values a settings file keeps are declared in
// shell/Settings.h; a value is declared in one of the two, never in both.
namespace eira::shell::values {

using G = Globals;

// Filters and selections of lists and reports.
inline const Shared<FixedText<4>> Kommunenummer{.member = &G::Kommunenummer,
                                                .label = QStringLiteral("Kommunenummer:")};
inline const Shared<FixedText<20>> Tegning_kategori{.member = &G::Tegning_kategori,
                                                    .label = QStringLiteral("Tegningskategori:")};
inline const Shared<FixedText<20>> Fra_eiendom{.member = &G::Fra_eiendom,
                                               .label = QStringLiteral("Fra eiendom:")};
inline const Shared<FixedText<20>> Til_eiendom{.member = &G::Til_eiendom,
                                               .label = QStringLiteral("Til eiendom:")};
inline const Shared<FixedText<15>> Fra_leietaker{.member = &G::Fra_leietaker,
                                                 .label = QStringLiteral("Leietaker nr:")};
inline const Shared<FixedText<15>> Til_leietaker{.member = &G::Til_leietaker,
                                                 .label = QStringLiteral("Til leietaker nr:")};
inline const Shared<FixedText<4>> Avtale_aar{.member = &G::Avtale_aar,
                                             .label = QStringLiteral("Leieavtale:")};
inline const Shared<qint32> Avtaledato_filter{.member = &G::Avtaledato_filter,
                                              .label = QStringLiteral("Avtaledato:")};
inline const Shared<FixedText<20>> Ansvar{.member = &G::Ansvar, .label = QStringLiteral("Forslag ansvar")};
inline const Shared<FixedText<4>> Konto{.member = &G::Konto, .label = QStringLiteral("Konto:")};
inline const Shared<FixedText<50>> Serienummer{.member = &G::Serienummer,
                                               .label = QStringLiteral("Serienummer:")};
inline const Shared<FixedText<50>> Filter_oppdrag{.member = &G::Filter_oppdrag,
                                                  .label = QStringLiteral("Filter oppdrag:")};
inline const Shared<qint32> Rapportdato{.member = &G::Rapportdato,
                                        .label = QStringLiteral("Angi ev. dato for utvalget:")};

// Switches and choices of single windows.
inline const Shared<quint8> Konverter_alle{.member = &G::Konverter_alle,
                                           .label = QStringLiteral("Konverter alle")};
inline const Shared<FixedText<10>> TypeFile{.member = &G::TypeFile, .label = QStringLiteral("Type File")};

} // namespace eira::shell::values
