#pragma once

#include "ui/ProcedureWindow.h"
#include "ui/Sheet.h"

#include <functional>

class QHBoxLayout;
class QPushButton;

namespace eira::ui {

// A register window that is one sheet: the master list and its tabs, and below them a row of the window's
// own buttons with "Lukk" at its right. Called to choose, the row chosen in the master list answers
// completed and closes the window; closed otherwise, the window answers cancelled when it was called to
// choose and completed else. It reads everything again when a form it called completed.
class SheetWindow : public ProcedureWindow {
    Q_OBJECT
public:
    SheetWindow(std::shared_ptr<Context> context, ProcedureId procedure, const QString& title);

    // The request the window was called with.
    quint8 mode() const { return mode_; }
    Sheet* sheet() const { return sheet_; }
    // The master list, once setMaster() made it.
    BrowseWindow* master() const { return sheet_->master(); }
    // The list of a tab by its caption, or a following list by its name.
    BrowseWindow* list(const QString& name) const { return sheet_->list(name); }
    // The value of a total on any tab by its label, as shown.
    QString shown(const QString& label) const { return sheet_->shown(label); }
    QPushButton* closeButton() const { return close_; }
    // The window opens on the master's rows, where typing locates; or on its first entry (a filter) when
    // openOnFirstEntry() said so.
    QWidget* firstControl() const override;
    // Reads everything afresh: the filters' values, the lists and their totals.
    void reload() { sheet_->reload(); }

protected:
    // The master list on the first tab; its choice in select mode is the window's answer.
    SheetPage* setMaster(const QString& caption, BrowseSpec desc);
    // Opens at least at `least`, and wider where the master list's columns want more: the frame keeps the
    // window within reach, and a list that shows every column needs no sideways scrolling.
    void openAtLeast(QSize least);
    // The window opens with the focus on its first entry, a filter above the master's rows, where a register
    // that is searched rather than browsed starts.
    void openOnFirstEntry() { onRows_ = false; }
    // The window opens with the focus in the master's own filter entry, where a list that is narrowed by
    // what is typed starts.
    void openOnMasterFilter() { onFilter_ = true; }
    // A button of the window's own in the row under the sheet, left of "Lukk".
    QPushButton* addButton(const QString& text, const QString& tip = {});
    void setCloseTip(const QString& tip);
    // For a call the window does not wait for (callFrom): everything read again when it completed.
    std::function<void(quint8)> reloadWhenCompleted();
    // The same whatever it answered: a call of several forms may have stored some before one was cancelled.
    std::function<void(quint8)> reloadAfter();
    void closeEvent(QCloseEvent* event) override;

private:
    quint8 mode_;
    Sheet* sheet_;
    QHBoxLayout* buttons_;
    QPushButton* close_;
    bool answered_ = false;
    bool onRows_ = true;
    bool onFilter_ = false;
};

} // namespace eira::ui
