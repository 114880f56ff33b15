#pragma once

#include "lease/core/Husleie.h"
#include "ui/Context.h"

#include <QString>

class QWidget;

namespace eira::ui {
class ProcedureWindow;
}

namespace eira::lease {

// "Tabell husleier": the rent instalments of a payment year or of one chosen lease, edited in the list
// itself, with the year's generation for every letting lease.
QCoro::Task<> BrowHusleier(std::shared_ptr<ui::Context> context);

// Runs the year's rent generation under a progress window over `parent` (leases counted, "Avbryt"
// stops it and keeps nothing), then tells the user what the run has to tell. Any window that generates
// rent (the rent list, the lease list's rent tab) calls this; it refreshes its own lists afterwards.
RentRun runRentGeneration(QWidget* parent, data::DataLayer& layer, const RentRequest& request,
                          const WriteGate& gate);

// What the lease list's "Beregn husleie" asks for, once the year and the index are known.
struct RentCalculation {
    QString year;         // Glo:Aar
    qint32 indexDate = 0; // the rent tab's index date
    double index = 0;     // the index value at that date, never 0
};
// The lease list's "Beregn husleie": the highlighted lease's instalments of the year at the index its rent
// tab found for the lease's own index type, under a progress window over that window. True when the run was
// kept (the tab reads its instalments again).
bool calculateLeaseRent(ui::ProcedureWindow& window, const data::Record& lease, const RentCalculation& run);

} // namespace eira::lease
