/*
 * Installs the Norwegian texts, then reads them back from Qt objects built afterwards: the buttons
 * of a button box and a message box, a line edit's context menu, the default locale and a spin
 * box. Each test installs the texts itself before it builds a widget, so either can run alone.
 */
#include "ui/NorwegianTexts.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

// Standard buttons and menus of Qt's own speak Bokmål once the texts are installed.
TEST(NorwegianTextsTest, StandardButtonsAndEntryMenusAreNorwegian)
{
    eira::ui::installNorwegianTexts();
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                         QDialogButtonBox::Abort | QDialogButtonBox::Retry | QDialogButtonBox::Ignore |
                         QDialogButtonBox::Close | QDialogButtonBox::Help);
    const std::pair<QDialogButtonBox::StandardButton, const char*> expected[] = {
        {QDialogButtonBox::Yes, "&Ja"},          {QDialogButtonBox::No, "&Nei"},
        {QDialogButtonBox::Cancel, "Avbryt"},    {QDialogButtonBox::Abort, "Avbryt"},
        {QDialogButtonBox::Retry, "Prøv igjen"}, {QDialogButtonBox::Ignore, "Ignorer"},
        {QDialogButtonBox::Close, "Lukk"},       {QDialogButtonBox::Help, "Hjelp"},
    };
    for (const auto& [button, text] : expected)
        EXPECT_EQ(box.button(button)->text(), QString::fromUtf8(text));

    QMessageBox message(QMessageBox::Question, "Advarsel", "Slette?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(message.button(QMessageBox::Yes)->text(), "&Ja");

    QLineEdit entry;
    entry.setText("tekst");
    // createStandardContextMenu() gives the caller ownership of the menu, so the unique_ptr
    // deletes it.
    std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
    QStringList items;
    // Qt may put the shortcut after a tab in the action's text; section 0 turns "&Kopier\tCtrl+C"
    // into "&Kopier".
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(items.contains("&Kopier")) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains("Merk alt")) << items.join(", ").toStdString();
}

// Qt's own widgets run in the Norwegian locale: a decimal comma, and months as the users name them.
TEST(NorwegianTextsTest, QtsOwnWidgetsWriteNumbersAndDatesTheNorwegianWay)
{
    eira::ui::installNorwegianTexts();
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(QLocale().toString(2.5, 'f', 1), QStringLiteral("2,5"));
    // Locale data may write the short month as "des." or "des", so the dot is dropped before the
    // comparison.
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("MMM")).remove(QLatin1Char('.')), "des");
    QDoubleSpinBox rate;
    rate.setDecimals(1);
    // 25 lies within a QDoubleSpinBox's default range, so it is not clamped; the one decimal place
    // set above gives the ",0".
    rate.setValue(25);
    EXPECT_EQ(rate.text(), QStringLiteral("25,0"));
}
