/*
 * Turns a value kept in fixed-width, right-justified parts into the text a user sees, and typed
 * text back into such a value. Typed text is trimmed, split and measured in partsOf(); stored()
 * builds on its answer and the validator on stored(), so an entry accepts just what can be stored.
 * The widths are set at construction and only read after that.
 */
#include "ui/RightJustified.h"

#include <QRegularExpression>
#include <QStringList>
#include <QValidator>

#include <numeric>

namespace eira::ui {

namespace {

// Answers Acceptable or Invalid, never Intermediate, so a line edit refuses the very keystroke
// that makes a text too long.
class RightJustifiedValidator : public QValidator {
public:
    RightJustifiedValidator(RightJustified rule, QObject* parent) : QValidator(parent), rule_(std::move(rule))
    {}

    State validate(QString& input, int&) const override { return rule_.stored(input) ? Acceptable : Invalid; }

private:
    // A copy, so the validator does not depend on how long the rule that made it lives.
    RightJustified rule_;
};

} // namespace

RightJustified::RightJustified(std::vector<int> widths) : widths_(std::move(widths)) {}

int RightJustified::width() const
{
    return std::accumulate(widths_.begin(), widths_.end(), 0);
}

int RightJustified::shownWidth() const
{
    // Widths 9 and 2 give 11 characters and one blank between the parts: 12.
    return widths_.empty() ? 0 : width() + int(widths_.size()) - 1;
}

QString RightJustified::shown(const QString& stored) const
{
    QStringList parts;
    qsizetype at = 0;
    for (int w : widths_) {
        // Past the end of a short value mid() gives an empty text, so a value stored without its
        // last parts can still be taken apart.
        parts << stored.mid(at, w).trimmed();
        at += w;
    }
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char(' '));
}

std::optional<std::vector<QString>> RightJustified::partsOf(const QString& typed) const
{
    // A leading blank left in would give split() an empty first piece and move each part one width
    // along.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::vector<QString>{};
    // A value of one part keeps the blanks inside it; several parts are told apart by them.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList pieces = widths_.size() == 1 ? QStringList{text} : text.split(blanks);
    if (size_t(pieces.size()) > widths_.size())
        return std::nullopt;
    std::vector<QString> parts;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].size() > widths_[size_t(i)])
            return std::nullopt;
        parts.push_back(pieces[i]);
    }
    return parts;
}

std::optional<QString> RightJustified::stored(const QString& typed) const
{
    const std::optional<std::vector<QString>> parts = partsOf(typed);
    if (!parts)
        return std::nullopt;
    QString value;
    // With widths 9 and 2, "12" gives nine characters and "12 A" eleven. rightJustified() pads but
    // does not cut, so the lengths must have passed partsOf().
    for (size_t i = 0; i < parts->size(); ++i)
        value += (*parts)[i].rightJustified(widths_[i]);
    return value;
}

QString RightJustified::part(const QString& stored, size_t index) const
{
    const qsizetype at = std::accumulate(widths_.begin(), widths_.begin() + qsizetype(index), qsizetype(0));
    return stored.mid(at, widths_.at(index)).trimmed();
}

std::optional<QString> RightJustified::withPart(const QString& stored, size_t index,
                                                const QString& typed) const
{
    const QString own = typed.trimmed();
    if (own.size() > widths_.at(index))
        return std::nullopt;
    std::vector<QString> parts;
    for (size_t i = 0; i < widths_.size(); ++i)
        parts.push_back(i == index ? own : part(stored, i));
    // A value ends with its last part that holds something: what follows it is no part of it.
    while (!parts.empty() && parts.back().isEmpty())
        parts.pop_back();
    QString value;
    // Clearing part 1 of "       12 A" (widths 9 and 2) leaves "       12"; clearing part 0 keeps
    // nine blanks, so that " A" stays in its place.
    for (size_t i = 0; i < parts.size(); ++i)
        value += parts[i].rightJustified(widths_[i]);
    return value;
}

QValidator* RightJustified::validator(QObject* parent) const
{
    return new RightJustifiedValidator(*this, parent);
}

QString RightJustified::tooLongText() const
{
    if (widths_.size() == 1)
        return QStringLiteral("Teksten er for lang! Feltet har plass til %1 tegn.").arg(widths_.front());
    QStringList widths;
    for (int w : widths_)
        widths << QString::number(w);
    return QStringLiteral("Teksten er for lang! Feltets deler har plass til %1 tegn.")
        .arg(widths.join(QStringLiteral(" + ")));
}

} // namespace eira::ui
