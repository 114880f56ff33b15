#pragma once

#include "data/Record.h"

#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace eira::data {
class DataLayer;
}

namespace eira::ui {

// Where an owner's two pictures live: one record per owner (a building, a
// property) with two pictures, their captions and their file types.
struct PictureFields {
    data::TableRef table{-1};
    data::KeyRef key{-1, -1};
    data::FieldRef ownerKey{-1, -1};
    std::array<data::FieldRef, 2> picture{};
    std::array<data::FieldRef, 2> caption{};
    std::array<data::FieldRef, 2> type{};
};

// The caption and the type a dropped file gives its picture: the name after the
// last separator ('\' or '/') up to its first dot, and the at most four
// characters after that dot (Fasade.sør.jpeg gives "sør.").
struct PictureName {
    QString caption;
    QString type;
};
PictureName pictureNameOf(const QString& path);

// The file name a picture is proposed to be saved under: its caption and
// type, cleaned of separators and "..", so that the proposal stays in the
// folder it is made in; "bilde" when the caption leaves nothing, ".bmp" when
// there is no type.
QString pictureFileName(const QString& caption, const QString& type);

// The largest picture stored: what one picture field holds.
inline constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
// The most pixels a picture may have: a camera's photo has up to about a
// hundred million; a file that claims more is a bomb, not a photo.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;

// An image file as a picture field stores it: its bytes, and the format in
// which one of Qt's image readers decoded them.
struct ImageFile {
    QByteArray bytes;
    QByteArray format;
};
// Reads an image file for a picture field. A file that cannot be read, is
// larger than a picture field holds or is no image that Qt's readers decode
// is refused with a message.
std::optional<ImageFile> readImageFile(const QString& path);

// Picture data decoded to fit `box` with its aspect ratio kept, a large photo
// decoded at the smaller size rather than whole; a null pixmap for empty data,
// data that is no image, or more pixels than a picture may have.
QPixmap scaledPicture(const QByteArray& bytes, QSize box);

// Shows picture data in a label (of a fixed size), scaled to its frame with
// the picture's aspect ratio kept; nothing for empty data or data that is no image.
void showPicture(QLabel* label, const QByteArray& bytes);

// The two pictures of one owner: read when its form opens, changed by
// dropping, blanking and captions in a buffer of its own (never the
// context's, so that windows called from the form cannot change it), and
// stored after the owner's own save under the owner's key as then stored.
class OwnerPictures {
public:
    OwnerPictures(data::DataLayer& layer, PictureFields fields);

    const PictureFields& fields() const { return fields_; }
    data::Record& record() { return record_; }
    const data::Record& record() const { return record_; }

    // Reads the owner's record; an owner without one starts empty.
    void read(const QVariant& ownerKey);
    bool present(int n) const; // n is 1 or 2
    qint64 kilobytes(int n) const;

    // Takes an image file into picture n. A file that cannot be read, is too
    // large or is no image is refused with a message, and nothing changes.
    bool take(int n, const QString& path);
    void blank(int n);
    // Writes picture n to a new file of unpredictable name in the program's
    // private temporary directory and hands it to the desktop; an empty
    // picture opens nothing. A failed write says "Lagringen slo feil!".
    bool open(int n);
    // Asks for a file name (proposed in `directory` after the caption and
    // type) and writes picture n there as stored.
    bool saveToFile(int n, const QString& directory);
    // After the owner's save: both pictures empty deletes the owner's record;
    // otherwise the record is inserted or updated under `ownerKey`. Pictures
    // left as they were read write nothing. A failure is reported and answered
    // false.
    bool store(const QVariant& ownerKey);

private:
    data::DataLayer& layer_;
    PictureFields fields_;
    data::Record record_;
    data::Record read_; // record_ as read or last stored
};

// What a list's picture button does: opens the first picture of the owner
// with that key, read without touching the list's buffers; nothing when the
// owner has none.
bool openFirstPicture(data::DataLayer& layer, const PictureFields& fields, const QVariant& ownerKey);

// The tab of the pictures: the two pictures with their captions, sizes and
// types, a drop region on each that opens the picture when clicked, the blank
// and save buttons of each, and the button that shows the pictures' folder.
class PicturesPanel : public QWidget {
    Q_OBJECT
public:
    PicturesPanel(OwnerPictures& pictures, std::function<QString()> directory, QWidget* parent = nullptr);

    // Shows the buffer again (after a read or a change).
    void refresh();
    // Whether the captions may be typed in and pictures dropped and blanked.
    void setEditable(bool editable);
    // A text beside the information point (what may be dropped on the pictures).
    void setInfoText(const QString& text);
    QLabel* infoText() const { return infoText_; }
    QLabel* pictureLabel(int n) const { return slots_[size_t(n - 1)].image; }
    QToolButton* blankButton(int n) const { return slots_[size_t(n - 1)].blank; }
    QToolButton* saveButton(int n) const { return slots_[size_t(n - 1)].save; }
    QToolButton* explorerButton() const { return explorer_; }
    QLineEdit* captionEntry(int n) const { return slots_[size_t(n - 1)].caption; }

    // What a drop of files on picture n does: the first local file is taken.
    void dropFiles(int n, const QList<QUrl>& urls);

signals:
    void changed();

private:
    struct Slot {
        QLabel* image = nullptr;
        QLineEdit* caption = nullptr;
        QLabel* size = nullptr;
        QLabel* type = nullptr;
        QToolButton* blank = nullptr;
        QToolButton* save = nullptr;
    };
    bool eventFilter(QObject* watched, QEvent* event) override;

    OwnerPictures& pictures_;
    std::function<QString()> directory_;
    std::array<Slot, 2> slots_;
    QToolButton* explorer_ = nullptr;
    QLabel* infoText_ = nullptr;
    bool editable_ = true;
};

// Opens a folder the dataset names (a picture, drawing or document folder) in
// the desktop's file manager, as an address, never as a command. A folder not named, not there or that no
// file manager opens is told; false then.
bool openFolder(const QString& directory);

} // namespace eira::ui
