/*
 * Lets the user edit the file paths stored for documents, drawings and leases, and replace an old
 * text in them with a new one in bulk. The main window builds one in-place list per tab from
 * listOf and hands the bulk change to endreFilnavn. That coroutine checks the rights, opens the
 * correction dialog with the highlighted row's path, and waits for it to close. The dialog passes
 * its two texts back through a shared Answer, while its check box goes through the shared value
 * Konverter_alle. The rewrite then runs without yielding, after which the lists are refreshed and
 * a report is shown.
 */
#include "shell/KonverterKatalog.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "platform/FileDialogs.h"
#include "platform/core/MessageBox.h"
#include "property/core/PathConversion.h"
#include "shell/Globals.h"
#include "shell/SharedValues.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/Entries.h"
#include "ui/FormEnvironment.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <qcoro/qcorotimer.h>

namespace eira::shell {

namespace {

using property::PathTable;

// Both windows are built with this one id, and its name is also the key for the rights asked of
// the lists and of endreFilnavn.
constexpr ui::ProcedureId kProcedure = shell::ids::Konverter_Katalog;

// Describes the list on one tab: 0 is documents, 1 drawings, and any other index leases. The tab
// titles, lists_ and endreFilnavn rely on the same numbering, so a change of order must be made in
// all of them.
ui::BrowseSpec listOf(int tab)
{
    ui::BrowseSpec desc;
    desc.procedure = kProcedure;
    desc.filterEntry = false;
    // The paths are edited in place, row by row, by the system user alone.
    desc.inPlace = true;
    desc.rightsName = ui::procedureName(kProcedure);
    // The same level that endreFilnavn demands before a bulk change; keep the two equal.
    desc.editRights = 4;
    desc.deleteText = QStringLiteral("&Slett");
    switch (tab) {
    case 0:
        desc.table = Tables::Dokumenter;
        desc.orders = {{QString(), DOK::DOKUMENT_KEY1}};
        desc.columns = {ui::edited(DOK::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s50")),
                        ui::edited(DOK::FILNAVN, QStringLiteral("Filnavn"), QStringLiteral("@s200"))};
        break;
    case 1:
        desc.table = Tables::Tegninger;
        desc.orders = {{QString(), TEG::TEGNING_KEY1}};
        desc.columns = {
            ui::edited(TEG::BYGNING_NR, QStringLiteral("Bygning nr"), QStringLiteral("@s11")),
            ui::edited(TEG::TEGNING_NR, QStringLiteral("Tegning nr"), QStringLiteral("@n14")),
            ui::edited(TEG::TEGNING_BETEGNELSE, QStringLiteral("Tegning betegnelse"), QStringLiteral("@s50")),
            ui::edited(TEG::FILNAVN, QStringLiteral("Filnavn"), QStringLiteral("@s200"))};
        break;
    default:
        desc.table = Tables::Leieavtale;
        desc.orders = {{QString(), L_A::LEIEAVTALE_KEY}};
        desc.columns = {ui::edited(L_A::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
                        ui::edited(L_A::AVTALE_NR, QStringLiteral("Avtale nr"), QStringLiteral("@n7.B")),
                        ui::edited(L_A::FIL_NAVN, QStringLiteral("Fil navn"), QStringLiteral("@s255")),
                        ui::edited(L_A::MAL_NAVN, QStringLiteral("Mal navn"), QStringLiteral("@s255"))};
        break;
    }
    return desc;
}

} // namespace

QCoro::Task<> Konverter_Katalog(std::shared_ptr<ui::Context> context)
{
    auto* window = new KonverterKatalogWindow(std::move(context));
    co_await window->run();
}

KorrigerFilreferanse::KorrigerFilreferanse(std::shared_ptr<ui::Context> context, const QString& label,
                                           const QString& path, const QString& folder,
                                           std::shared_ptr<Answer> answer, QWidget* parent)
    : ui::ProcedureWindow(std::move(context), kProcedure, parent), answer_(std::move(answer))
{
    // Each correction starts with its own table alone: a second one must not rewrite every table because
    // the first did.
    glo().Konverter_alle = 0;
    // Keeps the dialog a top-level window even when it is given a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Korriger filreferanse"));
    auto* heading = new QLabel(label, this);
    old_ = new QLineEdit(path, this);
    new_ = new QLineEdit(path, this);
    // A long path shows from its beginning, in an entry as wide as the kit allows.
    for (QLineEdit* entry : {old_, new_}) {
        // Qt also cuts text that is already in the entry: a path of 230 characters would keep its
        // first 200. endreFilnavn cuts lease paths to this same length beforehand.
        entry->setMaxLength(200);
        ui::tellRefusedKeys(entry);
        ui::fitToCharacters(entry, 200);
        entry->setCursorPosition(0);
    }
    dots_ = new QToolButton(this);
    dots_->setText(QStringLiteral("..."));
    dots_->setToolTip(QStringLiteral("Velg en katalog"));
    // The choice is not part of Answer: the box is bound to the shared value cleared above, and
    // endreFilnavn reads that value after the dialog has closed.
    all_ = new ui::BoundCheck(values::Konverter_alle.shared<bool>(), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Avbryt"), this);
    ui::layOut(this, ui::column({heading,
                                 ui::form({{QStringLiteral("Gammel referanse:"), old_},
                                           {QStringLiteral("Ny referanse"), ui::row({{new_, 1}, dots_})}}),
                                 all_, ui::row({ui::stretch(), ok_, cancel_})}));
    // The folder is captured by value, since the constructor's reference may be gone by the time
    // of a click.
    connect(dots_, &QToolButton::clicked, this, [this, folder] {
        // A cancelled choice keeps the text.
        if (const auto chosen =
                platform::fileDialogs().chooseFolder(QStringLiteral("Velg en katalog"), folder))
            new_->setText(*chosen);
    });
    // A refused old text leaves the dialog open with the focus on that entry. The new text is not
    // checked here, so an empty one is accepted.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (!property::isUsableOldText(old_->text())) {
            platform::messages().ask(QStringLiteral("Gammel referanse kan ikke være tom."));
            old_->setFocus();
            return;
        }
        *answer_ = {true, old_->text(), new_->text()};
        // The answer has to be filled before this, because closing is what lets endreFilnavn go on
        // and read it.
        close();
    });
    // Closing this way leaves Answer::accepted false, which endreFilnavn takes as a cancel.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
}

KonverterKatalogWindow::KonverterKatalogWindow(std::shared_ptr<ui::Context> context)
    : ui::ProcedureWindow(std::move(context), kProcedure)
{
    setWindowTitle(QStringLiteral("Konverter kataloger"));
    tabs_ = new ui::Tabs(this);
    const QString titles[] = {QStringLiteral("Dokumenter"), QStringLiteral("Tegninger"),
                              QStringLiteral("Avtaler")};
    // The count must match both the titles above and the size of lists_.
    for (int tab = 0; tab < 3; ++tab) {
        QWidget* page = tabs_->addPage(titles[tab]);
        ui::BrowseSpec desc = listOf(tab);
        desc.parent = page;
        // The window has its own "Avslutt" button for all the tabs.
        desc.closeButton = false;
        lists_[size_t(tab)] = ui::listWindow(contextPointer(), std::move(desc));
        ui::layOut(page, ui::column({lists_[size_t(tab)]}));
    }
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("Melding"));
    change_ = new QPushButton(QStringLiteral("Endre filnavn"), this);
    change_->setToolTip(QStringLiteral("Endre filnavn"));
    auto* close = new QPushButton(QStringLiteral("Avslutt"), this);
    ui::layOut(this, ui::column({{tabs_, 1}, progress_, ui::row({change_, ui::stretch(), close})}));
    // The returned task is dropped, so the coroutine outlives this handler and must itself watch
    // for the window being deleted.
    connect(change_, &QPushButton::clicked, this, [this] { endreFilnavn(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(700, 450);
}

QCoro::Task<> KonverterKatalogWindow::endreFilnavn()
{
    // Checked before anything opens, as the bulk change does not pass through the lists and their
    // own editRights.
    if (ui::formEnvironment().rights(ui::procedureName(kProcedure)) < 4) {
        platform::messages().ask(QStringLiteral("Kun tilgang for systembruker!"), QStringLiteral("Advarsel!"),
                                 platform::MessageIcon::Exclamation);
        co_return;
    }
    const int tab = tabs_->currentIndex();
    const data::Record* row = lists_[size_t(tab)]->currentRecord();
    QString path;
    // Without a highlighted row the path stays empty, and the dialog opens with both entries
    // blank.
    if (row)
        path = tab == 0   ? row->text(DOK::FILNAVN)
               : tab == 1 ? row->text(TEG::FILNAVN)
                          : row->text(L_A::FIL_NAVN).left(200);
    // Leases on tab 2 share the label and, below, the directory of the documents.
    const QString label = tab == 1 ? QStringLiteral("Tegninger") : QStringLiteral("Dokumenter");
    // The folder choice starts in the dataset's directory of the tab's files, which may be stored with "\\".
    const QString folder = data::Record::clipText(data::DataLayer::currentDataset().text(
                                                      tab == 1 ? DAT::TEGNINGSFILER : DAT::DOKUMENTFILER))
                               .trimmed()
                               .replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The window can be deleted while the coroutine is suspended, so this is tested after each
    // wait before any member is used.
    QPointer<KonverterKatalogWindow> self(this);
    auto answer = std::make_shared<KorrigerFilreferanse::Answer>();
    // A window of its own: as a child it would be blocked with the window it is modal to.
    correction_ = new KorrigerFilreferanse(contextPointer(), label, path, folder, answer, nullptr);
    co_await correction_->runModal();
    if (!self || !answer->accepted)
        co_return;
    // The closed dialog goes and the windows under it are drawn again before the work holds the event
    // loop: it would otherwise stand as an empty frame behind the report.
    const std::chrono::milliseconds nextTurn(0);
    // A wait of zero still returns to the event loop once, and the window may go during that turn
    // too; hence the second test.
    co_await QCoro::sleepFor(nextTurn);
    if (!self)
        co_return;
    const QString from = answer->oldText;
    const QString to = answer->newText;

    std::vector<PathTable> tables;
    // With the box ticked all three tables are rewritten whichever tab is open; otherwise only the
    // open tab's, so tab 1 gives just Tegninger.
    if (glo().Konverter_alle)
        tables = {PathTable::Dokumenter, PathTable::Tegninger, PathTable::Leieavtale};
    else
        tables = {tab == 0 ? PathTable::Dokumenter : tab == 1 ? PathTable::Tegninger : PathTable::Leieavtale};
    // Repaints at once because the event loop does not run during the conversion, and an ordinary
    // update would not show until it ended.
    const property::ConversionProgress progress = [this](const QString& text) {
        progress_->setText(text);
        progress_->repaint();
        return true;
    };
    const property::PathConversionRun run =
        property::convertPaths(context().data(), tables, from, to, progress);
    // All the lists are read again, not just the open one, since the run may have covered every
    // table.
    for (ui::BrowseWindow* list : lists_)
        list->refresh();
    // The report's line breaks are handed to the message box as bars: "a\nb" is passed as "a|b".
    platform::messages().ask(property::conversionReport(run).replace(QLatin1Char('\n'), QLatin1Char('|')),
                             QStringLiteral("Konverter kataloger"));
}

} // namespace eira::shell
