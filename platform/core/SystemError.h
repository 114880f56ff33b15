#pragma once

#include <QString>

namespace eira::platform {

// What a system error number means, in the words of the program's own messages: the system's texts are
// English whatever the user reads, and a message that ends in "Input/output error" tells a Norwegian user
// nothing. A number without words of its own is named by its number, never by the system's text.
struct SystemError {
    // As part of a sentence ("ingen tilgang"), in small letters.
    static QString text(int error);
    // As a sentence of its own ("Ingen tilgang").
    static QString sentence(int error);
};

} // namespace eira::platform
