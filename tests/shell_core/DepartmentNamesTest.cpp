/*
 * Checks how the shell functions carry a renamed department or a moved section into the staff
 * records, and when a place named by a staff record is accepted. The fixture stores a small set of
 * staff and sections, the tests call the functions on the fixture's data layer, and places() and
 * sections() read the tables back as text to compare. The last test has a second layer rename a
 * department first, then asks about places through the first layer.
 */
#include "shell/core/DepartmentNames.h"
#include "tests/data/DataFixture.h"
#include "tests/support/ReadValue.h"

using namespace eira;

namespace {

class DepartmentNamesTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        // OLA and KARI name the same place in different spellings, one with a trailing space, so
        // that the tests show matching by the table's comparison and not by exact text.
        staff("OLA", "drift ", "Vakt");
        staff("KARI", "Drift", "vakt");
        staff("PER", "Økonomi", "Lønn");
        // A record with neither department nor section, which no rename may touch.
        staff("LISE", "", "");
        add(Tables::Seksjon, {{SEK::AVDELINGSNAVN, "Drift"}, {SEK::SEKSJONSNAVN, "Vakt"}});
        add(Tables::Seksjon, {{SEK::AVDELINGSNAVN, "Drift"}, {SEK::SEKSJONSNAVN, "Renhold"}});
        add(Tables::Seksjon, {{SEK::AVDELINGSNAVN, "Økonomi"}, {SEK::SEKSJONSNAVN, "Lønn"}});
    }

    void staff(const char* ident, const QString& department, const QString& section)
    {
        add(Tables::Medarbeidere,
            {{MED::IDENT, ident}, {MED::AVDELING, department}, {MED::SEKSJON, section}});
    }

    // Each staff member's "ident=department/section", in ident order.
    QStringList places()
    {
        QStringList out;
        data::KeyRead read;
        read.key = MED::MEDARBEIDERE_KEY;
        // Far more than any test stores, so the list is never cut short.
        read.limit = 100;
        for (const data::Record& r : eira::test::readValue(layer->file(Tables::Medarbeidere).read(read)))
            out << r.text(MED::IDENT) + '=' + r.text(MED::AVDELING) + '/' + r.text(MED::SEKSJON);
        return out;
    }

    // Each section as "department/section", in key order: by department first, then by section, so
    // Renhold comes before Vakt within Drift.
    QStringList sections()
    {
        QStringList out;
        data::KeyRead read;
        read.key = SEK::KEYSEKSJONSNAVN;
        read.limit = 100;
        for (const data::Record& r : eira::test::readValue(layer->file(Tables::Seksjon).read(read)))
            out << r.text(SEK::AVDELINGSNAVN) + '/' + r.text(SEK::SEKSJONSNAVN);
        return out;
    }
};

} // namespace

TEST_F(DepartmentNamesTest, ARenamedDepartmentIsCarriedToItsStaffAndSections)
{
    // Both "drift " and "Drift" are matched, and only the department is rewritten: OLA keeps
    // "Vakt" and KARI "vakt" as typed.
    ASSERT_TRUE(shell::carryDepartmentName(*layer, "Drift", "Drift og vedlikehold"));
    EXPECT_EQ(places(), (QStringList{"KARI=Drift og vedlikehold/vakt", "LISE=/",
                                     "OLA=Drift og vedlikehold/Vakt", "PER=Økonomi/Lønn"}));
    EXPECT_EQ(sections(),
              (QStringList{"Drift og vedlikehold/Renhold", "Drift og vedlikehold/Vakt", "Økonomi/Lønn"}));
    // A blank name carries nothing: the staff without a department keep none.
    ASSERT_TRUE(shell::carryDepartmentName(*layer, "", "Ny"));
    // Had the blank name matched blank departments, this entry would read "LISE=Ny/".
    EXPECT_TRUE(places().contains("LISE=/"));
    test::expectNoTransaction(*layer, "the rename");
}

TEST_F(DepartmentNamesTest, ARenamedOrMovedSectionIsCarriedToItsStaffOnly)
{
    // Department and section change together, from Drift/Vakt to Økonomi/Kasse; PER, already in
    // Økonomi but in Lønn, stays where he is.
    ASSERT_TRUE(shell::carrySectionName(*layer, "Drift", "Vakt", "Økonomi", "Kasse"));
    EXPECT_EQ(places(),
              (QStringList{"KARI=Økonomi/Kasse", "LISE=/", "OLA=Økonomi/Kasse", "PER=Økonomi/Lønn"}));
    EXPECT_EQ(sections().size(), 3) << "the section's own record is its form's to write";
}

TEST_F(DepartmentNamesTest, ARenameThatWouldDuplicateASectionChangesNothing)
{
    // A section already stands under the new name: the staff are not carried either.
    add(Tables::Seksjon, {{SEK::AVDELINGSNAVN, "Drift 2"}, {SEK::SEKSJONSNAVN, "Vakt"}});
    const QStringList before = places();
    // Carrying Drift/Vakt would give a second Drift 2/Vakt, so the whole call fails, including
    // Drift/Renhold, which had no clash.
    EXPECT_FALSE(shell::carryDepartmentName(*layer, "Drift", "Drift 2"));
    EXPECT_EQ(places(), before);
    EXPECT_TRUE(sections().contains("Drift/Vakt"));
    EXPECT_FALSE(script.asked().isEmpty()) << "the failure is reported";
    test::expectNoTransaction(*layer, "the failed rename");
}

// The place a staff record names is asked for inside its write, on the writer's own connection: what
// another station renamed or removed before is gone, whatever the writer's form looked up.
TEST_F(DepartmentNamesTest, APlaceStandsUntilAnotherStationRenamesIt)
{
    add(Tables::Avdeling, {{AVD::AVDELINGSNAVN, "Drift"}});
    add(Tables::Avdeling, {{AVD::AVDELINGSNAVN, "Økonomi"}});
    auto other = makeLayer();
    ASSERT_TRUE(other->beginRun({Tables::Avdeling, Tables::Medarbeidere, Tables::Seksjon}));
    data::FileManager& departments = other->file(Tables::Avdeling);
    // The key field is set first because the fetch finds the record by it; the new name goes in
    // only after the record is held.
    departments.record().set(AVD::AVDELINGSNAVN, "Økonomi");
    ASSERT_EQ(departments.fetch(AVD::AVDELING_KEY), data::Result::Ok);
    departments.record().set(AVD::AVDELINGSNAVN, "Regnskap");
    ASSERT_EQ(departments.update(), data::Result::Ok);
    // Called inside the run already open on this layer, so the department's own record and its
    // dependants change together. Afterwards Lønn stands under Regnskap.
    ASSERT_TRUE(shell::carryDepartmentName(*other, "Økonomi", "Regnskap"));
    ASSERT_TRUE(other->endRun(true));

    const struct {
        const char* department;
        const char* section;
        const char* refusal; // the start of the message; none when the place stands
        // Rows that leave this out get true, so their department is asked for as well.
        bool departmentChosen = true;
    } cases[] = {
        {"Drift", "Vakt", nullptr},
        {"DRIFT  ", "vakt", nullptr},
        {"", "", nullptr},
        {"Drift", "", nullptr},
        {"Regnskap", "Lønn", nullptr},
        {"Økonomi", "", "Avdelingen Økonomi finnes ikke.|"},
        {"Økonomi", "Lønn", "Avdelingen Økonomi finnes ikke.|"},
        {"Drift", "Lønn", "Seksjonen Lønn finnes ikke i avdelingen Drift.|"},
        {"Drift ledelse", "", "Avdelingen Drift ledelse finnes ikke.|"},
        {"", "Vakt", "Seksjonen Vakt finnes ikke.|"},
        // A department the record held already is its own copy, gone or not; its section is asked for.
        {"Økonomi", "", nullptr, false},
        {"Økonomi", "Lønn", "Seksjonen Lønn finnes ikke i avdelingen Økonomi.|", false},
    };
    for (const auto& c : cases) {
        // Empties the list of messages, so that the count below covers this case alone.
        script.clear();
        ASSERT_TRUE(layer->beginRun({Tables::Medarbeidere}));
        const bool stands = shell::placeStands(*layer, QString::fromUtf8(c.department),
                                               QString::fromUtf8(c.section), c.departmentChosen);
        ASSERT_TRUE(layer->endRun(false));
        EXPECT_EQ(stands, c.refusal == nullptr) << c.department << "/" << c.section;
        if (c.refusal) {
            // An assertion, since last() below needs a message to look at.
            ASSERT_EQ(script.asked().size(), 1) << c.department;
            EXPECT_TRUE(script.last().text.startsWith(QString::fromUtf8(c.refusal)))
                << script.last().text.toStdString();
        } else {
            EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
        }
    }
}
