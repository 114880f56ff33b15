#pragma once

#include "data/Record.h"
#include "shell/Setting.h"
#include "ui/BoundControls.h"
#include "ui/Layout.h"
#include "ui/Lookup.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureWindow.h"
#include "ui/TypedValue.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <functional>
#include <vector>

class QComboBox;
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
    // A setting's entry under its own label, found by its key.
    template <class V> QLineEdit* addEntry(std::vector<ui::FormLine>& form, const Setting<V>& setting);
    // The same with "..." beside it that chooses a file (or a folder) in a dialog.
    struct PathDialog {
        QString tip;
        QString title;
        QString filter;
        bool folder = false;
        std::function<QString()> start = {}; // where the dialog starts; the path itself when empty
    };
    template <class V>
    QLineEdit* addPath(std::vector<ui::FormLine>& form, const Setting<V>& setting, PathDialog dialog);
    template <class V>
    ui::PictureEntry* addNumber(std::vector<ui::FormLine>& form, const Setting<V>& setting,
                                const QString& picture, ui::EntryValidator::Range range);
    QComboBox* addIndexTypes(std::vector<ui::FormLine>& form);
    // Puts a button, a unit or a name after an entry in its row.
    void addBeside(QLineEdit* entry, QWidget* extra);
    // A "..." after an entry that chooses from a list; off while the list is not registered.
    QToolButton* addChooser(QLineEdit* entry, const QString& name, const QString& tip, ui::ProcedureId list);
    QCoro::Task<> chooseFrom(ui::ProcedureId list, data::Record prime,
                             std::function<void(const data::Record&)> take);
    // "Standard utleier:": the contract party its number names.
    static ui::Lookup landlordLookup();
    QCoro::Task<> lookUpLandlord(QLineEdit* entry);
    void showValues();

    QList<ui::BoundText*> texts_;
    QList<ui::PictureEntry*> numbers_;
    // The row each entry stands in, where what goes beside it joins it.
    QHash<QWidget*, ui::ControlRow*> rows_;
    QComboBox* indexType_ = nullptr;
    QLabel* indexTypeName_ = nullptr;
    QLabel* landlordName_ = nullptr;
    bool choosingLandlord_ = false; // the contract parties' list is open on a number typed

    QGroupBox* dataset_ = nullptr;
    QMap<QString, QToolButton*> choosers_;
    QMap<QString, QLineEdit*> entries_;
    QPushButton* commonCost_ = nullptr;
    QPushButton* ownersCost_ = nullptr;
    QLabel* progress_ = nullptr;
};

} // namespace eira::shell
