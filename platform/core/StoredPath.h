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

// The name proposed for a file the user is about to choose: `name` in the stored `directory`, joined as
// the dataset stores paths ("D:\Dok" and "Husleie-2024.txt" give "D:\Dok\Husleie-2024.txt"); the name alone
// without a directory, so that the file dialog opens where it starts rather than at the root of the disk,
// where a user may not write.
QString proposedPath(const QString& directory, const QString& name);

} // namespace eira::platform
