#pragma once

#include <QValidator>

class QLineEdit;

namespace eira::ui {

// An entry that turns what is typed into capitals, as idents and codes are kept.
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;

    // Gives the entry this validator; text set by the program is not typed,
    // so the caller upper-cases that itself.
    static void install(QLineEdit* entry);
};

} // namespace eira::ui
