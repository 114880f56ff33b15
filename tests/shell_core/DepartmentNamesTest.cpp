#include "shell/core/DepartmentNames.h"
#include "tests/data/DataFixture.h"

using namespace eira;

namespace {

class DepartmentNamesTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        staff("OLA", "drift ", "Vakt");
        staff("KARI", "Drift", "vakt");
        staff("PER", "Økonomi", "Lønn");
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
        read.limit = 100;
        for (const data::Record& r : layer->file(Tables::Medarbeidere).read(read))
            out << r.text(MED::IDENT) + '=' + r.text(MED::AVDELING) + '/' + r.text(MED::SEKSJON);
        return out;
    }

    QStringList sections()
    {
        QStringList out;
        data::KeyRead read;
        read.key = SEK::KEYSEKSJONSNAVN;
        read.limit = 100;
        for (const data::Record& r : layer->file(Tables::Seksjon).read(read))
            out << r.text(SEK::AVDELINGSNAVN) + '/' + r.text(SEK::SEKSJONSNAVN);
        return out;
    }
};

} // namespace

TEST_F(DepartmentNamesTest, UseIsCountedAsTheKeyComparesNamesAndABlankNameIsNobodys)
{
    const struct {
        const char* department;
        const char* section;
        qint64 staff;
        qint64 sections;
    } cases[] = {
        {"DRIFT", nullptr, 2, 2},         {"Økonomi", nullptr, 1, 1}, {"økonomi  ", nullptr, 1, 1},
        {"Drift ledelse", nullptr, 0, 0}, {"", nullptr, 0, 0},        {"drift", "VAKT", 2, 0},
        {"Drift", "Renhold", 0, 0},       {"Økonomi", "Vakt", 0, 0},  {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        const shell::NameUse use = c.section ? shell::sectionUse(*layer, QString::fromUtf8(c.department),
                                                                 QString::fromUtf8(c.section))
                                             : shell::departmentUse(*layer, QString::fromUtf8(c.department));
        EXPECT_EQ(use.staff, c.staff) << c.department << " " << (c.section ? c.section : "");
        EXPECT_EQ(use.sections, c.sections) << c.department;
    }
    test::expectNoTransaction(*layer, "the counts");
}

TEST_F(DepartmentNamesTest, ARenamedDepartmentIsCarriedToItsStaffAndSections)
{
    ASSERT_TRUE(shell::carryDepartmentName(*layer, "Drift", "Drift og vedlikehold"));
    EXPECT_EQ(places(), (QStringList{"KARI=Drift og vedlikehold/vakt", "LISE=/",
                                     "OLA=Drift og vedlikehold/Vakt", "PER=Økonomi/Lønn"}));
    EXPECT_EQ(sections(),
              (QStringList{"Drift og vedlikehold/Renhold", "Drift og vedlikehold/Vakt", "Økonomi/Lønn"}));
    // A blank name carries nothing: the staff without a department keep none.
    ASSERT_TRUE(shell::carryDepartmentName(*layer, "", "Ny"));
    EXPECT_TRUE(places().contains("LISE=/"));
    test::expectNoTransaction(*layer, "the rename");
}

TEST_F(DepartmentNamesTest, ARenamedOrMovedSectionIsCarriedToItsStaffOnly)
{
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
    EXPECT_FALSE(shell::carryDepartmentName(*layer, "Drift", "Drift 2"));
    EXPECT_EQ(places(), before);
    EXPECT_TRUE(sections().contains("Drift/Vakt"));
    EXPECT_FALSE(script.asked().isEmpty()) << "the failure is reported";
    test::expectNoTransaction(*layer, "the failed rename");
}
