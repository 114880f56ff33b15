/*
 * Shows the workstation's and the dataset's settings in one window whose controls are bound to the
 * shared values in glo(). The constructor makes the lines through addEntry, addPath and addNumber,
 * which also enter each control in the tables that showValues and addBeside work from. What is
 * typed is stored at once; what is chosen in a dialog or list is stored first and then shown by
 * showValues. "Ok" therefore only closes the window. The coroutines that wait for a list must see
 * that the window still exists before they touch it. Oppdater_byggkostnader carries the cost
 * settings on to the buildings.
 */
#include "shell/Innstillinger.h"

#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/FileDialogs.h"
#include "platform/core/MessageBox.h"
#include "property/core/BuildingCosts.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/ShellOpen.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BoundControls.h"
#include "ui/Choose.h"
#include "ui/Entries.h"
#include "ui/FilterBinding.h"
#include "ui/FormEnvironment.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/WindowBody.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <limits>

namespace eira::shell {

namespace {

const QString kProgramFilter = QStringLiteral("Programfiler|*.exe|Alle filer|*.*");

// The values a whole-number setting's type holds.
template <typename Int> ui::EntryValidator::Range rangeOf()
{
    // For quint8 this gives 0 to 255. A picture of three digits has room for 300, which a byte
    // would hold as 44, so the picture alone is not limit enough.
    return {double(std::numeric_limits<Int>::min()), double(std::numeric_limits<Int>::max())};
}

} // namespace

QCoro::Task<> FormInnstillinger(std::shared_ptr<ui::Context> context)
{
    auto* window = new InnstillingerWindow(std::move(context));
    co_await window->run();
}

// Adds a line with a text entry. The entry goes into entries_ by its key, into texts_ so that
// showValues refreshes it, and into rows_ with its row, where addBeside looks the row up.
template <class V>
QLineEdit* InnstillingerWindow::addEntry(std::vector<ui::FormLine>& form, const Setting<V>& setting)
{
    // Every change is the shared value at once, as the other windows read it.
    auto* entry = new ui::BoundText(setting.template shared<QString>(), this, {.storeWhileTyping = true});
    entry->setObjectName(setting.key);
    entries_.insert(setting.key, entry);
    // The shared value may have cut the text to its width, so once the typing is done the entry
    // shows what was kept.
    connect(entry, &QLineEdit::editingFinished, this, [this] { showValues(); });
    texts_.append(entry);
    auto* row = new ui::ControlRow(this, {{entry, 1}}, false);
    rows_.insert(entry, row);
    form.emplace_back(setting.label, row);
    return entry;
}

// Adds a text entry with a "..." button that opens a file or folder dialog. The entry is returned
// so that the caller can put more beside it.
template <class V>
QLineEdit* InnstillingerWindow::addPath(std::vector<ui::FormLine>& form, const Setting<V>& setting,
                                        PathDialog dialog)
{
    // The click handler takes copies of this binding and of the dialog's description, since it
    // runs long after this call.
    const ui::Binding<QString> value = setting.template binding<QString>();
    QLineEdit* entry = addEntry(form, setting);
    auto* dots = new QToolButton(this);
    dots->setText(QStringLiteral("..."));
    dots->setToolTip(dialog.tip);
    addBeside(entry, dots);
    choosers_.insert(setting.key, dots);
    connect(dots, &QToolButton::clicked, this, [this, value, dialog] {
        // Worked out at each click: the dialog's own starting place if it has one, else the path
        // as it is set now.
        const QString from = dialog.start ? dialog.start() : value.load();
        const std::optional<QString> chosen =
            dialog.folder ? platform::fileDialogs().chooseFolder(dialog.title, from)
                          : platform::fileDialogs().chooseFile(dialog.title, dialog.filter, from);
        // A cancelled dialog keeps the configured path.
        if (chosen)
            value.store(*chosen);
        showValues();
    });
    return entry;
}

// Adds a line for a number or a date. The picture says how the value is written, the range which
// values are taken. The entry goes into numbers_ rather than texts_, because showValues must treat
// half-typed numbers with care.
template <class V>
ui::PictureEntry* InnstillingerWindow::addNumber(std::vector<ui::FormLine>& form, const Setting<V>& setting,
                                                 const QString& picture, ui::EntryValidator::Range range)
{
    auto* entry = new ui::PictureEntry(picture, setting.template binding<QVariant>(), this, range);
    entry->setObjectName(setting.key);
    // Every value read from what is typed is the shared value at once, as the other windows read it.
    entry->storeWhileTyping();
    entries_.insert(setting.key, entry);
    numbers_.append(entry);
    auto* row = new ui::ControlRow(this, {entry});
    rows_.insert(entry, row);
    form.emplace_back(setting.label, row);
    return entry;
}

// The entry must come from addEntry, addPath or addNumber: they put its row into rows_, and an
// entry without a row there has nothing to add to.
void InnstillingerWindow::addBeside(QLineEdit* entry, QWidget* extra)
{
    rows_.value(entry)->add(extra);
}

// Puts a "..." button beside the entry and leaves it to the caller to connect it. Whether the list
// is registered is asked once, when the window is built.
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

// Opens a list at the primed record, waits for the user's choice and hands it to `take`. The
// arguments are taken by value so that they live in the coroutine through the wait, when the
// caller's locals are gone.
QCoro::Task<> InnstillingerWindow::chooseFrom(ui::ProcedureId id, data::Record prime,
                                              std::function<void(const data::Record&)> take)
{
    QPointer<InnstillingerWindow> self(this);
    // The list works on this context, so a share of it is held here in case the window goes away
    // during the wait.
    const std::shared_ptr<ui::Context> keep = contextPointer();
    const ui::Callee list = id;
    const std::optional<data::Record> chosen = co_await ui::choose(keep, list, prime);
    // No member may be used after the wait before this test.
    if (!self)
        co_return;
    if (chosen)
        take(*chosen);
    showValues();
}

// Brings the window into line with the shared values. Called at the end of the constructor and
// after a change that may show in more than one control, such as the landlord's number and the
// name beside it.
void InnstillingerWindow::showValues()
{
    for (ui::BoundText* entry : texts_)
        entry->showValue();
    // A number that was refused, or is still being typed, is not in the shared value yet; writing
    // the value back would wipe out what the user has to correct. The text entries need no such
    // care, as they store each change.
    for (ui::PictureEntry* entry : numbers_)
        if (!ui::isRefused(entry) && !entry->hasFocus())
            entry->showValue();
    if (indexType_) {
        const QString type = glo().Indeks_type.text();
        QStringList types;
        for (int i = 0; i < indexType_->count(); ++i)
            types << indexType_->itemText(i);
        // A stored type that the table lacks is put first in the list, so that opening the window
        // shows it and does not change it. With A and B in the table and C stored, the list
        // becomes C, A, B and index 0 is current. Such a type has no description, so the label
        // beside it is empty.
        if (!types.contains(type))
            indexType_->insertItem(0, type);
        // Setting the index does not emit `activated`, so showing the type does not store it
        // again.
        indexType_->setCurrentIndex(int(indexType_->findText(type)));
        indexTypeName_->setText(indexType_->currentData().toString());
    }
    if (landlordName_)
        landlordName_->setText(landlordLookup().nameFor(context().data(), glo().Utleier_nr.text()));
}

// Used both for the name beside the entry and for testing a typed number, so the two agree on what
// a known landlord is.
ui::Lookup InnstillingerWindow::landlordLookup()
{
    return {.table = Tables::Avtalepart,
            .key = A_P::AVTALEPART_KEY1,
            .keyField = A_P::AVTALEPARTNUMMER,
            .list = lease::ids::BrowAvtalepart,
            .nameField = A_P::NAVN};
}

// Tests the number typed as landlord when the entry is left, and opens the contract parties' list
// when nobody has it. The number is already the shared value by then, so this decides only whether
// the user is asked for another.
QCoro::Task<> InnstillingerWindow::lookUpLandlord(QLineEdit* entry)
{
    // Accepted when typed into, once: leaving it again as it was takes it as it stands.
    if (!entry->isModified() || choosingLandlord_)
        co_return;
    entry->setModified(false);
    const ui::Lookup lookup = landlordLookup();
    const QString number = glo().Utleier_nr.text();
    // Three cases take the number as it stands: it is blank, there is no list to choose from, or a
    // contract party has it.
    if (number.trimmed().isEmpty() || !lookup.list.available() || lookup.find(context().data(), number)) {
        showValues();
        co_return;
    }
    QPointer<InnstillingerWindow> self(this);
    // Guarded apart from the window, because the focus goes back to the entry after a cancel.
    QPointer<QLineEdit> field(entry);
    const std::shared_ptr<ui::Context> keep = contextPointer();
    data::Record prime = context().data().record(Tables::Avtalepart);
    // The copy supplies a record of the right table; cleared, it leaves the typed number as the
    // only value that places the list.
    prime.clear();
    prime.set(A_P::AVTALEPARTNUMMER, number);
    const ui::Callee list = lookup.list;
    // Opening the list moves the focus and may end the editing once more; while this is set a
    // second list is not opened over the first.
    choosingLandlord_ = true;
    const std::optional<data::Record> chosen = co_await ui::choose(keep, list, prime);
    if (!self)
        co_return;
    choosingLandlord_ = false;
    // After a cancel the typed number stays in the shared value and the focus returns to it.
    if (!chosen) {
        if (field)
            field->setFocus();
        co_return;
    }
    settings::Utleier_nr.binding<QString>().store(chosen->text(A_P::AVTALEPARTNUMMER));
    showValues();
}

// Adds the combo box with the index types. It is filled once, here; a stored type that is not
// among them is added by showValues.
QComboBox* InnstillingerWindow::addIndexTypes(std::vector<ui::FormLine>& form)
{
    // Each type with its description in the list; the chosen type's description beside it.
    auto* model = new QStandardItemModel(0, 2, this);
    data::RowSet all;
    all.key = I_T::I_TYPE;
    const auto types = context().data().file(Tables::I_Type).rows(all, {I_T::INDEKS_TYPE, I_T::BETEGNELSE});
    // Types that cannot be read (told) leave the list empty.
    for (const QVariantList& row : types ? *types : std::vector<QVariantList>{}) {
        auto* type = new QStandardItem(row[0].toString());
        // The description is kept twice: as data on the first column, where currentData finds it
        // for the label, and as a second column, which only the opened list shows.
        type->setData(row[1].toString(), Qt::UserRole);
        model->appendRow({type, new QStandardItem(row[1].toString())});
    }
    indexType_ = new QComboBox(this);
    indexType_->setObjectName(settings::Indeks_type.key);
    indexType_->setMinimumContentsLength(4);
    indexType_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A tree view in place of the combo box's plain list, since that would show one column only.
    auto* view = new QTreeView(indexType_);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    indexType_->setView(view);
    indexType_->setModel(model);
    // The closed box is sized for about four characters, so the opened list needs a width of its
    // own. The column can be fitted only now that the view has its model and rows.
    view->setMinimumWidth(view->fontMetrics().averageCharWidth() * 40);
    view->resizeColumnToContents(0);
    indexTypeName_ = new QLabel(this);
    indexTypeName_->setObjectName(QStringLiteral("Indeks_type_betegnelse"));
    form.emplace_back(settings::Indeks_type.label,
                      ui::holder(ui::row({indexType_, {indexTypeName_, 1}}), this));
    // `activated` comes only when the user picks an entry, so the setCurrentIndex in showValues
    // does not lead back here.
    connect(indexType_, &QComboBox::activated, this, [this](int index) {
        settings::Indeks_type.binding<QString>().store(indexType_->itemText(index));
        showValues();
    });
    return indexType_;
}

// Makes the workstation's controls, then the dataset's, in the order they are shown, which is also
// the order Qt gives the Tab key. The entries are filled by showValues at the end, when all the
// controls it deals with exist.
InnstillingerWindow::InnstillingerWindow(std::shared_ptr<ui::Context> context)
    : ui::ProcedureWindow(std::move(context), shell::ids::FormInnstillinger)
{
    namespace s = settings;
    setWindowTitle(QStringLiteral("Innstillinger"));
    // The settings scroll on a small screen; the message and "Ok" stay below them.
    auto* body = new ui::WindowBody(this);

    auto* station = new QGroupBox(QStringLiteral("Innstillinger arbeidsstasjon"), this);
    std::vector<ui::FormLine> sf;
    const QString fileTip = QStringLiteral("Velg file");
    const QString programTitle = QStringLiteral("Velg programfile");
    addPath(sf, s::RappGenRunFile,
            {fileTip, programTitle, QStringLiteral("Program filer|*.exe|Alle filer|*.*")});
    addPath(sf, s::RappGenFile, {fileTip, programTitle, kProgramFilter});
    addPath(
        sf, s::StandardRapportFile,
        {fileTip, QStringLiteral("Velg rapportfile"), QStringLiteral("Rapportfiler|*.txr|Alle filer|*.*")});
    addPath(sf, s::RegnearkFile, {fileTip, programTitle, kProgramFilter});
    sf.emplace_back(QString(), new ui::BoundCheck(s::Xlsx.shared<bool>(), station));
    addPath(sf, s::WordFile, {QStringLiteral("Programfile MS-Word"), programTitle, kProgramFilter});
    sf.emplace_back(QString(), new ui::BoundCheck(s::Docx.shared<bool>(), station));
    // The last value, true, makes this a folder dialog, which has no use for a file filter.
    addPath(sf, s::TempPath,
            {QString(), QStringLiteral("Velg katalog for temporære filer"), QString(), true});

    dataset_ = new QGroupBox(QStringLiteral("Innstillinger datasett"), this);
    std::vector<ui::FormLine> df;
    QLineEdit* landlord = addEntry(df, s::Utleier_nr);
    landlord->setToolTip(QStringLiteral("Leietaker_nr"));
    // No more can be typed than the shared value keeps.
    landlord->setMaxLength(s::Utleier_nr.width());
    ui::fitToCharacters(landlord, s::Utleier_nr.width());
    // A number typed that no contract party has is chosen from their list; a cancel leaves it for correction.
    connect(landlord, &QLineEdit::editingFinished, this, [this, landlord] { lookUpLandlord(landlord); });
    // The contract parties' list comes with the leases; until it is registered the button is off.
    connect(addChooser(landlord, s::Utleier_nr.key, QStringLiteral("Slå opp i avtaleparter"),
                       lease::ids::BrowAvtalepart),
            &QToolButton::clicked, this, [this] {
                data::Record prime = this->context().data().record(Tables::Avtalepart);
                prime.clear();
                prime.set(A_P::AVTALEPARTNUMMER, glo().Utleier_nr.text());
                // Only the number is stored here; chooseFrom then calls showValues, which looks up
                // the name that goes with it.
                chooseFrom(lease::ids::BrowAvtalepart, prime, [](const data::Record& party) {
                    glo().Utleier_nr = party.text(A_P::AVTALEPARTNUMMER);
                });
            });
    landlordName_ = new QLabel(this);
    landlordName_->setObjectName(QStringLiteral("Utleier_navn"));
    addBeside(landlord, landlordName_);
    df.emplace_back(QString(), new ui::BoundCheck(s::Utleier_MVA.shared<bool>(), dataset_));
    QLineEdit* templ =
        addPath(df, s::Mal_navn,
                {QStringLiteral("Velg malfile for leieavtale"), QStringLiteral("Velg mal-file"),
                 QStringLiteral("Word-filer|*.doc|Alle filer|*.*"), false,
                 [] { return data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER); }});
    templ->setToolTip(QStringLiteral("Filnavn for leieavtaledokumentet"));
    auto* open = new QPushButton(QStringLiteral("Åpne"), this);
    open->setToolTip(QStringLiteral("Åpne mal-file for editering"));
    addBeside(templ, open);
    // What is typed is stored at once, so this opens the file named in the entry even before the
    // entry has been left.
    connect(open, &QPushButton::clicked, this,
            [] { Aapne_fil_verb(QStringLiteral("Open"), glo().Mal_navn.text()); });
    QLineEdit* type = addEntry(df, s::Type);
    type->setMaxLength(s::Type.width());
    ui::fitToCharacters(type, s::Type.width());
    {
        // Made by hand since it shares the line of the type. It has no row of its own in rows_, so
        // whatever goes beside it is added through `type`.
        ui::PictureEntry* nr =
            new ui::PictureEntry(QStringLiteral("@n3"), s::Nr.binding<QVariant>(), this, {{0, 999}});
        nr->setObjectName(s::Nr.key);
        nr->storeWhileTyping();
        entries_.insert(s::Nr.key, nr);
        numbers_.append(nr);
        addBeside(type, nr);
        connect(addChooser(type, s::Type.key, QStringLiteral("Velg fakturatype"),
                           lease::ids::BrowFaktura_tekster),
                &QToolButton::clicked, this, [this] {
                    data::Record prime = this->context().data().record(Tables::Faktura_tekster);
                    prime.clear();
                    // The type and the number together point out one invoice text: both place the
                    // list, and both are taken from the row chosen.
                    prime.set(FAT::TYPE, glo().Type.text());
                    prime.set(FAT::NR, glo().Nr);
                    chooseFrom(lease::ids::BrowFaktura_tekster, prime, [](const data::Record& text) {
                        glo().Type = text.text(FAT::TYPE);
                        glo().Nr = qint16(text.number(FAT::NR));
                    });
                });
    }
    // The setting has five digits, one of them after the point, so it ends at 9999.9, which with
    // its point fills the six places of the picture.
    addNumber(df, s::Sats_MVA, QStringLiteral("@n6.1"), {0, 9999.9});
    addIndexTypes(df);
    QLineEdit* common = addNumber(df, s::Felleskostnader, QStringLiteral("@n8."), {0, 999999});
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
    QLineEdit* owners = addNumber(df, s::Eiers_FDV_kostnad_m2, QStringLiteral("@n7"), {0, 9999999});
    addBeside(owners, new QLabel(QStringLiteral("kr/m2"), this));
    ownersCost_ = new QPushButton(QStringLiteral("Oppdater"), this);
    ownersCost_->setToolTip(QStringLiteral("Oppdater eiers FDV kostnad for alle bygg i datasett"));
    addBeside(owners, ownersCost_);
    connect(ownersCost_, &QPushButton::clicked, this,
            [this] { Oppdater_byggkostnader(QStringLiteral("EFDV")); });
    addNumber(df, s::Eiers_FDV_kostnad_m2_indeks, QStringLiteral("@n7.1"), {0, 99999.9});
    // The date is held as a day number, so the range is that of its type.
    QLineEdit* date = addNumber(df, s::Eiers_FDV_kostnad_m2_dato, QStringLiteral("@d6"), rangeOf<qint32>());
    connect(addChooser(date, s::Eiers_FDV_kostnad_m2_dato.key, QStringLiteral("Tabell indekser"),
                       lease::ids::BrowIndeks),
            &QToolButton::clicked, this, [this] {
                data::Record prime = this->context().data().record(Tables::Indeks);
                prime.clear();
                prime.set(IND::INDEKS_TYPE, glo().Indeks_type.text());
                prime.set(IND::DATO, glo().Eiers_FDV_kostnad_m2_dato);
                chooseFrom(lease::ids::BrowIndeks, prime, [](const data::Record& index) {
                    // The date and the index figure are taken from the same row, so a choice here
                    // keeps the pair matched; typed by hand, each is set alone.
                    glo().Eiers_FDV_kostnad_m2_dato = qint32(index.number(IND::DATO));
                    glo().Eiers_FDV_kostnad_m2_indeks = index.real(IND::INDEKS);
                });
            });
    addBeside(addNumber(df, s::Regulert_andel_eiers_FDV, QStringLiteral("@n3"), rangeOf<quint8>()),
              new QLabel(QStringLiteral("%"), this));
    // The range is what a byte holds, up to 255; it does not stop at 100 percent.
    addBeside(addNumber(df, s::Regulert_andel_kapital, QStringLiteral("@n3"), rangeOf<quint8>()),
              new QLabel(QStringLiteral("%"), this));
    addNumber(df, s::Oppsigelsefrist, QStringLiteral("@n3"), rangeOf<quint8>());
    addPath(df, s::Programfile_faktura,
            {QStringLiteral("Velg programfile for fakturaprogram"), QStringLiteral("Programfiler"),
             kProgramFilter});
    ui::layOut(station, ui::form(std::move(sf)));
    ui::layOut(dataset_, ui::form(std::move(df)));
    ui::layOut(body->rows(), ui::column({station, dataset_}).bare());
    // Only the system user changes the dataset's settings; the others the workstation's.
    dataset_->setEnabled(ui::formEnvironment().rights(QStringLiteral("FormInnstillinger")) >= 4);

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("Melding"));
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    ui::layOut(this, ui::column({{body, 1}, progress_, ui::row({ui::stretch(1), ok})}));
    // Closing is enough: the entries and check boxes are bound to the shared values, so nothing is
    // left to collect.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    showValues();
}

// Writes the cost settings to the dataset's buildings: counts those that differ, leaves early when
// there is nothing to do, then updates under a progress dialog. A successful run ends without a
// message.
void InnstillingerWindow::Oppdater_byggkostnader(const QString& mode)
{
    using property::BuildingCostMode;
    // Every text but "FK" means EFDV, so a further mode needs a test of its own here.
    const BuildingCostMode m = mode == QLatin1String("FK") ? BuildingCostMode::FK : BuildingCostMode::EFDV;
    const Globals& g = glo();
    const property::BuildingCosts costs{g.Felleskostnader, g.Eiers_FDV_kostnad_m2,
                                        g.Eiers_FDV_kostnad_m2_indeks, g.Eiers_FDV_kostnad_m2_dato};
    data::DataLayer& layer = context().data();
    int buildings = 0;
    // Two numbers come back. With 12 buildings of which 5 have other values, `buildings` is 12 and
    // the count 5, and the progress bar runs to 5. No count at all means that the buildings could
    // not be read.
    const std::optional<int> counted = property::countBuildingsToUpdate(layer, m, costs, &buildings);
    if (!counted)
        return; // the error manager has told why the buildings could not be read
    const int total = *counted;
    // A dataset without buildings has nothing to update, and nothing is said.
    if (buildings == 0)
        return;
    // There are buildings, but none that differs; unlike an empty dataset this is told, so that
    // the user sees why nothing happens.
    if (total == 0) {
        platform::messages().ask(QStringLiteral("Alle bygg i datasettet har allerede denne verdien."));
        return;
    }
    // Started at once, asking nothing: its progress can be stopped, and a stop leaves every building as it
    // was.
    QProgressDialog dialog(QString(), QStringLiteral("Avbryt"), 0, total, this);
    dialog.setWindowTitle(QStringLiteral("Oppdater bygg"));
    // An update expected to take less than half a second shows no dialog; its text still appears
    // in the window's own message line.
    dialog.setMinimumDuration(500);
    const property::BuildingProgress progress = [&](const QString& text, int done, int) {
        progress_->setText(text);
        dialog.setLabelText(text);
        dialog.setValue(done);
        // False tells the update to stop, which it reports back in `cancelled`.
        return !dialog.wasCanceled();
    };
    const property::BuildingCostUpdate u = property::Oppdater_byggkostnader(layer, m, costs, progress);
    // The dialog is put away before a message is shown. What is told follows from `u`, which says
    // how the update ended, not from whether "Avbryt" was pressed.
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
