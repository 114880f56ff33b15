#include "shell/OmProgrammet.h"

#include "shell/LinkLabel.h"
#include "shell/ProductInfo.h"
#include "shell/ShellOpen.h"
#include "shell/ShellProcedureIds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace eira::shell {

namespace {

QLabel* boldLabel(const QString& text, double scale, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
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
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(boldLabel(productName(), 2.0, this));
    layout->addWidget(boldLabel(QStringLiteral("Versjon 2.1 - 30.06.16"), 1.0, this));
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Programmet er utviklet av:"), this));
    for (const char* line : {"Eiravolding-prosjektet", "Postboks 100", "9999 Eksempelby"})
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    layout->addSpacing(8);

    auto* links = new QGridLayout;
    web_ = new LinkLabel(webAddress(), this);
    web_->setObjectName(QStringLiteral("web"));
    mail_ = new LinkLabel(supportAddress(), this);
    mail_->setObjectName(QStringLiteral("email"));
    links->addWidget(new QLabel(QStringLiteral("Internett"), this), 0, 0);
    links->addWidget(web_, 0, 1);
    links->addWidget(new QLabel(QStringLiteral("Email:"), this), 1, 0);
    links->addWidget(mail_, 1, 1);
    links->setColumnStretch(1, 1);
    layout->addLayout(links);
    connect(web_, &LinkLabel::activated, this, [] { Aapne_fil(webAddress()); });
    connect(mail_, &LinkLabel::activated, this,
            [] { Aapne_fil(QStringLiteral("mailto:") + supportAddress()); });

    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setToolTip(QStringLiteral("Ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
    cancel->setToolTip(QStringLiteral("Avbryt"));
    // There is no help file on this platform; the button keeps its place.
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setToolTip(QStringLiteral("Hjelp"));
    help->setEnabled(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

} // namespace eira::shell
