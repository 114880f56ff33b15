#include "shell/ShellOpen.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/Desktop.h"

#include <QFileInfo>
#include <QUrl>

namespace eira::shell {

namespace {

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

void Aapne_fil(const QString& target)
{
    const QString text = data::Record::clipText(target).trimmed();
    if (text.isEmpty())
        return;
    const QLatin1String mailto("mailto:");
    if (text.startsWith(mailto, Qt::CaseInsensitive)) {
        if (const QUrl url = platform::mailtoUrl(text.mid(mailto.size())); url.isValid())
            platform::desktop().open(url);
        return;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (isWebAddress(url)) {
        platform::desktop().open(url);
        return;
    }
    QString path = text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo file(path);
    if (file.isFile() && !file.isExecutable())
        platform::desktop().open(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void Slaa_opp_foretak(const QString& name, const QString& organisationNumber)
{
    const QUrl base(
        data::Record::clipText(data::DataLayer::currentDataset().text(DAT::BRONNOYSUND_WEB)).trimmed(),
        QUrl::StrictMode);
    if (!isWebAddress(base))
        return;
    const QString number = organisationNumber.trimmed();
    const QString company = data::Record::clipText(name).trimmed();
    QUrl page = base;
    if (!number.isEmpty()) {
        page = base.resolved(QUrl(QStringLiteral("detalj.jsp")));
        page.setQuery(QStringLiteral("orgnr=") + encoded(number), QUrl::StrictMode);
    } else if (!company.isEmpty()) {
        page = base.resolved(QUrl(QStringLiteral("treffliste.jsp")));
        page.setQuery(QStringLiteral("navn=") + encoded(company), QUrl::StrictMode);
    }
    platform::desktop().open(page);
}

} // namespace eira::shell
