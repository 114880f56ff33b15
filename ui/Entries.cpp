#include "ui/Entries.h"

#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace eira::ui {

int entryWidth(const QLineEdit* entry, int characters)
{
    // One character more than the value, for the cursor; a digit is the widest common character of codes.
    const QFontMetrics metrics = entry->fontMetrics();
    const int text = metrics.horizontalAdvance(QLatin1Char('0')) * (characters + 1);
    const QMargins margins = entry->textMargins();
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth =
        entry->hasFrame() ? entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry) : 0;
    return entry->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option,
                           QSize(text + margins.left() + margins.right() + 4, metrics.height()), entry)
        .width();
}

void fitToCharacters(QLineEdit* entry, int characters)
{
    entry->setMaximumWidth(entryWidth(entry, characters));
    // Never squeezed below its value by its row's company, up to a sensible width: beyond it a long text
    // scrolls in its entry.
    entry->setMinimumWidth(entryWidth(entry, std::min(characters, kWidestEntry)));
}

void keepWideEnough(QLineEdit* entry)
{
    entry->setMinimumWidth(entryWidth(entry, std::min(entry->maxLength(), kWidestEntry)));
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
