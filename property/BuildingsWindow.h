#pragma once

#include "data/catalogue/Handles.h"
#include "ui/Call.h"
#include "ui/SheetWindow.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QToolButton;

namespace eira::ui {
class BrowseWindow;
class OwnerPicture;
class Sheet;
class SheetPage;
struct BrowseSpec;
} // namespace eira::ui

namespace eira::property {

// The register window of the buildings: the buildings list with its filters,
// totals and picture, and the lists of the selected building's records on
// their tabs.
QCoro::Task<> BrowBygninger(std::shared_ptr<ui::Context> context);

// The list from which other windows pick a building (request 4): the chosen
// building is left in the context's `Bygning` buffer.
QCoro::Task<> SelectBygninger(std::shared_ptr<ui::Context> context);

// Its lists by their tab's caption ("Rom", "Leieobjekter", …); the leases of the selected room are
// "Rom/Leieavtaler".
class BuildingsWindow : public ui::SheetWindow {
    Q_OBJECT
public:
    explicit BuildingsWindow(std::shared_ptr<ui::Context> context);
    ~BuildingsWindow() override;

    ui::BrowseWindow* buildings() const { return master(); }
    QLineEdit* tenantEntry() const { return tenant_; }
    QComboBox* ownership() const { return ownership_; }
    QLabel* areaLabel() const { return areaLabel_; }
    QLabel* areaValue() const { return areaValue_; }
    QLabel* heatedValue() const { return heatedValue_; }
    QLabel* picture() const;
    QPushButton* printButton() const { return print_; }
    QToolButton* roomToggle(int n) const; // 1 "utleibart", 2 "nettoareal", 3 "oppvarmet"
    QPushButton* updateBuildingButton() const { return updateBuilding_; }

    // A file drop on the documents or drawings list: local files only, each its own record.
    void dropFiles(const QString& tab, const QList<QUrl>& urls);
    // The drag data of the highlighted row of the buildings list ("TabByg", its number) or of the rooms
    // list ("RomList", the room's number; the room's building becomes `Glo:Bygning_nr`); none without a row.
    QMimeData* dragData(const QString& tab);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Impl;
    void buildBuildings();
    void buildLeaseObjects();
    void buildFdvObjects();
    void buildFiles();
    void buildRooms();
    void buildLog();
    void buildFdv();
    ui::SheetPage* addFdvTab(const QString& caption, ui::BrowseSpec s, const QString& totalLabel = {},
                             std::optional<data::FieldRef> total = std::nullopt, bool always = false);
    void printSelection();
    // The room form, after which (and after a switch of a room) roomsChanged() runs.
    ui::Callee roomForm();
    static QCoro::Task<> callRoomForm(QPointer<BuildingsWindow> self, std::shared_ptr<ui::Context> c);
    // The building's areas summed from its rooms and stored, when the rooms are summed to the building on
    // change (Glo:Kalkuler_rom), and the window read again.
    void roomsChanged();

    std::unique_ptr<Impl> d_;
    QLineEdit* tenant_ = nullptr;
    QComboBox* ownership_ = nullptr;
    QLabel* areaLabel_ = nullptr;
    QLabel* areaValue_ = nullptr;
    QLabel* heatedValue_ = nullptr;
    ui::OwnerPicture* picture_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* updateBuilding_ = nullptr;
};

} // namespace eira::property
