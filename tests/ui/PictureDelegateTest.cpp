#include "ui/PictureDelegate.h"

#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

using namespace eira;

namespace {

class PictureDelegateTest : public ::testing::Test {
protected:
    // Types into the delegate's editor of a cell holding `before` and closes it: the text put in whole, or
    // typed key by key as the user types it (what the editor then shows in `shown`).
    QVariant typeInto(ui::PictureDelegate& delegate, const QVariant& before, const QString& text,
                      QString* shown = nullptr)
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), before, Qt::EditRole);
        QWidget parent;
        QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
        delegate.setEditorData(editor, model.index(0, 0));
        auto* line = qobject_cast<QLineEdit*>(editor);
        EXPECT_NE(line, nullptr);
        if (shown) {
            line->selectAll();
            QTest::keyClicks(line, text);
            *shown = line->text();
        } else {
            line->setText(text);
        }
        delegate.setModelData(editor, &model, model.index(0, 0));
        return model.data(model.index(0, 0), Qt::EditRole);
    }

    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed{script};
};

} // namespace

TEST_F(PictureDelegateTest, ADateIsTypedAsShownAndANonDateIsRefusedWithAWord)
{
    ui::PictureDelegate dates(ui::Picture(u"@d6B"), std::nullopt);
    const qint32 may = platform::dayNumber(QDate(2026, 5, 17));
    EXPECT_EQ(typeInto(dates, 0, "17.05.2026").toLongLong(), may);
    EXPECT_EQ(typeInto(dates, may, "").toLongLong(), 0) << "blank is no date";
    EXPECT_TRUE(script.asked().isEmpty());
    EXPECT_EQ(typeInto(dates, may, "31.02.2026").toLongLong(), may) << "the cell keeps its date";
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.last().text, "31.02.2026 er ingen gyldig dato.|Skriv datoen som dd.mm.åååå.");
}

TEST_F(PictureDelegateTest, ANumberTakesItsDecimalCommaAndItsRange)
{
    ui::PictureDelegate numbers(ui::Picture(u"@n9.1B"), ui::EntryValidator::Range{0, 9999.9});
    struct Case {
        const char* typed;
        double stored;
        bool refused;
    };
    for (const Case c :
         {Case{"131,5", 131.5, false}, Case{"1234,5", 1234.5, false}, Case{"12345", 7.0, true}}) {
        script.clear();
        EXPECT_DOUBLE_EQ(typeInto(numbers, 7.0, c.typed).toDouble(), c.stored) << c.typed;
        EXPECT_EQ(!script.asked().isEmpty(), c.refused) << c.typed;
    }
}

// Typed key by key, a decimal past the picture's places lands and is rounded half away from zero as the cell
// takes it; a decimal comma in a whole number lands too, and the text is refused whole, never read as 33333.
TEST_F(PictureDelegateTest, DecimalsPastThePictureAreRoundedAndACommaInAWholeNumberIsRefused)
{
    const struct {
        const char* picture;
        const char* typed;
        QVariant before;
        QVariant stored;
    } cases[] = {
        {"@n9.1B", "230,25", 7.0, 230.3},
        {"@n-6.2B", "-1,255", 7.0, -1.26},
        {"@n7", "333,33", qint64(7), qint64(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        script.clear();
        ui::PictureDelegate delegate(ui::Picture(QString::fromLatin1(c.picture)), std::nullopt);
        QString shown;
        EXPECT_EQ(typeInto(delegate, c.before, QString::fromLatin1(c.typed), &shown), c.stored);
        EXPECT_EQ(shown, QString::fromLatin1(c.typed)) << "every key landed";
        EXPECT_EQ(script.asked().size(), c.stored == c.before ? 1 : 0);
    }
}

// A value refused when the user leaves the cell's editor (Enter, Tab) is told, and the editor stays open with
// what was typed, for correction; the cell keeps its value until a text that reads is accepted.
TEST_F(PictureDelegateTest, ATextRefusedOnLeavingStaysInTheOpenEditor)
{
    const qint32 may = platform::dayNumber(QDate(2026, 5, 17));
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), may, Qt::EditRole);
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(new ui::PictureDelegate(ui::Picture(u"@d6B"), std::nullopt, &view));
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.edit(model.index(0, 0));
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "31.02.2026");
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
        script.clear();
        QTest::keyClick(editor, leave);
        QCoreApplication::processEvents();
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_TRUE(script.last().text.startsWith("31.02.2026 er ingen gyldig dato"));
        EXPECT_TRUE(editor->isVisible()) << "the editor stays open";
        EXPECT_EQ(editor->text(), "31.02.2026");
        EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toLongLong(), may);
    }
    editor->selectAll();
    QTest::keyClicks(editor, "28.02.2026");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toLongLong(),
              platform::dayNumber(QDate(2026, 2, 28)));
}
