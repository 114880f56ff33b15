#pragma once

#include "data/DataLayer.h"
#include "data/ErrorManager.h"
#include "data/Fields.h"
#include "platform/Desktop.h"
#include "platform/ProgramLauncher.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "tests/support/Windows.h"
#include "ui/Context.h"
#include "ui/FormEnvironment.h"
#include "ui/ProcedureRegistry.h"
#include "ui/ProcedureWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>

#include <functional>
#include <utility>
#include <vector>

namespace eira::test {

// One row of a form's table of rights: the user's class for the form's register, the request, the
// action text the form then shows, and whether it may write.
struct RightsCase {
    int rights;
    quint8 request;
    const char* message;
    bool ok;
};

// Handles events until the condition holds, as the event loop would while a
// user waits; false when it still does not hold after the time given.
inline bool settleUntil(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Queued calls first: a procedure resumes after its window closed, before the window is deleted.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
        if (waited.elapsed() > milliseconds)
            return false;
        QThread::msleep(1);
    }
}

// The window of a procedure on screen now, of any context.
template <class W = ui::ProcedureWindow> W* windowOf(const QString& procedure)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (auto* window : w->findChildren<W*>(Qt::FindChildrenRecursively)) // inside a frame's workspace
            if (window->isVisible() && window->procedure() == procedure)
                return window;
        if (auto* window = qobject_cast<W*>(w);
            window && window->isVisible() && window->procedure() == procedure)
            return window;
    }
    return nullptr;
}

// A button of a window by its text as the user reads it ("&Endre" or "Endre").
inline QAbstractButton* buttonOf(QWidget* within, const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    for (QAbstractButton* b : within->findChildren<QAbstractButton*>()) {
        QString shown = b->text();
        shown.remove(QLatin1Char('&'));
        if (shown == plain || b->toolTip() == text)
            return b;
    }
    return nullptr;
}

// A test with windows: a current dataset in a temporary directory, the
// scripted edge of the machine (message boxes, file dialogs, the desktop,
// launched programs), the rights the test gives, and every process-wide value
// of the window kit reset before and after, so that tests cannot see each
// other's leftovers; that includes the registered procedures. A subsystem's
// fixture on top of this one resets the values above the kit (the shell's
// globals and choice lists), as PropertyWindowFixture does.
class WindowFixture : public ::testing::Test {
protected:
    WindowFixture()
        : boxes_(messages), dialogsInstalled_(dialogs), desktopInstalled_(desktop),
          launcherInstalled_(launched)
    {
        resetKit();
        data::Record& dat = data::DataLayer::currentDataset();
        dat.set(DAT::DATASETT_NAVN, QStringLiteral("Testdata"));
        dat.set(DAT::DATAKATALOG, dataset.dataDir());
        dat.set(DAT::FELLESFILER, dataset.commonDir());
        dat.set(DAT::FAKTURAKATALOG, dataset.invoiceDir());
        dat.set(DAT::OPPDRAGFILER, dataset.assignmentDir());
        // The program's naming: every context is named after the dataset current when it first works with
        // data, and the program directory.
        ui::setFileNaming([program = dataset.programDir()](data::DataLayer& layer) {
            const data::Record& current = data::DataLayer::currentDataset();
            layer.Sett_filnavn({current.text(DAT::DATAKATALOG), current.text(DAT::FELLESFILER),
                                current.text(DAT::FAKTURAKATALOG), current.text(DAT::OPPDRAGFILER), program});
        });
        ui::formEnvironment().rights = [this](const QString& name) {
            rightsAsked << name;
            return rights_.value(name, allRights_);
        };
        ui::formEnvironment().ident = [this] { return ident; };
    }

    ~WindowFixture() override
    {
        closeWindows();
        resetKit();
    }

    // A procedure context on the current dataset, as a started list gets one.
    static std::shared_ptr<ui::Context> newContext() { return ui::Context::create(); }

    // The rights class every name gets, and a class for one name.
    void setRights(int level) { allRights_ = level; }
    void setRights(const QString& name, int level) { rights_.insert(name, level); }

    // Stores a row as another window would have left it.
    void addRow(data::TableRef table, std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
    {
        auto c = newContext();
        data::FileManager& file = c->data().file(table);
        file.prime();
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }

    // The stored rows of a table in the order of a key.
    std::vector<data::Record> storedRows(data::TableRef table, data::KeyRef key)
    {
        auto c = newContext();
        data::FileManager& file = c->data().file(table);
        std::vector<data::Record> out;
        data::KeyRead read;
        read.key = key;
        read.limit = 1000;
        for (;;) {
            std::vector<data::Record> page = eira::test::readValue(file.read(read));
            const bool last = int(page.size()) < read.limit;
            for (data::Record& r : page)
                out.push_back(std::move(r));
            if (last)
                return out;
            read.from = file.keyValues(read.key, out.back());
            read.fromRow = out.back().position;
            read.inclusive = false;
        }
    }

    // Starts a procedure in a context of its own, as a menu does, and waits for its window.
    template <class W = ui::ProcedureWindow>
    W* openWindow(const ui::Context::Procedure& procedure, const QString& name)
    {
        ui::Context::start(procedure);
        W* window = nullptr;
        settleUntil([&] { return (window = windowOf<W>(name)) != nullptr; });
        return window;
    }

    // Presses a button of a window by its text and lets what it starts run.
    static void press(QWidget* within, const QString& text)
    {
        QAbstractButton* b = buttonOf(within, text);
        ASSERT_NE(b, nullptr) << text.toStdString();
        ASSERT_TRUE(b->isEnabled()) << text.toStdString();
        b->click();
        settleUntil([] { return true; });
    }

    // Shows the tab of a window by its title.
    static void pickTab(QWidget* within, const QString& title)
    {
        for (QTabWidget* tabs : within->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).remove(QLatin1Char('&')) == title) {
                    tabs->setCurrentIndex(i);
                    return;
                }
        for (QTabBar* bar : within->findChildren<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i).remove(QLatin1Char('&')) == title) {
                    bar->setCurrentIndex(i);
                    return;
                }
        ADD_FAILURE() << "no tab " << title.toStdString();
    }

    // Closes the windows a test left open and lets their contexts end.
    static void closeWindows() { closeWindowsLeftOpen(); }

    QString ident = QStringLiteral("VAKTER");
    // The names whose rights the windows asked for, in the order asked.
    QStringList rightsAsked;
    TempDataset dataset;
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileDialogs dialogs;
    platform::RecordingDesktop desktop;
    platform::RecordingLauncher launched;

private:
    static void resetKit()
    {
        data::DataLayer::currentDataset().clear();
        ui::formEnvironment() = ui::FormEnvironment();
        ui::setWindowHost({});
        ui::setFileNaming({});
        // A test starts as a step of the user's own: what an earlier one met is not taken as told.
        data::ErrorManager::instance().newStep();
        // A subsystem's fixture registers its library's procedures, and a test its stand-ins for others.
        for (ui::ProcedureId id : ui::registeredProcedures())
            ui::registerProcedure(id, {});
    }

    int allRights_ = 4;
    QHash<QString, int> rights_;
    platform::ScopedMessageBox boxes_;
    platform::ScopedFileDialogs dialogsInstalled_;
    platform::ScopedDesktop desktopInstalled_;
    platform::ScopedLauncher launcherInstalled_;
};

} // namespace eira::test
