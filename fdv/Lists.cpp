#include "fdv/Lists.h"

#include "data/Fields.h"
#include "fdv/core/Investments.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/MessageBox.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include "platform/Desktop.h"
#include "ui/Icons.h"
#include "ui/Sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace eira::fdv {

ui::BrowseSpec registerList(ui::ProcedureId procedure, const QString& title, data::TableRef table,
                            data::KeyRef key)
{
    ui::BrowseSpec desc;
    desc.procedure = procedure;
    desc.title = title;
    desc.table = table;
    desc.orders = {{QString(), key}};
    desc.deleteText = QStringLiteral("&Slett");
    desc.selectTip = QStringLiteral("Velg post");
    desc.insertTip = QStringLiteral("Ny post");
    desc.changeTip = QStringLiteral("Endre post");
    desc.deleteTip = QStringLiteral("Slett post");
    desc.closeTip = QStringLiteral("Lukk dette vinduet");
    return desc;
}

QPushButton* addMailButton(ui::BrowseWindow* list, const QString& tip,
                           std::function<QString(const data::Record&)> address,
                           std::function<bool(const data::Record&)> enabled)
{
    QPushButton* mail = list->addButton(QString(), tip);
    mail->setIcon(ui::Icons::get(u"mail"));
    const auto follow = [list, mail, enabled] {
        const data::Record* row = list->currentRecord();
        mail->setEnabled(row && (!enabled || enabled(*row)));
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, mail, follow);
    QObject::connect(mail, &QPushButton::clicked, list, [list, address] {
        const data::Record* row = list->currentRecord();
        if (!row)
            return;
        const QUrl url = platform::mailtoUrl(address(*row));
        platform::desktop().open(url.isValid() ? url : QUrl(QStringLiteral("mailto:")));
    });
    follow();
    return mail;
}

ui::Lookup indexTypeLookup()
{
    return {.table = Tables::I_Type,
            .key = I_T::I_TYPE,
            .keyField = I_T::INDEKS_TYPE,
            .list = lease::ids::BrowIndeks_type,
            .nameField = I_T::BETEGNELSE,
            .tip = QStringLiteral("Tabell indekstyper")};
}

bool requireFourDigitYear(ui::FormWindow& form, data::FieldRef field, const QString& what, bool blankAllowed)
{
    const QString year = form.record().text(field);
    if (isFourDigitYear(year) || (blankAllowed && year.trimmed().isEmpty()))
        return true;
    platform::messages().ask(QStringLiteral("%1 skrives med fire sifre.").arg(what));
    if (QWidget* entry = form.control(field))
        form.focusOn(entry);
    return false;
}

SheetListWindow::SheetListWindow(std::shared_ptr<ui::Context> context, ui::ProcedureId procedure,
                                 const QString& title)
    : ProcedureWindow(context, procedure), mode_(context->Foresporsel())
{
    setWindowTitle(title);
    layout_ = new QVBoxLayout(this);
    sheet_ = new ui::Sheet(this, mode_);
    layout_->addWidget(sheet_, 1);
}

void SheetListWindow::finish(QSize size)
{
    connect(sheet_->master(), &ui::BrowseWindow::chosen, this, [this] {
        context().answer(ui::Completed);
        answered_ = true;
        close();
    });
    auto* closeButton = new QPushButton(QStringLiteral("Lukk"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    layout_->addLayout(bottom);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    sheet_->reload();
    resize(size);
}

void SheetListWindow::closeEvent(QCloseEvent* event)
{
    if (!answered_)
        context().answer(mode_ == ui::Select ? ui::Cancelled : ui::Completed);
    ui::ProcedureWindow::closeEvent(event);
}

} // namespace eira::fdv
