#include "platform/core/SystemError.h"

#include <cerrno>

namespace eira::platform {

QString SystemError::text(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("fila eller katalogen finnes ikke");
    case EACCES:
    case EPERM:
        return QStringLiteral("ingen tilgang");
    case EROFS:
        return QStringLiteral("disken kan bare leses");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disken er full");
    case EIO:
        return QStringLiteral("feil ved lesing eller skriving på disken eller nettverket");
    case EFBIG:
        return QStringLiteral("fila blir større enn systemet tillater");
    case ENAMETOOLONG:
        return QStringLiteral("navnet er for langt");
    case ENOTDIR:
        return QStringLiteral("en del av navnet er ikke en katalog");
    case EISDIR:
        return QStringLiteral("navnet er en katalog");
    case EEXIST:
        return QStringLiteral("navnet finnes fra før");
    case ENOTEMPTY:
        return QStringLiteral("katalogen er ikke tom");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("fila er i bruk");
    case ELOOP:
        return QStringLiteral("navnet peker i ring gjennom symbolske lenker");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("for mange filer er åpne");
    case ENOMEM:
        return QStringLiteral("maskinen har ikke nok minne");
    case EXDEV:
        return QStringLiteral("fila kan ikke flyttes til en annen disk");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("enheten finnes ikke");
    case EAGAIN:
        return QStringLiteral("fila er midlertidig opptatt. Prøv igjen om litt");
    case EINTR:
        return QStringLiteral("arbeidet ble avbrutt");
    case ENOLCK:
        return QStringLiteral("fila kan ikke låses");
    case EOPNOTSUPP:
        return QStringLiteral("filsystemet støtter ikke dette");
    case ETIMEDOUT:
        return QStringLiteral("nettverket svarte ikke i tide");
    case ESTALE:
        return QStringLiteral("fila på nettverksdisken er ikke lenger tilgjengelig");
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENOTCONN:
    case ECONNRESET:
    case ECONNREFUSED:
    case ECONNABORTED:
        return QStringLiteral("nettverket er ikke tilgjengelig");
    case EPIPE:
        return QStringLiteral("forbindelsen ble brutt");
    case EINVAL:
        return QStringLiteral("ugyldig forespørsel til systemet");
    default:
        return QStringLiteral("systemfeil nr. %1").arg(error);
    }
}

QString SystemError::sentence(int error)
{
    QString words = text(error);
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

} // namespace eira::platform
