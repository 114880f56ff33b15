#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace eira::ui;

namespace {

// What a layout holds, item by item: a widget's object name, "[" … "]" around a nested row or column, "~"
// for a stretch, each with its stretch factor when it has one.
QStringList itemsOf(QLayout* layout)
{
    QStringList out;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        const int stretch = box ? box->stretch(i) : 0;
        const QString factor = stretch ? QStringLiteral("*%1").arg(stretch) : QString();
        if (item->widget())
            out << item->widget()->objectName() + factor;
        else if (item->spacerItem())
            out << QStringLiteral("~") + factor;
        else if (item->layout())
            out << QStringLiteral("[") + itemsOf(item->layout()).join(' ') + QStringLiteral("]") + factor;
    }
    return out;
}

template <class W> W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

TEST(LayoutExpressionTest, RowsAndColumnsPlaceTheirWidgetsInOrderWithTheirShares)
{
    QWidget page;
    auto* heading = named<QLabel>(&page, "heading");
    auto* list = named<QWidget>(&page, "list");
    auto* box = named<QPushButton>(&page, "box");
    auto* picture = named<QLabel>(&page, "picture");
    layOut(&page,
           column({heading, {row({{list, 1}, column({box, {picture, 0, Qt::AlignTop}, stretch()})}), 1}}));

    ASSERT_NE(page.layout(), nullptr);
    EXPECT_EQ(itemsOf(page.layout()), (QStringList{"heading", "[list*1 [box picture ~*1]]*1"}));
    const QBoxLayout* outer = qobject_cast<QBoxLayout*>(page.layout());
    EXPECT_EQ(outer->direction(), QBoxLayout::TopToBottom);
    EXPECT_NE(outer->contentsMargins(), QMargins(0, 0, 0, 0)) << "the outermost keeps the style's margins";
    EXPECT_EQ(outer->itemAt(1)->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(outer->itemAt(1)->layout()->itemAt(1)->layout()->itemAt(1)->alignment(), Qt::AlignTop);
    for (QWidget* w : std::initializer_list<QWidget*>{heading, list, box, picture})
        EXPECT_EQ(w->parentWidget(), &page);
}

TEST(LayoutExpressionTest, AHolderAndAGroupCarryARowWhereOneWidgetGoes)
{
    QWidget window;
    auto* label = named<QLabel>(&window, "label");
    auto* choice = named<QLineEdit>(&window, "choice");
    QWidget* held = holder(row({label, {choice, 1}}), &window);
    EXPECT_EQ(itemsOf(held->layout()), (QStringList{"label", "choice*1"}));
    EXPECT_EQ(held->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(label->parentWidget(), held);

    QGroupBox* box = group("Beregn husleier", column({named<QPushButton>(&window, "run")}), &window);
    EXPECT_EQ(box->title(), "Beregn husleier");
    EXPECT_EQ(itemsOf(box->layout()), (QStringList{"run"}));
}

TEST(LayoutExpressionTest, AControlRowTakesWhatJoinsItBeforeItsClosingStretch)
{
    QWidget window;
    ControlRow shortEntry(&window, {named<QLineEdit>(&window, "entry")});
    shortEntry.add(named<QPushButton>(&window, "dots"));
    shortEntry.add(named<QLabel>(&window, "name"), 1);
    EXPECT_EQ(itemsOf(shortEntry.layout()), (QStringList{"entry", "dots", "name*1", "~*1"}));

    ControlRow wideEntry(&window, {{named<QLineEdit>(&window, "path"), 1}}, false);
    wideEntry.add(named<QPushButton>(&window, "open"));
    EXPECT_EQ(itemsOf(wideEntry.layout()), (QStringList{"path*1", "open"}));
}
