#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace eira::shell {

// How passwords are kept: a salted Argon2id hash of the upper-cased password,
// so that a password matches whatever the case of its letters, as users are
// used to, while the file holds nothing from which it can be read back. A
// blank stored value means that no password has been chosen yet.
class Passwords {
public:
    // What a user can type: the widths the login and the user form take.
    static constexpr int kIdentWidth = 10;
    static constexpr int kPasswordWidth = 20;
    // What the entries of idents and passwords take: wider than any ident or password, so that a longer
    // one is told about rather than cut to a value that would belong to someone else.
    static constexpr int kEntryLimit = 100;

    // What making a stored form costs: passes over the memory, and its bytes.
    // The stored form names its own cost, so a password stored at any cost
    // still matches.
    struct Cost {
        unsigned long long passes;
        std::size_t memory;
        friend bool operator==(const Cost&, const Cost&) = default;
    };
    // libsodium's interactive cost, what a login can wait for: the program's.
    static constexpr Cost kInteractive{2, std::size_t(64) << 20};
    // The least libsodium accepts.
    static constexpr Cost kLeast{1, 8192};
    // The cost of the stored forms made from now on. The program never
    // changes it; tests that store many passwords lower it, since hashing at
    // the program's cost made most of their time.
    static Cost cost();
    static void setCost(Cost cost);

    // The stored form of a password; nothing when hashing failed (out of
    // memory), which must never be stored as a blank.
    static std::optional<QString> hash(const QString& password);
    // Whether a typed password is the one whose stored form is given. A blank
    // or damaged stored value matches nothing.
    static bool matches(const QString& typed, const QString& stored);
    static bool isSet(const QString& stored);

    // Why a typed ident or password cannot be used, in words for the user;
    // blank when it can. The files and the other programs that read them take
    // Latin-1 only, and a value cut to its width would log in as another.
    static QString identProblem(const QString& ident);
    static QString passwordProblem(const QString& password);

    // A new password typed twice: its stored form goes to `stored`, or the
    // answer says in words why it cannot be taken. The two must be the same
    // as typed; only the stored password forgives the case of letters.
    static QString choose(const QString& typed, const QString& repeat, QString& stored);
};

} // namespace eira::shell
