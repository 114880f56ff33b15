/*
 * Wraps the ODBC C interface in objects that own one handle each: an environment, a connection
 * made in it and a statement made on that connection. They must be destroyed in the reverse order,
 * as ODBC ties each handle to its parent. A statement goes through prepare, bind, execute and
 * fetch, after which the typed readers take the columns of the current row. A failing call gathers
 * the driver's diagnostics into the object's error, and a statement's error blocks execute and
 * fetch until the next prepare clears it.
 */
#include "reports/core/Odbc.h"

#include "platform/core/DayNumber.h"
#include "platform/core/RegularFile.h"

#include <QDate>
#include <QFile>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace eira::reports::odbc {

namespace {

// The casts below only reinterpret pointers, so a platform with four-byte SQLWCHAR must fail to
// build rather than garble texts.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "wide ODBC texts are read as UTF-16");

// The pointer lasts only while the string lives unchanged. The text ends in a zero, which is what
// lets callers pass SQL_NTS for its length.
const SQLWCHAR* odbcWide(const QString& s)
{
    return reinterpret_cast<const SQLWCHAR*>(s.utf16());
}

// The length counts UTF-16 units, not bytes.
QString odbcFromWide(const SQLWCHAR* s, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), length);
}

// The driver's diagnostics of a handle, each "[state] message" on a line of its own.
OdbcError odbcDiagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    OdbcError e;
    QStringList lines;
    // Diagnostic records are numbered from 1 and read until the driver has no more. A null handle
    // skips the loop and gives an empty error.
    for (SQLSMALLINT i = 1; handle; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        const QString st = odbcFromWide(state, 5);
        if (e.state.isEmpty())
            e.state = st;
        // The driver tells the full length even of a message it had to cut, so a text of 1500
        // characters must be read as the 1023 that fit.
        const qsizetype shown = std::min<qsizetype>(length, qsizetype(std::size(message)) - 1);
        lines << QStringLiteral("[%1] %2").arg(st, odbcFromWide(message, shown).trimmed());
    }
    e.driver = lines.join(QLatin1Char('\n'));
    return e;
}

} // namespace

// ---------------------------------------------------------------- environment

Environment::Environment()
{
    SQLHANDLE env = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return;
    // The version must be set before any connection is allocated from the environment. The handle
    // is kept only when this succeeds, so a non-null handle_ is ready for use.
    if (!SQL_SUCCEEDED(
            SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return;
    }
    handle_ = env;
}

Environment::~Environment()
{
    if (handle_)
        SQLFreeHandle(SQL_HANDLE_ENV, handle_);
}

QStringList Environment::dataSources() const
{
    QStringList names;
    if (!handle_)
        return names;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLSMALLINT nameLength = 0;
        SQLWCHAR description[512] = {};
        SQLSMALLINT descriptionLength = 0;
        // Any failure ends the list, not just its natural end, and the names found so far are
        // returned.
        const SQLRETURN rc =
            SQLDataSourcesW(handle_, direction, name, SQLSMALLINT(std::size(name)), &nameLength, description,
                            SQLSMALLINT(std::size(description)), &descriptionLength);
        if (!SQL_SUCCEEDED(rc))
            break;
        names << odbcFromWide(name, std::min<qsizetype>(nameLength, SQL_MAX_DSN_LENGTH));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

// ---------------------------------------------------------------- connection

Connection::Connection(Environment& environment, QString source)
    : environment_(environment), source_(std::move(source))
{}

Connection::~Connection()
{
    close();
}

// Disconnecting must come first, as ODBC refuses to free a connected handle. The two tests are
// separate because a failed connect leaves a handle that was never connected; calling this again
// does nothing.
void Connection::close()
{
    if (connected_)
        SQLDisconnect(handle_);
    connected_ = false;
    if (handle_)
        SQLFreeHandle(SQL_HANDLE_DBC, handle_);
    handle_ = nullptr;
}

// Must follow the failed call directly: another ODBC call on the same handle would replace the
// diagnostics read here.
void Connection::fail(const QString& what, short handleType, void* handle)
{
    error_ = odbcDiagnostics(handleType, handle);
    error_.text = error_.driver.isEmpty() ? what : what + QLatin1Char('\n') + error_.driver;
}

// An earlier connection is closed first, so statements made on it must be gone by then.
bool Connection::open(const QString& connectionText, bool readOnly)
{
    close();
    error_ = {};
    const QString cannot = QStringLiteral("Kan ikke koble til datakilden «%1».").arg(source_);
    if (!environment_.isValid()) {
        error_.text = cannot + QStringLiteral("\nODBC-driverbehandleren kunne ikke startes.");
        return false;
    }
    SQLHANDLE dbc = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_.handle(), &dbc))) {
        fail(cannot, SQL_HANDLE_ENV, environment_.handle());
        return false;
    }
    // Stored before connecting, so that close() frees the handle also when the connect fails.
    handle_ = dbc;
    // The source is only read: a driver that honours the mode refuses any write.
    if (readOnly)
        SQLSetConnectAttrW(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // Waits at most 15 seconds for the login, and must be set before connecting. The result is not
    // checked, so a driver without this attribute can still connect.
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(15)), 0);
    SQLWCHAR out[1024] = {};
    SQLSMALLINT outLength = 0;
    // With SQL_DRIVER_NOPROMPT the driver opens no dialog: missing details make the connect fail
    // instead. The const_cast is needed because the ODBC signature lacks const for an input text.
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(odbcWide(connectionText)), SQL_NTS, out,
                          SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        fail(cannot, SQL_HANDLE_DBC, dbc);
        return false;
    }
    connected_ = true;
    return true;
}

bool Connection::openFile(const QString& driver, const QString& file, const QString& fileKey, bool readOnly)
{
    close();
    error_ = {};
    QFile probe;
    // Opening the file here first gives a plain reason when it cannot be read, in place of
    // whatever the driver would say. It is closed again before the driver opens it itself.
    if (const QString why = platform::RegularFile::open(probe, file); !why.isEmpty()) {
        error_.text = QStringLiteral("Kan ikke koble til datakilden «%1»: %2.").arg(source_, why);
        return false;
    }
    probe.close();
    return open(forFile(driver, file, fileKey), readOnly);
}

// The value a;b becomes {a;b}, a}b becomes {a}}b}, and an empty one becomes {}. The test for empty
// must stay first, since front() and back() need a character.
QString Connection::braced(const QString& value)
{
    // Only what would end the value or open a braced one needs the braces: a driver that reads the
    // text itself may take them literally.
    bool needs = value.isEmpty() || value.front().isSpace() || value.back().isSpace();
    for (QChar c : value)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            needs = true;
    if (!needs)
        return value;
    QString inner = value;
    inner.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + inner + QLatin1Char('}');
}

QString Connection::forDataSource(const QString& name)
{
    return QStringLiteral("DSN=%1;").arg(braced(name));
}

// The key goes in as it stands, so it must be a plain keyword: D, DBQ and x.mdb give
// DRIVER=D;DBQ=x.mdb;.
QString Connection::forFile(const QString& driver, const QString& file, const QString& fileKey)
{
    return QStringLiteral("DRIVER=%1;%2=%3;").arg(braced(driver), fileKey, braced(file));
}

// ---------------------------------------------------------------- statement

struct Statement::Bound {
    // One parameter's value and its indicator. SQLBindParameter stores only their addresses and
    // SQLExecute reads through them, so this must live until the parameters are reset.
    SQLSMALLINT cType = SQL_C_DEFAULT;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 0;
    qint64 integer = 0;
    double real = 0;
    std::u16string text;
    SQLLEN indicator = 0;
};

// On a closed connection, or when the allocation fails, handle_ stays null and prepare reports it.
Statement::Statement(Connection& connection) : connection_(connection)
{
    SQLHANDLE stmt = SQL_NULL_HANDLE;
    if (connection.isOpen() && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.handle(), &stmt)))
        handle_ = stmt;
}

Statement::~Statement()
{
    if (handle_)
        SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

// Without a statement handle the connection is asked instead, since a failed allocation leaves its
// diagnostics there.
void Statement::fail(const QString& what)
{
    error_ = handle_ ? odbcDiagnostics(SQL_HANDLE_STMT, handle_)
                     : odbcDiagnostics(SQL_HANDLE_DBC, connection_.handle());
    const QString head = QStringLiteral("%1 (datakilden «%2»).").arg(what, connection_.source());
    error_.text = error_.driver.isEmpty() ? head : head + QLatin1Char('\n') + error_.driver;
}

// Success with a warning counts as success. SQL_NO_DATA does not, so execute and fetch sort it out
// before calling this.
bool Statement::check(short rc, const QString& what)
{
    if (SQL_SUCCEEDED(rc))
        return true;
    fail(what);
    return false;
}

bool Statement::prepare(const QString& sql)
{
    error_ = {};
    sql_ = sql;
    if (!handle_) {
        fail(QStringLiteral("Kan ikke lage en spørring"));
        return false;
    }
    // The cursor is closed and the parameters are reset before bound_ is cleared; otherwise the
    // driver would keep addresses of freed memory.
    SQLFreeStmt(handle_, SQL_CLOSE);
    SQLFreeStmt(handle_, SQL_RESET_PARAMS);
    bound_.clear();
    return check(SQLPrepareW(handle_, const_cast<SQLWCHAR*>(odbcWide(sql)), SQL_NTS),
                 QStringLiteral("Kan ikke forberede spørringen «%1»").arg(sql));
}

// Parameters count from 1 and are bound after prepare, which drops earlier ones. A failure is only
// recorded here; execute then refuses to run.
void Statement::bind(int index, const QVariant& value)
{
    if (!handle_)
        return;
    // Allocated on its own, so that its address stays put when bound_ grows.
    auto b = std::make_unique<Bound>();
    SQLPOINTER data = nullptr;
    SQLLEN bufferLength = 0;
    if (value.isNull()) {
        b->cType = SQL_C_WCHAR;
        b->sqlType = SQL_WVARCHAR;
        // A null has no length, but some drivers refuse a character parameter of size 0.
        b->size = 1;
        b->indicator = SQL_NULL_DATA;
        data = b->text.data();
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        b->cType = SQL_C_DOUBLE;
        b->sqlType = SQL_DOUBLE;
        b->real = value.toDouble();
        data = &b->real;
    } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString s = value.toString();
        b->text.assign(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
        b->text.push_back(u'\0');
        b->cType = SQL_C_WCHAR;
        b->sqlType = SQL_WVARCHAR;
        // The size counts characters, the indicator bytes without the terminator, and the buffer
        // length bytes with it: "Oslo" gives 4, 8 and 10. An empty text has size 1 but indicator
        // 0, which keeps it apart from a null.
        b->size = SQLULEN(std::max<qsizetype>(s.size(), 1));
        b->indicator = SQLLEN(s.size() * qsizetype(sizeof(SQLWCHAR)));
        bufferLength = SQLLEN(b->text.size() * sizeof(SQLWCHAR));
        data = b->text.data();
    } else {
        // Whatever is left goes in as a 64-bit integer; a value that QVariant cannot convert would
        // arrive as 0.
        b->cType = SQL_C_SBIGINT;
        b->sqlType = SQL_BIGINT;
        b->integer = value.toLongLong();
        data = &b->integer;
    }
    const SQLRETURN rc = SQLBindParameter(handle_, SQLUSMALLINT(index), SQL_PARAM_INPUT, b->cType, b->sqlType,
                                          b->size, 0, data, bufferLength, &b->indicator);
    if (!SQL_SUCCEEDED(rc))
        fail(QStringLiteral("Kan ikke binde verdi %1 i spørringen «%2»").arg(index).arg(sql_));
    bound_.push_back(std::move(b));
}

// An open cursor is not closed here, so a query that returned rows must be prepared again before
// its next run.
bool Statement::execute()
{
    if (error_)
        return false;
    if (!handle_) {
        fail(QStringLiteral("Kan ikke lage en spørring"));
        return false;
    }
    const SQLRETURN rc = SQLExecute(handle_);
    // A statement that touches no row is no failure.
    if (rc == SQL_NO_DATA)
        return true;
    return check(rc, QStringLiteral("Kan ikke utføre spørringen «%1»").arg(sql_));
}

// False means either the end of the rows or a failure; only the error tells them apart.
bool Statement::fetch()
{
    if (!handle_ || error_)
        return false;
    const SQLRETURN rc = SQLFetch(handle_);
    if (rc == SQL_NO_DATA)
        return false;
    return check(rc, QStringLiteral("Kan ikke lese raden etter spørringen «%1»").arg(sql_));
}

int Statement::columnCount()
{
    SQLSMALLINT n = 0;
    if (handle_)
        SQLNumResultCols(handle_, &n);
    return n;
}

// A negative limit reads the whole value. NULL gives a blank text, and a failure or interruption
// gives what had come by then, with the error set. Read a column once per row: ODBC hands out a
// long value in parts and has nothing left the second time.
QString Statement::text(int column, qsizetype limit)
{
    // Read in as few calls as the driver allows: a driver may convert the whole value again on each
    // call, so that small pieces of a long value cost the square of its length.
    std::u16string out;
    SQLWCHAR first[256];
    std::vector<SQLWCHAR> more;
    SQLWCHAR* buffer = first;
    qsizetype capacity = qsizetype(std::size(first)) - 1; // characters, besides the terminator
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(handle_, SQLUSMALLINT(column), SQL_C_WCHAR, buffer,
                                        SQLLEN((capacity + 1) * qsizetype(sizeof(SQLWCHAR))), &indicator);
        if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            fail(QStringLiteral("Kan ikke lese kolonne %1 etter spørringen «%2»").arg(column).arg(sql_));
            break;
        }
        const bool known = indicator != SQL_NO_TOTAL;
        // The indicator tells what remained before this call, not what was copied. For 1000
        // characters the first call tells 2000 bytes and fills 255 characters, so the second asks
        // for the other 745.
        const qsizetype available = known ? qsizetype(indicator / SQLLEN(sizeof(SQLWCHAR))) : -1;
        const qsizetype got = !known || available > capacity ? capacity : available;
        out.append(reinterpret_cast<const char16_t*>(buffer), size_t(got));
        // Plain SQL_SUCCESS means the rest of the value fitted; a cut one comes with
        // SQL_SUCCESS_WITH_INFO.
        if (rc == SQL_SUCCESS || (limit >= 0 && qsizetype(out.size()) >= limit))
            break;
        // Asked only between pieces, so a value that fits the first buffer is never interrupted.
        if (interrupt_ && interrupt_()) {
            interrupted_ = true;
            fail(QStringLiteral("Lesingen ble avbrutt i kolonne %1 etter spørringen «%2»")
                     .arg(column)
                     .arg(sql_));
            break;
        }
        // The rest at once when its length is told; else pieces that grow with what has come.
        qsizetype next = known ? available - got : std::max<qsizetype>(qsizetype(out.size()), 4096);
        if (limit >= 0)
            next = std::min(next, limit - qsizetype(out.size()));
        // Keeps room for at least one character, so that another call can make progress.
        next = std::max<qsizetype>(next, 1);
        more.resize(size_t(next) + 1);
        // Taken anew after each resize, which may move the storage.
        buffer = more.data();
        capacity = next;
    }
    // The first buffer ignores the limit: with a limit of 100 it may bring 255 characters, which
    // are cut here.
    if (limit >= 0 && qsizetype(out.size()) > limit) {
        out.resize(size_t(limit));
        // Half a character is none.
        if (!out.empty() && QChar::isHighSurrogate(out.back()))
            out.pop_back();
    }
    return QString::fromUtf16(out.data(), qsizetype(out.size()));
}

// NULL reads as 0, just like a stored zero; a failure also gives 0 but sets the error.
qint64 Statement::integer(int column)
{
    SQLBIGINT v = 0;
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(handle_, SQLUSMALLINT(column), SQL_C_SBIGINT, &v, sizeof(v), &indicator);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(QStringLiteral("Kan ikke lese kolonne %1 som tall etter spørringen «%2»").arg(column).arg(sql_));
    return SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA ? qint64(v) : 0;
}

double Statement::real(int column)
{
    double v = 0;
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(handle_, SQLUSMALLINT(column), SQL_C_DOUBLE, &v, sizeof(v), &indicator);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(QStringLiteral("Kan ikke lese kolonne %1 som tall etter spørringen «%2»").arg(column).arg(sql_));
    return SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA ? v : 0;
}

// Only the date part counts, so any time of day is dropped. NULL and failures give 0, the number
// for no day.
qint32 Statement::day(int column)
{
    SQL_TIMESTAMP_STRUCT t;
    std::memset(&t, 0, sizeof(t));
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        SQLGetData(handle_, SQLUSMALLINT(column), SQL_C_TYPE_TIMESTAMP, &t, sizeof(t), &indicator);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(QStringLiteral("Kan ikke lese kolonne %1 som tidspunkt etter spørringen «%2»")
                 .arg(column)
                 .arg(sql_));
    if (!SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA)
        return 0;
    return platform::dayNumber(QDate(t.year, t.month, t.day));
}

// A NULL column comes back as blank text or 0, not as a null variant, so binding the result
// elsewhere does not store NULL again.
QVariant Statement::value(int column, ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
        return text(column);
    case ColumnKind::Integer:
        return integer(column);
    case ColumnKind::Real:
        return real(column);
    case ColumnKind::Day:
        break;
    }
    return day(column);
}

} // namespace eira::reports::odbc
