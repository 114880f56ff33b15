#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

class QColor;

namespace eira::property {

// The form of one document ("Dokument"), called with the record in the
// buffer of `Dokumenter`; a new one primed by its caller.
QCoro::Task<> FormDokument(std::shared_ptr<ui::Context> context);

// The form of one drawing ("Tegning"), called with the record in the buffer
// of `Tegninger`; a new one primed by its caller.
QCoro::Task<> FormTegning(std::shared_ptr<ui::Context> context);

// The drawings of the dataset or of the chosen building ("Tegninger").
QCoro::Task<> BrowTegninger(std::shared_ptr<ui::Context> context);

// Opens the file of a document or drawing with the desktop's program for it.
void openStoredFile(const QString& path);

// The pale green every second row of the drawings and lease objects lists shows.
QColor paleGreenRows();

} // namespace eira::property
