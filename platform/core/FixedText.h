#pragma once

#include "platform/core/Characters.h"

#include <QString>

namespace eira::platform {

// A text value of a fixed width in characters, as the shared values are: an
// assignment cuts the text to the width, trailing blanks carry no meaning and
// are not kept, leading blanks are kept (right-aligned building numbers depend
// on them). padded() gives the blank-filled form of the full width.
template <int Width> class FixedText {
public:
    static constexpr int width = Width;

    FixedText() = default;
    FixedText(const QString& text) { assign(text); }
    FixedText& operator=(const QString& text)
    {
        assign(text);
        return *this;
    }

    const QString& text() const { return text_; }
    QString padded() const { return padCharacters(text_, Width); }
    bool isBlank() const { return text_.isEmpty(); }

    friend bool operator==(const FixedText&, const FixedText&) = default;
    friend bool operator==(const FixedText& a, const QString& b) { return a == FixedText(b); }

private:
    void assign(const QString& text)
    {
        const QString cut = leftCharacters(text, Width);
        qsizetype end = cut.size();
        while (end > 0 && cut[end - 1] == QLatin1Char(' '))
            --end;
        text_ = cut.left(end);
    }

    QString text_;
};

} // namespace eira::platform
