#pragma once

#include <QMainWindow>

class QMdiArea;

namespace eira::shell {

// The program's multiple-document frame; the register windows open inside it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* workspace() const { return workspace_; }

private:
    QMdiArea* workspace_;
};

} // namespace eira::shell
