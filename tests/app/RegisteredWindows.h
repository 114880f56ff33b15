#pragma once

#include "app/Registration.h"
#include "platform/DateDialogs.h"
#include "platform/Desktop.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/MainWindow.h"
#include "tests/support/CurrentDataset.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/WindowFixture.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"
#include "ui/ProcedureWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSize>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace eira::test {

// Every window the program registers, opened one after the other as a user opens it in the frame's workspace,
// over a dataset on disk with the machine's edge scripted, so that a test can look at each of them.
class RegisteredWindows {
public:
    // The frame as the program first places it on a screen of the size given.
    explicit RegisteredWindows(QSize screen = QSize(1600, 1000))
        : boxesInstalled_(boxes), dialogsInstalled_(dialogs), datesInstalled_(dates),
          desktopInstalled_(desktop), kept_(ui::formEnvironment())
    {
        makeCurrent(dataset_);
        asWalkUser();
        app::registerAllProcedures();
        ids_ = ui::registeredProcedures();
        std::sort(ids_.begin(), ids_.end(), [](ui::ProcedureId a, ui::ProcedureId b) {
            return ui::procedureName(a) < ui::procedureName(b);
        });
        frame_ = std::make_unique<shell::MainWindow>();
        frame_->resize(shell::MainWindow::firstSize(screen));
        frame_->show();
    }
    ~RegisteredWindows()
    {
        frame_.reset();
        for (ui::ProcedureId id : ui::registeredProcedures())
            ui::registerProcedure(id, {});
        ui::formEnvironment() = kept_;
    }
    RegisteredWindows(const RegisteredWindows&) = delete;
    RegisteredWindows& operator=(const RegisteredWindows&) = delete;

    shell::MainWindow& frame() { return *frame_; }
    const QList<ui::ProcedureId>& ids() const { return ids_; }

    // Starts each registered procedure in turn as the toolbar and the menus start it, tells `started`, hands
    // each window it opened to `look` and closes them again. How many windows were looked at.
    int each(const std::function<void(ui::ProcedureId, const QString& name)>& started,
             const std::function<void(const QString& name, ui::ProcedureWindow*)>& look)
    {
        int looked = 0;
        for (ui::ProcedureId id : ids_) {
            const QString name = ui::procedureName(id);
            SCOPED_TRACE(name.toStdString());
            for (int i = 0; i < 50; ++i)
                dialogs.cancelNext();
            boxes.clear();
            // The login installs the logged-in user's rights, and no one has logged in: the windows after it
            // open for the walk's own user again.
            asWalkUser();
            ui::start(id);
            settle();
            if (started)
                started(id, name);
            for (ui::ProcedureWindow* window : openWindows()) {
                ++looked;
                look(name, window);
            }
            for (int round = 0; round < 3; ++round) {
                for (ui::ProcedureWindow* window : openWindows())
                    window->close();
                settle();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        return looked;
    }

    // Shows each tab of the window's tab widgets in turn and tells `look` its title.
    static void eachTab(QWidget* window, const std::function<void(const QString& tab)>& look)
    {
        // What `look` does may close the window (a key that leaves it): the tabs go with it.
        for (const QPointer<QTabWidget> tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs || !tabs->isVisible())
                continue;
            for (int t = 0; tabs && t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                settle();
                if (tabs)
                    look(tabs->tabText(t));
            }
        }
    }

    // A control as a user finds it in its window: by its prompt (in a form's rows, or before it in a row of
    // filters), else by its name or tip.
    static QString nameOf(QWidget* control, QWidget* window)
    {
        QString name = control->objectName();
        for (QWidget* p = control->parentWidget(); name.isEmpty() && p && p != window; p = p->parentWidget())
            name = p->objectName();
        for (QWidget* w = control; w && w != window; w = w->parentWidget()) {
            QLayout* rows = w->parentWidget() ? w->parentWidget()->layout() : nullptr;
            if (auto* form = qobject_cast<QFormLayout*>(rows))
                if (auto* label = qobject_cast<QLabel*>(form->labelForField(w))) {
                    name += QStringLiteral(" \"%1\"").arg(label->text());
                    break;
                }
            if (auto* row = qobject_cast<QBoxLayout*>(rows); row && row->indexOf(w) > 0)
                if (auto* label = qobject_cast<QLabel*>(row->itemAt(row->indexOf(w) - 1)->widget())) {
                    name += QStringLiteral(" \"%1\"").arg(label->text());
                    break;
                }
        }
        return name.isEmpty() ? control->toolTip() : name;
    }

    // The windows themselves, in the workspace's sub-windows or on their own: not the lists inside them.
    QList<ui::ProcedureWindow*> openWindows() const
    {
        QList<ui::ProcedureWindow*> out;
        for (ui::ProcedureWindow* w : frame_->findChildren<ui::ProcedureWindow*>())
            if (w->isVisible() && qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                out << w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ui::ProcedureWindow*>(w); p && p->isVisible())
                out << p;
        return out;
    }

    // The form a click opened: a form window shown now that was not there before.
    ui::FormWindow* formOpenedSince(const QList<ui::ProcedureWindow*>& before) const
    {
        ui::FormWindow* form = nullptr;
        settleUntil(
            [&] {
                for (ui::ProcedureWindow* w : openWindows())
                    if (auto* f = qobject_cast<ui::FormWindow*>(w); f && !before.contains(w))
                        form = f;
                return form != nullptr;
            },
            3000);
        return form;
    }

    platform::ScriptedMessageBox boxes;
    platform::ScriptedFileDialogs dialogs;
    platform::ScriptedDateDialogs dates;
    platform::RecordingDesktop desktop;

private:
    static void asWalkUser()
    {
        ui::formEnvironment().ident = [] { return QStringLiteral("SYSTEM"); };
        ui::formEnvironment().rights = [](const QString&) { return 4; };
    }

    TempDataset dataset_;
    const platform::ScopedMessageBox boxesInstalled_;
    const platform::ScopedFileDialogs dialogsInstalled_;
    const platform::ScopedDateDialogs datesInstalled_;
    const platform::ScopedDesktop desktopInstalled_;
    const ui::FormEnvironment kept_;
    QList<ui::ProcedureId> ids_;
    std::unique_ptr<shell::MainWindow> frame_;
};

} // namespace eira::test
