#pragma once

#include "data/catalogue/Definitions.h"
#include "data/catalogue/Handles.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace eira::data {

// A table's record buffer. Values follow the field types: texts are cut to
// their width and kept without trailing blanks (leading blanks count), whole
// numbers wrap to their size, a REAL given to a whole-number field is cut
// toward zero and a DECIMAL is rounded half away from zero.
class Record {
public:
    Record() = default;
    explicit Record(const TableDef& table);

    const TableDef& table() const { return *table_; }
    bool isValid() const { return table_ != nullptr; }

    void clear();

    QVariant value(FieldRef field, int element = 1) const { return value(field.field, element); }
    QVariant value(int field, int element = 1) const;
    QString text(FieldRef field, int element = 1) const { return value(field, element).toString(); }
    qint64 number(FieldRef field, int element = 1) const { return value(field, element).toLongLong(); }
    double real(FieldRef field, int element = 1) const { return value(field, element).toDouble(); }
    QByteArray picture(FieldRef field) const { return slots_[size_t(def(field.field).slot)].toByteArray(); }

    void set(FieldRef field, const QVariant& v, int element = 1) { set(field.field, v, element); }
    void set(int field, const QVariant& v, int element = 1);
    // The text a field shows padded to its width (a group: its parts padded).
    QString paddedText(int field) const;

    // Whether every component of the key is blank or zero.
    bool keyIsBlank(const KeyDef& key) const;
    // The values of the given fields, in order; groups as their text.
    QVariantList values(const std::vector<int>& fields) const;

    // Storage slots: one per element of each stored field, memos and pictures included.
    const QVariant& slot(int index) const { return slots_[size_t(index)]; }
    void setSlot(int index, const QVariant& v);
    int slotCount() const { return int(slots_.size()); }

    // Where the record lies in its file and which version was read; 0 for a record not read.
    qint64 position = 0;
    qint64 version = 0;

    // The text image used by free-text filters: text fields padded, in layout order.
    QString textImage() const;

    bool operator==(const Record& other) const { return slots_ == other.slots_; }

    static QVariant normalise(const FieldDef& field, const QVariant& v);
    static QString clipText(const QString& s);

private:
    const FieldDef& def(int field) const { return table_->fields[size_t(field)]; }
    void setGroup(const FieldDef& group, const QString& text);

    const TableDef* table_ = nullptr;
    std::vector<QVariant> slots_;
};

} // namespace eira::data
