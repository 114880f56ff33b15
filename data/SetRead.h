#pragma once

#include <QtGlobal>

#include <utility>

namespace eira::data {

// What a read of a set gives: its rows (a count, sums, …), or that the read failed. A read refused by
// another station's lock or an I/O error once came back as no rows, and an export or a run took it for an
// empty register and replaced a good file or wrote nothing as if all was done. So the value is reached
// only after asking whether there is one:
//
//     const auto rows = file.rows(set, fields);
//     if (!rows)
//         return Result::Failed; // the error manager has told the user
//     for (const QVariantList& row : *rows) …
//
// The class is [[nodiscard]] and the build turns an ignored one into an error; a build with assertions
// stops where the value of a read is taken without asking first, or taken after it failed. Not an
// exception: one thrown through a Qt slot or the event loop would cross frames built without them.
template <typename T> class [[nodiscard]] SetRead {
public:
    SetRead(T value) : value_(std::move(value)), ok_(true) {}
    // A read that failed (the failure has been reported, or left in lastError() when quiet).
    static SetRead failure() { return SetRead(); }

    explicit operator bool() const
    {
        checked_ = true;
        return ok_;
    }
    bool failed() const { return !bool(*this); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(value()); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    T& value()
    {
        reached();
        return value_;
    }
    const T& value() const
    {
        reached();
        return value_;
    }

private:
    SetRead() = default;
    void reached() const
    {
        Q_ASSERT_X(checked_, "SetRead", "the value of a set read was taken without asking whether it failed");
        Q_ASSERT_X(ok_, "SetRead", "the value of a failed set read was taken");
    }

    // A failed read holds an empty value, which a build without assertions gives rather than garbage.
    T value_{};
    bool ok_ = false;
    mutable bool checked_ = false;
};

} // namespace eira::data
