#pragma once

#include "data/Record.h"
#include "ui/BoundControls.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureWindow.h"
#include "ui/TypedValue.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <functional>

class QComboBox;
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
    using Value = ui::Binding<QString>;
    QLineEdit* addEntry(QFormLayout* form, const QString& prompt, const QString& name, Value value);
    QLineEdit* addPath(QFormLayout* form, const QString& prompt, const QString& name, Value value,
                       const QString& tip, const QString& title, const QString& filter, bool folder,
                       std::function<QString()> start = {});
    ui::PictureEntry* addNumber(QFormLayout* form, const QString& prompt, const QString& name,
                                const QString& picture, ui::Binding<QVariant> value,
                                ui::EntryValidator::Range range);
    QComboBox* addIndexTypes(QFormLayout* form);
    // Puts a button, a unit or a name after an entry in its row.
    void addBeside(QLineEdit* entry, QWidget* extra);
    // A "..." after an entry that chooses from a list; off while the list is not registered.
    QToolButton* addChooser(QLineEdit* entry, const QString& name, const QString& tip, ui::ProcedureId list);
    QCoro::Task<> chooseFrom(ui::ProcedureId list, data::Record prime,
                             std::function<void(const data::Record&)> take);
    void showValues();

    QList<ui::BoundText*> texts_;
    QList<ui::PictureEntry*> numbers_;
    // The row each entry stands in, where what goes beside it joins it.
    QHash<QWidget*, ui::ControlRow*> rows_;
    QComboBox* indexType_ = nullptr;
    QLabel* indexTypeName_ = nullptr;
    QLabel* landlordName_ = nullptr;

    QGroupBox* dataset_ = nullptr;
    QMap<QString, QToolButton*> choosers_;
    QMap<QString, QLineEdit*> entries_;
    QPushButton* commonCost_ = nullptr;
    QPushButton* ownersCost_ = nullptr;
    QLabel* progress_ = nullptr;
};

} // namespace eira::shell
