#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScreenClick.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/WindowFixture.h"
#include "tests/ui/FormKitFixture.h"
#include "ui/BoundControls.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"
#include "ui/KeyNote.h"
#include "ui/PictureDelegate.h"
#include "ui/RightJustified.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace eira;
using namespace eira::ui;

using eira::test::settle;

namespace {

// Entries of dates and texts typed into key by key, as the user types, and left with Tab through the event
// loop.
class TypedEntriesTest : public test::FormKitFixture {
protected:
    static bool activate(QWidget* window)
    {
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }

    // The keys typed over the entry's whole text: what it then shows, and the note a refused key left
    // beside it. Tab leaves it afterwards when asked.
    static std::pair<QString, QString> type(QLineEdit* entry, const QString& keys, bool thenTab)
    {
        entry->setFocus();
        entry->selectAll();
        const QString note = test::typeKeys(entry, keys);
        const QString shown = entry->text();
        if (thenTab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
        }
        return {shown, note};
    }
};

const qint32 december20 = platform::dayNumber(QDate(2026, 12, 20));

// The ways users type a date, each into a short and a long date's entry.
const struct {
    const char* typed;
} typedDates[] = {{"20.12.2026"}, {"201226"}, {"20122026"}, {"20.12.26"}, {"20-12-2026"}};

const char* const datePictures[] = {"@d5B", "@d6B"};

QString shownDate(const char* picture)
{
    return Picture(QString::fromLatin1(picture)).format(december20).trimmed();
}

} // namespace

TEST_F(TypedEntriesTest, AFormsDateEntryTakesTheDateAsTypedAndShowsItInItsPicture)
{
    for (const char* picture : datePictures) {
        QLineEdit* date = nullptr;
        FormWindow* form = open(Insert, [&](FormWindow& f) {
            date = f.addEntry("Dato:", BYG::INDEKS_DATO, QString::fromLatin1(picture));
            f.addEntry("Navn:", BYG::BYGGNAVN);
        });
        ASSERT_TRUE(activate(form));
        for (const auto& c : typedDates) {
            SCOPED_TRACE(std::string(picture) + " " + c.typed);
            form->record().set(BYG::INDEKS_DATO, 0);
            form->refreshControls();
            const auto [typed, note] = type(date, QString::fromLatin1(c.typed), true);
            EXPECT_EQ(typed, QString::fromLatin1(c.typed)) << "every key lands";
            EXPECT_EQ(note, QString());
            EXPECT_EQ(form->record().value(BYG::INDEKS_DATO).toLongLong(), december20);
            EXPECT_EQ(date->text(), shownDate(picture));
        }
        EXPECT_TRUE(script.asked().isEmpty());
        form->cancel();
        settle();
    }
}

TEST_F(TypedEntriesTest, APictureEntryTakesTheDateAsTypedAndShowsItInItsPicture)
{
    for (const char* picture : datePictures) {
        QVariant value = 0;
        QWidget window;
        auto* date = new PictureEntry(
            QString::fromLatin1(picture),
            {[&value] { return value; }, [&value](const QVariant& v) { value = v; }}, &window);
        auto* next = new QLineEdit(&window);
        next->move(0, 40);
        ASSERT_TRUE(activate(&window));
        for (const auto& c : typedDates) {
            SCOPED_TRACE(std::string(picture) + " " + c.typed);
            value = 0;
            date->showValue();
            const auto [typed, note] = type(date, QString::fromLatin1(c.typed), true);
            EXPECT_EQ(typed, QString::fromLatin1(c.typed));
            EXPECT_EQ(note, QString());
            EXPECT_EQ(value.toLongLong(), december20);
            EXPECT_EQ(date->text(), shownDate(picture));
        }
        EXPECT_TRUE(script.asked().isEmpty());
    }
}

TEST_F(TypedEntriesTest, AnInPlaceDateTakesTheDateAsTyped)
{
    for (const char* picture : datePictures) {
        QStandardItemModel model(1, 2);
        QTableView view;
        view.setModel(&model);
        view.setItemDelegateForColumn(
            0, new PictureDelegate(Picture(QString::fromLatin1(picture)), std::nullopt, &view));
        ASSERT_TRUE(activate(&view));
        for (const auto& c : typedDates) {
            SCOPED_TRACE(std::string(picture) + " " + c.typed);
            model.setData(model.index(0, 0), 0, Qt::EditRole);
            view.setCurrentIndex(model.index(0, 0));
            view.edit(model.index(0, 0));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            const auto [typed, note] = type(editor, QString::fromLatin1(c.typed), true);
            EXPECT_EQ(typed, QString::fromLatin1(c.typed));
            EXPECT_EQ(note, QString());
            EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toLongLong(), december20);
        }
        EXPECT_TRUE(script.asked().isEmpty());
    }
}

// What cannot become a date, or is longer than any date, is refused as it is typed and told beside the entry;
// the keys before it stay.
TEST_F(TypedEntriesTest, AKeyNoDateCanHoldIsRefusedWithANote)
{
    const struct {
        const char* typed;
        const char* stays;
        const char* note;
    } cases[] = {
        {"20.12.20261", "20.12.2026", "Feltet har ikke plass til flere tegn."},
        {"201220261", "20122026", "Feltet tar en dato, som dd.mm.åå."},
        {"20.12.202.", "20.12.202", "Feltet tar en dato, som dd.mm.åå."},
        {"20.1x", "20.1", "Feltet tar en dato, som dd.mm.åå."},
        {"20 ", "20", "Feltet tar en dato, som dd.mm.åå."},
    };
    QLineEdit* date = nullptr;
    FormWindow* form =
        open(Insert, [&](FormWindow& f) { date = f.addEntry("Dato:", BYG::INDEKS_DATO, "@d5B"); });
    ASSERT_TRUE(activate(form));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto [typed, note] = type(date, QString::fromUtf8(c.typed), false);
        EXPECT_EQ(typed, QString::fromUtf8(c.stays));
        EXPECT_EQ(note, QString::fromUtf8(c.note));
    }
}

// A text entry as long as its field refuses a key beyond it in words, whichever of the kit's entries it is.
TEST_F(TypedEntriesTest, AKeyBeyondATextsWidthIsRefusedWithANote)
{
    QString bound = QStringLiteral("ab");
    QVariant pictured = QStringLiteral("ab");
    const struct {
        const char* what;
        std::function<QLineEdit*(FormWindow&)> make;
        const char* typed;
        const char* stays;
        const char* note;
    } cases[] = {
        {"a form's entry", [](FormWindow& f) { return f.addEntry("Postnr:", BYG::PNR); }, "01501", "0150",
         "Feltet har ikke plass til flere tegn."},
        {"a right-justified entry",
         [](FormWindow& f) {
             QLineEdit* e = f.addEntry("Etasjer:", BYG::ETASJER);
             f.justifyRight(e);
             return e;
         },
         "123", "12", "Teksten er for lang! Feltet har plass til 2 tegn."},
        {"a bound text",
         [&bound](FormWindow& f) {
             auto* e = new BoundText({[&bound] { return bound; }, [&bound](const QString& v) { bound = v; }},
                                     &f, {.maxLength = 3});
             f.addRow("Kode:", e);
             return e;
         },
         "abcd", "abc", "Feltet har ikke plass til flere tegn."},
        {"a picture entry of a text",
         [&pictured](FormWindow& f) {
             auto* e = new PictureEntry(
                 "@s3", {[&pictured] { return pictured; }, [&pictured](const QVariant& v) { pictured = v; }},
                 &f);
             f.addRow("Tekst:", e);
             return e;
         },
         "abcd", "abc", "Feltet har ikke plass til flere tegn."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit* entry = nullptr;
        FormWindow* form = open(Insert, [&](FormWindow& f) { entry = c.make(f); });
        ASSERT_TRUE(activate(form));
        const auto [typed, note] = type(entry, QString::fromUtf8(c.typed), false);
        EXPECT_EQ(typed, QString::fromUtf8(c.stays));
        EXPECT_EQ(note, QString::fromUtf8(c.note));
        form->cancel();
        settle();
    }
}

// A refused key's note stands where the user may click next, the entry under it: the click reaches that entry
// through the note, which goes, and what is typed next lands there, not in the entry the note was about.
TEST_F(TypedEntriesTest, ARefusedKeysNoteLetsTheClickOnTheNextEntryThrough)
{
    QLineEdit* running = nullptr;
    QLineEdit* replacing = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        running = f.addEntry("Driftskostnad:", BYG::TEKNISK_VERDI, "@n-11B");
        replacing = f.addEntry("Utskiftingskostnad:", BYG::AKTIVERT_BELOP, "@n-11B");
    });
    ASSERT_TRUE(activate(form));
    const auto [typed, note] = type(running, QStringLiteral("5x"), false);
    EXPECT_EQ(typed, QStringLiteral("5"));
    EXPECT_EQ(note, QStringLiteral("Feltet tar bare tall."));
    // Where the user clicks the next entry: a point of it the note covers, if it covers one.
    const QRect next(replacing->mapToGlobal(QPoint(0, 0)), replacing->size());
    QPoint at = next.center();
    for (const QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && shown->windowType() == Qt::ToolTip)
            if (const QRect covered = next & shown->frameGeometry(); !covered.isEmpty())
                at = covered.center();
    ASSERT_TRUE(test::clickScreen(at));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), replacing) << "the click reached the entry it was meant for";
    EXPECT_EQ(KeyNote::shown(), nullptr) << "the note went with the click";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(replacing->text(), QStringLiteral("7"));
    EXPECT_EQ(running->text(), QStringLiteral("5"));
}

// An impossible date is refused every time its entry is left, not only the first: the second Tab after the
// box is refused again, the focus comes back, and nothing is stored until the date is mended. Real keys and
// the real message box, for a form's entry and for an entry of a value beyond the record alike.
TEST_F(TypedEntriesTest, AnImpossibleDateIsRefusedEveryTimeItsEntryIsLeft)
{
    test::BoxesOnScreen boxes;
    const platform::ScopedMessageBox onScreen(boxes);
    const QString told = "32.13.2026 er ingen gyldig dato.|Skriv datoen som dd.mm.åååå.";
    const auto leaveThrice = [&](QWidget* window, QLineEdit* date, const std::function<qint64()>& stored) {
        ASSERT_TRUE(activate(window));
        type(date, "32.13.2026", false);
        for (int leaving = 1; leaving <= 3; ++leaving) {
            SCOPED_TRACE(leaving);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(test::settleUntil([&] { return boxes.asked.size() == leaving; }))
                << boxes.asked.join(" / ").toStdString();
            EXPECT_EQ(boxes.asked.last(), told);
            EXPECT_TRUE(test::settleUntil([&] { return QApplication::focusWidget() == date; }))
                << "the entry has the focus back";
            EXPECT_EQ(date->text(), "32.13.2026") << "kept for correction";
            EXPECT_EQ(stored(), 0);
        }
        type(date, "20.12.2026", true);
        EXPECT_EQ(boxes.asked.size(), 3);
        EXPECT_EQ(stored(), december20);
        boxes.asked.clear();
    };

    QLineEdit* date = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        date = f.addEntry("Dato:", BYG::INDEKS_DATO, "@d6B");
        f.addEntry("Navn:", BYG::BYGGNAVN);
    });
    leaveThrice(form, date, [&] { return form->record().value(BYG::INDEKS_DATO).toLongLong(); });
    form->cancel();
    settle();

    QVariant value = 0;
    QWidget window;
    auto* entry = new PictureEntry(
        "@d6B", {[&value] { return value; }, [&value](const QVariant& v) { value = v; }}, &window);
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    leaveThrice(&window, entry, [&] { return value.toLongLong(); });
}

// Leaving a form without saving is never held up by what is typed in it: with an impossible date typed, and
// told once when it was left with Tab, or not yet left at all, a click on "Avbryt", Esc and the window's
// close each close the form at once, with no box in the way nor one left standing over what comes forward;
// alike for a form on its own and one in a workspace, where the focus goes on to another window of the same
// frame. Real keys and clicks, and the real message box.
TEST_F(TypedEntriesTest, AnImpossibleDateNeverHoldsUpLeavingTheForm)
{
    test::BoxesOnScreen boxes;
    const platform::ScopedMessageBox onScreen(boxes);
    enum class Way { Avbryt, Esc, Close };
    const struct {
        const char* name;
        Way way;
        bool leftFirst;
    } cases[] = {
        {"Avbryt after Tab", Way::Avbryt, true}, {"Esc after Tab", Way::Esc, true},
        {"closed after Tab", Way::Close, true},  {"Avbryt at once", Way::Avbryt, false},
        {"Esc at once", Way::Esc, false},
    };
    QMdiArea workspace;
    workspace.resize(1000, 700);
    const auto standAlone = qScopeGuard([] { setWindowHost({}); });
    for (const bool inWorkspace : {false, true}) {
        SCOPED_TRACE(inWorkspace ? "in a workspace" : "on its own");
        if (inWorkspace) {
            workspace.show();
            ASSERT_TRUE(activate(&workspace));
            // A list the focus goes on to when the form goes, as in the program's frame.
            auto* other = new QLineEdit;
            workspace.addSubWindow(other)->show();
            setWindowHost([&workspace](QWidget* window) {
                QMdiSubWindow* sub = workspace.addSubWindow(window);
                QObject::connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
                sub->show();
            });
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            boxes.asked.clear();
            QLineEdit* date = nullptr;
            QPointer<FormWindow> form = open(Insert, [&](FormWindow& f) {
                date = f.addEntry("Dato:", BYG::INDEKS_DATO, "@d6B");
                f.addEntry("Navn:", BYG::BYGGNAVN);
            });
            ASSERT_TRUE(form);
            if (inWorkspace)
                workspace.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
            else
                ASSERT_TRUE(activate(form));
            type(date, "32.13.2026", false);
            if (c.leftFirst) {
                QTest::keyClick(date, Qt::Key_Tab);
                ASSERT_TRUE(test::settleUntil([&] { return boxes.asked.size() == 1; }));
                ASSERT_TRUE(test::settleUntil([&] { return QApplication::focusWidget() == date; }));
            }
            switch (c.way) {
            case Way::Avbryt:
                QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
                break;
            case Way::Esc:
                QTest::keyClick(date, Qt::Key_Escape);
                break;
            case Way::Close:
                form->close();
                break;
            }
            EXPECT_TRUE(test::settleUntil([&] { return !form || !form->isVisible(); })) << "the form is left";
            test::settleUntil([] { return false; }, 150); // a box that would come, comes
            EXPECT_EQ(boxes.asked.size(), c.leftFirst ? 1 : 0) << boxes.asked.join(" / ").toStdString();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box stands over what comes forward";
            if (form)
                form->cancel();
            settle();
        }
    }
}
