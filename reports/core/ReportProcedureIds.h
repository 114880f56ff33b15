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
inline constexpr ProcedureId Kjor_rapport{"Kjor_rapport"};
inline constexpr ProcedureId FormRapport{"FormRapport"};
inline constexpr ProcedureId Velg_Rapport_dato{"Velg_Rapport_dato"};
// The built-in reports the runner calls by name; those of rent and cost
// distribution are the lease library's.
inline constexpr ProcedureId Rapport01{"Rapport01"};
inline constexpr ProcedureId Rapport02{"Rapport02"};
inline constexpr ProcedureId Rapport03{"Rapport03"};
inline constexpr ProcedureId Rapport05{"Rapport05"};
inline constexpr ProcedureId Rapport06{"Rapport06"};
inline constexpr ProcedureId Rapport07{"Rapport07"};
inline constexpr ProcedureId Rapport08{"Rapport08"};
inline constexpr ProcedureId Rapport09{"Rapport09"};
inline constexpr ProcedureId Rapport10{"Rapport10"};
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
    Kjor_rapport,
    FormRapport,
    Velg_Rapport_dato,
    Rapport01,
    Rapport02,
    Rapport03,
    Rapport05,
    Rapport06,
    Rapport07,
    Rapport08,
    Rapport09,
    Rapport10,
    Form_Import,
    BrowImport_mal,
    FormImport_mal,
};

// The ids above whose windows are not built yet: whatever starts them is
// disabled. An id leaves this list in the change that registers it.
inline constexpr std::array<ProcedureId, 0> kNotYetBuilt{};
// clang-format on

} // namespace eira::reports::ids
