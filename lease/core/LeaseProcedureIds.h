#pragma once

#include "platform/core/ProcedureId.h"

#include <array>

// The procedures of leases, tenants and rent that menus, toolbar buttons and the windows of
// other libraries start and call by id. Any library may include this header;
// only the library that builds a window registers it, in registerLeaseProcedures() (lease/LeaseProcedures.h).
namespace eira::lease::ids {

using platform::ProcedureId;

inline constexpr ProcedureId BrowLeietakere{"BrowLeietakere"};
inline constexpr ProcedureId SelectLeietakere{"SelectLeietakere"};
inline constexpr ProcedureId FormLeietakere{"FormLeietakere"};
inline constexpr ProcedureId BrowLeieavtaler{"BrowLeieavtaler"};
inline constexpr ProcedureId FormLeieavtale{"FormLeieavtale"};
inline constexpr ProcedureId FormLeieObjekt{"FormLeieObjekt"};
inline constexpr ProcedureId FormLeieavtale_rom{"FormLeieavtale_rom"};
inline constexpr ProcedureId BrowHusleier{"BrowHusleier"};
inline constexpr ProcedureId BrowAvtalepart{"BrowAvtalepart"};
inline constexpr ProcedureId BrowKunde{"BrowKunde"};
inline constexpr ProcedureId SelectKunde{"SelectKunde"};
inline constexpr ProcedureId BrowIndeks{"BrowIndeks"};
inline constexpr ProcedureId BrowIndeks_type{"BrowIndeks_type"};
inline constexpr ProcedureId BrowFaktura_tekster{"BrowFaktura_tekster"};
inline constexpr ProcedureId SelectLeieavtaler{"SelectLeieavtaler"};
inline constexpr ProcedureId SelectLeietaker_bygning{"SelectLeietaker_bygning"};

// clang-format off
// Every id above: the registry test walks this list.
inline constexpr std::array kProcedures{
    BrowLeietakere,
    SelectLeietakere,
    FormLeietakere,
    BrowLeieavtaler,
    FormLeieavtale,
    FormLeieObjekt,
    FormLeieavtale_rom,
    BrowHusleier,
    BrowAvtalepart,
    BrowKunde,
    SelectKunde,
    BrowIndeks,
    BrowIndeks_type,
    BrowFaktura_tekster,
    SelectLeieavtaler,
    SelectLeietaker_bygning,
};

// The ids above whose windows are not built yet: whatever starts them is
// disabled. An id leaves this list in the change that registers it.
inline constexpr std::array kNotYetBuilt{
    BrowLeieavtaler,
};
// clang-format on

} // namespace eira::lease::ids
