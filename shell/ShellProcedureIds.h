#pragma once

#include "platform/core/ProcedureId.h"

#include <array>

// The procedures of the shell that menus, toolbar buttons and the windows of
// other libraries start and call by id. Any library may include this header;
// only the library that builds a window registers it, in registerShellProcedures() (shell/Procedures.h).
namespace eira::shell::ids {

using platform::ProcedureId;

inline constexpr ProcedureId Login{"Login"};
inline constexpr ProcedureId BrowDatasett{"BrowDatasett"};
inline constexpr ProcedureId BrowSaksbehandlere{"BrowSaksbehandlere"};
inline constexpr ProcedureId FormSaksbeh{"FormSaksbeh"};
inline constexpr ProcedureId BrowMedarbeidere{"BrowMedarbeidere"};
inline constexpr ProcedureId FormMedarbeidere{"FormMedarbeidere"};
inline constexpr ProcedureId FormMedarbeidere_Eiendom{"FormMedarbeidere_Eiendom"};
inline constexpr ProcedureId BrowPostadresser{"BrowPostadresser"};
inline constexpr ProcedureId Konverter_Katalog{"Konverter_Katalog"};
inline constexpr ProcedureId FormInnstillinger{"FormInnstillinger"};
inline constexpr ProcedureId OmProgrammet{"OmProgrammet"};

// clang-format off
// Every id above: the registry test walks this list.
inline constexpr std::array kProcedures{
    Login,
    BrowDatasett,
    BrowSaksbehandlere,
    FormSaksbeh,
    BrowMedarbeidere,
    FormMedarbeidere,
    FormMedarbeidere_Eiendom,
    BrowPostadresser,
    Konverter_Katalog,
    FormInnstillinger,
    OmProgrammet,
};

// The ids above whose windows are not built yet: whatever starts them is
// disabled. An id leaves this list in the change that registers it.
inline constexpr std::array<ProcedureId, 0> kNotYetBuilt{};
// clang-format on

} // namespace eira::shell::ids
