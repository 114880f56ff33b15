#include "ui/PictureDelegate.h"

#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

using namespace eira;

namespace {

class PictureDelegateTest : public ::testing::Test {
protected:
    // Types into the delegate's editor of a cell holding `before` and closes it.
    QVariant typeInto(ui::PictureDelegate& delegate, const QVariant& before, const QString& text)
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), before, Qt::EditRole);
        QWidget parent;
        QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
        delegate.setEditorData(editor, model.index(0, 0));
        auto* line = qobject_cast<QLineEdit*>(editor);
        EXPECT_NE(line, nullptr);
        line->setText(text);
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
