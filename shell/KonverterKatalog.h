#pragma once

#include "ui/ProcedureWindow.h"
#include "ui/Tabs.h"

#include <QPointer>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace eira::ui {
class BrowseWindow;
}

namespace eira::shell {

// Konverter_Katalog: the window "Konverter kataloger", which lists the stored
// paths of documents, drawings and leases and rewrites them when their files
// have moved. The files themselves are not touched.
QCoro::Task<> Konverter_Katalog(std::shared_ptr<ui::Context> context);

// "Korriger filreferanse": the old and the new text of a rewrite.
class KorrigerFilreferanse : public ui::ProcedureWindow {
    Q_OBJECT
public:
    // The texts accepted with "OK", kept beyond the window, which deletes itself when closed.
    struct Answer {
        bool accepted = false;
        QString oldText;
        QString newText;
    };
    // `folder`: where the choice of a folder for the new text starts.
    KorrigerFilreferanse(std::shared_ptr<ui::Context> context, const QString& label, const QString& path,
                         const QString& folder, std::shared_ptr<Answer> answer, QWidget* parent);

    QLineEdit* oldText() const { return old_; }
    QLineEdit* newText() const { return new_; }
    QToolButton* chooser() const { return dots_; }
    QCheckBox* all() const { return all_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLineEdit* old_;
    QLineEdit* new_;
    QToolButton* dots_;
    QCheckBox* all_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::shared_ptr<Answer> answer_;
};

class KonverterKatalogWindow : public ui::ProcedureWindow {
    Q_OBJECT
public:
    explicit KonverterKatalogWindow(std::shared_ptr<ui::Context> context);

    ui::Tabs* tabs() const { return tabs_; }
    ui::BrowseWindow* list(int tab) const { return lists_[size_t(tab)]; }
    QPushButton* changeButton() const { return change_; }
    QLabel* progressLine() const { return progress_; }
    // The correction window while it is open.
    KorrigerFilreferanse* correction() const { return correction_; }

    // "Endre filnavn": asks the texts for the highlighted row's path and rewrites.
    QCoro::Task<> endreFilnavn();

private:
    ui::Tabs* tabs_;
    std::array<ui::BrowseWindow*, 3> lists_{};
    QPushButton* change_;
    QLabel* progress_;
    QPointer<KorrigerFilreferanse> correction_;
};

} // namespace eira::shell
