#pragma once

#include "platform/core/Decimal.h"

#include <QString>

namespace eira::test {

// A decimal as a test writes it ("2.675"); invalid when the text is none.
inline platform::Decimal dec(const char* text)
{
    return platform::Decimal::fromText(QString::fromLatin1(text)).value_or(platform::Decimal::invalid());
}

} // namespace eira::test
