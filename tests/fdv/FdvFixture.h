#pragma once

#include "data/Fields.h"
#include "fdv/FdvProcedures.h"
#include "shell/Globals.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FormWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <initializer_list>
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

    // Opens a form on a record with a request, in a context of its own as its list would, and waits for it.
    // A form that refuses to open is waited for `wait` milliseconds.
    ui::FormWindow* callForm(const ui::Callee& form, const QString& name, quint8 request,
                             const data::Record& record, int wait = 5000)
    {
        auto context = newContext();
        context->record(data::TableRef{record.table().id}) = record;
        ui::call(context, form, request);
        ui::FormWindow* window = nullptr;
        settleUntil([&] { return (window = windowOf<ui::FormWindow>(name)) != nullptr; }, wait);
        return window;
    }

    // A form's table of rights: for each class and request, the action text it shows and whether OK may save.
    void expectRights(const ui::Callee& form, const QString& name, const QString& rightsName,
                      const data::Record& record, std::initializer_list<RightsCase> cases)
    {
        for (const RightsCase& c : cases) {
            setRights(rightsName, c.rights);
            ui::FormWindow* window = callForm(form, name, c.request, record);
            ASSERT_NE(window, nullptr) << c.rights << " " << int(c.request);
            EXPECT_EQ(window->actionMessage()->text(), QString::fromUtf8(c.message))
                << name.toStdString() << " " << c.rights << " " << int(c.request);
            EXPECT_EQ(window->okButton()->isEnabled(), c.ok)
                << name.toStdString() << " " << c.rights << " " << int(c.request);
            window->cancel();
            closeWindows();
        }
        EXPECT_TRUE(rightsAsked.contains(rightsName)) << rightsName.toStdString();
    }

    // The texts of a list's column, as shown.
    static QStringList column(ui::BrowseWindow* list, int c = 0)
    {
        QStringList out;
        for (int row = 0; row < list->model().rowCount(); ++row)
            out << list->model().index(row, c).data().toString();
        return out;
    }

    // An investment of a building as its form would have stored it, not yet written down.
    void investment(const QString& building, const QString& year, qint64 amount, int period)
    {
        addRow(Tables::Investeringer, {{INV::BYGNING_NR, building},
                                       {INV::AAR, year},
                                       {INV::AKTIVERT_BELOP, amount},
                                       {INV::NEDSKRIVINGSTID, period},
                                       {INV::BOKFORT_BELOP, amount}});
    }

    std::shared_ptr<ui::Context> caller;
};

} // namespace eira::test
