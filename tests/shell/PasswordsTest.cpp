/*
 * Checks how passwords are turned into their stored form, compared with what a user types, and
 * screened before they are stored. A stored form carries its own salt and cost, so two of them are
 * not compared as text: the typed password and the stored value go through matches() together. The
 * cost for new hashes is state shared by the whole process, which a test that changes it has to
 * put back.
 */
#include "shell/Passwords.h"

#include <gtest/gtest.h>

using eira::shell::Passwords;

TEST(PasswordsTest, AStoredPasswordMatchesInAnyCaseAndNothingElse)
{
    const std::optional<QString> stored = Passwords::hash("Secret");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->startsWith("$argon2id$"));
    // Looked for without its first letter and in any case, so that a case-folded copy of the
    // password would be found too.
    EXPECT_FALSE(stored->contains("ecret", Qt::CaseInsensitive));
    // Blanks after the password are ignored, but one in front counts: "Secret  " matches and "
    // Secret" does not.
    const struct {
        const char* typed;
        bool matches;
    } cases[] = {{"Secret", true}, {"SECRET", true},   {"secret", true},   {"Secret  ", true},
                 {"Secre", false}, {"Secrets", false}, {" Secret", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Passwords::matches(QString::fromUtf8(c.typed), *stored), c.matches) << c.typed;
}

TEST(PasswordsTest, EachHashHasItsOwnSaltAndFitsTheField)
{
    const QString a = *Passwords::hash("Passord");
    const QString b = *Passwords::hash("Passord");
    EXPECT_NE(a, b);
    EXPECT_TRUE(Passwords::matches("passord", a));
    EXPECT_TRUE(Passwords::matches("passord", b));
    // Norwegian letters keep their case rule; the longest password still fits.
    const QString longest = QString::fromUtf8("ÆØÅæøå12345678901234");
    // Six letters and fourteen digits make 20 characters, the full width.
    ASSERT_EQ(longest.size(), Passwords::kPasswordWidth);
    const QString stored = *Passwords::hash(longest);
    EXPECT_LE(stored.size(), 128);
    EXPECT_TRUE(Passwords::matches(QString::fromUtf8("æøåÆØÅ12345678901234"), stored));
}

// Tests may lower the cost; the program must not, and a password stored at
// another cost (an older program's, a test's) still matches.
TEST(PasswordsTest, TheProgramStoresAtTheInteractiveCostAndMatchesAnyCost)
{
    ASSERT_EQ(Passwords::cost(), Passwords::kInteractive);
    const QString stored = *Passwords::hash("Passord");
    EXPECT_TRUE(stored.startsWith("$argon2id$v=19$m=65536,t=2,p=1$")) << stored.toStdString();

    Passwords::setCost(Passwords::kLeast);
    const QString cheap = *Passwords::hash("Passord");
    // Put back before the checks, so that no later hash is made at the low cost.
    Passwords::setCost(Passwords::kInteractive);
    EXPECT_TRUE(cheap.startsWith("$argon2id$v=19$m=8,t=1,p=1$")) << cheap.toStdString();
    EXPECT_TRUE(Passwords::matches("passord", cheap));
    EXPECT_FALSE(Passwords::matches("passord2", cheap));
    EXPECT_TRUE(Passwords::matches("passord", stored));
}

TEST(PasswordsTest, ABlankOrForeignStoredValueMatchesNothing)
{
    EXPECT_FALSE(Passwords::isSet(""));
    EXPECT_FALSE(Passwords::isSet("   "));
    EXPECT_FALSE(Passwords::matches("", ""));
    EXPECT_FALSE(Passwords::matches("SECRET", "SECRET")) << "a password kept in the clear is no stored form";
    // The head is well formed and only the rest is unusable; the answer must still be a plain no.
    EXPECT_FALSE(Passwords::matches("x", "$argon2id$v=19$m=65536,t=2,p=1$broken"));
}

TEST(PasswordsTest, IdentsAndPasswordsLongerThanTheirFieldsOrOutsideLatin1AreRefusedInWords)
{
    // An empty problem means the value is accepted. The limits are tried on both sides, 10 and 11
    // characters for the ident, 20 and 21 for the password. Ø and å lie within Latin-1, while Ω
    // and € do not.
    const struct {
        QString ident;
        QString password;
        const char* identProblem;
        const char* passwordProblem;
    } cases[] = {
        {"OLA", "hemmelig", "", ""},
        {"ABCDEFGHIJ", "12345678901234567890", "", ""},
        {"ABCDEFGHIJK", "123456789012345678901", "Brukernavnet kan ikke være lengre enn 10 tegn!",
         "Passordet kan ikke være lengre enn 20 tegn!"},
        {QString::fromUtf8("ØYVIND"), QString::fromUtf8("blåbær"), "", ""},
        {QString::fromUtf8("ΩMEGA"), QString::fromUtf8("pass€"),
         "Brukernavnet inneholder tegn som ikke kan brukes!",
         "Passordet inneholder tegn som ikke kan brukes!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Passwords::identProblem(c.ident), QString::fromUtf8(c.identProblem))
            << c.ident.toStdString();
        EXPECT_EQ(Passwords::passwordProblem(c.password), QString::fromUtf8(c.passwordProblem))
            << c.password.toStdString();
    }
}
