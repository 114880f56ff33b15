#include "ui/FileDrop.h"

#include "data/catalogue/Catalogue.h"
#include "platform/core/MessageBox.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QUtf8StringView>
#include <QWidget>

namespace eira::ui {

namespace {

// Why a dropped address cannot be handed on as a file; empty when it can.
QString refusal(const QUrl& url, const std::optional<data::FieldRef>& storedIn)
{
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return QStringLiteral("Bare filer på denne maskinen kan slippes her:|%1").arg(url.toDisplayString());
    // A name the file system holds in another encoding would come back as another name.
    const QByteArray name = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!QUtf8StringView(name).isValidUtf8())
        return QStringLiteral("Navnet på fila kan ikke leses (det er ikke gyldig UTF-8):|%1")
            .arg(url.toDisplayString());
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir())
        return QStringLiteral("%1 er en katalog, ikke en fil.").arg(QDir::toNativeSeparators(path));
    if (storedIn) {
        const data::FieldDef& field =
            data::Catalogue::instance().table(storedIn->table).fields[size_t(storedIn->field)];
        // A path cut to the field's width would name no file, or another one.
        if (field.isText() && path.size() > field.textWidth())
            return QStringLiteral("Stien er for lang! Feltet har plass til %1 tegn.|%2")
                .arg(field.textWidth())
                .arg(QDir::toNativeSeparators(path));
    }
    return {};
}

} // namespace

FileDrop::FileDrop(QWidget* target, std::optional<data::FieldRef> storedIn)
    : FileDrop(target, Take::Whole, storedIn)
{}

FileDrop::FileDrop(QWidget* target, Take take) : FileDrop(target, take, std::nullopt) {}

FileDrop::FileDrop(QWidget* target, Take take, std::optional<data::FieldRef> storedIn)
    : QObject(target), take_(take), storedIn_(storedIn)
{
    QWidget* surface = target;
    // A list takes its drops on the area that shows its rows.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target))
        surface = area->viewport();
    surface->setAcceptDrops(true);
    surface->installEventFilter(this);
}

QStringList FileDrop::localFiles(const QList<QUrl>& urls, std::optional<data::FieldRef> storedIn)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (const QString why = refusal(url, storedIn); !why.isEmpty()) {
            platform::messages().ask(why);
            return {};
        }
        files << url.toLocalFile();
    }
    return files;
}

bool FileDrop::takes(const QDropEvent& event) const
{
    // Files come from outside: a drag from one of the program's own lists is no file.
    return !event.source() && event.mimeData()->hasUrls() && (!taking_ || taking_());
}

void FileDrop::drop(const QList<QUrl>& urls)
{
    if (take_ == Take::EachAddress) {
        emit addressesDropped(urls);
        return;
    }
    const QStringList files = localFiles(urls, storedIn_);
    if (!files.isEmpty())
        emit dropped(files);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (takes(*drag)) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!takes(*drop))
            break;
        drop->acceptProposedAction();
        this->drop(drop->mimeData()->urls());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace eira::ui
