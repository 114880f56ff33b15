#include "shell/Innstillinger.h"

#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/FileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/BuildingCosts.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BoundControls.h"
#include "ui/Choose.h"
#include "ui/Entries.h"
#include "ui/FilterBinding.h"
#include "ui/FormEnvironment.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/WindowBody.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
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
// A shared whole number seen through a number entry, with the values its type holds.
template <typename Int> ui::Binding<QVariant> wholeNumber(Int& v)
{
    return {[&v] { return QVariant(qint64(v)); }, [&v](const QVariant& n) { v = Int(n.toLongLong()); }};
}
template <typename Int> ui::EntryValidator::Range rangeOf()
{
    return {double(std::numeric_limits<Int>::min()), double(std::numeric_limits<Int>::max())};
}

} // namespace

QCoro::Task<> FormInnstillinger(std::shared_ptr<ui::Context> context)
{
    auto* window = new InnstillingerWindow(std::move(context));
    co_await window->run();
}

QLineEdit* InnstillingerWindow::addEntry(QFormLayout* form, const QString& prompt, const QString& name,
                                         Value value)
{
    // Every change is the shared value at once, as the other windows read it.
    auto* entry = new ui::BoundText(std::move(value), this, {.storeWhileTyping = true});
    entry->setObjectName(name);
    entries_.insert(name, entry);
    connect(entry, &QLineEdit::editingFinished, this, [this] { showValues(); });
    texts_.append(entry);
    auto* row = new ui::ControlRow(this, {{entry, 1}}, false);
    rows_.insert(entry, row);
    form->addRow(prompt, row);
    return entry;
}

QLineEdit* InnstillingerWindow::addPath(QFormLayout* form, const QString& prompt, const QString& name,
                                        Value value, const QString& tip, const QString& title,
                                        const QString& filter, bool folder, std::function<QString()> start)
{
    const auto set = value.store;
    const auto get = value.load;
    QLineEdit* entry = addEntry(form, prompt, name, std::move(value));
    auto* dots = new QToolButton(this);
    dots->setText(QStringLiteral("..."));
    dots->setToolTip(tip);
    addBeside(entry, dots);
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

ui::PictureEntry* InnstillingerWindow::addNumber(QFormLayout* form, const QString& prompt,
                                                 const QString& name, const QString& picture,
                                                 ui::Binding<QVariant> value, ui::EntryValidator::Range range)
{
    auto* entry = new ui::PictureEntry(picture, std::move(value), this, range);
    entry->setObjectName(name);
    // Every value read from what is typed is the shared value at once, as the other windows read it.
    entry->storeWhileTyping();
    entries_.insert(name, entry);
    numbers_.append(entry);
    auto* row = new ui::ControlRow(this, {entry});
    rows_.insert(entry, row);
    form->addRow(prompt, row);
    return entry;
}

void InnstillingerWindow::addBeside(QLineEdit* entry, QWidget* extra)
{
    rows_.value(entry)->add(extra);
}

QToolButton* InnstillingerWindow::addChooser(QLineEdit* entry, const QString& name, const QString& tip,
                                             ui::ProcedureId list)
{
    auto* dots = new QToolButton(this);
    dots->setText(QStringLiteral("..."));
    dots->setToolTip(tip);
    dots->setEnabled(ui::isRegistered(list));
    addBeside(entry, dots);
    choosers_.insert(name, dots);
    return dots;
}

QCoro::Task<> InnstillingerWindow::chooseFrom(ui::ProcedureId id, data::Record prime,
                                              std::function<void(const data::Record&)> take)
{
    QPointer<InnstillingerWindow> self(this);
    const std::shared_ptr<ui::Context> keep = contextPointer();
    const ui::Callee list = id;
    const std::optional<data::Record> chosen = co_await ui::choose(keep, list, prime);
    if (!self)
        co_return;
    if (chosen)
        take(*chosen);
    showValues();
}

void InnstillingerWindow::showValues()
{
    for (ui::BoundText* entry : texts_)
        entry->showValue();
    for (ui::PictureEntry* entry : numbers_)
        if (!ui::isRefused(entry) && !entry->hasFocus())
            entry->showValue();
    if (indexType_) {
        const QString type = glo().Indeks_type.text();
        QStringList types;
        for (int i = 0; i < indexType_->count(); ++i)
            types << indexType_->itemText(i);
        if (!types.contains(type))
            indexType_->insertItem(0, type);
        indexType_->setCurrentIndex(int(indexType_->findText(type)));
        indexTypeName_->setText(indexType_->currentData().toString());
    }
    if (landlordName_) {
        const auto party =
            context().data().file(Tables::Avtalepart).find(A_P::AVTALEPART_KEY1, {glo().Utleier_nr.text()});
        landlordName_->setText(party ? party->text(A_P::NAVN) : QString());
    }
}

QComboBox* InnstillingerWindow::addIndexTypes(QFormLayout* form)
{
    // Each type with its description in the list; the chosen type's description beside it.
    auto* model = new QStandardItemModel(0, 2, this);
    data::RowSet all;
    all.key = I_T::I_TYPE;
    const auto types = context().data().file(Tables::I_Type).rows(all, {I_T::INDEKS_TYPE, I_T::BETEGNELSE});
    // Types that cannot be read (told) leave the list empty.
    for (const QVariantList& row : types ? *types : std::vector<QVariantList>{}) {
        auto* type = new QStandardItem(row[0].toString());
        type->setData(row[1].toString(), Qt::UserRole);
        model->appendRow({type, new QStandardItem(row[1].toString())});
    }
    indexType_ = new QComboBox(this);
    indexType_->setObjectName(QStringLiteral("Indeks_type"));
    indexType_->setMinimumContentsLength(4);
    indexType_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* view = new QTreeView(indexType_);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    indexType_->setView(view);
    indexType_->setModel(model);
    view->setMinimumWidth(view->fontMetrics().averageCharWidth() * 40);
    view->resizeColumnToContents(0);
    indexTypeName_ = new QLabel(this);
    indexTypeName_->setObjectName(QStringLiteral("Indeks_type_betegnelse"));
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(indexType_);
    h->addWidget(indexTypeName_, 1);
    form->addRow(QStringLiteral("Indekstype:"), row);
    connect(indexType_, &QComboBox::activated, this, [this](int index) {
        glo().Indeks_type = indexType_->itemText(index);
        showValues();
    });
    return indexType_;
}

InnstillingerWindow::InnstillingerWindow(std::shared_ptr<ui::Context> context)
    : ui::ProcedureWindow(std::move(context), shell::ids::FormInnstillinger)
{
    setWindowTitle(QStringLiteral("Innstillinger"));
    Globals& g = glo();
    auto* layout = new QVBoxLayout(this);
    // The settings scroll on a small screen; the message and "Ok" stay below them.
    auto* body = new ui::WindowBody(this);
    auto* groups = new QVBoxLayout(body->rows());
    groups->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body, 1);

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
    sf->addRow(QString(),
               new ui::BoundCheck(QStringLiteral("Xlsx-format"), ui::boundNumber<bool>(g.Xlsx), station));
    addPath(sf, QStringLiteral("Programfile MS-Word"), QStringLiteral("WordFile"),
            {textOf(g.WordFile), setText(g.WordFile)}, QStringLiteral("Programfile MS-Word"),
            QStringLiteral("Velg programfile"), kProgramFilter, false);
    sf->addRow(QString(),
               new ui::BoundCheck(QStringLiteral("Docx-format"), ui::boundNumber<bool>(g.Docx), station));
    addPath(sf, QStringLiteral("Katalog for midlertidige filer:"), QStringLiteral("TempPath"),
            {textOf(g.TempPath), setText(g.TempPath)}, QString(),
            QStringLiteral("Velg katalog for temporære filer"), QString(), true);
    groups->addWidget(station);

    dataset_ = new QGroupBox(QStringLiteral("Innstillinger datasett"), this);
    auto* df = new QFormLayout(dataset_);
    QLineEdit* landlord = addEntry(df, QStringLiteral("Standard utleier:"), QStringLiteral("Utleier_nr"),
                                   {textOf(g.Utleier_nr), setText(g.Utleier_nr)});
    landlord->setToolTip(QStringLiteral("Leietaker_nr"));
    landlord->setMaxLength(g.Utleier_nr.width);
    ui::fitToCharacters(landlord, g.Utleier_nr.width);
    // The contract parties' list comes with the leases; until it is registered the button is off.
    connect(addChooser(landlord, QStringLiteral("Utleier_nr"), QStringLiteral("Slå opp i avtaleparter"),
                       lease::ids::BrowAvtalepart),
            &QToolButton::clicked, this, [this] {
                data::Record prime = this->context().data().record(Tables::Avtalepart);
                prime.clear();
                prime.set(A_P::AVTALEPARTNUMMER, glo().Utleier_nr.text());
                chooseFrom(lease::ids::BrowAvtalepart, prime, [](const data::Record& party) {
                    glo().Utleier_nr = party.text(A_P::AVTALEPARTNUMMER);
                });
            });
    landlordName_ = new QLabel(this);
    landlordName_->setObjectName(QStringLiteral("Utleier_navn"));
    addBeside(landlord, landlordName_);
    df->addRow(QString(), new ui::BoundCheck(QStringLiteral("Er utleier frivillig registrert for MVA"),
                                             ui::boundNumber<bool>(g.Utleier_MVA), dataset_));
    QLineEdit* templ =
        addPath(df, QStringLiteral("Mal leieavtale:"), QStringLiteral("Mal_navn"),
                {textOf(g.Mal_navn), setText(g.Mal_navn)}, QStringLiteral("Velg malfile for leieavtale"),
                QStringLiteral("Velg mal-file"), QStringLiteral("Word-filer|*.doc|Alle filer|*.*"), false,
                [] { return data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER); });
    templ->setToolTip(QStringLiteral("Filnavn for leieavtaledokumentet"));
    auto* open = new QPushButton(QStringLiteral("Åpne"), this);
    open->setToolTip(QStringLiteral("Åpne mal-file for editering"));
    addBeside(templ, open);
    connect(open, &QPushButton::clicked, this,
            [] { Aapne_fil_verb(QStringLiteral("Open"), glo().Mal_navn.text()); });
    QLineEdit* type = addEntry(df, QStringLiteral("Standard fakturatype:"), QStringLiteral("Type"),
                               {textOf(g.Type), setText(g.Type)});
    type->setMaxLength(g.Type.width);
    ui::fitToCharacters(type, g.Type.width);
    {
        ui::PictureEntry* nr =
            new ui::PictureEntry(QStringLiteral("@n3"), wholeNumber(g.Nr), this, {{0, 999}});
        nr->setObjectName(QStringLiteral("Nr"));
        nr->storeWhileTyping();
        entries_.insert(QStringLiteral("Nr"), nr);
        numbers_.append(nr);
        addBeside(type, nr);
        connect(addChooser(type, QStringLiteral("Type"), QStringLiteral("Velg fakturatype"),
                           lease::ids::BrowFaktura_tekster),
                &QToolButton::clicked, this, [this] {
                    data::Record prime = this->context().data().record(Tables::Faktura_tekster);
                    prime.clear();
                    prime.set(FAT::TYPE, glo().Type.text());
                    prime.set(FAT::NR, glo().Nr);
                    chooseFrom(lease::ids::BrowFaktura_tekster, prime, [](const data::Record& text) {
                        glo().Type = text.text(FAT::TYPE);
                        glo().Nr = qint16(text.number(FAT::NR));
                    });
                });
    }
    addNumber(df, QStringLiteral("Sats MVA:"), QStringLiteral("Sats_MVA"), QStringLiteral("@n6.1"),
              {[&g] { return QVariant(g.Sats_MVA.toDouble()); },
               [&g](const QVariant& v) { g.Sats_MVA = platform::Decimal::fromDouble(v.toDouble(), 1); }},
              {0, 9999.9});
    addIndexTypes(df);
    QLineEdit* common = addNumber(df, QStringLiteral("Gjeldende beløp for felleskostnader:"),
                                  QStringLiteral("Felleskostnader"), QStringLiteral("@n8."),
                                  wholeNumber(g.Felleskostnader), {0, 999999});
    common->setToolTip(QStringLiteral("Gjeldende felleskostnader for datasettet"));
    common->setStatusTip(
        QStringLiteral("Gjeldende felleskostnader for datasettet. Gjelder derom ikke annet er "
                       "spesifisert for det enkelte bygg."));
    addBeside(common, new QLabel(QStringLiteral("kr/m2"), this));
    commonCost_ = new QPushButton(QStringLiteral("Oppdater"), this);
    commonCost_->setToolTip(QStringLiteral("Oppdater for alle bygg i datasettet"));
    addBeside(common, commonCost_);
    connect(commonCost_, &QPushButton::clicked, this,
            [this] { Oppdater_byggkostnader(QStringLiteral("FK")); });
    QLineEdit* owners =
        addNumber(df, QStringLiteral("Eiers FDV kostnader per m2:"), QStringLiteral("Eiers_FDV_kostnad_m2"),
                  QStringLiteral("@n7"), wholeNumber(g.Eiers_FDV_kostnad_m2), {0, 9999999});
    addBeside(owners, new QLabel(QStringLiteral("kr/m2"), this));
    ownersCost_ = new QPushButton(QStringLiteral("Oppdater"), this);
    ownersCost_->setToolTip(QStringLiteral("Oppdater eiers FDV kostnad for alle bygg i datasett"));
    addBeside(owners, ownersCost_);
    connect(ownersCost_, &QPushButton::clicked, this,
            [this] { Oppdater_byggkostnader(QStringLiteral("EFDV")); });
    addNumber(df, QStringLiteral("Eiers FDV kostnad per m2 indeks:"),
              QStringLiteral("Eiers_FDV_kostnad_m2_indeks"), QStringLiteral("@n7.1"),
              {[&g] { return QVariant(g.Eiers_FDV_kostnad_m2_indeks); },
               [&g](const QVariant& v) { g.Eiers_FDV_kostnad_m2_indeks = v.toDouble(); }},
              {0, 99999.9});
    QLineEdit* date =
        addNumber(df, QStringLiteral("Indeks dato:"), QStringLiteral("Eiers_FDV_kostnad_m2_dato"),
                  QStringLiteral("@d6"), wholeNumber(g.Eiers_FDV_kostnad_m2_dato), rangeOf<qint32>());
    connect(addChooser(date, QStringLiteral("Eiers_FDV_kostnad_m2_dato"), QStringLiteral("Tabell indekser"),
                       lease::ids::BrowIndeks),
            &QToolButton::clicked, this, [this] {
                data::Record prime = this->context().data().record(Tables::Indeks);
                prime.clear();
                prime.set(IND::INDEKS_TYPE, glo().Indeks_type.text());
                prime.set(IND::DATO, glo().Eiers_FDV_kostnad_m2_dato);
                chooseFrom(lease::ids::BrowIndeks, prime, [](const data::Record& index) {
                    glo().Eiers_FDV_kostnad_m2_dato = qint32(index.number(IND::DATO));
                    glo().Eiers_FDV_kostnad_m2_indeks = index.real(IND::INDEKS);
                });
            });
    addBeside(addNumber(df, QStringLiteral("Andel regulert eiers FDV kostnader i %:"),
                        QStringLiteral("Regulert_andel_eiers_FDV"), QStringLiteral("@n3"),
                        wholeNumber(g.Regulert_andel_eiers_FDV), rangeOf<quint8>()),
              new QLabel(QStringLiteral("%"), this));
    addBeside(addNumber(df, QStringLiteral("Andel regulert kapitalkostnad i %:"),
                        QStringLiteral("Regulert_andel_kapital"), QStringLiteral("@n3"),
                        wholeNumber(g.Regulert_andel_kapital), rangeOf<quint8>()),
              new QLabel(QStringLiteral("%"), this));
    addNumber(df, QStringLiteral("Oppsigelsefrist i måneder:"), QStringLiteral("Oppsigelsefrist"),
              QStringLiteral("@n3"), wholeNumber(g.Oppsigelsefrist), rangeOf<quint8>());
    addPath(df, QStringLiteral("Programfile Fakturaprogram:"), QStringLiteral("Programfile_faktura"),
            {textOf(g.Programfile_faktura), setText(g.Programfile_faktura)},
            QStringLiteral("Velg programfile for fakturaprogram"), QStringLiteral("Programfiler"),
            kProgramFilter, false);
    groups->addWidget(dataset_);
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
    const std::optional<int> counted = property::countBuildingsToUpdate(layer, m, costs);
    if (!counted)
        return; // the error manager has told why the buildings could not be read
    const int total = *counted;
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
