#pragma once

#include "platform/MessageBox.h"

class QWidget;

namespace eira::platform {

// The message box on screen: a modal QMessageBox with the buttons in the
// order given, so that the n-th button answers n.
class QtMessageBox : public MessageBox {
public:
    int show(const MessageRequest& request) override;
};

} // namespace eira::platform
