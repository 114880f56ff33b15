/*
 * Stores the starting data for the lease object tests and drives the form window through a
 * context. SetUp fills the tables, object() ties a lease to building 100, and open() primes a new
 * context, calls the form and waits for its window. A test then works on that window, waits in
 * closed() until it is gone, and reads the outcome back through layer, so it sees stored rows and
 * not the form's buffer. The two buildings, tenants and leases differ in the values the form
 * reads, so taking the wrong one shows.
 */
#pragma once

// A lease object of building 100 in a dataset of two buildings, two tenants and two leases, and the form
// opened on it as a list opens it.
#include "lease/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"

#include "fdv/core/FdvProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/ListDrops.h"
#include "ui/ProcedureRegistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace eira::test {

using data::Record;

// Building numbers are right-aligned in nine characters. Keys must be given in this padded form,
// while the form's own entry shows plain "100".
const QString kB = QStringLiteral("      100");
const QString kOther = QStringLiteral("      200");

class LeaseObjectFormTest : public test::LeaseWindowFixture {
protected:
    void SetUp() override
    {
        // 250 units with one decimal is 25.0 percent, which takes a rate of 432 to 540.
        shell::glo().Sats_MVA = platform::Decimal::fromUnits(250, 1);
        add(Tables::Bygning, {{BYG::BYGNING_NR, kB},
                              {BYG::BYGGNAVN, "Rådhuset"},
                              {BYG::UTLEIBART_AREAL_BRUTTO, 250.0},
                              {BYG::BRUTTO_NETTO_LEIE, 1.15},
                              {BYG::INDEKS_TYPE, "KPI"},
                              {BYG::KAPITALKOSTNAD_M2, 400},
                              {BYG::KAPITALKOSTNAD_M2_INDEKS, 100.0},
                              {BYG::EIERS_FDV_KOSTNAD_M2, 200},
                              {BYG::LEIETAKERS_FDV_KOSTNAD_M2, 50}});
        // The building left in the caller's buffer. Its area and factor match nothing in building
        // 100, so a value of 9999 or 1.5 gives it away.
        add(Tables::Bygning, {{BYG::BYGNING_NR, kOther},
                              {BYG::BYGGNAVN, "Skolen"},
                              {BYG::UTLEIBART_AREAL_BRUTTO, 9999.0},
                              {BYG::BRUTTO_NETTO_LEIE, 1.5}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Nordbygg AS"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Kommunen"}, {L_T::MVAPLIKTIG, 1}});
        // The index has risen from the building's 100 to 110, and 80 % of the capital rate follows
        // it: 400 × (1 + 0.8 × 0.10) = 432.
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, 7},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::INDEKS_TYPE, "KPI"},
                                 {L_A::INDEKS, 110.0},
                                 {L_A::REGULERT_ANDEL_KAPITAL, 80}});
        // No index here, and a tenant liable for VAT: the opposite of lease 7 on both counts.
        add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 8}, {L_A::LEIETAKER_NR, "T2"}});
    }
    // A failed ASSERT leaves just this helper, not the test that called it. The fields in more are
    // set last and so win over the key set here.
    void object(qint64 nr, std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        data::FileManager& file = layer->file(Tables::Leieavtale_bygning);
        ASSERT_EQ(file.prime(), data::Result::Ok);
        file.record().set(L_B::AAR, "2024");
        file.record().set(L_B::AVTALE_NR, nr);
        file.record().set(L_B::BYGNING_NR, kB);
        for (const auto& [field, value] : more)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }
    // Opens the form as a list does: the row (or a new row's range) in the buffer, and whatever building the
    // caller read last in its own.
    ui::FormWindow* open(quint8 request, std::initializer_list<std::pair<data::FieldRef, QVariant>> primed,
                         qint64 nr = 0)
    {
        context = newContext();
        Record& b = context->record(Tables::Bygning);
        b.set(BYG::BYGNING_NR, kOther);
        EXPECT_TRUE(context->data().file(Tables::Bygning).tryFetch(BYG::BYGNING_KEY1));
        Record& o = context->record(Tables::Leieavtale_bygning);
        o.clear();
        if (request != ui::Insert) {
            o.set(L_B::AAR, "2024");
            o.set(L_B::AVTALE_NR, nr);
            o.set(L_B::BYGNING_NR, kB);
            EXPECT_TRUE(
                context->data().file(Tables::Leieavtale_bygning).tryFetch(L_B::LEIEAVTALE_BYGNING_KEY));
        }
        // Set after the fetch, which would otherwise overwrite them.
        for (const auto& [field, value] : primed)
            o.set(field, value);
        ui::call(context, lease::ids::FormLeieObjekt, request);
        ui::FormWindow* form = nullptr;
        // The call returns before the window need exist. If it never appears the result is null,
        // which callers check before using it.
        settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormLeieObjekt")) != nullptr; });
        return form;
    }
    // Needed before reading the lease's totals, which are summed as the form closes, and before
    // opening another form, since the window is found by name.
    void closed()
    {
        settleUntil([] { return !windowOf<ui::FormWindow>("FormLeieObjekt"); });
    }
    static QLineEdit* entry(ui::FormWindow* f, data::FieldRef field) { return f->control<QLineEdit>(field); }
    // Asks whether the widget itself is hidden, so one on a tab not in front still counts as
    // visible. A name that is not found gives false.
    static bool visible(ui::FormWindow* f, const char* name)
    {
        auto* w = f->findChild<QWidget*>(QString::fromUtf8(name));
        return w && !w->isHidden();
    }
    static int tab(ui::FormWindow* f, const char* title)
    {
        for (int i = 0; i < f->tabs()->count(); ++i)
            if (f->tabs()->tabText(i) == QString::fromUtf8(title))
                return i;
        return -1;
    }
    // The lease must exist, as the result of find is dereferenced unchecked.
    Record storedLease(qint64 nr)
    {
        return *layer->file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2024", nr});
    }

    // Held by the fixture so that the response can be read after the form has closed; each open()
    // replaces it.
    std::shared_ptr<ui::Context> context;
};

} // namespace eira::test
