#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/ShellProcedureIds.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/support/EventLoop.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <vector>

using namespace eira;

namespace {

// A word only the memos hold, and one a field of each row holds.
const QString kMemoWord = QStringLiteral("Fuktskade");
const QString kFieldWord = QStringLiteral("Feltord");

// A list with a free text over a table with memos: where it stands (a window, and the tab of a sheet when
// it is not the first list), the memo and a field of its rows, and whether the list looks in the memo too.
struct Case {
    const char* name;
    ui::ProcedureId window;
    const char* tab; // blank: the window's first list of the table
    data::TableRef table;
    data::FieldRef memo;
    data::FieldRef field;
    bool memoSearched;
};

// Writes the words into every row of the table: the memo one into the memo, the other into the field.
void writeWords(const Case& c)
{
    auto context = ui::Context::create();
    shell::Sett_filnavn(context->data());
    data::FileManager& file = context->data().file(c.table);
    std::vector<data::Record> rows;
    ASSERT_EQ(file.each(data::RowSet{},
                        [&](const data::Record& r) {
                            rows.push_back(r);
                            return true;
                        }),
              data::Result::Ok);
    ASSERT_FALSE(rows.empty()) << c.name;
    for (const data::Record& r : rows) {
        file.record() = r;
        file.record().set(c.memo, kMemoWord + QStringLiteral(" i kjelleren"));
        file.record().set(c.field, kFieldWord);
        ASSERT_EQ(file.update(), data::Result::Ok) << c.name;
    }
}

// The list of the case's table in the window (on its tab), with the entry its free text is typed into: the
// list's own, or the filter bar's above it.
std::pair<ui::BrowseWindow*, QLineEdit*> listOf(QWidget* window, const Case& c)
{
    if (*c.tab)
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int t = 0; t < tabs->count(); ++t)
                if (tabs->tabText(t) == QLatin1String(c.tab)) {
                    tabs->setCurrentIndex(t);
                    test::settle();
                }
    for (ui::BrowseWindow* list : test::listsOf(window)) {
        if (list->desc().table.id != c.table.id || !list->isVisible())
            continue;
        QLineEdit* entry = list->filterEdit();
        if (!entry)
            entry = window->findChild<QLineEdit*>(QStringLiteral("filter"));
        if (entry && entry->isVisible())
            return {list, entry};
    }
    return {nullptr, nullptr};
}

// How many rows the list shows once the text is typed into its entry and Enter pressed.
int rowsFor(ui::BrowseWindow* list, QLineEdit* entry, const QString& text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
    test::settle();
    return list->model().rowCount();
}

} // namespace

// Every list whose free text looks at a table with memos, over rows whose memos alone hold a word: the word
// lists them only where the list names the memo as searched (an agreement's comment, an order's
// description); a word of their fields lists them everywhere.
TEST(ListFreeTextTest, AWordOnlyAMemoHoldsListsItsRowOnlyWhereTheListSearchesThatMemo)
{
    const QString year = shell::glo().Aar.text();
    const QString filter = shell::glo().Filter.text();
    test::RegisteredWindows windows(QSize(1366, 768));
    test::seedEveryRegister();
    shell::glo().Aar = QString::number(QDate::currentDate().year());
    shell::glo().Filter = QString();

    const Case cases[] = {
        {"staff", shell::ids::BrowMedarbeidere, "", Tables::Medarbeidere, MED::ARBEIDSOMRAADE, MED::ETTERNAVN,
         false},
        {"buildings", property::ids::BrowBygninger, "", Tables::Bygning, BYG::KOMMENTAR, BYG::BYGGNAVN,
         false},
        {"building's rooms", property::ids::BrowBygninger, "Rom", Tables::Rom, ROM::KOMMENTAR, ROM::ROMNAVN,
         false},
        {"building selection", property::ids::SelectBygninger, "", Tables::Bygning, BYG::KOMMENTAR_TEKNISK,
         BYG::BYGGNAVN, false},
        {"properties", property::ids::BrowEiendommer, "", Tables::Eiendom, EIE::KOMMENTAR,
         EIE::EIENDOMMENS_NAVN, false},
        {"property selection", property::ids::SelectEiendom, "", Tables::Eiendom, EIE::KOMMENTAR,
         EIE::EIENDOMMENS_NAVN, false},
        {"tenants", lease::ids::BrowLeietakere, "", Tables::Leietakere, L_T::KOMMENTAR, L_T::NAVN, false},
        {"tenant selection", lease::ids::SelectLeietakere, "", Tables::Leietakere, L_T::KOMMENTAR, L_T::NAVN,
         false},
        {"leases", lease::ids::BrowLeieavtaler, "", Tables::Leieavtale, L_A::SAERLIGE_BESTEMMELSER,
         L_A::AVTALETEKST, false},
        {"lease selection", lease::ids::SelectLeieavtaler, "", Tables::Leieavtale, L_A::KOMMENTAR,
         L_A::AVTALETEKST, false},
        {"conditions", fdv::ids::BrowTilstand, "", Tables::Tilstand, TIS::BESKRIVELSE_TILSTAND,
         TIS::KORT_BESKRIVELSE, false},
        {"measures", fdv::ids::BrowTiltak, "", Tables::Tiltak, TIT::TILTAK_UTFORT_KOMMENTAR,
         TIT::KORT_BESKRIVELSE, false},
        {"FDV objects", fdv::ids::BrowFDV_Objekt, "", Tables::FDV_objekt, FDV::VEDLIKEHOLDSINSTRUKS,
         FDV::BETEGNELSE, false},
        {"FDV objects in buildings", fdv::ids::BrowFDV_ObjektBygning, "", Tables::Bygning_FDV_objekt,
         B_F::KOMMENTAR, B_F::BETEGNELSE, false},
        {"building types", fdv::ids::BrowNS3457, "", Tables::NS3457, NS3::KOMMENTAR, NS3::BESKRIVELSE, false},
        {"service agreements", fdv::ids::BrowServiceavtaler, "", Tables::Serviceavtaler, SER::KOMMENTAR,
         SER::AVTALETEKST, true},
        {"orders", fdv::ids::BrowPaalegg, "", Tables::Paalegg, P_L::BESKRIVELSE, P_L::UTSTEDER, true},
    };
    for (const Case& c : cases)
        writeWords(c);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::start(c.window);
        test::settle();
        const QList<ui::ProcedureWindow*> open = windows.openWindows();
        ASSERT_EQ(open.size(), 1);
        const auto [list, entry] = listOf(open.front(), c);
        ASSERT_TRUE(list && entry) << "its list and filter entry";
        const int all = rowsFor(list, entry, QString());
        EXPECT_GE(all, 1) << "the seeded row listed";
        EXPECT_EQ(rowsFor(list, entry, kFieldWord.toLower()), all);
        EXPECT_EQ(rowsFor(list, entry, kMemoWord), c.memoSearched ? all : 0);
        rowsFor(list, entry, QString());
        for (int round = 0; round < 3; ++round) {
            for (ui::ProcedureWindow* window : windows.openWindows())
                window->close();
            test::settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    shell::glo().Aar = year;
    shell::glo().Filter = filter;
}
