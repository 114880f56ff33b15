/*
 * Builds widget layouts from nested row, column and form expressions and checks the Qt layouts
 * that result. A test creates named widgets under one parent, hands an expression to a function
 * that installs it, then reads the layout back from the widget. Order, nesting and stretch are
 * compared as a list of short strings; margins, alignment, parents and size constraints are not
 * part of those strings and are checked on the layout objects. Nothing is shown on screen and the
 * tests share no state.
 */
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QFormLayout>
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
    // The layout must not be null. Nested layouts recurse and their items are joined by spaces
    // inside the brackets, so a whole subtree becomes one entry of the outer list.
    QStringList out;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Only a box layout has a stretch per index. For any other kind the cast gives null and
        // the items are written without a factor.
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
    // The parent owns the widget, so the tests delete nothing themselves.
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

    // Stops the test here, as itemsOf would dereference a missing layout.
    ASSERT_NE(page.layout(), nullptr);
    // The heading has stretch 0 and so no factor. The row's own share of 1 stands after its
    // closing bracket, while the 1 of "list" counts only inside the row.
    EXPECT_EQ(itemsOf(page.layout()), (QStringList{"heading", "[list*1 [box picture ~*1]]*1"}));
    const QBoxLayout* outer = qobject_cast<QBoxLayout*>(page.layout());
    EXPECT_EQ(outer->direction(), QBoxLayout::TopToBottom);
    EXPECT_NE(outer->contentsMargins(), QMargins(0, 0, 0, 0)) << "the outermost keeps the style's margins";
    EXPECT_EQ(outer->itemAt(1)->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    // Row, then its column, then the second item in that: the picture.
    EXPECT_EQ(outer->itemAt(1)->layout()->itemAt(1)->layout()->itemAt(1)->alignment(), Qt::AlignTop);
    // Nested layouts are not widgets, so even the innermost widgets remain direct children of the
    // page. The list's type is spelled out because the pointers differ in type.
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
    // The label was created under the window; installing the row on the holder moved it there.
    EXPECT_EQ(label->parentWidget(), held);

    QGroupBox* box = group("Beregn husleier", column({named<QPushButton>(&window, "run")}), &window);
    EXPECT_EQ(box->title(), "Beregn husleier");
    EXPECT_EQ(itemsOf(box->layout()), (QStringList{"run"}));
}

TEST(LayoutExpressionTest, AControlRowTakesWhatJoinsItBeforeItsClosingStretch)
{
    QWidget window;
    // The row already ends in a stretch, so each addition goes in just before it: "entry ~"
    // becomes "entry dots ~", then "entry dots name ~".
    ControlRow shortEntry(&window, {named<QLineEdit>(&window, "entry")});
    shortEntry.add(named<QPushButton>(&window, "dots"));
    shortEntry.add(named<QLabel>(&window, "name"), 1);
    EXPECT_EQ(itemsOf(shortEntry.layout()), (QStringList{"entry", "dots", "name*1", "~*1"}));

    // With false there is no closing stretch, and an added widget simply comes last.
    ControlRow wideEntry(&window, {{named<QLineEdit>(&window, "path"), 1}}, false);
    wideEntry.add(named<QPushButton>(&window, "open"));
    EXPECT_EQ(itemsOf(wideEntry.layout()), (QStringList{"path*1", "open"}));
}

TEST(LayoutExpressionTest, AFormSetsEachPromptBesideItsFieldAndAWholeRowAcrossBoth)
{
    QWidget window;
    auto* heading = named<QLabel>(&window, "heading");
    auto* ident = named<QLineEdit>(&window, "ident");
    auto* repeatPrompt = named<QLabel>(&window, "repeatPrompt");
    auto* repeat = named<QLineEdit>(&window, "repeat");
    auto* path = named<QLineEdit>(&window, "path");
    auto* dots = named<QPushButton>(&window, "dots");
    auto* note = named<QLabel>(&window, "note");
    layOut(&window, column({heading, form({{"Brukernavn:", ident},
                                           {repeatPrompt, repeat},
                                           {"Ny referanse", row({{path, 1}, dots})},
                                           {note}})}));

    // Index 0 is the heading, so the form is item 1 of the column.
    auto* rows = qobject_cast<QFormLayout*>(window.layout()->itemAt(1)->layout());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->contentsMargins(), QMargins(0, 0, 0, 0)) << "no margins inside the column";
    // The lookups by row below dereference what they find, so a missing row must end the test
    // first.
    ASSERT_EQ(rows->rowCount(), 4);
    auto* prompt = qobject_cast<QLabel*>(rows->labelForField(ident));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), "Brukernavn:");
    EXPECT_EQ(prompt->buddy(), ident);
    // A prompt given as a widget is used as it is, where a text gets a label made for it.
    EXPECT_EQ(rows->labelForField(repeat), repeatPrompt);
    // This field is a layout rather than a widget, so it is reached by row and role.
    EXPECT_EQ(itemsOf(rows->itemAt(2, QFormLayout::FieldRole)->layout()), (QStringList{"path*1", "dots"}));
    EXPECT_EQ(rows->itemAt(3, QFormLayout::SpanningRole)->widget(), note);
    for (QWidget* w : std::initializer_list<QWidget*>{prompt, repeatPrompt, path, note})
        EXPECT_EQ(w->parentWidget(), &window);

    // Empty, it is where a form's rows are added later: a titled group of a form's page.
    QGroupBox* box = group("Vurdering", form({}), &window);
    // Here the form is the group's own layout, not an item in a column, so it keeps its margins.
    ASSERT_NE(qobject_cast<QFormLayout*>(box->layout()), nullptr);
    EXPECT_NE(box->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
}

TEST(LayoutExpressionTest, AGapMarginsOfItsOwnAndAFixedSizeAreKeptAsWritten)
{
    QWidget window;
    auto* name = named<QLabel>(&window, "name");
    auto* ok = named<QPushButton>(&window, "ok");
    layOut(&window, column({name, spacing(8), row({stretch(), ok}).margins(4, 2, 4, 2)}).fixedSize());

    QLayout* outer = window.layout();
    // This constraint holds the window at its layout's size hint, so it can't be resized.
    EXPECT_EQ(outer->sizeConstraint(), QLayout::SetFixedSize);
    QSpacerItem* gap = outer->itemAt(1)->spacerItem();
    ASSERT_NE(gap, nullptr);
    // In a column the gap runs downwards, so the 8 is a height.
    EXPECT_EQ(gap->sizeHint().height(), 8);
    // itemsOf writes "~" for a fixed gap as well as for a stretch, so the spacer itself has to be
    // asked.
    EXPECT_FALSE(gap->expandingDirections() & Qt::Vertical) << "a gap, not a stretch";
    EXPECT_EQ(outer->itemAt(2)->layout()->contentsMargins(), QMargins(4, 2, 4, 2));

    QWidget plain;
    layOut(&plain, column({named<QLabel>(&plain, "text")}));
    // Without fixedSize() the constraint stays at Qt's default.
    EXPECT_EQ(plain.layout()->sizeConstraint(), QLayout::SetDefaultConstraint);
}
