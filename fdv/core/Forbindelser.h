#pragma once

#include "data/Record.h"

#include <QString>

// The contacts register (Forbindelser): people at firms and authorities, each known by its name alone.
namespace eira::fdv {

// The address a mail to a contact goes to: the local address when there is one, else the general one;
// blank when the contact has neither.
QString contactMailAddress(const data::Record& contact);

} // namespace eira::fdv
