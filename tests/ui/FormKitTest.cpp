#include "data/ErrorManager.h"
#include "data/Fields.h"
#include "platform/Desktop.h"
#include "platform/QtMessageBox.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/data/DataFixture.h"
#include "tests/data/OtherStation.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "tests/ui/FormKitFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

using namespace eira;
using namespace eira::ui;

using eira::test::formControl;
using eira::test::settle;
using eira::test::typeInto;

// The parts every form repeats.
using FormKitTest = test::FormKitFixture;

namespace {

// A case's form saved: the building's owner is stored as `after`; the building goes again, for the next case.
void saveAndExpectOwner(FormWindow* form, Context& context, const QString& after)
{
    ASSERT_TRUE(form->save(true));
    settle();
    data::FileManager& buildings = context.data().file(Tables::Bygning);
    EXPECT_EQ(buildings.find(BYG::BYGNING_KEY1, {"1"})->text(BYG::EIER), after);
    buildings.record().set(BYG::BYGNING_NR, "1");
    ASSERT_EQ(buildings.fetch(BYG::BYGNING_KEY1), data::Result::Ok);
    ASSERT_EQ(buildings.remove(), data::Result::Ok);
}

} // namespace

TEST_F(FormKitTest, EntriesShowTheirFieldsAsTheCatalogueDefinesThem)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"},
                          {BYG::PNR, "0150"},
                          {BYG::BRUTTO_NETTO, 1.25},
                          {BYG::LEVERT_ENERGI_M2, -12},
                          {BYG::TEKNISK_VERDI, 1234567}});
    fetchBuilding("1");
    const struct {
        data::FieldRef field;
        const char* picture; // blank: the field's own
        const char* shown;
        int maxLength; // a number's four more than it shows: decimals rounded away, a comma refused whole
        Qt::Alignment alignment;
    } cases[] = {
        {BYG::PNR, "", "0150", 4, Qt::AlignLeft},
        {BYG::BYGGNAVN, "@s80", "", 50, Qt::AlignLeft}, // never longer than the field
        {BYG::BRUTTO_NETTO, "", "1,25", 11, Qt::AlignRight},
        {BYG::LEVERT_ENERGI_M2, "", "-12", 10, Qt::AlignRight},
        {BYG::TEKNISK_VERDI, "@n10.", "1.234.567", 14, Qt::AlignRight},
        {BYG::FELLESKOSTNAD, "", "0", 7, Qt::AlignRight},
        {BYG::REG_DATO, "@d6", "", 10, Qt::AlignLeft},
    };
    std::vector<QLineEdit*> entries;
    FormWindow* form = open(Change, [&](FormWindow& f) {
        for (const auto& c : cases)
            entries.push_back(
                f.addEntry(QString::number(entries.size()), c.field, QString::fromLatin1(c.picture)));
    });
    ASSERT_NE(form, nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i]->text(), QString::fromUtf8(cases[i].shown));
        EXPECT_EQ(entries[i]->maxLength(), cases[i].maxLength);
        EXPECT_EQ(entries[i]->alignment() & Qt::AlignHorizontal_Mask, cases[i].alignment);
    }
}

TEST_F(FormKitTest, AnEntryKeepsTheWidthOfItsPictureInAWideWindow)
{
    QLineEdit* code = nullptr;
    QLineEdit* name = nullptr;
    QLabel* place = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        code = f.addEntry("Postnr:", BYG::PNR);
        name = f.addEntry("Byggnavn:", BYG::BYGGNAVN);
        place = f.addLookup(code, BYG::PNR,
                            {Tables::Postadresser, P_A::POSTADRESSE_KEY1, P_A::POSTNUMMER, {}, P_A::POSTSTED})
                    .name;
    });
    form->resize(1800, 900);
    form->show();
    settle();
    const int digit = code->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    EXPECT_LT(code->width(), digit * 12) << "four characters are not stretched across the window";
    EXPECT_GT(name->width(), code->width() * 5);
    // What the lookup shows stands right beside the short entry, not at the far end of the row.
    EXPECT_LT(place->mapTo(form, QPoint()).x() - code->mapTo(form, QPoint(code->width(), 0)).x(), digit * 8);
}

// A key the entry cannot take never lands, and never in silence: the note beside the entry says why.
TEST_F(FormKitTest, NumberEntriesRefuseWhatTheirFieldsCannotHold)
{
    const struct {
        data::FieldRef field;
        const char* picture;
        const char* typed;
        const char* stays;
        QVariant stored;  // after the entry is left
        const char* note; // the last refused key's
    } cases[] = {
        {BYG::LEVERT_ENERGI_M2, "", "12a3", "123", 123,
         "Feltet tar bare tall."}, // letters never enter a number
        {BYG::LEVERT_ENERGI_M2, "", "-40000", "-4000", -4000,
         "Tallet er for lite for feltet."},                                           // a short from -32768
        {BYG::FELLESKOSTNAD, "", "300", "30", 30, "Tallet er for stort for feltet."}, // a byte up to 255
        {BYG::FELLESKOSTNAD, "", "-5", "5", 5, "Feltet tar ikke negative tall."},     // and no minus
        {BYG::BRUTTO_NETTO, "", "1234,5", "123,5", 123.5,
         "Tallet er for stort for feltet."}, // 5,2 below 1000
        {BYG::TEKNISK_VERDI, "@n6.", "1234567", "12345", 12345,
         "Tallet er for stort for feltet."}, // what the picture can show
        {BYG::INDEKS_DATO, "@d6", "1x2.0y5.2024", "12.05.2024", platform::dayNumber(QDate(2024, 5, 12)),
         "Feltet tar en dato, som dd.mm.åååå."},
        {BYG::BYGGNAVN, "", "Skole 12a", "Skole 12a", "Skole 12a", ""}, // texts take anything
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* entry = nullptr;
        FormWindow* form = open(Insert, [&](FormWindow& f) {
            entry = f.addEntry("Verdi:", c.field, QString::fromLatin1(c.picture));
        });
        form->show();
        entry->setFocus();
        entry->selectAll(); // the typed text replaces the zero shown
        EXPECT_EQ(test::typeKeys(entry, QString::fromUtf8(c.typed)), QString::fromUtf8(c.note));
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.stays));
        emit entry->editingFinished();
        EXPECT_EQ(form->record().value(c.field), c.stored);
        form->cancel();
        settle();
    }
}

TEST_F(FormKitTest, AnEntryMayBeGivenNarrowerLimits)
{
    QLineEdit* month = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        month = f.addEntry("Måned:", BYG::FELLESKOSTNAD);
        f.setEntryRange(month, 1, 12);
    });
    form->show();
    month->setFocus();
    month->selectAll();
    QTest::keyClicks(month, "13");
    EXPECT_EQ(month->text(), "1");
    emit month->editingFinished();
    EXPECT_EQ(form->record().number(BYG::FELLESKOSTNAD), 1);
    // Below the range: it may still grow while typed, and is refused when the entry is left.
    typeInto(month, "0");
    EXPECT_EQ(form->record().number(BYG::FELLESKOSTNAD), 1);
    EXPECT_EQ(month->text(), "0") << "the refused text stays for correction";
    ASSERT_FALSE(script.asked().isEmpty());
    EXPECT_TRUE(script.last().text.contains("fra 1 til 12")) << script.last().text.toStdString();
}

// What an entry cannot read is never stored as another value: the user is told, the text he typed stays,
// and the form saves nothing until it is mended. What it reads is shown in its picture's own form.
TEST_F(FormKitTest, AnUnreadableValueIsRefusedWithAMessageAndKeptOnScreen)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"},
                          {BYG::INDEKS_DATO, platform::dayNumber(QDate(2024, 5, 12))},
                          {BYG::BRUTTO_NETTO, 1.25}});
    const struct {
        data::FieldRef field;
        const char* picture;
        const char* typed;
        const char* shown; // after the entry is left
        QVariant stored;
        bool refused;
    } cases[] = {
        {BYG::INDEKS_DATO, "@d6", "31.02.2026", "31.02.2026", {}, true}, // no such day
        {BYG::INDEKS_DATO, "@d6", "12.13.2026", "12.13.2026", {}, true},
        {BYG::INDEKS_DATO, "@d6", "1.5", "1.5", {}, true},
        {BYG::INDEKS_DATO, "@d6", "15.3.01", "15.03.2001", platform::dayNumber(QDate(2001, 3, 15)), false},
        {BYG::INDEKS_DATO, "@d6", "150301", "15.03.2001", platform::dayNumber(QDate(2001, 3, 15)), false},
        {BYG::INDEKS_DATO, "@d5", "15-3-01", "15.03.01", platform::dayNumber(QDate(2001, 3, 15)), false},
        {BYG::INDEKS_DATO, "@d6", "", "", 0, false}, // blank is no date
        {BYG::BRUTTO_NETTO, "", "2,5,5", "2,5,5", {}, true},
        {BYG::BRUTTO_NETTO, "", "1.2.3", "1.2.3", {}, true},
        {BYG::BRUTTO_NETTO, "", "2,5", "2,50", 2.5, false},
        {BYG::BRUTTO_NETTO, "", "2.5", "2,50", 2.5, false}, // the keypad's point
        // Decimals past the picture's are rounded half away from zero, as the user reads what he typed.
        {BYG::BRUTTO_NETTO, "", "1,255", "1,26", 1.26, false},
        {BYG::BRUTTO_NETTO, "@n-6.2B", "-1,255", "-1,26", -1.26, false},
        {BYG::BRUTTOAREAL, "@n9.1B", "230,25", "230,3", 230.3, false},
        // A decimal comma in a whole number is refused whole, never read as the digits around it (125).
        {BYG::TEKNISK_VERDI, "@n13B", "12,5", "12,5", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        fetchBuilding("1");
        QLineEdit* entry = nullptr;
        QLineEdit* other = nullptr;
        FormWindow* form = open(Change, [&](FormWindow& f) {
            entry = f.addEntry("Verdi:", c.field, QString::fromLatin1(c.picture));
            other = f.addEntry("Navn:", BYG::BYGGNAVN);
        });
        form->show();
        settle();
        const qsizetype asked = script.asked().size();
        const QVariant before = form->record().value(c.field);
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, QString::fromUtf8(c.typed));
        if (!*c.typed)
            QTest::keyClick(entry, Qt::Key_Delete);
        emit entry->editingFinished();
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(form->record().value(c.field), c.stored.isValid() ? c.stored : before);
        EXPECT_EQ(script.asked().size(), asked + (c.refused ? 1 : 0))
            << (script.asked().isEmpty() ? "" : script.last().text.toStdString());
        if (c.refused) {
            EXPECT_EQ(script.last().title, "Ugyldig verdi");
            EXPECT_TRUE(script.last().text.startsWith(QString::fromUtf8(c.typed)));
            EXPECT_FALSE(form->save(true)) << "a refused text stops the save";
            EXPECT_EQ(script.asked().size(), asked + 1)
                << "and is not told of twice (Enter leaves it and saves)";
            EXPECT_EQ(entry->text(), QString::fromUtf8(c.shown));
            EXPECT_TRUE(form->isVisible());
            form->refreshControls(); // as a form's own rules show the record again after any change
            EXPECT_EQ(entry->text(), QString::fromUtf8(c.shown))
                << "the record's old value is not put over it";
            // Mended, the value is taken and the form saves.
            entry->setFocus();
            entry->setText(QString::fromLatin1(c.picture).startsWith("@d") ? "01.01.2020" : "3");
            entry->setModified(true);
            EXPECT_TRUE(form->save(true));
        } else {
            form->cancel();
        }
        settle();
    }
}

TEST_F(FormKitTest, ARightJustifiedEntryKeepsTheLeadingBlanksOfItsValue)
{
    // A number in five characters ("   12"), and a building number of a main number in nine and a
    // sub-number in two ("       12 A"), each as the entry shows it and as leaving it stores it.
    const struct {
        std::vector<int> widths;
        const char* stored; // before
        const char* shown;
        const char* typed;
        const char* after; // stored once the entry is left
        bool refused;
    } cases[] = {
        {{5}, "   12", "12", "12", "   12", false},
        {{5}, "   12", "12", " 7 ", "    7", false},
        {{5}, "   12", "12", "", "", false},
        {{5}, "", "", "12345", "12345", false},
        {{5}, "   12", "12", "123456", "   12", true}, // cut, it would be another number
        {{5}, "  1 2", "1 2", "3 4", "  3 4", false},  // a value of one part keeps its inner blanks
        {{9, 2}, "       12", "12", "34", "       34", false},
        {{9, 2}, "       12", "12", "12 A", "       12 A", false},
        {{9, 2}, "       12 A", "12 A", "7", "        7", false},
        {{9, 2}, "       12", "12", "1234567890", "       12", true},
        {{9, 2}, "       12", "12", "1 2 3", "       12", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::EIER, c.stored}});
        fetchBuilding("1");
        QLineEdit* entry = nullptr;
        FormWindow* form = open(Change, [&](FormWindow& f) {
            entry = f.addEntry("Nummer:", BYG::EIER);
            f.justifyRight(entry, RightJustified(c.widths));
        });
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), c.shown);
        EXPECT_EQ(entry->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

        emit entry->editingFinished();
        EXPECT_EQ(form->record().text(BYG::EIER), c.stored) << "left as shown, the value keeps its blanks";
        const qsizetype asked = script.asked().size();
        typeInto(entry, QString::fromUtf8(c.typed));
        EXPECT_EQ(form->record().text(BYG::EIER), c.after);
        EXPECT_EQ(entry->text(), RightJustified(c.widths).shown(c.after));
        EXPECT_EQ(script.asked().size(), asked + (c.refused ? 1 : 0));
        saveAndExpectOwner(form, *context, QString::fromUtf8(c.after));
    }
}

TEST_F(FormKitTest, ARightJustifiedEntryRefusesAsTypedWhatItsWidthCannotHoldAndIsTakenOverAtTheSave)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::ETASJER, " 3"}});
    fetchBuilding("1");
    QLineEdit* floors = nullptr;
    FormWindow* form = open(Change, [&](FormWindow& f) {
        floors = f.addEntry("Etasjer:", BYG::ETASJER);
        f.justifyRight(floors); // the field's own width, 2
    });
    form->show();
    floors->setFocus();
    floors->selectAll();
    QTest::keyClicks(floors, "123");
    EXPECT_EQ(floors->text(), "12") << "the third character is refused";
    floors->selectAll();
    floors->insert("456"); // as a paste: refused whole, never cut to 45
    EXPECT_EQ(floors->text(), "12");
    floors->selectAll();
    QTest::keyClicks(floors, "4");
    ASSERT_TRUE(form->save(false)) << "the save takes over the entry being typed in";
    EXPECT_EQ(context->data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {"1"})->text(BYG::ETASJER), " 4");
    EXPECT_EQ(floors->text(), "4");
}

// A value typed in parts, a number in nine characters and a part in two ("       12 A"), in an entry for each
// part: what each entry shows, and what leaving one stores, the other part as the record holds it.
TEST_F(FormKitTest, AFieldTypedInPartsHasAnEntryForEachPart)
{
    const struct {
        const char* stored; // before
        int part;           // typed into
        const char* typed;
        const char* after;
        const char* shown; // the two entries, after
        bool refused;
    } cases[] = {
        {"", 0, "12", "       12", "12|", false},
        {"       12", 1, "A", "       12 A", "12|A", false},
        {"       12 A", 0, " 7 ", "        7 A", "7|A", false},
        {"       12 A", 1, "", "       12", "12|", false},
        {"       12 A", 0, "", "          A", "|A", false}, // the part stays where it stands
        {"          A", 1, "", "", "|", false},
        {"       12 A", 1, "BC", "       12BC", "12|BC", false},
        {"       12", 0, "1 2", "      1 2", "1 2|", false},           // a part keeps its inner blanks
        {"       12 A", 0, "1234567890", "       12 A", "12|A", true}, // cut, it would be another number
        {"       12 A", 1, "ABC", "       12 A", "12|A", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.part) + ": " + c.typed);
        add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::EIER, c.stored}});
        fetchBuilding("1");
        std::vector<QLineEdit*> parts;
        FormWindow* form = open(Change, [&](FormWindow& f) {
            parts = f.addPartEntries("Nummer:", BYG::EIER, RightJustified({9, 2}));
        });
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(form->control(BYG::EIER), parts[0]);
        EXPECT_EQ(form->controls(BYG::EIER), (std::vector<QWidget*>{parts[0], parts[1]}));
        const auto shown = [&] { return parts[0]->text() + "|" + parts[1]->text(); };
        for (QLineEdit* e : parts)
            EXPECT_EQ(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        const QString before = QString::fromUtf8(c.stored);
        EXPECT_EQ(shown(), before.left(9).trimmed() + "|" + before.mid(9).trimmed());

        for (QLineEdit* e : parts)
            emit e->editingFinished();
        EXPECT_EQ(form->record().text(BYG::EIER), c.stored) << "left as shown, the value keeps its blanks";
        const qsizetype asked = script.asked().size();
        typeInto(parts[size_t(c.part)], QString::fromUtf8(c.typed));
        EXPECT_EQ(form->record().text(BYG::EIER), c.after);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(script.asked().size(), asked + (c.refused ? 1 : 0));
        saveAndExpectOwner(form, *context, QString::fromUtf8(c.after));
    }
}

TEST_F(FormKitTest, ALookedUpNameIsReadAgainWheneverTheFormShowsItsRecord)
{
    add(Tables::Postadresser, {{P_A::POSTNUMMER, "0150"}, {P_A::POSTSTED, "OSLO"}});
    add(Tables::Postadresser, {{P_A::POSTNUMMER, "5003"}, {P_A::POSTSTED, "BERGEN"}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::PNR, "0150"}});
    fetchBuilding("1");
    int listsOpened = 0;
    const Lookup postalCodes{Tables::Postadresser,
                             P_A::POSTADRESSE_KEY1,
                             P_A::POSTNUMMER,
                             [&](std::shared_ptr<Context> c) -> QCoro::Task<> {
                                 ++listsOpened;
                                 c->answer(Cancelled);
                                 co_return;
                             },
                             P_A::POSTSTED,
                             {},
                             "Tabell postadresser"};
    QLineEdit* postal = nullptr;
    LookupControls controls;
    FormWindow* form = open(Change, [&](FormWindow& f) {
        postal = f.addEntry("Postnr:", BYG::PNR);
        controls = f.addLookup(postal, BYG::PNR, postalCodes);
    });
    ASSERT_NE(controls.name, nullptr);
    EXPECT_EQ(controls.button->toolTip(), "Tabell postadresser");
    EXPECT_EQ(controls.name->text(), "OSLO");

    typeInto(postal, "5003");
    EXPECT_EQ(controls.name->text(), "BERGEN");
    typeInto(postal, "9999");
    settle();
    EXPECT_EQ(listsOpened, 1);
    EXPECT_EQ(controls.name->text(), "") << "a code found nowhere names nothing";
    typeInto(postal, "");
    EXPECT_EQ(controls.name->text(), "");

    // A change made elsewhere shows with the next redisplay.
    form->record().set(BYG::PNR, "5003");
    data::FileManager& pa = context->data().file(Tables::Postadresser);
    pa.record().set(P_A::POSTNUMMER, "5003");
    ASSERT_EQ(pa.fetch(P_A::POSTADRESSE_KEY1), data::Result::Ok);
    pa.record().set(P_A::POSTSTED, "BERGEN SENTRUM");
    ASSERT_EQ(pa.update(), data::Result::Ok);
    form->refreshControls();
    EXPECT_EQ(controls.name->text(), "BERGEN SENTRUM");
    EXPECT_EQ(form->record().text(BYG::PNR), "5003") << "looking up a name leaves the form's record alone";
}

TEST_F(FormKitTest, APathChooserTakesTheChosenPathOrLeavesTheValue)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::ADRESSE1, "C:\\Dok\\gammel"}});
    fetchBuilding("1");
    QLineEdit* folder = nullptr;
    QLineEdit* file = nullptr;
    QToolButton* chooseFolder = nullptr;
    QToolButton* chooseFile = nullptr;
    FormWindow* form = open(Change, [&](FormWindow& f) {
        folder = f.addEntry("Katalog:", BYG::ADRESSE1);
        chooseFolder = f.addPathChooser(folder, BYG::ADRESSE1, {PathChoice::Kind::Folder, "Velg katalog"});
        file = f.addEntry("Fil:", BYG::ADRESSE2);
        chooseFile = f.addPathChooser(
            file, BYG::ADRESSE2,
            {PathChoice::Kind::SaveFile, "Lagre som", "Regneark|*.xlsx", "xlsx", "Velg fil"});
    });
    EXPECT_EQ(chooseFile->toolTip(), "Velg fil");

    dialogs.cancelNext();
    chooseFolder->click();
    EXPECT_EQ(dialogs.last().kind, platform::FileDialogRequest::Kind::Folder);
    EXPECT_EQ(dialogs.last().title, "Velg katalog");
    EXPECT_EQ(dialogs.last().start, "C:/Dok/gammel") << "a stored Windows path opens where it points";
    EXPECT_EQ(form->record().text(BYG::ADRESSE1), "C:\\Dok\\gammel") << "cancelled";
    EXPECT_EQ(folder->text(), "C:\\Dok\\gammel");

    dialogs.answer("/srv/dok/ny");
    chooseFolder->click();
    EXPECT_EQ(form->record().text(BYG::ADRESSE1), "/srv/dok/ny");
    EXPECT_EQ(folder->text(), "/srv/dok/ny");

    dialogs.answer("/srv/dok/Husleie");
    chooseFile->click();
    EXPECT_EQ(dialogs.last().filter, "Regneark|*.xlsx|Alle filer|*");
    EXPECT_EQ(dialogs.last().defaultSuffix(), "xlsx");
    EXPECT_EQ(form->record().text(BYG::ADRESSE2), "/srv/dok/Husleie.xlsx");

    // A path the field cannot hold would be cut into another one: refused with a message.
    dialogs.answer("/srv/" + QString(60, 'a') + ".xlsx");
    chooseFile->click();
    EXPECT_EQ(form->record().text(BYG::ADRESSE2), "/srv/dok/Husleie.xlsx");
    ASSERT_FALSE(script.asked().isEmpty());
    EXPECT_TRUE(script.last().text.contains("50"));
    EXPECT_FALSE(dialogs.pending());
}

TEST_F(FormKitTest, AFilterThatTakesEveryFileGetsNoSecondOne)
{
    QToolButton* choose = nullptr;
    open(Insert, [&](FormWindow& f) {
        QLineEdit* e = f.addEntry("Program:", BYG::ADRESSE1);
        choose = f.addPathChooser(
            e, BYG::ADRESSE1,
            {PathChoice::Kind::OpenFile, "Velg program", "Programfiler|*.exe|Alle Filer|*.*"});
    });
    dialogs.cancelNext();
    choose->click();
    EXPECT_EQ(dialogs.last().filter, "Programfiler|*.exe|Alle Filer|*.*");
    EXPECT_EQ(dialogs.last().kind, platform::FileDialogRequest::Kind::OpenFile);
}

TEST_F(FormKitTest, MailAndWebButtonsOpenTheAddressOfTheirField)
{
    QLineEdit* mail = nullptr;
    QLineEdit* web = nullptr;
    QToolButton* mailButton = nullptr;
    QToolButton* webButton = nullptr;
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}});
    fetchBuilding("1");
    FormWindow* form = open(View, [&](FormWindow& f) {
        mail = f.addEntry("E-post:", BYG::ADRESSE1);
        mailButton = f.addMailButton(mail, BYG::ADRESSE1, "Send e-post");
        web = f.addEntry("Web:", BYG::ADRESSE2);
        webButton = f.addWebButton(web, BYG::ADRESSE2, "Åpne nettside");
    });
    EXPECT_TRUE(mailButton->text().isEmpty());
    EXPECT_FALSE(mailButton->icon().isNull());
    EXPECT_FALSE(mailButton->isEnabled()) << "no address";
    EXPECT_FALSE(webButton->isEnabled());

    // In view mode too: showing an address changes nothing. The entries are read-only, so the record is set.
    const struct {
        const char* mail;
        const char* web;
        const char* mailOpened;
        const char* webOpened;
    } cases[] = {
        {"ola@eiendom.no", "www.ssb.no/kpi", "mailto:ola@eiendom.no", "http://www.ssb.no/kpi"},
        {"ola@eiendom.no?attach=/etc/passwd", "https://w2.brreg.no/a b",
         "mailto:ola@eiendom.no%3Fattach=/etc/passwd", "https://w2.brreg.no/a%20b"},
        {"ola@x.no; kari@y.no", "javascript:alert(1)", "mailto:ola@x.no,kari@y.no", ""},
        {"pål@fjord.no", "file:///etc/passwd", "mailto:p%C3%A5l@fjord.no", ""},
    };
    for (const auto& c : cases) {
        form->record().set(BYG::ADRESSE1, QString::fromUtf8(c.mail));
        form->record().set(BYG::ADRESSE2, QString::fromUtf8(c.web));
        form->refreshControls();
        desktop.opened.clear();
        mailButton->click();
        webButton->click();
        QStringList expected{QString::fromUtf8(c.mailOpened)};
        if (c.webOpened[0])
            expected << QString::fromUtf8(c.webOpened);
        EXPECT_EQ(desktop.addresses(), expected) << c.mail;
        EXPECT_EQ(webButton->isEnabled(), c.webOpened[0] != 0) << c.web;
    }
}

TEST_F(FormKitTest, RegistrationRowsShowTheStampAndCannotBeTyped)
{
    QLineEdit* number = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        number = f.addEntry("Bygning nr:", BYG::BYGNING_NR);
        f.addRegistration();
    });
    QLineEdit* date = formControl(form, "Reg. dato:");
    QLineEdit* ident = formControl(form, "Reg. ident:");
    ASSERT_NE(date, nullptr);
    ASSERT_NE(ident, nullptr);
    for (QLineEdit* e : {date, ident}) {
        EXPECT_TRUE(e->isReadOnly());
        EXPECT_FALSE(e->focusPolicy() & Qt::TabFocus) << "the tab key passes it by";
        EXPECT_EQ(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window));
    }
    typeInto(number, "5");
    ASSERT_TRUE(form->save(false));
    EXPECT_EQ(date->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(ident->text(), "OLA");
}

TEST_F(FormKitTest, AChildListFollowsTheStoredRecord)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "2"}});
    for (const auto& [building, room] : {std::pair{"1", "101"}, {"1", "102"}, {"2", "201"}})
        add(Tables::Rom, {{ROM::BYGNING_NR, building}, {ROM::ROM_NR, room}});
    struct Call {
        quint8 request;
        QString building;
    };
    std::vector<Call> calls;
    const auto build = [&](BrowseWindow*& rooms, QLineEdit*& number, bool mayEdit) {
        return [&, mayEdit](FormWindow& f) {
            number = f.addEntry("Bygning nr:", BYG::BYGNING_NR);
            QWidget* page = f.addPage("Rom");
            BrowseSpec desc;
            desc.table = Tables::Rom;
            desc.orders = {{"Rom", ROM::ROM_KEY1}};
            desc.columns = {{ROM::ROM_NR, "Rom nr", "@s20", 40}};
            desc.filterEntry = false;
            desc.form = [&](std::shared_ptr<Context> c) -> QCoro::Task<> {
                calls.push_back({c->request(), c->record(Tables::Rom).text(ROM::BYGNING_NR)});
                c->answer(Cancelled);
                co_return;
            };
            rooms = f.addChildList(
                page, desc, [](const data::Record& r) { return QVariantList{r.value(BYG::BYGNING_NR)}; },
                mayEdit);
        };
    };

    BrowseWindow* rooms = nullptr;
    QLineEdit* number = nullptr;
    fetchBuilding("1");
    FormWindow* form = open(Change, build(rooms, number, true));
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->model().rowCount(), 2);
    EXPECT_FALSE(rooms->closeButton()->isVisible());
    EXPECT_TRUE(rooms->insertButton()->isEnabled());
    typeInto(number, "2");
    rooms->refresh();
    EXPECT_EQ(rooms->model().rowCount(), 2) << "the rooms of the building as stored, not as typed";
    form->cancel();
    settle();

    // A new building: nothing hangs on it, and nothing can be added to it, until it is saved once.
    form = open(Insert, build(rooms, number, true));
    EXPECT_EQ(rooms->model().rowCount(), 0);
    EXPECT_FALSE(rooms->insertButton()->isEnabled());
    EXPECT_FALSE(rooms->changeButton()->isEnabled());
    EXPECT_FALSE(rooms->deleteButton()->isEnabled());
    typeInto(number, "3");
    ASSERT_TRUE(form->save(false));
    EXPECT_TRUE(rooms->insertButton()->isEnabled());
    rooms->insertButton()->click();
    settle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request, Insert);
    EXPECT_EQ(calls[0].building, "3") << "a new row of the list belongs to the form's record";
    form->cancel();
    settle();

    // A form that only shows, or a list it may not change, refuses every update.
    for (const auto& [request, mayEdit] : {std::pair{View, true}, {Change, false}}) {
        fetchBuilding("1");
        form = open(request, build(rooms, number, mayEdit));
        EXPECT_EQ(rooms->model().rowCount(), 2);
        EXPECT_FALSE(rooms->insertButton()->isEnabled());
        EXPECT_EQ(rooms->mode(), View);
        rooms->setCurrentRow(0);
        rooms->changeRecord();
        settle();
        EXPECT_EQ(calls.size(), 1u);
        form->cancel();
        settle();
    }
}

TEST_F(FormKitTest, TheSaveButtonShowsTheSaveIcon)
{
    FormWindow* form = open(Insert, [](FormWindow&) {});
    ASSERT_NE(form->saveButton(), nullptr);
    EXPECT_TRUE(form->saveButton()->text().isEmpty());
    EXPECT_EQ(form->saveButton()->icon().pixmap(16).toImage(), Icons::get(u"SAVE.ICO").pixmap(16).toImage());
    EXPECT_EQ(form->windowIcon().pixmap(16).toImage(), Icons::program().pixmap(16).toImage())
        << "a window that names no icon shows the program's";
}

TEST_F(FormKitTest, AFormWhoseListsAreRefusedAsItOpensTellsItOnce)
{
    test::FastTestFiles fast; // a lock is given up on soon
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}});
    for (const char* room : {"101", "102"})
        add(Tables::Rom, {{ROM::BYGNING_NR, "1"}, {ROM::ROM_NR, room}});
    std::vector<BrowseWindow*> lists;
    const auto build = [&](FormWindow& f) {
        f.addEntry("Bygning nr:", BYG::BYGNING_NR);
        for (const char* caption : {"Rom", "Areal"}) {
            BrowseSpec desc;
            desc.table = Tables::Rom;
            desc.orders = {{"Rom", ROM::ROM_KEY1}};
            desc.columns = {{ROM::ROM_NR, "Rom nr", "@s20", 40}};
            desc.filterEntry = false;
            lists.push_back(f.addChildList(f.addPage(caption), desc, [](const data::Record& r) {
                return QVariantList{r.value(BYG::BYGNING_NR)};
            }));
        }
    };
    fetchBuilding("1");
    {
        test::Station other(dataset.dataDir(), test::Station::Lock::Write);
        FormWindow* form = open(Change, build);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(lists.size(), 2u);
        EXPECT_EQ(script.asked().size(), 1)
            << "one form opened, one box: " << script.asked().front().text.toStdString();
        for (BrowseWindow* list : lists)
            EXPECT_EQ(list->model().rowCount(), 0);
        settle();
        // The user's next step (a key or a click) reads the lists again.
        data::ErrorManager::instance().newStep();
        lists[1]->refresh();
        EXPECT_EQ(script.asked().size(), 2);
    }
    for (BrowseWindow* list : lists) {
        list->refresh();
        EXPECT_EQ(list->model().rowCount(), 2);
    }
    EXPECT_EQ(script.asked().size(), 2);
}

// Another station renamed the building after the form read it, and the user typed an area: OK is refused with
// the box that says the record has been read again, and the form then shows the building as stored, the other
// station's name and area, not the area typed. The next OK stores what the form shows, the other station's
// name with it. Alike for a form whose save carries work of its own in the write's transaction.
TEST_F(FormKitTest, AfterAnotherStationsChangeTheFormShowsAndStoresTheRowAsStored)
{
    for (const bool withWork : {false, true}) {
        SCOPED_TRACE(withWork ? "work with the write" : "the write alone");
        data::FileManager& byg = context->data().file(Tables::Bygning);
        const QString number = withWork ? "2" : "1";
        add(Tables::Bygning, {{BYG::BYGNING_NR, number}, {BYG::BYGGNAVN, "Hus A"}, {BYG::BRUTTOAREAL, 500}});
        fetchBuilding(number.toLatin1().constData());
        const qint64 position = byg.record().position;
        QLineEdit* name = nullptr;
        QLineEdit* area = nullptr;
        int worked = 0;
        QPointer<FormWindow> form = open(
            Change,
            [&](FormWindow& f) {
                name = f.addEntry("Navn:", BYG::BYGGNAVN);
                area = f.addEntry("Bruttoareal:", BYG::BRUTTOAREAL);
            },
            [&](FormSpec& desc) {
                if (withWork)
                    desc.withWrite = [&](FormWindow&) { return ++worked > 0; };
            });
        ASSERT_TRUE(form);
        ASSERT_TRUE(test::OtherStation(byg).change(position, BYG::BYGGNAVN.field, QStringLiteral("Hus B")));
        typeInto(area, "600");
        script.clear();
        form->okButton()->click();
        settle();
        ASSERT_TRUE(form && form->isVisible()) << "nothing is stored over the other station's change";
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_TRUE(script.asked().front().text.startsWith(
            "Posten er endret eller slettet på en annen stasjon etter at du leste den!"));
        EXPECT_EQ(name->text(), "Hus B") << "the form shows the building as it is stored now";
        EXPECT_EQ(area->text().trimmed(), "500,00");
        EXPECT_EQ(form->record().text(BYG::BYGGNAVN), "Hus B");

        form->okButton()->click();
        settle();
        EXPECT_FALSE(form && form->isVisible()) << "the second OK stores";
        EXPECT_EQ(script.asked().size(), 1);
        data::Record stored(byg.table());
        ASSERT_TRUE(byg.readPosition(position, stored));
        EXPECT_EQ(stored.text(BYG::BYGGNAVN).trimmed(), "Hus B");
        EXPECT_EQ(stored.number(BYG::BRUTTOAREAL), 500);
        EXPECT_EQ(worked, withWork ? 1 : 0);
    }
}

// A delete form on a building another station renamed after the form read it: OK is refused in one box, which
// says the record was not deleted, and the form then shows the building as stored. The next OK deletes what
// the form shows. A change this station made itself in between (a window the form called) is no reason to
// refuse: the form goes on from it.
TEST_F(FormKitTest, ADeleteFormDeletesOnlyTheRowAsItShowsIt)
{
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "changed by a window the form called" : "changed on another station");
        data::FileManager& byg = context->data().file(Tables::Bygning);
        const char* number = own ? "4" : "3";
        add(Tables::Bygning, {{BYG::BYGNING_NR, number}, {BYG::BYGGNAVN, "Hus A"}});
        fetchBuilding(number);
        const qint64 position = byg.record().position;
        QLineEdit* name = nullptr;
        QPointer<FormWindow> form =
            open(Delete, [&](FormWindow& f) { name = f.addEntry("Navn:", BYG::BYGGNAVN); });
        ASSERT_TRUE(form);
        if (own) {
            // What a window called from the form stores on this context's own connection, as it returns.
            data::Record mine = byg.record();
            mine.set(BYG::BYGGNAVN, "Hus C");
            ASSERT_EQ(byg.writeUpdate(mine, false), data::Result::Ok);
            form->callReturned();
        } else {
            ASSERT_TRUE(
                test::OtherStation(byg).change(position, BYG::BYGGNAVN.field, QStringLiteral("Hus B")));
        }
        script.clear();
        form->okButton()->click();
        settle();
        data::Record stored(byg.table());
        if (own) {
            EXPECT_FALSE(form && form->isVisible()) << "the own change is no reason to refuse";
            EXPECT_TRUE(script.asked().isEmpty()) << script.asked().front().text.toStdString();
            EXPECT_FALSE(byg.readPosition(position, stored));
            continue;
        }
        ASSERT_TRUE(form && form->isVisible()) << "the other station's change is not deleted unseen";
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_TRUE(script.asked().front().text.contains("Den er ikke slettet"))
            << script.asked().front().text.toStdString();
        EXPECT_EQ(name->text(), "Hus B") << "the form shows the building as it is stored now";
        ASSERT_TRUE(byg.readPosition(position, stored));

        form->okButton()->click();
        settle();
        EXPECT_FALSE(form && form->isVisible()) << "the second OK deletes";
        EXPECT_EQ(script.asked().size(), 1);
        EXPECT_FALSE(byg.readPosition(position, stored)) << "what the form showed is deleted";
    }
}

// A new record's form given up while another station writes to the file: the row drawn for it cannot be
// removed at once. That is told, with a try again offered: taken once the file is free, the row goes and the
// form closes; declined, the form stays open with its row, and the next "Avbryt" removes it. Real clicks and
// the real message box.
TEST_F(FormKitTest, ADrawnRowThatCannotBeRemovedWhenTheFormIsGivenUpIsToldAndTriedAgain)
{
    test::FastTestFiles fast; // a lock is given up on soon
    const auto rows = [&] {
        return eira::test::readValue(context->data().file(Tables::Tegninger).count(TEG::TEGNING_KEY1));
    };
    platform::QtMessageBox real;
    const platform::ScopedMessageBox onScreen(real);
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "tried again" : "given up");
        FormSpec desc;
        desc.procedure = ui::ProcedureId{"FormTegning"};
        desc.table = Tables::Tegninger;
        QPointer<FormWindow> form;
        desc.build = [&](FormWindow& f) { form = &f; };
        const Context::Procedure procedure = [desc](std::shared_ptr<Context> c) {
            return FormWindow::run(std::move(c), desc);
        };
        call(context, procedure, Insert);
        settle();
        ASSERT_TRUE(form);
        ASSERT_EQ(rows(), 1) << "the number is drawn";

        std::optional<test::Station> other(std::in_place, dataset.dataDir(), test::Station::Lock::Write);
        QStringList asked;
        QTimer presser;
        presser.setInterval(20);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            asked << box->text();
            if (!again) {
                box->escapeButton()->click();
                return;
            }
            // Tried again once while the file is still busy, then once it is free.
            if (asked.size() == 2)
                other.reset();
            box->defaultButton()->click();
        });
        presser.start();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        test::settleUntil([&] { return !form || !form->isVisible() || (!again && !asked.isEmpty()); });
        settle();
        presser.stop();
        ASSERT_FALSE(asked.isEmpty()) << "the row left behind is told";
        EXPECT_TRUE(asked.front().contains("i bruk på en annen stasjon")) << asked.front().toStdString();
        other.reset();
        if (again) {
            EXPECT_EQ(asked.size(), 2);
            EXPECT_FALSE(form && form->isVisible());
        } else {
            EXPECT_EQ(asked.size(), 1);
            ASSERT_TRUE(form && form->isVisible()) << "the form stays open with its row";
            EXPECT_EQ(rows(), 1);
            QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
            EXPECT_TRUE(test::settleUntil([&] { return !form || !form->isVisible(); }));
        }
        EXPECT_EQ(rows(), 0) << "no row is left behind";
    }
}

// A new record's form on the row drawn for it, which another station then stores into, or deletes. Stored
// into, OK is refused in one box that says the record was read again, and the form shows it so: the other
// station's text, which a second OK stores. Deleted, the drawn row held nothing but its number: OK stores
// what was typed as a new row, under that number while it is free, and one box tells where.
TEST_F(FormKitTest, ANewRecordsDrawnRowChangedOrDeletedElsewhereIsShownAsItIs)
{
    data::FileManager& drawings = context->data().file(Tables::Tegninger);
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted elsewhere" : "stored into elsewhere");
        FormSpec desc;
        desc.procedure = ui::ProcedureId{"FormTegning"};
        desc.table = Tables::Tegninger;
        QPointer<FormWindow> form;
        QLineEdit* title = nullptr;
        QLineEdit* scale = nullptr;
        desc.build = [&](FormWindow& f) {
            form = &f;
            title = f.addEntry("Betegnelse:", TEG::TEGNING_BETEGNELSE);
            scale = f.addEntry("Målestokk:", TEG::MAALESTOKK);
        };
        const Context::Procedure procedure = [desc](std::shared_ptr<Context> c) {
            return FormWindow::run(std::move(c), desc);
        };
        call(context, procedure, Insert);
        settle();
        ASSERT_TRUE(form);
        const qint64 position = form->record().position;
        ASSERT_NE(position, 0) << "the number is drawn";
        test::OtherStation other(drawings);
        if (deleted)
            ASSERT_TRUE(other.remove(position));
        else
            ASSERT_TRUE(other.change(position, TEG::TEGNING_BETEGNELSE.field, QStringLiteral("Deres")));
        typeInto(scale, "1:50");
        script.clear();
        const qint64 number = form->record().number(TEG::TEGNING_NR);
        form->okButton()->click();
        settle();
        ASSERT_EQ(script.asked().size(), 1);
        const QString told = script.asked().front().text;
        data::Record stored(drawings.table());
        if (deleted) {
            EXPECT_FALSE(form && form->isVisible()) << "stored";
            EXPECT_EQ(told, QStringLiteral("Den nye posten var ikke lenger lagret!|Den er lagret på nytt som "
                                           "Tegning %1, med det du skrev.")
                                .arg(number));
            const std::optional<data::Record> anew = drawings.find(TEG::TEGNING_KEY1, {number});
            ASSERT_TRUE(anew.has_value());
            EXPECT_EQ(anew->text(TEG::MAALESTOKK).trimmed(), "1:50") << "with what was typed";
            continue;
        }
        ASSERT_TRUE(form && form->isVisible());
        EXPECT_TRUE(told.contains("lest inn på nytt")) << told.toStdString();
        EXPECT_EQ(title->text().trimmed(), "Deres") << "the form shows the row as it is stored now";
        EXPECT_EQ(scale->text().trimmed(), "") << "not what was typed over it";
        form->okButton()->click();
        settle();
        EXPECT_FALSE(form && form->isVisible()) << "the second OK stores";
        EXPECT_EQ(script.asked().size(), 1);
        ASSERT_TRUE(drawings.readPosition(position, stored));
        EXPECT_EQ(stored.text(TEG::TEGNING_BETEGNELSE).trimmed(), "Deres");
        EXPECT_EQ(stored.text(TEG::MAALESTOKK).trimmed(), "");
    }
}
