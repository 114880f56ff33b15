#pragma once

#include "shell/Globals.h"

#include <QDate>
#include <QString>

#include <vector>

namespace eira::test {

// A value the user gives a window before it shows the seeded row (a list's filter) or stores a new
// record (a form): typed into the entry after the prompt, chosen in its drop list, or the option of that
// name clicked. "%year" is this year, "%n" a number of four digits of its own for each new record, "%date" a
// day of its own after today, "%building" the number of the building the lists share (none when blank).
struct Typed {
    const char* prompt;
    const char* value;
    bool whenBlank = false; // typed only into an entry that shows nothing yet (its caller primed none)
};

// The text a Typed stands for; `number` counts the numbers and days given out, each of its own.
inline QString typedValue(const Typed& t, int& number)
{
    const int day = ++number;
    const int own = ++number;
    return QString::fromUtf8(t.value)
        .replace(QStringLiteral("%year"), QString::number(QDate::currentDate().year()))
        .replace(QStringLiteral("%date"),
                 QDate::currentDate().addDays(day).toString(QStringLiteral("dd.MM.yy")))
        .replace(QStringLiteral("%n"), QString::number(own))
        .replace(QStringLiteral("%building"), shell::glo().Bygning_nr.text().left(9).trimmed());
}

// What the user types into a form that "Ny" opens before its OK stores it. A form the walk meets that is
// not here fails it.
struct FormCase {
    const char* form;
    std::vector<Typed> typed = {};
};

inline const std::vector<FormCase>& forms()
{
    static const std::vector<FormCase> table = {
        {"FormDatasett"},
        {"FormKunde"},
        {"FormMedarbeidere"},
        {"FormSaksbeh", {{"Ident:", "KARI%n"}}},
        {"FormForbindelse"},
        {"FormLeverand"},
        {"FormNS3457"},
        {"FormStandardtekst"},
        {"FormPaaleggtype"},
        {"Form_Import"},
        {"FormLeieavtale", {{"Indeks:", "100"}}},
        {"FormLeieObjekt", {{"Bygning nr:", "100"}, {"Del:", "%n"}}},
        {"FormTilstand"},
        // The register primes a new measure with no building: made while it is narrowed to one, the
        // measure names it.
        {"FormTiltak", {{"Bygning nr:", "%building", true}, {"Forslag ansvar:", "Eiers FDV"}}},
        {"FormDokument"},
        {"FormFDV_objekt"},
        {"FormTegning"},
        {"FormBudsjett"},
        {"FormAvtalepart"},
        {"FormEiendom"},
        {"FormBygning", {{"Bygning nr:", "9%n"}}},
        {"FormMedarbeidere_Eiendom"},
        {"FormLog"},
        {"FormBygning_FDV_objekt", {{"Bygning nr:", "100"}, {"Objekt ID:", "S%n"}}},
        {"FormServiceavtale"},
        {"FormRom"},
        {"FormPaalegg"},
        {"FormInvestering", {{"Investeringsår:", "%n"}}},
        {"FormLeietakere"},
        {"FormRapport"},
        {"FormLeieavtale_rom", {{"Rom nr:", "%n"}}},
        {"FormBygning_del", {{"Del:", "%n"}}},
    };
    return table;
}

inline const FormCase* formCaseOf(const QString& form)
{
    for (const FormCase& f : forms())
        if (QString::fromUtf8(f.form) == form)
            return &f;
    return nullptr;
}

} // namespace eira::test
