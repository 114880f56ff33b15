#pragma once

#include "reports/core/GabImport.h"
#include "reports/core/GabLists.h"
#include "reports/core/GabSource.h"
#include "ui/ProcedureWindow.h"

#include <QCoroTask>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace eira::reports {

class GabOwnerModel;
class GabBuildingModel;

// GABImport: the import of properties, buildings, floors and dwellings from the GAB register, for
// the system idents only. The register is read once when the window opens, through the data
// source the workstation names (section "GAB", key "Datakilde"; "MS Access-database" when it names
// none), or, when the driver manager knows no such source, from a file the user chooses.
QCoro::Task<> GABImport(std::shared_ptr<ui::Context> context);

// Where the register is read from: the workstation's data source or a chosen file.
struct GabSourceChoice {
    QString dataSource;
    QString file;
};
// The data source the workstation names, from its "Eiravolding.ini".
QString gabWorkstationDataSource();

class GabImportWindow : public ui::ProcedureWindow {
    Q_OBJECT
public:
    explicit GabImportWindow(std::shared_ptr<ui::Context> context);
    ~GabImportWindow() override;

    // Reads the register (off the window's thread) and fills the owner list; false when it could
    // not be read, after saying why.
    QCoro::Task<bool> load(GabSourceChoice source);
    // Runs the import over the owners the filter passes, a few at a time so that the window
    // stays responsive; "Avbryt" stops it and keeps nothing.
    QCoro::Task<> startImport();
    bool running() const { return running_; }

    QLineEdit* filterEntry() const { return filter_; }
    QTableView* ownerList() const { return owners_; }
    QTableView* buildingList() const { return buildings_; }
    QLabel* sumLabel() const { return sum_; }
    QLabel* line(int n) const { return lines_[size_t(n)]; }
    const GabSnapshot& snapshot() const { return *snapshot_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshOwners();
    void refreshBuildings();
    void applyOptions();
    GabOptions ticked() const;
    void showLines(const GabLines& lines);

    std::shared_ptr<GabSnapshot> snapshot_;
    QLineEdit* filter_ = nullptr;
    QCheckBox* overskriv_ = nullptr;
    QCheckBox* bygninger_ = nullptr;
    QCheckBox* summerDel_ = nullptr;
    QCheckBox* boliger_ = nullptr;
    QCheckBox* bruksareal_ = nullptr;
    QCheckBox* etasjer_ = nullptr;
    QTableView* owners_ = nullptr;
    QTableView* buildings_ = nullptr;
    GabOwnerModel* ownerModel_ = nullptr;
    GabBuildingModel* buildingModel_ = nullptr;
    QLabel* sum_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::array<QLabel*, 4> lines_{};
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* close_ = nullptr;
    bool running_ = false;
    bool cancelAsked_ = false;
};

} // namespace eira::reports
