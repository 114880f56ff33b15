#pragma once

#include <QHashFunctions>
#include <QLatin1StringView>

#include <string_view>

namespace eira::platform {

// A procedure by the program's own name ("BrowBygninger", "FormBygning"), as
// the error manager and the users know it. The name is the procedure's
// identity, so an id needs nothing but this header: each library declares the
// ids of its own windows in a header of its own (<subsystem>/core/
// *ProcedureIds.h, shell/ShellProcedureIds.h), and any window library can name
// them without including or linking the library that builds them. The window
// kit's registry (ui/ProcedureRegistry.h) gives an id its procedure.
class ProcedureId {
public:
    // No procedure: a list inside a window takes its window's.
    constexpr ProcedureId() = default;
    constexpr explicit ProcedureId(const char* name) : name_(name) {}

    constexpr std::string_view name() const { return name_; }
    constexpr bool isNull() const { return name().empty(); }

    friend constexpr bool operator==(ProcedureId a, ProcedureId b) { return a.name() == b.name(); }

private:
    const char* name_ = "";
};

inline size_t qHash(ProcedureId id, size_t seed = 0) noexcept
{
    return qHash(QLatin1StringView(id.name().data(), qsizetype(id.name().size())), seed);
}

} // namespace eira::platform
