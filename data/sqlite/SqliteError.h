#pragma once

#include <QString>

#include <stdexcept>

namespace eira::data::sqlite {

// A failure of the storage engine, with its result code kept so that callers
// can tell a duplicate key or a busy database from a damaged file.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const QString& message)
        : std::runtime_error(message.toStdString()), code_(code), message_(message)
    {}
    int code() const { return code_; }
    int primaryCode() const { return code_ & 0xff; }
    const QString& message() const { return message_; }

private:
    int code_;
    QString message_;
};

} // namespace eira::data::sqlite
