#pragma once

#include <QMimeData>
#include <QString>

#include <optional>

namespace eira::ui {

// Rows dragged between the program's lists carry an identifier of the kind
// of row ("TabByg" a building number, "RomList" a room number, "TabMedarb" a
// staff ident) as a MIME type of the program's own: a list accepts a drop
// only of the kind it takes, and only from this program, never as text from
// outside.
inline QString dragMimeType(const QString& id)
{
    return QStringLiteral("application/x-eiravolding-") + id.toLower();
}

// What a dragged room ("RomList") carries besides its number: its building's number, so that a window it
// is dropped on can refuse a room of another building.
inline const QString kRoomBuildingDrag = QStringLiteral("RomListBygning");

// The drag data of one row: its identifier and its value.
inline QMimeData* dragData(const QString& id, const QString& value)
{
    auto* data = new QMimeData;
    data->setData(dragMimeType(id), value.toUtf8());
    return data;
}

// The value a drop carries under the identifier; none when it carries another kind or comes from outside.
inline std::optional<QString> droppedValue(const QMimeData* data, const QString& id)
{
    if (!data || !data->hasFormat(dragMimeType(id)))
        return std::nullopt;
    return QString::fromUtf8(data->data(dragMimeType(id)));
}

} // namespace eira::ui
