#pragma once

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/LeaseProcedures.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"

#include <memory>
#include <optional>

namespace eira::test {

// Windows of leases, tenants and rent over a dataset on disk: the shell's
// values they read (program directory, ident, the shared filter), a data layer
// of the test's own on the dataset's files, and the library's procedures
// registered (WindowFixture drops them, and a test's stand-ins, at the end).
class LeaseWindowFixture : public WindowFixture {
protected:
    LeaseWindowFixture()
    {
        shell::glo() = shell::Globals();
        shell::glo().Path = dataset.programDir();
        shell::glo().Ident = QStringLiteral("VAKTER");
        data::DataLayer::setDatasetFileName(dataset.programDir() + "/Datasett.tps");
        shell::Sett_filnavn(*layer);
        lease::registerLeaseProcedures();
    }
    ~LeaseWindowFixture() override
    {
        closeWindows();
        shell::glo() = shell::Globals();
    }

    // Stores a row through the test's own data layer.
    void add(data::TableRef table, std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
    {
        data::FileManager& file = layer->file(table);
        ASSERT_EQ(file.prime(), data::Result::Ok);
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }

    // The stored row whose field holds the value, by a key on that field.
    std::optional<data::Record> fetch(data::TableRef table, data::KeyRef key, data::FieldRef field,
                                      const QString& value)
    {
        data::FileManager& file = layer->file(table);
        file.record().clear();
        file.record().set(field, value);
        if (!file.tryFetch(key))
            return std::nullopt;
        return file.record();
    }

    // A button of a window by its tip.
    template <class B> static B* withTip(QWidget* window, const QString& tip)
    {
        for (B* b : window->findChildren<B*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }

    // A field of every row a list holds, in order.
    static QStringList column(ui::BrowseWindow* list, data::FieldRef field)
    {
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << list->model().recordAt(r).text(field);
        return out;
    }

    std::unique_ptr<data::DataLayer> layer = std::make_unique<data::DataLayer>();
};

} // namespace eira::test
