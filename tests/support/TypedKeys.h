#pragma once

#include "ui/KeyNote.h"

#include <QLineEdit>
#include <QTest>

namespace eira::test {

// Types keys into an entry one by one, as a user does, and gives the note a refused key left beside it (see
// ui::tellRefusedKeys); blank when every key landed.
inline QString typeKeys(QLineEdit* entry, const QString& keys)
{
    ui::KeyNote::dismiss(); // no note yet
    QTest::keyClicks(entry, keys);
    return ui::KeyNote::shownText().trimmed();
}

// Types over the whole text of an entry, key by key, as a user does who selects it first; a blank text
// deletes it.
inline void typeOver(QLineEdit* entry, const QString& text)
{
    entry->setFocus();
    entry->selectAll();
    if (text.isEmpty())
        QTest::keyClick(entry, Qt::Key_Delete);
    else
        QTest::keyClicks(entry, text);
}

} // namespace eira::test
