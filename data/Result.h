#pragma once

namespace eira::data {

// Outcome of a file operation. Anything but Ok is a failure; Failed means the
// error manager has shown its message where the operation reports errors.
enum class Result {
    Ok = 0,
    NotOpen = 3,
    Cancelled = 4,
    Failed = 5,
    NotFound = 35,
};

inline bool ok(Result r)
{
    return r == Result::Ok;
}

} // namespace eira::data
