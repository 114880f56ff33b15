/*
 * Turns a stream of bands into pages and answers what is printed where on them. The constructor
 * wraps each memo into lines, and PageCutter places the bands from top to bottom, handing over a
 * page whenever the next piece no longer fits. Placements and the memo map refer to bands by
 * address, so the bands must stay where they are while the layout is in use. Wrapping, cutting and
 * placing text share one set of font metrics, so a line that was wrapped to fit is measured the
 * same way when it is placed. Positions are in millimetres; text is measured in dots and
 * converted.
 */
#include "reports/BandLayout.h"

#include "reports/ReportFont.h"

#include <QFontMetricsF>
#include <QImage>

#include <map>

namespace eira::reports {

namespace {

// Text is measured on a device of its own, 720 dots to the inch, so that a layout
// never depends on the screen it happens to run on.
constexpr double kMeasureDpi = 720;

const QImage& measureDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        // An image takes its resolution in dots per metre: 720 / 0.0254 gives 28346 after
        // rounding.
        const int perMetre = qRound(kMeasureDpi / 0.0254);
        i.setDotsPerMeterX(perMetre);
        i.setDotsPerMeterY(perMetre);
        return i;
    }();
    return image;
}

// Measuring is asked for every text printed: the metrics of each size are made once.
const QFontMetricsF& metricsOf(double pointSize, bool bold)
{
    // Each thread has its own map, so no lock is needed. Entries of a std::map do not move when
    // others are added, so a returned reference stays good while the thread lives.
    thread_local std::map<std::pair<int, bool>, QFontMetricsF> known;
    // Sizes are compared in whole hundredths of a point, 8.25 becoming 825, so that tiny
    // differences between doubles do not make new entries.
    const std::pair<int, bool> key{qRound(pointSize * 100), bold};
    auto it = known.find(key);
    if (it == known.end())
        it = known.emplace(key, QFontMetricsF(reportFont(pointSize, bold), &measureDevice())).first;
    return it->second;
}

constexpr double kDotsPerMm = kMeasureDpi / 25.4;

// At least one digit is required: "-1 250,50" and "12 %" are numbers, while "-" and "12 kr" are
// not. fitted() uses this to choose between "#" marks and a plain cut.
bool isNumber(const QString& text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c != u'.' && c != u',' && c != u'-' && c != u'+' && c != u' ' && c != u'%')
            return false;
    }
    return digit;
}

// Breaks a word wider than the line into pieces that fit, a character at least each.
void breakWord(const QString& word, double width, const QFontMetricsF& fm, QStringList& out, QString& line)
{
    QString piece;
    for (const QChar c : word) {
        // An empty piece takes its character whatever the width, so the loop moves on even when a
        // single character is too wide.
        if (!piece.isEmpty() && fm.horizontalAdvance(piece + c) > width) {
            out << piece;
            piece.clear();
        }
        piece += c;
    }
    // The last piece is not put out but becomes the current line, so that the next word can follow
    // it if there is room.
    line = piece;
}

} // namespace

QStringList BandLayout::wrap(const QString& text, double widthMm, double pointSize)
{
    const QFontMetricsF& fm = metricsOf(pointSize, false);
    const double width = widthMm / 25.4 * kMeasureDpi;
    QStringList out;
    QString normalised = text;
    // The pair must be replaced first; otherwise "\r\n" would become two breaks and leave a blank
    // line between paragraphs.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        QString line;
        // Runs of spaces shrink to one and leading spaces vanish. A paragraph without words still
        // puts out one empty line, which keeps blank lines inside the text.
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
    // Blank lines at the end take no room on the page. A text of nothing but breaks gives an empty
    // list, and its band is then placed as one without a memo.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

double BandLayout::textWidth(const QString& text, double pointSize, bool bold)
{
    return metricsOf(pointSize, bold).horizontalAdvance(text) / kDotsPerMm;
}

QString BandLayout::fitted(const QString& text, double widthMm, double pointSize, bool bold)
{
    const QFontMetricsF& fm = metricsOf(pointSize, bold);
    const double width = widthMm * kDotsPerMm;
    if (fm.horizontalAdvance(text) <= width)
        return text;
    if (isNumber(text)) {
        // As many marks as fit, but no more than the text has characters: a width of 60 dots with
        // a mark of 16 gives 3, and a two-digit number would still show 2.
        const int marks = std::max(0, int(width / fm.horizontalAdvance(QLatin1Char('#'))));
        return QString(std::min<qsizetype>(marks, text.size()), QLatin1Char('#'));
    }
    // The longest start that fits; the advance grows with each character.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        // Rounding up is what ends the search: with low 3 and high 4, rounding down would give 3
        // again and low would never move.
        const qsizetype mid = (low + high + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // Never half of a surrogate pair.
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    QString cut = text.left(low);
    while (cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    return cut;
}

QString BandLayout::printedText(const StreamItem& item, int page, int pages) const
{
    const ReportItem& design = *item.source;
    return fitted(BandStream::itemText(item, page, pages), design.width, design.pointSize, design.bold);
}

std::vector<BandLayout::PrintedText> BandLayout::printedTexts(int index) const
{
    const BandStream& s = *stream_;
    const int number = pageNumber(index);
    const int last = lastPageNumber();
    std::vector<PrintedText> out;
    // The letters stand in the middle of the box's height, one line of the font high.
    const auto place = [&](const QString& text, double x, double y, double width, double height, Align align,
                           double pointSize, bool bold) {
        // Blank texts get no entry, so the result can hold fewer entries than the page has items
        // and memo lines.
        if (text.trimmed().isEmpty())
            return;
        const double w = textWidth(text, pointSize, bold);
        const double h = metricsOf(pointSize, bold).height() / kDotsPerMm;
        // With x 100, a box 30 wide and a text 12 wide, the left edge is 118 for right alignment,
        // 109 for centred and 100 otherwise.
        double left = x;
        if (align == Align::Right)
            left = x + width - w;
        else if (align == Align::Center)
            left = x + (width - w) / 2;
        out.push_back({text, QRectF(left, y + (height - h) / 2, w, h)});
    };
    for (const Placement& placed : page(index).placements) {
        const StreamBand& band = *placed.band;
        // A memo that runs over several pages has its band's items on the first of them only; the
        // later placements carry lines alone.
        if (placed.withItems)
            for (const StreamItem& printed : band.items()) {
                const ReportItem& item = *printed.source;
                if (item.kind != ItemKind::Text && item.kind != ItemKind::PageNumber)
                    continue;
                place(printedText(printed, number, last), s.sheet.left + item.x, placed.y + item.y,
                      item.width, item.height, item.align, item.pointSize, item.bold);
            }
        const QStringList& lines = memoLines(band);
        // firstLine counts in the whole memo, while l counts from the top of this placement and
        // sets the height on the page.
        for (int l = 0; l < placed.lineCount; ++l)
            place(lines.at(placed.firstLine + l), s.sheet.left + band.memoX(),
                  placed.y + l * band.lineHeight(), band.memoWidth(), band.lineHeight(), Align::Left,
                  band.memoPointSize(), false);
    }
    return out;
}

BandLayout::BandLayout(std::shared_ptr<const BandStream> stream, int firstPageNumber)
    : stream_(std::move(stream)), firstPageNumber_(firstPageNumber)
{
    layOut();
}

// No cutting takes place here. With a single page held, lastPageNumber() equals the page's own
// number.
BandLayout::BandLayout(std::shared_ptr<const BandStream> frame, LaidPage page, int pageNumber,
                       std::unordered_map<const StreamBand*, QStringList> memoLines)
    : stream_(std::move(frame)), firstPageNumber_(pageNumber), memo_(std::move(memoLines))
{
    pages_.push_back(std::move(page));
}

// Bands whose memo wrapped to nothing are not in the map. They share one static empty list, so the
// returned reference is valid in both cases.
const QStringList& BandLayout::memoLines(const StreamBand& band) const
{
    static const QStringList none;
    const auto found = memo_.find(&band);
    return found == memo_.end() ? none : found->second;
}

void BandLayout::layOut()
{
    const BandStream& s = *stream_;
    // The cutter calls back during add() and finish(), so pages_ fills in page order while the
    // bands are still being walked.
    PageCutter cutter(s, [this](LaidPage&& page) { pages_.push_back(std::move(page)); });
    for (const StreamBand& band : s.bands) {
        int lines = 0;
        if (band.hasMemo()) {
            QStringList wrapped = wrap(band.memo(), band.memoWidth(), band.memoPointSize());
            lines = int(wrapped.size());
            if (lines > 0)
                memo_.emplace(&band, std::move(wrapped));
        }
        cutter.add(band, lines);
    }
    cutter.finish();
}

namespace {
// Slack in millimetres for sums of doubles, so that a band or line that exactly fills the page is
// not pushed to the next by a rounding error.
constexpr double kEpsilon = 1e-6;
}

PageCutter::PageCutter(const BandStream& frame, PageDone done) : frame_(frame), done_(std::move(done))
{
    // The body lies between header and footer: a sheet 297 high with a bottom margin of 10 and a
    // footer of 7 has its body end at 280. Both limits hold for each page, as the frame does not
    // change.
    bodyTop_ = frame_.sheet.top + frame_.pageHeader.height();
    bodyEnd_ = frame_.sheet.height - frame_.sheet.bottom - frame_.pageFooter.height();
    startPage();
}

void PageCutter::startPage()
{
    page_ = LaidPage();
    if (frame_.pageHeader.hasItems())
        page_.placements.push_back({&frame_.pageHeader, frame_.sheet.top, 0, 0, true});
    y_ = bodyTop_;
    bodyEmpty_ = true;
}

void PageCutter::endPage()
{
    if (frame_.pageFooter.hasItems())
        page_.placements.push_back({&frame_.pageFooter, bodyEnd_, 0, 0, true});
    // page_ is given away here, so startPage() must run before anything more is placed.
    done_(std::move(page_));
}

// The height a band needs at least on the page it starts on.
double PageCutter::firstHeight(const StreamBand& band, int memoLines) const
{
    if (!band.hasMemo() || memoLines == 0)
        return band.height();
    // A memo needs room for just one line to start, since the rest can run on; the band's own
    // height must fit in full.
    return std::max(band.height(), band.lineHeight());
}

// The placements are searched first because they come before the waiting band in the stream.
// Header and footer belong to the frame and are passed over.
const StreamBand* PageCutter::firstHeld() const
{
    for (const Placement& placed : page_.placements)
        if (placed.band != &frame_.pageHeader && placed.band != &frame_.pageFooter)
            return placed.band;
    return kept_;
}

void PageCutter::add(const StreamBand& band, int memoLines)
{
    // A band kept with the next waits for it, to know whether both start on this page.
    if (kept_) {
        const StreamBand& kept = *kept_;
        const int keptLines = keptLines_;
        kept_ = nullptr;
        // The kept band asks for its own first height plus that of the band after it. At 250 with
        // needs of 10 and 20 and a body ending at 275, it moves to a new page, although it would
        // have fitted alone.
        place(kept, keptLines, firstHeight(kept, keptLines) + firstHeight(band, memoLines));
    }
    if (band.keepWithNext()) {
        kept_ = &band;
        keptLines_ = memoLines;
        return;
    }
    place(band, memoLines, firstHeight(band, memoLines));
}

// A band still waiting has no follower and is placed by its own height. The last page is handed on
// even if its body is empty, so a stream without bands gives one page. No band may be added
// afterwards.
void PageCutter::finish()
{
    if (kept_) {
        const StreamBand& kept = *kept_;
        kept_ = nullptr;
        place(kept, keptLines_, firstHeight(kept, keptLines_));
    }
    endPage();
}

void PageCutter::place(const StreamBand& band, int lines, double need)
{
    // An empty body takes the band whatever its height; a new page would offer no more room.
    if (!bodyEmpty_ && y_ + need > bodyEnd_ + kEpsilon) {
        endPage();
        startPage();
    }
    if (!band.hasMemo() || lines == 0) {
        page_.placements.push_back({&band, y_, 0, 0, true});
        y_ += band.height();
        bodyEmpty_ = false;
        return;
    }
    int line = 0;
    bool first = true;
    while (line < lines) {
        // Whole lines only: 20 mm left with lines of 4.5 mm gives 4.
        int fit = int((bodyEnd_ - y_ + kEpsilon) / band.lineHeight());
        if (fit <= 0 && bodyEmpty_)
            fit = 1; // a line higher than the page still goes somewhere
        if (fit <= 0) {
            endPage();
            startPage();
            // The fresh page has an empty body, so the next round places at least one line and the
            // loop cannot go on forever.
            continue;
        }
        const int count = std::min(fit, lines - line);
        page_.placements.push_back({&band, y_, line, count, first});
        double used = count * band.lineHeight();
        // The part with the items takes at least the band's own height, so a short memo does not
        // let the next band print over them.
        if (first)
            used = std::max(used, band.height());
        y_ += used;
        line += count;
        first = false;
        bodyEmpty_ = false;
        // Lines remain only when the page is full. After the last line the page stays open for the
        // next band.
        if (line < lines) {
            endPage();
            startPage();
        }
    }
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
        // A box 50 mm wide gives 394 dots. At least one dot each way keeps the size valid for very
        // small boxes.
        const QSize box(std::max(1, qRound(item.source->width * dotsPerMm)),
                        std::max(1, qRound(item.source->height * dotsPerMm)));
        // Only ever made smaller: a small picture keeps its dots and is drawn larger.
        if (image.width() > box.width() || image.height() > box.height())
            image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        // The null image is stored like any other, so unreadable data is not decoded again at each
        // drawing.
        image = QImage();
    }
    constexpr size_t kept = 48;
    // The entry made first goes first, however recently it was used. Map and queue must change
    // together, or an old key would stay in one of them. The caller's copy of an image survives
    // its removal here.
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
            // Memo lines are indented by two spaces to set them apart from the band's own text.
            const QStringList& memo = memoLines(*placed.band);
            for (int l = placed.firstLine; l < placed.firstLine + placed.lineCount; ++l)
                lines << QStringLiteral("  ") + memo.at(l);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace eira::reports
