#pragma once

#include "data/Record.h"
#include "property/core/RoomFlags.h"

#include <functional>
#include <memory>

class QWidget;

namespace eira::ui {
class BrowseWindow;
class FormWindow;
} // namespace eira::ui

namespace eira::property {

// What the lists of the building form sum over their rows, worked out each
// time a list is read afresh; the tab "Økonomi" computes with them.
struct BuildingListTotals {
    // Building parts: the yearly rents and the rentable gross area of all parts.
    int partCount = 0;
    double partCapital = 0, partOwner = 0, partTenant = 0, partRent = 0, partArea = 0;
    std::optional<data::Record> selectedPart; // the part highlighted in its list
    // Lease objects that pass the lease filter.
    double leaseCapital = 0, leaseOwner = 0, leaseTenant = 0;
    double letWithVat = 0, letWithoutVat = 0;
    // Rooms shown.
    double roomNet = 0, roomRentableNet = 0, roomGross = 0;
    // Told whenever a total changed.
    std::function<void()> changed;
};

// The pages the lists stand on.
struct BuildingListPages {
    QWidget* parts = nullptr;
    QWidget* investments = nullptr;
    QWidget* leaseObjects = nullptr;
    QWidget* rooms = nullptr;
    QWidget* drawings = nullptr;
    QWidget* documents = nullptr;
};

// The six lists of what hangs on the building (parts, investments, lease
// objects, rooms, drawings, documents), each limited to the building as
// stored, with their totals, buttons and the lease filter group. Forms of
// other windows are reached by id and their buttons stay disabled while they
// are not there. A form called from a list gets the building's buffer back as
// it was, so that nothing it reads can change the building being edited.
void addBuildingLists(ui::FormWindow& form, const BuildingListPages& pages,
                      std::shared_ptr<BuildingListTotals> totals);

// A room toggle of the building form: the room is written at once, and when
// the rooms are summed to the building on change (Glo:Kalkuler_rom) the
// building's areas in the form's buffer follow; they are stored when the
// building is. False when the toggle was refused or the write failed (reported).
bool applyRoomToggle(ui::FormWindow& form, const data::Record& room, RoomToggle toggle);
// The building's areas from its rooms into the form's buffer, not stored.
bool sumRoomsIntoBuilding(ui::FormWindow& form);

} // namespace eira::property
