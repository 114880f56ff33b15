#pragma once

#include "data/Result.h"
#include "data/SetRead.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace eira::bench {

// A benchmark's own dataset is never locked by another station: a read that fails there is a fault of
// the program, and no figure measured past it means anything.
template <typename T> T readValue(data::SetRead<T> read)
{
    if (!read) {
        std::fputs("a set read failed\n", stderr);
        std::abort();
    }
    return std::move(*read);
}

inline void mustRead(data::Result result)
{
    if (result != data::Result::Ok) {
        std::fputs("a set read failed\n", stderr);
        std::abort();
    }
}

} // namespace eira::bench
