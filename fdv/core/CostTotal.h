#pragma once

#include <QtGlobal>

namespace eira::data {
class Record;
struct FieldRef;
} // namespace eira::data

namespace eira::fdv {

// The total of a cost column under a list of a building's service agreements,
// conditions, measures or investments: the field summed over the rows the list
// shows, in whole kroner, beyond the range of the field itself.
class CostTotal {
public:
    void add(const data::Record& row, data::FieldRef cost);
    qint64 whole() const { return qint64(sum_); }

private:
    double sum_ = 0;
};

} // namespace eira::fdv
