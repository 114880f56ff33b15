/*
 * Lists the texts of one type with the heading and footer of the highlighted row below, and edits
 * a single text in a form. The type shown lives in one string that the range, the type filter and
 * the priming of a new row share, so a choice in the filter governs all three at once. The first
 * load waits until the two memos are connected to the list, since it is the list's signals that
 * fill them.
 */
#include "lease/InvoiceTexts.h"

#include "data/Fields.h"
#include "lease/core/InvoiceTexts.h"
#include "lease/core/LeaseProcedureIds.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace eira::lease {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormFakturaTekst{"FormFakturaTekst"};

namespace {

using data::Record;

// The parent owns the memo. The text can be selected but not typed in, so editing stays with the
// form.
QPlainTextEdit* shownMemo(QWidget* parent, const QString& name, const QString& tip)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setToolTip(tip);
    memo->setMaximumHeight(90);
    // Tab moves on to the next control instead of staying in the memo.
    memo->setTabChangesFocus(true);
    return memo;
}

} // namespace

QCoro::Task<> BrowFaktura_tekster(std::shared_ptr<ui::Context> context)
{
    const bool choosing = context->request() == ui::Select;
    // A copy, so that the type and number asked for are still at hand after the refresh below,
    // whatever the buffer holds by then.
    const Record primed = context->record(Tables::Faktura_tekster);
    QString start = choosing ? primed.text(FAT::TYPE) : shell::glo().Type.text();
    if (allInvoiceTextTypes(start))
        start = kInvoiceTextTypes.first();
    // On the heap because the callbacks in the spec hold it too, and the spec is moved into the
    // window.
    auto type = std::make_shared<QString>(start);

    ui::BrowseSpec desc;
    desc.procedure = lease::ids::BrowFaktura_tekster;
    desc.title = QStringLiteral("Tabell faktura-tekster");
    desc.table = Tables::Faktura_tekster;
    desc.orders = {{QString(), FAT::FAKTURA_TEKST_KEY}};
    desc.range = [type](ui::Context&) { return invoiceTextRange(*type); };
    desc.columns = {ui::shown(FAT::TEKST, QStringLiteral("Tekst"))};
    desc.filterEntry = false;
    desc.form = FormFakturaTekst;
    desc.deleteText = QStringLiteral("&Slett");
    // A new text of a kind shown is of that kind.
    desc.primeRow = [type](Record& r) {
        if (!allInvoiceTextTypes(*type))
            r.set(FAT::TYPE, *type);
    };
    // Nothing is read while the window is set up; the refresh after the connections is the first
    // load.
    desc.loadOnOpen = false;
    desc.filters = {ui::filterChoice(QStringLiteral("Type:"), kInvoiceTextTypes,
                                     {[type] { return *type; }, [type](const QString& t) { *type = t; }}),
                    ui::filterStretch()};
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    QPlainTextEdit* heading = shownMemo(list, QStringLiteral("heading"), QStringLiteral("Tekst i heading"));
    QPlainTextEdit* footer = shownMemo(list, QStringLiteral("footer"), QStringLiteral("Tekst i footer"));
    list->addBelow(heading);
    list->addBelow(footer);
    const auto showTexts = [list, heading, footer] {
        // There is no current record in an empty list, and both memos are then blanked rather than
        // left with the last row's text.
        const Record* r = list->currentRecord();
        heading->setPlainText(r ? r->text(FAT::TEKST_HEADING) : QString());
        footer->setPlainText(r ? r->text(FAT::TEKST_FOOTER) : QString());
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, list, showTexts);
    // Rows read again can bring new texts without the highlight moving, so rowChanged alone is not
    // enough.
    QObject::connect(list, &ui::BrowseWindow::refreshed, list, showTexts);
    list->refresh();
    if (choosing) {
        // At the text asked for, or the first after it.
        const QVariantList at = allInvoiceTextTypes(*type)
                                    ? QVariantList{primed.value(FAT::TYPE), primed.value(FAT::NR)}
                                    : QVariantList{primed.value(FAT::NR)};
        // With one type shown the range already fixes the type, and the number alone is the rest
        // of the key: number 3 is sought as {3}. With all types shown the type has to lead, as
        // {type, 3}.
        list->reloadAt(at);
        // Filled directly, so the memos match the row found without relying on a signal from the
        // reload.
        showTexts();
    }
    co_await list->runModal();
}

QCoro::Task<> FormFakturaTekst(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = kFormFakturaTekst;
    desc.title = QStringLiteral("Tabell purringstekster");
    desc.table = Tables::Faktura_tekster;
    desc.rightsName = QStringLiteral("Faktura_tekster");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    // Type and number are ordinary entries: a new text arrives with the list's type but can be
    // given another, and then belongs to that type's range.
    desc.build = [](ui::FormWindow& form) {
        form.addEntry(QStringLiteral("Type:"), FAT::TYPE);
        form.addEntry(QStringLiteral("Nr:"), FAT::NR);
        form.addEntry(QStringLiteral("Tekst:"), FAT::TEKST, {.tip = QStringLiteral("Forklarende tekst")});
        form.addMemo(QStringLiteral("Tekst heading:"), FAT::TEKST_HEADING);
        form.addMemo(QStringLiteral("Tekst footer:"), FAT::TEKST_FOOTER)
            ->setToolTip(QStringLiteral("Tekst i footer"));
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::lease
