/*
 * Builds a small report design, and rows to fill it, for tests that lay out reports. The bands
 * made by roomsReport() fetch their text through callbacks that look up row columns, a variable or
 * a running total by name, and room() makes a row with the columns they look up. The two are tied
 * only by the names bygning, rom, areal and merknad, so a name changed on one side must be changed
 * on the other.
 */
#pragma once

#include "reports/core/ReportDesign.h"
#include "reports/core/ReportRun.h"

#include <vector>

namespace eira::test {

// The tests' own report: rooms grouped by building, their areas summed per building
// and in all, with a note under each room that may run long.
inline reports::ReportDesign roomsReport()
{
    using reports::Align;
    using reports::ReportItem;
    using reports::ReportScope;
    reports::ReportDesign design;
    design.title = QStringLiteral("Romliste");
    // With margins of 10 above and below, at most 80 units are left, or sixteen rows of height 5
    // before the other bands take their share.
    design.page.height = 100; // a short sheet, so that a few rows fill pages
    design.page.top = 10;
    design.page.bottom = 10;
    design.page.header.height = 8;
    design.page.header.items = {
        ReportItem::field(0, 0, 120, [](const ReportScope& s) { return s.variable(QStringLiteral("Navn")); }),
        ReportItem::label(120, 0, 60, QStringLiteral("Romliste"), Align::Right)};
    design.page.footer.height = 6;
    // The label supplies the pattern, and the change of kind after it marks the pattern as a page
    // number instead of fixed text.
    ReportItem pageNo = ReportItem::label(0, 0, 180, QStringLiteral("Side %1 av %2"), Align::Center);
    pageNo.kind = reports::ItemKind::PageNumber;
    design.page.footer.items = {pageNo};

    design.reportHeader.height = 10;
    ReportItem title = ReportItem::label(0, 0, 180, QStringLiteral("Rom per bygning"));
    title.bold = true;
    title.pointSize = 14;
    design.reportHeader.items = {title};

    reports::ReportGroup building;
    building.name = QStringLiteral("bygning");
    building.key = [](const reports::ReportRow& r) { return r.text(QStringLiteral("bygning")); };
    building.header.height = 7;
    // The heading asks to stay with the band after it, so that a building's name is not parted
    // from its first room.
    building.header.keepWithNext = true;
    building.header.items = {ReportItem::field(0, 0, 100, [](const ReportScope& s) {
        return QStringLiteral("Bygning ") + s.row().text(QStringLiteral("bygning"));
    })};
    building.footer.height = 6;
    building.footer.items = {
        ReportItem::label(0, 0, 60, QStringLiteral("Sum bygning:")),
        ReportItem::field(
            100, 0, 40,
            [](const ReportScope& s) { return s.total(QStringLiteral("areal")).toText(QLatin1Char(',')); },
            Align::Right)};
    design.groups = {building};

    design.detail.height = 5;
    design.detail.items = {
        ReportItem::field(5, 0, 30, [](const ReportScope& s) { return s.row().text(QStringLiteral("rom")); }),
        ReportItem::field(
            100, 0, 40,
            [](const ReportScope& s) {
                return s.row().decimal(QStringLiteral("areal")).toText(QLatin1Char(','));
            },
            Align::Right)};
    design.detail.memo = [](const ReportScope& s) { return s.row().text(QStringLiteral("merknad")); };
    // The note runs from 40 to 95, clear of the room name, which ends at 35, and of the area,
    // which begins at 100.
    design.detail.memoX = 40;
    design.detail.memoWidth = 55;

    design.reportFooter.height = 6;
    design.reportFooter.items = {
        ReportItem::label(0, 0, 60, QStringLiteral("Sum alle:")),
        ReportItem::field(
            100, 0, 40,
            [](const ReportScope& s) { return s.total(QStringLiteral("alt")).toText(QLatin1Char(',')); },
            Align::Right)};

    // The third member names the group whose footer closes the sum; an empty name lets it run
    // through the whole report. Rooms of 10 and 20 in one building and 5 in the next give areal 30
    // and then 5, and alt 35.
    design.totals = {{QStringLiteral("areal"),
                      [](const reports::ReportRow& r) { return r.decimal(QStringLiteral("areal")); },
                      QStringLiteral("bygning")},
                     {QStringLiteral("alt"),
                      [](const reports::ReportRow& r) { return r.decimal(QStringLiteral("areal")); },
                      {}}};
    return design;
}

inline reports::ReportRow room(const char* building, const char* room, const char* area,
                               const QString& note = {})
{
    // Values are stored as text, the area too, which the design reads back with decimal(). The
    // narrow strings are taken as UTF-8.
    reports::ReportRow r;
    r.set(QStringLiteral("bygning"), QString::fromUtf8(building));
    r.set(QStringLiteral("rom"), QString::fromUtf8(room));
    r.set(QStringLiteral("areal"), QString::fromUtf8(area));
    r.set(QStringLiteral("merknad"), note);
    return r;
}

} // namespace eira::test
