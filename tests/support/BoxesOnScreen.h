#pragma once

#include "platform/QtMessageBox.h"
#include "platform/core/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace eira::test {

// The message box on screen, as the user has it: it takes the focus and runs its own event loop. A timer
// presses its default button, or the button of the text given ("Ja"); what it was asked is counted. Past a
// handful of boxes it answers without showing one, so that a list that asks for ever ends the test instead
// of hanging it.
class BoxesOnScreen : public platform::MessageBox {
public:
    explicit BoxesOnScreen(const QString& press = {})
    {
        closer_.setInterval(30);
        QObject::connect(&closer_, &QTimer::timeout, [press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                if (!press.isEmpty() && QString(b->text()).remove(QLatin1Char('&')) == press) {
                    b->click();
                    return;
                }
            box->defaultButton()->click();
        });
        closer_.start();
    }
    int show(const platform::MessageRequest& request) override
    {
        asked << request.text;
        return asked.size() > kMost ? request.defaultButton : real_.show(request);
    }
    QStringList asked;

private:
    static constexpr int kMost = 5;
    platform::QtMessageBox real_;
    QTimer closer_;
};

} // namespace eira::test
