#pragma once

#include "data/Fields.h"
#include "fdv/FdvProcedures.h"
#include "shell/Globals.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"

#include <QStringList>

#include <memory>

namespace eira::test {

// Windows of maintenance over a dataset on disk: the shell's values they read (program directory,
// ident, the shared filter), and the library's procedures registered (WindowFixture drops them, and a
// test's stand-ins for other libraries' windows, at the end).
class FdvWindowFixture : public WindowFixture {
protected:
    FdvWindowFixture()
    {
        shell::glo() = shell::Globals();
        shell::glo().Path = dataset.programDir();
        shell::glo().Ident = ident;
        fdv::registerFdvProcedures();
    }
    ~FdvWindowFixture() override
    {
        closeWindows();
        shell::glo() = shell::Globals();
    }

    // Calls a list as another window does, with a request, and waits for it; the caller's context
    // (its record buffers and answer) is `caller`.
    ui::BrowseWindow* callList(ui::ProcedureId id, const QString& name, quint8 request = ui::NoRequest)
    {
        if (!caller)
            caller = newContext();
        ui::call(caller, id, request);
        ui::BrowseWindow* list = nullptr;
        settleUntil([&] { return (list = windowOf<ui::BrowseWindow>(name)) != nullptr; });
        return list;
    }

    // The texts of a list's column, as shown.
    static QStringList column(ui::BrowseWindow* list, int c = 0)
    {
        QStringList out;
        for (int row = 0; row < list->model().rowCount(); ++row)
            out << list->model().index(row, c).data().toString();
        return out;
    }

    std::shared_ptr<ui::Context> caller;
};

} // namespace eira::test
