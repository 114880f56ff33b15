#pragma once

#include "platform/core/Installed.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace eira::platform {

// The platform's date-choice dialog: it opens on a date (today when the date
// is not valid) and returns the date chosen, or nothing when the user
// cancels. Short and synchronous like the file dialogs: it never opens a
// record or a form.
class DateDialogs {
public:
    virtual ~DateDialogs() = default;
    virtual std::optional<QDate> chooseDate(const QString& title, const QDate& start) = 0;
};

// The dialog the program uses; tests install a scripted one.
DateDialogs& dateDialogs();

using ScopedDateDialogs = Installed<DateDialogs>::Scope;

// Answers from a script and remembers what was asked; an unscripted dialog is cancelled.
class ScriptedDateDialogs : public DateDialogs {
public:
    std::optional<QDate> chooseDate(const QString& title, const QDate& start) override
    {
        asked.append({title, start});
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    struct Asked {
        QString title;
        QDate start;
    };
    QList<std::optional<QDate>> answers;
    QList<Asked> asked;
};

} // namespace eira::platform
