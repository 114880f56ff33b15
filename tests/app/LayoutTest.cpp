#include "tests/app/RegisteredWindows.h"
#include "ui/Entries.h"
#include "ui/EntryValidator.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <ostream>
#include <string>

using namespace eira;

namespace {

// The most characters an entry shows: its picture's width where it has one (a short date's entry takes the
// year in full as it is typed, and shows it short once it is left), else its length.
int shownCharacters(const QLineEdit* entry)
{
    if (const auto* kit = qobject_cast<const ui::EntryValidator*>(entry->validator()))
        return kit->picture().width();
    return entry->maxLength();
}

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
    // A list's heading of a column of several lines names each line, one under the other: the heading is as
    // high as its most lines.
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
        if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model())
            continue;
        for (int c = 0; c < h->count(); ++c) {
            const QString text = h->model()->headerData(c, Qt::Horizontal).toString();
            const int needed = int(text.count(QLatin1Char('\n')) + 1) * h->fontMetrics().height();
            if (!h->isSectionHidden(c) && h->height() < needed)
                cut << QStringLiteral("heading \"%1\" (%2 of %3 px)")
                           .arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char('/')))
                           .arg(h->height())
                           .arg(needed);
        }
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
        const int chars = std::min(shownCharacters(e), ui::kWidestEntry);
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

// Whether a control lies in a part of its window of the kind given (a list, a part that scrolls).
template <class Part> bool liesIn(const QWidget* control, const QWidget* window)
{
    for (const QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const Part*>(p))
            return true;
    return false;
}

// What a user could not reach or read in a window as it opens in the frame's workspace: a button or a
// text of the window's own (its OK, Avbryt and message line) beyond the work area or the window's edge, and
// an entry, drop list or button squeezed below its own height. Whatever lies in a part that scrolls is
// reached by scrolling it.
QStringList outOfReach(QWidget* window, const QRect& area)
{
    QStringList out;
    const QRect reach = area.intersected(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
    const auto name = [](const QWidget* w) {
        if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
            return QStringLiteral("\"%1\"").arg(QString(b->text()).remove(QLatin1Char('&')));
        if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
            return QStringLiteral("\"%1\"").arg(l->text());
        if (!w->toolTip().isEmpty())
            return QStringLiteral("\"%1\"").arg(w->toolTip());
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                           w->objectName());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || liesIn<QAbstractScrollArea>(w, window))
            continue;
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w))
            continue;
        const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!reach.contains(at))
            out << QStringLiteral("%1 at %2,%3 beyond %4,%5")
                       .arg(name(w))
                       .arg(at.bottom() - area.top())
                       .arg(at.right() - area.left())
                       .arg(reach.bottom() - area.top())
                       .arg(reach.right() - area.left());
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
            continue;
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            continue;
        if (qobject_cast<QComboBox*>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || liesIn<QAbstractItemView>(w, window))
            continue;
        const int least = w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height();
        if (w->height() < least)
            out << QStringLiteral("%1 squeezed to %2 of %3 px").arg(name(w)).arg(w->height()).arg(least);
    }
    return out;
}

// A user's screen: the smallest common laptop screen and a common desktop one.
struct Screen {
    QSize size;
    std::string name() const { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }
    friend void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name(); }
};

class LayoutTest : public testing::TestWithParam<Screen> {};

// A picture of each window as it opens (and of each of its tabs), into the directory EIRA_WINDOW_SHOTS names:
// a change meant to leave every window as it was is checked by comparing these before and after it.
void keepShot(const Screen& screen, const QString& name, QWidget* window, const QString& tab = {})
{
    const QString directory = qEnvironmentVariable("EIRA_WINDOW_SHOTS");
    if (directory.isEmpty())
        return;
    QDir().mkpath(directory);
    // A caret that blinks would differ from one picture to the next.
    QApplication::setCursorFlashTime(0);
    QString file = QString::fromStdString(screen.name()) + QLatin1Char('-') + name;
    if (!tab.isEmpty())
        file += QLatin1Char('-') + tab;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    window->grab().save(directory + QLatin1Char('/') + file + QStringLiteral(".png"));
}

} // namespace

// Every window the program registers, opened as a user opens it in the frame's workspace, the frame as the
// program first places it on the screen, each of its tabs looked at: it opens its files, no button text is
// cut, no entry is narrower than its value, its buttons and message line lie within the work area and no
// entry is squeezed below its height.
TEST_P(LayoutTest, EveryRegisteredWindowShowsItsButtonsAndEntriesWhole)
{
    test::RegisteredWindows windows(GetParam().size);
    const QWidget* workspace = windows.frame().workspace()->viewport();
    const QRect area(workspace->mapToGlobal(QPoint(0, 0)), workspace->size());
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
            const QRect room = qobject_cast<QMdiSubWindow*>(window->parentWidget())
                                   ? area
                                   : window->screen()->availableGeometry();
            QStringList cut = cutControls(window) + outOfReach(window, room);
            keepShot(GetParam(), name, window);
            test::RegisteredWindows::eachTab(window, [&](const QString& tab) {
                keepShot(GetParam(), name, window, tab);
                for (const QString& c : cutControls(window) + outOfReach(window, room))
                    if (!cut.contains(c))
                        cut << QStringLiteral("%1 on \"%2\"").arg(c, tab);
            });
            EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << " \"" << title.toStdString()
                                       << "\": " << cut.join(QStringLiteral("; ")).toStdString();
        });
    EXPECT_GE(looked, windows.ids().size() / 2) << "most registered procedures open a window of their own";
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, testing::Values(Screen{{1366, 768}}, Screen{{1600, 1000}}),
                         [](const testing::TestParamInfo<Screen>& screen) { return screen.param.name(); });
