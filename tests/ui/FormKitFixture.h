#pragma once

#include "data/Fields.h"
#include "platform/Desktop.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/AllRights.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/Windows.h"
#include "ui/Call.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace eira::test {

// A form of the test's own making, on the building table over a dataset on disk.
class FormKitFixture : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    FormKitFixture() : context(contextOn(dataset)), messages_(script), dialogs_(dialogs), desktop_(desktop)
    {
        ui::formEnvironment().ident = [] { return QStringLiteral("OLA"); };
    }
    ~FormKitFixture() override
    {
        closeWindowsLeftOpen();
        ui::formEnvironment() = ui::FormEnvironment();
    }

    // `hooks` gives the description what else it needs (work with the write, a check).
    ui::FormWindow* open(quint8 request, const std::function<void(ui::FormWindow&)>& build,
                         const std::function<void(ui::FormSpec&)>& hooks = {})
    {
        ui::FormSpec desc;
        desc.procedure = ui::ProcedureId{"FormBygning"};
        desc.title = "Bygning";
        desc.table = Tables::Bygning;
        if (hooks)
            hooks(desc);
        ui::FormWindow* form = nullptr;
        desc.build = [&](ui::FormWindow& f) {
            form = &f;
            build(f);
        };
        const ui::Context::Procedure procedure = [desc](std::shared_ptr<ui::Context> c) {
            return ui::FormWindow::run(std::move(c), desc);
        };
        ui::call(context, procedure, request);
        settle();
        return form;
    }

    // Puts a building into the form's buffer as a list would before a change.
    void fetchBuilding(const char* nr)
    {
        data::FileManager& byg = context->data().file(Tables::Bygning);
        byg.record().clear();
        byg.record().set(BYG::BYGNING_NR, nr);
        ASSERT_EQ(byg.fetch(BYG::BYGNING_KEY1), data::Result::Ok);
    }

    void add(data::TableRef table, std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
    {
        data::FileManager& file = context->data().file(table);
        ASSERT_EQ(file.prime(), data::Result::Ok);
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }

    TempDataset dataset;
    std::shared_ptr<ui::Context> context;
    platform::ScriptedMessageBox script;
    platform::ScriptedFileDialogs dialogs;
    platform::RecordingDesktop desktop;

private:
    platform::ScopedMessageBox messages_;
    platform::ScopedFileDialogs dialogs_;
    platform::ScopedDesktop desktop_;
};

} // namespace eira::test
