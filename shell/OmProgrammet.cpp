/*
 * Builds the About window and runs it as a procedure. The starting function hands the caller's
 * context to a new window and awaits its run, so the caller goes on once that run has ended. The
 * constructor does all the rest: it gathers labels, links and buttons into one column from top to
 * bottom, then lays that column out in a single step. Both links lead out through Aapne_fil, while
 * the buttons only close the window.
 */
#include "shell/OmProgrammet.h"

#include "shell/LinkLabel.h"
#include "shell/ProductInfo.h"
#include "shell/ShellOpen.h"
#include "shell/ShellProcedureIds.h"
#include "ui/Layout.h"

#include <QLabel>
#include <QPushButton>

#include <vector>

namespace eira::shell {

namespace {

QLabel* boldLabel(const QString& text, double scale, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // The scale multiplies the inherited size, so 2.0 makes 9 points into 18 and 1.0 changes
    // nothing but the weight. The inherited font must be sized in points, since Qt answers -1 for
    // one sized in pixels.
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

} // namespace

QString OmProgrammetWindow::webAddress()
{
    return QStringLiteral("https://eiravolding.example/");
}

QString OmProgrammetWindow::supportAddress()
{
    return QStringLiteral("support@eiravolding.example");
}

QCoro::Task<> OmProgrammet(std::shared_ptr<ui::Context> context)
{
    auto* window = new OmProgrammetWindow(std::move(context));
    co_await window->run();
}

OmProgrammetWindow::OmProgrammetWindow(std::shared_ptr<ui::Context> context)
    : ui::ProcedureWindow(std::move(context), shell::ids::OmProgrammet)
{
    setWindowTitle(QStringLiteral("Om programmet"));
    QLabel* name = boldLabel(productName(), 2.0, this);
    QLabel* version = boldLabel(QStringLiteral("Versjon 2.1 - 30.06.16"), 1.0, this);
    std::vector<ui::Place> about = {name, version, ui::spacing(8),
                                    new QLabel(QStringLiteral("Programmet er utviklet av:"), this)};
    for (const char* line : {"Eiravolding-prosjektet", "Postboks 100", "9999 Eksempelby"})
        about.push_back(new QLabel(QString::fromUtf8(line), this));

    web_ = new LinkLabel(webAddress(), this);
    web_->setObjectName(QStringLiteral("web"));
    mail_ = new LinkLabel(supportAddress(), this);
    mail_->setObjectName(QStringLiteral("email"));
    // The prompts in a column of their own, as wide as the wider: the addresses start under each other.
    about.push_back(ui::spacing(8));
    about.push_back(ui::row({ui::column({new QLabel(QStringLiteral("Internett"), this),
                                         new QLabel(QStringLiteral("Email:"), this)}),
                             {ui::column({web_, mail_}), 1}}));
    // The address functions are static, so the lambda captures nothing; `this` as the receiver
    // ends the connection with the window.
    connect(web_, &LinkLabel::activated, this, [] { Aapne_fil(webAddress()); });
    // The label shows the bare address; the mailto: prefix is added only here, to make it a URL
    // that a mail program takes.
    connect(mail_, &LinkLabel::activated, this,
            [] { Aapne_fil(QStringLiteral("mailto:") + supportAddress()); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setToolTip(QStringLiteral("Ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
    cancel->setToolTip(QStringLiteral("Avbryt"));
    // There is no help file on this platform; the button keeps its place.
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setToolTip(QStringLiteral("Hjelp"));
    help->setEnabled(false);
    about.push_back(ui::spacing(8));
    about.push_back(ui::row({ui::stretch(), ok, cancel, help}));
    // The list is moved away here, so each row has to be added before this line.
    ui::layOut(this, ui::column(std::move(about)).fixedSize());
    // The window holds nothing to save, so OK and Avbryt do the same.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

} // namespace eira::shell
