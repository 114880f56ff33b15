#pragma once

#include "reports/ReportHtml.h"
#include "reports/core/ReportRun.h"
#include "ui/Context.h"

#include <QCoroTask>
#include <QMap>

#include <memory>
#include <optional>

namespace eira::reports {

// Runs a report over its rows under the progress window "Lager rapport...", cuts it into
// pages from the first page number of the report list and shows them in the preview,
// returning when the preview closes. "Avbryt" ends the report with nothing shown
// (false). Name `next` first: it must not be a temporary inside the co_await. With HTML
// texts the preview also saves the pages as HTML.
QCoro::Task<bool> showReport(std::shared_ptr<ui::Context> context, ReportDesign design,
                             ReportRun::NextRow next, QMap<QString, QString> variables = {},
                             std::optional<HtmlTexts> html = std::nullopt);

} // namespace eira::reports
