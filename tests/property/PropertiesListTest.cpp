/*
 * Drives the window that lists properties, with its tabs for what belongs to the current one, and
 * the separate list from which a property is chosen. Tests store rows, open a window through a
 * context, then move the current row, type filters or press buttons and read the models, the
 * shared values and the context's response. Some tests register recorders in place of forms; these
 * note the call in formCalls and answer that the user cancelled. Year, municipality, ownership and
 * filter text are shared through shell::glo(), so a choice made in one window can show in another.
 */
#include "property/CaseLog.h"
#include "property/Properties.h"
#include "property/PropertyFilters.h"

#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ShellProcedureIds.h"
#include "shell/Staff.h"
#include "tests/data/DataFixture.h"
#include "tests/property/PropertyFixture.h"
#include "tests/support/ComingBack.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TypedKeys.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/GroupedHeader.h"
#include "ui/Icons.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>
#include <vector>

using namespace eira;
using data::Record;
using test::comeBackTo;
using test::typeInto;

namespace {

// The forms of other areas that the properties list reaches, as recorded calls.
struct FormCall {
    // One call of a form: which form, what it was asked to do, and the record it was handed, as it
    // stood at the time of the call.
    ui::ProcedureId id;
    quint8 request;
    Record record;
};
// Stands outside the fixture because the recorders are plain functions without access to it. The
// fixture's constructor empties it, so calls from one test do not count in the next.
std::vector<FormCall> formCalls;

// Stands in for a form: notes the call and ends at once. The context is taken by value, so the
// coroutine holds its own share of it for as long as it runs.
QCoro::Task<> recordForm(ui::ProcedureId id, std::shared_ptr<ui::Context> context)
{
    // A context has a record for each table, so the id decides which one the form would have
    // edited. An id not named here falls through to Medarbeidere; a recorder for a further form
    // needs a line of its own.
    const data::TableRef table = id == property::ids::FormDokument            ? Tables::Dokumenter
                                 : id == property::ids::FormLog               ? Tables::Log
                                 : id == lease::ids::FormLeieavtale           ? Tables::Leieavtale_bygning
                                 : id == shell::ids::FormMedarbeidere_Eiendom ? Tables::Medarbeidere_Eiendom
                                                                              : Tables::Medarbeidere;
    // The record is copied before the answer is given, since the caller can prime the same
    // context's record again for its next call, as when several files are dropped.
    formCalls.push_back({id, context->request(), context->record(table)});
    // The caller sees a user who backed out of the form.
    context->answer(ui::Cancelled);
    co_return;
}

// The form of an id, as a recorded call.
ui::Context::Procedure recordedForm(ui::ProcedureId id)
{
    // Only the id is captured, and both values are passed on as arguments. The coroutine keeps its
    // arguments itself and so does not depend on this lambda still existing.
    return [id](std::shared_ptr<ui::Context> context) { return recordForm(id, std::move(context)); };
}

// Keeps one context at a time: opening a window replaces it, so the answer of one call has to be
// read before the next window is opened.
class PropertiesListTest : public test::PropertyWindowFixture {
protected:
    PropertiesListTest() { formCalls.clear(); }

    void someProperties()
    {
        // Chosen so that the filters overlap. Four properties lie in 0301 and one in 4601, three
        // are "Eid", and four have an address on Ringveien, one of them in capitals. "Bergen" is
        // stored third but comes last by GAB number, which lets the order be checked. Only 0301
        // gets a municipality name.
        addProperty("0301", "1", "Ringen", {{EIE::EIERFORHOLD, "Eid"}, {EIE::ADRESSE1, "Ringveien 1"}});
        addProperty("0301", "2", "Leiet", {{EIE::EIERFORHOLD, "Leid"}, {EIE::ADRESSE1, "Ringveien 2"}});
        addProperty("4601", "3", "Bergen", {{EIE::EIERFORHOLD, "Eid"}, {EIE::ADRESSE1, "Ringveien 3"}});
        addProperty("0301", "4", "Torget", {{EIE::EIERFORHOLD, "Eid"}, {EIE::ADRESSE1, "Storgata 4"}});
        addProperty("0301", "5", "Solgt", {{EIE::EIERFORHOLD, "Avhendet"}, {EIE::ADRESSE1, "RINGVEIEN 5"}});
        addRow(Tables::Kommuner, {{KOM::KOMMUNENUMMER, "0301"}, {KOM::KOMMUNENAVN, "Oslo"}});
    }
    // Names in the order of the rows, so one comparison checks both which properties are listed
    // and how they are sorted.
    static QStringList names(ui::BrowseWindow* list)
    {
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << list->model().recordAt(r).text(EIE::EIENDOMMENS_NAVN);
        return out;
    }
    ui::BrowseWindow* openSelection(quint8 request)
    {
        context = newContext();
        ui::call(context, property::SelectEiendom, request);
        // Gives the window up to two seconds to open. The lookup after it returns null if it did
        // not, and callers assert on that.
        test::settleUntil([] { return test::windowOf<ui::BrowseWindow>("SelectEiendom") != nullptr; }, 2000);
        return test::windowOf<ui::BrowseWindow>("SelectEiendom");
    }
    // The list's own window, not one of the lists inside it, which answer to its name too.
    static ui::ProcedureWindow* listWindow()
    {
        // Only top-level windows are looked at, which leaves the inner lists out. The check for
        // visibility leaves out a closed window that is not yet deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<ui::ProcedureWindow*>(w);
                window && window->isVisible() && window->procedure() == "BrowEiendommer")
                return window;
        return nullptr;
    }
    ui::ProcedureWindow* openList(quint8 request)
    {
        context = newContext();
        ui::call(context, property::BrowEiendommer, request);
        test::settleUntil([] { return listWindow() != nullptr; }, 2000);
        return listWindow();
    }
    static void accept(QLineEdit* entry, const QString& text)
    {
        // Setting the text does not by itself end the entry; the Return key does, and only then is
        // the filter taken.
        entry->setText(text);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    static int tabIndex(QTabWidget* sheet, const QString& prefix)
    {
        // Tabs are found by the start of their text because the text can change: "Dokumenter" gets
        // dots after it when there are documents.
        for (int i = 0; i < sheet->count(); ++i)
            if (sheet->tabText(i).startsWith(prefix))
                return i;
        // Qt gives an empty text for tab -1, so a missing tab makes the comparison of its text
        // fail.
        return -1;
    }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(PropertiesListTest, SelectionNarrowsByMunicipalityOwnershipAndTextInThatOrder)
{
    someProperties();
    ui::BrowseWindow* list = openSelection(ui::Select);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Eiendommer");
    EXPECT_EQ(names(list), QStringList({"Ringen", "Leiet", "Torget", "Solgt", "Bergen"})) << "by GAB number";
    auto* ownership = list->findChild<QComboBox*>("eierforhold");
    ASSERT_NE(ownership, nullptr);
    QStringList offered;
    for (int i = 0; i < ownership->count(); ++i)
        offered << ownership->itemText(i);
    // "Avhendet" is not among the choices although a stored property has that ownership.
    EXPECT_EQ(offered, QStringList({"Alle", "Eid", "Leid", "Driftet", "Festet"}));
    EXPECT_EQ(ownership->currentText(), "") << "blank at opening";

    accept(list->findChild<QLineEdit*>("kommunenummer"), "0301");
    // The typed number becomes the shared municipality as well as this list's filter.
    EXPECT_EQ(shell::glo().Kommunenummer.text(), "0301");
    EXPECT_EQ(list->findChild<QLabel*>("kommunenavn")->text(), "Oslo");
    EXPECT_EQ(names(list), QStringList({"Ringen", "Leiet", "Torget", "Solgt"}));
    // Narrows the four properties of 0301 further: "Leiet" is leased and "Solgt" is disposed of,
    // so two are left. The text "ringvei" then drops "Torget", whose address is Storgata 4.
    ownership->setCurrentText("Eid");
    EXPECT_EQ(names(list), QStringList({"Ringen", "Torget"}));
    accept(list->filterEdit(), "ringvei");
    EXPECT_EQ(names(list), QStringList({"Ringen"}));
    EXPECT_EQ(shell::glo().Filter.text(), "ringvei") << "the filter all lists share";
    // Only the ownership is widened; municipality and text still hold. "Bergen" stays out by its
    // number and "Torget" by its address, while "Solgt" matches although its address is in
    // capitals.
    ownership->setCurrentText("Alle");
    EXPECT_EQ(names(list), QStringList({"Ringen", "Leiet", "Solgt"}))
        << "any case; disposed ones only with Alle";

    // A municipality no property has empties the list; one Kommuner lacks still filters.
    accept(list->findChild<QLineEdit*>("kommunenummer"), "9999");
    EXPECT_TRUE(names(list).isEmpty());
    // The name must be blanked and not left at "Oslo" from the number before.
    EXPECT_EQ(list->findChild<QLabel*>("kommunenavn")->text(), "");
}

TEST_F(PropertiesListTest, SelectionAnswersByItsCall)
{
    someProperties();
    ui::BrowseWindow* list = openSelection(ui::Select);
    ASSERT_NE(list, nullptr);
    // Row 2 is the third by GAB number, "Torget", not the third one stored.
    list->setCurrentRow(2);
    list->selectButton()->click();
    // The response is read only after the window has gone, when the call has had its answer.
    test::settleUntil([] { return test::windowOf<ui::BrowseWindow>("SelectEiendom") == nullptr; });
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_EQ(context->record(Tables::Eiendom).text(EIE::EIENDOMMENS_NAVN), "Torget");

    list = openSelection(ui::Select);
    ASSERT_NE(list, nullptr);
    list->closeButton()->click();
    test::settleUntil([] { return test::windowOf<ui::BrowseWindow>("SelectEiendom") == nullptr; });
    EXPECT_EQ(context->response(), ui::Cancelled) << "\"Lukk\" in select mode";

    // Without a select request there is no select button at all, so the lookup gives null. The
    // same close button then answers Completed, where it answered Cancelled above.
    list = openSelection(ui::NoRequest);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectButton(), nullptr);
    list->closeButton()->click();
    test::settleUntil([] { return test::windowOf<ui::BrowseWindow>("SelectEiendom") == nullptr; });
    EXPECT_EQ(context->response(), ui::Completed) << "\"Lukk\" of a list only browsed";
}

TEST_F(PropertiesListTest, ListFollowsThePropertyOnEveryTabWithTotalsAndCaption)
{
    someProperties();
    // "Ringen" gets two buildings of 120.0 and 80.5, which add up to 200.5 and are shown with a
    // decimal comma as "200,5". The third building, of 7.0, belongs to "Leiet" and must not be
    // counted in.
    const QString ringen = gab("0301", "1");
    addRow(Tables::Bygning,
           {{BYG::BYGNING_NR, "        1"}, {BYG::GAB_NR, ringen}, {BYG::BRUTTOAREAL, 120.0}});
    addRow(Tables::Bygning,
           {{BYG::BYGNING_NR, "        2"}, {BYG::GAB_NR, ringen}, {BYG::BRUTTOAREAL, 80.5}});
    addRow(Tables::Bygning,
           {{BYG::BYGNING_NR, "        3"}, {BYG::GAB_NR, gab("0301", "2")}, {BYG::BRUTTOAREAL, 7.0}});
    // The lease names both the property and its building 1, which is the first row in the building
    // list when the window opens.
    addRow(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                        {L_B::AVTALE_NR, 4},
                                        {L_B::BYGNING_NR, "        1"},
                                        {L_B::GAB_NR, ringen},
                                        {L_B::LEIET_AREAL, 50.0}});
    addRow(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::GAB_NR, ringen}, {DOK::BESKRIVELSE, "Skjøte"}});
    ui::ProcedureWindow* window = openList(ui::NoRequest);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Eiendommer");
    // The lists are of the same class, so they can only be told apart by their object names.
    auto* properties = window->findChild<ui::BrowseWindow*>("eiendommer");
    auto* buildings = window->findChild<ui::BrowseWindow*>("bygninger");
    auto* leases = window->findChild<ui::BrowseWindow*>("leieavtaler");
    auto* documents = window->findChild<ui::BrowseWindow*>("dokumenter");
    auto* sheet = window->findChild<QTabWidget*>("ark");
    ASSERT_TRUE(properties && buildings && leases && documents && sheet)
        << bool(properties) << bool(buildings) << bool(leases) << bool(documents) << bool(sheet);
    EXPECT_EQ(names(properties).size(), 5);
    EXPECT_EQ(buildings->model().rowCount(), 2);
    EXPECT_EQ(buildings->totalLabel(0)->text(), "Sum bruttoareal: 200,5");
    // The current building is shared as well: the first one of the current property is chosen
    // without a click.
    EXPECT_EQ(shell::glo().Bygning_nr.text(), "        1");
    EXPECT_EQ(leases->model().rowCount(), 1);
    EXPECT_EQ(leases->totalLabel(0)->text(), "Sum leid areal: 50,0");
    // The dots after the name mark a tab that has rows; for "Leiet", which has no documents, the
    // name stands alone further down.
    EXPECT_EQ(sheet->tabText(tabIndex(sheet, "Dokumenter")), "Dokumenter...");
    // What may be dropped is told in words after the information point, not only in its tip.
    QStringList texts;
    for (const QLabel* l : window->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Dra og slipp bygninger fra Tabell bygninger eller Tabell leieavtaler"));
    EXPECT_TRUE(texts.contains("Legg til dokumenter fra windows utforsker mede dra/slipp"));

    // Moving the current row is all that is done here. The building, lease and document lists are
    // read straight afterwards, with no wait, so they have to follow within the move itself.
    properties->setCurrentRow(1); // Leiet: one building, no documents
    EXPECT_EQ(buildings->model().rowCount(), 1);
    EXPECT_EQ(buildings->totalLabel(0)->text(), "Sum bruttoareal: 7,0");
    EXPECT_EQ(leases->model().rowCount(), 0);
    EXPECT_EQ(sheet->tabText(tabIndex(sheet, "Dokumenter")), "Dokumenter");

    properties->setCurrentRow(2); // Torget: no buildings
    EXPECT_EQ(buildings->model().rowCount(), 0);
    // With no buildings the sum is left blank and not shown as "0,0".
    EXPECT_EQ(buildings->totalLabel(0)->text(), "Sum bruttoareal: ");

    // The ownership filter is the one the lists share.
    window->findChild<QComboBox*>("eierforhold")->setCurrentText("Eid");
    EXPECT_EQ(shell::glo().Eierforhold.text(), "Eid");
    // "Bergen" is listed here because no municipality has been chosen in this test.
    EXPECT_EQ(names(properties), QStringList({"Ringen", "Torget", "Bergen"}));
}

TEST_F(PropertiesListTest, EachListCallsItsOwnFormWithItsRowOrANewRecordOfItsRange)
{
    someProperties();
    // Forms are called through the id they are registered under. The real staff form is registered
    // here because the test presses "Ny" in the staff list and reads the form's record.
    ui::registerProcedure(shell::ids::FormMedarbeidere_Eiendom, shell::FormMedarbeidere_Eiendom);
    addRow(
        Tables::Log,
        {{LOG::AAR, "2026"}, {LOG::LOG_NR, 1}, {LOG::GAB_NR, gab("0301", "1")}, {LOG::HENDELSE, "Befaring"}});
    // Fixes the year of the log tab, so the entry stored for 2026 is listed whichever year the
    // test is run in.
    shell::glo().Aar = QStringLiteral("2026");
    ui::ProcedureWindow* window = openList(ui::NoRequest);
    ASSERT_NE(window, nullptr);
    auto* leases = window->findChild<ui::BrowseWindow*>("leieavtaler");
    EXPECT_FALSE(leases->insertButton()->isEnabled()) << "the lease form is another library's";

    // A new document of the property, of this year, through the real form: stored so, and listed.
    auto* documents = window->findChild<ui::BrowseWindow*>("dokumenter");
    // The expected year comes from the clock and not from the shared year set above, because a new
    // document takes the year it is made in.
    const QString thisYear = QString::number(QDate::currentDate().year());
    press(documents, "&Ny");
    auto* form = test::windowOf<ui::FormWindow>("FormDokument");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->request(), ui::Insert);
    typeInto(test::formControl(form, "Beskrivelse:"), "Skjøte");
    form->okButton()->click();
    ASSERT_TRUE(test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormDokument") == nullptr; }));
    // Nothing asks the list to read again; the new row has to be there once the form has closed.
    ASSERT_EQ(documents->model().rowCount(), 1);
    const Record document = documents->model().recordAt(0);
    EXPECT_EQ(document.text(DOK::GAB_NR), gab("0301", "1")) << "a new record of the list's range";
    EXPECT_EQ(document.text(DOK::AAR), thisYear) << "numbered in this year";
    EXPECT_EQ(document.text(DOK::BESKRIVELSE), "Skjøte");

    auto* staff = window->findChild<ui::BrowseWindow*>("driftspersonell");
    press(staff, "&Ny");
    form = test::windowOf<ui::FormWindow>("FormMedarbeidere_Eiendom");
    ASSERT_NE(form, nullptr);
    // The new record already belongs to the current property, "Ringen". Cancelling leaves the
    // staff table as it was.
    EXPECT_EQ(form->record().text(M_E_::GAB_NR), gab("0301", "1"));
    form->cancelButton()->click();

    auto* log = window->findChild<ui::BrowseWindow*>("log");
    ASSERT_EQ(log->model().rowCount(), 1);
    press(log, "&Endre");
    form = test::windowOf<ui::FormWindow>("FormLog");
    ASSERT_NE(form, nullptr);
    // Unlike "Ny", which hands over a new record, "Endre" has to bring the row it stands on, here
    // the entry "Befaring".
    EXPECT_EQ(form->request(), ui::Change);
    EXPECT_EQ(form->record().text(LOG::HENDELSE), "Befaring");
    form->cancelButton()->click();

    // The properties list's own form.
    auto* properties = window->findChild<ui::BrowseWindow*>("eiendommer");
    press(properties, "&Endre");
    form = test::windowOf<ui::FormWindow>("FormEiendom");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->record().text(EIE::EIENDOMMENS_NAVN), "Ringen");
    form->cancelButton()->click();
}

TEST_F(PropertiesListTest, ViewModeRefusesEveryUpdateAndSelectModeChooses)
{
    someProperties();
    // A recorder takes the document form's place, so a call that should not happen would show in
    // formCalls.
    ui::registerProcedure(property::ids::FormDokument, recordedForm(property::ids::FormDokument));
    ui::ProcedureWindow* window = openList(ui::View);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(test::buttonOf(window, "&Velg"), nullptr);
    auto* properties = window->findChild<ui::BrowseWindow*>("eiendommer");
    properties->insertButton()->click();
    window->findChild<ui::BrowseWindow*>("dokumenter")->insertButton()->click();
    // Events are run before the checks, so that a form opened with a delay would be there to be
    // found.
    test::settleUntil([] { return true; });
    EXPECT_EQ(test::windowOf<ui::FormWindow>("FormEiendom"), nullptr);
    EXPECT_TRUE(formCalls.empty());
    // Closed and waited for, since listWindow returns the first visible window of that name and
    // could otherwise find this one again.
    window->close();
    test::settleUntil([] { return listWindow() == nullptr; });

    window = openList(ui::Select);
    ASSERT_NE(window, nullptr);
    // Row 3 by GAB number is "Solgt": a property that is disposed of can still be listed and
    // chosen while no ownership filter is set.
    window->findChild<ui::BrowseWindow*>("eiendommer")->setCurrentRow(3);
    press(window, "&Velg");
    test::settleUntil([] { return listWindow() == nullptr; });
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_EQ(context->record(Tables::Eiendom).text(EIE::EIENDOMMENS_NAVN), "Solgt");

    window = openList(ui::Select);
    ASSERT_NE(window, nullptr);
    window->findChild<QPushButton*>("lukk")->click();
    test::settleUntil([] { return listWindow() == nullptr; });
    EXPECT_EQ(context->response(), ui::Cancelled);
}

// The five parts of the GAB number stand under one heading, "GAB nr", each right-aligned as it is stored,
// in the properties list and in the list other windows choose a property from.
TEST_F(PropertiesListTest, TheGabNumbersPartsStandRightAlignedUnderOneHeading)
{
    someProperties();
    ui::ProcedureWindow* window = openList(ui::NoRequest);
    ASSERT_NE(window, nullptr);
    ui::BrowseWindow* selection = openSelection(ui::Select);
    ASSERT_NE(selection, nullptr);
    // The two windows build their tables separately, so both go through the same checks.
    for (ui::BrowseWindow* list : {window->findChild<ui::BrowseWindow*>("eiendommer"), selection}) {
        ASSERT_NE(list, nullptr);
        // The cast gives null for a plain header, which would mean that the list has no grouped
        // headings.
        auto* heading = qobject_cast<ui::GroupedHeader*>(list->table()->horizontalHeader());
        ASSERT_NE(heading, nullptr) << list->objectName().toStdString();
        const QStringList parts = {"Knr", "GNR", "BNR", "FNR", "SNR"};
        // Columns 0 to 4 hold the five parts. Column 5 is checked only for having no group, to
        // show that the heading ends where the number does.
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(heading->groupOf(c), c < 5 ? "GAB nr" : "") << c;
            if (c == 5)
                continue;
            EXPECT_EQ(list->model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), parts[c]);
            // The alignment may also hold a vertical part, so it is masked and only the horizontal
            // part is compared.
            EXPECT_EQ(Qt::Alignment(list->model().index(0, c).data(Qt::TextAlignmentRole).toInt()) &
                          Qt::AlignHorizontal_Mask,
                      Qt::AlignRight)
                << c;
        }
        EXPECT_EQ(list->model().index(0, 1).data().toString(), "1") << "the farm number without its blanks";
        // At least two lines of text high, so that the group's heading and the names of the parts
        // both have room.
        EXPECT_GE(heading->height(), 2 * heading->fontMetrics().height())
            << "the group's line over the parts'";
    }
}

TEST_F(PropertiesListTest, LogRowsOfTheChosenYearColouredByTheirDeadline)
{
    someProperties();
    // Warns seven days ahead. A deadline five days from now falls within that and is yellow, and
    // yesterday's is past and red. Entry 4 has yesterday's deadline too, but it is handled and
    // gets no colour.
    data::DataLayer::currentDataset().set(DAT::VARSELFRIST, 7);
    // Deadlines are counted from the day the test runs, so the colours do not depend on the
    // calendar.
    const qint32 today = platform::todayDayNumber();
    const QString ringen = gab("0301", "1");
    addRow(Tables::Log,
           {{LOG::AAR, "2026"}, {LOG::LOG_NR, 1}, {LOG::GAB_NR, ringen}, {LOG::FRIST_HANDLING, today - 1}});
    addRow(Tables::Log,
           {{LOG::AAR, "2026"}, {LOG::LOG_NR, 2}, {LOG::GAB_NR, ringen}, {LOG::FRIST_HANDLING, today + 5}});
    addRow(Tables::Log, {{LOG::AAR, "2026"},
                         {LOG::LOG_NR, 4},
                         {LOG::GAB_NR, ringen},
                         {LOG::FRIST_HANDLING, today - 1},
                         {LOG::BEHANDLET_DATO, today}});
    addRow(Tables::Log, {{LOG::AAR, "2025"}, {LOG::LOG_NR, 3}, {LOG::GAB_NR, ringen}});
    shell::glo().Aar = QStringLiteral("2026");
    ui::ProcedureWindow* window = openList(ui::NoRequest);
    ASSERT_NE(window, nullptr);
    auto* log = window->findChild<ui::BrowseWindow*>("log");
    // Entries 1, 2 and 4 belong to 2026; entry 3, of 2025, is left out.
    ASSERT_EQ(log->model().rowCount(), 3);
    const auto background = [log](int row) {
        return log->model().data(log->model().index(row, 3), Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(background(0), QColor(255, 0, 0));
    EXPECT_EQ(background(1), QColor(255, 255, 0));
    // No colour at all is expected for the handled entry, not white or some other default.
    EXPECT_FALSE(log->model().data(log->model().index(2, 3), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(log->model().data(log->model().index(0, 2), Qt::DecorationRole).isNull()) << "exclamation";

    // The date shows how many documents the entry has: one, two or more, or none.
    for (const auto& [document, entry] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}})
        addRow(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::DOKUMENT_NR, document}, {DOK::LOG_NR, entry}});
    // The documents went straight into their table, so the list has to be told to read again.
    // Entry 1 now has two documents, entry 2 has one and entry 4 has none.
    log->refresh();
    const QList<QIcon> icons = ui::Icons::list(log->desc().icons);
    // QIcon has no comparison of its own, so icons are drawn at the same size and compared as
    // images.
    const auto dateIcon = [log](int row) {
        return log->model().index(row, 1).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    EXPECT_EQ(dateIcon(0), icons[3].pixmap(16).toImage()) << "two documents";
    EXPECT_EQ(dateIcon(1), icons[2].pixmap(16).toImage()) << "one document";
    EXPECT_TRUE(log->model().index(2, 1).data(Qt::DecorationRole).isNull()) << "none";

    // The year takes digits only: a letter is refused as it is typed, and told.
    auto* year = window->findChild<QLineEdit*>("aar");
    year->selectAll();
    // typeKeys returns the message shown while typing. The two digits stay in the field and only
    // the "x" is turned away.
    EXPECT_EQ(test::typeKeys(year, "20x"), "Feltet tar bare sifre.");
    EXPECT_EQ(year->text(), "20");
    accept(year, "2025");
    EXPECT_EQ(shell::glo().Aar.text(), "2025");
    EXPECT_EQ(log->model().rowCount(), 1);
}

// A workstation with no year chosen: the property's log tab, the entry form it opens and the case-log list
// all take this year, so that an entry made from the tab is listed there. The year the case-log list
// chooses is the tab's when the user comes back, and a year typed in the tab reads it again.
TEST_F(PropertiesListTest, TheLogTabTheEntryFormAndTheCaseLogListKeepOneYear)
{
    someProperties();
    const QString thisYear = QString::number(QDate::currentDate().year());
    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    // Last year has the only entry at the start, so an empty log tab shows that the tab took this
    // year.
    addRow(Tables::Log, {{LOG::AAR, lastYear},
                         {LOG::LOG_NR, 1},
                         {LOG::GAB_NR, gab("0301", "1")},
                         {LOG::IDENT, ident},
                         {LOG::HENDELSE, "I fjor"}});
    // The test depends on no year being chosen: a shared year left over would be used instead of
    // the current one.
    ASSERT_TRUE(shell::glo().Aar.text().isEmpty());
    ui::ProcedureWindow* window = openList(ui::NoRequest);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(comeBackTo(window));
    auto* log = window->findChild<ui::BrowseWindow*>("log");
    auto* year = window->findChild<QLineEdit*>("aar");
    ASSERT_TRUE(log && year);
    // The stored entry belongs to "Ringen", so that has to be the current property for the counts
    // below to hold.
    ASSERT_EQ(
        window->findChild<ui::BrowseWindow*>("eiendommer")->currentRecord()->text(EIE::EIENDOMMENS_NAVN),
        "Ringen");
    pickTab(window, QStringLiteral("Log"));
    test::settleUntil([] { return true; });
    EXPECT_EQ(year->text(), thisYear);
    EXPECT_EQ(log->model().rowCount(), 0);

    // "Ny" on the tab: the entry form, stored with OK under this year, and listed.
    log->insertButton()->click();
    ui::FormWindow* form = nullptr;
    ASSERT_TRUE(
        test::settleUntil([&] { return (form = test::windowOf<ui::FormWindow>("FormLog")) != nullptr; }));
    // Nobody has typed a year; the form takes the one the tab shows, and the entry is therefore
    // listed there once it is stored.
    EXPECT_EQ(form->record().text(LOG::AAR), thisYear);
    form->record().set(LOG::HENDELSE, "Befaring");
    form->okButton()->click();
    ASSERT_TRUE(test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormLog") == nullptr; }));
    ASSERT_EQ(log->model().rowCount(), 1);
    EXPECT_EQ(log->model().recordAt(0).text(LOG::AAR), thisYear);
    EXPECT_EQ(log->model().recordAt(0).text(LOG::HENDELSE), "Befaring");

    // The case-log list chooses last year: back in the tab, last year is shown and read.
    auto* caseLog = openWindow<ui::BrowseWindow>(property::BrowLog, "BrowLog");
    ASSERT_NE(caseLog, nullptr);
    auto* chosen = caseLog->findChild<QLineEdit*>("aar");
    ASSERT_NE(chosen, nullptr);
    // The case-log list opens with the same year as the tab, before anything is chosen in it.
    EXPECT_EQ(chosen->text(), thisYear);
    accept(chosen, lastYear);
    test::settleUntil([] { return true; });
    // The tab takes up the year chosen elsewhere when its window is returned to, so the return
    // must come before the year field is read.
    ASSERT_TRUE(comeBackTo(window));
    EXPECT_EQ(year->text(), lastYear);
    ASSERT_EQ(log->model().rowCount(), 1);
    // Both years have one entry by now, so the row count alone would not show that the year had
    // changed; the text of the entry does.
    EXPECT_EQ(log->model().recordAt(0).text(LOG::HENDELSE), "I fjor");

    // This year typed into the tab and left with Tab: its entry again.
    year->setFocus();
    // Here the entry ends with Tab, where accept uses Return. Both have to make the typed year the
    // shared one and read the log again.
    year->selectAll();
    QTest::keyClicks(year, thisYear);
    QTest::keyClick(year, Qt::Key_Tab);
    test::settleUntil([] { return true; });
    EXPECT_EQ(shell::glo().Aar.text(), thisYear);
    ASSERT_EQ(log->model().rowCount(), 1);
    EXPECT_EQ(log->model().recordAt(0).text(LOG::HENDELSE), "Befaring");
}

TEST_F(PropertiesListTest, DropsOpenTheFormsOfWhatWasDroppedForTheProperty)
{
    someProperties();
    // Documents and staff go to recorders, while the building form stays real so that its OK can
    // store the move.
    ui::registerProcedure(property::ids::FormDokument, recordedForm(property::ids::FormDokument));
    ui::registerProcedure(shell::ids::FormMedarbeidere_Eiendom,
                          recordedForm(shell::ids::FormMedarbeidere_Eiendom));
    // The building starts at "Bergen" in 4601, so a move to "Ringen" can be told from no change.
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "        7"}, {BYG::GAB_NR, gab("4601", "3")}});
    context = newContext();
    const QString ringen = gab("0301", "1");

    // A building number no building has opens nothing.
    property::takeDroppedBuilding(context, nullptr, QStringLiteral("       99"), ringen);
    test::settleUntil([] { return true; });
    // The message shows the number without its padding, "99", although it was given with blanks.
    EXPECT_EQ(messages.last().text, "Finner ikke bygning 99.");
    EXPECT_EQ(test::windowOf<ui::FormWindow>("FormBygning"), nullptr);

    // A building that is there opens for change, moved to the property until the form decides.
    property::takeDroppedBuilding(context, nullptr, QStringLiteral("        7"), ringen);
    test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormBygning") != nullptr; });
    auto* form = test::windowOf<ui::FormWindow>("FormBygning");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->request(), ui::Change);
    // At this point the new property stands in the form's record; the stored row is checked only
    // after OK.
    EXPECT_EQ(form->record().text(BYG::GAB_NR), ringen);
    form->okButton()->click();
    test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormBygning") == nullptr; });
    EXPECT_EQ(storedBuilding("        7")->text(BYG::GAB_NR), ringen);

    property::addDroppedStaff(context, nullptr, QStringLiteral("OLE"), ringen);
    test::settleUntil([] { return !formCalls.empty(); });
    ASSERT_EQ(formCalls.size(), 1u);
    // Dropped staff start a new record that joins the person's ident to the property, where the
    // dropped building was opened for change.
    EXPECT_EQ(formCalls[0].request, ui::Insert);
    EXPECT_EQ(formCalls[0].record.text(M_E_::IDENT), "OLE");
    EXPECT_EQ(formCalls[0].record.text(M_E_::GAB_NR), ringen);

    // Each file is a document of its own; a file of another machine is refused.
    property::addDroppedDocuments(context, nullptr,
                                  {QUrl::fromLocalFile("/srv/dok/Kontrakt.pdf"),
                                   QUrl("https://eksempel.no/a.pdf"),
                                   QUrl::fromLocalFile("/srv/dok/Skjøte.2001.pdf")},
                                  ringen);
    // Two of the three addresses are local files. With the staff call already recorded that makes
    // three calls: the one on the web adds none, but it does not stop the files around it.
    test::settleUntil([] { return formCalls.size() == 3; });
    ASSERT_EQ(formCalls.size(), 3u);
    const Record& first = formCalls[1].record;
    EXPECT_EQ(formCalls[1].request, ui::Insert);
    EXPECT_EQ(first.text(DOK::AAR), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(first.text(DOK::GAB_NR), ringen);
    EXPECT_EQ(first.text(DOK::FILNAVN), "/srv/dok/Kontrakt.pdf");
    EXPECT_EQ(first.text(DOK::BESKRIVELSE), "Kontrakt");
    // The description ends at the first dot, so "Skjøte.2001.pdf" gives "Skjøte" and loses the
    // year as well as the type.
    EXPECT_EQ(formCalls[2].record.text(DOK::BESKRIVELSE), "Skjøte");
    // Looked for among all messages, because the refusal need not be the last one shown.
    EXPECT_TRUE(askedTexts().contains("Bare filer på denne maskinen kan legges til som dokumenter."));
}

TEST_F(PropertiesListTest, PicturesShowOnlyWhenAskedForAndAnEmptyOneOpensNothing)
{
    someProperties();
    // A real image is written as PNG into memory, so the bytes stored for the property can be
    // decoded when the window shows them. The buffer has to be open for writing before the image
    // is saved to it.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    addRow(Tables::Eiendom_bilder,
           {{E_B::GAB_NR, gab("0301", "1")}, {E_B::BILDE1, png}, {E_B::EXT_BILDE1, "png"}});
    ui::ProcedureWindow* window = openList(ui::NoRequest);
    ASSERT_NE(window, nullptr);
    auto* picture = window->findChild<QLabel*>("eiendomsbilde");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->pixmap().isNull()) << "\"Vis bilder\" is not ticked";

    window->findChild<QCheckBox*>("visBilder")->setChecked(true);
    // The tick is kept as a shared value, 1 when pictures are to be shown.
    EXPECT_EQ(shell::glo().Vis_bilder, 1);
    EXPECT_FALSE(picture->pixmap().isNull());
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1);
    // The picture is stored as bytes in the table, yet what is opened is a local file, and its
    // name has to end in the stored type, "png".
    EXPECT_TRUE(desktop.opened.front().toLocalFile().endsWith(".png"));

    window->findChild<ui::BrowseWindow*>("eiendommer")->setCurrentRow(1); // no picture
    // The picture of "Ringen" must be cleared when the current property has none, and not stay
    // beside the wrong one.
    EXPECT_TRUE(picture->pixmap().isNull());
    QTest::mouseClick(picture, Qt::LeftButton);
    // The one address counted here is from the first click.
    EXPECT_EQ(desktop.opened.size(), 1) << "a click where no picture is opens nothing";
}

// Opened while another station holds the dataset, the list, its tabs, pictures and filters each meet it, in
// registers of their own: the user is told once in that step, not once for each register.
TEST_F(PropertiesListTest, OpenedWhileAnotherStationHoldsTheDatasetItIsToldOnce)
{
    test::FastTestFiles fast; // a lock is given up on soon
    someProperties();
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "100"}, {BYG::GAB_NR, gab("0301", "1")}});
    std::vector<std::unique_ptr<test::Station>> others;
    // Locks each database that exists, one station to a folder. This has to come after the rows
    // are stored, since a write lock held by another station would stand in their way. The
    // stations are kept in the vector so that the locks last until the test ends.
    for (const QString& dir : {dataset.dataDir(), dataset.commonDir(), dataset.programDir()})
        if (QFile::exists(data::DataLayer::databasePath(dir)))
            others.push_back(std::make_unique<test::Station>(dir, test::Station::Lock::Write));
    // The window has to open even though the dataset is held.
    ASSERT_NE(openList(ui::NoRequest), nullptr);
    // Events are run before the count, so that a second message arriving late would be counted
    // too.
    test::settle();
    ASSERT_EQ(messages.asked().size(), 1) << askedTexts().join("\n\n").toStdString();
    EXPECT_TRUE(messages.last().text.contains("i bruk på en annen stasjon"));
}
