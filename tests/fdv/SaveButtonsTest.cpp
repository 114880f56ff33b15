/*
 * Opens each listed form in insert mode on a blank record and checks whether its window has a save
 * button. Each case pairs a form with its table and the tip expected on the button, where a null
 * tip means that the button must be missing. Each form is cancelled and the windows are closed
 * before the next case opens.
 */
#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "fdv/Budgets.h"
#include "fdv/BuildingFdvObjects.h"
#include "fdv/CodeTables.h"
#include "fdv/Contacts.h"
#include "fdv/FdvObjects.h"
#include "fdv/Investments.h"
#include "fdv/StandardTexts.h"
#include "fdv/Suppliers.h"
#include "tests/fdv/FdvFixture.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace eira::test {

namespace {

class SaveButtonsTest : public FdvWindowFixture {};

} // namespace

// The registers' simple forms save with OK alone, without a button that saves and stays; the building's FDV
// object saves and stays with the button its tip names.
TEST_F(SaveButtonsTest, OnlyTheFormsThatSaveAndStayHaveTheButton)
{
    const struct {
        ui::Callee form;
        const char* name;
        data::TableRef table;
        const char* saveTip; // none: no such button
    } forms[] = {
        {fdv::FormBudsjett, "FormBudsjett", Tables::Budsjett_aar, nullptr},
        {fdv::FormNS3457, "FormNS3457", Tables::NS3457, nullptr},
        {fdv::FormForbindelse, "FormForbindelse", Tables::Forbindelser, nullptr},
        {fdv::FormInvestering, "FormInvestering", Tables::Investeringer, nullptr},
        {fdv::FormStandardtekst, "FormStandardtekst", Tables::Standardtekst, nullptr},
        {fdv::FormLeverand, "FormLeverand", Tables::Lever, nullptr},
        {fdv::FormFDV_objekt, "FormFDV_objekt", Tables::FDV_objekt, nullptr},
        {fdv::FormBygning_FDV_objekt, "FormBygning_FDV_objekt", Tables::Bygning_FDV_objekt,
         "Save Record and Close"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        // The record takes its layout from the case's own table, so the form and the table in a
        // row must belong together.
        data::Record blank(data::Catalogue::instance().table(f.table.id));
        // This form alone starts from a building number, right-aligned with leading blanks.
        if (f.table.id == Tables::Bygning_FDV_objekt.id)
            blank.set(B_F::BYGNING_NR, QStringLiteral("        100"));
        ui::FormWindow* form = callForm(f.form, QString::fromLatin1(f.name), ui::Insert, blank);
        ASSERT_NE(form, nullptr);
        if (f.saveTip) {
            // Stops here on a null button, since the next line reads its tip.
            ASSERT_NE(form->saveButton(), nullptr);
            EXPECT_EQ(form->saveButton()->toolTip(), QString::fromUtf8(f.saveTip));
        } else {
            EXPECT_EQ(form->saveButton(), nullptr);
        }
        // Cancel rather than OK, so that the blank record is not saved.
        form->cancel();
        closeWindows();
    }
}

} // namespace eira::test
