#pragma once

#include "ui/ProcedureWindow.h"

#include <QList>
#include <QMap>

#include <functional>

class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace eira::shell {

// FormInnstillinger: the window "Innstillinger", in which the workstation's
// programs and the current dataset's settings are edited. It edits the shared
// values themselves, so a change is in force at once; there is no cancel.
QCoro::Task<> FormInnstillinger(std::shared_ptr<ui::Context> context);

class InnstillingerWindow : public ui::ProcedureWindow {
    Q_OBJECT
public:
    explicit InnstillingerWindow(std::shared_ptr<ui::Context> context);

    QGroupBox* datasetGroup() const { return dataset_; }
    // The "..." button beside a shared value's entry, by the value's name ("RegnearkFile").
    QToolButton* chooser(const QString& value) const { return choosers_.value(value); }
    QLineEdit* entry(const QString& value) const { return entries_.value(value); }
    QPushButton* commonCostButton() const { return commonCost_; }
    QPushButton* ownersCostButton() const { return ownersCost_; }
    QLabel* progressLine() const { return progress_; }

    // The bulk update of the buildings: "FK" the common cost, "EFDV" the owner's FDV cost.
    void Oppdater_byggkostnader(const QString& mode);

private:
    struct Value {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };
    QLineEdit* addEntry(QFormLayout* form, const QString& prompt, const QString& name, Value value);
    QLineEdit* addPath(QFormLayout* form, const QString& prompt, const QString& name, Value value,
                       const QString& tip, const QString& title, const QString& filter, bool folder,
                       std::function<QString()> start = {});
    void showValues();

    QList<std::pair<QLineEdit*, Value>> values_;

    QGroupBox* dataset_ = nullptr;
    QMap<QString, QToolButton*> choosers_;
    QMap<QString, QLineEdit*> entries_;
    QPushButton* commonCost_ = nullptr;
    QPushButton* ownersCost_ = nullptr;
    QLabel* progress_ = nullptr;
};

} // namespace eira::shell
