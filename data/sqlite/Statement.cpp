#include "data/sqlite/Statement.h"

#include "data/sqlite/Connection.h"
#include "platform/core/Decimal.h"

#include <sqlite3.h>

#include <QStringView>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eira::data::sqlite {

namespace {

// Writes the text in UTF-8 as QString::toUtf8() writes it, a surrogate without its pair as "?", and
// gives the end of what it wrote.
char* utf8Into(QStringView text, char* out)
{
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    while (at < end) {
        // Eight, then four characters at a time while they are ASCII, as most of a row's texts are.
#if defined(__SSE2__)
        while (end - at >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xff80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xffff)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            at += 8;
            out += 8;
        }
#endif
        while (end - at >= 4) {
            quint64 four = 0;
            std::memcpy(&four, at, sizeof four);
            if ((four & 0xff80ff80ff80ff80ULL) != 0)
                break;
            for (int i = 0; i < 4; ++i)
                out[i] = char(at[i]);
            at += 4;
            out += 4;
        }
        if (at == end)
            break;
        const char16_t c = *at++;
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xc0 | c >> 6);
            *out++ = char(0x80 | (c & 0x3f));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = char(0xe0 | c >> 12);
            *out++ = char(0x80 | (c >> 6 & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && at < end && QChar::isLowSurrogate(*at)) {
            const char32_t u = QChar::surrogateToUcs4(c, *at++);
            *out++ = char(0xf0 | u >> 18);
            *out++ = char(0x80 | (u >> 12 & 0x3f));
            *out++ = char(0x80 | (u >> 6 & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else {
            *out++ = '?';
        }
    }
    return out;
}

} // namespace

Statement::Statement(Connection& connection, const QString& sql) : connection_(connection)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(connection_.handle(), text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        connection_.raise(rc, sql);
    texts_.resize(size_t(sqlite3_bind_parameter_count(stmt_)));
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.metaType() == QMetaType::fromType<platform::Decimal>()) {
        // A DECIMAL column holds whole units of its field's scale, which the record keeps it at.
        rc = sqlite3_bind_int64(stmt_, index, value.value<platform::Decimal>().units());
        if (rc != SQLITE_OK)
            connection_.raise(rc);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
    }
    default:
        bindText(index, value.toString());
        return;
    }
    if (rc != SQLITE_OK)
        connection_.raise(rc);
}

void Statement::bindWhole(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK)
        connection_.raise(rc);
}

void Statement::bindReal(int index, double value)
{
    if (const int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK)
        connection_.raise(rc);
}

void Statement::bindText(int index, QStringView text)
{
    // The engine's empty text, which it need not be handed in bytes of this statement.
    if (text.isEmpty()) {
        if (const int rc = sqlite3_bind_text64(stmt_, index, "", 0, SQLITE_STATIC, SQLITE_UTF8);
            rc != SQLITE_OK)
            connection_.raise(rc);
        return;
    }
    // Into room this statement kept: at most three bytes for each UTF-16 unit.
    char* const out = next_.atLeast(text.size() * 3);
    bindHeld(index, utf8Into(text, out) - out);
}

void Statement::bindUtf8(int index, const char* bytes, qsizetype size)
{
    if (size > 0)
        std::memcpy(next_.atLeast(size), bytes, size_t(size));
    bindHeld(index, size);
}

void Statement::bindHeld(int index, qsizetype size)
{
    if (index < 1 || size_t(index) > texts_.size()) {
        // Refused by the engine, with its own words.
        connection_.raise(sqlite3_bind_null(stmt_, index));
    }
    // The bytes stay with the statement until bound over or reset: the engine need not copy them. An
    // empty text is bound as the engine's empty text, never as a null.
    const int rc = sqlite3_bind_text64(stmt_, index, size == 0 ? "" : next_.bytes.get(), sqlite3_uint64(size),
                                       SQLITE_STATIC, SQLITE_UTF8);
    // A refused bind may leave the engine with the text bound before: that one stays.
    if (rc != SQLITE_OK)
        connection_.raise(rc);
    std::swap(texts_[size_t(index - 1)], next_);
}

void Statement::bindAll(const QVariantList& values, int first)
{
    for (int i = 0; i < values.size(); ++i)
        bind(first + i, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        if (!sqlite3_stmt_readonly(stmt_) && sqlite3_get_autocommit(connection_.handle()))
            connection_.committedAlone();
        return false;
    }
    const int code = sqlite3_extended_errcode(connection_.handle());
    sqlite3_reset(stmt_);
    connection_.raise(code ? code : rc);
}

void Statement::execute()
{
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QVariant Statement::column(int index) const
{
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, index);
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt_, index);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, index));
    }
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                 sqlite3_column_bytes(stmt_, index));
    }
}

qint64 Statement::columnInt(int index) const
{
    return sqlite3_column_int64(stmt_, index);
}

} // namespace eira::data::sqlite
