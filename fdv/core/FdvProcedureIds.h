#pragma once

#include "platform/core/ProcedureId.h"

#include <array>

// The procedures of FDV maintenance that menus, toolbar buttons and the windows of
// other libraries start and call by id. Any library may include this header;
// only the library that builds a window registers it.
namespace eira::fdv::ids {

using platform::ProcedureId;

inline constexpr ProcedureId BrowFDV_Objekt{"BrowFDV_Objekt"};
inline constexpr ProcedureId BrowFDV_ObjektBygning{"BrowFDV_ObjektBygning"};
inline constexpr ProcedureId FormBygning_FDV_objekt{"FormBygning_FDV_objekt"};
inline constexpr ProcedureId BrowServiceavtaler{"BrowServiceavtaler"};
inline constexpr ProcedureId FormServiceavtale{"FormServiceavtale"};
inline constexpr ProcedureId BrowTilstand{"BrowTilstand"};
inline constexpr ProcedureId FormTilstand{"FormTilstand"};
inline constexpr ProcedureId BrowTiltak{"BrowTiltak"};
inline constexpr ProcedureId FormTiltak{"FormTiltak"};
inline constexpr ProcedureId BrowPaalegg{"BrowPaalegg"};
inline constexpr ProcedureId FormPaalegg{"FormPaalegg"};
inline constexpr ProcedureId BrowBudsjett{"BrowBudsjett"};
inline constexpr ProcedureId FormInvestering{"FormInvestering"};
inline constexpr ProcedureId BrowForbindelser{"BrowForbindelser"};
inline constexpr ProcedureId BrowLeverand{"BrowLeverand"};
inline constexpr ProcedureId BrowNS3453{"BrowNS3453"};
inline constexpr ProcedureId BrowNS3454{"BrowNS3454"};
inline constexpr ProcedureId BrowNS3457{"BrowNS3457"};
inline constexpr ProcedureId BrowNS3424{"BrowNS3424"};
inline constexpr ProcedureId BrowRisko_HMS{"BrowRisko_HMS"};
inline constexpr ProcedureId BrowStandardtekster{"BrowStandardtekster"};
inline constexpr ProcedureId BrowPaaleggstyper{"BrowPaaleggstyper"};
inline constexpr ProcedureId BrowProsjekt{"BrowProsjekt"};
inline constexpr ProcedureId FormPaaleggtype{"FormPaaleggtype"};
inline constexpr ProcedureId Avskrivning{"Avskrivning"};

// clang-format off
// Every id above: the registry test walks this list.
inline constexpr std::array kProcedures{
    BrowFDV_Objekt,
    BrowFDV_ObjektBygning,
    FormBygning_FDV_objekt,
    BrowServiceavtaler,
    FormServiceavtale,
    BrowTilstand,
    FormTilstand,
    BrowTiltak,
    FormTiltak,
    BrowPaalegg,
    FormPaalegg,
    BrowBudsjett,
    FormInvestering,
    BrowForbindelser,
    BrowLeverand,
    BrowNS3453,
    BrowNS3454,
    BrowNS3457,
    BrowNS3424,
    BrowRisko_HMS,
    BrowStandardtekster,
    BrowPaaleggstyper,
    BrowProsjekt,
    FormPaaleggtype,
    Avskrivning,
};

// The ids above whose windows are not built yet: whatever starts them is
// disabled. An id leaves this list in the change that registers it.
inline constexpr std::array kNotYetBuilt{
    BrowTilstand,
    BrowTiltak,
};
// clang-format on

} // namespace eira::fdv::ids
