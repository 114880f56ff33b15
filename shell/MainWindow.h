#pragma once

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

    // Title and the invoice button follow the current dataset and settings.
    void refresh();
    // Holds every command of the menus and the toolbar while the dataset list
    // runs on the frame, and gives back those that were enabled.
    void holdCommands(bool held);
    // Runs the invoice program with the user's ident, in its own directory.
    void startInvoiceProgram();

    // The dataset command and the close step belong to the program start.
    std::function<void()> onDatasetCommand;
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addStart(QMenu* menu, const QString& text, const QString& procedure,
                      const QKeySequence& key = {});
    void buildMenus();
    void buildToolbar();

    QMdiArea* workspace_;
    QHash<QString, QAction*> actions_;
    QList<QPointer<QAction>> held_;
    QString invoiceDirectory_;
};

} // namespace eira::shell
