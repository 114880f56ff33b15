#pragma once

#include "data/DataLayer.h"
#include "platform/core/MessageBox.h"

#include <QString>

#include <functional>

namespace eira::lease {

// A record handed on at once to another register (a tenant to the customers, a contract party to the
// suppliers), outside the update of the record it comes from.
enum class SendOutcome { Added, Replaced, Declined, NotAllowed, Failed };

struct RegisterSend {
    data::TableRef table{-1};
    data::KeyRef key{-1, -1};
    // Whether the user may write the register (its rights class 2 or more).
    bool mayWrite = false;
    // Puts the values the key finds the record by into a blank record.
    std::function<void(data::Record&)> identify;
    // Sets the fields the send gives, on a new record and on one found alike.
    std::function<void(data::Record&)> fill;
    QString added;  // shown when a new record was added; nothing when blank
    QString exists; // asked before a record found is written over (No the default)
    QString existsTitle;
    platform::MessageIcon existsIcon = platform::MessageIcon::Information;
    QString notAllowed; // shown when the user may not write the register
    QString failed;     // shown when the add or the write fails
};

// A send to the contact register (Forbindelser) of a person by name, with its questions and messages; the
// caller's fill gives the fields.
RegisterSend contactSend(const QString& name, bool mayWrite);

// Adds the record when the register has none by the key, or asks and writes it over; says what became of it.
// What the user is told goes through the message box.
SendOutcome sendToRegister(data::DataLayer& layer, const RegisterSend& send);

} // namespace eira::lease
