#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

class QTableView;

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

// Rows that alternate with a pale green, as the drawings and lease objects show theirs.
void paleGreenRows(QTableView* table);

} // namespace eira::property
