#pragma once

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace eira::data {

// One storage slot of a record, kept lean: a number inline, a text or picture as Qt holds it, or a
// text still as the bytes of the row it was read from (kept by the record), made into a QString only
// when it is asked for. A page of records read for a few of their fields then makes no text nor
// QVariant for the others. What a slot gives back is exactly the QVariant put in, or read.
class RecordSlot {
public:
    enum class Kind : quint8 { Null, Whole, Real, Decimal, Text, Bytes, RowText, Other };

    RecordSlot() noexcept : whole_(0) {}
    RecordSlot(const QVariant& v) { take(v); } // NOLINT(google-explicit-constructor): a slot takes a value
    RecordSlot(const RecordSlot& other) { takeFrom(other); }
    RecordSlot(RecordSlot&& other) noexcept { takeFrom(std::move(other)); }
    ~RecordSlot() { drop(); }
    RecordSlot& operator=(const RecordSlot& other)
    {
        if (this != &other) {
            drop();
            takeFrom(other);
        }
        return *this;
    }
    RecordSlot& operator=(RecordSlot&& other) noexcept
    {
        if (this != &other) {
            drop();
            takeFrom(std::move(other));
        }
        return *this;
    }
    RecordSlot& operator=(const QVariant& v)
    {
        drop();
        take(v);
        return *this;
    }

    // Set in place, on a slot that holds nothing that needs releasing (a Null, a number or a row text).
    void setWhole(qint64 v)
    {
        kind_ = Kind::Whole;
        whole_ = v;
    }
    void setReal(double v)
    {
        kind_ = Kind::Real;
        real_ = v;
    }
    void setDecimal(qint64 units, int scale)
    {
        kind_ = Kind::Decimal;
        whole_ = units;
        scale_ = qint8(scale);
    }
    // A text held as `size` bytes of UTF-8 at `at` in the record's copy of its row.
    void setRowText(quint32 at, quint32 size)
    {
        kind_ = Kind::RowText;
        range_ = {at, size};
    }
    // Set whatever the slot held: the same as taking a QVariant of the value, without making one.
    void assignWhole(qint64 v)
    {
        release();
        setWhole(v);
    }
    void assignReal(double v)
    {
        release();
        setReal(v);
    }
    void assignText(QString v)
    {
        if (kind_ == Kind::Text) {
            text_ = std::move(v);
            return;
        }
        release();
        kind_ = Kind::Text;
        new (&text_) QString(std::move(v));
    }

    Kind kind() const { return kind_; }
    // Whether the slot holds a value that must be released before it is set in place.
    bool ownsValue() const { return kind_ == Kind::Text || kind_ == Kind::Bytes || kind_ == Kind::Other; }
    qint64 whole() const { return whole_; }
    double real() const { return real_; }
    platform::Decimal decimal() const { return platform::Decimal::fromUnits(whole_, scale_); }

    // The value as a QVariant; `row` is the record's copy of its row's texts.
    QVariant toVariant(const char* row) const
    {
        switch (kind_) {
        case Kind::Null:
            return {};
        case Kind::Whole:
            return QVariant(qint64(whole_));
        case Kind::Real:
            return QVariant(real_);
        case Kind::Decimal:
            return QVariant::fromValue(decimal());
        case Kind::Text:
            return QVariant(text_);
        case Kind::Bytes:
            return QVariant(bytes_);
        case Kind::RowText:
            return QVariant(rowText(row));
        case Kind::Other:
            break;
        }
        return *other_;
    }
    // The text of a text slot (Text or RowText), without a QVariant between.
    QString text(const char* row) const { return kind_ == Kind::RowText ? rowText(row) : text_; }
    // A Text slot's text where the slot holds it, and a RowText slot's UTF-8 bytes where the record's copy
    // of its row holds them: for writing a text as it is, without a copy.
    const QString& heldText() const { return text_; }
    std::string_view rowBytes(const char* row) const
    {
        return row ? std::string_view(row + range_.at, range_.size) : std::string_view();
    }

private:
    QString rowText(const char* row) const
    {
        // Never a null pointer, so that an empty text reads as the engine's empty text did: empty, not null.
        return QString::fromUtf8(row ? row + range_.at : "", qsizetype(range_.size));
    }

    void take(const QVariant& v)
    {
        if (v.metaType() == QMetaType::fromType<platform::Decimal>()) {
            const platform::Decimal d = v.value<platform::Decimal>();
            if (d.isValid()) {
                setDecimal(d.units(), d.scale());
                return;
            }
        }
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            kind_ = Kind::Null;
            whole_ = 0;
            return;
        case QMetaType::LongLong:
            setWhole(v.toLongLong());
            return;
        case QMetaType::Double:
            setReal(v.toDouble());
            return;
        case QMetaType::QString:
            kind_ = Kind::Text;
            new (&text_) QString(v.toString());
            return;
        case QMetaType::QByteArray:
            kind_ = Kind::Bytes;
            new (&bytes_) QByteArray(v.toByteArray());
            return;
        default:
            kind_ = Kind::Other;
            other_ = new QVariant(v);
            return;
        }
    }
    // Copies, or moves leaving `other` Null.
    template <class Slot> void takeFrom(Slot&& other)
    {
        constexpr bool moving = !std::is_lvalue_reference_v<Slot>;
        kind_ = other.kind_;
        scale_ = other.scale_;
        switch (kind_) {
        case Kind::Text:
            new (&text_) QString(std::forward<Slot>(other).text_);
            break;
        case Kind::Bytes:
            new (&bytes_) QByteArray(std::forward<Slot>(other).bytes_);
            break;
        case Kind::Other:
            if constexpr (moving) {
                other_ = std::exchange(other.other_, nullptr);
            } else {
                other_ = new QVariant(*other.other_);
            }
            break;
        case Kind::RowText:
            range_ = other.range_;
            break;
        default:
            whole_ = other.whole_;
            break;
        }
        if constexpr (moving) {
            other.drop();
            other.kind_ = Kind::Null;
            other.whole_ = 0;
        }
    }
    // Leaves a slot that held a value needing release as a Null, to be set in place.
    void release() noexcept
    {
        if (ownsValue()) {
            drop();
            kind_ = Kind::Null;
            whole_ = 0;
        }
    }
    void drop() noexcept
    {
        switch (kind_) {
        case Kind::Text:
            text_.~QString();
            break;
        case Kind::Bytes:
            bytes_.~QByteArray();
            break;
        case Kind::Other:
            delete other_;
            break;
        default:
            break;
        }
    }

    struct Range {
        quint32 at;
        quint32 size;
    };
    union {
        qint64 whole_; // a whole number, or a DECIMAL's units
        double real_;
        Range range_;
        QString text_;
        QByteArray bytes_;
        QVariant* other_; // any other value given, kept as given
    };
    qint8 scale_ = 0; // a DECIMAL's
    Kind kind_ = Kind::Null;
};

} // namespace eira::data
