/*
 * Keeps an owner's two pictures in a record buffer and gives a form the panel that edits them.
 * Data comes from read() into the buffer; drops, blanking and typed captions change the buffer
 * alone, and store() compares it with the copy kept beside it before it touches the table.
 * PicturesPanel works on a reference to that same buffer, so a change made outside the panel needs
 * a refresh() to be seen. Image bytes are stored as the file held them and decoded just to check
 * or show them. Pictures are numbered 1 and 2, while the field arrays count from 0.
 */
#include "ui/OwnerPictures.h"

#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OutputFile.h"
#include "platform/core/PathMap.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TempFiles.h"
#include "ui/Entries.h"
#include "ui/Icons.h"
#include "ui/Layout.h"

#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryFile>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace eira::ui {

namespace {

void tell(const QString& text)
{
    platform::messages().ask(text);
}

void saveFailed(const QString& reason = {})
{
    tell(reason.isEmpty() ? QStringLiteral("Lagringen slo feil!")
                          : QStringLiteral("Lagringen slo feil!|%1").arg(reason));
}

// A short count and the -1 of a failed write both differ from the data's size, so a partly written
// file counts as failed.
bool writeAll(QFileDevice& file, const QByteArray& data)
{
    return file.write(data) == data.size();
}

// Decodes picture data at no more than `box` (an invalid box: whole). The
// size a file claims is checked before anything is decoded, and the reader
// is allowed the memory of that size, as a photo of a modern camera needs more
// than the readers allow by default.
QImage decodePicture(const QByteArray& bytes, QSize box, QByteArray* format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the image's header, without decoding; a format whose reader cannot tell
    // it beforehand gives an invalid size and is refused below.
    const QSize full = reader.size();
    // Multiplied as qint64, since a claimed 50,000 by 50,000 gives 2.5 billion pixels, more than
    // an int holds.
    if (!full.isValid() || full.isEmpty() || qint64(full.width()) * full.height() > kMaxPicturePixels)
        return {};
    // Set before decoding, so a filled format does not prove a readable image: the caller must
    // check the returned image as well.
    if (format)
        *format = reader.format();
    // A 6000 by 4000 photo in a box of 240 by 180 is decoded at 240 by 160. A strip of 10000 by 10
    // would come out 0 high, which expandedTo raises to 1. Smaller pictures are not enlarged.
    if (box.isValid() && !box.isEmpty() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    // Four bytes a pixel, rounded up: 6000 by 4000 needs 92 MB. The full size counts even when a
    // smaller one is asked for, since a reader may have to decode the whole picture first. The
    // limit in force is never lowered.
    const qint64 megabytes = qint64(full.width()) * full.height() * 4 / (1024 * 1024) + 1;
    reader.setAllocationLimit(int(std::max<qint64>(megabytes, QImageReader::allocationLimit())));
    return reader.read();
}

} // namespace

PictureName pictureNameOf(const QString& path)
{
    // lastIndexOf gives -1 for a separator that is absent, so a bare file name is taken from its
    // first character.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    PictureName out;
    out.caption = dot < 0 ? name : name.left(dot);
    out.type = dot < 0 ? QString() : name.mid(dot + 1, 4);
    return out;
}

// The layer is kept by reference and must outlive this object; the fields are copied. The record
// is laid out for the pictures' table from the start, so it can be filled before anything is read.
OwnerPictures::OwnerPictures(data::DataLayer& layer, PictureFields fields)
    : layer_(layer), fields_(fields), record_(layer.catalogue().table(fields.table.id))
{}

void OwnerPictures::read(const QVariant& ownerKey)
{
    // Cleared first, so that a blank key, a failed read or an owner without a row leaves an empty
    // buffer and not the previous owner's pictures.
    record_.clear();
    data::KeyRead request;
    request.key = fields_.key;
    request.range = {ownerKey};
    request.limit = 1;
    if (data::Record::clipText(ownerKey.toString()).trimmed().isEmpty())
        return;
    auto rows = layer_.file(fields_.table).read(request);
    if (rows && !rows->empty())
        record_ = std::move(rows->front());
    // The copy that store() compares with. After a read without a row it is empty too, so an
    // untouched form writes nothing.
    read_ = record_;
}

bool OwnerPictures::present(int n) const
{
    return !record_.picture(fields_.picture[size_t(n - 1)]).isEmpty();
}

// Whole kilobytes, rounded down: 2047 bytes give 1, and fewer than 1024 give 0.
qint64 OwnerPictures::kilobytes(int n) const
{
    return record_.picture(fields_.picture[size_t(n - 1)]).size() / 1024;
}

std::optional<ImageFile> readImageFile(const QString& path)
{
    // A pipe or a device dropped as a picture is refused unread: it would wait or never end.
    platform::RegularFile::Bytes read = platform::RegularFile::read(path, kMaxPictureBytes);
    // The limit of 16 MB is told as 16384 kB. It is tested before the general error, so that an
    // oversized file gets its own message.
    if (read.tooLarge) {
        tell(QStringLiteral("Bildet %1 er for stort: et bilde kan være på høyst %2 kB.")
                 .arg(QFileInfo(path).fileName())
                 .arg(kMaxPictureBytes / 1024));
        return std::nullopt;
    }
    if (!read.error.isEmpty()) {
        tell(QStringLiteral("Filen %1 kan ikke leses: %2.").arg(QDir::toNativeSeparators(path), read.error));
        return std::nullopt;
    }
    ImageFile image;
    image.bytes = std::move(read.data);
    // Decoded small, which tells an image from anything else without holding a large photo whole.
    if (decodePicture(image.bytes, QSize(256, 256), &image.format).isNull() || image.format.isEmpty()) {
        tell(QStringLiteral("Filen %1 er ikke et bilde.").arg(QFileInfo(path).fileName()));
        return std::nullopt;
    }
    return image;
}

// Fits the picture in two steps: the decoder shrinks it where it can, and what is still larger
// than the box is scaled here. A picture smaller than the box keeps its size, and an invalid or
// empty box skips both steps.
QPixmap scaledPicture(const QByteArray& bytes, QSize box)
{
    if (bytes.isEmpty())
        return {};
    QImage image = decodePicture(bytes, box);
    if (image.isNull())
        return {};
    // A reader that cannot decode at a smaller size gives the whole picture.
    if (box.isValid() && !box.isEmpty() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

void showPicture(QLabel* label, const QByteArray& bytes)
{
    // contentsRect leaves out the label's frame, so the label must have its final size before this
    // is called.
    label->setPixmap(scaledPicture(bytes, label->contentsRect().size()));
}

bool OwnerPictures::take(int n, const QString& path)
{
    // The file is read and checked before a field is touched, so a refusal leaves the picture, its
    // caption and its type as they were.
    const std::optional<ImageFile> image = readImageFile(path);
    if (!image)
        return false;
    const PictureName name = pictureNameOf(path);
    const size_t i = size_t(n - 1);
    // The three fields change together: a caption typed for the earlier picture gives way to the
    // new file's name.
    record_.set(fields_.picture[i], image->bytes);
    record_.set(fields_.caption[i], name.caption);
    record_.set(fields_.type[i], name.type);
    return true;
}

// Empties the buffer alone; the table's row is changed or deleted at the next store().
void OwnerPictures::blank(int n)
{
    const size_t i = size_t(n - 1);
    record_.set(fields_.picture[i], QByteArray());
    record_.set(fields_.caption[i], QString());
    record_.set(fields_.type[i], QString());
}

bool OwnerPictures::open(int n)
{
    if (!present(n))
        return false;
    const size_t i = size_t(n - 1);
    QString type = record_.text(fields_.type[i]).trimmed();
    // The desktop chooses a program by the file's ending, so a picture stored without a type still
    // needs one.
    if (type.isEmpty())
        type = QStringLiteral("bmp");
    QTemporaryFile file(platform::TempFiles::instance().directory() + QStringLiteral("/$$$XXXXXX.") + type);
    // The file must outlive this object, as the program that shows it reads it after this method
    // has returned.
    file.setAutoRemove(false);
    // The write may just fill Qt's buffer; flush() brings a full disk to light here, before the
    // file is handed on.
    if (!file.open() || !writeAll(file, record_.picture(fields_.picture[i])) || !file.flush()) {
        saveFailed();
        return false;
    }
    const QString name = file.fileName();
    // Closed before it is handed over, since an open handle can keep another program from the file
    // on Windows.
    file.close();
    return platform::desktop().open(QUrl::fromLocalFile(name));
}

// Cleans the caption in steps whose order matters. The caption "..\plan: nord" first becomes
// ".._plan_ nord", then "._plan_ nord" when the double dot is reduced, and ends as "_plan_ nord"
// without its leading dot.
QString pictureFileName(const QString& caption, const QString& type)
{
    QString name = caption.trimmed();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    // Repeated because one pass can leave a new pair: "...." becomes ".." and then ".".
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("bilde");
    QString suffix;
    // Keeps letters and digits, so a type cut after its fourth character, such as "sør.", loses
    // its dot.
    for (const QChar c : type.trimmed())
        if (c.isLetterOrNumber())
            suffix += c;
    return name + QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("bmp") : suffix);
}

bool OwnerPictures::saveToFile(int n, const QString& directory)
{
    if (!present(n))
        return false;
    const size_t i = size_t(n - 1);
    const QString type = record_.text(fields_.type[i]).trimmed();
    // Without a directory the dialog is given the bare file name as its start.
    QString proposed = directory.trimmed();
    if (!proposed.isEmpty())
        proposed += QLatin1Char('/');
    proposed += pictureFileName(record_.text(fields_.caption[i]), type);
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::SaveFile;
    request.title = QStringLiteral("Velg file"); // the title the program's save dialogs share
    request.start = proposed;
    request.filter = QStringLiteral("jpg-filer|*.jpg|gif-filer|*.gif|bmp-filer|*.bmp|Alle filer|*.*");
    const std::optional<QString> chosen = platform::fileDialogs().choose(request);
    // A cancelled dialog answers false without a message, as an empty picture does; a failed write
    // is told.
    if (!chosen)
        return false;
    // The stored bytes are written unchanged: choosing another filter or ending does not convert
    // the picture.
    const platform::OutputFile::Written written =
        platform::OutputFile::write(*chosen, record_.picture(fields_.picture[i]));
    if (!written.ok) {
        saveFailed(written.error);
        return false;
    }
    return true;
}

bool OwnerPictures::store(const QVariant& ownerKey)
{
    // Written as they were read, the pictures would only move their row's version over another station's
    // change of them, or an owner's number that a renumbering has carried to them since.
    if (record_ == read_)
        return true;
    // The row is looked up again under the key given now, since the owner may have got its row or
    // its key after read().
    data::FileManager& file = layer_.file(fields_.table);
    data::KeyRead request;
    request.key = fields_.key;
    request.range = {ownerKey};
    request.limit = 1;
    auto read = file.read(request);
    if (!read)
        return false; // told: what is stored is not known, so nothing is written over it
    std::vector<data::Record>& existing = *read;
    // A caption alone keeps no row: when both pictures are empty the row goes, and where there is
    // none nothing is written.
    if (!present(1) && !present(2)) {
        if (existing.empty())
            return true;
        return file.writeDelete(existing.front(), false) == data::Result::Ok;
    }
    // Changed in a copy, so a failed write leaves both the buffer and its comparison copy as they
    // were, and a later store() still sees the change.
    data::Record out = record_;
    // The buffer of an owner without a row holds no key, and one read earlier may hold the key
    // from before the owner's save.
    out.set(fields_.ownerKey, ownerKey);
    if (existing.empty()) {
        // The buffer may still carry the place and version of a row that is gone by now; a new row
        // starts from zero.
        out.position = 0;
        out.version = 0;
        if (file.writeInsert(out, false) != data::Result::Ok)
            return false;
    } else {
        // The update is aimed at the row just found, not at the place and version the buffer got
        // when the form was opened.
        out.position = existing.front().position;
        out.version = existing.front().version;
        if (file.writeUpdate(out, false) != data::Result::Ok)
            return false;
    }
    // What was written becomes the new comparison copy, so storing again without a change stops at
    // the first test.
    record_ = out;
    read_ = record_;
    return true;
}

// Builds both picture slots in a grid of six columns and fills them from the buffer. The
// OwnerPictures object is held by reference and must outlive the panel.
PicturesPanel::PicturesPanel(OwnerPictures& pictures, std::function<QString()> directory, QWidget* parent)
    : QWidget(parent), pictures_(pictures), directory_(std::move(directory))
{
    auto* grid = new QGridLayout(this);
    const QString clickTip = QStringLiteral("Klikk på bildet for å editere dette");
    auto* info = new QLabel(this);
    info->setPixmap(Icons::get(u"Info").pixmap(16, 16));
    info->setToolTip(
        QStringLiteral("Dra og slipp bildefiler fra Windows utforsker. Åpne bildet i ekstern editor "
                       "ved å klikke på bildet"));
    explorer_ = new QToolButton(this);
    explorer_->setIcon(Icons::get(u"Explorer"));
    explorer_->setToolTip(QStringLiteral("Windows utfosker katalog bildefiler"));
    // The directory is asked for at each click, so the button follows a directory that changes
    // while the panel is open.
    connect(explorer_, &QToolButton::clicked, this, [this] { openFolder(directory_()); });
    // A form may name what the pictures are beside the information point (setInfoText).
    infoText_ = new QLabel(this);
    infoText_->hide();
    grid->addWidget(holder(row({info, infoText_, explorer_, stretch()}), this), 0, 0, 1, 6);
    for (int n = 1; n <= 2; ++n) {
        Slot& s = slots_[size_t(n - 1)];
        // Each picture has three columns: 0 to 2 for the first and 3 to 5 for the second.
        const int col = (n - 1) * 3;
        grid->addWidget(new QLabel(QStringLiteral("Bilde %1").arg(n), this), 1, col, 1, 3);
        s.image = new QLabel(this);
        s.image->setObjectName(QStringLiteral("bilde%1").arg(n));
        // This size is also the box that refresh() scales the pictures to.
        s.image->setMinimumSize(240, 180);
        s.image->setAlignment(Qt::AlignCenter);
        s.image->setFrameShape(QFrame::StyledPanel);
        s.image->setCursor(Qt::PointingHandCursor);
        s.image->setToolTip(clickTip);
        s.image->setAcceptDrops(true);
        // A plain QLabel reports neither drops nor clicks by signal, so the panel takes them from
        // its events in eventFilter().
        s.image->installEventFilter(this);
        grid->addWidget(s.image, 2, col, 1, 3);
        s.blank = new QToolButton(this);
        s.blank->setIcon(Icons::get(u"SlettImage"));
        s.blank->setToolTip(QStringLiteral("Blank bilde %1").arg(n));
        s.save = new QToolButton(this);
        s.save->setIcon(Icons::get(u"Save"));
        s.save->setToolTip(
            QStringLiteral("Lagre bildet til en fil\n(Obs! Gjelder kun bilder som er hentet fra en "
                           "file i jpg-format)"));
        grid->addWidget(s.blank, 3, col);
        grid->addWidget(s.save, 3, col + 1);
        grid->addWidget(new QLabel(QStringLiteral("Billedtekst %1:").arg(n), this), 4, col);
        s.caption = new QLineEdit(this);
        s.caption->setToolTip(QStringLiteral("Tekst for bilde %1").arg(n));
        s.caption->setMaxLength(100);
        tellRefusedKeys(s.caption);
        keepWideEnough(s.caption);
        grid->addWidget(s.caption, 4, col + 1, 1, 2);
        grid->addWidget(
            new QLabel(n == 1 ? QStringLiteral("Sørrelse i kB:") : QStringLiteral("Størrelse i kB:"), this),
            5, col);
        s.size = new QLabel(this);
        grid->addWidget(s.size, 5, col + 1);
        grid->addWidget(new QLabel(QStringLiteral("Type:"), this), 6, col);
        s.type = new QLabel(this);
        grid->addWidget(s.type, 6, col + 1);

        connect(s.blank, &QToolButton::clicked, this, [this, n] {
            pictures_.blank(n);
            refresh();
            emit changed();
        });
        connect(s.save, &QToolButton::clicked, this, [this, n] { pictures_.saveToFile(n, directory_()); });
        // textEdited comes from the user's typing and not from setText(), so refresh() does not
        // write captions back into the buffer.
        connect(s.caption, &QLineEdit::textEdited, this, [this, n](const QString& text) {
            pictures_.record().set(pictures_.fields().caption[size_t(n - 1)], text);
        });
    }
    // Row 7 is empty and takes the spare height, which keeps the rows above together at the top.
    grid->setRowStretch(7, 1);
    refresh();
}

void PicturesPanel::setInfoText(const QString& text)
{
    infoText_->setText(text);
    infoText_->setVisible(!text.isEmpty());
}

void PicturesPanel::refresh()
{
    for (int n = 1; n <= 2; ++n) {
        Slot& s = slots_[size_t(n - 1)];
        const size_t i = size_t(n - 1);
        // Scaled to the fixed minimum size, so the result does not depend on how far the layout
        // has stretched the label.
        s.image->setPixmap(pictures_.present(n)
                               ? scaledPicture(pictures_.record().picture(pictures_.fields().picture[i]),
                                               s.image->minimumSize())
                               : QPixmap());
        const qint64 kb = pictures_.kilobytes(n);
        s.size->setText(kb == 0 ? QString() : QString::number(kb));
        s.type->setText(pictures_.record().text(pictures_.fields().type[i]));
        s.caption->setText(pictures_.record().text(pictures_.fields().caption[i]));
        s.blank->setEnabled(editable_);
        // Saving follows the picture alone, not editable_, so a picture can be saved from a
        // read-only form too.
        s.save->setEnabled(pictures_.present(n));
        s.caption->setReadOnly(!editable_);
    }
}

void PicturesPanel::setEditable(bool editable)
{
    editable_ = editable;
    refresh();
}

void PicturesPanel::dropFiles(int n, const QList<QUrl>& urls)
{
    // Tested here as well as when the drag enters, since this method can be called directly.
    if (!editable_)
        return;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        if (pictures_.take(n, url.toLocalFile())) {
            refresh();
            emit changed();
        }
        // Ends after the first local file, taken or refused, so one drop gives at most one
        // message. A web address followed by two files takes the first of the files.
        return;
    }
}

bool PicturesPanel::eventFilter(QObject* watched, QEvent* event)
{
    for (int n = 1; n <= 2; ++n) {
        if (watched != slots_[size_t(n - 1)].image)
            continue;
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(event);
            // A drag left unaccepted gets no drop from Qt. The event is answered as handled either
            // way, so the label itself does not see it.
            if (editable_ && e->mimeData()->hasUrls())
                e->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            dropFiles(n, e->mimeData()->urls());
            e->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonRelease:
            // An empty frame needs no test here, because open() does nothing without a picture.
            pictures_.open(n);
            return true;
        default:
            break;
        }
    }
    // Other events, such as painting, go on to the label as usual.
    return QWidget::eventFilter(watched, event);
}

bool openFolder(const QString& directory)
{
    // A button that does nothing leaves the user guessing: what keeps the folder from opening is told.
    const auto told = [](const QString& why) {
        platform::messages().ask(why, QStringLiteral("Åpne katalog"), platform::MessageIcon::Exclamation);
        return false;
    };
    const QString stored = directory.trimmed();
    if (stored.isEmpty())
        return told(QStringLiteral("Ingen katalog er angitt for datasettet."));
    // The dataset's path is translated to this workstation's before it is tested, while the
    // messages name it as the dataset has it.
    const QFileInfo folder(platform::PathMap::workstation().toLocal(stored));
    if (!folder.isDir())
        return told(QStringLiteral("Katalogen %1 finnes ikke.").arg(stored));
    if (!platform::desktop().open(QUrl::fromLocalFile(folder.absoluteFilePath())))
        return told(QStringLiteral("Katalogen %1 kan ikke åpnes: ingen filbehandler svarte.").arg(stored));
    return true;
}

bool openFirstPicture(data::DataLayer& layer, const PictureFields& fields, const QVariant& ownerKey)
{
    // A buffer for this one call; the temporary file that open() writes remains after it is gone.
    OwnerPictures pictures(layer, fields);
    pictures.read(ownerKey);
    return pictures.open(1);
}

} // namespace eira::ui
