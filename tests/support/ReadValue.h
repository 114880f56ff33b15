#pragma once

#include "data/SetRead.h"

#include <gtest/gtest.h>

#include <utility>

namespace eira::test {

// The value of a set read that a test expects to succeed: a failed read fails the test where it is
// taken, and gives an empty value, so that what follows fails on its own words rather than crashing.
template <typename T> T readValue(data::SetRead<T> read)
{
    if (!read) {
        ADD_FAILURE() << "a set read failed";
        return T{};
    }
    return std::move(*read);
}

} // namespace eira::test
