#include "data/ErrorManager.h"
#include "platform/core/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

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

const FileProblem unreadable{
    FileError::ReadFailed, {}, "fila kan ikke leses eller skrives (feil på disken eller nettverket)", {}, 10};
const FileProblem busy{
    FileError::ReadFailed, {}, "fila er i bruk på en annen stasjon. Prøv igjen om litt", {}, 5};
const FileProblem locked{
    FileError::OpenFailed, {}, "fila er i bruk på en annen stasjon. Prøv igjen om litt", {}, 6};
const TableName tenants{"Leietakere", "/data/eiravolding.db"};
const TableName leaseObjects{"Leieobjekter", "/data/eiravolding.db"};

// A key pressed or a button clicked somewhere in the program, as the user does.
void userPresses(QEvent::Type type)
{
    QWidget somewhere;
    if (type == QEvent::KeyPress) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&somewhere, &key);
    } else {
        QMouseEvent click(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&somewhere, &click);
    }
}

} // namespace

TEST(ErrorManagerTest, AMessageIsNotShownAgainWhileABoxWithTheSameTextIsOpen)
{
    BoxWithWorkInside box;
    platform::ScopedMessageBox installed(box);
    ErrorManager& manager = ErrorManager::instance();

    box.inside = [&] {
        manager.report(unreadable, tenants);                 // the same: the open box tells it
        manager.report(unreadable, leaseObjects);            // another register: shown
        manager.report(FileError::OpenFailed, tenants.file); // another message: shown
    };
    manager.report(unreadable, tenants);
    ASSERT_EQ(box.asked().size(), 3);
    EXPECT_TRUE(box.asked()[0].text.contains("Register: Leietakere"));
    EXPECT_TRUE(box.asked()[1].text.contains("Register: Leieobjekter"));
    EXPECT_TRUE(box.asked()[2].text.startsWith("Kan ikke åpne registeret!"));

    // Once the box is closed, the same message is the user's next news and is shown.
    manager.report(unreadable, tenants);
    EXPECT_EQ(box.asked().size(), 4);
    EXPECT_EQ(box.asked()[3].text, box.asked()[0].text);
}

// Another station holding the files is told once in a step of the user's, whatever registers the step reads
// (a sheet's lists and tabs, their sums and pictures): the user's next key or click begins the next step,
// and the key that answers the box telling it does not.
TEST(ErrorManagerTest, AFileHeldByAnotherStationIsToldOnceInEachStepOfTheUser)
{
    BoxWithWorkInside box;
    platform::ScopedMessageBox installed(box);
    ErrorManager& manager = ErrorManager::instance();
    manager.newStep();

    box.inside = [&] {
        userPresses(QEvent::KeyPress); // the user answers the box
        manager.report(busy, leaseObjects);
    };
    manager.report(busy, tenants);
    manager.report(locked, leaseObjects);
    manager.report(busy, TableName{"Rom", tenants.file});
    ASSERT_EQ(box.asked().size(), 1);
    EXPECT_TRUE(box.asked()[0].text.contains("i bruk på en annen stasjon"));
    EXPECT_TRUE(box.asked()[0].text.contains("Register: Leietakere"));

    // Anything else the step meets is told as ever, and questions are asked.
    manager.report(unreadable, tenants);
    EXPECT_TRUE(manager.ask(FileError::DeleteFailed, tenants.file, busy.reason));
    EXPECT_EQ(box.asked().size(), 3);

    for (const QEvent::Type next :
         {QEvent::KeyPress, QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        box.clear();
        userPresses(next);
        manager.report(busy, leaseObjects);
        manager.report(busy, tenants);
        EXPECT_EQ(box.asked().size(), 1) << next;
    }
    userPresses(QEvent::MouseButtonRelease); // the end of the click of the same step
    manager.report(busy, tenants);
    EXPECT_EQ(box.asked().size(), 1);
}

// A damaged file refuses every register it holds alike: the lists one step reads from it (the tabs of one
// window) tell it once, and the user's next key or click tells it again. Another file is told as ever.
TEST(ErrorManagerTest, ADamagedFileIsToldOnceInEachStepOfTheUser)
{
    platform::ScriptedMessageBox box;
    platform::ScopedMessageBox installed(box);
    ErrorManager& manager = ErrorManager::instance();
    manager.newStep();
    const FileProblem damaged{
        FileError::ReadFailed, {}, "fila er skadet eller er ikke en datafil for Eiravolding", {}, 26};
    const FileProblem empty{FileError::OpenFailed, {}, "fila er tom", {}, 26};
    const TableName drawings{"Tegninger", tenants.file};
    const TableName elsewhere{"Rapport", "/program/eiravolding.db"};

    manager.report(damaged, tenants);
    manager.report(damaged, drawings);
    manager.report(empty, leaseObjects);
    ASSERT_EQ(box.asked().size(), 1);
    EXPECT_TRUE(box.asked()[0].text.contains("Register: Leietakere"));
    manager.report(damaged, elsewhere);
    EXPECT_EQ(box.asked().size(), 2) << "another file";

    box.clear();
    userPresses(QEvent::MouseButtonPress);
    manager.report(damaged, drawings);
    manager.report(damaged, tenants);
    ASSERT_EQ(box.asked().size(), 1);
    EXPECT_TRUE(box.asked()[0].text.contains("Register: Tegninger"));
    manager.newStep();
}
