#pragma once

#include "ui/Context.h"
#include "ui/FormWindow.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QGroupBox;

namespace eira::reports {

// The import-file form "Importfile", the template list "Importmaler" and the
// template form "Skjema importmal".
QCoro::Task<> Form_Import(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowImport_mal(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormImport_mal(std::shared_ptr<ui::Context> context);

// The import-file form as the import window opens it: a new record takes the
// window's building, type and dropped file in place of the table's defaults.
ui::FormSpec importFileForm();

// "Type File": the two file types, "Rom" and "Objekt", as choice buttons in a group. `chosen` takes the
// type clicked; the returned function shows `value` again, checking neither button for any other value.
struct TypeFileChoice {
    QGroupBox* group;
    std::function<void()> show;
};
TypeFileChoice typeFileChoice(QWidget* parent, std::function<QString()> value,
                              std::function<void(const QString&)> chosen);

} // namespace eira::reports
