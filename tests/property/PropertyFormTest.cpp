/*
 * Drives the property form as a user would and checks both what it shows and what it leaves in the
 * tables. A test stores its rows, opens the form through a procedure call, types or clicks, and
 * then reads the rows back through a fresh context. Answers to message boxes are given before the
 * click that brings them up. The save button keeps the form open, so one test can follow several
 * saves in a row, while Ok and Cancel close it. The cases cover the number's format, ownership
 * carried to buildings, rights, deletion, pictures and remembered values.
 */
#include "property/Properties.h"

#include "data/DataLayer.h"
#include "tests/property/PropertyFixture.h"
#include "tests/support/ReadValue.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/OwnerPictures.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <stdexcept>
#include <utility>

using namespace eira;
using data::Record;
using test::typeInto;

namespace {

// Only the start of the message, since timesAsked compares with startsWith and the rest of the
// text is left open.
const QString kOwnershipQuestion = QStringLiteral("Eierforhold er endret!");

class PropertyFormTest : public test::PropertyWindowFixture {
protected:
    // The municipality of the properties is known: leaving its entry opens no list to choose from.
    PropertyFormTest()
    {
        addRow(Tables::Kommuner, {{KOM::KOMMUNENUMMER, "0301"}, {KOM::KOMMUNENAVN, "Oslo"}});
    }

    // Opens the form as the properties list would: the property in the buffer, the request set.
    ui::FormWindow* open(quint8 request, const QString& gabNr = {})
    {
        // A new context for every opening, kept in the member so that a test can still read its
        // response after the form has closed.
        context = newContext();
        if (!gabNr.isEmpty()) {
            std::optional<Record> p = context->data().file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {gabNr});
            // EXPECT does not stop the function, so the test of p below is what keeps an empty
            // result from being dereferenced.
            EXPECT_TRUE(p.has_value());
            if (p)
                context->record(Tables::Eiendom) = *p;
        }
        ui::call(context, property::FormEiendom, request);
        // Waits for the form but does not demand it. The result is null when no form opened, and
        // the delete test relies on that after a No.
        test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormEiendom") != nullptr; }, 2000);
        return test::windowOf<ui::FormWindow>("FormEiendom");
    }
    static QLineEdit* part(ui::FormWindow* form, const char* field)
    {
        // The parts are found by object name, such as "EIE:GAB_GNR". The result is null when the
        // form has no such entry.
        return form->findChild<QLineEdit*>(QString::fromUtf8(field));
    }
    static bool tabEnabled(ui::FormWindow* form, const QString& title)
    {
        for (int i = 0; i < form->tabs()->count(); ++i)
            if (form->tabs()->tabText(i) == title)
                return form->tabs()->isTabEnabled(i);
        // A title that is not found fails the test by itself, so that false cannot pass for a
        // disabled tab.
        ADD_FAILURE() << "no tab " << title.toStdString();
        return false;
    }
    void saveStaying(ui::FormWindow* form)
    {
        form->saveButton()->click();
        // The condition holds at once because there is no window to wait for: the form stays open
        // after this button.
        test::settleUntil([] { return true; });
    }
    // A property 0301 12 with two buildings stamped by someone else, and a building of another property.
    void propertyWithBuildings()
    {
        // The areas add up to 201.0 and the stamps are fixed values, so that later checks can tell
        // whether a building was rewritten. Building numbers are nine characters, padded on the
        // left.
        addProperty("0301", "12", "Sentrum", {{EIE::EIERFORHOLD, "Eid"}});
        for (const char* nr : {"        1", "        2"})
            addRow(Tables::Bygning, {{BYG::BYGNING_NR, nr},
                                     {BYG::GAB_NR, gab("0301", "12")},
                                     {BYG::EIERFORHOLD, "Eid"},
                                     {BYG::BRUTTOAREAL, 100.5},
                                     {BYG::REG_DATO, 1000},
                                     {BYG::REG_IDENT, "ANNE"}});
        addRow(Tables::Bygning,
               {{BYG::BYGNING_NR, "        9"}, {BYG::GAB_NR, gab("0301", "13")}, {BYG::EIERFORHOLD, "Eid"}});
    }
    // An empty year leaves AVHENDET blank. The ASSERT ends only this helper, and the calling test
    // goes on.
    void changeOwnership(ui::FormWindow* form, const QString& kind, const QString& year)
    {
        auto* box = form->control<QComboBox>(EIE::EIERFORHOLD);
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(box->findText(kind));
        // QComboBox sends activated only when a user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand for the form to notice the choice.
        emit box->activated(box->currentIndex());
        typeInto(form->control<QLineEdit>(EIE::AVHENDET), year);
    }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(PropertyFormTest, InsertFormatsTheGabNumberOnTheSaveButtonAndGoesOnAsAChange)
{
    ui::FormWindow* form = open(ui::Insert);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Eiendom");
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil bli lagret");
    EXPECT_FALSE(tabEnabled(form, "Bygninger"));
    EXPECT_FALSE(tabEnabled(form, "Bilder"));

    // A municipality number as an import may leave it: the save button writes it with four digits.
    form->record().set(EIE::GAB_KNR, "301");
    // The value was put in the record behind the form's back, so the controls have to be told to
    // show it.
    form->refreshControls();
    typeInto(part(form, "EIE:GAB_GNR"), "12");
    EXPECT_EQ(form->record().text(EIE::GAB_GNR), "   12") << "right-justified as it is left";
    typeInto(part(form, "EIE:GAB_BNR"), "34");
    typeInto(part(form, "EIE:GAB_FNR"), "0");
    typeInto(part(form, "EIE:GAB_SNR"), "5");
    EXPECT_EQ(form->record().text(EIE::GAB_FNR), "   0");
    EXPECT_EQ(form->findChild<QLabel*>("gabNrString")->text(), "301/12/34-0-5");
    saveStaying(form);

    // The 0 typed for GAB_FNR is stored as blank, yet its four places remain as blanks inside the
    // key, between "34" and the "5" of the last part.
    const QString stored = QStringLiteral("0301   12  34      5");
    ASSERT_TRUE(storedProperty(stored).has_value()) << askedTexts().join('/').toStdString();
    EXPECT_EQ(storedProperty(stored)->text(EIE::GAB_KNR), "0301");
    EXPECT_EQ(storedProperty(stored)->text(EIE::GAB_FNR), "");
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    EXPECT_TRUE(tabEnabled(form, "Bygninger"));
    EXPECT_TRUE(tabEnabled(form, "Bilder"));
    // The blank part leaves nothing between the two hyphens, and the municipality now shows its
    // four digits.
    EXPECT_EQ(form->findChild<QLabel*>("gabNrString")->text(), "0301/12/34--5");

    // Further saves change that property rather than adding another.
    typeInto(form->control<QLineEdit>(EIE::EIENDOMMENS_NAVN), "Torget");
    saveStaying(form);
    // The form went from inserting to changing after the first save. A second insert would show
    // here as two rows.
    EXPECT_EQ(storedRows(Tables::Eiendom, EIE::EIENDOM_KEY).size(), 1u);
    EXPECT_EQ(storedProperty(stored)->text(EIE::EIENDOMMENS_NAVN), "Torget");
}

TEST_F(PropertyFormTest, APartThatIsNoNumberIsRefusedAtTheEntryAndAtTheSave)
{
    // "ab" goes in unpadded and directly after the five places of the "12", which gives the key
    // "0301   12ab" used to open the form.
    addProperty("0301", "12", "Sentrum", {{EIE::GAB_BNR, "ab"}});
    ui::FormWindow* form = open(ui::Change, QStringLiteral("0301   12ab"));
    ASSERT_NE(form, nullptr);
    // typeInto brings the letter as far as the check made on leaving the entry. Single keystrokes
    // would have dropped it, as the next test shows.
    typeInto(part(form, "EIE:GAB_GNR"), "1x");
    EXPECT_EQ(messages.last().text, "GAB-nummerets gårdsnummer kan bare inneholde sifre.");
    EXPECT_EQ(form->record().text(EIE::GAB_GNR), "   12") << "the part keeps its value";
    EXPECT_EQ(part(form, "EIE:GAB_GNR")->text(), "   12");

    // A part stored with letters (from an import) is not saved with the save button either.
    saveStaying(form);
    // The message now names the other part: the first one got its valid "   12" back, so the
    // stored "ab" is what stops the save.
    EXPECT_EQ(messages.last().text, "GAB-nummerets bruksnummer kan bare inneholde sifre.");
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    // addProperty set no REG_DATO, so 0 means that no save has stamped the row.
    EXPECT_EQ(storedProperty(QStringLiteral("0301   12ab"))->number(EIE::REG_DATO), 0) << "nothing written";
}

TEST_F(PropertyFormTest, TheGabPartsRefuseLettersAsTheyAreTyped)
{
    ui::FormWindow* form = open(ui::Insert);
    ASSERT_NE(form, nullptr);
    // Each of the four parts headed "GAB nr:" stands under its own name, as wide as its entry.
    for (const auto& [name, field] : {std::pair{"GNR", "EIE:GAB_GNR"}, std::pair{"BNR", "EIE:GAB_BNR"},
                                      std::pair{"FNR", "EIE:GAB_FNR"}, std::pair{"SNR", "EIE:GAB_SNR"}}) {
        SCOPED_TRACE(name);
        const QLabel* head = nullptr;
        for (const QLabel* l : form->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(name))
                head = l;
        ASSERT_NE(head, nullptr);
        QLineEdit* entry = part(form, field);
        // Positions are mapped to the form, because x and y of a widget count from its own parent
        // and the two may have different ones.
        EXPECT_EQ(head->mapTo(form, QPoint()).x(), entry->mapTo(form, QPoint()).x());
        EXPECT_LT(head->mapTo(form, QPoint()).y(), entry->mapTo(form, QPoint()).y());
        EXPECT_EQ(head->width(), entry->width());
    }
    // The municipality last: a number left there is looked up in its list.
    for (const char* name : {"EIE:GAB_GNR", "EIE:GAB_BNR", "EIE:GAB_FNR", "EIE:GAB_SNR", "EIE:GAB_KNR"}) {
        SCOPED_TRACE(name);
        QLineEdit* entry = part(form, name);
        entry->setFocus();
        entry->clear();
        // The keys arrive one by one: "1" is taken, "a" is refused and "2" is taken, which leaves
        // "12".
        QTest::keyClicks(entry, "1a2");
        EXPECT_EQ(entry->text(), "12");
    }
}

// The question comes with every changed ownership, also where the property has no building to carry it to;
// "&Ja" then stores the property alone.
TEST_F(PropertyFormTest, APropertyWithoutBuildingsIsAskedAndStoredAlone)
{
    addProperty("0301", "77", "Tomt");
    ui::FormWindow* form = open(ui::Change, gab("0301", "77"));
    ASSERT_NE(form, nullptr);
    changeOwnership(form, "Avhendet", "2005");
    // Queued before the save, because the question comes up inside the click. The numbers count
    // the buttons from 1 in "&Ja|&Nei".
    messages.answer(1); // "&Ja"
    saveStaying(form);
    EXPECT_EQ(timesAsked(kOwnershipQuestion), 1);
    EXPECT_EQ(storedProperty(gab("0301", "77"))->text(EIE::EIERFORHOLD), "Avhendet");
    EXPECT_TRUE(storedRows(Tables::Bygning, BYG::BYGNING_KEY1).empty());
}

TEST_F(PropertyFormTest, OwnershipCarriedToTheBuildingsOnYesWithTheirStampsUntouched)
{
    propertyWithBuildings();
    ui::FormWindow* form = open(ui::Change, gab("0301", "12"));
    ASSERT_NE(form, nullptr);
    changeOwnership(form, "Avhendet", "2005");
    messages.answer(1); // "&Ja"
    saveStaying(form);
    ASSERT_EQ(timesAsked(kOwnershipQuestion), 1);
    // The first message asked has to be the ownership question, so this also requires that nothing
    // was asked before it.
    const platform::MessageRequest& q = messages.asked().front();
    EXPECT_EQ(q.title, "Advarsel!");
    EXPECT_EQ(q.buttons, "&Ja|&Nei");
    for (const char* nr : {"        1", "        2"}) {
        const std::optional<Record> b = storedBuilding(QString::fromUtf8(nr));
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->text(BYG::EIERFORHOLD), "Avhendet");
        EXPECT_EQ(b->text(BYG::AVHENDET), "2005");
        // Date and name are still those the rows were created with: carrying the ownership does
        // not count as an edit of the building by the current user.
        EXPECT_EQ(b->number(BYG::REG_DATO), 1000);
        EXPECT_EQ(b->text(BYG::REG_IDENT), "ANNE");
    }
    // Building 9 lies on property 13 and must not be touched by a change on 12.
    EXPECT_EQ(storedBuilding("        9")->text(BYG::EIERFORHOLD), "Eid");
    // Carried once with the save button: not asked again for the same change.
    saveStaying(form);
    EXPECT_EQ(timesAsked(kOwnershipQuestion), 1);
}

TEST_F(PropertyFormTest, OwnershipNotCarriedOnNoAndAskedAgainAtTheNextSave)
{
    propertyWithBuildings();
    ui::FormWindow* form = open(ui::Change, gab("0301", "12"));
    ASSERT_NE(form, nullptr);
    changeOwnership(form, "Leid", "");
    // No holds back the buildings only. The property itself is stored with its new ownership.
    messages.answer(2); // "&Nei"
    saveStaying(form);
    EXPECT_EQ(storedProperty(gab("0301", "12"))->text(EIE::EIERFORHOLD), "Leid");
    EXPECT_EQ(storedBuilding("        1")->text(BYG::EIERFORHOLD), "Eid");
    // Nothing is typed between the two saves. The question returns because the change declined
    // before is still waiting to be carried.
    messages.answer(1);
    saveStaying(form);
    EXPECT_EQ(timesAsked(kOwnershipQuestion), 2);
    EXPECT_EQ(storedBuilding("        1")->text(BYG::EIERFORHOLD), "Leid");
}

TEST_F(PropertyFormTest, OwnershipIsCarriedOnlyWithRightsToChangeBuildings)
{
    propertyWithBuildings();
    // Level 1 on buildings does not allow changing them, while the rights to the property itself
    // are left as they were.
    setRights(QStringLiteral("Bygning"), 1);
    ui::FormWindow* form = open(ui::Change, gab("0301", "12"));
    ASSERT_NE(form, nullptr);
    changeOwnership(form, "Festet", "");
    messages.answer(1);
    saveStaying(form);
    // The refusal comes after the Yes, as the last message. The property is still saved, and only
    // the buildings keep their old value.
    EXPECT_TRUE(askedTexts().last().startsWith("Du har ikke rettighet til å endre bygninger."));
    EXPECT_EQ(storedProperty(gab("0301", "12"))->text(EIE::EIERFORHOLD), "Festet");
    EXPECT_EQ(storedBuilding("        1")->text(BYG::EIERFORHOLD), "Eid");
}

TEST_F(PropertyFormTest, NewGabNumberAndOwnershipTogetherOrNotAtAll)
{
    propertyWithBuildings();
    addProperty("0301", "13", "Nabo");
    ui::FormWindow* form = open(ui::Change, gab("0301", "12"));
    ASSERT_NE(form, nullptr);

    // The new number belongs to another property: the write fails and no building changes.
    typeInto(part(form, "EIE:GAB_GNR"), "13");
    changeOwnership(form, "Revet", "");
    messages.answer(1);
    saveStaying(form);
    EXPECT_EQ(storedBuilding("        1")->text(BYG::GAB_NR), gab("0301", "12"));
    EXPECT_EQ(storedBuilding("        1")->text(BYG::EIERFORHOLD), "Eid");
    // Building 9 belongs to the number that was tried. It would change here if the ownership were
    // carried to the new number in spite of the failed write.
    EXPECT_EQ(storedBuilding("        9")->text(BYG::EIERFORHOLD), "Eid");

    // A free number: the buildings follow the number through the relation, and take the ownership.
    typeInto(part(form, "EIE:GAB_GNR"), "14");
    messages.answer(1);
    saveStaying(form);
    EXPECT_EQ(timesAsked(kOwnershipQuestion), 2) << "asked again after the failed write";
    // The row has moved to the new number. A copy would have left the old one behind.
    EXPECT_FALSE(storedProperty(gab("0301", "12")).has_value());
    for (const char* nr : {"        1", "        2"}) {
        EXPECT_EQ(storedBuilding(QString::fromUtf8(nr))->text(BYG::GAB_NR), gab("0301", "14"));
        EXPECT_EQ(storedBuilding(QString::fromUtf8(nr))->text(BYG::EIERFORHOLD), "Revet");
    }
    // The form saves on after the refused write: its record is not taken for another station's change.
    typeInto(form->control<QLineEdit>(EIE::EIENDOMMENS_NAVN), "Flyttet");
    saveStaying(form);
    EXPECT_EQ(storedProperty(gab("0301", "14"))->text(EIE::EIENDOMMENS_NAVN), "Flyttet");
}

TEST_F(PropertyFormTest, RightsDecideWhatTheFormMayWrite)
{
    addProperty("0301", "12", "Sentrum");
    // The columns are the rights level, the request, the message the form shows and whether Ok can
    // be pressed. Level 2 may change but not delete, and level 3 may delete.
    const test::RightsCase cases[] = {
        {1, ui::Change, "Kun lesetilgang!", false},
        {2, ui::Change, "Posten vil bli endret", true},
        {2, ui::Delete, "Ikke slettetilgang!", false},
        {3, ui::Delete, "Tast Ok for å slette", true},
        {4, ui::View, "Se posten", true},
    };
    for (const auto& c : cases) {
        setRights(QStringLiteral("Eiendom"), c.rights);
        messages.answer(1); // the delete warning
        ui::FormWindow* form = open(c.request, gab("0301", "12"));
        ASSERT_NE(form, nullptr) << c.message;
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(form->okButton()->isEnabled(), c.ok) << c.message;
        // The form is closed and waited out before the next round, since windowOf finds it by name
        // and could otherwise return the one from the round before.
        form->cancelButton()->click();
        test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormEiendom") == nullptr; });
    }
}

TEST_F(PropertyFormTest, DeleteWarnsThatTheBuildingsStayAndLeavesNoStaffLinks)
{
    propertyWithBuildings();
    // The same person is linked to both properties, so a deletion that went by the person instead
    // of the number would show up in the count below.
    addRow(Tables::Medarbeidere_Eiendom, {{M_E_::GAB_NR, gab("0301", "12")}, {M_E_::IDENT, "OLE"}});
    addRow(Tables::Medarbeidere_Eiendom, {{M_E_::GAB_NR, gab("0301", "13")}, {M_E_::IDENT, "OLE"}});
    messages.answer(2);
    EXPECT_EQ(open(ui::Delete, gab("0301", "12")), nullptr) << "No: the form does not open";
    // A No is reported to the caller as a cancelled request, just as if the form had been open and
    // left.
    EXPECT_EQ(context->response(), ui::Cancelled);
    EXPECT_EQ(messages.last().text, property::propertyDeleteWarning());
    EXPECT_TRUE(messages.last().text.contains("Bygningene blir stående"));

    // open() makes a new context, so the Completed checked below cannot be left over from the
    // refused attempt.
    messages.answer(1);
    ui::FormWindow* form = open(ui::Delete, gab("0301", "12"));
    ASSERT_NE(form, nullptr);
    form->okButton()->click();
    test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormEiendom") == nullptr; });
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_FALSE(storedProperty(gab("0301", "12")).has_value());
    EXPECT_TRUE(storedBuilding("        1").has_value()) << "the buildings stay";
    const auto links = storedRows(Tables::Medarbeidere_Eiendom, M_E_::MEDARBEIDER_KEY);
    ASSERT_EQ(links.size(), 1u);
    // The link to property 13 is the one that remains. The count alone would not tell which of the
    // two was removed.
    EXPECT_EQ(links.front().text(M_E_::GAB_NR), gab("0301", "13"));
}

TEST_F(PropertyFormTest, AddressFromTheFirstBuildingAndTheBuildingsTotal)
{
    propertyWithBuildings();
    // Added last but with the lowest number, so it is first by number and not by order of entry.
    // It is also the only one with an address.
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "        0"},
                             {BYG::GAB_NR, gab("0301", "12")},
                             {BYG::ADRESSE1, "Torget 1"},
                             {BYG::ADRESSE2, "Inngang B"},
                             {BYG::PNR, "0150"},
                             {BYG::BRUTTOAREAL, 10.0}});
    ui::FormWindow* form = open(ui::Change, gab("0301", "12"));
    ASSERT_NE(form, nullptr);
    form->findChild<QToolButton*>("adresseFraBygning")->click();
    EXPECT_EQ(form->record().text(EIE::ADRESSE1), "Torget 1");
    EXPECT_EQ(form->record().text(EIE::ADRESSE2), "Inngang B");
    EXPECT_EQ(form->record().text(EIE::POSTNUMMER), "0150");
    auto* buildings = form->findChild<ui::BrowseWindow*>("bygninger");
    ASSERT_NE(buildings, nullptr);
    EXPECT_EQ(buildings->model().rowCount(), 3);
    EXPECT_EQ(buildings->model().index(0, 0).data().toString().trimmed(), "0") << "the whole building number";
    // 10.0 from this building and 100.5 from each of the two others make 211.0, shown with a
    // decimal comma.
    EXPECT_EQ(buildings->totalLabel(0)->text(), "Sum bruttoareal: 211,0");

    // A property without buildings: the button changes nothing and the total is blank.
    form->cancelButton()->click();
    // The property has an address beforehand, so that a button that blanked the fields for want of
    // a building would be noticed.
    addProperty("0301", "20", "Tom", {{EIE::ADRESSE1, "Vei 2"}});
    form = open(ui::Change, gab("0301", "20"));
    ASSERT_NE(form, nullptr);
    form->findChild<QToolButton*>("adresseFraBygning")->click();
    EXPECT_EQ(form->record().text(EIE::ADRESSE1), "Vei 2");
    EXPECT_EQ(form->findChild<ui::BrowseWindow*>("bygninger")->totalLabel(0)->text(), "Sum bruttoareal: ");
}

TEST_F(PropertyFormTest, PicturesGoUnderTheNumberAsStored)
{
    addProperty("0301", "12", "Sentrum");
    // The pictures are tied to the property by the text of its number alone, so a new number has
    // to be written to this row too.
    addRow(
        Tables::Eiendom_bilder,
        {{E_B::GAB_NR, gab("0301", "12")}, {E_B::BILLEDTEKST1, "Fasade"}, {E_B::BILDE1, QByteArray("png")}});
    ui::FormWindow* form = open(ui::Change, gab("0301", "12"));
    ASSERT_NE(form, nullptr);
    // What may be dropped stands beside the pictures' information point.
    auto* panel = form->findChild<ui::PicturesPanel*>("bilder");
    ASSERT_NE(panel, nullptr);
    bool told = false;
    for (const QLabel* l : panel->findChildren<QLabel*>())
        told = told || l->text() == "Dra og slipp bildefiler fra Windows utforsker";
    EXPECT_TRUE(told);
    typeInto(part(form, "EIE:GAB_GNR"), "15");
    saveStaying(form);
    auto c = newContext();
    // None under the old number and one under the new: the row was moved, neither copied nor left
    // behind.
    EXPECT_EQ(eira::test::readValue(
                  c->data().file(Tables::Eiendom_bilder).count(E_B::EIENDOM_BILDER_KEY, {gab("0301", "12")})),
              0);
    const std::optional<Record> pictures =
        c->data().file(Tables::Eiendom_bilder).find(E_B::EIENDOM_BILDER_KEY, {gab("0301", "15")});
    ASSERT_TRUE(pictures.has_value());
    EXPECT_EQ(pictures->text(E_B::BILLEDTEKST1), "Fasade");
}

TEST_F(PropertyFormTest, APictureThatCannotBeStoredIsToldAndLeavesThePropertySaved)
{
    addProperty("0301", "12", "Sentrum");
    addRow(
        Tables::Eiendom_bilder,
        {{E_B::GAB_NR, gab("0301", "12")}, {E_B::BILLEDTEKST1, "Fasade"}, {E_B::BILDE1, QByteArray("png")}});
    ui::FormWindow* form = open(ui::Change, gab("0301", "12"));
    ASSERT_NE(form, nullptr);
    // The hook throws for the pictures' table only, so the write of the property goes through and
    // the failure comes after it.
    form->context().data().setWriteHook([](const data::TableDef& t, data::WriteKind) {
        if (t.id == Tables::Eiendom_bilder.id)
            throw std::runtime_error("disk full");
    });
    typeInto(form->control<QLineEdit>(EIE::EIENDOMMENS_NAVN), "Sentrum nord");
    // A caption typed: the pictures are written after the property (pictures left as read write nothing).
    QLineEdit* caption = nullptr;
    for (QLineEdit* e : form->findChild<ui::PicturesPanel*>("bilder")->findChildren<QLineEdit*>())
        if (e->toolTip() == "Tekst for bilde 1")
            caption = e;
    ASSERT_NE(caption, nullptr);
    // Puts the cursor at the end without selecting, so the keys add to "Fasade" instead of
    // replacing it.
    caption->end(false);
    QTest::keyClicks(caption, " mot gaten");
    saveStaying(form);
    // The hook is taken away before the checks, so that later writes through this context do not
    // fail as well.
    form->context().data().setWriteHook({});
    // The new name is stored although the pictures failed: the property's write is not undone with
    // theirs.
    EXPECT_EQ(storedProperty(gab("0301", "12"))->text(EIE::EIENDOMMENS_NAVN), "Sentrum nord");
    EXPECT_FALSE(messages.asked().isEmpty()) << "the pictures' failed write is told";
}

TEST_F(PropertyFormTest, HistoryKeyFetchesTheValueLastSaved)
{
    addProperty("0301", "12", "Sentrum", {{EIE::EIENDOMSTYPE, "Næring"}});
    // This property gets no EIENDOMSTYPE, so a value that turns up in its form can only have been
    // fetched from the earlier save.
    addProperty("0301", "13", "Nabo");
    ui::FormWindow* form = open(ui::Change, gab("0301", "12"));
    ASSERT_NE(form, nullptr);
    saveStaying(form);
    form->okButton()->click();
    test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormEiendom") == nullptr; });
    std::optional<Record> p =
        context->data().file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {gab("0301", "13")});
    // The second form is called on the same context as the first. open() is not used here, as it
    // would replace the context with a new one.
    context->record(Tables::Eiendom) = *p;
    ui::call(context, property::FormEiendom, ui::Change);
    test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormEiendom") != nullptr; });
    form = test::windowOf<ui::FormWindow>("FormEiendom");
    ASSERT_NE(form, nullptr);
    QLineEdit* type = form->control<QLineEdit>(EIE::EIENDOMSTYPE);
    // An entry gets the keyboard focus only in an active window, so the form is activated and
    // waited for before setFocus and F3.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    type->setFocus();
    QTest::keyClick(type, Qt::Key_F3);
    // "Næring" was saved on property 12 and is now in the record of 13, so the key fills the
    // record and not just the entry.
    EXPECT_EQ(form->record().text(EIE::EIENDOMSTYPE), "Næring");
}
