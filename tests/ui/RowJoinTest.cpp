/*
 * Fills a dataset with leases, tenants and lease objects and opens lists on it, to check what a
 * row shows from records in other tables. A BrowseSpec names the joins, and its columns and rule
 * reach the joined record through them. `lease` is found from fields of the row and `tenant` from
 * a field of that lease, so a missing lease blanks the columns of both. What a join has read is
 * held, so a change made in the tables shows only after refresh() or once keepOnlyFor() has let
 * the row go.
 */
#include "ui/RowJoin.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/AllRights.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/TempDataset.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"

#include <gtest/gtest.h>

using namespace eira;
using namespace eira::ui;

namespace {

// Lease objects of one building, each naming its lease, whose tenant the list shows too.
class RowJoinTest : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    RowJoinTest() : context(test::contextOn(dataset)), messages_(script) {}
    // A test that stops at a failed ASSERT never reaches its close(). Its window is closed here,
    // while the context it was given still exists.
    ~RowJoinTest() override { test::closeWindowsLeftOpen(); }

    // Fills the table's shared record buffer and inserts it. The buffer is cleared first, or
    // fields not named in `values` would keep what the previous insert put there. The ASSERT
    // leaves only this function; the calling test goes on.
    void add(data::TableRef table, const std::vector<std::pair<data::FieldRef, QVariant>>& values)
    {
        data::FileManager& file = context->data().file(table);
        file.record().clear();
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }

    void addObject(const QString& building, const QString& part, int lease)
    {
        add(Tables::Leieavtale_bygning,
            {{L_B::BYGNING_NR, building}, {L_B::DEL, part}, {L_B::AAR, "2024"}, {L_B::AVTALE_NR, lease}});
    }

    void SetUp() override
    {
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Leietaker En"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Leietaker To"}});
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, 1},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::AVTALE_STATUS, "Løpende"}});
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, 2},
                                 {L_A::LEIETAKER_NR, "T2"},
                                 {L_A::AVTALE_STATUS, "Avsluttet"}});
        // T9 is not among the tenants and no status is set, so this lease exists but has nothing
        // to show in either joined column.
        add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 3}, {L_A::LEIETAKER_NR, "T9"}});
        addObject("1", "A", 1);
        addObject("1", "B", 2);
        addObject("1", "C", 1);
        addObject("1", "D", 3); // its tenant is not registered
        addObject("1", "E", 7); // its lease is gone
        addObject("2", "A", 2); // another building's
    }

    // Describes the list of building 1, which leaves out the object added for building 2. `lease`
    // comes before `tenant` in the joins, as the tenant is found from the lease.
    BrowseSpec objects()
    {
        BrowseSpec desc;
        desc.procedure = ui::ProcedureId{"BrowTest"};
        desc.table = Tables::Leieavtale_bygning;
        desc.orders = {{"Bygning", L_B::LEIEAVTALE_BYGNING_KEY1}};
        desc.range = [](Context&) { return QVariantList{"1"}; };
        desc.joins = {lease, tenant};
        desc.columns = {shown(L_B::DEL, "Del"), lease.column(L_A::AVTALE_STATUS, "Status"),
                        tenant.column(L_T::NAVN, "Navn")};
        return desc;
    }

    // Reads the column as the list displays it, one entry a row, with surrounding blanks trimmed
    // so that padding does not matter.
    QStringList column(BrowseWindow* list, int column)
    {
        QStringList out;
        for (int row = 0; row < list->model().rowCount(); ++row)
            out << list->model().data(list->model().index(row, column), Qt::DisplayRole).toString().trimmed();
        return out;
    }

    test::TempDataset dataset;
    std::shared_ptr<Context> context;
    platform::ScriptedMessageBox script;
    // The row's fields stand in the order of the key's parts: year first, then lease number.
    const RowJoin lease{Tables::Leieavtale, L_A::LEIEAVTALE_KEY, {L_B::AAR, L_B::AVTALE_NR}};
    // Chained on `lease`: L_A::LEIETAKER_NR is read from the lease found, not from the row.
    // `lease` must stay declared above, since this initializer uses it.
    const RowJoin tenant{Tables::Leietakere, L_T::LEIETAKER_KEY, lease, L_A::LEIETAKER_NR};

private:
    platform::ScopedMessageBox messages_;
};

} // namespace

TEST_F(RowJoinTest, EachRowShowsItsLeaseAndThatLeasesTenantOrBlanksWithoutThem)
{
    auto* list = new BrowseWindow(context, objects());
    EXPECT_EQ(column(list, 0), QStringList({"A", "B", "C", "D", "E"}));
    // D and E are blank for different reasons: lease 3 exists without a status, while lease 7 does
    // not exist.
    EXPECT_EQ(column(list, 1), QStringList({"Løpende", "Avsluttet", "Løpende", "", ""}));
    EXPECT_EQ(column(list, 2), QStringList({"Leietaker En", "Leietaker To", "Leietaker En", "", ""}));
    list->close();
}

TEST_F(RowJoinTest, TheRuleAndTheButtonsReadTheSameJoinedRecords)
{
    BrowseSpec desc = objects();
    // The rule holds its own copy of the join. of() returns null for a row without its lease, such
    // as E, so the pointer is tested before it is read.
    desc.rule = [lease = lease](const data::Record& r) {
        const data::Record* a = lease.of(r);
        return a && a->text(L_A::AVTALE_STATUS) == "Løpende";
    };
    auto* list = new BrowseWindow(context, desc);
    EXPECT_EQ(column(list, 0), QStringList({"A", "C"}));
    // The current row is A, whose lease 1 names T1; the tenant is reached from the row through the
    // lease, as a button's action would reach it.
    const data::Record* row = list->currentRecord();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(tenant.of(*row), nullptr);
    EXPECT_EQ(tenant.of(*row)->text(L_T::NAVN), "Leietaker En");
    list->close();
}

TEST_F(RowJoinTest, WhatWasJoinedIsReadAgainWhenTheListIsReadAgain)
{
    auto* list = new BrowseWindow(context, objects());
    EXPECT_EQ(column(list, 2).value(1), "Leietaker To");

    data::FileManager& tenants = context->data().file(Tables::Leietakere);
    auto t2 = tenants.find(L_T::LEIETAKER_KEY, {"T2"});
    ASSERT_TRUE(t2.has_value());
    // update() writes the file's record buffer, so the record found is copied there before the
    // name is changed.
    tenants.record() = *t2;
    tenants.record().set(L_T::NAVN, "Nytt navn");
    ASSERT_EQ(tenants.update(), data::Result::Ok);
    EXPECT_EQ(column(list, 2).value(1), "Leietaker To") << "until the list reads its rows again";

    list->refresh();
    EXPECT_EQ(column(list, 2).value(1), "Nytt navn");
    list->close();
}

TEST_F(RowJoinTest, ACodeOfAWholeTableIsLookedUpRowByRow)
{
    // Looks up the tenant straight from a field of the list's own row, with no lease join in
    // between.
    const RowJoin named = RowJoin::eachRow(Tables::Leietakere, L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR});
    BrowseSpec desc;
    desc.procedure = ui::ProcedureId{"BrowTest"};
    desc.table = Tables::Leieavtale;
    desc.orders = {{"Avtale", L_A::LEIEAVTALE_KEY}};
    desc.joins = {named};
    desc.columns = {shown(L_A::AVTALE_NR, "Nr"), named.column(L_T::NAVN, "Navn")};
    auto* list = new BrowseWindow(context, desc);
    EXPECT_EQ(column(list, 1), QStringList({"Leietaker En", "Leietaker To", ""}));

    // What it read for rows the list let go goes with them; what it read for the rows held stays.
    auto other = test::contextOn(dataset);
    data::FileManager& tenants = other->data().file(Tables::Leietakere);
    // Both tenants are renamed in the table through another context. After this an old name can
    // only come from what the join holds, and a new one only from a fresh read.
    for (const char* nr : {"T1", "T2"}) {
        tenants.record().clear();
        tenants.record().set(L_T::LEIETAKER_NR, nr);
        ASSERT_EQ(tenants.fetch(L_T::LEIETAKER_KEY), data::Result::Ok);
        tenants.record().set(L_T::NAVN, QStringLiteral("Ny %1").arg(nr));
        ASSERT_EQ(tenants.update(), data::Result::Ok);
    }
    const data::Record& first = list->model().recordAt(0);
    const data::Record& second = list->model().recordAt(1);
    // Only the first row is named as still held, so what was read for the second is dropped and
    // its next of() goes to the table.
    named.keepOnlyFor({&first});
    EXPECT_EQ(named.of(first)->text(L_T::NAVN), "Leietaker En") << "kept for a row still held";
    EXPECT_EQ(named.of(second)->text(L_T::NAVN), "Ny T2") << "read again for a row let go";
    list->close();
}
