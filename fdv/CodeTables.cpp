/*
 * Opens the lists over the code tables and the form for one of them. Each entry point fills a
 * spec, adds its columns and awaits the window that runs it. Four tables are edited directly in
 * their rows: two account lists end in accountList, and two grade lists end in gradeList, which
 * adds a type choice above the rows. NS3457 is not edited in place; its list names FormNS3457 as
 * its form. Nothing is kept at file level: the chosen type lives in a string that the closures of
 * one gradeList call share.
 */
#include "fdv/CodeTables.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Grades.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/MessageBox.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace eira::fdv {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormNS3457{"FormNS3457"};

namespace {

// A column edited in place, as wide as the characters it shows.
ui::Column editedColumn(data::FieldRef field, const QString& header, const QString& picture)
{
    ui::Column c = ui::shown(field, header, picture);
    c.editable = true;
    return c;
}

// Answers for the alignment role alone; every other role gets an invalid QVariant, which in Qt
// means that nothing is specified, so colours and fonts are not decided here. The column is taken
// by value, so the caller's editable flag is carried along.
ui::Column centred(ui::Column c)
{
    return c.withLook([](const data::Record&, int role) {
        return role == Qt::TextAlignmentRole ? QVariant(Qt::AlignCenter) : QVariant();
    });
}

// The lists of every code table edited in place: the rights on its table decide, 2 to add or change and
// 3 to delete, since every risk and priority is worked out from these codes.
ui::BrowseSpec inPlaceList(ui::ProcedureId procedure, const QString& title, data::TableRef table,
                           data::KeyRef key, const QString& rights)
{
    ui::BrowseSpec desc = registerList(procedure, title, table, key);
    desc.inPlace = true;
    desc.rightsName = rights;
    return desc;
}

// The common ending of the two account lists: the columns must already be set, since the spec is
// moved on from here.
QCoro::Task<> accountList(std::shared_ptr<ui::Context> context, ui::BrowseSpec desc)
{
    desc.filterWidth = 50;
    co_await ui::browse(std::move(context), std::move(desc));
}

// A grade list: the rows of the type chosen above it. A row added takes that type; none may be added
// while no type is chosen, since a row without a type would never be listed again.
QCoro::Task<> gradeList(std::shared_ptr<ui::Context> context, ui::BrowseSpec desc, data::FieldRef typeField,
                        QStringList typeNames, QString startType)
{
    // One string behind all the closures below: the filter writes it, while the range and the
    // insert test read it each time they are called. Copying the text into each closure instead
    // would leave them on the start type after a new choice.
    auto type = std::make_shared<QString>(std::move(startType));
    desc.filterEntry = false;
    // Worked out on each call from the name chosen at that moment, through gradeTypeOf, whose
    // empty result stands for no type.
    desc.range = [type](ui::Context&) { return QVariantList{gradeTypeOf(*type)}; };
    // Checks the record about to be written, not the filter, so a change that empties the type of
    // an existing row is caught too. Deletes pass unchecked, which lets a row without a type still
    // be removed.
    desc.withWrite = [typeField](data::WriteKind kind, const data::Record&, const data::Record& after) {
        if (kind == data::WriteKind::Delete || !gradeTypeOf(after.text(typeField)).isEmpty())
            return true;
        platform::messages().ask(QStringLiteral("Velg type først!"));
        return false;
    };
    // A blank choice is offered only when the list starts without a type. BrowNS3424 passes an
    // empty start, so its first choice is blank; BrowRisko_HMS starts on a real type and gets no
    // blank. The test reads the shared string because startType has been moved from, and it must
    // come before typeNames goes into the filter.
    if (type->isEmpty())
        typeNames.prepend(QString());
    desc.filters = {ui::filterChoice(QStringLiteral("Type:"), typeNames,
                                     {[type] { return *type; }, [type](const QString& v) { *type = v; }},
                                     {.name = QStringLiteral("type")}),
                    ui::filterStretch()};
    // The rights decide first; a type must be chosen as well.
    desc.insertWhen = [type](const data::Record*) { return !gradeTypeOf(*type).isEmpty(); };
    // The record passed in is ignored: the answer depends on the chosen type alone, so it is the
    // same on an empty list.
    desc.insertWaits = QStringLiteral("Velg type først");
    co_await ui::browse(std::move(context), std::move(desc));
}

} // namespace

QCoro::Task<> BrowNS3453(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc = inPlaceList(fdv::ids::BrowNS3453, QStringLiteral("NS3453"), Tables::NS3453,
                                      N53::NS3453_KEY, QStringLiteral("NS3453"));
    desc.columns = {editedColumn(N53::KONTO, QStringLiteral("Konto"), QStringLiteral("@s4")),
                    editedColumn(N53::KONTOTEKST, QStringLiteral("Kontotekst"), QStringLiteral("@s30"))};
    co_await accountList(std::move(context), std::move(desc));
}

QCoro::Task<> BrowNS3454(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc = inPlaceList(fdv::ids::BrowNS3454, QStringLiteral("Tabell NS3454"), Tables::NS3454,
                                      N54::NS3454_KEY, QStringLiteral("NS3454"));
    desc.columns = {editedColumn(N54::KONTO, QStringLiteral("Konto"), QStringLiteral("@s4")),
                    editedColumn(N54::KONTOTEKST, QStringLiteral("Kontotekst"), QStringLiteral("@s50"))};
    desc.deleteText = QStringLiteral("&Slette");
    co_await accountList(std::move(context), std::move(desc));
}

QCoro::Task<> BrowNS3424(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc =
        inPlaceList(fdv::ids::BrowNS3424, QStringLiteral("NS3424 Tilstands/konsekvensklasser"),
                    Tables::NS3424, NS24::NS3424_KEY, QStringLiteral("NS3424"));
    desc.columns = {centred(editedColumn(NS24::GRAD, QStringLiteral("Grad"), QStringLiteral("@s1"))),
                    editedColumn(NS24::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s50"))};
    co_await gradeList(std::move(context), std::move(desc), NS24::TYPE, conditionGradeTypes(), QString());
}

QCoro::Task<> BrowRisko_HMS(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc = inPlaceList(fdv::ids::BrowRisko_HMS, QStringLiteral("Tabell risikoklasser HMS"),
                                      Tables::Risiko_HMS, R_H::RISIKO_HMS_KEY, QStringLiteral("Risiko_HMS"));
    desc.columns = {centred(editedColumn(R_H::GRAD, QStringLiteral("Grad"), QStringLiteral("@s1"))),
                    editedColumn(R_H::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s100"))};
    // The start type is the first of the names offered, so rows are listed without a choice being
    // made first. hmsGradeTypes must never return an empty list, since front() has no defined
    // result on one.
    co_await gradeList(std::move(context), std::move(desc), R_H::TYPE, hmsGradeTypes(),
                       hmsGradeTypes().front());
}

QCoro::Task<> BrowNS3457(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc =
        registerList(fdv::ids::BrowNS3457, QStringLiteral("NS3457"), Tables::NS3457, NS3::NS3457_KEY);
    desc.columns = {
        ui::shown(NS3::BYGNINGSTYPE, QStringLiteral("Type")),
        ui::shown(NS3::BESKRIVELSE, QStringLiteral("Beskrivelse")),
        ui::shown(NS3::INVESTERINGSKOSTNAD, QStringLiteral("Inv.kostnad"), ui::pictures::perSquareMetre),
        ui::shown(NS3::FDV_KOSTNAD, QStringLiteral("FDV kostnad"), ui::pictures::perSquareMetre)};
    desc.filterWidth = 100;
    // Without inPlace, and with columns made by ui::shown rather than editedColumn, a row's values
    // are changed through this form.
    desc.form = FormNS3457;
    co_await ui::browse(std::move(context), std::move(desc));
}

QCoro::Task<> FormNS3457(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc = registerForm(kFormNS3457, QStringLiteral("NS3457 bygningsfunksjon"), Tables::NS3457,
                                     QStringLiteral("NS3457"));
    desc.viewText = QStringLiteral("SE på posten");
    // Captures nothing, so it does not depend on this coroutine's locals. The order of the calls
    // matters where one uses the widget another returned.
    desc.build = [](ui::FormWindow& form) {
        QWidget* general = form.addPage(QStringLiteral("Generelt"));
        form.addEntry(QStringLiteral("Bygningstype:"), NS3::BYGNINGSTYPE,
                      {.tip = QStringLiteral("Kode for bygningstype"), .page = general});
        form.addEntry(QStringLiteral("Beskrivelse:"), NS3::BESKRIVELSE, {.page = general});
        // Made before the cost fields because they name it as their page: that places them inside
        // the group, while the group itself is a row on the general page.
        QGroupBox* costs = ui::group(QStringLiteral("Nøkkelkostnader per m2"), ui::form({}), general);
        form.addRow(costs, general);
        form.addEntry(QStringLiteral("Investeringskostnad:"), NS3::INVESTERINGSKOSTNAD,
                      {.picture = ui::pictures::perSquareMetre,
                       .tip = QStringLiteral("Investeringskostnad per m2"),
                       .page = costs});
        form.addEntry(QStringLiteral("FDV-kostnader:"), NS3::FDV_KOSTNAD,
                      {.picture = ui::pictures::perSquareMetre,
                       .tip = QStringLiteral("FDV-kostnader per m2"),
                       .page = costs});
        form.addEntry(QStringLiteral("Indeks:"), NS3::INDEKS,
                      {.picture = ui::pictures::index, .page = costs});
        form.addEntry(
            QStringLiteral("Dato:"), NS3::DATO,
            {.picture = ui::pictures::longDate, .tip = QStringLiteral("Indeksens dato"), .page = costs});
        // The entry is kept because the lookup below attaches to this very widget.
        QLineEdit* indexType =
            form.addEntry(QStringLiteral("Indeks type:"), NS3::INDEKS_TYPE, {.page = costs});
        // Ties the code typed here to I_Type: the form's field holds the code, keyField is its
        // counterpart in that table, and nameField is the descriptive text belonging to it. The
        // list named for it comes from the lease module, so its id must stay in step with that
        // module.
        form.addLookup(indexType, NS3::INDEKS_TYPE,
                       {.table = Tables::I_Type,
                        .key = I_T::I_TYPE,
                        .keyField = I_T::INDEKS_TYPE,
                        .list = lease::ids::BrowIndeks_type,
                        .nameField = I_T::BETEGNELSE,
                        .tip = QStringLiteral("Tabell indeks-typer")});
        form.addRegistration(general);
        QWidget* comment = form.addPage(QStringLiteral("Kommentar"));
        form.addMemo(QStringLiteral("Kommentar:"), NS3::KOMMENTAR, comment);
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
