/*
 * Shows the common register of FDV objects as a list and edits one object in a form with tabs. The
 * list window holds the chosen building part and the filter text as its own state, and the list
 * specification reads and writes them through callbacks. The form is described by a specification
 * whose build function adds the entries, each bound to a field of the record. Values that follow
 * from other fields, such as the supplier's URL and the yearly cost, are worked out from the
 * record and not stored.
 */
#include "fdv/FdvObjects.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/DocumentsTab.h"
#include "fdv/Lists.h"
#include "fdv/ObjectParts.h"
#include "fdv/core/FdvObjects.h"
#include "fdv/core/FdvProcedureIds.h"
#include "shell/FileNames.h"
#include "shell/ShellOpen.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace eira::fdv {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormFDV_objekt{"FormFDV_objekt"};

namespace {

using data::Record;

// The list window and the form share this one description, so both look an object's documents up
// in the same way: by DOKUMENT_KEY5, with SERIENUMMER as the single key value.
const DocumentLinks kRegisterDocuments{
    DOK::DOKUMENT_KEY5, [](const Record& o) { return QVariantList{o.value(FDV::SERIENUMMER)}; }};

// "Bd:": every NS 3453 part as "part  text"; what is chosen is the part before the blanks.
QStringList buildingParts(data::DataLayer& layer)
{
    // Just the key is set and no range, so the read takes in the whole table.
    data::RowSet all;
    all.key = N53::NS3453_KEY;
    QStringList out;
    const auto parts = layer.file(Tables::NS3453).rows(all, {N53::KONTO, N53::KONTOTEKST});
    if (!parts)
        return out; // told: nothing to choose from
    // r[0] and r[1] follow the field list given to rows(): the account first, then its text. The
    // blanks between them separate the code from the text when the choice is read back.
    for (const QVariantList& r : *parts)
        out << Record::clipText(r[0].toString()) + QStringLiteral("  ") + Record::clipText(r[1].toString());
    return out;
}

// The constructor sets the list up completely and then loads it; the callbacks capture this, so
// the window has to live as long as its list does.
class RegisterWindow : public ui::SheetWindow {
public:
    explicit RegisterWindow(std::shared_ptr<ui::Context> ctx)
        : SheetWindow(ctx, fdv::ids::BrowFDV_Objekt, QStringLiteral("FDV-objekter"))
    {
        openOnFirstEntry();
        sheet()->setMasterCaption(QStringLiteral("FDV-objekt:"), [](const Record& o) {
            return Record::clipText(o.text(FDV::SERIENUMMER)) + QStringLiteral("  ") +
                   o.text(FDV::BETEGNELSE);
        });
        ui::BrowseSpec desc = registerList(fdv::ids::BrowFDV_Objekt, QStringLiteral("FDV-objekter"),
                                           Tables::FDV_objekt, FDV::FDV_OBJEKT_KEY2);
        desc.deleteText = QStringLiteral("&Slette");
        desc.filterWidth = 50;
        desc.columns = {ui::shown(FDV::NS3453, QStringLiteral("Bygningsdel")),
                        ui::shown(FDV::SERIENUMMER, QStringLiteral("Objekt ID"), QStringLiteral("@s30")),
                        ui::shown(FDV::BETEGNELSE, QStringLiteral("Betegnelse"), QStringLiteral("@s40"))};
        // The list is for looking and choosing; an object is changed through the form set in
        // desc.form.
        for (ui::Column& c : desc.columns)
            c.editable = false;
        // With no part chosen the range has no values and the list is not narrowed. With part_
        // "231" it has the one value "231", which holds the list to that part.
        desc.range = [this](ui::Context&) { return part_.isEmpty() ? QVariantList{} : QVariantList{part_}; };
        desc.filterText = {[this] { return filter_; }, [this](const QString& t) { filter_ = t; }};
        desc.form = ui::Callee(FormFDV_objekt);
        desc.filters = {
            ui::filterChoice(
                QStringLiteral("Bd:"), buildingParts(context().data()),
                {[this] { return partShown_; },
                 [this](const QString& t) {
                     // One choice is kept twice: partShown_ is the text as the box shows it, part_
                     // the code that the range uses. Choosing "231  Vegger" gives "231", the text
                     // before the first blank. "Alle" would otherwise be taken as a code, so it is
                     // turned into an empty part.
                     partShown_ = t;
                     part_ = t.section(QLatin1Char(' '), 0, 0).trimmed();
                     if (part_ == u"Alle")
                         part_.clear();
                 }},
                {.allFirst = true, .blankIsAll = true, .tip = QStringLiteral("Velg bygningsdel (NS3453)")}),
            ui::filterStretch()};
        // Called to choose, the list opens at the object the caller names, wherever its part puts it.
        desc.openAt = ui::callersRecord(Tables::FDV_objekt, FDV::FDV_OBJEKT_KEY1, {FDV::SERIENUMMER});
        // The specification is moved into the window here, so its settings have to be made above
        // this line.
        setMaster(QStringLiteral("FDV-Objekter"), std::move(desc));
        addDocumentsTab(*sheet(), kRegisterDocuments);
        reload();
        resize(QSize(720, 560));
    }

private:
    // filter_ is the typed filter text and part_ the code that limits the list, empty for all
    // parts. partShown_ is kept apart because the code alone cannot give back the text in the box.
    QString filter_;
    QString part_;
    QString partShown_;
};

// Adds the rows and tabs in the order of the calls. The small functions for the URL and the yearly
// cost take the form as argument and read its record when called, so they see values accepted but
// not yet saved.
void buildRegisterForm(ui::FormWindow& form)
{
    // The handlers below run long after this function has returned. A QPointer turns null when its
    // form is destroyed, which a plain reference would not show.
    QPointer<ui::FormWindow> self(&form);
    form.addEntry(QStringLiteral("Objekt ID:"), FDV::SERIENUMMER, QStringLiteral("@s50"))
        ->setToolTip(QStringLiteral("Objektets identitet"));
    addCodeEntry(form, ObjectCode::BuildingPart, FDV::NS3453);
    addCodeEntry(form, ObjectCode::CostAccount, FDV::NS3454_KONTO);
    form.addEntry(QStringLiteral("Betegnelse:"), FDV::BETEGNELSE, QStringLiteral("@s50"));
    addCodeEntry(form, ObjectCode::Supplier, FDV::LEVER_NR);
    // The supplier's own web address, whatever the object's address says.
    const auto supplierUrl = [](ui::FormWindow& f) {
        // The supplier is found by the number now in the record. A number without a supplier gives
        // an empty text, and the button below then opens nothing.
        const std::optional<Record> s =
            f.context().data().file(Tables::Lever).find(LEV::LEVER_KEY1, {f.record().value(FDV::LEVER_NR)});
        return s ? Record::clipText(s->text(LEV::URL)) : QString();
    };
    QLabel* url = form.addShownRow(QStringLiteral("URL:"), supplierUrl);
    url->setObjectName(QStringLiteral("leverandorUrl"));
    form.addButton(url,
                   {.icon = QStringLiteral("Web"),
                    .tip = QStringLiteral("Sart web-leser med angitt URL"),
                    .name = QStringLiteral("web")},
                   [self, supplierUrl] {
                       if (const QString a = supplierUrl(*self); !a.isEmpty())
                           shell::Aapne_fil(a);
                   });
    form.addEntry(QStringLiteral("Installert dato:"), FDV::INSTALLERT_DATO,
                  {.picture = ui::pictures::longDate});
    QLineEdit* life = form.addEntry(QStringLiteral("Levetid:"), FDV::LEVETID);
    form.addBeside(life, new QLabel(QStringLiteral("År"), &form));

    QWidget* description = form.addPage(QStringLiteral("Beskrivelse"));
    form.addMemo(QStringLiteral("Beskrivelse:"), FDV::BESKRIVELSE, description);
    QWidget* instruction = form.addPage(QStringLiteral("Vedlikeholdsinnstruks"));
    form.addMemo(QStringLiteral("Vedlikeholdsinnstruks:"), FDV::VEDLIKEHOLDSINSTRUKS, instruction);
    QLineEdit* interval = form.addEntry(QStringLiteral("Vedlikeholdsintervall:"), FDV::VEDLIKEHOLDSINTERVALL,
                                        {.page = instruction});
    form.setEntryRange(interval, 0, 32767);
    form.addDropList(QStringLiteral("Enhet:"), FDV::ENHET_VEDLIKEHOLDSINTERVALL, intervalUnits(),
                     instruction);
    QWidget* costs = form.addPage(QStringLiteral("Kostnader"));
    form.addEntry(QStringLiteral("Anskaffelseskostnad:"), FDV::ANSKAFFELSESKOSTNAD, {.page = costs});
    QLineEdit* maintenance = form.addEntry(QStringLiteral("Vedlikeholdskostnad pr år:"),
                                           FDV::VEDLIKEHOLDSKOSTNAD, {.page = costs});
    QLineEdit* operating =
        form.addEntry(QStringLiteral("Driftskostnad pr år:"), FDV::DRIFTSKOSTNAD, {.page = costs});
    form.addEntry(QStringLiteral("Utskiftingskostnad:"), FDV::UTSKIFTINGSKOSTNAD, {.page = costs});
    // Maintenance and operating cost are the two amounts that count. The purchase and replacement
    // costs on the same tab do not enter the sum, which is why their entries are not connected to
    // the total below.
    const auto yearly = [](ui::FormWindow& f) {
        return QString::number(
            yearlyCost(f.record().number(FDV::VEDLIKEHOLDSKOSTNAD), f.record().number(FDV::DRIFTSKOSTNAD)));
    };
    QLabel* total = form.addShownRow(QStringLiteral("Års- kostnad:"), yearly, costs);
    total->setObjectName(QStringLiteral("aarskostnad"));
    // The sum follows each cost as it is accepted, not only when the form is shown afresh.
    for (QLineEdit* cost : {maintenance, operating})
        QObject::connect(cost, &QLineEdit::editingFinished, total, [self, total, yearly] {
            if (self)
                total->setText(yearly(*self));
        });
    addPicturePage(form, form.addPage(QStringLiteral("Bilde")), FDV::BILDE, FDV::BILLEDTEKST);
    // Documents belong to a stored object: on insert the tab is not there at all.
    QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
    addDocumentsTab(form, documents, kRegisterDocuments);
    if (form.request() == ui::Insert)
        form.showPage(documents, false);
    form.addRegistration();
}

} // namespace

QCoro::Task<> BrowFDV_Objekt(std::shared_ptr<ui::Context> context)
{
    // The coroutine waits here until the modal window is done, so a caller that awaits it goes on
    // only afterwards.
    auto* window = new RegisterWindow(context);
    co_await window->runModal();
}

QCoro::Task<> FormFDV_objekt(std::shared_ptr<ui::Context> context)
{
    // Filled field by field and not through registerForm(), so no history key is set here as it is
    // for the investment form.
    ui::FormSpec desc;
    desc.procedure = kFormFDV_objekt;
    desc.title = QStringLiteral("FDV-objekt");
    desc.table = Tables::FDV_objekt;
    desc.rightsName = QStringLiteral("FDV_objekt");
    // Saved by OK alone: a new object gets its documents once it is stored and opened again.
    desc.saveButton = false;
    desc.build = buildRegisterForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
