#pragma once

#include "ui/ProcedureWindow.h"

namespace eira::shell {

class LinkLabel;

// The program's About window: name, version, who made it, and links to the
// makers' web page and support address, opened through Aapne_fil.
QCoro::Task<> OmProgrammet(std::shared_ptr<ui::Context> context);

class OmProgrammetWindow : public ui::ProcedureWindow {
    Q_OBJECT
public:
    explicit OmProgrammetWindow(std::shared_ptr<ui::Context> context);

    static QString webAddress();
    static QString supportAddress();

    LinkLabel* webLink() const { return web_; }
    LinkLabel* mailLink() const { return mail_; }

private:
    LinkLabel* web_;
    LinkLabel* mail_;
};

} // namespace eira::shell
