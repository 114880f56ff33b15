#include "fdv/Lists.h"

#include "platform/Desktop.h"
#include "ui/Icons.h"

#include <QPushButton>
#include <QUrl>

namespace eira::fdv {

ui::BrowseSpec registerList(const QString& procedure, const QString& title, data::TableRef table,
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

} // namespace eira::fdv
