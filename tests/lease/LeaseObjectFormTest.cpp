/*
 * Exercises the lease object form from opening to closing: the values it takes from building,
 * lease and tenant, the figures it works out while areas, shares and rates are typed, and what
 * ends up stored. Three records matter throughout: the form's own record, the stored object, and
 * the lease, whose totals are summed from its stored objects when the form closes. A test that
 * checks the lease must therefore wait for closed() first. Messages are answered in advance, and
 * forms the object form calls are replaced by small registered procedures that write or capture a
 * record and answer at once.
 */
#include "tests/lease/LeaseObjectFormFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TypedKeys.h"

#include <QApplication>
#include <QTest>

using namespace eira;
using data::Record;
using test::kB;
using test::kOther;
using test::LeaseObjectFormTest;
using test::settleUntil;
using test::windowOf;

// The caller's building buffer holds building 200 when the form opens, so the area of 250 and the
// factor of 1.15 show that the form has read the building named in the object. The VAT flag is set
// because tenant T1 is not liable, and that flag is what lifts the regulated rate from 432 to 540.
TEST_F(LeaseObjectFormTest, ANewObjectFromTheBuildingListTakesItsOwnBuildingAndRegulatedRates)
{
    ui::FormWindow* form = open(ui::Insert, {{L_B::BYGNING_NR, kB}, {L_B::AAR, "2024"}, {L_B::AVTALE_NR, 7}});
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Leieobjekt");
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil bli lagret");
    const Record& o = form->record();
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIETAKERS_ANDEL), 100);
    EXPECT_DOUBLE_EQ(o.real(L_B::BRUTTO_AREAL), 250) << "the object's building, not the caller's";
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 250);
    EXPECT_EQ(o.decimal(L_B::BRUTTO_NETTO).toDouble(), 1.15);
    EXPECT_EQ(o.number(L_B::FELLESKOSTNAD), 1);
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_REGULERES_MVA), 1) << "the tenant is not liable for VAT";
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), 540) << "400 regulated to 432, raised by 25 % VAT";
    // The rate times the leased area: 540 × 250 = 135000, the same figure the lease receives below
    // as its single object.
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD), 540 * 250);
    EXPECT_FALSE(entry(form, L_B::KAPITALKOSTNAD)->isEnabled()) << "computed";
    EXPECT_EQ(form->findChild<QLabel*>("byggnavn")->text(), "Rådhuset");
    EXPECT_EQ(form->findChild<QLabel*>("leietaker")->text(), "Nordbygg AS");
    EXPECT_EQ(form->findChild<QLineEdit*>("bygningNr")->text(), "100");
    EXPECT_TRUE(visible(form, "ikkeMvaPliktig"));
    EXPECT_FALSE(visible(form, "mvaPliktig"));
    EXPECT_FALSE(visible(form, "indeksMangler"));
    EXPECT_FALSE(form->tabs()->isTabEnabled(tab(form, "Rom"))) << "until the object is stored";
    EXPECT_FALSE(entry(form, L_B::GAB_NR)->isEnabled()) << "a building, so no ground";

    press(form, "OK");
    closed();
    EXPECT_EQ(context->response(), ui::Completed);
    const Record a = storedLease(7);
    EXPECT_DOUBLE_EQ(a.real(L_A::LEIET_AREAL), 250) << "the lease is summed again as the form closes";
    EXPECT_EQ(a.number(L_A::KAPITALKOSTNAD), 135000);
}

// With no building number there is nothing to take areas or rates from. The caller's buffer still
// holds building 200, so a gross area of 9999 would mean the form had used that one.
TEST_F(LeaseObjectFormTest, ANewObjectWithoutABuildingStaysAtZero)
{
    ui::FormWindow* form = open(ui::Insert, {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 7}});
    ASSERT_NE(form, nullptr);
    EXPECT_DOUBLE_EQ(form->record().real(L_B::BRUTTO_AREAL), 0);
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIET_AREAL), 0);
    EXPECT_TRUE(form->record().decimal(L_B::BRUTTO_NETTO).isZero());
    EXPECT_EQ(form->record().number(L_B::KAPITALKOSTNAD_M2), 0);
    // The reverse of an object with a building: the ground number is open and the part of a
    // building is closed.
    EXPECT_TRUE(entry(form, L_B::GAB_NR)->isEnabled());
    EXPECT_FALSE(entry(form, L_B::DEL)->isEnabled());
    form->cancel();
}

TEST_F(LeaseObjectFormTest, AreasSharesAndYearlyCosts)
{
    // The gross area of 200 is the base of the share in this test, in place of the building's 250.
    object(7, {{L_B::BRUTTO_AREAL, 200.0}, {L_B::LEIET_AREAL, 200.0}, {L_B::LEIETAKERS_ANDEL, 100.0}});
    ui::FormWindow* form = open(ui::Change, {}, 7);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli lagret");
    EXPECT_TRUE(form->tabs()->isTabEnabled(tab(form, "Rom")));
    // 50 of 200 m2 is a share of 25 %.
    test::typeInto(entry(form, L_B::LEIET_AREAL), "50");
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIETAKERS_ANDEL), 25);
    test::typeInto(entry(form, L_B::KAPITALKOSTNAD_M2), "540");
    // Typed with a decimal comma. 540 × 100.4 = 54216, so the yearly cost follows the fraction of
    // the area and not a rounded 100.
    test::typeInto(entry(form, L_B::LEIET_AREAL), "100,4");
    EXPECT_EQ(form->record().number(L_B::KAPITALKOSTNAD), 54216);
    EXPECT_FALSE(entry(form, L_B::KAPITALKOSTNAD)->isEnabled());
    // Without a rate the yearly cost is no longer computed. The last computed 54216 stays as the
    // starting value for entry instead of being cleared.
    test::typeInto(entry(form, L_B::KAPITALKOSTNAD_M2), "0");
    EXPECT_TRUE(entry(form, L_B::KAPITALKOSTNAD)->isEnabled()) << "no rate: the yearly cost is for entry";
    EXPECT_EQ(form->record().number(L_B::KAPITALKOSTNAD), 54216);

    // The lease number changed: the rooms tab waits for the key to be stored.
    test::typeInto(entry(form, L_B::AVTALE_NR), "8");
    EXPECT_FALSE(form->tabs()->isTabEnabled(tab(form, "Rom")));
    EXPECT_TRUE(visible(form, "mvaPliktig")) << "lease 8's tenant is liable for VAT";
    EXPECT_FALSE(visible(form, "ikkeMvaPliktig"));
    EXPECT_TRUE(visible(form, "indeksMangler"));
    press(form, "OK");
    closed();
    // The object moves from lease 7 to lease 8, so two leases change with one save. Lease 7 has no
    // objects left and falls to 0.
    EXPECT_DOUBLE_EQ(storedLease(8).real(L_A::LEIET_AREAL), 100.4);
    EXPECT_DOUBLE_EQ(storedLease(7).real(L_A::LEIET_AREAL), 0) << "the lease it left is summed again too";
}

// The lease is summed again from its stored objects as the form closes after whatever may have changed it:
// a new object or a delete however they end, a record other than the one opened, and any save. A form
// closed with nothing changed, or only shown, leaves it as it stands.
TEST_F(LeaseObjectFormTest, TheLeaseIsSummedAgainAsTheFormClosesWhenItMayHaveChanged)
{
    // The stored area of 999 is the marker: where it survives, no sum was made. A cancelled change
    // gives 200, because the sum reads the stored object and not the typed 50; a cancelled new
    // object gives 200 for the same reason. The last case closes an unchanged form, so there the
    // sum must follow from the earlier save.
    const struct {
        const char* what;
        quint8 request;
        const char* typed; // into the leased area; none when null
        bool saveFirst;    // the save button before the form is closed
        const char* endsWith;
        double leased; // the lease's leased area afterwards
    } cases[] = {
        {"changed, then Avbryt", ui::Change, "50", false, "Avbryt", 200},
        {"nothing changed, Avbryt", ui::Change, nullptr, false, "Avbryt", 999},
        {"only shown", ui::View, nullptr, false, "OK", 999},
        {"new, then Avbryt", ui::Insert, nullptr, false, "Avbryt", 200},
        {"deleted", ui::Delete, nullptr, false, "OK", 0},
        {"saved, then closed unchanged", ui::Change, "50", true, "Avbryt", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one dataset, and an object saved as 50 by one case must not count in the
        // next. The row to remove has to be in the file's buffer first.
        for (const Record& r : storedRows(Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY)) {
            layer->file(Tables::Leieavtale_bygning).record() = r;
            ASSERT_EQ(layer->file(Tables::Leieavtale_bygning).remove(), data::Result::Ok);
        }
        object(7, {{L_B::BRUTTO_AREAL, 200.0}, {L_B::LEIET_AREAL, 200.0}, {L_B::LEIETAKERS_ANDEL, 100.0}});
        // Totals the lease's objects no longer give: a sum shows.
        data::FileManager& leases = layer->file(Tables::Leieavtale);
        // The whole lease is loaded before the update, so that just the leased area is altered.
        leases.record() = storedLease(7);
        leases.record().set(L_A::LEIET_AREAL, 999.0);
        ASSERT_EQ(leases.update(), data::Result::Ok);

        // Building 200 is used for the new object because lease 7 already has one on building 100,
        // and year, lease and building together are the key.
        ui::FormWindow* form =
            c.request == ui::Insert
                ? open(ui::Insert, {{L_B::BYGNING_NR, kOther}, {L_B::AAR, "2024"}, {L_B::AVTALE_NR, 7}})
                : open(c.request, {}, 7);
        ASSERT_NE(form, nullptr);
        if (c.typed)
            test::typeInto(entry(form, L_B::LEIET_AREAL), c.typed);
        // Stores the typed 50 while the form stays open, so closing it afterwards finds nothing
        // left to save.
        if (c.saveFirst)
            ASSERT_TRUE(form->save(false));
        press(form, c.endsWith);
        closed();
        EXPECT_DOUBLE_EQ(storedLease(7).real(L_A::LEIET_AREAL), c.leased);
    }
}

// The area a typed share gives is stored as computed, though its entry shows it to 0.1; passed through
// untouched, the entry leaves it so, and the yearly cost is worked out from it.
TEST_F(LeaseObjectFormTest, TheLeasedAreaOfATypedShareIsStoredUnroundedThroughItsEntry)
{
    // Gross and leased area start equal at 250, so a share of 33.33 % gives 250 × 0.3333 = 83.325,
    // one digit finer than the entry can show.
    object(7, {{L_B::BRUTTO_AREAL, 250.0},
               {L_B::LEIET_AREAL, 250.0},
               {L_B::LEIETAKERS_ANDEL, 100.0},
               {L_B::KAPITALKOSTNAD_M2, 540}});
    ui::FormWindow* form = open(ui::Change, {}, 7);
    ASSERT_NE(form, nullptr);
    // Key focus needs an active window: without it hasFocus() below would stay false and Tab would
    // not move between the entries.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QLineEdit* share = entry(form, L_B::LEIETAKERS_ANDEL);
    QLineEdit* leased = entry(form, L_B::LEIET_AREAL);
    test::typeOver(share, "33,33");
    // Tab leaves the entry as a user would, which is when the typed share must take effect on the
    // area.
    QTest::keyClick(share, Qt::Key_Tab);
    settleUntil([] { return true; });
    EXPECT_EQ(leased->text().trimmed(), "83,3");
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIET_AREAL), 83.325);
    // Focus goes straight to the area, so that the next Tab leaves it with nothing typed.
    leased->setFocus();
    ASSERT_TRUE(settleUntil([&] { return leased->hasFocus(); }));
    QTest::keyClick(leased, Qt::Key_Tab);
    settleUntil([] { return true; });
    // Had the shown 83,3 been read back, the share would now be 83.3 / 250 = 33.32 %.
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIETAKERS_ANDEL), 33.33);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    closed();
    const Record stored = storedRows(Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY).front();
    EXPECT_DOUBLE_EQ(stored.real(L_B::LEIET_AREAL), 83.325);
    EXPECT_DOUBLE_EQ(stored.real(L_B::LEIETAKERS_ANDEL), 33.33);
    // 540 × 83.325 = 44995.5, rounded up to 44996. From the shown 83,3 it would have been 44982.
    EXPECT_EQ(stored.number(L_B::KAPITALKOSTNAD), 44996) << "540 kr/m2 of 83.325 m2";
    EXPECT_DOUBLE_EQ(storedLease(7).real(L_A::LEIET_AREAL), 83.325);
}

// Both flags are stored as 1 although tenant T2 is liable for VAT. The form clears them in its
// record as it opens, before anything is typed or saved.
TEST_F(LeaseObjectFormTest, ATenantLiableForVatHasItsFlagsCleared)
{
    object(8, {{L_B::KAPITALKOSTNAD_REGULERES_MVA, 1}, {L_B::EIERS_FDV_KOSTNADER_REGULERES_MVA, 1}});
    ui::FormWindow* form = open(ui::Change, {}, 8);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->record().number(L_B::KAPITALKOSTNAD_REGULERES_MVA), 0);
    EXPECT_EQ(form->record().number(L_B::EIERS_FDV_KOSTNADER_REGULERES_MVA), 0);
    form->cancel();
}

// An object shown or changed under a lease without an index is told so once, as it opens; a delete is not.
TEST_F(LeaseObjectFormTest, OpenedUnderALeaseWithoutAnIndexItSaysSo)
{
    // Both objects are on building 100, so what differs between them is the lease: 7 has an index
    // and 8 has none.
    object(7);
    object(8);
    const struct {
        quint8 request;
        qint64 lease;
        bool told;
    } cases[] = {{ui::Change, 8, true}, {ui::View, 8, true}, {ui::Change, 7, false}, {ui::Delete, 8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.request) << " " << c.lease);
        // The count below must cover this opening alone.
        messages.clear();
        ui::FormWindow* form = open(c.request, {}, c.lease);
        ASSERT_NE(form, nullptr);
        // Gives a message time to arrive, since two of the outcomes checked are that none or one
        // was shown, and a late one would be missed.
        test::settle();
        ASSERT_EQ(messages.asked().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(messages.asked().front().text, "Obs! Indeks er ikke angitt i leieavtalen!");
        }
        // The label does not follow the message: on a delete under lease 8 it is visible although
        // nothing was told.
        EXPECT_EQ(visible(form, "indeksMangler"), c.lease == 8);
        form->cancel();
        closed();
    }
}

// Room 101 has a net area but no gross area, so its leased area depends on the factor: 30 × 1.10 ×
// 50 % = 16.5 before the change. Room 102 has a gross area of 40 and is leased whole, so the
// factor leaves it at 40.
TEST_F(LeaseObjectFormTest, ANewRentFactorAnsweredYesUpdatesTheRooms)
{
    object(7, {{L_B::BRUTTO_NETTO, 1.10}, {L_B::BRUTTO_AREAL, 100.0}});
    add(Tables::Rom, {{ROM::BYGNING_NR, kB}, {ROM::ROM_NR, "101"}, {ROM::NETTO_AREAL, 30.0}});
    add(Tables::Rom, {{ROM::BYGNING_NR, kB}, {ROM::ROM_NR, "102"}, {ROM::BRUTTO_AREAL, 40.0}});
    add(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                 {L_R::AVTALE_NR, 7},
                                 {L_R::BYGNING_NR, kB},
                                 {L_R::ROM_NR, "101"},
                                 {L_R::LEIETAKERS_ANDEL, 50.0},
                                 {L_R::LEIET_AREAL, 16.5}});
    add(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                 {L_R::AVTALE_NR, 7},
                                 {L_R::BYGNING_NR, kB},
                                 {L_R::ROM_NR, "102"},
                                 {L_R::LEIETAKERS_ANDEL, 100.0},
                                 {L_R::LEIET_AREAL, 40.0}});
    ui::FormWindow* form = open(ui::Change, {}, 7);
    ASSERT_NE(form, nullptr);
    // The answer must be ready before the factor is typed, because the question comes up during
    // the typing.
    messages.answer(1); // "Ja"
    test::typeInto(entry(form, L_B::BRUTTO_NETTO), "1,20");
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.asked().front().text,
              "Leiefaktor er endret!|Skal leieareal for rom og leieavtalen oppdateres?");
    // Read from storage while the form is still open: the rooms are written when the question is
    // answered, not when the object is saved. They come in key order, 101 before 102.
    const auto rooms = storedRows(Tables::Leieavtale_rom, L_R::LEIEAVTALE_ROM_KEY);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_DOUBLE_EQ(rooms[0].real(L_R::LEIET_AREAL), 18.0) << "30 × 1.20 × 50 %";
    EXPECT_DOUBLE_EQ(rooms[1].real(L_R::LEIET_AREAL), 40.0);
    // The object takes the sum of its rooms, 18.0 + 40.0.
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIET_AREAL), 58.0);
    EXPECT_TRUE(visible(form, "leiefaktorUlik")) << "1.20 is not the building's 1.15";
    // The same factor again asks nothing.
    test::typeInto(entry(form, L_B::BRUTTO_NETTO), "1,20");
    EXPECT_EQ(messages.asked().size(), 1u);
    form->cancel();
}

// The same right gives different results by request: with 2 a change is allowed and a delete
// refused, while with 1 even a change opens for reading alone. The message and the OK button must
// agree in each case.
TEST_F(LeaseObjectFormTest, RightsOfLeaseObjects)
{
    object(7);
    const test::RightsCase cases[] = {
        {1, ui::Change, "Kun lesetilgang!", false},
        {2, ui::Change, "Posten vil bli lagret", true},
        {2, ui::Delete, "Ikke slettetilgang!", false},
    };
    for (const auto& c : cases) {
        // Set before the form is opened, so that it opens under these rights.
        setRights(QStringLiteral("Leieavtale_bygning"), c.rights);
        ui::FormWindow* form = open(c.request, {}, 7);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(form->okButton()->isEnabled(), c.ok);
        // A form need not have a save button; where there is one, it follows the OK button.
        if (form->saveButton()) {
            EXPECT_EQ(form->saveButton()->isEnabled(), c.ok);
        }
        form->cancel();
        closed();
    }
}

// The tree holds conditions that match both the object's tenant and its building, each with its
// measures beneath it. Its "Ny" button depends on whether the form it would open has been
// registered.
TEST_F(LeaseObjectFormTest, TheConditionTreeOfTheTenantOnTheBuilding)
{
    object(7);
    add(Tables::Tilstand, {{TIS::AAR, "2024"},
                           {TIS::NUMMER, 1},
                           {TIS::LEIETAKER_NR, "T1"},
                           {TIS::BYGNING_NR, kB},
                           {TIS::KORT_BESKRIVELSE, "Lekkasje"}});
    // The same tenant on another building: it must not appear, so the root below has a single
    // child.
    add(Tables::Tilstand, {{TIS::AAR, "2024"},
                           {TIS::NUMMER, 2},
                           {TIS::LEIETAKER_NR, "T1"},
                           {TIS::BYGNING_NR, kOther},
                           {TIS::KORT_BESKRIVELSE, "Annen bygning"}});
    // Hangs under condition 2024-1 through the two fields that name the condition; its own number
    // is 5. It has a completion date but no order date, which is why "Bestilt:" is followed by
    // nothing.
    add(Tables::Tiltak, {{TIT::AAR, "2024"},
                         {TIT::NUMMER, 5},
                         {TIT::AAR_TILSTAND, "2024"},
                         {TIT::NUMMER_TILSTAND, 1},
                         {TIT::UTFORT_DATO, platform::dayNumber(QDate(2024, 3, 5))}});
    ui::FormWindow* form = open(ui::Change, {}, 7);
    ASSERT_NE(form, nullptr);
    auto* tree = form->findChild<QTreeWidget*>("tilstander");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Tilstander");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Tilstand 2024-1 Lekkasje");
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0)->text(0), "Tiltak: 2024-5 Bestilt:  Ferdig: 05.03.24");
    // Searches just the page of this tab, so that a button with the same text elsewhere in the
    // form is not picked. The ampersand of the shortcut is part of the text.
    const auto treeButton = [form](const char* text) -> QPushButton* {
        for (QPushButton* b : form->tabs()->widget(tab(form, "Tilstander"))->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text))
                return b;
        return nullptr;
    };
    // The FDV forms are not registered: nothing opens.
    ASSERT_NE(treeButton("&Ny"), nullptr);
    EXPECT_FALSE(treeButton("&Ny")->isEnabled());

    // Once they are, "Ny" on the root opens a new condition of the tenant on the building.
    Record primed;
    // Keeps a copy of the condition the tree has primed, then answers as if the user had stored
    // it, which sets off the reload checked below. The reference to primed holds because the test
    // waits for the call before it ends.
    ui::registerProcedure(fdv::ids::FormTilstand, [&primed](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        primed = c->record(Tables::Tilstand);
        c->answer(ui::Completed);
        co_return;
    });
    // Moves away from the root and back, because selecting an item that is already current signals
    // no change and the button would keep its old state.
    tree->setCurrentItem(root->child(0));
    tree->setCurrentItem(root);
    // From here on this name hides the fixture's add(), so table rows have to be stored earlier in
    // the test.
    QPushButton* add = treeButton("&Ny");
    ASSERT_TRUE(add->isEnabled());
    root->child(0)->setExpanded(true);
    add->click();
    settleUntil([&] { return primed.isValid(); });
    ASSERT_TRUE(primed.isValid());
    EXPECT_EQ(primed.text(TIS::LEIETAKER_NR), "T1");
    EXPECT_EQ(primed.text(TIS::BYGNING_NR), kB);
    // A new condition gets the current year, not the lease's 2024.
    EXPECT_EQ(primed.text(TIS::AAR), QString::number(QDate::currentDate().year()));
    // Asks the tree for its items anew each time: a reload may have replaced them, and root must
    // not be used after the click.
    settleUntil(
        [&] {
            return tree->topLevelItem(0)->childCount() == 1 && tree->topLevelItem(0)->child(0)->isExpanded();
        },
        500);
    EXPECT_TRUE(tree->topLevelItem(0)->child(0)->isExpanded()) << "expanded nodes stay so after the reload";
    form->cancel();
}

// The leased-room form runs as a call from the rooms list. When it answers, the object's area and
// share are worked out again from the rooms, and can then be saved while the form stays open.
TEST_F(LeaseObjectFormTest, AfterALeasedRoomTheObjectTakesItsRoomsAreaAndSavingGoesOnAsAChange)
{
    // 10 of 200 m2 is 5 %, a starting point that differs from both values expected after the room
    // has changed.
    object(7, {{L_B::BRUTTO_AREAL, 200.0}, {L_B::LEIET_AREAL, 10.0}, {L_B::LEIETAKERS_ANDEL, 5.0}});
    add(Tables::Rom, {{ROM::BYGNING_NR, kB}, {ROM::ROM_NR, "101"}, {ROM::BRUTTO_AREAL, 40.0}});
    add(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                 {L_R::AVTALE_NR, 7},
                                 {L_R::BYGNING_NR, kB},
                                 {L_R::ROM_NR, "101"},
                                 {L_R::LEIETAKERS_ANDEL, 100.0},
                                 {L_R::LEIET_AREAL, 40.0}});
    // The leased-room form as a user would leave it: half the room, stored.
    ui::registerProcedure(lease::ids::FormLeieavtale_rom,
                          [](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              Record& r = c->record(Tables::Leieavtale_rom);
                              r.set(L_R::LEIETAKERS_ANDEL, 50.0);
                              // The second decimal is there to be rounded off: the object must end
                              // at 20.0, not 20.04.
                              r.set(L_R::LEIET_AREAL, 20.04);
                              c->data().file(Tables::Leieavtale_rom).writeUpdate(r, false);
                              c->answer(ui::Completed);
                              co_return;
                          });
    ui::FormWindow* form = open(ui::Change, {}, 7);
    ASSERT_NE(form, nullptr);
    auto* rooms = form->findChild<ui::BrowseWindow*>("rom");
    ASSERT_NE(rooms, nullptr);
    ASSERT_EQ(rooms->model().rowCount(), 1);
    rooms->setCurrentRow(0);
    rooms->changeButton()->click();
    // The click returns before the room form has answered, so the wait is for the area to leave
    // its starting value.
    settleUntil([&] { return form->record().real(L_B::LEIET_AREAL) != 10.0; }, 2000);
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIET_AREAL), 20.0) << "each room's area to 0.1";
    // 20.0 of the 200 m2 gross area.
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIETAKERS_ANDEL), 10.0);
    // The net sum is 0,0 because the room has a gross area alone. The leased sum is the rounded
    // 20,0, in line with the object.
    EXPECT_EQ(form->findChild<QLabel*>("romSum")->text().toStdString(),
              "Sum:  nettoareal 0,0   bruttoareal 40,0   Sum leid areal fra rom: 20,0");

    form->saveButton()->click();
    settleUntil([] { return true; });
    // An object opened for change first says "Posten vil bli lagret"; the new wording shows that
    // the save went through and the form goes on with the stored record.
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    EXPECT_DOUBLE_EQ(
        storedRows(Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY).front().real(L_B::LEIET_AREAL),
        20.0);
    form->cancel();
    closed();
    EXPECT_DOUBLE_EQ(storedLease(7).real(L_A::LEIET_AREAL), 20.0)
        << "saved once, the lease is summed on closing";
}

// A share is leased area over gross area, and here the gross area is 0. The button must still
// bring in the rooms' 40.0, but there is nothing to divide by, so the share keeps its 100 instead
// of being recomputed.
TEST_F(LeaseObjectFormTest, FraRomTakesTheRoomsAreaAndLeavesTheShare)
{
    object(7, {{L_B::BRUTTO_AREAL, 0.0}, {L_B::LEIET_AREAL, 10.0}, {L_B::LEIETAKERS_ANDEL, 100.0}});
    add(Tables::Rom, {{ROM::BYGNING_NR, kB}, {ROM::ROM_NR, "101"}, {ROM::BRUTTO_AREAL, 40.0}});
    add(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                 {L_R::AVTALE_NR, 7},
                                 {L_R::BYGNING_NR, kB},
                                 {L_R::ROM_NR, "101"},
                                 {L_R::LEIETAKERS_ANDEL, 100.0},
                                 {L_R::LEIET_AREAL, 40.0}});
    ui::FormWindow* form = open(ui::Change, {}, 7);
    ASSERT_NE(form, nullptr);
    press(form, "Fra rom");
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIET_AREAL), 40.0);
    press(form, "OK");
    closed();
    const Record stored = storedRows(Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY).front();
    EXPECT_DOUBLE_EQ(stored.real(L_B::LEIET_AREAL), 40.0);
    EXPECT_DOUBLE_EQ(stored.real(L_B::LEIETAKERS_ANDEL), 100.0) << "no gross area: the share stays as typed";
}

// The lease lookup takes the rates again also when its list is closed without a choice; "År:" takes none.
TEST_F(LeaseObjectFormTest, TheLeaseLookupTakesTheRatesChosenOrNotAndTheYearDoesNot)
{
    // The stored rate of 100 is neither the building's 400 nor the computed 540, so it stays
    // recognisable until the rates are taken again.
    object(7, {{L_B::KAPITALKOSTNAD_M2, 100}, {L_B::KAPITALKOSTNAD_REGULERES_MVA, 1}});
    ui::FormWindow* form = open(ui::Change, {}, 7);
    ASSERT_NE(form, nullptr);
    auto* lookup = withTip<QToolButton>(form, "Tabell leieavtaler");
    ASSERT_NE(lookup, nullptr);
    lookup->click();
    ui::BrowseWindow* list = nullptr;
    settleUntil([&] { return (list = windowOf<ui::BrowseWindow>("SelectLeieavtaler")) != nullptr; });
    ASSERT_NE(list, nullptr);
    // Closes the list with no lease chosen.
    list->closeButton()->click();
    settleUntil([&] { return form->record().number(L_B::KAPITALKOSTNAD_M2) != 100; }, 2000);
    EXPECT_EQ(form->record().number(L_B::KAPITALKOSTNAD_M2), 540) << "400 regulated to 432, raised by VAT";

    QLineEdit* rate = entry(form, L_B::KAPITALKOSTNAD_M2);
    // Puts the rate back to 100, so that a further taking of rates would show as a change from it.
    test::typeOver(rate, "100");
    QTest::keyClick(rate, Qt::Key_Tab);
    QLineEdit* year = entry(form, L_B::AAR);
    // The dataset has no lease for 2025, yet the year is accepted as typed.
    test::typeOver(year, "2025");
    QTest::keyClick(year, Qt::Key_Tab);
    settleUntil([] { return true; });
    EXPECT_EQ(form->record().text(L_B::AAR), "2025");
    EXPECT_EQ(form->record().number(L_B::KAPITALKOSTNAD_M2), 100) << "the year takes no rates";
    form->cancel();
}
