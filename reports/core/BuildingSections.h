#pragma once

#include "data/Record.h"
#include "reports/core/ReportDesign.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
}

namespace eira::reports {

// The names of the overview's bands that a row may choose.
namespace overviewBand {
inline const QString propertyPictures = QStringLiteral("eiendomsbilder");
inline const QString propertyComment = QStringLiteral("eiendomskommentar");
inline const QString propertyEnd = QStringLiteral("eiendomsslutt");
inline const QString building = QStringLiteral("bygning");
inline const QString buildingPictures = QStringLiteral("byggbilder");
inline const QString address = QStringLiteral("adresse");
inline const QString postalAddress = QStringLiteral("postadresse");
inline const QString yearAndType = QStringLiteral("byggeår");
inline const QString energy = QStringLiteral("energi");
inline const QString energyGrade = QStringLiteral("energikarakter");
inline const QString buildingComment = QStringLiteral("byggkommentar");
inline const QString firstTenant = QStringLiteral("første leietaker");
inline const QString tenant = QStringLiteral("leietaker");
inline const QString tenantSum = QStringLiteral("sum leieareal");
inline const QString grade = QStringLiteral("tilstandsgrad");
inline const QString gradeComment = QStringLiteral("gradkommentar");
inline const QString conditionsHeading = QStringLiteral("tilstander");
inline const QString condition = QStringLiteral("tilstand");
inline const QString conditionSecond = QStringLiteral("tilstand 2");
inline const QString conditionSum = QStringLiteral("tilstandssum");
inline const QString buildingEnd = QStringLiteral("byggslutt");
} // namespace overviewBand

// A whole number with "." between thousands, blank for 0.
QString overviewWhole(const platform::Decimal& value);
// With a decimal comma and the given places, thousands as above, blank for 0.
QString overviewDecimal(const platform::Decimal& value, int places);
// A day number as day.month.two-digit year; blank for 0.
QString overviewDate(qint32 day);

// A record's field as a report prints it: without its trailing blanks.
QString overviewClipped(const QVariant& v);
// Whether a report's ownership choice lets every owner through: "Alle" or blank.
bool overviewAllOwners(const QString& ownership);
// A REAL field as the decimal it is written as, to four places.
platform::Decimal overviewReal(const QVariant& v);
// An item's text: the row's value of that name.
ItemText overviewField(const QString& name);
// A rule across the sheet's width, or a part of it.
ReportItem overviewRule(double y, double x = 0, double width = 180);
ReportBand overviewBandOf(double height, std::vector<ReportItem> items);
// Two pictures side by side with their captions under them.
ReportBand overviewPicturesBand();
// A comment in lines at the width of its box, its prompt beside the first line only; the lines
// may run on to the next page.
ReportBand overviewCommentBand(double x);

// The bands of a building's own lines that the property overview and the tenants report share:
// its pictures, address, postal address, year and type, comment, grades, conditions and end line.
// `priorityHead` heads the conditions' priority column.
void addBuildingSectionBands(QMap<QString, ReportBand>& bands, const QString& priorityHead);

// The first of the lines waiting, reading the records in turn (each handed to `read`, then let
// go) until some line waits; nothing when every record is read and no line waits.
template <class Record, class Read>
std::optional<ReportRow> takeLine(std::deque<ReportRow>& waiting, std::vector<Record>& records, size_t& at,
                                  Read&& read)
{
    while (waiting.empty() && at < records.size()) {
        read(records[at]);
        records[at] = Record();
        ++at;
    }
    if (waiting.empty())
        return std::nullopt;
    ReportRow row = std::move(waiting.front());
    waiting.pop_front();
    return row;
}

// The order in which a condition's status is told: the overview's, or the tenants report's
// (done, ordered, assessed, closed).
enum class StatusOrder { Overview, Tenants };

// The lines of a building that both reports print, each a row naming its band, added to a
// report's waiting lines; with the lookups they need, each code looked up once.
class BuildingSections {
public:
    BuildingSections(data::DataLayer& layer, std::deque<ReportRow>& lines, int currentYear);

    void line(const std::shared_ptr<const ReportRow>& parent, const QString& band, ReportRow row = {});
    // A comment's line band, when the comment is not blank.
    void commentLines(const std::shared_ptr<const ReportRow>& parent, const QString& band,
                      const QString& comment, const QString& prompt);
    // The two pictures of a picture record with their captions: picture, picture, caption, caption.
    void picturesLine(const std::shared_ptr<const ReportRow>& parent, const QString& band,
                      data::TableRef table, data::KeyRef key, const QString& value,
                      const std::array<data::FieldRef, 4>& fields);
    // The building's address, postal address and year-and-type lines, each when it has something.
    void addressLines(const std::shared_ptr<const ReportRow>& parent, const data::Record& building);
    // The three kinds of condition grade, each with its description and comment.
    void gradeSection(const std::shared_ptr<const ReportRow>& parent, const data::Record& building);
    // The building's registered conditions up to a priority (0: all), with their sum.
    void conditionSection(const std::shared_ptr<const ReportRow>& parent, const QString& number, int priority,
                          StatusOrder order);

    QString postalPlace(const QString& code);
    QString buildingType(const QString& code);

private:
    QString gradeText(const QString& grade);

    data::DataLayer& layer_;
    std::deque<ReportRow>& lines_;
    int currentYear_;
    QHash<QString, QString> postal_;
    QHash<QString, QString> types_;
    QHash<QString, QString> grades_;
};

} // namespace eira::reports
