#pragma once

#include "platform/core/ProcedureId.h"

#include <array>

// The procedures of reports and imports that menus, toolbar buttons and the windows of
// other libraries start and call by id. Any library may include this header;
// only the library that builds a window registers it.
namespace eira::reports::ids {

using platform::ProcedureId;

inline constexpr ProcedureId BrowRapport{"BrowRapport"};
inline constexpr ProcedureId SelectRapport{"SelectRapport"};
inline constexpr ProcedureId Import{"Import"};
inline constexpr ProcedureId GABImport{"GABImport"};
inline constexpr ProcedureId Form_Import{"Form_Import"};
inline constexpr ProcedureId BrowImport_mal{"BrowImport_mal"};
inline constexpr ProcedureId FormImport_mal{"FormImport_mal"};

// clang-format off
// Every id above: the registry test walks this list.
inline constexpr std::array kProcedures{
    BrowRapport,
    SelectRapport,
    Import,
    GABImport,
    Form_Import,
    BrowImport_mal,
    FormImport_mal,
};

// The ids above whose windows are not built yet: whatever starts them is
// disabled. An id leaves this list in the change that registers it.
inline constexpr std::array kNotYetBuilt{
    BrowRapport,
    SelectRapport,
    GABImport,
};
// clang-format on

} // namespace eira::reports::ids
