#pragma once

#include "data/catalogue/Handles.h"

#include <QStringList>

#include <QString>

class QWidget;

namespace eira::ui {
class FormWindow;
}

class QLineEdit;

// What the forms of the register's objects and of the objects in buildings share.
namespace eira::fdv {

// The units a maintenance interval is counted in.
QStringList intervalUnits();

// "NS3453 (Bd):", "NS 3454 konto:" and "Leverandør nr:" of an object, each checked in its table with what
// it stands for beside it.
enum class ObjectCode { BuildingPart, CostAccount, Supplier };
QLineEdit* addCodeEntry(ui::FormWindow& form, ObjectCode code, data::FieldRef field, QWidget* page = nullptr);

// The "Bilde" page: the picture stored in `picture` (a file dropped on it is read by the image readers and
// its name becomes the caption), "Slett bilde", the pictures folder, and the caption.
void addPicturePage(ui::FormWindow& form, QWidget* page, data::FieldRef picture, data::FieldRef caption);

} // namespace eira::fdv
