#pragma once

#include "data/Record.h"

#include <QString>

#include <functional>

namespace eira::data {
class DataLayer;
}

// The contacts register (Forbindelser): people at firms and authorities, each known by its name alone.
namespace eira::fdv {

// The address a mail to a contact goes to: the local address when there is one, else the general one;
// blank when the contact has neither.
QString contactMailAddress(const data::Record& contact);

// What another register sends of its contact person: the values the contact's record takes.
struct ContactPerson {
    QString name = {};
    QString firm = {};
    QString address = {};
    QString postNr = {};
    QString phone = {};
    QString mobile = {};
    QString fax = {};
    QString localEmail = {};
    QString email = {};
    QString url = {};
};

enum class ContactSend {
    Added,    // a new contact
    Replaced, // the contact of that name, replaced once the user agreed
    Kept,     // the contact of that name, left as it was
    NoName,   // nothing to send: the person has no name
    Failed,   // the write failed, and was reported
};

// Adds the person to the contacts register, or replaces the contact of the same name (letter case aside,
// as the register's key compares names) when `replace` agrees. The contact's function is blanked and its
// department kept; the record is stamped with `today` and `ident`. Writes the one record and nothing else,
// through the storage's own checks; a write that fails is reported by the file manager.
ContactSend sendToContacts(data::DataLayer& layer, const ContactPerson& person, qint32 today,
                           const QString& ident, const std::function<bool()>& replace);

} // namespace eira::fdv
