#include "data/sqlite/Collation.h"

#include <QList>

// Built twice from this one source: into the program, against the SQLite
// library it links, and into the loadable extension, where every SQLite call
// goes through the routines the loading shell hands over.
#ifdef EIRA_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <QByteArray>

#include <cstring>
#include <string>
#include <string_view>

namespace eira::data::sqlite {

namespace {

// Weight of a character for Norwegian order. Letters of the alphabet sort
// before the three Norwegian letters, which follow Z (and z) in the order
// Æ Ø Å; Ä and Ö sort as Æ and Ø, as in Norwegian dictionaries.
inline uint weight(char32_t c)
{
    switch (c) {
    case U'Æ':
    case U'Ä':
        return ('Z' << 2) + 1;
    case U'Ø':
    case U'Ö':
        return ('Z' << 2) + 2;
    case U'Å':
        return ('Z' << 2) + 3;
    case U'æ':
    case U'ä':
        return ('z' << 2) + 1;
    case U'ø':
    case U'ö':
        return ('z' << 2) + 2;
    case U'å':
        return ('z' << 2) + 3;
    default:
        return uint(c) << 2;
    }
}

inline char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return QChar::toUpper(c);
}

// Decodes one UTF-8 character; invalid bytes stand for themselves.
inline char32_t decode(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = b & (0x3F >> extra);
    if (extra == 0)
        return b;
    while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

inline int trimmedLength(const unsigned char* s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

int compareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb, bool noCase)
{
    na = trimmedLength(a, na);
    nb = trimmedLength(b, nb);
    const unsigned char* ea = a + na;
    const unsigned char* eb = b + nb;
    while (a < ea && b < eb) {
        // Plain ASCII is the common case of every key: compare it without decoding.
        if (*a < 0x80 && *b < 0x80) {
            unsigned ca = *a++, cb = *b++;
            if (noCase) {
                if (ca >= 'a' && ca <= 'z')
                    ca -= 32;
                if (cb >= 'a' && cb <= 'z')
                    cb -= 32;
            }
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        char32_t ca = decode(a, ea), cb = decode(b, eb);
        if (noCase) {
            ca = fold(ca);
            cb = fold(cb);
        }
        const uint wa = weight(ca), wb = weight(cb);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a < ea)
        return 1;
    if (b < eb)
        return -1;
    return 0;
}

// Upper-cases UTF-8 in place where every character beyond ASCII is one of the Latin-1 letters and signs
// (æøå, äöü, é and the rest, the letters a Norwegian text holds), whose capitals are two bytes as well: the
// second byte less 0x20. A filter upper-cases every row's text, and a detour through UTF-16 costs more than
// the search. Gives up (false) at the first character that is not so simple: ß and ÿ, whose capitals
// are not in the block, µ, any other character and bytes that are no UTF-8. What it did up to there is
// what the full upper-casing does, so that may go on over the whole text.
bool upperLatinInPlace(char* text, size_t bytes)
{
    auto* p = reinterpret_cast<unsigned char*>(text);
    const unsigned char* end = p + bytes;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(unsigned(c - 'a') < 26u ? c - 32 : c);
            continue;
        }
        if ((c != 0xC2 && c != 0xC3) || end - p < 2 || (p[1] & 0xC0) != 0x80)
            return false;
        const unsigned char next = p[1];
        if (c == 0xC2) {
            if (next == 0xB5) // µ: its capital is Greek
                return false;
        } else if (next == 0x9F || next == 0xBF) { // ß, ÿ
            return false;
        } else if (next >= 0xA0 && next != 0xB7) { // à…þ but ÷
            p[1] = static_cast<unsigned char>(next - 0x20);
        }
        p += 2;
    }
    return true;
}

// Upper case for every letter, not only ASCII's, for the free-text filters.
void upperFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    // A free-text filter upper-cases every row's text: plain ASCII, the most of it, without a detour
    // through UTF-16 (the result is the same).
    bool ascii = true;
    for (int i = 0; i < bytes && ascii; ++i)
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii) {
        char* out = static_cast<char*>(sqlite3_malloc(bytes + 1));
        if (!out) {
            sqlite3_result_error_nomem(context);
            return;
        }
        for (int i = 0; i < bytes; ++i)
            out[i] = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 32) : text[i];
        out[bytes] = 0;
        sqlite3_result_text(context, out, bytes, sqlite3_free);
        return;
    }
    thread_local std::string latin;
    latin.assign(text, size_t(bytes));
    if (upperLatinInPlace(latin.data(), latin.size())) {
        sqlite3_result_text(context, latin.data(), bytes, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray upper = QString::fromUtf8(text, bytes).toUpper().toUtf8();
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

// The row's text fields from argument `first` on, as (width, field) pairs, upper-cased into `image`.
// Padded: each field padded with blanks to its width in characters (0: as it is), the record's text as it
// is laid out. Compact: each field's trailing blanks, its padding among them, made one line break, and
// a field as wide as its width followed directly by the next. A text without blanks or line breaks occurs
// in the one exactly when it occurs in the other, and the compact one is a fraction of the size.
// Called for every row of a filtered list and of its sums: the fields are copied whole and upper-cased
// in place, a loop the compiler turns into vector steps, rather than a character at a time.
void buildImage(int argc, sqlite3_value** argv, int first, bool compact, std::string& image)
{
    image.clear();
    unsigned char high = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        const int width = sqlite3_value_int(argv[i]);
        // The bytes as stored (the program's files are UTF-8): asking for text would copy each field
        // only to end it with a zero byte.
        const auto* text = static_cast<const char*>(sqlite3_value_blob(argv[i + 1]));
        const int stored = sqlite3_value_bytes(argv[i + 1]);
        const int bytes = compact && width > 0
                              ? trimmedLength(reinterpret_cast<const unsigned char*>(text), stored)
                              : stored;
        const size_t at = image.size();
        if (bytes > 0)
            image.append(text, size_t(bytes));
        auto* field = reinterpret_cast<unsigned char*>(image.data() + at);
        unsigned char fieldHigh = 0;
        for (int k = 0; k < bytes; ++k) {
            const unsigned char c = field[k];
            fieldHigh |= c;
            field[k] = static_cast<unsigned char>(unsigned(c - 'a') < 26u ? c - 32 : c);
        }
        int characters = bytes;
        if (fieldHigh & 0x80) {
            for (int k = 0; k < bytes; ++k)
                characters -= (field[k] & 0xC0) == 0x80;
        }
        high |= fieldHigh;
        if (compact) {
            if (width > 0 && (bytes < stored || characters < width))
                image.push_back('\n');
        } else if (characters < width) {
            image.append(size_t(width - characters), ' ');
        }
    }
    if ((high & 0x80) && !upperLatinInPlace(image.data(), image.size())) {
        // Letters beyond ASCII as eira_upper takes them (the ASCII ones are upper case already).
        const QByteArray upper = QString::fromUtf8(image.data(), qsizetype(image.size())).toUpper().toUtf8();
        image.assign(upper.constData(), size_t(upper.size()));
    }
}

void holdsFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* needle = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int needleBytes = sqlite3_value_bytes(argv[0]);
    if (needleBytes == 0) {
        sqlite3_result_int(context, 1);
        return;
    }
    thread_local std::string image;
    buildImage(argc, argv, 1, false, image);
    sqlite3_result_int(context, memmem(image.data(), image.size(), needle, size_t(needleBytes)) != nullptr);
}

void textFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    thread_local std::string image;
    buildImage(argc, argv, 0, true, image);
    sqlite3_result_text(context, image.data(), int(image.size()), SQLITE_TRANSIENT);
}

int collateNoCase(void*, int na, const void* a, int nb, const void* b)
{
    return compareUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb,
                       true);
}

int collateCase(void*, int na, const void* a, int nb, const void* b)
{
    return compareUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb,
                       false);
}

} // namespace

int registerCollations(sqlite3* db)
{
    int rc = sqlite3_create_collation_v2(db, kNoCase, SQLITE_UTF8, nullptr, collateNoCase, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, kCase, SQLITE_UTF8, nullptr, collateCase, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kUpper, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        upperFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kHolds, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        holdsFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kText, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                        nullptr, textFunction, nullptr, nullptr, nullptr);
    return rc;
}

} // namespace eira::data::sqlite

namespace eira::data {

int compareNorwegian(const QString& a, const QString& b, bool noCase)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return sqlite::compareUtf8(reinterpret_cast<const unsigned char*>(ua.constData()), int(ua.size()),
                               reinterpret_cast<const unsigned char*>(ub.constData()), int(ub.size()),
                               noCase);
}

QString noCaseKey(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    QString key(end, Qt::Uninitialized);
    QChar* out = key.data();
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80) {
            // Beyond ASCII: fold whole characters, as the comparison does.
            QString folded;
            for (char32_t c : QStringView(text).left(end).toUcs4()) {
                const char32_t f = sqlite::fold(c);
                folded += QString::fromUcs4(&f, 1);
            }
            return folded;
        }
        out[i] = QChar(u >= 'a' && u <= 'z' ? u - 32 : u);
    }
    return key;
}

} // namespace eira::data
