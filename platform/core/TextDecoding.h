#pragma once

#include <QByteArray>
#include <QString>

namespace eira::platform {

// Text files that come from Windows machines: settings files, exports of
// drawing programs. Their bytes name no encoding, so the reader chooses one.

// Windows-1252, the Western European code page of Windows.
QString fromWindows1252(const QByteArray& bytes);
// Code page 850, the Western European code page of DOS programs.
QString fromCodePage850(const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8 (a leading byte order mark dropped),
// else Windows-1252: a file saved by a newer program reads as it was written,
// and an older one as Windows wrote it.
QString fromUtf8OrWindows1252(const QByteArray& bytes);

} // namespace eira::platform
