/*
 * Opens the list of standard texts, for one category or for all, and the form that edits a single
 * text. The list copies the category out of the caller's record buffer once, and the title, order,
 * range and new-row values all work from that copy, so a later change to the buffer does not move
 * the open list. The list reaches the form through its `form` entry.
 */
#include "fdv/StandardTexts.h"

#include "data/Fields.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Standardtekst.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace eira::fdv {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormStandardtekst{"FormStandardtekst"};

QCoro::Task<> BrowStandardtekster(std::shared_ptr<ui::Context> context)
{
    // The category is the caller's, taken once as the list opens; blank lists every category.
    const QString category =
        data::Record::clipText(context->record(Tables::Standardtekst).text(STT::KATEGORI));
    ui::BrowseSpec desc = registerList(fdv::ids::BrowStandardtekster, standardTextsTitle(category),
                                       Tables::Standardtekst, STT::STANDARDTEKST_KEY);
    // Both entries name the same key, so the choice between them changes the range and not the
    // sorting. The rule gives 0 for a chosen category and 1 for a blank one.
    desc.orders = {{QString(), STT::STANDARDTEKST_KEY}, {QString(), STT::STANDARDTEKST_KEY}};
    desc.orderRule = [category](ui::Context&) { return category.isEmpty() ? 1 : 0; };
    // An empty list leaves the range open. A list holding a blank string would instead ask for the
    // texts whose category is blank.
    desc.range = [category](ui::Context&) {
        return category.isEmpty() ? QVariantList() : QVariantList{category};
    };
    desc.columns = {ui::shown(STT::KATEGORI, QStringLiteral("Kategori")),
                    ui::shown(STT::KODE, QStringLiteral("Kode")),
                    ui::shown(STT::BESKRIVELSE, QStringLiteral("Beskrivelse"))};
    desc.filterEntry = false;
    // A row added from the list starts in the listed category and so falls within its range.
    desc.primeRow = [category](data::Record& r) { r.set(STT::KATEGORI, category); };
    desc.form = FormStandardtekst;
    co_await ui::browse(std::move(context), std::move(desc));
}

QCoro::Task<> FormStandardtekst(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc = registerForm(kFormStandardtekst, QStringLiteral("Skjema standardtekst"),
                                     Tables::Standardtekst, QStringLiteral("Standardtekst"));
    desc.viewText = QStringLiteral("View Record");
    desc.deleteText = QStringLiteral("Tast Ok for å slette!");
    desc.build = [](ui::FormWindow& form) {
        form.addEntry(QStringLiteral("Kategori:"), STT::KATEGORI, {.tip = QStringLiteral("Kategori tekst")});
        form.addEntry(QStringLiteral("Kode:"), STT::KODE, {.tip = QStringLiteral("Kode innenfor kategori")});
        form.addEntry(QStringLiteral("Beskrivelse:"), STT::BESKRIVELSE,
                      {.tip = QStringLiteral("Beskrivelse av teksten")});
        QPlainTextEdit* text = form.addMemo(QStringLiteral("Standardtekst:"), STT::TEKST);
        text->setToolTip(QStringLiteral("Tekst"));
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
