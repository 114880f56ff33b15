/*
 * Sums costs as doubles, so fractions add up until whole() truncates.
 */
#include "fdv/core/CostTotal.h"

#include "data/Record.h"

namespace eira::fdv {

void CostTotal::add(const data::Record& row, data::FieldRef cost)
{
    sum_ += row.value(cost).toDouble();
}

} // namespace eira::fdv
