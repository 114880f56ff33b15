#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A thin hold on an outside database through the ODBC driver manager: an environment, a
// connection and statements, each freed by its owner. Values reach a statement only as bound
// parameters, never inside its text. Failures come back as an OdbcError whose text is Norwegian,
// names the data source and carries the driver's own words.
namespace eira::reports::odbc {

struct OdbcError {
    QString text;   // for the user: what failed, on which data source, and the driver's words
    QString driver; // the driver's diagnostics alone
    QString state;  // the first SQLSTATE, "IM002" for a data source that is not configured
    explicit operator bool() const { return !text.isEmpty(); }
};

// How a column is read: texts as wide characters, whole numbers, floating point numbers and
// timestamps as day numbers (platform/core/DayNumber.h). NULL reads as blank or 0.
enum class ColumnKind { Text, Integer, Real, Day };

class Environment {
public:
    Environment();
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    bool isValid() const { return handle_ != nullptr; }
    void* handle() const { return handle_; }
    // The names of the data sources the driver manager knows (the user's and the system's).
    QStringList dataSources() const;

private:
    void* handle_ = nullptr;
};

class Statement;

class Connection {
public:
    // `source` is what messages call the data source: its name, or the file connected to.
    explicit Connection(Environment& environment, QString source);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects with a connection text ("DSN=…;" or "DRIVER=…;DBQ=…;"), read-only when asked,
    // without prompting. False with error() set when it fails.
    bool open(const QString& connectionText, bool readOnly = true);
    // Connects to a database file through a driver (forFile). The file must be a regular file: a
    // pipe or a device would block the driver for ever, so it is refused before the driver sees it.
    bool openFile(const QString& driver, const QString& file, const QString& fileKey = QStringLiteral("DBQ"),
                  bool readOnly = true);
    bool isOpen() const { return connected_; }
    void close();
    const QString& source() const { return source_; }
    const OdbcError& error() const { return error_; }
    void* handle() const { return handle_; }

    // The connection text that names a configured data source; a name with characters that
    // would end or open a value is braced.
    static QString forDataSource(const QString& name);
    // The connection text that names a driver (its name or its library's path) and a database file.
    static QString forFile(const QString& driver, const QString& file,
                           const QString& fileKey = QStringLiteral("DBQ"));
    // A value as a connection text may hold it.
    static QString braced(const QString& value);

private:
    friend class Statement;
    void fail(const QString& what, short handleType, void* handle);

    Environment& environment_;
    QString source_;
    void* handle_ = nullptr;
    bool connected_ = false;
    OdbcError error_;
};

// One statement: prepared, its parameters bound, executed, and its rows fetched one by one.
class Statement {
public:
    explicit Statement(Connection& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepare(const QString& sql);
    // Parameters are numbered from 1 and stay bound until the statement is prepared again.
    void bind(int index, const QVariant& value);
    bool execute();
    // Prepares and executes a statement without parameters.
    bool run(const QString& sql) { return prepare(sql) && execute(); }

    // The next row; false at the end and after a failure (error() tells them apart).
    bool fetch();
    // Column values of the current row, numbered from 1; each column is read at most once a row.
    // A text is read at most `limit` characters long (the rest of a longer one is passed over); a
    // long one comes in pieces sized from the length the driver tells, asking between the pieces
    // whether to stop.
    static constexpr qsizetype kWholeText = -1;
    QString text(int column, qsizetype limit = kWholeText);
    // Asked between the pieces of a long text; true stops the read, which then fails as interrupted.
    void setInterrupt(std::function<bool()> stop) { interrupt_ = std::move(stop); }
    bool interrupted() const { return interrupted_; }
    qint64 integer(int column);
    double real(int column);
    qint32 day(int column);
    QVariant value(int column, ColumnKind kind);

    int columnCount();
    const OdbcError& error() const { return error_; }

private:
    void fail(const QString& what);
    bool check(short rc, const QString& what);

    Connection& connection_;
    void* handle_ = nullptr;
    QString sql_;
    OdbcError error_;
    std::function<bool()> interrupt_;
    bool interrupted_ = false;
    // The bound values live as long as their binding.
    struct Bound;
    std::vector<std::unique_ptr<Bound>> bound_;
};

} // namespace eira::reports::odbc
