#pragma once

#include "data/Record.h"
#include "platform/core/MessageBox.h"

#include <QString>

#include <functional>
#include <optional>

namespace eira::ui {
class FormWindow;
}

namespace eira::shell {

// A firm's form as the registers of firms have it (the suppliers, the customers): its number with the lookup
// in the register of legal entities; on "Generelt" its name, contact person, address, telephones, mail and
// giro; on "Fakturaadresse" an invoice address of its own, while the firm has one, copied from the address
// when the user asks. A register names its fields and what it shows otherwise.
// Who and where a firm is: once as the firm's address, once as its invoice address.
struct FirmAddress {
    data::FieldRef name;
    data::FieldRef contactPerson;
    data::FieldRef function;
    data::FieldRef department;
    data::FieldRef address;
    data::FieldRef postalCode;
};

struct FirmForm {
    QString numberPrompt;
    data::FieldRef number;
    FirmAddress address;
    // Its own page's, copied from `address` when the user asks.
    FirmAddress invoiceAddress;
    data::FieldRef hasInvoiceAddress; // the switch: whether the firm has an invoice address of its own
    QString invoiceSwitchTip = {};
    data::FieldRef phone;
    data::FieldRef mobile;
    data::FieldRef fax;
    QString localEmailPrompt;
    data::FieldRef localEmail;
    data::FieldRef email;
    QString mailTip;
    bool mailAlways = false; // the mail button enabled with no address too (a message addressed by hand)
    std::optional<data::FieldRef> url = std::nullopt; // with a button that opens it
    QString urlTip = {};
    data::FieldRef giro;
    QString giroTip = {};
    // The button beside the contact person (or the firm's name), which sends him to the contacts register; it
    // writes, so a form that only shows its firm has it disabled.
    QString sendTip;
    std::function<void(ui::FormWindow&)> send;
    bool sendBesideName = false;
    platform::MessageIcon copyQuestionIcon = platform::MessageIcon::Question;
    // Whether the invoice page is out of sight while the firm has no invoice address (else only disabled).
    bool hidesInvoicePage = false;
    // Whether the registration stamp stands on "Generelt" (else in the form's own rows).
    bool registrationOnGeneralPage = false;
};

void buildFirmForm(ui::FormWindow& form, const FirmForm& firm);

} // namespace eira::shell
