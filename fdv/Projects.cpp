#include "fdv/Projects.h"

#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Projects.h"
#include "shell/Globals.h"
#include "shell/SharedValues.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"

namespace eira::fdv {

using data::Record;
using shell::glo;

QCoro::Task<> BrowProsjekt(std::shared_ptr<ui::Context> context)
{
    const QString start = context->record(Tables::Prosjekt).text(PRO::OPPDRAG_NR);

    ui::BrowseSpec desc;
    desc.procedure = fdv::ids::BrowProsjekt;
    desc.title = QStringLiteral("Prosjekter");
    desc.table = Tables::Prosjekt;
    desc.orders = {{QString(), PRO::PROSJEKT_KEY}};
    // Each project's assignment, looked up as its row is shown: the list may hold every project.
    const auto assignment = ui::RowJoin::eachRow(Tables::Oppdrag, OPP::OPPDRAG_KEY1, {PRO::OPPDRAG_NR});
    desc.joins = {assignment};
    desc.columns = {ui::shown(PRO::OPPDRAG_NR, QStringLiteral("Oppdrag nr")),
                    assignment.column(OPP::STED, QStringLiteral("Sted\nSak"), QStringLiteral("@s40"))
                        .withLower(assignment.field(OPP::SAK), QStringLiteral("@s40"))};
    desc.filterEntry = false;
    // The filter reaches the storage as the set of projects whose assignment holds it; only a filter that
    // too many assignments hold is tested row by row.
    auto selection = std::make_shared<ProjectSelection>();
    desc.among = [selection](ui::Context& c) {
        *selection = projectSelection(c.data(), glo().Filter_oppdrag.text());
        return selection->among;
    };
    desc.rule = [selection, assignment](const Record& r) {
        if (!selection->testEachRow)
            return true;
        const Record* a = assignment.of(r);
        return a && assignmentHolds(*a, glo().Filter_oppdrag.text());
    };
    desc.filters = {
        ui::filterText(shell::values::Filter_oppdrag.shared<QString>(),
                       {.maxLength = 50, .widthChars = 30, .name = QStringLiteral("filterOppdrag")}),
        ui::filterStretch()};
    desc.openLocated = [start](ui::Context&) { return start; };
    // The context is read again once the list is closed: the list has a copy of its own.
    std::shared_ptr<ui::Context> listContext = context;
    co_await ui::browse(std::move(listContext), std::move(desc));

    // The chosen project's assignment goes with it.
    if (context->response() == ui::Completed) {
        const std::optional<Record> chosen =
            context->data()
                .file(Tables::Oppdrag)
                .find(OPP::OPPDRAG_KEY1, {context->record(Tables::Prosjekt).value(PRO::OPPDRAG_NR)});
        Record& buffer = context->record(Tables::Oppdrag);
        if (chosen)
            buffer = *chosen;
        else
            buffer.clear();
    }
}

} // namespace eira::fdv
