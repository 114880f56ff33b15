/*
 * Follows the two pictures of an owner from a chosen image file through checking, storing,
 * showing, opening and saving to disk. The fixture puts a scripted message box, scripted file
 * dialogs and a recording desktop in place of the real ones, so the tests read what the user was
 * told, asked or shown from `script`, `dialogs` and `desktop`. A picture that is taken is held in
 * the record of `pictures` until store() writes it under an owner key. Tests of what was stored
 * therefore count the rows, or read them through another OwnerPictures on the same data layer.
 */
#include "ui/OwnerPictures.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/Desktop.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/ScriptedMessageBox.h"
#include "platform/core/TempFiles.h"

#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace eira;

namespace {

// Gives each test its own dataset, folder for files and OwnerPictures. `pictures` refers to
// `*layer`, so `layer` is declared before it and outlives it.
class OwnerPicturesTest : public ::testing::Test {
protected:
    OwnerPicturesTest() : messages_(script), desktop_(desktop), dialogs_(dialogs)
    {

        layer = std::make_unique<data::DataLayer>();
        layer->setFileName(Tables::Bygning_bilder.id,
                           dataset.dataDir() + QStringLiteral("/Bygning_bilder.tps"));
        // The braced pairs are indexed by picture number: picture 1 uses the first of each pair
        // (BILDE1, BILLEDTEKST1, EXT_BILDE1) and picture 2 the second.
        pictures = std::make_unique<ui::OwnerPictures>(
            *layer, ui::PictureFields{Tables::Bygning_bilder,
                                      B_B::BYGNING_BILDER_KEY,
                                      B_B::BYGNING_NR,
                                      {B_B::BILDE1, B_B::BILDE2},
                                      {B_B::BILLEDTEKST1, B_B::BILLEDTEKST2},
                                      {B_B::EXT_BILDE1, B_B::EXT_BILDE2}});
    }
    // The current dataset is static and outlives the fixture, so a value such as the BILDEFILER
    // one test sets would otherwise reach the next test.
    ~OwnerPicturesTest() override { data::DataLayer::currentDataset().clear(); }

    // Saves an 8 by 6 image and returns its path. A failed save is recorded as a failure, but the
    // path is still returned and the test goes on.
    QString image(const QString& name, const char* format)
    {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = files.filePath(name);
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // Writes the bytes as they are; an empty array gives an empty file. The file is closed as `f`
    // goes out of scope, so the caller finds the bytes on disk.
    QString textFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(files.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // No owner is given to the count, so a second row stored for the same owner would show as 2.
    qint64 storedRecords()
    {
        return eira::test::readValue(layer->file(Tables::Bygning_bilder).count(B_B::BYGNING_BILDER_KEY));
    }

    test::TempDataset dataset;
    QTemporaryDir files;
    platform::ScriptedMessageBox script;
    platform::RecordingDesktop desktop;
    platform::ScriptedFileDialogs dialogs;
    std::unique_ptr<data::DataLayer> layer;
    std::unique_ptr<ui::OwnerPictures> pictures;

private:
    // Declared after the doubles they install, so these are destroyed first and no installed
    // double is gone while still in use.
    platform::ScopedMessageBox messages_;
    platform::ScopedDesktop desktop_;
    platform::ScopedFileDialogs dialogs_;
};

} // namespace

TEST(PictureNameTest, CaptionIsTheNameUpToItsFirstDotAfterEitherSeparatorAndTheTypeTheFourCharactersAfterIt)
{
    // In "Fasade.sør.jpeg" the first dot ends the caption, and the four characters after it are
    // "sør.", dot included. In "/x/a.b/bilde.tiff2" the folder's dot does not count, and "tiff2"
    // is cut to "tiff".
    const struct {
        const char* path;
        const char* caption;
        const char* type;
    } cases[] = {
        {"/srv/bilder/hall.jpg", "hall", "jpg"}, {"C:\\Bilder\\Fasade.sør.jpeg", "Fasade", "sør."},
        {"D:\\Dok/sub\\tak.png", "tak", "png"},  {"uten_punktum", "uten_punktum", ""},
        {"/x/photo.jpeg", "photo", "jpeg"},      {"/x/a.b/bilde.tiff2", "bilde", "tiff"},
    };
    for (const auto& c : cases) {
        const ui::PictureName n = ui::pictureNameOf(QString::fromUtf8(c.path));
        EXPECT_EQ(n.caption, QString::fromUtf8(c.caption)) << c.path;
        EXPECT_EQ(n.type, QString::fromUtf8(c.type)) << c.path;
    }
}

TEST(PictureFileNameTest, ProposalStaysInItsFolder)
{
    // Each row is caption, type and expected name. An empty type becomes bmp, a caption of only
    // dots or blanks becomes "bilde", and a newline or tab becomes an underscore. The type is
    // cleaned too: "/../p" ends as "p".
    const char* cases[][3] = {
        {"Fasade", "jpg", "Fasade.jpg"},
        {"Fasade", "", "Fasade.bmp"},
        {"../../etc/passwd", "png", "_._etc_passwd.png"},
        {"C:\\Windows\\x", "jpg", "C__Windows_x.jpg"},
        {"..", "jpg", "bilde.jpg"},
        {"  ", "gif", "bilde.gif"},
        {"a", "/../p", "a.p"},
        {"Fa\nsade\t1", "jpg", "Fa_sade_1.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::pictureFileName(QString::fromUtf8(c[0]), QString::fromUtf8(c[1])),
                  QString::fromUtf8(c[2]))
            << c[0];
}

TEST_F(OwnerPicturesTest, OnlyReadableImagesWithinTheLimitAreTaken)
{
    const QString png = image("tak.png", "PNG");
    ASSERT_TRUE(pictures->take(1, png));
    EXPECT_TRUE(pictures->present(1));
    EXPECT_EQ(pictures->record().text(B_B::BILLEDTEKST1), "tak");
    EXPECT_EQ(pictures->record().text(B_B::EXT_BILDE1), "png");
    QFile f(png);
    f.open(QIODevice::ReadOnly);
    // Compared with the bytes of the file itself, so decoding the image and encoding it anew would
    // fail here even if it looked the same.
    EXPECT_EQ(pictures->record().picture(B_B::BILDE1), f.readAll()) << "stored as it came";
    EXPECT_TRUE(script.asked().isEmpty());

    const QString notAnImage = textFile("notat.jpg", "ikke et bilde");
    const QString missing = files.filePath("borte.png");
    QString tooLarge = textFile("stor.png", QByteArray());
    QFile big(tooLarge);
    big.open(QIODevice::WriteOnly);
    // Growing the file by resize() puts it one byte over the limit without writing the content.
    // Its zeros are no image either, so the "for stort" expected below shows that size is judged
    // before content.
    big.resize(ui::kMaxPictureBytes + 1);
    big.close();
    for (const QString& path : {notAnImage, missing, tooLarge}) {
        // The script keeps its messages over the whole loop, so each pass checks for exactly one
        // more than before.
        const qsizetype before = script.asked().size();
        EXPECT_FALSE(pictures->take(2, path)) << path.toStdString();
        EXPECT_EQ(script.asked().size(), before + 1) << "a message for " << path.toStdString();
        EXPECT_FALSE(pictures->present(2));
        EXPECT_TRUE(pictures->record().text(B_B::BILLEDTEKST2).isEmpty());
    }
    // The messages stand in the order of the loop's paths: the text file, the missing file, the
    // oversized file.
    EXPECT_TRUE(script.asked()[0].text.contains("ikke et bilde"));
    EXPECT_TRUE(script.asked()[1].text.contains("kan ikke leses"));
    EXPECT_TRUE(script.asked()[2].text.contains("for stort"));
}

// A photo of an ordinary 45-megapixel camera is taken, stored as it came and
// shown scaled; a file claiming more pixels than any camera gives is refused.
TEST_F(OwnerPicturesTest, ALargeCameraPhotoIsTakenAndShownScaledButAPixelBombIsRefused)
{
    QString photo;
    {
        // 8256 x 5504 is about 45.4 million pixels, or some 182 MB at four bytes each. The block
        // frees them before the panel decodes the file.
        QImage camera(8256, 5504, QImage::Format_RGB32);
        camera.fill(Qt::darkCyan);
        photo = files.filePath("DSC_0001.jpg");
        ASSERT_TRUE(camera.save(photo, "JPEG", 50));
    }
    QString bomb;
    {
        // 12000 x 12000 is 144 million pixels, but at one bit each only 18 MB in memory, and a
        // single colour packs into a small PNG. The refusal must therefore come from the pixel
        // count and not from the file's size.
        QImage huge(12000, 12000, QImage::Format_Mono);
        huge.fill(0);
        bomb = files.filePath("flate.png");
        ASSERT_TRUE(huge.save(bomb, "PNG"));
    }
    ui::PicturesPanel panel(*pictures, [this] { return files.path(); });
    panel.setEditable(true);
    panel.dropFiles(1, {QUrl::fromLocalFile(photo)});
    // The streamed text is evaluated only when the check fails, which is when there is a last
    // message to read.
    EXPECT_TRUE(script.asked().isEmpty()) << script.last().text.toStdString();
    ASSERT_TRUE(pictures->present(1));
    EXPECT_EQ(pictures->record().text(B_B::EXT_BILDE1), "jpg");
    const QPixmap shown = panel.pictureLabel(1)->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(shown.width(), panel.pictureLabel(1)->minimumSize().width());
    // The photo's ratio is exactly 1.5; the tolerance leaves room for the scaled sides being whole
    // pixels.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 8256.0 / 5504.0, 0.05);

    panel.dropFiles(2, {QUrl::fromLocalFile(bomb)});
    EXPECT_FALSE(pictures->present(2));
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_TRUE(script.last().text.contains("ikke et bilde")) << script.last().text.toStdString();
}

// A pipe would make the program wait for a writer for ever and a device never
// ends; neither is read, and each drop says why.
TEST_F(OwnerPicturesTest, ADropOfWhatIsNotAFileIsRefusedUnread)
{
    // The pipe, the link and the folder all carry picture suffixes, so a check of the name alone
    // would let them through.
    const QString pipe = files.filePath("kamera.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A writer that hands over a few bytes and goes, so that a read of the
    // pipe ends in a wrong refusal rather than in a test that never ends.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "bytes", 5), 5);
    // The jthread joins when the test returns, also after a failed ASSERT, so the descriptor is
    // closed before the test is over.
    std::jthread goes([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::close(writer);
    });
    const QString zeros = files.filePath("null.png");
    // A symbolic link, so the check has to judge what the path leads to and not the link itself.
    ASSERT_TRUE(QFile::link("/dev/zero", zeros));
    const QString folder = files.filePath("bilder.png");
    ASSERT_TRUE(QDir(files.path()).mkdir("bilder.png"));

    ui::PicturesPanel panel(*pictures, [this] { return files.path(); });
    panel.setEditable(true);
    for (const QString& path : {pipe, zeros, folder}) {
        SCOPED_TRACE(path.toStdString());
        script.clear();
        panel.dropFiles(1, {QUrl::fromLocalFile(path)});
        EXPECT_FALSE(pictures->present(1));
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_TRUE(script.last().text.contains("ikke en vanlig fil")) << script.last().text.toStdString();
        // The message names what the user dropped: "null.png" for the link, not the "zero" it
        // points to.
        EXPECT_TRUE(script.last().text.contains(QFileInfo(path).fileName()));
    }
}

// Opening writes the picture's bytes to a file of its own and hands that file's URL to the
// desktop. The same picture is opened twice to show that a name is not used again.
TEST_F(OwnerPicturesTest, OpenWritesAnUnpredictableFileInThePrivateTemporaryDirectoryAndEmptyOpensNothing)
{
    EXPECT_FALSE(pictures->open(1));
    EXPECT_TRUE(desktop.opened.isEmpty()) << "an empty picture opens nothing";

    ASSERT_TRUE(pictures->take(1, image("hall.jpg", "JPEG")));
    ASSERT_TRUE(pictures->open(1));
    ASSERT_TRUE(pictures->open(1));
    ASSERT_EQ(desktop.opened.size(), 2);
    const QFileInfo first(desktop.opened[0].toLocalFile());
    const QFileInfo second(desktop.opened[1].toLocalFile());
    EXPECT_EQ(first.absolutePath(),
              QFileInfo(platform::TempFiles::instance().directory()).absoluteFilePath());
    EXPECT_TRUE(first.fileName().startsWith("$$$"));
    EXPECT_EQ(first.suffix(), "jpg");
    EXPECT_NE(first.fileName(), second.fileName());
    QFile f(first.absoluteFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pictures->record().picture(B_B::BILDE1));
}

TEST_F(OwnerPicturesTest, SaveToFileProposesCaptionAndTypeAndReportsAFailedWrite)
{
    data::DataLayer::currentDataset().set(DAT::BILDEFILER, files.path());
    ASSERT_TRUE(pictures->take(2, image("gavl.png", "PNG")));
    const QString target = files.filePath("ut.png");
    // The answer is laid ready first, because the dialog is asked and answered inside
    // saveToFile().
    dialogs.answer(target);
    ASSERT_TRUE(pictures->saveToFile(2, files.path()));
    ASSERT_EQ(dialogs.asked().size(), 1);
    // The proposal is the folder given, then the caption "gavl" and the type "png" that take()
    // drew from the file name.
    EXPECT_EQ(dialogs.asked()[0].start, files.path() + "/gavl.png");
    EXPECT_EQ(dialogs.asked()[0].title, "Velg file");
    EXPECT_EQ(dialogs.asked()[0].filter, "jpg-filer|*.jpg|gif-filer|*.gif|bmp-filer|*.bmp|Alle filer|*.*");
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), pictures->record().picture(B_B::BILDE2));

    // The folder "finnes/ikke" does not exist, and the message names that folder rather than the
    // file in it.
    dialogs.answer(files.filePath("finnes/ikke/her.png"));
    EXPECT_FALSE(pictures->saveToFile(2, files.path()));
    ASSERT_FALSE(script.asked().isEmpty());
    EXPECT_EQ(script.last().text,
              "Lagringen slo feil!|Katalogen " + files.filePath("finnes/ikke") + " finnes ikke");

    // A full disk keeps the picture saved before; a new picture file is for the owner and group only.
    const QByteArray saved = test::fileBytes(target);
    dialogs.answer(target);
    {
        // The disk counts as full from the first byte. The block ends the fault before the file is
        // read back and the next save is tried.
        const test::DiskFullAfter full(0);
        EXPECT_FALSE(pictures->saveToFile(2, files.path()));
    }
    EXPECT_EQ(script.last().text, "Lagringen slo feil!|Disken er full");
    EXPECT_EQ(test::fileBytes(target), saved);
    // A failed save must also clear away whatever it wrote beside the target.
    EXPECT_TRUE(test::leftBehind(files.path()).isEmpty());
    // A umask of 022 would turn a requested 0660 into 0640, so finding 0660 shows that the mode
    // does not depend on the umask.
    const test::ScopedUmask umask(022);
    dialogs.answer(files.filePath("ny.png"));
    ASSERT_TRUE(pictures->saveToFile(2, files.path()));
    EXPECT_EQ(test::fileMode(files.filePath("ny.png")), 0660u);
}

TEST_F(OwnerPicturesTest, StoreInsertsUpdatesAndDeletesWhenBothAreBlank)
{
    const QVariant owner = QStringLiteral("       12 1");
    ASSERT_TRUE(pictures->take(1, image("a.png", "PNG")));
    ASSERT_TRUE(pictures->store(owner));
    EXPECT_EQ(storedRecords(), 1);
    ASSERT_TRUE(pictures->take(2, image("b.png", "PNG")));
    ASSERT_TRUE(pictures->store(owner));
    EXPECT_EQ(storedRecords(), 1) << "updated, not doubled";

    // Read through a second object, so the checks see what the table holds and not what `pictures`
    // still has in memory.
    ui::OwnerPictures again(*layer, pictures->fields());
    again.read(owner);
    EXPECT_TRUE(again.present(1));
    EXPECT_TRUE(again.present(2));
    EXPECT_EQ(again.record().text(B_B::BILLEDTEKST2), "b");

    again.blank(1);
    again.blank(2);
    ASSERT_TRUE(again.store(owner));
    EXPECT_EQ(storedRecords(), 0) << "captions go with the pictures";
}

// An owner's save stores its pictures each time: left as they were read they write nothing, neither moving
// their row's version nor putting back what another window stored since; changed, they are written.
TEST_F(OwnerPicturesTest, PicturesLeftAsTheyWereReadStoreNothing)
{
    const QVariant owner = QStringLiteral("       12 1");
    ASSERT_TRUE(pictures->take(1, image("a.png", "PNG")));
    ASSERT_TRUE(pictures->store(owner));
    // Reads the row afresh at each call. The record is returned by value, so it outlives the local
    // `now` it came from.
    const auto stored = [&] {
        ui::OwnerPictures now(*layer, pictures->fields());
        now.read(owner);
        return now.record();
    };
    // Reads before `other` changes the row, and so plays the window whose copy has grown old.
    ui::OwnerPictures left(*layer, pictures->fields());
    left.read(owner);
    const qint64 version = stored().version;
    ASSERT_TRUE(left.store(owner));
    EXPECT_EQ(stored().version, version);

    ui::OwnerPictures other(*layer, pictures->fields());
    other.read(owner);
    other.record().set(B_B::BILLEDTEKST1, QStringLiteral("Fasade"));
    ASSERT_TRUE(other.store(owner));
    const qint64 theirs = stored().version;
    EXPECT_NE(theirs, version);
    // `left` still holds the caption "a"; had it written its record, "Fasade" would be lost and
    // the version would have moved.
    ASSERT_TRUE(left.store(owner));
    EXPECT_EQ(stored().text(B_B::BILLEDTEKST1), "Fasade");
    EXPECT_EQ(stored().version, theirs);

    // Picture 2 was never set, so blanking picture 1 leaves both blank, and store() deletes the
    // row.
    other.blank(1);
    ASSERT_TRUE(other.store(owner));
    EXPECT_EQ(storedRecords(), 0);
}

TEST_F(OwnerPicturesTest, AListOpensTheFirstPictureOfTheOwnerItShows)
{
    EXPECT_FALSE(ui::openFirstPicture(*layer, pictures->fields(), QStringLiteral("        9")));
    EXPECT_TRUE(desktop.opened.isEmpty()) << "an owner without pictures opens nothing";
    // openFirstPicture() gets only the data layer, the fields and the owner, so the picture has to
    // be stored before it can be found.
    ASSERT_TRUE(pictures->take(1, image("fasade.png", "PNG")));
    ASSERT_TRUE(pictures->store(QStringLiteral("        9")));
    ASSERT_TRUE(ui::openFirstPicture(*layer, pictures->fields(), QStringLiteral("        9")));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(QFileInfo(desktop.opened[0].toLocalFile()).suffix(), "png");
}

// The folder button opens the dataset's picture folder, or says what keeps it from opening: none named, a
// folder that is not there, or no file manager that answers. It never does nothing in silence.
TEST_F(OwnerPicturesTest, TheFolderButtonOpensTheFolderOrSaysWhyItCannot)
{
    class Refusing : public platform::Desktop {
    public:
        bool open(const QUrl&) override { return false; }
    };
    QTemporaryDir folder;
    const struct {
        const char* what;
        QString directory;
        bool answers; // a file manager opens what it is given
        const char* told;
    } cases[] = {
        {"opened", folder.path(), true, ""},
        {"no file manager", folder.path(), false, "Katalogen %1 kan ikke åpnes: ingen filbehandler svarte."},
        {"not there", folder.filePath("mangler"), true, "Katalogen %1 finnes ikke."},
        {"none named", QString(), true, "Ingen katalog er angitt for datasettet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        script.clear();
        desktop.opened.clear();
        Refusing refusing;
        // Takes the recording desktop's place only in the case without a file manager. Declared
        // after `refusing`, it is destroyed before it at the end of each pass.
        std::optional<platform::ScopedDesktop> none;
        if (!c.answers)
            none.emplace(refusing);
        ui::PicturesPanel panel(
            *pictures, [&c] { return c.directory; }, nullptr);
        QToolButton* button = nullptr;
        // The button is found by its tooltip, so a change to that text has to be made here too.
        for (QToolButton* b : panel.findChildren<QToolButton*>())
            if (b->toolTip() == QStringLiteral("Windows utfosker katalog bildefiler"))
                button = b;
        ASSERT_NE(button, nullptr);
        button->click();
        // An empty `told` marks the case that succeeds: no message, and exactly the one folder
        // opened.
        if (!*c.told) {
            EXPECT_TRUE(script.asked().isEmpty());
            EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(c.directory)});
            continue;
        }
        ASSERT_EQ(script.asked().size(), 1);
        // The text for an unnamed folder has no %1; arg() then returns it unchanged, with only a
        // warning from Qt.
        EXPECT_EQ(script.last().text, QString::fromUtf8(c.told).arg(c.directory));
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
}
