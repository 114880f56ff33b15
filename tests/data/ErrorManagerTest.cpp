#include "data/ErrorManager.h"
#include "platform/core/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace eira;
using data::ErrorManager;
using data::FileError;
using data::FileProblem;
using data::TableName;

namespace {

// A box during which something else runs, as a timer or a repaint does inside a real box's event loop.
class BoxWithWorkInside : public platform::ScriptedMessageBox {
public:
    int show(const platform::MessageRequest& request) override
    {
        const int answer = ScriptedMessageBox::show(request);
        if (auto work = std::exchange(inside, nullptr))
            work();
        return answer;
    }
    std::function<void()> inside;
};

const FileProblem busy{
    FileError::ReadFailed, {}, "fila er i bruk på en annen stasjon. Prøv igjen om litt", {}, 5};
const TableName tenants{"Leietakere", "/data/eiravolding.db"};

} // namespace

TEST(ErrorManagerTest, AMessageIsNotShownAgainWhileABoxWithTheSameTextIsOpen)
{
    BoxWithWorkInside box;
    platform::ScopedMessageBox installed(box);
    ErrorManager& manager = ErrorManager::instance();

    box.inside = [&] {
        manager.report(busy, tenants);                                 // the same: the open box tells it
        manager.report(busy, TableName{"Leieobjekter", tenants.file}); // another register: shown
        manager.report(FileError::OpenFailed, tenants.file);           // another message: shown
    };
    manager.report(busy, tenants);
    ASSERT_EQ(box.asked().size(), 3);
    EXPECT_TRUE(box.asked()[0].text.contains("Register: Leietakere"));
    EXPECT_TRUE(box.asked()[1].text.contains("Register: Leieobjekter"));
    EXPECT_TRUE(box.asked()[2].text.startsWith("Kan ikke åpne registeret!"));

    // Once the box is closed, the same message is the user's next news and is shown.
    manager.report(busy, tenants);
    EXPECT_EQ(box.asked().size(), 4);
    EXPECT_EQ(box.asked()[3].text, box.asked()[0].text);
}
