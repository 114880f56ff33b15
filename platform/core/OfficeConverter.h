#pragma once

#include "platform/core/Installed.h"

#include <QString>

namespace eira::platform {

// Converts a document between the older binary word-processor format (.doc)
// and .docx through LibreOffice ("soffice --headless --convert-to"), when it
// is installed. The program is run with an argument vector and waited for.
class OfficeConverter {
public:
    virtual ~OfficeConverter() = default;
    // Whether a converter is installed.
    virtual bool available() = 0;
    // Converts `source` into `format` ("docx" or "doc") in `directory`; the converted file's path,
    // or an empty text with a Norwegian reason in `error`.
    virtual QString convert(const QString& source, const QString& format, const QString& directory,
                            QString& error) = 0;
};

// The converter the program uses; tests install a stand-in.
OfficeConverter& officeConverter();

using ScopedOfficeConverter = Installed<OfficeConverter>::Scope;

} // namespace eira::platform
