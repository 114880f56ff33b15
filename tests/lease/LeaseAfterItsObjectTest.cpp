/*
 * Exercises two forms that write to the same lease row. A test opens the lease form, adds an
 * object through its tab, which puts the object's sums in the stored lease, then types texts and
 * presses OK. One test requires that this gives no message and that texts and sums are both
 * stored; the other lets a second context write to the row before or after the object and requires
 * OK to be refused. The fixture holds the form's context, which must outlive the helper that opens
 * it, and the cost of the added object, which is compared with the stored lease.
 */
#include "tests/data/OtherStation.h"
#include "tests/lease/LeaseObjectFormFixture.h"

#include <QPlainTextEdit>

// The lease form after the lease object form it called has summed the lease into its stored row: it goes on
// from that row, with what the user typed, and only another station's change is refused.

using namespace eira;
using data::Record;
using test::settleUntil;
using test::windowOf;

namespace {

// Compared with startsWith, so the message may go on after this sentence.
const char* const kOtherStation = "Posten er endret eller slettet på en annen stasjon etter at du leste den!";

class LeaseAfterItsObjectTest : public test::LeaseObjectFormTest {
protected:
    // The lease form as the lease list opens it: a stored lease for a change, a blank one for a new one.
    ui::FormWindow* openLease(quint8 request, qint64 nr = 7)
    {
        // Held by the fixture since the form goes on working after this function has returned.
        // Each call replaces it, so a case does not inherit the previous one's records.
        leaseContext = newContext();
        Record& a = leaseContext->record(Tables::Leieavtale);
        a.clear();
        a.set(L_A::AAR, "2024");
        if (request == ui::Change) {
            a.set(L_A::AVTALE_NR, nr);
            // Year and number form the key, and the fetch fills the context's record that the form
            // is opened on. A new lease skips this and has only its year set.
            EXPECT_TRUE(leaseContext->data().file(Tables::Leieavtale).tryFetch(L_A::LEIEAVTALE_KEY));
        }
        ui::call(leaseContext, lease::ids::FormLeieavtale, request);
        ui::FormWindow* form = nullptr;
        // The result stays null if the window does not appear, so callers check it before use.
        settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormLeieavtale")) != nullptr; });
        return form;
    }
    static void type(QLineEdit* entry, const QString& text)
    {
        test::typeInto(entry, text);
        settleUntil([] { return true; });
    }
    // Tab "Leieobjekter", "Ny": the object in building 100, its costs from the building, and OK.
    void addObject(ui::FormWindow* leaseForm)
    {
        pickTab(leaseForm, QStringLiteral("Leieobjekter"));
        ui::BrowseWindow* objects = nullptr;
        // The form may hold several lists, so the right one is recognised by the table it shows.
        for (ui::BrowseWindow* list : leaseForm->findChildren<ui::BrowseWindow*>())
            if (list->desc().table.id == Tables::Leieavtale_bygning.id)
                objects = list;
        ASSERT_NE(objects, nullptr);
        ASSERT_TRUE(objects->insertButton()->isEnabled());
        objects->insertButton()->click();
        ui::FormWindow* object = nullptr;
        settleUntil([&] { return (object = windowOf<ui::FormWindow>("FormLeieObjekt")) != nullptr; });
        ASSERT_NE(object, nullptr);
        type(object->findChild<QLineEdit*>("bygningNr"), "100");
        // The building's rentable area, and with it the costs.
        withTip<QAbstractButton>(object, QStringLiteral("Kalkuler brutto utleibart areal fra bygning"))
            ->click();
        settleUntil([] { return true; });
        // Read before OK, while the object form still exists. The cost must not be zero, or a
        // lease that never got its sums would pass the later comparison.
        objectCost = object->record().number(L_B::KAPITALKOSTNAD);
        ASSERT_NE(objectCost, 0) << "the building's rates";
        object->okButton()->click();
        settleUntil([] { return !windowOf<ui::FormWindow>("FormLeieObjekt"); });
        ASSERT_EQ(windowOf<ui::FormWindow>("FormLeieObjekt"), nullptr);
    }
    // The lease's own texts, typed after the object was added.
    void typeTexts(ui::FormWindow* leaseForm)
    {
        type(leaseForm->control<QLineEdit>(L_A::AVTALETEKST), "Kontor i 2. etasje");
        leaseForm->control<QPlainTextEdit>(L_A::SAERLIGE_BESTEMMELSER)->setPlainText("Ingen hunder");
    }
    // Another station's change of a lease.
    void changeFromAnotherStation(qint64 nr)
    {
        // A context of its own keeps this fetch away from the open form's record. The fetch is
        // needed for the row's position, which tells OtherStation what to change.
        auto other = newContext();
        data::FileManager& leases = other->data().file(Tables::Leieavtale);
        leases.record().clear();
        leases.record().set(L_A::AAR, "2024");
        leases.record().set(L_A::AVTALE_NR, nr);
        ASSERT_TRUE(leases.tryFetch(L_A::LEIEAVTALE_KEY));
        // Only the comment is changed, a field these tests never type in, so it shows afterwards
        // whose write was kept.
        ASSERT_TRUE(test::OtherStation(leases).change(leases.record().position, L_A::KOMMENTAR.field,
                                                      QStringLiteral("Fra en annen stasjon")));
    }
    std::shared_ptr<ui::Context> leaseContext;
    qint64 objectCost = 0; // the yearly capital cost of the object added last
};

TEST_F(LeaseAfterItsObjectTest, ALeaseWhoseObjectWasAddedIsSavedWithWhatWasTypedAndTheObjectsSums)
{
    const struct {
        const char* what;
        quint8 request;
    } cases[] = {{"a new lease saved without closing", ui::Insert}, {"a stored lease changed", ui::Change}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages from the previous case would otherwise be reported as failures of this one.
        messages.clear();
        ui::FormWindow* form = openLease(c.request);
        ASSERT_NE(form, nullptr);
        if (c.request == ui::Insert) {
            // A new lease is saved first with the window left open. The text "Posten vil bli
            // endret" confirms that the form has gone over to changing a stored row, which the
            // object can then be added to.
            type(form->control<QLineEdit>(L_A::LEIETAKER_NR), "T1");
            type(form->control<QLineEdit>(L_A::AVTALETEKST), "Kontor");
            press(form, QStringLiteral("Lagre uten å lukke vinduet"));
            ASSERT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
        }
        // No number was typed for the new lease, so it is taken from the form after the save; for
        // the stored lease it is 7.
        const qint64 nr = form->record().number(L_A::AVTALE_NR);
        addObject(form);
        typeTexts(form);
        press(form, "OK");
        settleUntil([] { return !windowOf<ui::FormWindow>("FormLeieavtale"); });

        for (const auto& m : messages.asked()) // no other station changed the lease
            ADD_FAILURE() << m.text.toStdString();
        EXPECT_EQ(windowOf<ui::FormWindow>("FormLeieavtale"), nullptr);
        const Record a = storedLease(nr);
        EXPECT_EQ(a.text(L_A::AVTALETEKST), "Kontor i 2. etasje");
        EXPECT_EQ(a.text(L_A::SAERLIGE_BESTEMMELSER), "Ingen hunder");
        EXPECT_DOUBLE_EQ(a.real(L_A::LEIET_AREAL), 250) << "the object's sums";
        // The lease's cost equals that of the added object, so the OK after it has not put back
        // the sums the form had read earlier.
        EXPECT_EQ(a.number(L_A::KAPITALKOSTNAD), objectCost);
        closeWindows();
    }
}

TEST_F(LeaseAfterItsObjectTest, AnotherStationsChangeBeforeOrAfterTheObjectsIsStillRefused)
{
    // Each case has its own lease, 7 or 8, so the comment and sums written in the first cannot
    // affect the second.
    const struct {
        const char* what;
        qint64 lease;
        bool beforeObject;
    } cases[] = {{"before the object summed the lease", 7, true},
                 {"after the object summed the lease", 8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        ui::FormWindow* form = openLease(ui::Change, c.lease);
        ASSERT_NE(form, nullptr);
        if (c.beforeObject)
            changeFromAnotherStation(c.lease);
        addObject(form);
        if (!c.beforeObject)
            changeFromAnotherStation(c.lease);
        typeTexts(form);
        // The answer must be waiting before the click, as the message comes up while OK is being
        // handled.
        messages.answer(1);
        form->okButton()->click();
        settleUntil([] { return true; });

        ASSERT_FALSE(messages.asked().isEmpty());
        EXPECT_TRUE(messages.asked().front().text.startsWith(kOtherStation))
            << messages.asked().front().text.toStdString();
        EXPECT_TRUE(form->isVisible());
        const Record a = storedLease(c.lease);
        EXPECT_EQ(a.text(L_A::KOMMENTAR), "Fra en annen stasjon") << "the other station's change stands";
        // A refused save must store nothing of what was typed, not even in fields the other
        // station left alone.
        EXPECT_NE(a.text(L_A::AVTALETEKST), "Kontor i 2. etasje");
        form->cancel();
        closeWindows();
    }
}

} // namespace
