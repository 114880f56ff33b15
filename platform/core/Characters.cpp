#include "platform/core/Characters.h"

namespace eira::platform {

namespace {

// The position `count` characters on from `at`.
qsizetype advance(const QString& text, qsizetype at, int count)
{
    for (; at < text.size() && count > 0; --count)
        at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    return at;
}

} // namespace

int characterCount(const QString& text)
{
    int n = 0;
    for (qsizetype at = 0; at < text.size(); at = advance(text, at, 1))
        ++n;
    return n;
}

QString leftCharacters(const QString& text, int width)
{
    // No more UTF-16 units than the width are no more characters: nothing to count.
    if (text.size() <= width)
        return text;
    const qsizetype end = advance(text, 0, qMax(width, 0));
    return end == text.size() ? text : text.left(end);
}

QString padCharacters(const QString& text, int width)
{
    const int n = characterCount(text);
    return n >= width ? text : text + QString(width - n, QLatin1Char(' '));
}

} // namespace eira::platform
