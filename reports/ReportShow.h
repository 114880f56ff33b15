#pragma once

#include "reports/OkCancelRow.h"
#include "reports/ReportHtml.h"
#include "reports/core/ReportRun.h"
#include "ui/Context.h"

#include <QCoroTask>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace eira::reports {

class BandLayout;

// The buttons under a report's small window: "OK", the default, which calls `accepted` and
// closes the window, and the cancel button, which only closes it.
OkCancelRow okCancelRow(QWidget* window, const QString& cancelText, std::function<void()> accepted);

// The name of the current dataset's customer, for a report's page header; blank when missing.
QString reportCustomerName(ui::Context& context);

// Runs a report over its rows under the progress window (titled "Lager rapport..." unless the report names
// its own) and cuts it into pages from the first page number of the report list; nothing when the user
// pressed "Avbryt". `percentDone`, when given, tells how far through its records the
// report has come, for the progress bar. Name `next` first: it must not be a temporary inside the co_await.
QCoro::Task<std::shared_ptr<const BandLayout>> layOutReport(std::shared_ptr<ui::Context> context,
                                                            ReportDesign design, ReportRun::NextRow next,
                                                            QMap<QString, QString> variables = {},
                                                            std::function<int()> percentDone = {},
                                                            QString progressTitle = {});

// The same, then the pages in the preview, returning when the preview closes; false when
// "Avbryt" ended the report with nothing shown. With HTML texts the preview also saves
// the pages as HTML.
QCoro::Task<bool> showReport(std::shared_ptr<ui::Context> context, ReportDesign design,
                             ReportRun::NextRow next, QMap<QString, QString> variables = {},
                             std::optional<HtmlTexts> html = std::nullopt,
                             std::function<int()> percentDone = {}, QString progressTitle = {});

} // namespace eira::reports
