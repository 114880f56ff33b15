/*
 * Builds the tab that shows conditions and their measures as a tree under one root, and opens the
 * forms that add, change or delete them. reload() reads the rows and stores each row's key in the
 * item's user roles; mayOpen() and act() read those roles back, so the role numbers must agree
 * across the three. The context menu, the double-click and the three buttons all end in act(),
 * which passes a primed record to another form and reloads once that form answers Completed. The
 * lease comes from the shared ObjectState and the building number from the form's record; without
 * a lease the tree holds its root only.
 */
#include "lease/LeaseObjectFormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/EnteredValue.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseRooms.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/DragIds.h"
#include "ui/Entries.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowAction.h"

#include <QDate>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace eira::lease {

namespace objectform {

// The conditions of the lease's tenant on the building in the lease's year, each with its measures.
class ConditionTree : public QTreeWidget {
public:
    ConditionTree(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* parent)
        : QTreeWidget(parent), form_(&form), s_(std::move(s))
    {
        setObjectName(QStringLiteral("tilstander"));
        setHeaderHidden(true);
        setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu works on the current item; the position only decides where the menu appears.
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            QMenu menu(this);
            QAction* add = menu.addAction(QStringLiteral("&Ny"));
            QAction* change = menu.addAction(QStringLiteral("&Endre"));
            QAction* remove = menu.addAction(QStringLiteral("&Slett"));
            add->setEnabled(mayOpen(true));
            change->setEnabled(mayOpen(false));
            remove->setEnabled(mayOpen(false));
            // The position arrives in viewport coordinates, so the viewport does the mapping.
            // exec() gives null when the menu is dismissed, which matches none of the three
            // actions.
            QAction* chosen = menu.exec(viewport()->mapToGlobal(at));
            if (chosen == add)
                act(ui::Insert);
            else if (chosen == change)
                act(ui::Change);
            else if (chosen == remove)
                act(ui::Delete);
        });
        // A double-click on the root does nothing, since mayOpen(false) refuses that kind.
        connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { act(ui::Change); });
        auto* expand = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right), this);
        // Limited to the tree's own focus, so that Ctrl+Right and Ctrl+Left still move by word in
        // the form's text entries.
        expand->setContext(Qt::WidgetShortcut);
        connect(expand, &QShortcut::activated, this, [this] {
            if (QTreeWidgetItem* i = currentItem())
                i->setExpanded(true);
        });
        auto* collapse = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left), this);
        collapse->setContext(Qt::WidgetShortcut);
        connect(collapse, &QShortcut::activated, this, [this] {
            if (QTreeWidgetItem* i = currentItem())
                i->setExpanded(false);
        });
    }

    // Node kinds, in the item's user data.
    enum Kind { Root, Condition, Measure };

    // Rebuilds the whole tree from the data layer and puts back, by id, which conditions were
    // expanded and which item was current.
    void reload()
    {
        // Collected before clear(), which deletes the items. Only the conditions need remembering:
        // the root is always expanded again and measures have no children.
        QSet<QString> expanded;
        for (int i = 0; topLevelItemCount() > 0 && i < topLevelItem(0)->childCount(); ++i)
            if (topLevelItem(0)->child(i)->isExpanded())
                expanded.insert(topLevelItem(0)->child(i)->data(0, Qt::UserRole + 1).toString());
        // Kept as the id text, because a pointer to the item would dangle after clear().
        const QString current =
            currentItem() ? currentItem()->data(0, Qt::UserRole + 1).toString() : QString();
        clear();
        auto* root = new QTreeWidgetItem(this, {QStringLiteral("Tilstander")});
        root->setIcon(0, ui::Icons::get(u"Folder"));
        root->setData(0, Qt::UserRole, Root);
        root->setData(0, Qt::UserRole + 1, QStringLiteral("root"));
        root->setExpanded(true);
        // The root is current from the start, so there is an item to add to even if a read fails
        // or the earlier current row is gone.
        setCurrentItem(root);
        if (!s_->lease || !form_)
            return;
        data::DataLayer& layer = form_->context().data();
        data::RowSet conditions;
        conditions.key = TIS::TILSTAND_KEY9;
        // The key narrows the read to the tenant and the lease's year; the building is then
        // filtered by the separate condition.
        conditions.range = {s_->lease->value(L_A::LEIETAKER_NR), s_->lease->value(L_A::AAR)};
        conditions.where = {
            {TIS::BYGNING_NR, data::Condition::Equal, form_->record().value(L_B::BYGNING_NR)}};
        data::FileManager& tis = layer.file(Tables::Tilstand);
        // A failed read is reported by the data layer; the tree then shows what it has, and the window stays.
        const auto conditionRows =
            tis.rows(conditions, {TIS::AAR, TIS::NUMMER, TIS::KORT_BESKRIVELSE, TIS::UTFORT_DATO,
                                  TIS::TILTAK_BESTILT_DATO, TIS::TILTAK_VURDERT_DATO});
        if (!conditionRows)
            return;
        // The indexes follow the field list of the read: c[0] and c[1] are the key, c[2] the
        // description, c[3] to c[5] the done, ordered and assessed dates. Reordering that list
        // means changing them here.
        for (const QVariantList& c : *conditionRows) {
            auto* node = new QTreeWidgetItem(root, {QStringLiteral("Tilstand %1-%2 %3")
                                                        .arg(c[0].toString().trimmed(), c[1].toString(),
                                                             Record::clipText(c[2].toString()).trimmed())});
            node->setIcon(0, stateIcon(c[3].toInt(), c[4].toInt(), c[5].toInt()));
            node->setData(0, Qt::UserRole, Condition);
            // The prefix keeps a condition and a measure with the same key apart: year 2024 and
            // number 7 give T:2024:7 here and M:2024:7 for a measure.
            const QString id = QStringLiteral("T:%1:%2").arg(c[0].toString(), c[1].toString());
            node->setData(0, Qt::UserRole + 1, id);
            // Roles +2 and +3 hold the item's own key, for conditions and measures alike; act()
            // looks the record up with them.
            node->setData(0, Qt::UserRole + 2, c[0]);
            node->setData(0, Qt::UserRole + 3, c[1]);
            data::RowSet measures;
            measures.key = TIT::TILTAK_KEY7;
            measures.range = {c[0], c[1]};
            const auto measureRows = layer.file(Tables::Tiltak)
                                         .rows(measures, {TIT::AAR, TIT::NUMMER, TIT::TILTAK_BESTILT_DATO,
                                                          TIT::UTFORT_DATO, TIT::TILTAK_VURDERT_DATO});
            // Ends the whole fill, not just this condition: later conditions are left out and the
            // root stays current.
            if (!measureRows)
                return;
            for (const QVariantList& m : *measureRows) {
                auto* leaf =
                    new QTreeWidgetItem(node, {QStringLiteral("Tiltak: %1-%2 Bestilt: %3 Ferdig: %4")
                                                   .arg(m[0].toString().trimmed(), m[1].toString(),
                                                        shortDate(m[2].toInt()), shortDate(m[3].toInt()))});
                // Here the ordered date is read before the done date, so m[3] comes first to fit
                // the parameter order of stateIcon().
                leaf->setIcon(0, stateIcon(m[3].toInt(), m[2].toInt(), m[4].toInt()));
                leaf->setData(0, Qt::UserRole, Measure);
                leaf->setData(0, Qt::UserRole + 1,
                              QStringLiteral("M:%1:%2").arg(m[0].toString(), m[1].toString()));
                leaf->setData(0, Qt::UserRole + 2, m[0]);
                leaf->setData(0, Qt::UserRole + 3, m[1]);
                // A measure also carries its condition's key in roles +4 and +5, so that a new
                // measure can be added from a sibling.
                leaf->setData(0, Qt::UserRole + 4, c[0]);
                leaf->setData(0, Qt::UserRole + 5, c[1]);
            }
            node->setExpanded(expanded.contains(id));
        }
        // An id that no longer exists matches nothing and leaves the root current. The same goes
        // for the empty id of the first load, as every item has an id.
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toString() == current)
                setCurrentItem(*it);
    }

    // Whether the current item allows adding, or else changing and deleting. Adding on the root
    // means a condition, adding on a condition or a measure means a measure; the root itself can't
    // be changed or deleted. A form opened for viewing, a missing lease or an unregistered target
    // form refuses everything.
    bool mayOpen(bool adding) const
    {
        const QTreeWidgetItem* i = currentItem();
        if (!i || !form_ || form_->request() == ui::View || !s_->lease)
            return false;
        const int kind = i->data(0, Qt::UserRole).toInt();
        if (adding)
            return ui::isRegistered(kind == Root ? fdv::ids::FormTilstand : fdv::ids::FormTiltak);
        if (kind == Root)
            return false;
        return ui::isRegistered(kind == Condition ? fdv::ids::FormTilstand : fdv::ids::FormTiltak);
    }

    // Opens the form that fits the request and the current item. It asks mayOpen() again because a
    // double-click gets here without passing a disabled button; that check also ensures the form
    // and the lease used below exist.
    void act(quint8 request)
    {
        QTreeWidgetItem* i = currentItem();
        if (!mayOpen(request == ui::Insert) || !i)
            return;
        data::DataLayer& layer = form_->context().data();
        const int kind = i->data(0, Qt::UserRole).toInt();
        const QString thisYear = QString::number(QDate::currentDate().year());
        ui::ProcedureId id = fdv::ids::FormTiltak;
        Record primed;
        if (request == ui::Insert && kind == Root) {
            id = fdv::ids::FormTilstand;
            primed = layer.record(Tables::Tilstand);
            primed.clear();
            primed.set(TIS::AAR, thisYear);
            primed.set(TIS::BYGNING_NR, form_->record().value(L_B::BYGNING_NR));
            primed.set(TIS::LEIETAKER_NR, s_->lease->value(L_A::LEIETAKER_NR));
        } else if (request == ui::Insert) {
            // Both cases lead to the same condition: adding on condition 2024-3 reads roles +2 and
            // +3, adding on a measure beneath it reads +4 and +5, and each gives 2024 and 3.
            const QVariant year = i->data(0, Qt::UserRole + (kind == Condition ? 2 : 4));
            const QVariant number = i->data(0, Qt::UserRole + (kind == Condition ? 3 : 5));
            primed = layer.record(Tables::Tiltak);
            primed.clear();
            primed.set(TIT::AAR_TILSTAND, year);
            primed.set(TIT::NUMMER_TILSTAND, number);
            primed.set(TIT::AAR, year.toString().trimmed().isEmpty() ? thisYear : year.toString());
            primed.set(TIT::NUMMER, 0);
        } else {
            const QVariant year = i->data(0, Qt::UserRole + 2);
            const QVariant number = i->data(0, Qt::UserRole + 3);
            // The item holds only the key and the shown text, so the full record is read afresh.
            // If none is found, no form opens.
            std::optional<Record> found =
                kind == Condition ? layer.file(Tables::Tilstand).find(TIS::TILSTAND_KEY1, {year, number})
                                  : layer.file(Tables::Tiltak).find(TIT::TILTAK_KEY1, {year, number});
            if (!found)
                return;
            id = kind == Condition ? fdv::ids::FormTilstand : fdv::ids::FormTiltak;
            primed = *found;
        }
        // The answer may come after the tree has been destroyed, so the callback holds a guarded
        // pointer. Any answer but Completed leaves the tree as it was.
        QPointer<ConditionTree> self(this);
        ui::callFrom(form_, id, request, {primed}, [self](quint8 answer) {
            if (self && answer == ui::Completed)
                self->reload();
        });
    }

private:
    static QString shortDate(qint32 day)
    {
        // Day number 0 stands for no date and gives an empty text.
        return day == 0 ? QString() : platform::dateOfDayNumber(day).toString(QStringLiteral("dd.MM.yy"));
    }
    // The furthest step reached decides: done beats ordered, ordered beats assessed. With done 0
    // and both other dates set the point is yellow; with all three at 0 it is red.
    static QIcon stateIcon(qint32 done, qint32 ordered, qint32 assessed)
    {
        if (done != 0)
            return ui::Icons::get(u"PointGreen");
        if (ordered != 0)
            return ui::Icons::get(u"PointYellow");
        if (assessed != 0)
            return ui::Icons::get(u"PointBlue");
        return ui::Icons::get(u"PointRed");
    }

    QPointer<ui::FormWindow> form_;
    std::shared_ptr<ObjectState> s_;
};

void addConditionsTab(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page)
{
    auto* tree = new ConditionTree(form, s, page);
    tree->setMinimumHeight(200);
    form.addRow(tree, page);
    std::vector<ui::Place> buttons;
    // The order matters: the enabling below addresses the buttons as made[0], made[1] and made[2].
    const std::pair<const char*, quint8> actions[] = {
        {"&Ny", ui::Insert}, {"&Endre", ui::Change}, {"&Slett", ui::Delete}};
    std::vector<QPushButton*> made;
    for (const auto& [text, request] : actions) {
        auto* b = new QPushButton(QString::fromUtf8(text), page);
        const quint8 r = request;
        QObject::connect(b, &QPushButton::clicked, tree, [tree, r] { tree->act(r); });
        buttons.push_back(b);
        made.push_back(b);
    }
    buttons.push_back(ui::stretch());
    form.addRow(ui::holder(ui::row(std::move(buttons)), page), page);
    // Applies the rules of the context menu to the buttons. The vector of pointers is copied into
    // the function, since it outlives this call.
    const auto follow = [tree, made] {
        made[0]->setEnabled(tree->mayOpen(true));
        made[1]->setEnabled(tree->mayOpen(false));
        made[2]->setEnabled(tree->mayOpen(false));
    };
    // Connected before the first reload(), which moves the current item and so already runs it.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, follow);
    tree->reload();
    follow();
}

} // namespace objectform

} // namespace eira::lease
