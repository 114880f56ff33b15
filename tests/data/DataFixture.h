#pragma once

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <memory>

namespace eira::test {

// A dataset on disk with one context's data layer over it; message boxes are
// answered by a script and recorded.
class DataFixture : public ::testing::Test {
protected:
    DataFixture() : installed_(script) { layer = makeLayer(); }

    std::unique_ptr<data::DataLayer> makeLayer() const
    {
        auto l = std::make_unique<data::DataLayer>();
        l->Sett_filnavn(directories());
        return l;
    }

    data::DatasetDirectories directories() const
    {
        return {dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(), dataset.assignmentDir(),
                dataset.programDir()};
    }

    // Adds a record through the file manager with the given field values.
    void add(data::TableRef table, std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
    {
        data::FileManager& fm = layer->file(table);
        ASSERT_EQ(fm.prime(), data::Result::Ok);
        for (const auto& [field, value] : values)
            fm.record().set(field, value);
        ASSERT_EQ(fm.insert(), data::Result::Ok) << messagesText().toStdString();
    }

    qint64 rows(data::TableRef table) { return layer->file(table).count({table.id, 0}); }

    QString messagesText() const
    {
        QStringList texts;
        for (const auto& m : script.asked())
            texts << m.text;
        return texts.join(QStringLiteral(" / "));
    }

    TempDataset dataset;
    platform::ScriptedMessageBox script;
    std::unique_ptr<data::DataLayer> layer;

private:
    platform::ScopedMessageBox installed_;
};

} // namespace eira::test
