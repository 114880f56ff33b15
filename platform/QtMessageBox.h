#pragma once

#include "platform/core/MessageBox.h"

class QWidget;

namespace eira::platform {

// The message box on screen: a modal QMessageBox with the buttons in the
// order given, so that the n-th button answers n.
class QtMessageBox : public MessageBox {
public:
    int show(const MessageRequest& request) override;
};

// Makes the widget box the program's default message box; a program with a
// window system calls it once at start.
void useWidgetMessageBox();

} // namespace eira::platform
