#pragma once

#include "platform/core/MessageBox.h"

#include <QList>

namespace eira::platform {

// Answers boxes from a script and remembers what was asked. Unscripted boxes
// get their default button, so a test sees every question it did not expect
// in asked() rather than hanging on a box nobody presses.
class ScriptedMessageBox : public MessageBox {
public:
    int show(const MessageRequest& request) override;

    void answer(int button) { answers_.append(button); }
    void answer(std::initializer_list<int> buttons) { answers_.append(QList<int>(buttons)); }

    const QList<MessageRequest>& asked() const { return asked_; }
    const MessageRequest& last() const { return asked_.last(); }
    bool pending() const { return !answers_.isEmpty(); }
    void clear();

private:
    QList<int> answers_;
    QList<MessageRequest> asked_;
};

} // namespace eira::platform
