/*
 * Opens the report list, a selection list for one category and the form that edits a report; both
 * lists print through Kjor_rapport. ReportListWindow adds tabs, selection fields and program
 * settings to the report list. Its fields write straight to the shell's globals and settings,
 * where the run file and the reports read them, so nothing is passed along when a report is
 * printed. Its reset() decides what is visible and runs after a tab change or an accepted value.
 * BrowRapport and SelectRapport seed the built-in reports before their lists open.
 */
#include "reports/ReportWindows.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/FileDialogs.h"
#include "platform/PrinterDialogs.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/ReportRunner.h"
#include "reports/ReportWindowsParts.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/Reports.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedValues.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/TypedValue.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <vector>

namespace eira::reports {

namespace {

using reportwindows::addChecked;
using reportwindows::Checked;
using reportwindows::clipped;
using reportwindows::kBuildingCheck;
using reportwindows::kPropertyCheck;
using reportwindows::kTenantCheck;

using data::Record;
using shell::glo;

// The tips that name the printer reports go to, renewed whenever it changes.
void showPrinter(ui::BrowseWindow* list, QPushButton* printer)
{
    // Only the tips get the clipped name; the global keeps the full one for the engine.
    const QString device = clipped(glo().PrinterDevice.text());
    list->setSelectTip(QStringLiteral("Skriv ut valgt rapport til: ") + device);
    printer->setToolTip(QStringLiteral("Valgt skriver: ") + device);
}

// Loads the highlighted report into the context's buffer and prints it; the list stays open.
QCoro::Task<> printHighlighted(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> list,
                               bool remember)
{
    if (!list)
        co_return;
    if (!list->currentRecord()) {
        // A button that does nothing looks broken: the user hears why nothing is printed.
        platform::messages().ask(QStringLiteral("Det er ingen rapport i listen å skrive ut."),
                                 QStringLiteral("Skriv ut"), platform::MessageIcon::Information);
        co_return;
    }
    // Kjor_rapport takes no record but reads the report from this buffer, so the row is copied
    // there first. The list is not touched after this line, so it may close while the report runs.
    context->record(Tables::Rapport) = *list->currentRecord();
    co_await Kjor_rapport(context);
    // The selection list passes true and goes back to this title with locate() the next time it
    // opens; the report list passes false.
    if (remember)
        glo().Siste_rapport = context->record(Tables::Rapport).text(RAP::RAPPORT);
}

// "&Skriv ut" and a double click print without closing the list; both lists share it.
void printWhenSelected(ui::BrowseSpec& desc, std::shared_ptr<ui::Context> context, bool remember)
{
    // The action is an ordinary callback, so the task is started and not awaited. It holds its own
    // copies of the context and the list pointer and does not depend on this lambda while it is
    // suspended.
    desc.selectAction = [context, remember](ui::BrowseWindow& list) {
        printHighlighted(context, QPointer<ui::BrowseWindow>(&list), remember);
    };
}

// "Skriver" chooses the printer that "&Skriv ut" prints to; both lists share it, each with its own text.
QPushButton* addPrinterChoice(ui::BrowseWindow* list, const QString& text)
{
    QPushButton* printer = list->addButton(text);
    printer->setIcon(ui::Icons::get(u"print"));
    // The choice goes to the global that both lists share. A cancelled dialog leaves the printer
    // unchanged, and the tips are renewed either way.
    QObject::connect(printer, &QPushButton::clicked, list, [list, printer] {
        const std::optional<QString> chosen = platform::printerDialogs().choosePrinter(
            QStringLiteral("Velg skriver"), glo().PrinterDevice.text());
        if (chosen)
            glo().PrinterDevice = *chosen;
        showPrinter(list, printer);
    });
    showPrinter(list, printer);
    return printer;
}

// The comment of the highlighted report, under the list.
QPlainTextEdit* addComment(ui::BrowseWindow* list)
{
    auto* comment = new QPlainTextEdit(list);
    comment->setObjectName(QStringLiteral("kommentar"));
    comment->setReadOnly(true);
    // Room for four lines of text and 12 pixels more: with a line spacing of 16 pixels the limit
    // is 4 * 16 + 12 = 76.
    comment->setMaximumHeight(comment->fontMetrics().lineSpacing() * 4 + 12);
    comment->setToolTip(QStringLiteral("Kommentar til de enkelte rapporter"));
    // The Tab key passes the box by, while a click still gives it focus so that its text can be
    // marked and copied.
    comment->setFocusPolicy(Qt::ClickFocus);
    list->addBelow(comment);
    // Both signals are needed: one follows the highlight, the other a reading of the rows anew.
    // Without a current row the box is emptied, so no comment is left from a report that is no
    // longer there.
    const auto show = [list, comment] {
        const Record* row = list->currentRecord();
        comment->setPlainText(row ? row->text(RAP::KOMMENTAR) : QString());
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, comment, show);
    QObject::connect(list, &ui::BrowseWindow::refreshed, comment, show);
    // A list may have read its rows before the box was there.
    show();
    return comment;
}

// The report list shows each report's kind by its icon and its library; the selection neither.
std::vector<ui::Column> reportColumns(bool reportList)
{
    ui::Column title = ui::shown(RAP::RAPPORT, QStringLiteral("Rapport"), QStringLiteral("@s80"));
    // The number given is one above the ReportIcon value, so a value of 0 becomes icon 1.
    if (reportList)
        title.withIcon([](const Record& r) { return int(reportIcon(r)) + 1; });
    std::vector<ui::Column> columns = {
        std::move(title), ui::shown(RAP::RAPPORTNAVN, QStringLiteral("Rapportnavn"), QStringLiteral("@s50"))};
    if (reportList)
        columns.push_back(ui::shown(RAP::RAPPFILE, QStringLiteral("Rapport File"), QStringLiteral("@s200")));
    return columns;
}

QStringList reportIcons()
{
    // The title column picks an icon by number and not by name, so the order here has to agree
    // with the values of ReportIcon.
    return {QString::fromLatin1(reportIconName(ReportIcon::Spreadsheet)),
            QString::fromLatin1(reportIconName(ReportIcon::Document)),
            QString::fromLatin1(reportIconName(ReportIcon::Printer))};
}

// The report list's window: the list with its category tabs, the selections the reports
// read, and the settings of the report programs on a tab of their own.
class ReportListWindow {
public:
    ReportListWindow(std::shared_ptr<ui::Context> context, ui::BrowseWindow* list)
        : context_(std::move(context)), list_(list)
    {}

    void build()
    {
        // The parts are added in the order in which they stand in the window. All of them must
        // exist before the reset() at the end, which uses each one without asking whether it has
        // been made.
        auto* outer = new QTabBar(list_);
        outer->setObjectName(QStringLiteral("ytreFaner"));
        outer->addTab(QStringLiteral("&Rapporter"));
        outer->addTab(QStringLiteral("&Innstillinger"));
        list_->addAbove(outer);

        tabFields_ = new QStackedWidget(list_);
        tabFields_->setObjectName(QStringLiteral("fanefelt"));
        // One page for each category in the order of ReportTab, an empty one where a category has
        // no fields, so that reset() can use the tab's number as the page index.
        for (int t = 0; t < kReportTabs; ++t)
            tabFields_->addWidget(tabBar(ReportTab(t)));
        list_->addBelow(tabFields_);
        comment_ = addComment(list_);
        under_ = underSheet();
        list_->addBelow(under_);
        settings_ = settingsPanel();
        list_->addBelow(settings_);

        addPrinterChoice(list_, QStringLiteral("S&kriver"));
        auto* copy =
            list_->addButton(QStringLiteral("Kopi"), QStringLiteral("Ny rapport med feltene fra den valgte"));
        copy->setObjectName(QStringLiteral("kopi"));
        QObject::connect(copy, &QPushButton::clicked, list_, [this] { copyReport(); });

        QObject::connect(outer, &QTabBar::currentChanged, list_, [this](int index) {
            // Index 1 is "&Innstillinger", the second tab added above.
            settingsShown_ = index == 1;
            reset();
        });
        QObject::connect(list_, &ui::BrowseWindow::tabChanged, list_, [this] { reset(); });
        reset();
    }

    // The cast holds because reportList adds one order for each category in the order of
    // ReportTab, which makes the list's tab number the category's value.
    ReportTab tab() const { return ReportTab(list_->currentTab()); }

private:
    ui::FilterBar* newBar()
    {
        auto* bar = new ui::FilterBar(context_, list_);
        // reset() shows the values of every bar in this list anew. That keeps two bars over one
        // value alike, as with the year in "aar" and "aar2". A bar made without newBar() would be
        // left out.
        bars_.push_back(bar);
        QObject::connect(bar, &ui::FilterBar::changed, list_, [this] {
            // An accepted value resets the window: a new year reads its account again.
            reset();
        });
        return bar;
    }

    QWidget* tabBar(ReportTab tab)
    {
        auto* page = new QWidget(list_);
        ui::FilterBar* bar = tabFields(tab);
        ui::layOut(page, ui::column(bar ? std::vector<ui::Place>{bar} : std::vector<ui::Place>{}).bare());
        return page;
    }

    // The fields of a category's tab, where it has any.
    ui::FilterBar* tabFields(ReportTab tab)
    {
        switch (tab) {
        case ReportTab::Properties: {
            ui::FilterBar* bar = newBar();
            addChecked(bar, context_, shell::values::Fra_eiendom.shared<QString>(),
                       QStringLiteral("Tabell eiendommer"), kPropertyCheck, false);
            addChecked(bar, context_, shell::values::Til_eiendom.shared<QString>(),
                       QStringLiteral("Tabell eiendommer"), kPropertyCheck, false);
            bar->addStretch();
            return bar;
        }
        case ReportTab::Leases: {
            ui::FilterBar* bar = newBar();
            bar->addYear(shell::values::Avtale_aar.shared<QString>(), {.widthChars = 6});
            // The lease number is a number behind a text field: toInt() turns an emptied field
            // into 0, and a stored 0 is shown as "0". Seven digits, at most 9999999, fit well
            // within an int.
            bar->addText(QString(),
                         ui::Binding<QString>{[] { return QString::number(glo().Avtale_nr); },
                                              [](const QString& t) { glo().Avtale_nr = t.toInt(); }},
                         // Every lease number the lease form takes, seven digits.
                         {.maxLength = 7,
                          .widthChars = 8,
                          .name = QStringLiteral("avtalenr"),
                          .pattern = QStringLiteral("[0-9]{0,7}")});
            auto* pickLease = new QToolButton(bar);
            pickLease->setText(QStringLiteral("..."));
            pickLease->setToolTip(QStringLiteral("Tabell over avtaler"));
            // The lease list is reached by its id in another library, so the button is greyed when
            // that procedure is not available.
            pickLease->setEnabled(ui::Callee(lease::ids::SelectLeieavtaler).available());
            bar->addWidget(pickLease);
            // chooseLease waits for another window, and the bar may be destroyed in the meantime;
            // the guarded pointer lets it find that out.
            QPointer<ui::FilterBar> leaseBar(bar);
            QObject::connect(pickLease, &QToolButton::clicked, bar,
                             [context = context_, leaseBar] { chooseLease(context, leaseBar); });
            // The index and its date are typed in their pictures, as the building form takes the same values.
            addPictureEntry(bar, QStringLiteral("Indeks:"), ui::pictures::index,
                            shell::settings::Indeks.shared<QVariant>(), QStringLiteral("indeks"));
            auto* pickIndex = new QToolButton(bar);
            pickIndex->setText(QStringLiteral("..."));
            pickIndex->setToolTip(QStringLiteral("Velg indeks"));
            pickIndex->setEnabled(ui::Callee(lease::ids::BrowIndeks).available());
            bar->addWidget(pickIndex);
            QObject::connect(pickIndex, &QToolButton::clicked, bar,
                             [context = context_] { chooseIndex(context); });
            addPictureEntry(bar, shell::settings::Indeks_dato.label, ui::pictures::date,
                            shell::settings::Indeks_dato.shared<QVariant>(), QStringLiteral("indeksDato"));
            bar->addStretch();
            return bar;
        }
        case ReportTab::Conditions: {
            ui::FilterBar* bar = newBar();
            // An account is looked up by year and number together, but only the number is typed
            // here. With the year 2024 chosen and 1234 typed, the key values are "2024" and
            // "1234". Both lambdas read the year when they run, so a year changed after the bar
            // was built is the one used.
            Checked account{fdv::ids::BrowBudsjett,
                            Tables::Budsjett_aar,
                            BUA::BUDSJETT_AAR_KEY,
                            BUA::KONTO,
                            [](Record& r) { r.set(BUA::AAR, glo().Aar.text()); },
                            [](const QString& typed) {
                                return QVariantList{glo().Aar.text(), typed};
                            }};
            addChecked(bar, context_, shell::settings::Budsjettkonto.shared<QString>(),
                       QStringLiteral("Tabell budsjett"), account, true);
            bar->addChoice(shell::values::Ansvar.shared<QString>(),
                           {QStringLiteral("Eiers FDV"), QStringLiteral("Leietakers FDV"),
                            QStringLiteral("Investering")},
                           {});
            bar->addStretch();
            return bar;
        }
        case ReportTab::FdvObjects: {
            ui::FilterBar* bar = newBar();
            bar->addText(shell::values::Serienummer.shared<QString>().labelled(QStringLiteral("Objekt ID::")),
                         {.widthChars = 20});
            bar->addStretch();
            return bar;
        }
        // These categories have no fields of their own, and the null returned below becomes an
        // empty page in tabBar(). Naming them, instead of writing a default, lets the compiler
        // warn when a category is added and not handled here.
        case ReportTab::Buildings:
        case ReportTab::Log:
        case ReportTab::Others:
            break;
        }
        return nullptr;
    }

    static QCoro::Task<> chooseLease(std::shared_ptr<ui::Context> context, QPointer<ui::FilterBar> bar)
    {
        // The list is primed with the year and number now in the fields. They are set in a copy,
        // so the context's own lease buffer keeps what it holds.
        Record primed = context->data().file(Tables::Leieavtale).record();
        primed.clear();
        primed.set(L_A::AAR, glo().Avtale_aar.text());
        primed.set(L_A::AVTALE_NR, glo().Avtale_nr);
        const ui::Callee list = lease::ids::SelectLeieavtaler;
        const std::optional<Record> chosen = co_await ui::choose(context, list, primed);
        if (!chosen)
            co_return;
        // Year and number are stored together, since the user may pick a lease from another year
        // than the one primed. They are stored even when the bar has gone; only the showing
        // depends on it.
        glo().Avtale_aar = chosen->text(L_A::AAR);
        glo().Avtale_nr = qint32(chosen->number(L_A::AVTALE_NR));
        if (bar)
            bar->showValues();
    }

    // A number or a date the reports read, typed in its picture; it shows every change of its value.
    static void addPictureEntry(ui::FilterBar* bar, const QString& prompt, const QString& picture,
                                const ui::SharedValue<QVariant>& value, const QString& name)
    {
        QLabel* label = bar->addLabel(prompt);
        auto* entry = new ui::PictureEntry(picture, value.value, bar);
        entry->setObjectName(name);
        label->setBuddy(entry);
        bar->addWidget(entry);
        // A change made elsewhere, as by chooseIndex, reaches the entry through this signal. The
        // signal may be null, and then the entry is not told of such changes.
        if (value.signal)
            QObject::connect(value.signal, &ui::ValueSignal::changed, entry, &ui::PictureEntry::showValue);
    }

    static QCoro::Task<> chooseIndex(std::shared_ptr<ui::Context> context)
    {
        // A cleared copy: unlike the lease list, this one is given no values to start from.
        Record none = context->data().file(Tables::Indeks).record();
        none.clear();
        const ui::Callee list = lease::ids::BrowIndeks;
        const std::optional<Record> chosen = co_await ui::choose(context, list, none);
        if (!chosen)
            co_return;
        // Stored through the same shared values that the two entries are bound to, so the entries
        // follow by themselves and no bar has to be passed in, as chooseLease needs.
        shell::settings::Indeks.shared<QVariant>().value.store(chosen->real(IND::INDEKS));
        shell::settings::Indeks_dato.shared<QVariant>().value.store(chosen->number(IND::DATO));
    }

    QWidget* underSheet()
    {
        auto* panel = new QWidget(list_);
        panel->setObjectName(QStringLiteral("underArket"));

        // Each field in a bar of its own, so that it is shown or hidden with its prompt.
        ui::FilterBar* ownership = newBar();
        // The bars here are common to the categories: each is made once and filed under its
        // ReportField, and reset() shows or hides it for the tab chosen.
        ownership->addChoice(shell::settings::Eierforhold.shared<QString>(),
                             shell::choiceLists().ownershipKinds, {});
        fields_[int(ReportField::Ownership)] = ownership;
        ui::FilterBar* year = newBar();
        year->addYear(shell::settings::Aar.shared<QString>(),
                      {.widthChars = 6, .name = QStringLiteral("aar")});
        fields_[int(ReportField::Year)] = year;
        ui::FilterBar* status = newBar();
        status->addChoice(shell::settings::Avtale_status.shared<QString>(),
                          shell::choiceLists().leaseStatuses, {});
        fields_[int(ReportField::LeaseStatus)] = status;

        ui::FilterBar* buildings = newBar();
        addChecked(buildings, context_, shell::settings::Fra_bygning_nr.shared<QString>(),
                   QStringLiteral("Tabell bygninger"), kBuildingCheck, true);
        addChecked(buildings, context_, shell::settings::Til_bygning_nr.shared<QString>(),
                   QStringLiteral("Tabell bygninger"), kBuildingCheck, true);
        buildings->addStretch();
        fields_[int(ReportField::BuildingRange)] = buildings;

        ui::FilterBar* tenants = newBar();
        addChecked(
            tenants, context_,
            shell::values::Fra_leietaker.shared<QString>().labelled(QStringLiteral("Fra leietaker nr:")),
            QStringLiteral("Tabell leietakere"), kTenantCheck, true);
        addChecked(tenants, context_, shell::values::Til_leietaker.shared<QString>(),
                   QStringLiteral("Tabell leietakere"), kTenantCheck, true);
        tenants->addStretch();
        fields_[int(ReportField::TenantRange)] = tenants;

        ui::FilterBar* second = newBar();
        // Edits the same year as "aar" above. The two are separate fields, so fieldShown() can
        // answer differently for each place.
        second->addYear(shell::settings::Aar.shared<QString>(),
                        {.widthChars = 6, .name = QStringLiteral("aar2")});
        second->addStretch();
        fields_[int(ReportField::SecondYear)] = second;

        auto* copiesLabel = new QLabel(QStringLiteral("Kopier:"), panel);
        auto* count = new QSpinBox(panel);
        count->setObjectName(QStringLiteral("kopier"));
        count->setRange(1, 99);
        // A stored 0 is shown as 1 and a stored 120 as 99. The whole range fits in the quint8 that
        // the slot below writes.
        count->setValue(std::clamp(int(glo().Kopier), 1, 99));
        copiesLabel->setBuddy(count);
        QObject::connect(count, &QSpinBox::valueChanged, panel, [](int v) { glo().Kopier = quint8(v); });
        auto* pageLabel = new QLabel(QStringLiteral("Sidenummer for 1. side:"), panel);
        auto* page = new QSpinBox(panel);
        page->setObjectName(QStringLiteral("sidenummer"));
        page->setRange(1, 99999);
        // layOutReport reads this number when it cuts a report into pages, so a change counts from
        // the next report laid out.
        page->setValue(std::max(1, int(glo().Pageno)));
        pageLabel->setBuddy(page);
        QObject::connect(page, &QSpinBox::valueChanged, panel, [](int v) { glo().Pageno = v; });
        copies_ = ui::holder(ui::row({copiesLabel, count, ui::spacing(16), pageLabel, page, ui::stretch(1)}),
                             panel);
        copies_->setObjectName(QStringLiteral("kopierRad"));
        ui::layOut(panel, ui::column({ui::row({ownership, year, status, ui::stretch(1)}), buildings, tenants,
                                      second, copies_})
                              .bare());
        return panel;
    }

    QWidget* settingsPanel()
    {
        auto* panel = new QGroupBox(list_);
        panel->setObjectName(QStringLiteral("innstillinger"));
        std::vector<ui::FormLine> rows;
        const QString programs = QStringLiteral("Program filer|*.exe|Alle filer|*.*");
        const QString libraries = QStringLiteral("Rapportfiler|*.txr|Alle filer|*.*");
        // Adds one line with a prompt, a path entry and a button that browses for the file. The
        // click handler keeps a reference to `value`, so each call must pass one that outlives the
        // panel; those below belong to the globals.
        const auto pathRow = [&](const QString& prompt, auto& value, const QString& title,
                                 const QString& filter) {
            auto* entry = new ui::BoundText(ui::boundText(value), panel, {.maxLength = 255});
            auto* more = new QToolButton(panel);
            more->setText(QStringLiteral("..."));
            auto* label = new QLabel(prompt, panel);
            label->setBuddy(entry);
            rows.emplace_back(label, ui::row({{entry, 1}, more}));
            // Every path left in the entry resets the window, a changed one or not.
            QObject::connect(entry, &QLineEdit::editingFinished, panel, [this] { reset(); });
            QObject::connect(more, &QToolButton::clicked, panel, [this, entry, &value, title, filter] {
                const std::optional<QString> chosen =
                    platform::fileDialogs().chooseFile(title, filter, entry->text());
                if (!chosen)
                    return;
                // Choosing a file does not make the entry emit editingFinished, so the entry is
                // renewed and the window reset by hand.
                value = *chosen;
                entry->showValue();
                reset();
            });
        };
        pathRow(QStringLiteral("Programfile runtime rapportgenerator:"), glo().RappGenRunFile,
                QStringLiteral("Velg en programfile"), programs);
        pathRow(QStringLiteral("Programfile rapportgenerator:"), glo().RappGenFile,
                QStringLiteral("Velg en programfile"), programs);
        pathRow(QStringLiteral("Standard Rapportfile:"), glo().StandardRapportFile,
                QStringLiteral("Velg rapportfile"), libraries);
        pathRow(QStringLiteral("Programfile regneark:"), glo().RegnearkFile,
                QStringLiteral("Velg en programfile"), programs);
        rows.emplace_back(new ui::BoundCheck(shell::settings::Docx.shared<bool>(), panel));
        rows.emplace_back(new ui::BoundCheck(shell::settings::Xlsx.shared<bool>(), panel));
        designer_ = new QToolButton(panel);
        designer_->setObjectName(QStringLiteral("rapportgenerator"));
        designer_->setIcon(ui::Icons::get(u"rwriter"));
        designer_->setToolTip(QStringLiteral("Start rapportgenerator"));
        rows.emplace_back(designer_);
        ui::layOut(panel, ui::form(std::move(rows)));
        // The two paths are read at the click, not when the panel is built, so the designer starts
        // with those last entered.
        QObject::connect(designer_, &QToolButton::clicked, panel, [] {
            startReportProgram(glo().RappGenFile.text(),
                               listDesignerArguments(glo().StandardRapportFile.text()));
        });
        return panel;
    }

    // Shows what belongs to the tabs now chosen; as each reset of the window does.
    void reset()
    {
        // Works out the whole display from the category tab and settingsShown_, with no memory of
        // what was shown before, so it can run after any change and repeatedly.
        const ReportTab current = tab();
        list_->setRowsShown(!settingsShown_);
        comment_->setVisible(!settingsShown_);
        tabFields_->setVisible(!settingsShown_);
        tabFields_->setCurrentIndex(int(current));
        settings_->setVisible(settingsShown_);
        copies_->setVisible(!settingsShown_);
        under_->setVisible(!settingsShown_);
        for (int f = 0; f < 6; ++f) {
            QWidget* field = fields_[f];
            const bool shown = fieldShown(current, ReportField(f), settingsShown_);
            field->setVisible(shown);
        }
        // Asked anew at each reset because both paths are edited on the settings tab, where
        // leaving an entry ends in a reset.
        designer_->setEnabled(
            listDesignerEnabled(glo().RappGenFile.text(), glo().StandardRapportFile.text()));
        for (ui::FilterBar* b : bars_)
            b->showValues();
        loadAccount();
    }

    // The account of the year chosen stands in its buffer for what runs from the list; a
    // missing one leaves the year and the account primed there.
    void loadAccount()
    {
        // Cleared first, so that no field of the account loaded before is left beside the new key
        // when the fetch misses.
        data::FileManager& accounts = context_->data().file(Tables::Budsjett_aar);
        accounts.record().clear();
        accounts.record().set(BUA::AAR, glo().Aar.text());
        accounts.record().set(BUA::KONTO, glo().Budsjettkonto.text());
        accounts.tryFetch(BUA::BUDSJETT_AAR_KEY);
    }

    void copyReport()
    {
        // The new report starts from the one last loaded from the list.
        if (const Record* row = list_->currentRecord())
            context_->record(Tables::Rapport) = *row;
        // Started and not awaited, since a click handler cannot wait. The task is static and gets
        // its own context and guarded list pointer, so it uses nothing of this object while the
        // form is open.
        copyThenReset(context_, QPointer<ui::BrowseWindow>(list_));
    }

    static QCoro::Task<> copyThenReset(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> list)
    {
        const ui::Callee form(FormRapport);
        // The form opens for a new record, with the Rapport buffer as copyReport() has just filled
        // it.
        co_await ui::call(context, form, ui::Insert);
        // The list may have been closed while the form was open. If it is still there, it reads
        // its rows again so that the new report appears.
        if (list)
            list->refresh();
    }

    std::shared_ptr<ui::Context> context_;
    ui::BrowseWindow* list_;
    QStackedWidget* tabFields_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QWidget* settings_ = nullptr;
    QWidget* copies_ = nullptr;
    QWidget* under_ = nullptr;
    QToolButton* designer_ = nullptr;
    // Indexed by ReportField. underSheet() must fill all six places, because reset() goes through
    // each of them; a new field needs a larger array and a higher bound in that loop.
    QWidget* fields_[6] = {};
    std::vector<ui::FilterBar*> bars_;
    // Kept apart from the category tab, so leaving the settings brings back the category that was
    // chosen before.
    bool settingsShown_ = false;
};

QCoro::Task<> reportList(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = reports::ids::BrowRapport;
    desc.title = QStringLiteral("Rapporter");
    desc.icon = QStringLiteral("print");
    desc.table = Tables::Rapport;
    // The tabs all use the same key, so they do not differ in sorting; what sets them apart is the
    // rule below, which tests each report's category against the current tab.
    for (int t = 0; t < kReportTabs; ++t)
        desc.orders.push_back({reportTabTitle(ReportTab(t)), RAP::RAPPORTKEY});
    desc.columns = reportColumns(true);
    desc.icons = reportIcons();
    desc.filterEntry = false;
    desc.form = FormRapport;
    desc.selectText = QStringLiteral("&Skriv ut");
    desc.insertText = QStringLiteral("&Ny");
    desc.changeText = QStringLiteral("&Endre");
    desc.deleteText = QStringLiteral("&Slett");
    // The rows wait for the refresh() below, because the rule can tell the tabs apart only once
    // the window object exists.
    desc.loadOnOpen = false;
    // The rule has to be in the description before the list is made, and the window object needs
    // the finished list. This shared pointer joins them afterwards; while it is null, the rule
    // lets each row through.
    auto holder = std::make_shared<ReportListWindow*>(nullptr);
    desc.rule = [holder](const Record& r) {
        return !*holder || listedUnder((*holder)->tab(), r.text(RAP::RAPPKAT));
    };
    printWhenSelected(desc, context, false);
    auto* list = ui::listWindow(context, std::move(desc));
    // Slots in the list hold a bare pointer to this object, and so does the rule by way of the
    // holder. The coroutine therefore keeps it until runModal() has returned.
    auto window = std::make_shared<ReportListWindow>(context, list);
    *holder = window.get();
    window->build();
    // At least 760 pixels wide, or wider if the list already is: a width of 700 becomes 760, while
    // 900 stays.
    list->resize(std::max(list->width(), 760), 640);
    list->refresh();
    co_await list->runModal();
}

QCoro::Task<> selectionList(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = reports::ids::SelectRapport;
    desc.title = QStringLiteral("Velg rapport");
    desc.table = Tables::Rapport;
    // A single order without a title: here the category comes from a global, not from a tab.
    desc.orders = {{QString(), RAP::RAPPORTKEY}};
    desc.columns = reportColumns(false);
    desc.filterEntry = false;
    desc.form = FormRapport;
    desc.selectText = QStringLiteral("&Skriv ut");
    desc.deleteText = QStringLiteral("&Slett");
    // The category is read each time a row is tested, so whoever opens this list must have set
    // Rapportkategori before the rows are read.
    desc.rule = [](const Record& r) {
        return offeredFor(glo().Rapportkategori.text(), r.text(RAP::RAPPKAT));
    };
    printWhenSelected(desc, context, true);
    auto* list = ui::listWindow(context, std::move(desc));
    addComment(list);
    addPrinterChoice(list, QStringLiteral("Skriver"));
    // Goes back to the report last printed from this list, by the title that printHighlighted
    // stored. With nothing remembered, the lookup is left out.
    if (!glo().Siste_rapport.text().trimmed().isEmpty())
        list->locate(glo().Siste_rapport.text());
    co_await list->runModal();
}

} // namespace

QCoro::Task<> BrowRapport(std::shared_ptr<ui::Context> context)
{
    // Seeded before the list is called, so that the built-in reports are among the rows it reads.
    seedBuiltInReports(context->data());
    // A year already chosen is kept. A blank one is filled in before the window is built, because
    // the year fields show it and loadAccount() uses it as part of its key.
    if (glo().Aar.text().trimmed().isEmpty())
        glo().Aar = QString::number(QDate::currentDate().year());
    // The list always chooses: its choice is a print, and closing it answers cancelled.
    const ui::Context::Procedure list = reportList;
    co_await ui::call(context, list, ui::Select);
}

QCoro::Task<> SelectRapport(std::shared_ptr<ui::Context> context)
{
    seedBuiltInReports(context->data());
    // The procedure is held in a named variable and not made as a temporary inside the co_await.
    const ui::Context::Procedure list = selectionList;
    co_await ui::call(context, list, ui::Select);
}

QCoro::Task<> FormRapport(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = reports::ids::FormRapport;
    desc.title = QStringLiteral("Rapport");
    desc.table = Tables::Rapport;
    desc.rightsName = QStringLiteral("Rapport");
    desc.viewText = QStringLiteral("View Record");
    desc.deleteText = QStringLiteral("Posten vil bli slettet");
    desc.saveButton = false;
    desc.build = [](ui::FormWindow& form) {
        QWidget* general = form.addPage(QStringLiteral("&Generelt"));
        QWidget* commentPage = form.addPage(QStringLiteral("&Kommentar"));
        // Gathers the controls of the first page so that the loop at the end can tie them all to
        // INTERN. A control added to that page has to be put in here too, or it stays open for
        // built-in reports.
        std::vector<QWidget*> firstTab;
        QLineEdit* title = form.addEntry(QStringLiteral("Rapport:"), RAP::RAPPORT,
                                         {.tip = QStringLiteral("Rapportnavn"), .page = general});
        firstTab.push_back(title);
        // One of these seven codes goes in RAPPKAT, the field that listedUnder() and offeredFor()
        // test when the lists pick their rows.
        firstTab.push_back(form.addDropList(QStringLiteral("Rapportkategori:"), RAP::RAPPKAT,
                                            QStringLiteral("E|B|L|Log|T|F|A").split(QLatin1Char('|')),
                                            general));
        // The box is itself among the controls that INTERN disables, so a stored built-in report
        // cannot be made an ordinary one from this form.
        QCheckBox* intern = form.addCheck(QStringLiteral("Intern"), RAP::INTERN, general);
        intern->setToolTip(QStringLiteral("Internrapport 1/0"));
        firstTab.push_back(intern);
        firstTab.push_back(form.addEntry(QStringLiteral("Extention:"), RAP::EXT, {.page = general}));
        QLineEdit* library = form.addEntry(
            QStringLiteral("Rapportfile:"), RAP::RAPPFILE,
            {.tip = QStringLiteral("Datafile for rapport fra rapportgeneator"), .page = general});
        firstTab.push_back(library);
        firstTab.push_back(form.addPathChooser(library, RAP::RAPPFILE,
                                               {.title = QStringLiteral("Velg en rapportfile"),
                                                .filter = QStringLiteral("Rapportfiler|*.txr")}));
        firstTab.push_back(
            form.addEntry(QStringLiteral("Rapportnavn i rapportgeneator:"), RAP::RAPPORTNAVN,
                          {.tip = QStringLiteral("Rapportnr i rapportgeneator"), .page = general}));
        // Both the report's own library and the standard one go to formDesignerArguments(); the
        // button on the settings tab has only the standard one to give.
        QAbstractButton* designer = form.addButton(
            library, {.icon = "rwriter", .tip = QStringLiteral("Start rapportgenerator")}, [&form] {
                startReportProgram(glo().RappGenFile.text(),
                                   formDesignerArguments(form.record().text(RAP::RAPPFILE),
                                                         glo().StandardRapportFile.text()));
            });
        designer->setObjectName(QStringLiteral("rapportgenerator"));
        firstTab.push_back(designer);
        QPlainTextEdit* comment = form.addMemo(QString(), RAP::KOMMENTAR, commentPage);
        comment->setToolTip(QStringLiteral("Kommentar til de enkelte rapporter"));
        // Of a built-in report only the comment may change.
        for (QWidget* control : firstTab) {
            // The designer button needs a condition of its own: besides an ordinary report it
            // requires that a designer program is named. With INTERN 0 and a blank path the other
            // controls are open and this one is greyed.
            if (control == designer)
                form.enableWhile(control, [](ui::FormWindow& f) {
                    return f.record().number(RAP::INTERN) == 0 &&
                           !glo().RappGenFile.text().trimmed().isEmpty();
                });
            else
                form.enableWhile(control,
                                 [](ui::FormWindow& f) { return f.record().number(RAP::INTERN) == 0; });
        }
    };
    // Nothing here uses the context or the description after this call, so both are moved into the
    // form's run.
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::reports
