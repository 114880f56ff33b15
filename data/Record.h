#pragma once

#include "data/MadeUnder.h"
#include "data/RecordSlot.h"
#include "data/catalogue/Definitions.h"
#include "data/catalogue/Handles.h"
#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace eira::data {

class FileManager;
class RelationManager;

// The outcome of a checked assignment. A refused value leaves the field as it
// was, and the message names the field ("Verdien «1000» passer ikke i feltet
// BYG:BRUTTO_NETTO.").
struct Assignment {
    bool ok = true;
    QString message;

    explicit operator bool() const { return ok; }
};

// Whether a handle belongs to the table. A handle of another table would name
// some other field of the record, or none: in a build with assertions that is
// fatal, otherwise it is logged and the access is refused.
bool isOwnHandle(const TableDef& table, FieldRef field);
bool isOwnHandle(const TableDef& table, KeyRef key);

// A table's record buffer. Values follow the field types: texts are cut to
// their width in characters and kept without trailing blanks (leading blanks
// count); a REAL given to a whole-number field is cut toward zero; a DECIMAL
// holds a platform::Decimal at the field's scale, and a double given to it is
// rounded half away from zero to that scale.
//
// set() keeps the original's assignment: whole numbers wrap to their size. It
// refuses (leaves the field as it was, with a warning in the log) only what
// no field can hold: a DECIMAL beyond its digits, and NaN or an infinity in a
// REAL or DECIMAL. Computations use trySet(), which refuses every value that
// does not fit its field, whole numbers beyond their size and texts that are
// no number included, and says why.
class Record {
public:
    Record() = default;
    explicit Record(const TableDef& table);

    const TableDef& table() const { return *table_; }
    bool isValid() const { return table_ != nullptr; }

    void clear();

    // A DECIMAL reads as the nearest double here; decimal() gives it exactly.
    QVariant value(FieldRef field, int element = 1) const;
    // As value() would give them, without a QVariant between where the slot holds the kind asked for.
    QString text(FieldRef field, int element = 1) const;
    qint64 number(FieldRef field, int element = 1) const;
    double real(FieldRef field, int element = 1) const;
    // A DECIMAL exactly; a REAL as the decimal it is written as; a whole number as it is.
    platform::Decimal decimal(FieldRef field, int element = 1) const;
    QByteArray picture(FieldRef field) const;

    void set(FieldRef field, const QVariant& v, int element = 1);
    void set(FieldRef field, const platform::Decimal& v, int element = 1)
    {
        set(field, QVariant::fromValue(v), element);
    }
    // As set() of the same value, without a QVariant between where the field is of the value's kind: a
    // text to a text field, a whole number to a whole-number field, a double to a REAL. A run writes such
    // fields hundreds of thousands of times. Any other field takes the value as set() takes it.
    void setText(FieldRef field, const QString& v, int element = 1);
    void setNumber(FieldRef field, qint64 v, int element = 1);
    void setReal(FieldRef field, double v, int element = 1);
    [[nodiscard]] Assignment trySet(FieldRef field, const QVariant& v, int element = 1);
    [[nodiscard]] Assignment trySet(FieldRef field, const platform::Decimal& v, int element = 1)
    {
        return trySet(field, QVariant::fromValue(v), element);
    }
    // Sets the i-th component (from 0) of a key, a group among them as its text.
    void setKeyComponent(KeyRef key, int component, const QVariant& v);

    // Whether every component of the key is blank or zero.
    bool keyIsBlank(const KeyDef& key) const;

    // Storage slots: one per element of each stored field, memos and pictures
    // included. A DECIMAL slot holds a platform::Decimal at the field's scale.
    QVariant slot(int index) const { return slots_[size_t(index)].toVariant(row_.constData()); }
    void setSlot(int index, const QVariant& v);
    int slotCount() const { return int(slots_.size()); }

    // Where the record lies in its file and which version was read; 0 for a record not read.
    qint64 position = 0;
    qint64 version = 0;
    // The stored rows this station read that the record is made under (FileManager::madeUnder()), checked
    // as it is written; no part of its values, and gone with them when it is cleared.
    std::vector<MadeUnder> madeUnder;

    // The text image used by free-text filters: text fields padded, in layout order; the memos too unless
    // left out.
    QString textImage(bool memos = true) const;

    bool operator==(const Record& other) const;

    // A value as a field holds it after set() (a DECIMAL as a platform::Decimal);
    // an invalid QVariant for a value that set() refuses.
    static QVariant normalise(const FieldDef& field, const QVariant& v);
    // A value as read from storage, where a DECIMAL is kept as a whole number of its units.
    static QVariant fromStorage(const FieldDef& field, const QVariant& v);
    static QString clipText(const QString& s);
    // Whether a value as a field holds it names nothing: a text of blanks, or zero.
    static bool blankValue(const QVariant& v);
    // What messages call a field: "BYG:BRUTTO_NETTO".
    static QString fieldName(const TableDef& table, int field);

private:
    // The data layer addresses fields by their index in the catalogue.
    friend class FileManager;
    friend class RelationManager;

    // A record without slots, which the data layer makes itself, straight from a stored row: blanking
    // them first would only be undone.
    struct Unfilled {};
    Record(const TableDef& table, Unfilled);

    QVariant value(int field, int element = 1) const;
    // The slot of a plain field that is no DECIMAL (whose value() is a double), or none (a group, another
    // table's handle, which value() refuses).
    const RecordSlot* plainSlot(FieldRef field, int element) const;
    // The field of a handle of this table that is no group, with the element given; none for any other,
    // which set() refuses with its message.
    const FieldDef* settable(FieldRef field, int element) const;
    // A slot's DECIMAL, and a text slot's text, without a QVariant between where the slot allows.
    platform::Decimal decimalIn(const RecordSlot& slot) const;
    QString textIn(const RecordSlot& slot) const;
    void set(int field, const QVariant& v, int element = 1);
    // Blanks a field (a group: its parts), as a new record holds it.
    void blankField(int field);

    // What is known of the stored row: the file it was read from or written to (0: none), the position
    // and version it had then, and the slots assigned since. While the record still stands at that
    // position and version, every slot not assigned holds what that row holds, so that an update need
    // write only the slots assigned.
    void markAssigned(size_t slot)
    {
        if (assigned_.empty())
            assigned_.resize((slots_.size() + 63) / 64);
        assigned_[slot / 64] |= quint64(1) << (slot % 64);
    }
    bool wasAssigned(size_t slot) const
    {
        return !assigned_.empty() && (assigned_[slot / 64] >> (slot % 64) & 1) != 0;
    }
    // The record now holds exactly what the row of `source` at its position and version holds.
    void matchesStored(quint64 source)
    {
        source_ = source;
        sourcePosition_ = position;
        sourceVersion_ = version;
        assigned_.clear();
    }
    bool knowsStored(quint64 source) const
    {
        return source != 0 && source_ == source && sourcePosition_ == position && sourceVersion_ == version &&
               position != 0 && qsizetype(slots_.size()) == table_->slotCount;
    }
    Assignment assign(int field, const QVariant& v, int element, bool checked);
    // The text a field shows padded to its width (a group: its parts padded).
    QString paddedText(int field) const;

    const FieldDef& def(int field) const { return table_->fields[size_t(field)]; }
    bool setGroup(const FieldDef& group, const QString& text, bool checked, Assignment& outcome);

    const TableDef* table_ = nullptr;
    std::vector<RecordSlot> slots_;
    // The texts of the row read, as the engine gave them, which RecordSlot::RowText slots point into.
    QByteArray row_;
    quint64 source_ = 0;
    qint64 sourcePosition_ = 0;
    qint64 sourceVersion_ = 0;
    std::vector<quint64> assigned_; // a bit per slot; empty while none is
    // Whether only some fields were read from the row, the others left blank: such a record may only write
    // what was assigned since, back to the row it was read from.
    bool partial_ = false;
};

} // namespace eira::data
