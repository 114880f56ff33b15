#pragma once

#include "data/Record.h"
#include "ui/Context.h"

#include <QString>

#include <functional>

namespace eira::ui {
class ProcedureWindow;
}

namespace eira::lease {

// The lease window "Leieavtaler": every lease with its status colours, totals and filters, and on further
// tabs the highlighted lease's objects and leased rooms, the conditions and measures of the object's
// building, its rent instalments and its documents.
QCoro::Task<> BrowLeieavtaler(std::shared_ptr<ui::Context> context);

// What the rent tab's "Beregn husleie" asks for, once the year and the index are known.
struct RentCalculation {
    QString aar;           // Glo:Aar
    qint32 indeksdato = 0; // the tab's index date
    double indeks = 0;     // the index value at that date, never 0
};
// The rent generation the rent tab's "Beregn husleie" runs for the highlighted lease (`Leieavtale`) in the
// window given; true when it wrote instalments, and the tab then reads them again. The button is enabled
// only while one is set (and the window may write).
using RentCalculator =
    std::function<bool(ui::ProcedureWindow& window, const data::Record& lease, const RentCalculation& run)>;
void setRentCalculator(RentCalculator calculator);
const RentCalculator& rentCalculator();

} // namespace eira::lease
