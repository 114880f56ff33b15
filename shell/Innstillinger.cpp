#include "shell/Innstillinger.h"

#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/FileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/BuildingCosts.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/FormEnvironment.h"
#include "ui/ProcedureRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace eira::shell {

namespace {

const QString kProgramFilter = QStringLiteral("Programfiler|*.exe|Alle filer|*.*");

// A shared text value seen through an entry.
template <int Width> std::function<QString()> textOf(FixedText<Width>& v)
{
    return [&v] { return v.text(); };
}
template <int Width> std::function<void(const QString&)> setText(FixedText<Width>& v)
{
    return [&v](const QString& s) { v = s; };
}
template <typename Int> std::function<QString()> numberOf(Int& v)
{
    return [&v] { return QString::number(v); };
}
// A number typed that is no number, or does not fit, leaves the value as it was.
template <typename Int> std::function<void(const QString&)> setNumber(Int& v)
{
    return [&v](const QString& s) {
        bool ok = false;
        const qlonglong n = s.trimmed().remove(QLatin1Char('.')).toLongLong(&ok);
        if (ok && n >= std::numeric_limits<Int>::min() && n <= std::numeric_limits<Int>::max())
            v = Int(n);
    };
}

QCheckBox* flag(const QString& text, quint8& value, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(value != 0);
    QObject::connect(box, &QCheckBox::toggled, box, [&value](bool on) { value = on ? 1 : 0; });
    return box;
}

} // namespace

QCoro::Task<> FormInnstillinger(std::shared_ptr<ui::Context> context)
{
    Sett_filnavn(context->data());
    auto* window = new InnstillingerWindow(std::move(context));
    co_await window->run();
}

QLineEdit* InnstillingerWindow::addEntry(QFormLayout* form, const QString& prompt, const QString& name,
                                         Value value)
{
    auto* entry = new QLineEdit(this);
    entry->setObjectName(name);
    entries_.insert(name, entry);
    // Every change is the shared value at once, as the other windows read it.
    connect(entry, &QLineEdit::textEdited, this, [set = value.set](const QString& text) { set(text); });
    connect(entry, &QLineEdit::editingFinished, this, [this] { showValues(); });
    values_.append({entry, std::move(value)});
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(entry, 1);
    form->addRow(prompt, row);
    return entry;
}

QLineEdit* InnstillingerWindow::addPath(QFormLayout* form, const QString& prompt, const QString& name,
                                        Value value, const QString& tip, const QString& title,
                                        const QString& filter, bool folder, std::function<QString()> start)
{
    const auto set = value.set;
    const auto get = value.get;
    QLineEdit* entry = addEntry(form, prompt, name, std::move(value));
    auto* dots = new QToolButton(this);
    dots->setText(QStringLiteral("..."));
    dots->setToolTip(tip);
    entry->parentWidget()->layout()->addWidget(dots);
    choosers_.insert(name, dots);
    connect(dots, &QToolButton::clicked, this, [this, set, get, title, filter, folder, start] {
        const QString from = start ? start() : get();
        const std::optional<QString> chosen = folder
                                                  ? platform::fileDialogs().chooseFolder(title, from)
                                                  : platform::fileDialogs().chooseFile(title, filter, from);
        // A cancelled dialog keeps the configured path.
        if (chosen)
            set(*chosen);
        showValues();
    });
    return entry;
}

void InnstillingerWindow::showValues()
{
    for (const auto& [entry, value] : values_)
        if (entry->text() != value.get())
            entry->setText(value.get());
}

InnstillingerWindow::InnstillingerWindow(std::shared_ptr<ui::Context> context)
    : ui::ProcedureWindow(std::move(context), QStringLiteral("FormInnstillinger"))
{
    setWindowTitle(QStringLiteral("Innstillinger"));
    Globals& g = glo();
    auto* layout = new QVBoxLayout(this);

    auto* station = new QGroupBox(QStringLiteral("Innstillinger arbeidsstasjon"), this);
    auto* sf = new QFormLayout(station);
    const QString fileTip = QStringLiteral("Velg file");
    addPath(sf, QStringLiteral("Programfile runtime rapportgenerator:"), QStringLiteral("RappGenRunFile"),
            {textOf(g.RappGenRunFile), setText(g.RappGenRunFile)}, fileTip,
            QStringLiteral("Velg programfile"), QStringLiteral("Program filer|*.exe|Alle filer|*.*"), false);
    addPath(sf, QStringLiteral("Programfile rapportgenerator:"), QStringLiteral("RappGenFile"),
            {textOf(g.RappGenFile), setText(g.RappGenFile)}, fileTip, QStringLiteral("Velg programfile"),
            kProgramFilter, false);
    addPath(sf, QStringLiteral("Standard rapport file:"), QStringLiteral("StandardRapportFile"),
            {textOf(g.StandardRapportFile), setText(g.StandardRapportFile)}, fileTip,
            QStringLiteral("Velg rapportfile"), QStringLiteral("Rapportfiler|*.txr|Alle filer|*.*"), false);
    addPath(sf, QStringLiteral("Programfile regneark:"), QStringLiteral("RegnearkFile"),
            {textOf(g.RegnearkFile), setText(g.RegnearkFile)}, fileTip, QStringLiteral("Velg programfile"),
            kProgramFilter, false);
    sf->addRow(QString(), flag(QStringLiteral("Xlsx-format"), g.Xlsx, station));
    addPath(sf, QStringLiteral("Programfile MS-Word"), QStringLiteral("WordFile"),
            {textOf(g.WordFile), setText(g.WordFile)}, QStringLiteral("Programfile MS-Word"),
            QStringLiteral("Velg programfile"), kProgramFilter, false);
    sf->addRow(QString(), flag(QStringLiteral("Docx-format"), g.Docx, station));
    addPath(sf, QStringLiteral("Katalog for midlertidige filer:"), QStringLiteral("TempPath"),
            {textOf(g.TempPath), setText(g.TempPath)}, QString(),
            QStringLiteral("Velg katalog for temporære filer"), QString(), true);
    layout->addWidget(station);

    dataset_ = new QGroupBox(QStringLiteral("Innstillinger datasett"), this);
    auto* df = new QFormLayout(dataset_);
    QLineEdit* landlord = addEntry(df, QStringLiteral("Standard utleier:"), QStringLiteral("Utleier_nr"),
                                   {textOf(g.Utleier_nr), setText(g.Utleier_nr)});
    landlord->setToolTip(QStringLiteral("Leietaker_nr"));
    {
        // The contract parties' list comes with the leases; until it is registered the button is off.
        auto* dots = new QToolButton(this);
        dots->setText(QStringLiteral("..."));
        dots->setToolTip(QStringLiteral("Slå opp i avtaleparter"));
        dots->setEnabled(ui::isRegistered(lease::ids::BrowAvtalepart));
        landlord->parentWidget()->layout()->addWidget(dots);
        choosers_.insert(QStringLiteral("Utleier_nr"), dots);
    }
    df->addRow(QString(),
               flag(QStringLiteral("Er utleier frivillig registrert for MVA"), g.Utleier_MVA, dataset_));
    QLineEdit* templ =
        addPath(df, QStringLiteral("Mal leieavtale:"), QStringLiteral("Mal_navn"),
                {textOf(g.Mal_navn), setText(g.Mal_navn)}, QStringLiteral("Velg malfile for leieavtale"),
                QStringLiteral("Velg mal-file"), QStringLiteral("Word-filer|*.doc|Alle filer|*.*"), false,
                [] { return data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER); });
    templ->setToolTip(QStringLiteral("Filnavn for leieavtaledokumentet"));
    auto* open = new QPushButton(QStringLiteral("Åpne"), this);
    open->setToolTip(QStringLiteral("Åpne mal-file for editering"));
    templ->parentWidget()->layout()->addWidget(open);
    connect(open, &QPushButton::clicked, this,
            [] { Aapne_fil_verb(QStringLiteral("Open"), glo().Mal_navn.text()); });
    QLineEdit* type = addEntry(df, QStringLiteral("Standard fakturatype:"), QStringLiteral("Type"),
                               {textOf(g.Type), setText(g.Type)});
    {
        auto* nr = new QLineEdit(this);
        nr->setObjectName(QStringLiteral("Nr"));
        nr->setMaxLength(3);
        entries_.insert(QStringLiteral("Nr"), nr);
        const Value v{numberOf(g.Nr), setNumber(g.Nr)};
        connect(nr, &QLineEdit::textEdited, this, [set = v.set](const QString& t) { set(t); });
        values_.append({nr, v});
        type->parentWidget()->layout()->addWidget(nr);
        auto* dots = new QToolButton(this);
        dots->setText(QStringLiteral("..."));
        dots->setToolTip(QStringLiteral("Velg fakturatype"));
        dots->setEnabled(ui::isRegistered(lease::ids::BrowFaktura_tekster));
        type->parentWidget()->layout()->addWidget(dots);
        choosers_.insert(QStringLiteral("Type"), dots);
    }
    addEntry(df, QStringLiteral("Sats MVA:"), QStringLiteral("Sats_MVA"),
             {[&g] { return g.Sats_MVA.toText(); },
              [&g](const QString& s) {
                  if (const auto d = platform::Decimal::fromText(s.trimmed()); d && d->isValid()) {
                      const platform::Decimal rate = d->rounded(1);
                      if (rate.fits(5, 1))
                          g.Sats_MVA = rate;
                  }
              }});
    addEntry(df, QStringLiteral("Indekstype:"), QStringLiteral("Indeks_type"),
             {textOf(g.Indeks_type), setText(g.Indeks_type)});
    QLineEdit* common = addEntry(df, QStringLiteral("Gjeldende beløp for felleskostnader:"),
                                 QStringLiteral("Felleskostnader"),
                                 {numberOf(g.Felleskostnader), setNumber(g.Felleskostnader)});
    common->setToolTip(QStringLiteral("Gjeldende felleskostnader for datasettet"));
    common->setStatusTip(
        QStringLiteral("Gjeldende felleskostnader for datasettet. Gjelder derom ikke annet er "
                       "spesifisert for det enkelte bygg."));
    common->parentWidget()->layout()->addWidget(new QLabel(QStringLiteral("kr/m2"), this));
    commonCost_ = new QPushButton(QStringLiteral("Oppdater"), this);
    commonCost_->setToolTip(QStringLiteral("Oppdater for alle bygg i datasettet"));
    common->parentWidget()->layout()->addWidget(commonCost_);
    connect(commonCost_, &QPushButton::clicked, this,
            [this] { Oppdater_byggkostnader(QStringLiteral("FK")); });
    QLineEdit* owners =
        addEntry(df, QStringLiteral("Eiers FDV kostnader per m2:"), QStringLiteral("Eiers_FDV_kostnad_m2"),
                 {numberOf(g.Eiers_FDV_kostnad_m2), setNumber(g.Eiers_FDV_kostnad_m2)});
    owners->parentWidget()->layout()->addWidget(new QLabel(QStringLiteral("kr/m2"), this));
    ownersCost_ = new QPushButton(QStringLiteral("Oppdater"), this);
    ownersCost_->setToolTip(QStringLiteral("Oppdater eiers FDV kostnad for alle bygg i datasett"));
    owners->parentWidget()->layout()->addWidget(ownersCost_);
    connect(ownersCost_, &QPushButton::clicked, this,
            [this] { Oppdater_byggkostnader(QStringLiteral("EFDV")); });
    addEntry(df, QStringLiteral("Eiers FDV kostnad per m2 indeks:"),
             QStringLiteral("Eiers_FDV_kostnad_m2_indeks"),
             {[&g] { return QString::number(g.Eiers_FDV_kostnad_m2_indeks, 'f', 1); },
              [&g](const QString& s) {
                  bool ok = false;
                  const double v = s.trimmed().toDouble(&ok);
                  if (ok)
                      g.Eiers_FDV_kostnad_m2_indeks = v;
              }});
    QLineEdit* date =
        addEntry(df, QStringLiteral("Indeks dato:"), QStringLiteral("Eiers_FDV_kostnad_m2_dato"),
                 {numberOf(g.Eiers_FDV_kostnad_m2_dato), setNumber(g.Eiers_FDV_kostnad_m2_dato)});
    {
        auto* dots = new QToolButton(this);
        dots->setText(QStringLiteral("..."));
        dots->setToolTip(QStringLiteral("Tabell indekser"));
        dots->setEnabled(ui::isRegistered(lease::ids::BrowIndeks));
        date->parentWidget()->layout()->addWidget(dots);
        choosers_.insert(QStringLiteral("Eiers_FDV_kostnad_m2_dato"), dots);
    }
    addEntry(df, QStringLiteral("Andel regulert eiers FDV kostnader i %:"),
             QStringLiteral("Regulert_andel_eiers_FDV"),
             {numberOf(g.Regulert_andel_eiers_FDV), setNumber(g.Regulert_andel_eiers_FDV)});
    addEntry(df, QStringLiteral("Andel regulert kapitalkostnad i %:"),
             QStringLiteral("Regulert_andel_kapital"),
             {numberOf(g.Regulert_andel_kapital), setNumber(g.Regulert_andel_kapital)});
    addEntry(df, QStringLiteral("Oppsigelsefrist i måneder:"), QStringLiteral("Oppsigelsefrist"),
             {numberOf(g.Oppsigelsefrist), setNumber(g.Oppsigelsefrist)});
    addPath(df, QStringLiteral("Programfile Fakturaprogram:"), QStringLiteral("Programfile_faktura"),
            {textOf(g.Programfile_faktura), setText(g.Programfile_faktura)},
            QStringLiteral("Velg programfile for fakturaprogram"), QStringLiteral("Programfiler"),
            kProgramFilter, false);
    layout->addWidget(dataset_);
    // Only the system user changes the dataset's settings; the others the workstation's.
    dataset_->setEnabled(ui::formEnvironment().rights(QStringLiteral("FormInnstillinger")) >= 4);

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("Melding"));
    layout->addWidget(progress_);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    showValues();
}

void InnstillingerWindow::Oppdater_byggkostnader(const QString& mode)
{
    using property::BuildingCostMode;
    const BuildingCostMode m = mode == QLatin1String("FK") ? BuildingCostMode::FK : BuildingCostMode::EFDV;
    const Globals& g = glo();
    const property::BuildingCosts costs{g.Felleskostnader, g.Eiers_FDV_kostnad_m2,
                                        g.Eiers_FDV_kostnad_m2_indeks, g.Eiers_FDV_kostnad_m2_dato};
    data::DataLayer& layer = context().data();
    const int total = property::countBuildingsToUpdate(layer, m, costs);
    if (total == 0) {
        platform::messages().ask(QStringLiteral("Alle bygg i datasettet har allerede denne verdien."));
        return;
    }
    const QString what =
        m == BuildingCostMode::FK ? QStringLiteral("felleskostnaden") : QStringLiteral("eiers FDV-kostnad");
    if (platform::messages().ask(QStringLiteral("Vil du oppdatere %1 for %2 bygg?").arg(what).arg(total),
                                 QStringLiteral("Oppdater bygg"), platform::MessageIcon::Question,
                                 platform::Buttons::YesNo, 2) != 1)
        return;
    QProgressDialog dialog(QString(), QStringLiteral("Avbryt"), 0, total, this);
    dialog.setWindowTitle(QStringLiteral("Oppdater bygg"));
    dialog.setMinimumDuration(500);
    const property::BuildingProgress progress = [&](const QString& text, int done, int) {
        progress_->setText(text);
        dialog.setLabelText(text);
        dialog.setValue(done);
        return !dialog.wasCanceled();
    };
    const property::BuildingCostUpdate u = property::Oppdater_byggkostnader(
        layer, m, costs, {platform::todayDayNumber(), ui::formEnvironment().ident()}, progress);
    dialog.reset();
    progress_->clear();
    if (u.cancelled)
        platform::messages().ask(QStringLiteral("Oppdateringen ble avbrutt. Ingen bygg er endret."));
    else if (!u.ok())
        platform::messages().ask(
            (u.failedBuilding.isEmpty()
                 ? QStringLiteral("Byggene kunne ikke oppdateres: %1")
                 : QStringLiteral("Bygning %1 kunne ikke lagres: %2").arg(u.failedBuilding))
                    .arg(u.failure) +
                QStringLiteral("|Ingen bygg er endret."),
            QStringLiteral("Oppdater bygg"), platform::MessageIcon::Exclamation);
}

} // namespace eira::shell
