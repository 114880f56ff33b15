#pragma once

#include "data/DataLayer.h"

#include <QString>

namespace eira::shell {

// The two idents set apart from the other users, settings of the dataset (VAKTER and QF unless it names
// others): the administrator, who has every right, and a second ident that may open the system functions
// but otherwise has the rights its rows give it. A blank setting sets no one apart.
QString administratorIdent();
QString systemIdent();

// The rights class (0 to 4) of a user for a table or procedure name: the
// administrator has 4; otherwise the user's row for the name, or else his
// "Alle" row, or else 0. Names are compared without regard to case. Read
// afresh at every call, so a changed row applies to the next window opened.
int Hent_rettighet(data::DataLayer& layer, const QString& ident, const QString& name);

// The lock of the system functions (the user and dataset forms, the import
// template and the GAB import): true for the administrator and the system
// ident, compared exactly with the logged-in ident; anyone else is told
// "Denne funksjonen krever system-rettighet!" and gets false.
bool Sjekk_systemrettighet();

// Before anyone has logged in, the dataset list is all there is to use, and whoever starts the program
// chooses the dataset (a fresh installation must be entered): every right, until the login says whose
// rights they are.
void installStartUpRights();

// Lets the forms ask the logged-in user's rights and stamp records with his
// ident. The program start calls it once; the lookup reads the current
// dataset's tables through a data layer of its own, so it never disturbs the
// record buffers of the window that asks.
void installFormEnvironment();

} // namespace eira::shell
