#include "tests/app/RegisteredWindows.h"
#include "ui/Entries.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QStyle>

#include <algorithm>

using namespace eira;

namespace {

// What a user could not read whole in a window as it opens: a button whose text is cut, an entry
// narrower than its value (up to the widest the kit keeps an entry).
QStringList cutControls(QWidget* window)
{
    QStringList cut;
    const auto where = [window](QWidget* w) {
        QString name = w->objectName();
        for (QWidget* p = w->parentWidget(); name.isEmpty() && p && p != window; p = p->parentWidget())
            name = p->objectName();
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name);
    };
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString text = QString(b->text()).remove(QLatin1Char('&'));
        if (!b->isVisible() || text.isEmpty() || qobject_cast<QAbstractItemView*>(b->parentWidget()))
            continue;
        int needed = b->fontMetrics().horizontalAdvance(text) + 8;
        if (!b->icon().isNull())
            needed += b->iconSize().width() + 4;
        if (b->width() < needed)
            cut << QStringLiteral("button \"%1\" (%2 of %3 px)").arg(text).arg(b->width()).arg(needed);
    }
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || e->maxLength() >= 32767 || qobject_cast<QComboBox*>(e->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            continue;
        bool inList = false;
        for (QWidget* p = e->parentWidget(); p && p != window; p = p->parentWidget())
            inList = inList || qobject_cast<QAbstractItemView*>(p);
        if (inList)
            continue;
        const int chars = std::min(e->maxLength(), ui::kWidestEntry);
        // A little short of the kit's own width: the frame's rounding.
        const int needed = ui::entryWidth(e, chars) - e->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        if (e->width() < needed)
            cut << QStringLiteral("entry %1 (%2 of %3 px for %4 characters)")
                       .arg(where(e))
                       .arg(e->width())
                       .arg(needed)
                       .arg(chars);
    }
    return cut;
}

} // namespace

// Every window the program registers, opened as a user opens it in the frame's workspace, each of its tabs
// looked at: it opens its files, no button text is cut, and no entry is narrower than its value.
TEST(LayoutTest, EveryRegisteredWindowShowsItsButtonsAndEntriesWhole)
{
    test::RegisteredWindows windows;
    platform::ScriptedMessageBox& boxes = windows.boxes;
    QSet<ui::ProcedureId> fromFrame;
    for (const auto& start : windows.frame().starts())
        fromFrame.insert(start.first);
    const int looked = windows.each(
        [&](ui::ProcedureId id, const QString& name) {
            // Started as the toolbar and the menus start it, in a context of its own, a window finds its
            // files.
            if (fromFrame.contains(id)) {
                for (const platform::MessageRequest& m : boxes.asked())
                    EXPECT_NE(m.title, QStringLiteral("Filfeil"))
                        << name.toStdString() << ": " << m.text.toStdString();
            }
        },
        [&](const QString& name, ui::ProcedureWindow* window) {
            const QString title = window->windowTitle();
            if (qEnvironmentVariableIsSet("EIRA_LAYOUT_TRACE"))
                qInfo("%s \"%s\" %dx%d", qPrintable(name), qPrintable(title), window->width(),
                      window->height());
            QStringList cut = cutControls(window);
            test::RegisteredWindows::eachTab(window, [&](const QString& tab) {
                for (const QString& c : cutControls(window))
                    if (!cut.contains(c))
                        cut << QStringLiteral("%1 on \"%2\"").arg(c, tab);
            });
            EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << " \"" << title.toStdString()
                                       << "\": " << cut.join(QStringLiteral("; ")).toStdString();
        });
    EXPECT_GE(looked, windows.ids().size() / 2) << "most registered procedures open a window of their own";
}
