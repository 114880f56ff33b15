#include "ui/HeadingSort.h"
#include "data/ErrorManager.h"
#include "data/Fields.h"
#include "tests/data/DataFixture.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHeaderView>

#include <algorithm>
#include <vector>

using namespace eira;
using namespace eira::ui;
using data::Record;

namespace {

// Suppliers whose names repeat, in upper and lower case, so that an order by name holds runs of equal
// values longer than a page, and whose numbers are not added in their own order.
class HeadingSortTest : public test::WindowFixture {
protected:
    static constexpr int kRows = 3 * KeyListModel::kPage + 17;

    struct Row {
        QString number, name;
    };

    void SetUp() override
    {
        context = newContext();
        data::FileManager& file = context->data().file(Tables::Lever);
        for (int i = 0; i < kRows; ++i) {
            const int n = (i * 37) % kRows; // every number once, out of order
            Row r{QStringLiteral("n%1").arg(n, 3, 10, QLatin1Char('0')),
                  (i % 2 ? QStringLiteral("navn %1") : QStringLiteral("NAVN %1")).arg(i % 3)};
            if (i % 10 == 0)
                r.number = r.number.toUpper();
            rows.push_back(r);
            file.record().clear();
            file.record().set(LEV::LEVER_NR, r.number);
            file.record().set(LEV::NAVN, r.name);
            file.record().set(LEV::TELEFON, QStringLiteral("22"));
            ASSERT_EQ(file.insert(), data::Result::Ok);
        }
    }

    KeyListModel& model()
    {
        if (!model_) {
            model_ = std::make_unique<KeyListModel>(context->data().file(Tables::Lever),
                                                    std::vector<Column>{shown(LEV::LEVER_NR, "Nr", "@s15")});
            model_->setKey(LEV::LEVER_KEY1);
        }
        return *model_;
    }

    // Every row the model reads in its order, page after page.
    QStringList readForward()
    {
        KeyListModel& m = model();
        m.reload();
        while (m.canFetchMore({}))
            m.fetchMore({});
        return numbers();
    }
    // The same read from the end, page before page.
    QStringList readBackward()
    {
        KeyListModel& m = model();
        m.reloadAtEnd();
        while (m.fetchPrevious() > 0) {
        }
        return numbers();
    }
    QStringList numbers()
    {
        QStringList out;
        for (int i = 0; i < model().rowCount(); ++i)
            out << model().recordAt(i).text(LEV::LEVER_NR);
        return out;
    }

    // The numbers in the order expected: by the given keys, letter case aside, then as added.
    QStringList expected(const std::function<QStringList(const Row&)>& keys, bool descending) const
    {
        std::vector<int> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QStringList ka = keys(rows[size_t(a)]), kb = keys(rows[size_t(b)]);
            for (int k = 0; k < ka.size(); ++k)
                if (const int c = ka[k].compare(kb[k], Qt::CaseInsensitive); c != 0)
                    return c < 0;
            return false;
        });
        if (descending)
            std::reverse(order.begin(), order.end());
        QStringList out;
        for (int i : order)
            out << rows[size_t(i)].number;
        return out;
    }

    std::shared_ptr<Context> context;
    std::vector<Row> rows;
    std::unique_ptr<KeyListModel> model_;
};

} // namespace

TEST_F(HeadingSortTest, TheStorageSortsAndTheListStillReadsAPageAtATimeBothWays)
{
    const data::FieldOrder byNameThenNumber{{{LEV::NAVN}, {LEV::LEVER_NR}}, false};
    const data::FieldOrder byName{{{LEV::NAVN}}, false};
    const data::FieldOrder byPhone{{{LEV::TELEFON}}, false}; // one value for all: the order they were added
    const struct {
        const char* what;
        data::FieldOrder order;
        std::function<QStringList(const Row&)> keys;
    } cases[] = {
        {"name, number", byNameThenNumber,
         [](const Row& r) {
             return QStringList{r.name, r.number};
         }},
        {"name", byName, [](const Row& r) { return QStringList{r.name}; }},
        {"phone", byPhone, [](const Row&) { return QStringList{}; }},
    };
    for (const auto& c : cases) {
        for (const bool descending : {false, true}) {
            data::FieldOrder order = c.order;
            order.descending = descending;
            model().setOrder(order);
            const QStringList want = expected(c.keys, descending);
            const QStringList forward = readForward();
            EXPECT_EQ(forward, want) << c.what << (descending ? " descending" : "");
            EXPECT_EQ(readBackward(), want) << c.what << (descending ? " descending" : "");
            // Placed at a row (after a change, say), the list reads on from that row and holds the page
            // before it too.
            const Record at = model().recordAt(model().rowCount() / 2);
            model().reloadAt(at);
            const int row = model().rowOf(at.position);
            const qsizetype from = want.indexOf(at.text(LEV::LEVER_NR));
            EXPECT_EQ(row, std::min<qsizetype>(from, KeyListModel::kPage)) << c.what;
            EXPECT_EQ(numbers(), want.mid(from - row, model().rowCount())) << c.what;
        }
    }
    model().setOrder(std::nullopt);
    EXPECT_EQ(readForward(), expected([](const Row& r) { return QStringList{r.number}; }, false))
        << "the key's order again";
}

TEST_F(HeadingSortTest, TheFilterAndTheTypedTextWorkInTheOrderChosen)
{
    model().setOrder(data::FieldOrder{{{LEV::NAVN}, {LEV::LEVER_NR}}, false});
    model().setContains(QStringLiteral("navn 2"));
    const QStringList filtered = readForward();
    QStringList want;
    for (const QString& n : expected([](const Row& r) { return QStringList{r.name, r.number}; }, false))
        for (const Row& r : rows)
            if (r.number == n && r.name.endsWith(QLatin1String("2")))
                want << n;
    EXPECT_EQ(filtered, want);

    // Typing locates on the first field of the order.
    model().setContains(QString());
    model().reload({QStringLiteral("navn 1")});
    ASSERT_GT(model().rowCount(), 0);
    EXPECT_EQ(model().recordAt(0).text(LEV::NAVN).toLower(), "navn 1");

    // A field of another table is a programming fault: the assertion build stops on it, a release build
    // refuses the read.
    data::KeyRead read;
    read.key = LEV::LEVER_KEY1;
    read.order = data::FieldOrder{{{FRB::NAVN}}, false};
#ifndef NDEBUG
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)context->data().file(Tables::Lever).read(read),
                 "Feltet FRB:NAVN hører ikke til tabellen Lever");
#else
    EXPECT_TRUE(context->data().file(Tables::Lever).read(read).failed());
#endif
}

TEST_F(HeadingSortTest, AListSortedByItsHeadingsKeepsTheOrderThroughARefresh)
{
    BrowseSpec desc;
    desc.procedure = ui::ProcedureId{"BrowLeverand"};
    desc.table = Tables::Lever;
    desc.orders = {{QString(), LEV::LEVER_KEY1}};
    desc.columns = {
        shown(LEV::LEVER_NR, "Nr"), shown(LEV::NAVN, "Navn"),
        shown(LEV::NAVN, "Beregnet").computed([](const Record& r) { return r.value(LEV::NAVN); })};
    auto* list = new BrowseWindow(context, desc);
    sortByHeadings(list, {{1, {{LEV::NAVN}, {LEV::LEVER_NR}}}});
    QHeaderView* header = list->table()->horizontalHeader();
    const QStringList byName = expected([](const Row& r) { return QStringList{r.name, r.number}; }, false);
    emit header->sectionClicked(1);
    EXPECT_EQ(list->model().recordAt(0).text(LEV::LEVER_NR), byName.front());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    emit header->sectionClicked(2); // a computed column sorts nothing
    EXPECT_EQ(list->model().recordAt(0).text(LEV::LEVER_NR), byName.front());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    emit header->sectionClicked(1);
    EXPECT_EQ(list->model().recordAt(0).text(LEV::LEVER_NR), byName.back());
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    list->refresh();
    EXPECT_EQ(list->model().recordAt(0).text(LEV::LEVER_NR), byName.back());
    emit header->sectionClicked(0);
    EXPECT_EQ(list->model().recordAt(0).text(LEV::LEVER_NR),
              expected([](const Row& r) { return QStringList{r.number}; }, false).front());
    list->close();
}

// A click on a heading while another station holds the file is refused and told once, and the list stays as
// it stood: the heading's mark, the rows in the order they were read in, and the pages read on from them in
// that order too. Once the station is done, the same click sorts.
TEST_F(HeadingSortTest, ASortTheFileRefusesLeavesTheListInTheOrderItShows)
{
    test::FastTestFiles fast; // a lock is given up on soon
    BrowseSpec desc;
    desc.procedure = ui::ProcedureId{"BrowLeverand"};
    desc.table = Tables::Lever;
    desc.orders = {{QString(), LEV::LEVER_KEY1}};
    desc.columns = {shown(LEV::LEVER_NR, "Nr"), shown(LEV::NAVN, "Navn")};
    auto* list = new BrowseWindow(context, desc);
    sortByHeadings(list, {{1, {{LEV::NAVN}, {LEV::LEVER_NR}}}});
    QHeaderView* header = list->table()->horizontalHeader();
    const auto held = [list] {
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << list->model().recordAt(r).text(LEV::LEVER_NR);
        return out;
    };
    emit header->sectionClicked(1);
    const QStringList byName = expected([](const Row& r) { return QStringList{r.name, r.number}; }, false);
    const QStringList shownByName = held();
    ASSERT_LT(shownByName.size(), byName.size()) << "a page of the rows";
    ASSERT_EQ(shownByName, byName.mid(0, shownByName.size()));
    {
        const QString directory =
            QFileInfo(context->data().file(Tables::Lever).described().file).absolutePath();
        test::Station other(directory, test::Station::Lock::Write);
        emit header->sectionClicked(0);
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_TRUE(messages.last().text.contains("i bruk på en annen stasjon"))
            << messages.last().text.toStdString();
        EXPECT_EQ(header->sortIndicatorSection(), 1);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_EQ(held(), shownByName);
    }
    while (list->model().canFetchMore({}))
        list->model().fetchMore({});
    EXPECT_EQ(held(), byName) << "read on in the order shown";

    data::ErrorManager::instance().newStep();
    emit header->sectionClicked(0);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(list->model().recordAt(0).text(LEV::LEVER_NR),
              expected([](const Row& r) { return QStringList{r.number}; }, false).front());
    EXPECT_EQ(messages.asked().size(), 1);
    list->close();
}
