#pragma once

#include <QIcon>
#include <QStringList>
#include <QStringView>

namespace eira::ui {

// The program's icons, all of them drawings of our own, by name. Names are
// those the windows give their buttons, lists and title bars ("PointRed",
// "Sum", "Sendto", "Mail", "SAVE.ICO", "~PointGreen.ico"): letter case, a
// leading '~' and the ending ".ico" make no difference. Each icon is drawn
// afresh at the size asked for, so it stays sharp at any scale; a disabled
// icon is drawn grey.
class Icons {
public:
    // The icon of a name; a null icon for a name the program has no drawing of.
    static QIcon get(QStringView name);
    static bool has(QStringView name);
    // Every name that get() knows, aliases included.
    static QStringList names();

    // The program's own icon: the main window's, and that of every window that names none.
    static QIcon program();
    // The icons of a list, in order: column hooks ask for "icon n" of these, counted from 1.
    static QList<QIcon> list(const QStringList& names);
};

} // namespace eira::ui
