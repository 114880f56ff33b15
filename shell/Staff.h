#pragma once

#include "data/Record.h"
#include "ui/Context.h"

#include <QStringList>

namespace eira::ui {
class BrowseWindow;
}

namespace eira::shell {

// The staff register: the list with the highlighted staff member's photo,
// work area and properties; the staff form with its photo tab; the form of
// one link between a staff member and a property.
QCoro::Task<> BrowMedarbeidere(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormMedarbeidere(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormMedarbeidere_Eiendom(std::shared_ptr<ui::Context> context);

// The most image data a photo dropped on the staff list may have.
inline constexpr qint64 kStaffPhotoLimit = 0x80000;

// What files dropped on the staff list bring about: the first, an image,
// becomes the highlighted staff member's photo and is stored at once; a
// larger one than the limit is refused with a warning and nothing is
// written. Refused in view mode and below the rights to change staff.
bool dropStaffPhoto(ui::BrowseWindow& list, const QStringList& files);

// Loc:Navn of a staff member: the first name without its trailing blanks, a blank and the last name.
QString staffName(const data::Record& staff);

} // namespace eira::shell
