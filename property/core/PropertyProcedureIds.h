#pragma once

#include "platform/core/ProcedureId.h"

#include <array>

// The procedures of the property register that menus, toolbar buttons and the windows of
// other libraries start and call by id. Any library may include this header;
// only the library that builds a window registers it, in registerPropertyProcedures()
// (property/PropertyProcedures.h).
namespace eira::property::ids {

using platform::ProcedureId;

inline constexpr ProcedureId BrowEiendommer{"BrowEiendommer"};
inline constexpr ProcedureId SelectEiendom{"SelectEiendom"};
inline constexpr ProcedureId BrowBygninger{"BrowBygninger"};
inline constexpr ProcedureId SelectBygninger{"SelectBygninger"};
inline constexpr ProcedureId FormBygning{"FormBygning"};
inline constexpr ProcedureId FormBygning_del{"FormBygning_del"};
inline constexpr ProcedureId BrowRom{"BrowRom"};
inline constexpr ProcedureId FormRom{"FormRom"};
inline constexpr ProcedureId BrowTegninger{"BrowTegninger"};
inline constexpr ProcedureId FormTegning{"FormTegning"};
inline constexpr ProcedureId FormDokument{"FormDokument"};
inline constexpr ProcedureId BrowLog{"BrowLog"};
inline constexpr ProcedureId SelectLog{"SelectLog"};
inline constexpr ProcedureId FormLog{"FormLog"};

// clang-format off
// Every id above: the registry test walks this list.
inline constexpr std::array kProcedures{
    BrowEiendommer,
    SelectEiendom,
    BrowBygninger,
    SelectBygninger,
    FormBygning,
    FormBygning_del,
    BrowRom,
    FormRom,
    BrowTegninger,
    FormTegning,
    FormDokument,
    BrowLog,
    SelectLog,
    FormLog,
};

// The ids above whose windows are not built yet: whatever starts them is
// disabled. An id leaves this list in the change that registers it.
inline constexpr std::array<ProcedureId, 0> kNotYetBuilt{};
// clang-format on

} // namespace eira::property::ids
