#include "ui/UpperCaseValidator.h"

#include <QLineEdit>

namespace eira::ui {

QValidator::State UpperCaseValidator::validate(QString& input, int& position) const
{
    input = input.toUpper();
    // A few letters grow in capitals ("ß" becomes "SS").
    position = qMin(position, int(input.size()));
    return Acceptable;
}

void UpperCaseValidator::install(QLineEdit* entry)
{
    entry->setValidator(new UpperCaseValidator(entry));
}

} // namespace eira::ui
