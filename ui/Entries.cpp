#include "ui/Entries.h"

#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

namespace eira::ui {

void fitToCharacters(QLineEdit* entry, int characters)
{
    // One character more than the value, for the cursor; a digit is the widest common character of codes.
    const QFontMetrics metrics = entry->fontMetrics();
    const int text = metrics.horizontalAdvance(QLatin1Char('0')) * (characters + 1);
    const QMargins margins = entry->textMargins();
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth =
        entry->hasFrame() ? entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry) : 0;
    const QSize size = entry->style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(text + margins.left() + margins.right() + 4, metrics.height()),
        entry);
    entry->setMaximumWidth(size.width());
}

void showAsReadOnly(QLineEdit* entry)
{
    entry->setReadOnly(true);
    entry->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = entry->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    entry->setPalette(palette);
}

void acceptDigitsOnly(QLineEdit* entry)
{
    static const QRegularExpression digits(QStringLiteral(" *[0-9]* *"));
    entry->setValidator(new QRegularExpressionValidator(digits, entry));
}

} // namespace eira::ui
