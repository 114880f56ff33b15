/*
 * Checks the icon set by drawing it: icons are looked up by name, rendered to images of a known
 * pixel format and compared by their pixels. Along with the drawings themselves, the tests cover
 * how a written name is matched, what an unknown name gives, and how icons look when enlarged or
 * disabled.
 */
#include "ui/Icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

using eira::ui::Icons;

namespace {

// The fixed format makes two renderings comparable with == and gives colours that are not
// multiplied by their alpha.
QImage render(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(side, side), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Share of the pixels that the drawing covers.
double covered(const QImage& image)
{
    // A pixel counts as soon as it is not fully clear, so soft edges count whole. The image must
    // not be empty, as the count is divided by its area.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 0;
    return double(opaque) / (image.width() * image.height());
}

TEST(IconsTest, EveryNameIsADrawingAtAnySize)
{
    for (const QString& name : Icons::names()) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = Icons::get(name);
        ASSERT_FALSE(icon.isNull());
        for (int side : {16, 20, 64, 256}) {
            const QImage image = render(icon, side);
            // QIcon may return a smaller pixmap than asked for, so the size shows that the drawing
            // really exists at 256 too.
            ASSERT_EQ(image.size(), QSize(side, side));
            if (name != QLatin1String("blank")) {
                // At 16 pixels a side, 0.02 of 256 means at least 6 pixels drawn.
                EXPECT_GT(covered(image), 0.02) << side;
            }
        }
    }
}

TEST(IconsTest, NamesAsTheWindowsWriteThem)
{
    const QImage red = render(Icons::get(u"pointred"), 32);
    // Letter case, a leading tilde, the ending and surrounding blanks must make no difference to
    // the name.
    for (const char* written : {"PointRed", "~PointRed.ICO", "~PointRed.Ico", " pointred.ico "})
        EXPECT_EQ(render(Icons::get(QString::fromLatin1(written)), 32), red) << written;
    EXPECT_EQ(render(Icons::get(u"ZADIVUV.ICO"), 32), render(Icons::program(), 32));
    EXPECT_TRUE(Icons::has(u"SAVE.ICO"));
    // An unknown name gives a null icon, not a substitute, so a caller can tell it from "blank",
    // which exists but draws nothing.
    EXPECT_TRUE(Icons::get(u"NoSuchIcon.ico").isNull());
    EXPECT_FALSE(Icons::has(u"NoSuchIcon"));
    EXPECT_FALSE(Icons::get(u"~BLANK.ICO").isNull()); // an icon that shows nothing, where one is named
}

TEST(IconsTest, EachDrawingIsItsOwn)
{
    // Names that are no aliases of each other must not look alike, or a list's states could be mistaken.
    const QStringList distinct = {
        "pointred",
        "pointreddark",
        "pointredhalf",
        "pointyellow",
        "pointyellowdark",
        "pointyellowhalf",
        "pointgreen",
        "pointblue",
        "pointblack",
        "pointgrey",
        "pointblank",
        "check",
        "redcross",
        "utropstegn",
        "utropstegn_blue",
        "fare",
        "fare2",
        "info",
        "sol",
        "is",
        "felles",
        "dok",
        "doc",
        "xls",
        "pdf",
        "ppt",
        "prj",
        "mmp",
        "pc",
        "bilde",
        "tegning",
        "ukjent",
        "save",
        "sum",
        "sendto",
        "mail",
        "web",
        "explorer",
        "print",
        "kalender",
        "lookup",
        "program",
    };
    QSet<QByteArray> seen;
    for (const QString& name : distinct) {
        const QImage image = render(Icons::get(name), 24);
        // Copies the pixels, so the set does not depend on the image. With four bytes a pixel the
        // rows have no padding that could differ.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << name.toStdString();
        seen.insert(bytes);
    }
}

TEST(IconsTest, DrawnAfreshAtLargeSizes)
{
    // A ball drawn at 256 pixels fills its box as at 16, and its edge goes from clear to solid
    // within a few pixels, where a small image magnified would blur it over sixteen.
    const QImage large = render(Icons::get(u"pointgreen"), 256);
    // The tolerance is for the edge: at 16 pixels, half-covered edge pixels are a larger share of
    // the ball.
    EXPECT_NEAR(covered(large), covered(render(Icons::get(u"pointgreen"), 16)), 0.12);
    int firstSeen = -1;
    int firstSolid = -1;
    // Walks the middle row from the left edge towards the centre and stops at the first solid
    // pixel.
    for (int x = 0; x < 128 && firstSolid < 0; ++x) {
        const int alpha = qAlpha(large.pixel(x, 128));
        if (alpha > 0 && firstSeen < 0)
            firstSeen = x;
        if (alpha == 255)
            firstSolid = x;
    }
    // Needed before the difference is taken: with nothing drawn both would be -1, and their
    // difference of 0 would pass.
    ASSERT_GE(firstSeen, 0);
    EXPECT_LE(firstSolid - firstSeen, 3);
}

TEST(IconsTest, DisabledIconsAreGrey)
{
    const QImage image = render(Icons::get(u"PointRed"), 32, QIcon::Disabled);
    // Clear pixels have equal colour parts, so an empty image would pass the loop below; this
    // makes sure there is a drawing to judge.
    ASSERT_GT(covered(image), 0.3);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            EXPECT_LE(std::abs(qRed(c) - qGreen(c)), 2);
        }
}

TEST(IconsTest, AListsIconsInOrder)
{
    const QList<QIcon> icons = Icons::list({"~CHECK.ICO", "~PointRed.ico", "NoSuch"});
    ASSERT_EQ(icons.size(), 3);
    EXPECT_EQ(render(icons[0], 16), render(Icons::get(u"check"), 16));
    EXPECT_EQ(render(icons[1], 16), render(Icons::get(u"pointred"), 16));
    // An unknown name keeps its place as a null icon, so positions in the result match those in
    // the list given.
    EXPECT_TRUE(icons[2].isNull());
}

} // namespace
