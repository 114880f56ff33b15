#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace eira::data::sqlite {

class Connection;

// A prepared statement: bind by position from 1, step, read columns from 0.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values, int first = 1);
    // As bind() binds a QVariant of the same value, without making one.
    void bindWhole(int index, qint64 value);
    void bindReal(int index, double value);
    void bindText(int index, QStringView text);
    // A text already in UTF-8, as a row read from the engine holds it.
    void bindUtf8(int index, const char* bytes, qsizetype size);
    // Returns true while a row is there.
    bool step();
    void execute(); // steps to the end; throws on failure
    void reset();

    int columnCount() const;
    QVariant column(int index) const;
    qint64 columnInt(int index) const;
    // For reading many columns of many rows without a QVariant between the engine and the record.
    sqlite3_stmt* handle() const { return stmt_; }

private:
    // Room for the bytes of a text, kept from text to text: it grows to the longest, and holds nothing but
    // what was written into it (no blanking first, no size to keep up as a QByteArray does).
    struct HeldText {
        std::unique_ptr<char[]> bytes;
        qsizetype room = 0;

        char* atLeast(qsizetype size)
        {
            if (room < size) {
                bytes.reset(new char[size_t(size)]);
                room = size;
            }
            return bytes.get();
        }
    };
    // Binds the first `size` bytes of next_ in place of the parameter's text; next_ then holds the room
    // of the bytes bound before.
    void bindHeld(int index, qsizetype size);

    Connection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
    // The texts bound, kept until they are bound over or the statement is reset, so that the engine reads
    // them where they are rather than copying each.
    // Their room is kept when the statement is reset (the engine then reads them no more), and the next
    // texts are written into it: a run that writes thousands of rows through a statement makes no
    // allocation for each text it binds.
    std::vector<HeldText> texts_;
    // The bytes of a text being bound, which become the parameter's only once the engine took them.
    HeldText next_;
};

} // namespace eira::data::sqlite
