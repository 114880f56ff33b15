/*
 * Checks how check boxes, drop lists and text entries tied to a shared value read it, store it and
 * tell of it. Each test builds controls on a Binding, a getter and a setter over a local value,
 * then acts as the user or as the program and compares three things: the text shown, the value
 * stored and the number of accepted signals. Controls on a plain binding see outside changes only
 * after showValue; the last test adds a ValueSignal, through which they follow each other at once.
 */
#include "ui/BoundControls.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <string>

using namespace eira::ui;

namespace {

// A shared value as the program keeps one, with a count of what the controls stored.
template <class T> struct Shared {
    // Changed directly by a test, the value plays a change made elsewhere, and the count below
    // stays as it is.
    T value{};
    int stores = 0;
    Binding<T> binding()
    {
        // Both functions work on this object, so all bindings taken from it share one value and
        // one count. A store of an equal value counts too.
        return {[this] { return value; },
                [this](const T& v) {
                    value = v;
                    ++stores;
                }};
    }
};

} // namespace

TEST(BoundControlsTest, ACheckBoxShowsItsValueStoresTheUsersClicksAndShowsAChangeMadeElsewhereQuietly)
{
    QWidget window;
    Shared<bool> shown{true};
    auto* first = new BoundCheck("Vis bilder", shown.binding(), &window, "Om bilder skal vises");
    auto* second = new BoundCheck("Vis bilder", shown.binding(), &window);
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(first->toolTip(), "Om bilder skal vises");
    QSignalSpy accepted(first, &BoundCheck::accepted);

    // The box starts checked, so the click stores false. The second box has the same binding but
    // nothing that tells it of the store.
    first->click();
    EXPECT_FALSE(shown.value);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_TRUE(second->isChecked()) << "until told to show the value again";
    second->showValue();
    EXPECT_FALSE(second->isChecked());

    shown.value = true;
    first->showValue();
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(accepted.count(), 1) << "showing a value is no choice of the user's";
    // The one store is the click's: the assignment above went past the setter, and showValue must
    // not write back.
    EXPECT_EQ(shown.stores, 1);
}

TEST(BoundControlsTest, ADropListShowsExactlyItsValueOrProposesAChoiceTheValueTakes)
{
    QWidget window;
    // Each row gives the value held at first, the options, and what the list must then offer, show
    // and leave stored. In the sixth row a blank value with proposesFirst shows "Eid" and also
    // stores it, while in the third row the unlisted "Festet" stays stored behind an empty
    // display.
    const struct {
        const char* held;
        BoundChoice::Options options;
        QStringList items;
        const char* current;
        const char* stored; // the value after the list is shown; a store is told as a choice
    } cases[] = {
        {"Leid", {}, {"Eid", "Leid"}, "Leid", "Leid"},
        {"Festet", {.offersUnlisted = true}, {"Eid", "Leid", "Festet"}, "Festet", "Festet"},
        {"Festet", {}, {"Eid", "Leid"}, "", "Festet"}, // never the first choice in its place
        {"", {}, {"Eid", "Leid"}, "", ""},
        {"", {.allFirst = true, .blankIsAll = true}, {"Alle", "Eid", "Leid"}, "Alle", ""},
        {"", {.proposesFirst = true}, {"Eid", "Leid"}, "Eid", "Eid"},
        {"Festet", {.proposesFirst = true}, {"Eid", "Leid"}, "Eid", "Eid"},
        {"Leid", {.proposesFirst = true}, {"Eid", "Leid"}, "Leid", "Leid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.held) + (c.options.proposesFirst ? " proposed" : ""));
        Shared<QString> kind{QString::fromUtf8(c.held)};
        BoundChoice box({"Eid", "Leid"}, kind.binding(), &window, c.options);
        // Attached after the constructor has shown the value, so a proposal made there is seen
        // only in the stores; the count below belongs to showValue alone.
        QSignalSpy accepted(&box, &BoundChoice::accepted);
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(box.currentText(), QString::fromUtf8(c.current));
        EXPECT_EQ(kind.value, QString::fromUtf8(c.stored));
        // A stored text that differs from the held one means exactly one store: "Festet" turned
        // into "Eid" gives 1, "Leid" kept gives 0.
        EXPECT_EQ(kind.stores, kind.value == QString::fromUtf8(c.held) ? 0 : 1)
            << "showing a value the list holds stores nothing";

        // Shown again after the value changed elsewhere.
        kind.value = "Annet";
        // "Annet" is among the choices of no row, so each list must add it, propose "Eid" in its
        // place or show nothing. The row with allFirst shows nothing as well, since only a blank
        // value stands for "Alle".
        box.showValue();
        const bool proposes = c.options.proposesFirst;
        EXPECT_EQ(box.currentText(), c.options.offersUnlisted ? "Annet" : proposes ? "Eid" : "");
        EXPECT_EQ(kind.value, proposes ? "Eid" : "Annet");
        EXPECT_EQ(accepted.count(), proposes ? 1 : 0) << "a proposal is told, so that the lists read it";
    }
}

TEST(BoundControlsTest, ADropListStoresEveryChangeOnlyWhenAskedTo)
{
    QWidget window;
    Shared<QString> chosen{"Eid"}, everyChange{"Eid"};
    BoundChoice byUser({"Eid", "Leid"}, chosen.binding(), &window, {});
    BoundChoice byAny({"Eid", "Leid"}, everyChange.binding(), &window, {.everyChange = true});
    QSignalSpy accepted(&byAny, &BoundChoice::accepted);
    // The same change by the program on two lists that differ only in everyChange.
    byUser.setCurrentText("Leid");
    byAny.setCurrentText("Leid");
    EXPECT_EQ(chosen.value, "Eid") << "a text set by the program is no choice";
    EXPECT_EQ(everyChange.value, "Leid");
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.first().first().toString(), "Leid");
    // Qt sends activated only for a choice by the user, so the test sends it by hand; the list
    // already stands at index 1, "Leid".
    emit byUser.activated(1);
    EXPECT_EQ(chosen.value, "Leid");
}

// A combination box takes a choice as a drop list does, and a text typed into it when it is left: one among
// the choices or not, blank too, never longer than it may be. A value held that no choice is shows as it is.
TEST(BoundControlsTest, ACombinationBoxTakesAChoiceOrWhatIsTypedWhenItIsLeft)
{
    QWidget window;
    Shared<QString> held{"Annet"};
    // The typed length is what makes the box editable, and it becomes the limit of its line edit.
    BoundChoice box({"Eiers FDV", "Investering"}, held.binding(), &window, {.typedLength = 20});
    QSignalSpy accepted(&box, &BoundChoice::accepted);
    ASSERT_TRUE(box.isEditable());
    EXPECT_EQ(box.currentText(), "Annet");
    EXPECT_EQ(box.count(), 2) << "a value typed is no new choice";
    EXPECT_EQ(box.lineEdit()->maxLength(), 20);

    // The rows run in order on one box, and the accepted column is a running total: the second row
    // repeats the first and leaves it at 1, the two after it bring it to 3.
    const struct {
        const char* typed;
        const char* stored;
        int accepted;
    } cases[] = {
        {"Investering", "Investering", 1},
        {"Investering", "Investering", 1}, // left as it was: nothing told
        {"Egen tekst", "Egen tekst", 2},
        {"", "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Setting the text does not count as leaving the entry, so editingFinished is sent by
        // hand.
        box.lineEdit()->setText(QString::fromUtf8(c.typed));
        emit box.lineEdit()->editingFinished();
        EXPECT_EQ(held.value, QString::fromUtf8(c.stored));
        EXPECT_EQ(accepted.count(), c.accepted);
        EXPECT_EQ(box.count(), 2);
    }
    // The index is set first because activated is sent by hand here and does not move the list
    // itself.
    box.setCurrentIndex(0); // chosen in the list
    emit box.activated(0);
    EXPECT_EQ(held.value, "Eiers FDV");
    held.value = "Leietakers FDV";
    box.showValue();
    EXPECT_EQ(box.currentText(), "Leietakers FDV");
}

TEST(BoundControlsTest, AShortEntryStoresWhatItIsLeftWithAndSaysSoOnlyWhenTheValueChanged)
{
    QWidget window;
    // The shared value cuts trailing blanks, as the program's fixed-width texts do.
    QString year = "2026";
    // The setter may store something other than it is given: "2025 " becomes "2025". An entry must
    // therefore compare the value before and after the store, not the text it was left with.
    const Binding<QString> trimmed{
        [&] { return year; }, [&](const QString& t) { year = QString(t).remove(QRegularExpression(" +$")); }};
    BoundText entry(trimmed, &window, {.maxLength = 4, .digitsOnly = true});
    QSignalSpy accepted(&entry, &BoundText::accepted);
    EXPECT_EQ(entry.text(), "2026");
    EXPECT_EQ(entry.maxLength(), 4);

    // The rows build on each other, and accepted is again a running total: 0, 1, 1, 2.
    const struct {
        const char* left;
        const char* stored;
        int accepted;
    } cases[] = {
        {"2026", "2026", 0}, // as it was
        {"2025", "2025", 1},
        {"2025 ", "2025", 1}, // the same value once its blank is cut
        {"", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        entry.setText(QString::fromUtf8(c.left));
        emit entry.editingFinished();
        EXPECT_EQ(year, QString::fromUtf8(c.stored));
        EXPECT_EQ(accepted.count(), c.accepted);
    }

    // The last row left the year blank, so a store made while typing would show. As setText does
    // not send textEdited, the test does.
    entry.setText("19");
    emit entry.textEdited("19");
    EXPECT_EQ(year, "") << "typing alone stores nothing";
    BoundText live(trimmed, &window, {.storeWhileTyping = true});
    live.setText("1999");
    emit live.textEdited("1999");
    EXPECT_EQ(year, "1999");
    // Real key events, because setText does not ask the validator. With two of four characters
    // used, the length limit cannot be what stops the "x".
    QTest::keyClicks(&entry, "x");
    EXPECT_EQ(entry.text(), "19") << "digits only";
}

TEST(BoundControlsTest, ControlsOfOneDeclaredValueShowEveryChangeMadeThroughItAtOnce)
{
    QWidget window;
    // Static, so that the lambdas below reach the values without a capture. A static outlives the
    // test body, hence the clearing of the text before use.
    static QString held;
    static bool on = false;
    held.clear();
    ValueSignal* heldSignal = ValueSignal::of(&held);
    ValueSignal* onSignal = ValueSignal::of(&on);
    // What the value makes of a text: trailing blanks cut, as a fixed-width text does.
    const Binding<QString> trimmed{[] { return held; }, [](const QString& t) { held = t.trimmed(); }};
    // The signal is given twice: told takes it together with the setter, and the shared value
    // carries it for the controls made from it.
    const SharedValue<QString> text{"Regneark:", 20, told(trimmed, heldSignal), heldSignal};
    const SharedValue<bool> flag{
        "Xlsx-format", 0, told(Binding<bool>{[] { return on; }, [](bool v) { on = v; }}, onSignal), onSignal};
    auto* typing = new BoundText(text, &window, {.storeWhileTyping = true});
    auto* other = new BoundText(text, &window, {});
    auto* firstBox = new BoundCheck(flag, &window);
    auto* secondBox = new BoundCheck(flag, &window);
    EXPECT_EQ(firstBox->text(), "Xlsx-format");

    // The last key makes the entry "calc " while the value stays "calc". Were the entry to show
    // the value again after its own store, the blank would vanish and no second word could be
    // typed.
    QTest::keyClicks(typing, "calc ");
    EXPECT_EQ(held, "calc");
    EXPECT_EQ(other->text(), "calc") << "shown in the other control while it is typed";
    EXPECT_EQ(typing->text(), "calc ") << "the entry typed into keeps what is typed";

    // Clicked in both directions, so that each box is once the one that stores and once the one
    // that follows.
    firstBox->click();
    EXPECT_TRUE(on);
    EXPECT_TRUE(secondBox->isChecked());
    secondBox->click();
    EXPECT_FALSE(firstBox->isChecked());
}
