#include "data/sqlite/Statement.h"

#include "data/sqlite/Connection.h"
#include "platform/core/Decimal.h"

#include <sqlite3.h>

namespace eira::data::sqlite {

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

void Statement::bindText(int index, const QString& text)
{
    if (index < 1 || size_t(index) > texts_.size()) {
        // Refused by the engine, with its own words.
        connection_.raise(sqlite3_bind_null(stmt_, index));
    }
    // The bytes stay with the statement until bound over or reset: the engine need not copy them.
    QByteArray& held = texts_[size_t(index - 1)];
    QByteArray bytes = text.toUtf8();
    const int rc = sqlite3_bind_text64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_STATIC, SQLITE_UTF8);
    // A refused bind may leave the engine with the text bound before: that one stays.
    if (rc != SQLITE_OK)
        connection_.raise(rc);
    held = std::move(bytes);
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
    if (rc == SQLITE_DONE)
        return false;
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
    for (QByteArray& held : texts_)
        if (!held.isNull())
            held.clear();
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
