/*
 * Turns typed passwords into stored hashes with libsodium and checks typed ones against them.
 * Making and checking a hash both pass the text through secretOf, and that shared step is what
 * lets them agree. Choosing a new password runs the checks of length and characters first, then
 * compares the two entries, and hashes last. The cost is one value for the whole process and
 * affects only new hashes.
 */
#include "shell/Passwords.h"

#include "data/Record.h"

#include <sodium.h>

#include <algorithm>

namespace eira::shell {

// The header repeats libsodium's numbers so that its users need not include sodium.h; the build
// stops here if the two ever differ.
static_assert(Passwords::kInteractive ==
              Passwords::Cost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
static_assert(Passwords::kLeast == Passwords::Cost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});

namespace {

Passwords::Cost currentCost = Passwords::kInteractive;

// The first answer is kept for the whole run, so a failed set-up is not tried again.
bool sodiumReady()
{
    // sodium_init() may be called more than once; it answers 1 once it is set up.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Trailing blanks carry no meaning in a password, as in any text field.
QByteArray secretOf(const QString& password)
{
    // "Sommer1  " becomes "SOMMER1". A change to any of these steps would keep passwords already
    // stored from matching. UTF-8 also holds capitals outside Latin-1, such as that of ÿ.
    return data::Record::clipText(password).toUpper().toUtf8();
}

bool isLatin1(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xff; });
}

QString problemOf(const QString& text, int width, const QString& what)
{
    // The text is measured as typed, trailing blanks included: 20 characters pass as a password,
    // 21 do not.
    if (text.size() > width)
        return QStringLiteral("%1 kan ikke være lengre enn %2 tegn!").arg(what).arg(width);
    if (!isLatin1(text))
        return QStringLiteral("%1 inneholder tegn som ikke kan brukes!").arg(what);
    return {};
}

} // namespace

std::optional<QString> Passwords::hash(const QString& password)
{
    if (!sodiumReady())
        return std::nullopt;
    QByteArray secret = secretOf(password);
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, secret.constData(), quint64(secret.size()), currentCost.passes,
                                     currentCost.memory);
    // Wiped before the result is looked at, so that the failing path clears it too.
    sodium_memzero(secret.data(), size_t(secret.size()));
    if (rc != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool Passwords::matches(const QString& typed, const QString& stored)
{
    const QByteArray hashed = stored.trimmed().toLatin1();
    // The buffer size counts the closing zero, so a genuine stored form is always shorter than it.
    if (hashed.isEmpty() || hashed.size() >= crypto_pwhash_STRBYTES || !sodiumReady())
        return false;
    QByteArray secret = secretOf(typed);
    // Salt and cost are read from the stored form itself, which is why currentCost plays no part
    // here.
    const int rc = crypto_pwhash_str_verify(hashed.constData(), secret.constData(), quint64(secret.size()));
    sodium_memzero(secret.data(), size_t(secret.size()));
    return rc == 0;
}

Passwords::Cost Passwords::cost()
{
    return currentCost;
}

void Passwords::setCost(Cost cost)
{
    currentCost = cost;
}

bool Passwords::isSet(const QString& stored)
{
    return !stored.trimmed().isEmpty();
}

QString Passwords::identProblem(const QString& ident)
{
    return problemOf(ident, kIdentWidth, QStringLiteral("Brukernavnet"));
}

QString Passwords::passwordProblem(const QString& password)
{
    return problemOf(password, kPasswordWidth, QStringLiteral("Passordet"));
}

QString Passwords::choose(const QString& typed, const QString& repeat, QString& stored)
{
    if (const QString problem = passwordProblem(typed); !problem.isEmpty())
        return problem;
    // Compared without trailing blanks but before upper-casing: "Abc " and "Abc" agree, "Abc" and
    // "abc" do not.
    if (data::Record::clipText(typed) != data::Record::clipText(repeat))
        return QStringLiteral("Passordene er ikke like!");
    const std::optional<QString> hashed = hash(typed);
    if (!hashed)
        return QStringLiteral("Passordet kunne ikke lagres!");
    // Assigned only on success, so each refusal above leaves the caller's old value as it was.
    stored = *hashed;
    return {};
}

} // namespace eira::shell
