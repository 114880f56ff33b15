#pragma once

// What the log form shares with its documents and follow-up tabs.

#include "data/Fields.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QString>
#include <QStringView>
#include <QToolButton>
#include <QWidget>

namespace eira::property::caselog {

QString currentIdent();
QString trimmed(const QString& text);
QToolButton* iconButton(ui::FormWindow& form, QStringView icon, const QString& tip);

void buildDocuments(ui::FormWindow& form, QWidget* page);
void buildFollowUps(ui::FormWindow& form, QWidget* page, data::TableRef table, data::KeyRef logKey,
                    const char* dateField, const QString& dateHeader, ui::ProcedureId procedure);

} // namespace eira::property::caselog
