#pragma once

#include <QString>

#include <array>

namespace eira::ui {

// The procedures that windows start or call in other libraries, and that the
// main window's menus and toolbar start: each by the program's own name. A
// window library reaches another's windows only by these ids through the
// registry (ui/ProcedureRegistry.h), so an id that nothing has registered yet
// disables what would start it rather than breaking the build or the run.
//
// One line per procedure; the list keeps the ids and their names together.
#define EIRA_PROCEDURE_IDS(X)                                                                                \
    /* shell */                                                                                              \
    X(Login)                                                                                                 \
    X(BrowDatasett)                                                                                          \
    X(BrowSaksbehandlere)                                                                                    \
    X(FormSaksbeh)                                                                                           \
    X(BrowMedarbeidere)                                                                                      \
    X(BrowPostadresser)                                                                                      \
    X(Konverter_Katalog)                                                                                     \
    X(FormInnstillinger)                                                                                     \
    X(OmProgrammet)                                                                                          \
    /* property */                                                                                           \
    X(BrowEiendommer)                                                                                        \
    X(BrowBygninger)                                                                                         \
    X(FormBygning)                                                                                           \
    X(SelectEiendom)                                                                                         \
    X(FormRom)                                                                                               \
    X(BrowIndeks_type)                                                                                       \
    X(BrowLog)                                                                                               \
    X(BrowTegninger)                                                                                         \
    /* lease */                                                                                              \
    X(BrowKunde)                                                                                             \
    X(SelectKunde)                                                                                           \
    X(BrowIndeks)                                                                                            \
    X(BrowLeieavtaler)                                                                                       \
    X(BrowHusleier)                                                                                          \
    X(BrowAvtalepart)                                                                                        \
    X(BrowFaktura_tekster)                                                                                   \
    X(BrowLeietakere)                                                                                        \
    /* fdv */                                                                                                \
    X(BrowForbindelser)                                                                                      \
    X(BrowLeverand)                                                                                          \
    X(BrowNS3453)                                                                                            \
    X(BrowNS3454)                                                                                            \
    X(BrowNS3457)                                                                                            \
    X(BrowNS3424)                                                                                            \
    X(BrowRisko_HMS)                                                                                         \
    X(BrowStandardtekster)                                                                                   \
    X(BrowPaaleggstyper)                                                                                     \
    X(BrowFDV_Objekt)                                                                                        \
    X(BrowFDV_ObjektBygning)                                                                                 \
    X(BrowBudsjett)                                                                                          \
    X(BrowServiceavtaler)                                                                                    \
    X(BrowTilstand)                                                                                          \
    X(BrowTiltak)                                                                                            \
    X(BrowPaalegg)                                                                                           \
    /* reports */                                                                                            \
    X(Import)                                                                                                \
    X(GABImport)                                                                                             \
    X(BrowRapport)                                                                                           \
    /* rooms and building parts, and the windows of other areas that their tabs call */                      \
    X(BrowRom)                                                                                               \
    X(FormBygning_del)                                                                                       \
    X(FormDokument)                                                                                          \
    X(FormLeietakere)                                                                                        \
    X(FormLeieavtale_rom)                                                                                    \
    X(FormLeieavtale)                                                                                        \
    /* case log and buildings list: their own windows, and the windows they name elsewhere */                \
    X(SelectLog)                                                                                             \
    X(FormLog)                                                                                               \
    X(SelectBygninger)                                                                                       \
    X(SelectLeietakere)                                                                                      \
    X(FormTilstand)                                                                                          \
    X(FormTiltak)                                                                                            \
    X(FormLeieObjekt)                                                                                        \
    X(FormTegning)                                                                                           \
    X(FormBygning_FDV_objekt)                                                                                \
    X(FormServiceavtale)                                                                                     \
    X(FormPaalegg)                                                                                           \
    X(FormInvestering)                                                                                       \
    /* properties list: the forms of other areas it reaches */                                               \
    X(FormMedarbeidere_Eiendom)                                                                              \
    X(FormMedarbeidere)                                                                                      \
    X(SelectRapport)

enum class ProcedureId {
#define EIRA_PROCEDURE_ENUMERATOR(name) name,
    EIRA_PROCEDURE_IDS(EIRA_PROCEDURE_ENUMERATOR)
#undef EIRA_PROCEDURE_ENUMERATOR
};

inline constexpr auto kProcedureIds = std::to_array<ProcedureId>({
#define EIRA_PROCEDURE_ENTRY(name) ProcedureId::name,
    EIRA_PROCEDURE_IDS(EIRA_PROCEDURE_ENTRY)
#undef EIRA_PROCEDURE_ENTRY
});

// The program's own name of the procedure, as the error manager and the users know it.
QString procedureName(ProcedureId id);

} // namespace eira::ui
