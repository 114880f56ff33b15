#pragma once

#include <QString>

namespace eira::platform {

// File names as records store them, written with "\" or "/".

// The name after the last separator of either kind ("D:\Dok\Skjøte.pdf" gives "Skjøte.pdf").
QString fileNameOf(const QString& stored);

// The upper-cased last three characters of the name without its trailing
// blanks; the document lists choose a row's icon by it ("avtale.docx" gives
// "OCX"). A shorter name is padded with blanks, so it equals no file type.
QString Filtype(const QString& fileName);

} // namespace eira::platform
