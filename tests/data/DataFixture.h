#pragma once

#include "data/DataLayer.h"
#include "data/ErrorManager.h"
#include "data/Fields.h"
#include "data/StorageAccess.h"
#include "data/sqlite/Connection.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <memory>

namespace eira::test {

// The datasets of the data tests are thrown away after the run, so their
// commits are not forced to the disk, and a busy file is given up on soon.
// A test of crash safety keeps full durability with a KeptDurability in scope.
struct FastTestFiles {
    FastTestFiles()
    {
        data::sqlite::Connection::setSyncedWrites(false);
        data::sqlite::Connection::setBusyWait(kBusyWait);
    }
    static constexpr int kBusyWait = 100;
};

struct KeptDurability {
    KeptDurability() { data::sqlite::Connection::setSyncedWrites(true); }
    ~KeptDurability() { data::sqlite::Connection::setSyncedWrites(false); }
};

// No public operation of the data layer may return with a transaction or a
// lock held: it would keep every write after it from the disk and lock the
// other stations out.
inline void expectNoTransaction(const data::DataLayer& layer, const char* after = "")
{
    EXPECT_FALSE(layer.transactionOpen()) << "a transaction is left open after " << after;
}

// Another station's connection to a directory's database, holding a read
// (shared), a write begun (reserved: others may still read) or a write
// (exclusive) lock until it ends.
class Station {
public:
    enum class Lock { Read, Reserved, Write };
    Station(const QString& directory, Lock lock)
        : connection_(data::Storage::databasePath(directory), false, false)
    {
        if (lock == Lock::Read) {
            connection_.exec(QStringLiteral("BEGIN"));
            connection_.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        } else if (lock == Lock::Reserved) {
            connection_.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            connection_.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        }
    }
    ~Station() { end(); }
    void end()
    {
        if (connection_.inTransaction())
            connection_.exec(QStringLiteral("COMMIT"));
    }

private:
    data::sqlite::Connection connection_;
};

// A dataset on disk with one context's data layer over it; message boxes are
// answered by a script and recorded.
class DataFixture : public ::testing::Test {
protected:
    DataFixture() : installed_(script)
    {
        // A test starts as a step of the user's own: what an earlier one met is not taken as told.
        data::ErrorManager::instance().newStep();
        layer = makeLayer();
    }

    void TearDown() override
    {
        if (layer)
            expectNoTransaction(*layer, "the test");
    }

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

    qint64 rows(data::TableRef table)
    {
        return eira::test::readValue(layer->file(table).count(data::KeyRef{table.id, 0}));
    }

    QString messagesText() const
    {
        QStringList texts;
        for (const auto& m : script.asked())
            texts << m.text;
        return texts.join(QStringLiteral(" / "));
    }

    FastTestFiles fast;
    TempDataset dataset;
    platform::ScriptedMessageBox script;
    std::unique_ptr<data::DataLayer> layer;

private:
    platform::ScopedMessageBox installed_;
};

} // namespace eira::test
