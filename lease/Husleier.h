#pragma once

#include "lease/core/Husleie.h"
#include "ui/Context.h"

class QWidget;

namespace eira::lease {

// "Tabell husleier": the rent instalments of a payment year or of one chosen lease, edited in the list
// itself, with the year's generation for every letting lease.
QCoro::Task<> BrowHusleier(std::shared_ptr<ui::Context> context);

// Runs the year's rent generation under a progress window over `parent` (leases counted, "Avbryt"
// stops it and keeps nothing), then tells the user what the run has to tell. Any window that generates
// rent (the rent list, the lease list's rent tab) calls this; it refreshes its own lists afterwards.
RentRun runRentGeneration(QWidget* parent, data::DataLayer& layer, const RentRequest& request,
                          const WriteGate& gate);

// "Beregn husleie" of one lease (`Leieavtale` record) for the year Glo:Aar, at the value its own index type
// has at `indexDate`: without a year or such a value the user is told "Årstall og indeks må angis!" and
// nothing is generated; else as runRentGeneration.
RentRun generateLeaseRent(QWidget* parent, data::DataLayer& layer, const data::Record& lease,
                          qint32 indexDate, const WriteGate& gate);

} // namespace eira::lease
