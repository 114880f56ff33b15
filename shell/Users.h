#pragma once

#include "ui/Context.h"

namespace eira::ui {
class BrowseWindow;
}

namespace eira::shell {

// The users of the current dataset: each a staff member with a password and
// rights. The list calls the form for its updates; the form opens only for
// the system idents (Sjekk_systemrettighet) and saves only for a user of
// class 4 on "Saksbeh".
QCoro::Task<> BrowSaksbehandlere(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormSaksbeh(std::shared_ptr<ui::Context> context);

// What a staff row dropped on the users list ("TabMedarb") brings about: a
// new user with the dropped ident, as if "&Ny" were pressed with the ident
// filled in.
QCoro::Task<> dropStaffMember(ui::BrowseWindow& list, QString ident);

} // namespace eira::shell
