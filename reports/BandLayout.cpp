#include "reports/BandLayout.h"

#include "reports/ReportFont.h"

#include <QFontMetricsF>
#include <QImage>

namespace eira::reports {

namespace {

// Text is measured on a device of its own, 720 dots to the inch, so that a layout
// never depends on the screen it happens to run on.
constexpr double kMeasureDpi = 720;

const QImage& measureDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int perMetre = qRound(kMeasureDpi / 0.0254);
        i.setDotsPerMeterX(perMetre);
        i.setDotsPerMeterY(perMetre);
        return i;
    }();
    return image;
}

// Breaks a word wider than the line into pieces that fit, a character at least each.
void breakWord(const QString& word, double width, const QFontMetricsF& fm, QStringList& out, QString& line)
{
    QString piece;
    for (const QChar c : word) {
        if (!piece.isEmpty() && fm.horizontalAdvance(piece + c) > width) {
            out << piece;
            piece.clear();
        }
        piece += c;
    }
    line = piece;
}

} // namespace

QStringList BandLayout::wrap(const QString& text, double widthMm, double pointSize)
{
    const QFontMetricsF fm(reportFont(pointSize), &measureDevice());
    const double width = widthMm / 25.4 * kMeasureDpi;
    QStringList out;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            line.clear();
            if (fm.horizontalAdvance(word) <= width)
                line = word;
            else
                breakWord(word, width, fm, out, line);
        }
        out << line;
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

BandLayout::BandLayout(std::shared_ptr<const BandStream> stream, int firstPageNumber)
    : stream_(std::move(stream)), firstPageNumber_(firstPageNumber)
{
    layOut();
}

const QStringList& BandLayout::memoLines(const StreamBand& band) const
{
    static const QStringList none;
    const auto index = &band - stream_->bands.data();
    if (index < 0 || size_t(index) >= memo_.size())
        return none;
    return memo_[size_t(index)];
}

void BandLayout::layOut()
{
    const BandStream& s = *stream_;
    memo_.resize(s.bands.size());
    for (size_t i = 0; i < s.bands.size(); ++i)
        if (s.bands[i].hasMemo())
            memo_[i] = wrap(s.bands[i].memo(), s.bands[i].memoWidth(), s.bands[i].memoPointSize());

    const double bodyTop = s.sheet.top + s.pageHeader.height();
    const double bodyEnd = s.sheet.height - s.sheet.bottom - s.pageFooter.height();
    const double epsilon = 1e-6;

    LaidPage page;
    double y = bodyTop;
    bool bodyEmpty = true;
    const auto startPage = [&] {
        page = LaidPage();
        if (s.pageHeader.hasItems())
            page.placements.push_back({&s.pageHeader, s.sheet.top, 0, 0, true});
        y = bodyTop;
        bodyEmpty = true;
    };
    const auto endPage = [&] {
        if (s.pageFooter.hasItems())
            page.placements.push_back({&s.pageFooter, bodyEnd, 0, 0, true});
        pages_.push_back(std::move(page));
    };
    // The height a band needs at least on the page it starts on.
    const auto firstHeight = [&](size_t i) {
        const StreamBand& b = s.bands[i];
        if (!b.hasMemo() || memo_[i].isEmpty())
            return b.height();
        return std::max(b.height(), b.lineHeight());
    };

    startPage();
    for (size_t i = 0; i < s.bands.size(); ++i) {
        const StreamBand& band = s.bands[i];
        double need = firstHeight(i);
        if (band.keepWithNext() && i + 1 < s.bands.size())
            need += firstHeight(i + 1);
        if (!bodyEmpty && y + need > bodyEnd + epsilon) {
            endPage();
            startPage();
        }
        if (!band.hasMemo() || memo_[i].isEmpty()) {
            page.placements.push_back({&band, y, 0, 0, true});
            y += band.height();
            bodyEmpty = false;
            continue;
        }
        const int lines = int(memo_[i].size());
        int line = 0;
        bool first = true;
        while (line < lines) {
            int fit = int((bodyEnd - y + epsilon) / band.lineHeight());
            if (fit <= 0 && bodyEmpty)
                fit = 1; // a line higher than the page still goes somewhere
            if (fit <= 0) {
                endPage();
                startPage();
                continue;
            }
            const int count = std::min(fit, lines - line);
            page.placements.push_back({&band, y, line, count, first});
            double used = count * band.lineHeight();
            if (first)
                used = std::max(used, band.height());
            y += used;
            line += count;
            first = false;
            bodyEmpty = false;
            if (line < lines) {
                endPage();
                startPage();
            }
        }
    }
    endPage();
}

QImage BandLayout::picture(const StreamItem& item) const
{
    if (item.picture.isEmpty())
        return QImage();
    // The stream keeps the data, so its address names it for as long as the layout lives.
    const PictureKey key{item.picture.constData(), item.source};
    const auto known = pictures_.find(key);
    if (known != pictures_.end())
        return known->second;
    QImage image;
    if (image.loadFromData(item.picture) && !image.isNull()) {
        constexpr double dotsPerMm = 200 / 25.4;
        const QSize box(std::max(1, qRound(item.source->width * dotsPerMm)),
                        std::max(1, qRound(item.source->height * dotsPerMm)));
        // Only ever made smaller: a small picture keeps its dots and is drawn larger.
        if (image.width() > box.width() || image.height() > box.height())
            image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        image = QImage();
    }
    constexpr size_t kept = 48;
    if (picturesKept_.size() >= kept) {
        pictures_.erase(picturesKept_.front());
        picturesKept_.pop_front();
    }
    pictures_.emplace(key, image);
    picturesKept_.push_back(key);
    return image;
}

QString BandLayout::pageText(int index) const
{
    const LaidPage& p = page(index);
    QStringList lines;
    const int number = pageNumber(index);
    const int last = lastPageNumber();
    for (const Placement& placed : p.placements) {
        if (placed.withItems)
            lines << BandStream::bandText(*placed.band, number, last);
        if (placed.lineCount > 0) {
            const QStringList& memo = memoLines(*placed.band);
            for (int l = placed.firstLine; l < placed.firstLine + placed.lineCount; ++l)
                lines << QStringLiteral("  ") + memo.at(l);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace eira::reports
