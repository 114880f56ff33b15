#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "reports/ReportShow.h"
#include "reports/ReportWindows.h"
#include "reports/core/PropertyOverview.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "ui/Call.h"
#include "ui/ProcedureWindow.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace eira::reports {

namespace {

using shell::glo;

// "Rapportvalg": what the property overview prints besides its buildings.
class OverviewOptionsWindow : public ui::ProcedureWindow {
public:
    explicit OverviewOptionsWindow(std::shared_ptr<ui::Context> context)
        : ProcedureWindow(context, QStringLiteral("Rapport01"))
    {
        setWindowTitle(QStringLiteral("Rapportvalg"));
        auto* layout = new QVBoxLayout(this);
        grades_ = new QCheckBox(QStringLiteral("Skriv ut tilstandsgrader"), this);
        grades_->setChecked(true);
        tenants_ = new QCheckBox(QStringLiteral("Skriv ut leietakere"), this);
        conditions_ = new QCheckBox(QStringLiteral("Skriv ut registrerte tilstander"), this);
        layout->addWidget(grades_);
        layout->addWidget(tenants_);
        layout->addWidget(conditions_);
        auto* priorityRow = new QHBoxLayout;
        priorityLabel_ = new QLabel(QStringLiteral("Til og med prioritet"), this);
        priority_ = new QLineEdit(this);
        priority_->setMaxLength(1);
        priority_->setInputMask(QStringLiteral("9"));
        priorityLabel_->setBuddy(priority_);
        priorityRow->addWidget(priorityLabel_);
        priorityRow->addWidget(priority_);
        priorityRow->addStretch();
        layout->addLayout(priorityRow);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(conditions_, &QCheckBox::toggled, this, [this] { reset(); });
        connect(ok, &QPushButton::clicked, this, [this] {
            accepted_ = true;
            close();
        });
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);
        reset();
    }

    bool accepted() const { return accepted_; }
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

QString customerName(ui::Context& context)
{
    data::FileManager& file = context.data().file(Tables::Kunder);
    file.record().clear();
    file.record().set(KUN::KUNDE_NR, data::DataLayer::currentDataset().text(DAT::KUNDE_NR));
    const QString name = file.tryFetch(KUN::KUNDER_KEY) ? file.record().text(KUN::NAVN) : QString();
    file.record().clear();
    return name;
}

} // namespace

QCoro::Task<> Rapport01(std::shared_ptr<ui::Context> context)
{
    QPointer<OverviewOptionsWindow> options = new OverviewOptionsWindow(context);
    co_await options->runModal();
    if (!options || !options->accepted())
        co_return;
    const PropertyOverviewOptions chosen = options->options();
    const ui::Callee date(ids::Velg_Rapport_dato);
    co_await ui::call(context, date, ui::NoRequest);

    PropertyOverviewSelection selection;
    selection.fromProperty = glo().Fra_eiendom.text();
    selection.toProperty = glo().Til_eiendom.text();
    selection.fromBuilding = glo().Fra_bygning_nr.text();
    selection.toBuilding = glo().Til_bygning_nr.text();
    selection.ownership = glo().Eierforhold.text();
    selection.currentYear = QDate::currentDate().year();
    selection.options = chosen;
    selection.leaseDate = glo().Rapportdato;
    selection.leaseStatus = glo().Avtale_status.text();
    selection.leaseYear = glo().Aar.text();
    auto feed = std::make_shared<PropertyOverviewFeed>(context->data(), selection);
    ReportRun::NextRow next = [feed]() { return feed->next(); };
    QMap<QString, QString> variables;
    variables.insert(QStringLiteral("Kunde"), customerName(*context));
    variables.insert(QStringLiteral("Forvalter"),
                     QStringLiteral("Sum: ") + data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN));
    variables.insert(QStringLiteral("Utskrevet"), QDate::currentDate().toString(QStringLiteral("dd.MM.yy")));
    ReportDesign design = propertyOverviewDesign();
    co_await showReport(context, std::move(design), next, variables, HtmlTexts());
}

} // namespace eira::reports
