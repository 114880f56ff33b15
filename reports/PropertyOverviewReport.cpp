/*
 * Runs the property overview, without energy data as Rapport01 and with it as Rapport02, through
 * one coroutine. It asks for the options, then the report date and, for the energy variant, the
 * output, and gathers the selection from the shared globals. A feed then delivers rows either to
 * the preview or to a layout that is written as HTML. The date window has to come before the
 * selection, since what it sets is read back from the globals. Closing the options or output
 * window without OK ends the report there.
 */
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/FileDialogs.h"
#include "reports/BandLayout.h"
#include "reports/ReportShow.h"
#include "reports/ReportWindows.h"
#include "reports/core/PropertyOverview.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/Call.h"
#include "ui/Entries.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureWindow.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace eira::reports {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kSelect_an_Output{"Select_an_Output"};

namespace {

using shell::glo;

// "Rapportvalg": what the property overview prints besides its buildings.
class OverviewOptionsWindow : public ui::ProcedureWindow {
public:
    // The constructor builds the controls with the grades ticked and the other two boxes clear.
    // The closing reset() is needed because toggled has not fired yet, and the priority must start
    // hidden.
    OverviewOptionsWindow(std::shared_ptr<ui::Context> context, ui::ProcedureId procedure)
        : ProcedureWindow(context, procedure)
    {
        setWindowTitle(QStringLiteral("Rapportvalg"));
        grades_ = new QCheckBox(QStringLiteral("Skriv ut tilstandsgrader"), this);
        grades_->setChecked(true);
        tenants_ = new QCheckBox(QStringLiteral("Skriv ut leietakere"), this);
        conditions_ = new QCheckBox(QStringLiteral("Skriv ut registrerte tilstander"), this);
        priorityLabel_ = new QLabel(QStringLiteral("Til og med prioritet"), this);
        priority_ = new QLineEdit(this);
        // One character, digits only, keeps the priority between 0 and 9.
        priority_->setMaxLength(1);
        ui::acceptDigitsOnly(priority_);
        ui::fitToCharacters(priority_, 1);
        priorityLabel_->setBuddy(priority_);
        // accepted_ becomes true in this callback and nowhere else, so closing the window another
        // way counts as cancelling.
        const OkCancelRow buttons = okCancelRow(this, QStringLiteral("Avbryt"), [this] { accepted_ = true; });
        ui::layOut(this, ui::column({grades_, tenants_, conditions_,
                                     ui::row({priorityLabel_, priority_, ui::stretch(0)}), buttons.row()}));
        connect(conditions_, &QCheckBox::toggled, this, [this] { reset(); });
        reset();
    }

    bool accepted() const { return accepted_; }
    // Reads the live controls, so it has to be called while the window still exists. An empty
    // priority becomes 0 through toInt().
    PropertyOverviewOptions options() const
    {
        PropertyOverviewOptions o;
        o.grades = grades_->isChecked();
        o.tenants = tenants_->isChecked();
        o.conditions = conditions_->isChecked();
        o.priority = o.conditions ? priority_->text().toInt() : 0;
        return o;
    }

private:
    // The priority counts only with the conditions; without them it is 0.
    void reset()
    {
        // Unticking the conditions also empties the entry: type 3, untick and tick again, and the
        // priority starts blank.
        const bool shown = conditions_->isChecked();
        priorityLabel_->setVisible(shown);
        priority_->setVisible(shown);
        if (!shown)
            priority_->clear();
    }

    QCheckBox* grades_;
    QCheckBox* tenants_;
    QCheckBox* conditions_;
    QLabel* priorityLabel_;
    QLineEdit* priority_;
    bool accepted_ = false;
};

// "Select an Output": the preview or the HTML pages, chosen before the report reads anything.
class OutputChoice : public ui::ProcedureWindow {
public:
    // The list rows follow this order: row 0 is Preview and row 1 is Html.
    enum Output { Preview, Html };

    explicit OutputChoice(std::shared_ptr<ui::Context> context) : ProcedureWindow(context, kSelect_an_Output)
    {
        setWindowTitle(QStringLiteral("Select an Output"));
        list_ = new QListWidget(this);
        list_->addItem(QStringLiteral("Forhåndsvisning"));
        list_->addItem(QStringLiteral("HTML-sider"));
        // With the first row selected from the start, pressing OK at once gives the preview.
        list_->setCurrentRow(0);
        // Room for three rows plus the frame above and below: rows of 18 and a frame of 1 give 56.
        list_->setMaximumHeight(list_->sizeHintForRow(0) * 3 + 2 * list_->frameWidth());
        // Row 1 means Html and everything else, also no current row, means Preview.
        const OkCancelRow buttons = okCancelRow(
            this, QStringLiteral("Cancel"), [this] { chosen_ = list_->currentRow() == 1 ? Html : Preview; });
        ui::layOut(this, ui::column({list_, buttons.row()}));
        // A double click presses OK, so it goes through the same callback as the button.
        connect(list_, &QListWidget::itemDoubleClicked, buttons.ok, &QPushButton::click);
    }
    // Empty until OK has been pressed, which is how the caller tells a cancelled window from a
    // chosen output.
    std::optional<Output> chosen() const { return chosen_; }

private:
    QListWidget* list_;
    std::optional<Output> chosen_;
};

// `procedure` is the identity the options window runs under; `energy` adds the output question and
// goes on into the selection and the design.
QCoro::Task<> propertyOverview(std::shared_ptr<ui::Context> context, ui::ProcedureId procedure, bool energy)
{
    // The QPointer turns null if the window is deleted while the coroutine is suspended. A null
    // pointer is treated like a cancelled window.
    QPointer<OverviewOptionsWindow> options = new OverviewOptionsWindow(context, procedure);
    co_await options->runModal();
    if (!options || !options->accepted())
        co_return;
    // Copied out before the next co_await, after which the window may be gone.
    const PropertyOverviewOptions chosen = options->options();
    const ui::Callee date(ids::Velg_Rapport_dato);
    // No result comes back here: the date and year are picked up from the globals further down, so
    // this call must finish first.
    co_await ui::call(context, date, ui::NoRequest);
    // The overview with energy data asks for its output before it reads anything.
    OutputChoice::Output output = OutputChoice::Preview;
    HtmlTexts texts;
    if (energy) {
        QPointer<OutputChoice> choice = new OutputChoice(context);
        co_await choice->runModal();
        if (!choice || !choice->chosen())
            co_return;
        output = *choice->chosen();
        // These two texts replace the defaults of HtmlTexts for the energy variant, and they go to
        // the preview as well as to the written pages.
        texts.loading = QStringLiteral("Hent side");
        texts.pageLabel = QStringLiteral("Side: ");
    }

    PropertyOverviewSelection selection;
    selection.fromProperty = glo().Fra_eiendom.text();
    selection.toProperty = glo().Til_eiendom.text();
    selection.fromBuilding = glo().Fra_bygning_nr.text();
    selection.toBuilding = glo().Til_bygning_nr.text();
    selection.ownership = glo().Eierforhold.text();
    // Today's year, independent of the report date and of the year the user chose, which travels
    // as leaseYear.
    selection.currentYear = QDate::currentDate().year();
    selection.options = chosen;
    selection.leaseDate = glo().Rapportdato;
    selection.leaseStatus = glo().Avtale_status.text();
    selection.leaseYear = glo().Aar.text();
    selection.energy = energy;
    // Shared, because both the row function and the progress function below hold the feed while
    // the report runs.
    auto feed = std::make_shared<PropertyOverviewFeed>(context->data(), selection);
    if (feed->refused())
        co_return; // told: no report of what could not be read
    ReportRun::NextRow next = [feed]() { return feed->next(); };
    QMap<QString, QString> variables;
    variables.insert(QStringLiteral("Kunde"), reportCustomerName(*context));
    variables.insert(QStringLiteral("Forvalter"),
                     QStringLiteral("Sum: ") + data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN));
    variables.insert(QStringLiteral("Utskrevet"), QDate::currentDate().toString(QStringLiteral("dd.MM.yy")));
    ReportDesign design = propertyOverviewDesign(energy);
    // 30 of 120 properties gives 25. A count of 0 is divided as 1, so an empty selection does not
    // divide by zero.
    std::function<int()> percent = [feed] {
        return int(feed->propertiesRead() * 100 / std::max<qint64>(1, feed->propertyCount()));
    };
    if (output == OutputChoice::Preview) {
        const std::optional<HtmlTexts> html = texts;
        co_await showReport(context, std::move(design), next, variables, html, percent);
        co_return;
    }
    // The HTML needs the finished layout, since its navigation lists the page numbers. A null
    // layout ends the report without a file dialog.
    const std::shared_ptr<const BandLayout> layout =
        co_await layOutReport(context, std::move(design), next, variables, percent);
    if (!layout)
        co_return;
    // The report's title is the suggested file name. No path means the user backed out, and
    // nothing is written.
    const std::optional<QString> path = platform::fileDialogs().chooseSaveFile(
        QStringLiteral("Lagre som HTML"), QStringLiteral("HTML-filer|*.htm"),
        layout->stream().title + QStringLiteral(".htm"));
    if (!path)
        co_return;
    // Returns the path of the first page, or an empty string after a failure that writeHtml() has
    // itself reported, so then there is nothing to open.
    const QString first = writeHtml(*layout, *path, texts);
    if (!first.isEmpty())
        shell::Aapne_fil(first);
}

} // namespace

QCoro::Task<> Rapport01(std::shared_ptr<ui::Context> context)
{
    co_await propertyOverview(std::move(context), reports::ids::Rapport01, false);
}

QCoro::Task<> Rapport02(std::shared_ptr<ui::Context> context)
{
    co_await propertyOverview(std::move(context), reports::ids::Rapport02, true);
}

} // namespace eira::reports
