#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace eira::platform {

namespace {

class QtDesktop : public Desktop {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

Desktop& desktop()
{
    if (Desktop* installed = Installed<Desktop>::current())
        return *installed;
    static QtDesktop qtDesktop;
    return qtDesktop;
}

} // namespace eira::platform

namespace eira::platform {

QUrl mailtoUrl(const QString& recipients)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList addresses;
    for (const QString& part : recipients.split(separators, Qt::SkipEmptyParts))
        if (const QString address = part.trimmed(); !address.isEmpty())
            addresses << address;
    if (addresses.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The path in decoded form: QUrl encodes what would end it, so the whole text stays the recipients.
    url.setPath(addresses.join(QLatin1Char(',')), QUrl::DecodedMode);
    return url;
}

QUrl webUrl(const QString& address)
{
    QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    // A colon before digits is a port ("www.x.no:8080"), not the end of a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    if (!scheme.match(text).hasMatch())
        text.prepend(QStringLiteral("http://"));
    // Tolerant: a blank typed into an address is encoded rather than refused.
    const QUrl url(text, QUrl::TolerantMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

} // namespace eira::platform
