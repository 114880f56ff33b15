#pragma once

#include "platform/core/Installed.h"

#include <QString>
#include <QStringList>

namespace eira::platform {

enum class MessageIcon { None, Information, Question, Exclamation, Hand };

// What the program asks of the user in one box. Texts and button lists use
// "|" as their separator: "Linje 1|Linje 2", "Ja|Nei".
struct MessageRequest {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    QString buttons = QStringLiteral("OK");
    int defaultButton = 1;
    // Technical detail for whoever helps the user (an engine's own error
    // text, say); shown folded away under the message, never in its place.
    QString details;

    QStringList lines() const { return text.split(QLatin1Char('|')); }
    QStringList buttonTexts() const { return buttons.split(QLatin1Char('|')); }
};

// The platform's standard buttons, as button lists, in the words a Norwegian
// desktop gives them.
namespace Buttons {
inline const QString Ok = QStringLiteral("OK");
inline const QString YesNo = QStringLiteral("&Ja|&Nei");
inline const QString AbortIgnore = QStringLiteral("&Avbryt|&Ignorer");
inline const QString AbortRetry = QStringLiteral("&Avbryt|&Prøv igjen");
inline const QString RetryCancel = QStringLiteral("&Prøv igjen|Avbryt");
inline const QString OkCancel = QStringLiteral("OK|Avbryt");
} // namespace Buttons

// A message box returns the number (from 1) of the button pressed. Short
// questions are synchronous by design: they never open a record or a form.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual int show(const MessageRequest& request) = 0;

    int ask(const QString& text, const QString& title = {}, MessageIcon icon = MessageIcon::None,
            const QString& buttons = Buttons::Ok, int defaultButton = 1)
    {
        return show(MessageRequest{text, title, icon, buttons, defaultButton, {}});
    }
};

// The box the program shows its messages through: an installed one (tests
// install a scripted one), else the default the program set at start (the
// widget box), else one that logs the question and takes its default button.
MessageBox& messages();
void setDefaultMessageBox(MessageBox* box);

using ScopedMessageBox = Installed<MessageBox>::Scope;

} // namespace eira::platform
