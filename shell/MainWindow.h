#pragma once

#include "ui/ProcedureId.h"

#include <QCoroTask>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMdiArea;

namespace eira::shell {

// The program's multiple-document frame: its menus and toolbar start the
// registers, each in a context of its own, inside the frame.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* workspace() const { return workspace_; }
    // The action of a menu entry or toolbar button by its procedure name or text.
    QAction* action(const QString& name) const;
    // Every menu entry and toolbar button that starts a procedure, with its id.
    QList<std::pair<ui::ProcedureId, QAction*>> starts() const { return starts_; }

    // As large as the screen allows up to what the widest lists need, in the middle of the screen, at every
    // start: the program keeps no place of its windows.
    void placeOnScreen();
    // The frame's size on a screen whose available area is `room`.
    static QSize firstSize(QSize room);
    // "Cascade": the open windows stacked from the workspace's top left corner, each within the workspace.
    void cascade();
    // "Arrange Icons": the windows laid down as icons lined up along the workspace's bottom edge.
    void arrangeIcons();

    // Title and the invoice button follow the current dataset and settings: asked after the dataset
    // command, and whenever the frame or another of its windows becomes the active one.
    void refresh();
    // Holds every command of the menus and the toolbar while the dataset list
    // runs on the frame, and gives back those that were enabled.
    void holdCommands(bool held);
    // Runs the invoice program with the user's ident, in its own directory.
    void startInvoiceProgram();

    // The dataset command and the close step belong to the program start. The close step runs once the
    // windows inside the frame have all ended.
    std::function<void()> onDatasetCommand;
    std::function<void()> onClose;
    // The frame is ending the windows inside it before it closes.
    bool closing() const { return closing_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* addStart(QMenu* menu, const QString& text, ui::ProcedureId procedure,
                      const QKeySequence& key = {});
    // Enabled while its procedure is registered; it starts it in a context of its own.
    void startsProcedure(QAction* action, ui::ProcedureId procedure);
    void buildMenus();
    void buildToolbar();
    // Ends every window inside the frame as its own close box would, then closes the frame; a window that
    // will not end keeps the frame open, and the user is told which.
    QCoro::Task<> closeWindowsFirst();

    QMdiArea* workspace_;
    QHash<QString, QAction*> actions_;
    QList<QPointer<QAction>> held_;
    bool holding_ = false; // the dataset list runs: a refresh enables nothing
    bool closing_ = false;
    QList<std::pair<ui::ProcedureId, QAction*>> starts_;
    QString invoiceDirectory_;
};

} // namespace eira::shell
