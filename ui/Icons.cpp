/*
 * Supplies the program's icons as vector drawings made in code, with no image loaded. A request by
 * name passes through keyOf, which tidies the spelling and swaps an alias for a drawing's own
 * name, and then through the table in drawings(). The function found there is wrapped in a
 * DrawnIconEngine, which a QIcon owns and which calls it anew for each paint or pixmap, scaled to
 * the size wanted. The drawing functions share a palette and some helpers, and rely on the engine
 * to set up the 16-unit canvas and to restore the painter afterwards.
 */
#include "ui/Icons.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include <cmath>

namespace eira::ui {

namespace {

// Every drawing is made on a canvas of 16 by 16 units, scaled to the size asked for.
using Drawing = void (*)(QPainter&);

// The palette shared by the drawings. Helpers derive shades from it with lighter() and darker(),
// so a change to one colour shifts several icons together.
const QColor kOutline(0x40, 0x40, 0x40);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kRed(0xd0, 0x21, 0x21);
const QColor kDarkRed(0x86, 0x0c, 0x0c);
const QColor kYellow(0xf2, 0xc2, 0x00);
const QColor kDarkYellow(0xb0, 0x86, 0x00);
const QColor kGreen(0x2c, 0xa0, 0x2c);
const QColor kBlue(0x1f, 0x6f, 0xd1);
const QColor kGrey(0x9a, 0x9a, 0x9a);
const QColor kBlack(0x22, 0x22, 0x22);
const QColor kOrange(0xe8, 0x7a, 0x10);
const QColor kBrown(0xc8, 0x96, 0x3c);

// The width is in canvas units and grows with the icon: 0.8 becomes 1.6 pixels at 32 by 32. Round
// caps reach half the width beyond each end, which the coordinates in the drawings have to leave
// room for.
QPen line(const QColor& color, double width = 1.0)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A ball of a colour, lit from the upper left.
void ball(QPainter& p, const QColor& color, const QRectF& box = QRectF(2, 2, 12, 12))
{
    // The light sits off centre: for the default box the gradient starts at (6.2, 5.6) with a
    // radius of 8.4, so the lower right of the ball falls in the darker part.
    QRadialGradient shade(box.left() + box.width() * 0.35, box.top() + box.height() * 0.3, box.width() * 0.7);
    shade.setColorAt(0, color.lighter(160));
    shade.setColorAt(0.6, color);
    shade.setColorAt(1, color.darker(140));
    p.setPen(line(color.darker(170), 0.8));
    p.setBrush(shade);
    p.drawEllipse(box);
}

// A ball filled on its left half only: partly taken.
void halfBall(QPainter& p, const QColor& color)
{
    const QRectF box(2, 2, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(box);
    p.setBrush(color);
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 90 and sweeping 180 fills the left half. The outline comes last so that it runs unbroken
    // over both halves.
    p.drawPie(box, 90 * 16, 180 * 16);
    p.setPen(line(color.darker(150), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
}

// A sheet of paper with a folded corner and, when given, a band of colour across its top.
void page(QPainter& p, const QColor& band = QColor())
{
    QPainterPath sheet;
    sheet.moveTo(3, 0.5);
    sheet.lineTo(10, 0.5);
    sheet.lineTo(13.5, 4);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(3, 15.5);
    sheet.closeSubpath();
    p.setPen(line(kOutline, 0.8));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    // A default QColor is invalid, which is how a caller asks for a sheet with no band. The band
    // ends at y = 8, so text under it has to start lower, as the callers' 10 does.
    if (band.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRect(QRectF(3.4, 5, 9.7, 3));
    }
    p.setPen(line(kOutline, 0.8));
    p.setBrush(QColor(0xdd, 0xdd, 0xdd));
    p.drawPolygon(QPolygonF({QPointF(10, 0.5), QPointF(10, 4), QPointF(13.5, 4)}));
}

// Rules lines two units apart: from 6 with a count of 5 they lie at 6, 8, 10, 12 and 14, the last
// still above the sheet's lower edge at 15.5. A larger count would run off the page.
void textLines(QPainter& p, double from, int count, const QColor& color = kGrey)
{
    p.setPen(line(color, 0.9));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(5, from + i * 2), QPointF(11.5, from + i * 2));
}

void tick(QPainter& p, const QColor& color, double width = 2.4)
{
    p.setPen(line(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}

// Strokes the two diagonals of the box. It sets a pen but leaves the brush alone, and paints over
// what is there, so a cross that strikes out a picture must be drawn after it.
void cross(QPainter& p, const QColor& color, const QRectF& box = QRectF(3.5, 3.5, 9, 9), double width = 2.6)
{
    p.setPen(line(color, width));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

// An upright stroke and a round dot above or below it: the marks of "!" and "i".
void strokeAndDot(QPainter& p, const QColor& color, double x, double top, double bottom, double width,
                  double dotY, double radius)
{
    p.setPen(line(color, width));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    // Without a pen the dot keeps exactly its radius; with the stroke's pen still set it would
    // swell by half that width and could close the gap to the stroke.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(x, dotY), radius, radius);
}

void exclamation(QPainter& p, const QColor& color, double x = 8)
{
    // The stroke's round caps take it from 1.9 to 10.6 and the dot begins at 11.7, which leaves a
    // gap of about one unit between them.
    strokeAndDot(p, color, x, 3, 9.5, 2.2, 13, 1.3);
}

// Rows and columns of equal cells: the days of a calendar, the keys of a calculator, windows.
void cells(QPainter& p, QPointF first, int rows, int columns, QPointF step, QSizeF cell)
{
    // Uses the pen and brush the caller has set. The step runs from one cell's corner to the next,
    // so it must exceed the cell's size for a gap to show: the calendar's step of 2.7 and width of
    // 1.6 leave 1.1 between columns.
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            p.drawRect(
                QRectF(first.x() + col * step.x(), first.y() + row * step.y(), cell.width(), cell.height()));
}

// Blue, green and orange bars: a chart, a plan.
void bars(QPainter& p, const QRectF& blue, const QRectF& green, const QRectF& orange)
{
    p.setPen(Qt::NoPen);
    // The colours are fixed to the order of the arguments, and a later bar covers an earlier one
    // where they overlap.
    for (const auto& [color, box] :
         {std::pair{kBlue, blue}, std::pair{kGreen, green}, std::pair{kOrange, orange}}) {
        p.setBrush(color);
        p.drawRect(box);
    }
}

void warningTriangle(QPainter& p, const QColor& fill)
{
    p.setPen(line(fill.darker(160), 0.8));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15.2, 14.5), QPointF(0.8, 14.5)}));
    strokeAndDot(p, kBlack, 8, 5.5, 9.5, 1.8, 12.2, 1.0);
}

void envelope(QPainter& p, const QRectF& box)
{
    p.setPen(line(kOutline, 0.8));
    p.setBrush(QColor(0xfa, 0xf3, 0xd8));
    p.drawRect(box);
    p.setBrush(Qt::NoBrush);
    // The flap's point lies at 60 per cent of the height: for a box from y = 3.5 and 9 high, at
    // 8.9. All is taken from the box, so the envelope can be drawn at several sizes in one icon.
    p.drawPolyline(QPolygonF(
        {box.topLeft(), QPointF(box.center().x(), box.top() + box.height() * 0.6), box.topRight()}));
}

void house(QPainter& p, const QColor& wall, const QColor& roof)
{
    p.setPen(line(kOutline, 0.8));
    p.setBrush(wall);
    p.drawRect(QRectF(3, 7, 10, 8));
    // The roof reaches down to 7.5, over the wall's top edge at 7, and so hides that edge; drawn
    // before the wall it would be cut into.
    p.setBrush(roof);
    p.drawPolygon(QPolygonF({QPointF(1.5, 7.5), QPointF(8, 1.5), QPointF(14.5, 7.5)}));
    p.setBrush(QColor(0x6b, 0x4a, 0x2a));
    p.drawRect(QRectF(7, 10.5, 2.5, 4.5));
}

// Draws a shaft and a solid head along the line between two points. The points must differ, since
// their distance is used as a divisor.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, double width = 2.0)
{
    p.setPen(line(color, width));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // u points along the arrow and n across it, both one unit long. From (15.5, 12) to (10.5, 12),
    // u is (-1, 0): the tip lands at x = 9.3, beyond the given end, and the head's base at 13.7,
    // spreading 2.56 to either side.
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const double head = 3.2;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({to + u * 1.2, to - u * head + n * head * 0.8, to - u * head - n * head * 0.8}));
}

// The drawings, by the name the registry keeps them under.
const QHash<QString, Drawing>& drawings()
{
    // Built on the first call and kept for the rest of the run. A Drawing is a plain function
    // pointer, so an entry's lambda can capture nothing and must get all it needs from the
    // painter, the constants and the helpers. Keys are in lower case with no file suffix, the form
    // keyOf produces; one written otherwise could not be found.
    static const QHash<QString, Drawing> all = {
        // Coloured points: states of rows (let, overdue, done) at a glance.
        {QStringLiteral("pointred"), [](QPainter& p) { ball(p, kRed); }},
        {QStringLiteral("pointreddark"), [](QPainter& p) { ball(p, kDarkRed); }},
        {QStringLiteral("pointredhalf"), [](QPainter& p) { halfBall(p, kRed); }},
        {QStringLiteral("pointyellow"), [](QPainter& p) { ball(p, kYellow); }},
        {QStringLiteral("pointyellowdark"), [](QPainter& p) { ball(p, kDarkYellow); }},
        {QStringLiteral("pointyellowhalf"), [](QPainter& p) { halfBall(p, kYellow); }},
        {QStringLiteral("pointgreen"), [](QPainter& p) { ball(p, kGreen); }},
        {QStringLiteral("pointblue"), [](QPainter& p) { ball(p, kBlue); }},
        {QStringLiteral("pointblack"), [](QPainter& p) { ball(p, kBlack); }},
        {QStringLiteral("pointgrey"), [](QPainter& p) { ball(p, kGrey); }},
        {QStringLiteral("pointblank"),
         [](QPainter& p) {
             // Half of the one-unit pen falls outside the ellipse, which brings its outer edge to
             // 2 and 14, the bounds of the box the coloured balls use.
             p.setPen(line(kGrey, 1.0));
             p.setBrush(kPaper);
             p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
         }},
        {QStringLiteral("blank"), [](QPainter&) {}},

        // States.
        {QStringLiteral("check"), [](QPainter& p) { tick(p, kGreen); }},
        {QStringLiteral("redcross"), [](QPainter& p) { cross(p, kRed); }},
        {QStringLiteral("utropstegn"), [](QPainter& p) { exclamation(p, kRed); }},
        {QStringLiteral("utropstegn_blue"), [](QPainter& p) { exclamation(p, kBlue); }},
        {QStringLiteral("fare"), [](QPainter& p) { warningTriangle(p, kRed.lighter(130)); }},
        {QStringLiteral("fare2"), [](QPainter& p) { warningTriangle(p, kYellow); }},
        {QStringLiteral("info"),
         [](QPainter& p) {
             ball(p, kBlue, QRectF(1, 1, 14, 14));
             // The paper-coloured mark goes on after the ball, whose shading would otherwise cover
             // it. Here the dot, at 4.3, stands above the stroke, which starts at 7.
             strokeAndDot(p, kPaper, 8, 7, 12, 2.0, 4.3, 1.2);
         }},
        {QStringLiteral("mark"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 1.2));
             p.drawLine(QPointF(4, 1.5), QPointF(4, 15));
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             // The pennant starts at 4.5, just inside the pole's right edge at 4.6, so no gap
             // opens between them when the icon is enlarged.
             p.drawPolygon(QPolygonF({QPointF(4.5, 2), QPointF(13.5, 5), QPointF(4.5, 8.5)}));
         }},
        {QStringLiteral("sol"),
         [](QPainter& p) {
             p.setPen(line(kOrange, 1.3));
             // Eight rays, 45 degrees apart, run from 5 to 7 units off the centre. The disc's
             // radius is 3.5, so they stand clear of it.
             for (int i = 0; i < 8; ++i) {
                 const double a = i * M_PI / 4;
                 p.drawLine(QPointF(8 + 5 * std::cos(a), 8 + 5 * std::sin(a)),
                            QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a)));
             }
             ball(p, kYellow, QRectF(4.5, 4.5, 7, 7));
         }},
        {QStringLiteral("is"),
         [](QPainter& p) {
             p.setPen(line(kBlue, 1.4));
             for (int i = 0; i < 3; ++i) {
                 const double a = i * M_PI / 3 + M_PI / 2;
                 const QPointF d(6.5 * std::cos(a), 6.5 * std::sin(a));
                 p.drawLine(QPointF(8, 8) - d, QPointF(8, 8) + d);
             }
             // Here each arm is visited by itself, at the same angles as the lines above. Two
             // barbs leave it 4.5 units out and end at 6.2, turned 0.35 radians to either side;
             // for the first arm they run from (8, 12.5) to about (5.9, 13.8) and (10.1, 13.8).
             for (int i = 0; i < 6; ++i) {
                 const double a = i * M_PI / 3 + M_PI / 2;
                 const QPointF tip(8 + 4.5 * std::cos(a), 8 + 4.5 * std::sin(a));
                 const QPointF b1(8 + 6.2 * std::cos(a + 0.35), 8 + 6.2 * std::sin(a + 0.35));
                 const QPointF b2(8 + 6.2 * std::cos(a - 0.35), 8 + 6.2 * std::sin(a - 0.35));
                 p.drawLine(tip, b1);
                 p.drawLine(tip, b2);
             }
         }},
        {QStringLiteral("felles"),
         [](QPainter& p) {
             // Two people: a room that several share.
             for (const auto& [x, color] : {std::pair{5.0, kBlue}, std::pair{11.0, kGreen}}) {
                 p.setPen(line(color.darker(150), 0.8));
                 p.setBrush(color);
                 p.drawEllipse(QPointF(x, 4.5), 2.3, 2.3);
                 // The chord keeps the upper half of an ellipse 10 units high, so the shoulders
                 // end in a flat edge at y = 13. The two figures overlap between x = 7 and 9,
                 // where the second, green one stands in front.
                 p.drawChord(QRectF(x - 4, 8, 8, 10), 0, 180 * 16);
             }
         }},
        {QStringLiteral("innleie"),
         [](QPainter& p) {
             house(p, QColor(0xee, 0xe0, 0xc0), kBrown);
             // The arrow points left, into the house; the next entry differs by a red roof and a
             // blue arrow that points out of it. The direction tells the two apart even when the
             // icon is greyed.
             arrow(p, QPointF(15.5, 12), QPointF(10.5, 12), kGreen, 1.8);
         }},
        {QStringLiteral("utleie"),
         [](QPainter& p) {
             house(p, QColor(0xee, 0xe0, 0xc0), kRed);
             arrow(p, QPointF(10, 12), QPointF(15, 12), kBlue, 1.8);
         }},
        {QStringLiteral("utleie_intern"),
         [](QPainter& p) {
             house(p, QColor(0xee, 0xe0, 0xc0), kOrange);
             p.setPen(line(kBlue, 1.5));
             p.setBrush(Qt::NoBrush);
             // The arc runs anticlockwise from 30 to 330 degrees, which leaves a gap of 60 degrees
             // open on the right.
             p.drawArc(QRectF(9, 8.5, 6, 6), 30 * 16, 300 * 16);
         }},
        {QStringLiteral("bygning_avhendet"),
         [](QPainter& p) {
             house(p, QColor(0xdd, 0xdd, 0xdd), kGrey);
             // The cross is thinner than the default and spans 12 units instead of 9, so the grey
             // house stays recognisable under it.
             cross(p, kRed, QRectF(2, 2, 12, 12), 1.8);
         }},
        {QStringLiteral("vedlegg"),
         [](QPainter& p) {
             QPainterPath clip;
             clip.moveTo(10.5, 5);
             clip.lineTo(10.5, 12);
             // QPainterPath takes whole degrees, not the sixteenths of QPainter's own arcs, and a
             // negative sweep runs clockwise. This arc starts at (10.5, 12), where the line before
             // it ended, and passes underneath to (6, 12). Were the rectangle moved alone, the
             // path would add a straight line to reach the arc.
             clip.arcTo(QRectF(6, 9.5, 4.5, 5), 0, -180);
             clip.lineTo(6, 3.5);
             clip.arcTo(QRectF(6, 1, 6.5, 5), 180, -180);
             clip.lineTo(12.5, 12.5);
             p.setPen(line(kOutline, 1.2));
             p.setBrush(Qt::NoBrush);
             p.drawPath(clip);
         }},
        {QStringLiteral("vedlegg2"),
         [](QPainter& p) {
             page(p);
             textLines(p, 7, 4);
             // The clip is drawn over the finished sheet, near its left edge, and its turn goes
             // below from (6, 7) to (3.5, 7).
             QPainterPath clip;
             clip.moveTo(6, 0.5);
             clip.lineTo(6, 7);
             clip.arcTo(QRectF(3.5, 5, 2.5, 4), 0, -180);
             clip.lineTo(3.5, 1.5);
             p.setPen(line(kBlue, 1.2));
             p.setBrush(Qt::NoBrush);
             p.drawPath(clip);
         }},
        {QStringLiteral("k"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 0.8));
             p.setBrush(QColor(0xe8, 0xf0, 0xfa));
             p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
             // An upright, an arm and a leg. The leg starts at (7.5, 7.5), within the width of the
             // arm's stroke, so the two join without a gap.
             p.setPen(line(kBlue, 1.8));
             p.drawLine(QPointF(5.5, 4), QPointF(5.5, 12));
             p.drawLine(QPointF(11, 4), QPointF(6, 8.5));
             p.drawLine(QPointF(7.5, 7.5), QPointF(11, 12));
         }},

        // Files by kind.
        {QStringLiteral("dok"),
         [](QPainter& p) {
             page(p);
             textLines(p, 6, 5);
         }},
        {QStringLiteral("doc"),
         [](QPainter& p) {
             page(p, kBlue);
             // Starts at 10 to clear the band, which leaves room for three lines, the last at 14.
             textLines(p, 10, 3, kBlue);
         }},
        {QStringLiteral("xls"),
         [](QPainter& p) {
             page(p);
             p.setPen(line(kGreen, 0.8));
             // Gives four lines across, at 5.5, 8, 10.5 and 13, and below three down, at 4.5, 8.25
             // and 12: a grid of three rows and two columns. The steps are exact in binary, so
             // rounding cannot add or drop a line.
             for (double y = 5.5; y <= 14; y += 2.5)
                 p.drawLine(QPointF(4.5, y), QPointF(12, y));
             for (double x = 4.5; x <= 12.5; x += 3.75)
                 p.drawLine(QPointF(x, 5.5), QPointF(x, 13));
         }},
        {QStringLiteral("pdf"),
         [](QPainter& p) {
             page(p, kRed);
             textLines(p, 10, 3);
         }},
        {QStringLiteral("ppt"),
         [](QPainter& p) {
             page(p, kOrange);
             p.setPen(Qt::NoPen);
             p.setBrush(kOrange);
             // A sweep of 270 degrees from the top goes round by the left and leaves the upper
             // right quarter open.
             p.drawPie(QRectF(5, 9, 6, 6), 90 * 16, 270 * 16);
         }},
        {QStringLiteral("prj"),
         [](QPainter& p) {
             page(p);
             bars(p, QRectF(4.5, 5, 4, 1.6), QRectF(7, 8, 4.5, 1.6), QRectF(5.5, 11, 6, 1.6));
         }},
        {QStringLiteral("mmp"),
         [](QPainter& p) {
             // A strip of film with a note on it: sound and pictures.
             p.setPen(line(kOutline, 0.8));
             p.setBrush(kBlack);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setPen(Qt::NoPen);
             p.setBrush(kPaper);
             // Five holes along each edge, at 2.5, 5, 7.5, 10 and 12.5. The last ends at 13.7,
             // inside the strip's right edge at 14.5.
             for (double x = 2.5; x < 14; x += 2.5) {
                 p.drawRect(QRectF(x, 3.2, 1.2, 1.2));
                 p.drawRect(QRectF(x, 11.6, 1.2, 1.2));
             }
             p.setBrush(kYellow);
             p.drawEllipse(QPointF(7, 9.3), 1.6, 1.3);
             p.setPen(line(kYellow, 1.0));
             // The stem stands at 8.5, just inside the right end of the note's head at 8.6, so
             // that they touch.
             p.drawLine(QPointF(8.5, 9.2), QPointF(8.5, 5.2));
             p.drawLine(QPointF(8.5, 5.2), QPointF(10.5, 6));
         }},
        {QStringLiteral("pc"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 0.8));
             p.setBrush(QColor(0xdd, 0xdd, 0xdd));
             p.drawRoundedRect(QRectF(1.5, 2, 13, 9.5), 1, 1);
             p.setBrush(kBlue.lighter(140));
             p.drawRect(QRectF(3, 3.5, 10, 6.5));
             p.setBrush(QColor(0xbb, 0xbb, 0xbb));
             // Screen, foot and base are stacked edge to edge: the case ends at 11.5 where the
             // foot begins, and the foot at 13.5 where the base does. Moving one means moving
             // those below it.
             p.drawRect(QRectF(6, 11.5, 4, 2));
             p.drawRect(QRectF(3.5, 13.5, 9, 1.5));
         }},
        {QStringLiteral("bilde"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 0.8));
             p.setBrush(QColor(0xcf, 0xe8, 0xff));
             p.drawRect(QRectF(1, 2.5, 14, 11));
             p.setPen(Qt::NoPen);
             p.setBrush(kYellow);
             p.drawEllipse(QPointF(11.5, 5.5), 1.6, 1.6);
             p.setBrush(kGreen);
             // The hills stop at 1.4, 14.6 and 13.1, the inner edge of the frame's 0.8-wide
             // outline, and so leave the frame whole.
             p.drawPolygon(QPolygonF({QPointF(1.4, 13.1), QPointF(6, 7), QPointF(9, 10.5), QPointF(11, 8.5),
                                      QPointF(14.6, 13.1)}));
         }},
        {QStringLiteral("tegning"),
         [](QPainter& p) {
             // A plan on blue paper: what drawings of buildings look like.
             p.setPen(line(kOutline, 0.8));
             p.setBrush(QColor(0x2a, 0x5d, 0xa8));
             p.drawRect(QRectF(1, 1.5, 14, 13));
             p.setPen(line(kPaper, 0.9));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(3, 3.5, 10, 9));
             // The inner walls stop short of one another: the left one ends at 6.5 and the upright
             // stands at 8, which leaves an opening of 1.5 units.
             p.drawLine(QPointF(8, 3.5), QPointF(8, 9));
             p.drawLine(QPointF(3, 8), QPointF(6.5, 8));
             p.drawLine(QPointF(9.5, 9), QPointF(13, 9));
         }},
        {QStringLiteral("ukjent"),
         [](QPainter& p) {
             page(p);
             p.setPen(line(kGrey, 1.6));
             p.setBrush(Qt::NoBrush);
             QPainterPath q;
             q.moveTo(6.2, 7);
             // The hook starts at the left of its circle and sweeps 240 degrees clockwise over the
             // top, to about (9.2, 8.5) at the lower right. The line then brings it back to the
             // middle, above the dot.
             q.arcTo(QRectF(6.2, 4.8, 4, 4), 180, -240);
             q.lineTo(8.2, 10.5);
             p.drawPath(q);
             p.setPen(Qt::NoPen);
             p.setBrush(kGrey);
             p.drawEllipse(QPointF(8.2, 13), 0.9, 0.9);
         }},

        // Actions.
        {QStringLiteral("save"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 0.8));
             p.setBrush(kBlue);
             p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(12.5, 1.5), QPointF(14.5, 3.5),
                                      QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
             // The shutter and the label are laid on the body in turn; the small blue bar at the
             // end must follow the shutter, on which it shows as a slot.
             p.setBrush(kPaper);
             p.drawRect(QRectF(3.5, 1.5, 8, 5));
             p.setBrush(QColor(0xdd, 0xdd, 0xdd));
             p.drawRect(QRectF(4, 9, 8, 5.5));
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawRect(QRectF(9, 2.3, 1.6, 3.4));
         }},
        {QStringLiteral("sum"),
         [](QPainter& p) {
             p.setPen(line(kBlack, 1.8));
             p.setBrush(Qt::NoBrush);
             // The polyline stays open, so no line joins the two short end strokes, which turn
             // inwards at the right.
             p.drawPolyline(QPolygonF({QPointF(12.5, 4), QPointF(12.5, 2), QPointF(3.5, 2), QPointF(8.5, 8),
                                       QPointF(3.5, 14), QPointF(12.5, 14), QPointF(12.5, 12)}));
         }},
        {QStringLiteral("sendto"),
         [](QPainter& p) {
             p.setPen(line(kBlue, 2.0));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF({QPointF(2.5, 3), QPointF(7.5, 8), QPointF(2.5, 13)}));
             p.drawPolyline(QPolygonF({QPointF(8.5, 3), QPointF(13.5, 8), QPointF(8.5, 13)}));
         }},
        {QStringLiteral("mail"), [](QPainter& p) { envelope(p, QRectF(1, 3.5, 14, 9)); }},
        {QStringLiteral("gruppemail"),
         [](QPainter& p) {
             envelope(p, QRectF(4, 1.5, 11, 7.5));
             // The second envelope is filled and drawn last, so it hides the lower left part of
             // the first and looks nearer.
             envelope(p, QRectF(1, 6.5, 11, 7.5));
         }},
        {QStringLiteral("web"),
         [](QPainter& p) {
             ball(p, kBlue.lighter(130), QRectF(1.5, 1.5, 13, 13));
             p.setPen(line(kPaper, 0.8));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(5, 1.5, 6, 13));
             p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
             // The circle is narrower away from its middle: three units above or below the centre
             // it reaches from about 2.2 to 13.8, so these lines are shorter than the one at y =
             // 8.
             p.drawLine(QPointF(2.6, 5), QPointF(13.4, 5));
             p.drawLine(QPointF(2.6, 11), QPointF(13.4, 11));
         }},
        {QStringLiteral("explorer"),
         [](QPainter& p) {
             p.setPen(line(kDarkYellow, 0.8));
             p.setBrush(kYellow.darker(110));
             p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(6, 3), QPointF(7.5, 4.5), QPointF(15, 4.5),
                                      QPointF(15, 14), QPointF(1, 14)}));
             p.setBrush(kYellow);
             // The front leaf is drawn over the darker back and starts lower, at 7, so that a
             // strip of the back and its tab stay in sight.
             p.drawPolygon(QPolygonF({QPointF(1, 14), QPointF(3, 7), QPointF(15.5, 7), QPointF(15, 14)}));
         }},
        {QStringLiteral("print"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 0.8));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 1, 8, 5));
             p.setBrush(QColor(0xbb, 0xbb, 0xbb));
             p.drawRoundedRect(QRectF(1, 5.5, 14, 6.5), 1, 1);
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 9.5, 8, 5.5));
             // The two lines fall at 11.5 and 13.5, on the lower sheet that was just drawn.
             // textLines leaves its own pen set, which is why the pen is turned off again for the
             // lamp.
             textLines(p, 11.5, 2);
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(12.8, 7.5), 0.8, 0.8);
         }},
        {QStringLiteral("kalender"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 0.8));
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 2.5, 13, 12));
             p.setBrush(kRed);
             p.drawRect(QRectF(1.5, 2.5, 13, 3));
             p.setPen(line(kOutline, 1.2));
             p.drawLine(QPointF(4.5, 1), QPointF(4.5, 4));
             p.drawLine(QPointF(11.5, 1), QPointF(11.5, 4));
             p.setPen(Qt::NoPen);
             p.setBrush(kGrey);
             // Three rows of four; the last cell ends at (12.7, 13.4), within the sheet's edge at
             // 14.5. The pen is off, since its width would eat into the gaps.
             cells(p, QPointF(3, 7), 3, 4, QPointF(2.7, 2.5), QSizeF(1.6, 1.4));
         }},
        {QStringLiteral("lookup"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kBlack);
             for (double x : {3.5, 8.0, 12.5})
                 p.drawEllipse(QPointF(x, 11), 1.4, 1.4);
         }},
        {QStringLiteral("ivare"),
         [](QPainter& p) {
             // Take a value over: an arrow bending into the field.
             p.setPen(line(kGreen, 2.0));
             p.setBrush(Qt::NoBrush);
             QPainterPath bend;
             bend.moveTo(13, 2);
             bend.lineTo(13, 7);
             // The control point is the corner where the two straight parts would meet, so the
             // curve runs into both without a kink.
             bend.quadTo(13, 10, 10, 10);
             bend.lineTo(6, 10);
             p.drawPath(bend);
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             // The head's base at 6.5 covers the end of the shaft at 6, round cap included, so
             // that the point stays sharp.
             p.drawPolygon(QPolygonF({QPointF(2, 10), QPointF(6.5, 6), QPointF(6.5, 14)}));
         }},
        {QStringLiteral("ned"), [](QPainter& p) { arrow(p, QPointF(8, 1.5), QPointF(8, 13.5), kBlue, 2.4); }},
        {QStringLiteral("oppdater"),
         [](QPainter& p) {
             p.setPen(line(kGreen, 1.8));
             p.setBrush(Qt::NoBrush);
             // Runs anticlockwise from 100 to 350 degrees and leaves 110 degrees open at the upper
             // right. The head sits at the arc's upper end and points right, so the whole reads as
             // a clockwise turn.
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 250 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawPolygon(QPolygonF({QPointF(7.5, 0.5), QPointF(11, 3), QPointF(7, 5.5)}));
         }},
        {QStringLiteral("slettimage"),
         [](QPainter& p) {
             // Reuses the picture's drawing, so a change there shows here too. The table is asked
             // only when the icon is painted, by which time it is complete. The entry must stay
             // under this name: value() gives a null pointer for a missing key, and it is called
             // at once.
             drawings().value(QStringLiteral("bilde"))(p);
             cross(p, kRed, QRectF(7, 7, 7.5, 7.5), 2.2);
         }},
        {QStringLiteral("exit"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 0.8));
             p.setBrush(kBrown);
             p.drawRect(QRectF(2, 1.5, 8, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(kYellow);
             p.drawEllipse(QPointF(8.3, 8.5), 0.8, 0.8);
             arrow(p, QPointF(7, 8), QPointF(14.5, 8), kRed, 1.8);
         }},
        {QStringLiteral("kalkulator"),
         [](QPainter& p) {
             p.setPen(line(kOutline, 0.8));
             p.setBrush(QColor(0x55, 0x55, 0x55));
             p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
             p.setBrush(QColor(0xcf, 0xf0, 0xcf));
             p.drawRect(QRectF(4, 2, 8, 3));
             p.setPen(Qt::NoPen);
             p.setBrush(kPaper);
             // Nine keys on a step of 2.9; the last ends at (11.8, 14.3), nearly in line with the
             // display's right edge at 12.
             cells(p, QPointF(4, 6.5), 3, 3, QPointF(2.9, 2.9), QSizeF(2, 2));
         }},
        {QStringLiteral("rapport"),
         [](QPainter& p) {
             page(p);
             // Each bar's top and height add up to 14, so the three stand on one ground line. A
             // bar made taller needs its top raised by as much.
             bars(p, QRectF(5, 10, 1.8, 4), QRectF(7.6, 7, 1.8, 7), QRectF(10.2, 8.5, 1.8, 5.5));
         }},
        {QStringLiteral("posten"),
         [](QPainter& p) {
             // The postal register: a letter with a red stamp.
             envelope(p, QRectF(1, 3.5, 14, 9));
             p.setPen(line(kRed.darker(130), 0.6));
             p.setBrush(kRed);
             p.drawRect(QRectF(11, 4.5, 3, 3));
         }},
        {QStringLiteral("program"),
         [](QPainter& p) {
             // A building with a key before it: properties looked after.
             p.setPen(line(kOutline, 0.8));
             p.setBrush(QColor(0xd8, 0xe4, 0xf2));
             p.drawRect(QRectF(2, 4, 9, 11));
             p.setBrush(kRed);
             p.drawPolygon(QPolygonF({QPointF(1, 4.5), QPointF(6.5, 0.5), QPointF(12, 4.5)}));
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             // Three rows of two windows, the lowest ending at 13.6, above the wall's foot at 15.
             // Pen and brush are changed beforehand because cells sets neither.
             cells(p, QPointF(3.5, 5.8), 3, 2, QPointF(4, 3), QSizeF(2, 1.8));
             p.setPen(line(kDarkYellow, 1.4));
             p.setBrush(kYellow);
             p.drawEllipse(QPointF(12.5, 10), 2.2, 2.2);
             // The shaft starts at 12.2, the lower edge of the bow (10 + 2.2), and the short
             // stroke after it forms the key's bit.
             p.drawLine(QPointF(12.5, 12.2), QPointF(12.5, 15.5));
             p.drawLine(QPointF(12.5, 14.5), QPointF(14, 14.5));
         }},
    };
    return all;
}

// Other names under which the windows ask for a drawing.
const QHash<QString, QString>& aliases()
{
    // The lookup in keyOf is made once, so the right side must name a drawing itself; an alias of
    // an alias would find nothing. The left side is written in keyOf's lower-case form. A name
    // present both here and among the drawings would lead to the alias's target.
    static const QHash<QString, QString> all = {
        {QStringLiteral("zadivuv"), QStringLiteral("program")},
        {QStringLiteral("pointgray"), QStringLiteral("pointgrey")},
        {QStringLiteral("intexplorer"), QStringLiteral("web")},
        {QStringLiteral("folder"), QStringLiteral("explorer")},
        {QStringLiteral("email"), QStringLiteral("mail")},
        {QStringLiteral("calendar"), QStringLiteral("kalender")},
        {QStringLiteral("wavcrup"), QStringLiteral("kalkulator")},
        {QStringLiteral("rwriter"), QStringLiteral("rapport")},
        {QStringLiteral("document"), QStringLiteral("dok")},
        {QStringLiteral("spreadsheet"), QStringLiteral("xls")},
        {QStringLiteral("picture"), QStringLiteral("bilde")},
        {QStringLiteral("drawing"), QStringLiteral("tegning")},
        {QStringLiteral("unknown"), QStringLiteral("ukjent")},
    };
    return all;
}

QString keyOf(QStringView name)
{
    // The order matters: trimming brings a leading tilde to the front, and lower case lets one
    // test catch any spelling of the suffix. Thus " ~Folder.ICO " becomes "~folder.ico", then
    // "folder.ico", then "folder", and the alias turns it into "explorer". A name with no alias
    // comes back as it is, whether or not a drawing exists for it.
    QString key = name.trimmed().toString().toLower();
    if (key.startsWith(QLatin1Char('~')))
        key.remove(0, 1);
    if (key.endsWith(QLatin1String(".ico")))
        key.chop(4);
    return aliases().value(key, key);
}

// Draws an icon at whatever size and scale it is asked for.
class DrawnIconEngine : public QIconEngine {
public:
    // The drawing must not be null, as draw() calls it unchecked; Icons::get passes only entries
    // it found in the table.
    DrawnIconEngine(QString name, Drawing drawing) : name_(std::move(name)), drawing_(drawing) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // All modes but the disabled one go straight to the painter as shapes and stay sharp under
        // any transformation. Greying works on pixels, so a disabled icon takes the way through an
        // image.
        if (mode != QIcon::Disabled) {
            draw(*painter, rect);
            return;
        }
        // The image is made in device pixels: a 16 by 16 rectangle on a screen with ratio 2 gets
        // 32 by 32 pixels, drawn back into the 16 by 16 rectangle without blur.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawImage(rect, image(rect.size() * scale, mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return QPixmap::fromImage(image(size, mode));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Size and scale are multiplied before drawing: 16 by 16 at scale 2 gives 32 by 32 pixels.
        // Setting the ratio afterwards makes that pixmap count as 16 by 16 in layout.
        QPixmap out = pixmap(size * scale, mode, state);
        out.setDevicePixelRatio(scale);
        return out;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // A drawing has no size of its own and can be made at others too; these are what a caller
        // choosing among sizes is offered.
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }

    // The caller owns the copy. It shares nothing that can change, since the drawing is a plain
    // function.
    QIconEngine* clone() const override { return new DrawnIconEngine(name_, drawing_); }
    QString key() const override { return QStringLiteral("eira-drawn"); }
    QString iconName() override { return name_; }
    // Holds even for "blank", whose drawing paints nothing: such an icon is empty to the eye but
    // not null to QIcon.
    bool isNull() override { return false; }

private:
    // Fits the square canvas into the middle of the rectangle. In one of 24 by 16 the side is 16
    // and the drawing starts 4 to the right, so it is never stretched.
    void draw(QPainter& painter, const QRect& rect) const
    {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The shift comes before the scaling because it is measured in the painter's units; the
        // other way round it would be multiplied by the scale as well.
        painter.translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter.scale(side / 16.0, side / 16.0);
        drawing_(painter);
        // Undoes the scale and also the pens and brushes the drawing left set, so drawings need
        // not tidy up after themselves.
        painter.restore();
    }

    QImage image(const QSize& size, QIcon::Mode mode) const
    {
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds arbitrary memory, and the drawings leave much of the canvas
        // untouched.
        out.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read and changed below.
            QPainter p(&out);
            draw(p, QRect(QPoint(0, 0), size));
        }
        if (mode == QIcon::Disabled) {
            // Grey and faint, as the toolkit shows disabled icons.
            for (int y = 0; y < out.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x) {
                    // The stored colours are multiplied by their alpha, so that is undone first;
                    // otherwise the smooth edges would count as darker than they are.
                    const QRgb c = qUnpremultiply(row[x]);
                    // Averaging with 0xc0 (192) draws every shade into the range 96 to 223. The
                    // palette's red has a grey value of 93 and ends at 142, with its alpha of 255
                    // halved to 127. Fully transparent pixels stay transparent.
                    const int grey = (qGray(c) + 0xc0) / 2;
                    row[x] = qPremultiply(qRgba(grey, grey, grey, qAlpha(c) / 2));
                }
            }
        }
        return out;
    }

    QString name_;
    Drawing drawing_;
};

} // namespace

// Gives the icon for a name in any spelling keyOf accepts, or a null icon when there is no such
// drawing. The engine gets the resolved key, so an icon asked for as "folder" reports its name as
// "explorer".
QIcon Icons::get(QStringView name)
{
    const QString key = keyOf(name);
    const auto found = drawings().constFind(key);
    if (found == drawings().cend())
        return {};
    // QIcon takes ownership of the engine and deletes it with its last copy.
    return QIcon(new DrawnIconEngine(key, *found));
}

bool Icons::has(QStringView name)
{
    // Resolves the name just as get does, so a true answer here means that get returns an icon
    // that is not null.
    return drawings().contains(keyOf(name));
}

QStringList Icons::names()
{
    // Drawings and aliases are listed together, so one picture can appear under several names.
    // QHash keeps no order of its own; the sort gives the same list on each run.
    QStringList out = drawings().keys();
    out += aliases().keys();
    out.sort();
    return out;
}

QIcon Icons::program()
{
    return get(u"program");
}

QList<QIcon> Icons::list(const QStringList& names)
{
    // The result has one icon for each name, in the same order, so positions in both lists match.
    // An unknown name leaves a null icon in its place and is not skipped.
    QList<QIcon> out;
    for (const QString& name : names)
        out << get(name);
    return out;
}

} // namespace eira::ui
