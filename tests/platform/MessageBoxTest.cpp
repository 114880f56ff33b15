#include "platform/core/MessageBox.h"
#include "platform/QtMessageBox.h"
#include "platform/core/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace eira::platform;

namespace {

// Runs on the next message box once it is up (the box runs its own modal loop).
void onNextBox(std::function<void(QMessageBox*)> act)
{
    // The action is copied into the timer because this function returns before the box exists.
    // What the action itself captures by reference must live until the call that shows the box has
    // returned.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

} // namespace

TEST(QtMessageBoxTest, ShowsTextAndTitleAndAnswersTheButtonPressed)
{
    QtMessageBox box;
    QString title, text, defaultButton;
    QStringList buttons;
    onNextBox([&](QMessageBox* qbox) {
        title = qbox->windowTitle();
        text = qbox->text();
        for (QAbstractButton* b : qbox->buttons())
            buttons.append(b->text());
        defaultButton = qbox->defaultButton()->text();
        // Index 1 is the second button, \"Nei\", which answers 2.
        qbox->buttons().at(1)->click();
    });
    // A bar in the message is a line break, while a bar in the button list separates the buttons.
    // The final 2 makes \"Nei\" the default button.
    const int answer =
        box.ask(QStringLiteral("Dersom du sletter en bygning,|vil alle data bli slettet!"),
                QStringLiteral("Advarsel"), MessageIcon::Exclamation, QStringLiteral("Ja|Nei|Avbryt"), 2);

    EXPECT_EQ(answer, 2);
    EXPECT_EQ(title, QStringLiteral("Advarsel"));
    EXPECT_EQ(text, QStringLiteral("Dersom du sletter en bygning,\nvil alle data bli slettet!"));
    EXPECT_EQ(buttons, (QStringList{"Ja", "Nei", "Avbryt"}));
    EXPECT_EQ(defaultButton, QStringLiteral("Nei"));
}

TEST(QtMessageBoxTest, EveryButtonAnswersItsOwnNumber)
{
    QtMessageBox box;
    for (int button = 1; button <= 3; ++button) {
        // The list counts from 0 and the answers from 1: button 3 is at index 2 and must answer 3.
        onNextBox([button](QMessageBox* qbox) { qbox->buttons().at(button - 1)->click(); });
        EXPECT_EQ(box.ask(QStringLiteral("Velg"), {}, MessageIcon::Question, QStringLiteral("En|To|Tre")),
                  button);
    }
}

TEST(QtMessageBoxTest, DetailsAreFoldedAwayAndAddNoAnswer)
{
    QtMessageBox box;
    QString text, details;
    onNextBox([&](QMessageBox* qbox) {
        text = qbox->text();
        details = qbox->detailedText();
        // Qt adds a button of its own for showing the details, and it is in this list too.
        // Searching by text avoids relying on where it ends up.
        for (QAbstractButton* b : qbox->buttons())
            if (b->text() == QStringLiteral("Nei"))
                b->click();
    });
    // The fields are given by position: text, title, icon, buttons, default button, details.
    // \"Nei\" must still answer 2 in spite of the extra button.
    EXPECT_EQ(box.show(MessageRequest{QStringLiteral("Kan ikke lagre!"),
                                      {},
                                      MessageIcon::Exclamation,
                                      QStringLiteral("Ja|Nei"),
                                      1,
                                      QStringLiteral("database is locked")}),
              2);
    EXPECT_EQ(text, QStringLiteral("Kan ikke lagre!"));
    EXPECT_EQ(details, QStringLiteral("database is locked"));
}

TEST(QtMessageBoxTest, EscapeAnswersTheLastButton)
{
    QtMessageBox box;
    // Rejecting the box is what the Escape key does. With \"Ja|Nei\" the last button is number 2,
    // though the default is not asked for here.
    onNextBox([](QMessageBox* qbox) { qbox->reject(); });
    EXPECT_EQ(box.ask(QStringLiteral("Slett?"), {}, MessageIcon::Question, QStringLiteral("Ja|Nei")), 2);
}

TEST(ScriptedMessageBoxTest, AnswersFromItsScriptAndRecordsTheQuestions)
{
    ScriptedMessageBox script;
    // Answers are used up in order: 2 for the first question and 1 for the second. The third is
    // left without one.
    script.answer({2, 1});
    ScopedMessageBox installed(script);

    EXPECT_EQ(messages().ask(QStringLiteral("Første"), QStringLiteral("T"), MessageIcon::Question,
                             QStringLiteral("Ja|Nei")),
              2);
    EXPECT_EQ(messages().ask(QStringLiteral("Andre")), 1);
    // Unscripted: the default button, and the question is still on record.
    EXPECT_EQ(messages().ask(QStringLiteral("Tredje"), {}, MessageIcon::None, Buttons::YesNo, 2), 2);

    ASSERT_EQ(script.asked().size(), 3);
    EXPECT_EQ(script.asked()[0].text, QStringLiteral("Første"));
    EXPECT_EQ(script.asked()[0].title, QStringLiteral("T"));
    EXPECT_EQ(script.asked()[0].buttonTexts(), (QStringList{"Ja", "Nei"}));
    // The second question named no buttons, so its record shows the default set.
    EXPECT_EQ(script.asked()[1].buttons, Buttons::Ok);
    // Both scripted answers were used, so nothing is left waiting.
    EXPECT_FALSE(script.pending());
}

TEST(ScriptedMessageBoxTest, InstallationEndsWithItsScope)
{
    ScriptedMessageBox outer;
    ScopedMessageBox first(outer);
    {
        ScriptedMessageBox inner;
        ScopedMessageBox second(inner);
        // Compares addresses, to show that it is the inner script itself that is installed.
        EXPECT_EQ(&messages(), &inner);
    }
    // The end of the inner scope must bring back the script installed before it, so scopes can be
    // nested.
    EXPECT_EQ(&messages(), &outer);
}

// A box stands centred over the window of the control the user is in, inside a workspace too.
TEST(QtMessageBoxTest, ABoxIsCentredOverTheWindowThatRaisedIt)
{
    QMainWindow frame;
    auto* workspace = new QMdiArea(&frame);
    frame.setCentralWidget(workspace);
    frame.resize(1200, 900);
    auto* list = new QWidget;
    list->setMinimumSize(300, 200);
    auto* form = new QWidget;
    form->setMinimumSize(300, 200);
    auto* entry = new QLineEdit(form);
    QMdiSubWindow* listWindow = workspace->addSubWindow(list);
    QMdiSubWindow* formWindow = workspace->addSubWindow(form);
    frame.show();
    // The windows lie far apart so that the centres cannot be confused. In the workspace the
    // list's centre is about (200, 150) and the form's about (900, 650), 1200 apart when the two
    // differences are added; the middle of the frame is some 500 from the form's.
    listWindow->setGeometry(0, 0, 400, 300);
    formWindow->setGeometry(700, 500, 400, 300);
    workspace->setActiveSubWindow(formWindow);
    entry->setFocus();
    QCoreApplication::processEvents();
    // The placing depends on which control has focus, so the test stops here if the entry did not
    // get it.
    ASSERT_EQ(QApplication::focusWidget(), entry);

    QPoint boxCentre;
    onNextBox([&](QMessageBox* qbox) {
        // Read before the click, while the box is still on screen.
        boxCentre = qbox->geometry().center();
        qbox->buttons().at(0)->click();
    });
    QtMessageBox().ask(QStringLiteral("Rommet kan ikke lagres."), QStringLiteral("Rom"));
    // Mapped to screen coordinates, which the box's geometry uses as a top-level window.
    const QPoint formCentre = formWindow->mapToGlobal(formWindow->rect().center());
    // The 60 pixels leave room for title bars and rounding, yet are far less than the distance to
    // the list or to the middle of the frame.
    EXPECT_LT((boxCentre - formCentre).manhattanLength(), 60)
        << boxCentre.x() << "," << boxCentre.y() << " vs " << formCentre.x() << "," << formCentre.y();
}
