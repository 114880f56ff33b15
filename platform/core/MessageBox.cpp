#include "platform/core/MessageBox.h"

#include <QDebug>

namespace eira::platform {

namespace {

// Without a window system nobody can answer: the question is logged and its
// default button taken, so a batch run never waits for a box it cannot show.
class UnattendedMessageBox : public MessageBox {
public:
    int show(const MessageRequest& request) override
    {
        qWarning().noquote() << request.title << request.text;
        return request.defaultButton;
    }
};

MessageBox*& defaultBox()
{
    static MessageBox* box = nullptr;
    return box;
}

} // namespace

void setDefaultMessageBox(MessageBox* box)
{
    defaultBox() = box;
}

MessageBox& messages()
{
    if (MessageBox* installed = Installed<MessageBox>::current())
        return *installed;
    if (MessageBox* box = defaultBox())
        return *box;
    static UnattendedMessageBox unattended;
    return unattended;
}

} // namespace eira::platform
