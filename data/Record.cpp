/*
 * Keeps one row of a table as typed slots and decides what a value turns into when it is put into
 * a field. Assignments by field and values read from storage go through convert(), or through
 * typed setters that follow its rules for the plain cases. set() logs a refusal while trySet()
 * hands it back, and both leave the final store to assign(). Reading goes from slot to value, and
 * since a slot's text may lie in the row's bytes, slots are read together with row_. Handles are
 * checked against the record's table first, whereas functions taking a plain field number use it
 * as given.
 */
#include "data/Record.h"

#include "data/catalogue/Catalogue.h"
#include "platform/core/Characters.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace eira::data {

using platform::Decimal;

namespace {

// The blank must have the type the field's other values have, since later reads choose their way
// by it. The default takes the whole-number types; a group never gets here, because blankSlots()
// skips it.
QVariant blankOf(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo:
        return QString();
    case FieldType::Picture:
        return QByteArray();
    case FieldType::Real:
        return 0.0;
    case FieldType::Decimal:
        // Zero carries the field's own number of decimals, so a blank has the same scale as an
        // amount assigned later.
        return QVariant::fromValue(Decimal::fromUnits(0, f.places));
    default:
        return qint64(0);
    }
}

bool isDecimal(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Decimal>();
}

// A value given to a numeric field, as what it is.
struct Number {
    // Tells which of the members below holds the value; the others stay at zero. NotANumber is
    // kept apart from 0 so that a checked assignment can refuse it while an unchecked one stores
    // 0.
    enum Kind { Whole, Real, Exact, NotANumber } kind = Whole;
    qint64 whole = 0;
    double real = 0;
    Decimal exact;
};

// Text is tried as a whole number, then as a Decimal, and only then as a double. The order keeps
// what can be exact exact: 9007199254740993 read as a double would come out as 9007199254740992.
Number numberOf(const QVariant& v)
{
    Number n;
    if (isDecimal(v)) {
        n.kind = Number::Exact;
        n.exact = v.value<Decimal>();
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        n.kind = Number::Real;
        n.real = v.toDouble();
    } else if (v.typeId() == QMetaType::QString) {
        // A text given to a number reads as the value of a typed entry; a blank one is 0.
        const QString s = v.toString().trimmed();
        bool ok = s.isEmpty();
        if (!ok)
            n.whole = s.toLongLong(&ok);
        if (ok)
            return n;
        if (const std::optional<Decimal> d = Decimal::fromText(s)) {
            n.kind = Number::Exact;
            n.exact = *d;
            return n;
        }
        n.real = s.toDouble(&ok);
        n.kind = ok ? Number::Real : Number::NotANumber;
    } else {
        // Whole numbers of other types and booleans end here, and so does an invalid QVariant,
        // which toLongLong() gives as 0.
        n.whole = v.toLongLong();
    }
    return n;
}

// A whole number toward zero; std::nullopt when there is none within 64 bits.
std::optional<qint64> wholeOf(const Number& n)
{
    switch (n.kind) {
    case Number::Whole:
        return n.whole;
    case Number::Real: {
        const double d = std::trunc(n.real);
        // Casting a double outside the 64-bit range is undefined, so the limit stands a little
        // inside it (2^63 is about 9.223e18). NaN and infinities are stopped by the same test.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return std::nullopt;
        return qint64(d);
    }
    case Number::Exact:
        // With no decimals left the units are the number itself; 12.75 becomes 12.
        if (const Decimal d = n.exact.truncated(0); d.isValid())
            return d.units();
        return std::nullopt;
    case Number::NotANumber:
        break;
    }
    return std::nullopt;
}

// Int is the field's width, but the result is a qint64 for each width, as in blankOf(). A value of
// 300 for a quint8 is refused when checked and becomes 44 (300 - 256) when not. A value with no
// whole number within reach is refused when checked and 0 when not.
template <class Int> QVariant wholeValue(const Number& n, bool checked)
{
    const std::optional<qint64> w = wholeOf(n);
    if (!w)
        return checked ? QVariant() : QVariant(qint64(0));
    // The limits are compared as qint64, which holds for the 8, 16 and 32-bit types used here; an
    // unsigned 64-bit Int would turn its upper limit into -1.
    if (checked &&
        (*w < qint64(std::numeric_limits<Int>::min()) || *w > qint64(std::numeric_limits<Int>::max())))
        return {};
    // Unchecked, a whole number wraps to the field's size as the original's assignment does.
    return qint64(Int(*w));
}

// An invalid QVariant is the answer for a refused value, and callers must test for it even when
// checked is false. Text is cut in both modes; checked matters for numbers, where it refuses what
// would otherwise wrap or become 0.
QVariant convert(const FieldDef& f, const QVariant& v, bool checked)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo: {
        // Fifteen significant digits keep binary rounding out of the text: 0.1 + 0.2 is stored as
        // 0.3 and not as 0.30000000000000004.
        const QString s =
            v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
        // The cut comes before the clip because it can lay bare new trailing spaces: "ab  cd" cut
        // to four characters is "ab  ", which is stored as "ab".
        return Record::clipText(platform::leftCharacters(s, f.textWidth()));
    }
    case FieldType::Picture:
        return v.toByteArray();
    case FieldType::Byte:
        return wholeValue<quint8>(numberOf(v), checked);
    case FieldType::Short:
        return wholeValue<qint16>(numberOf(v), checked);
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        return wholeValue<qint32>(numberOf(v), checked);
    case FieldType::Real: {
        const Number n = numberOf(v);
        double d = 0;
        switch (n.kind) {
        case Number::Whole:
            d = double(n.whole);
            break;
        case Number::Real:
            d = n.real;
            break;
        case Number::Exact:
            d = n.exact.toDouble();
            break;
        case Number::NotANumber:
            if (checked)
                return {};
            break;
        }
        // NaN and infinities are no value a record can be stored with.
        return std::isfinite(d) ? QVariant(d) : QVariant();
    }
    // A value that does not fit is refused unchecked as well. set() then leaves the field as it
    // was and logs, while fromStorage() gives a blank.
    case FieldType::Decimal: {
        const Number n = numberOf(v);
        Decimal d = Decimal::fromUnits(0, f.places);
        switch (n.kind) {
        case Number::Whole:
            // The whole number is first a Decimal without decimals and is then brought to the
            // field's scale, so 5 in a field with two decimals is 5.00 and not 0.05.
            d = Decimal::fromUnits(n.whole).rounded(f.places);
            break;
        case Number::Real:
            d = Decimal::fromDouble(n.real, f.places);
            break;
        case Number::Exact:
            d = n.exact.rounded(f.places);
            break;
        case Number::NotANumber:
            if (checked)
                return {};
            break;
        }
        // Beyond its digits a DECIMAL has no value to wrap to, and clamping would change an amount.
        return d.fits(f.size, f.places) ? QVariant::fromValue(d) : QVariant();
    }
    case FieldType::Group:
        break;
    }
    return {};
}

// For the text of a refusal only; doubles are held to 15 digits so that the message shows no
// rounding noise.
QString shown(const QVariant& v)
{
    if (isDecimal(v))
        return v.value<Decimal>().toText(QLatin1Char(','));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

Assignment refused(const QString& message)
{
    return {false, message};
}

// Names a handle that may itself be wrong, so table and index are tested before either is used to
// look anything up. What can't be found is shown by its number instead.
QString handleName(int table, int index, bool key)
{
    const std::vector<TableDef>& tables = Catalogue::instance().tables();
    if (table < 0 || size_t(table) >= tables.size())
        return QStringLiteral("(tabell %1, nr. %2)").arg(table).arg(index);
    const TableDef& t = tables[size_t(table)];
    const size_t count = key ? t.keys.size() : t.fields.size();
    if (index < 0 || size_t(index) >= count)
        return QStringLiteral("%1:(nr. %2)").arg(t.prefix).arg(index);
    return t.prefix + QLatin1Char(':') + (key ? t.keys[size_t(index)].name : t.fields[size_t(index)].name);
}

// Ends the program in a debug build. In a release build it logs and returns false, so callers can
// return its result directly and go on without touching the record.
bool refuseForeign(const TableDef& table, int handleTable, int index, bool key)
{
    const QString message = QStringLiteral("%1 %2 hører ikke til tabellen %3.")
                                .arg(key ? QStringLiteral("Nøkkelen") : QStringLiteral("Feltet"),
                                     handleName(handleTable, index, key), table.label);
#ifndef NDEBUG
    qFatal("%s", qPrintable(message));
#else
    qCritical("%s", qPrintable(message));
#endif
    return false;
}

} // namespace

// A handle carries its table's id, since a bare index from another table could fall within range
// here and reach the wrong field. The test for a negative index must stand before the cast to
// size_t.
bool isOwnHandle(const TableDef& table, FieldRef field)
{
    if (field.table == table.id && field.field >= 0 && size_t(field.field) < table.fields.size())
        return true;
    return refuseForeign(table, field.table, field.field, false);
}

bool isOwnHandle(const TableDef& table, KeyRef key)
{
    if (key.table == table.id && key.key >= 0 && size_t(key.key) < table.keys.size())
        return true;
    return refuseForeign(table, key.table, key.key, true);
}

namespace {

// Every slot of a table blank, worked out once per table and thread: a record is cleared far more
// often than its table's layout is read.
const std::vector<RecordSlot>& blankSlots(const TableDef& table)
{
    // Being per thread, the cache needs no lock. It is keyed by the definition's address, so a
    // TableDef must neither move nor change its layout once a record has been made from it.
    // References handed out stay good when the map grows, as an unordered_map does not move its
    // elements.
    thread_local std::unordered_map<const TableDef*, std::vector<RecordSlot>> blanks;
    auto it = blanks.find(&table);
    if (it == blanks.end()) {
        std::vector<RecordSlot> slotList(size_t(table.slotCount));
        for (const FieldDef& f : table.fields) {
            // A group's parts are fields of the table themselves and fill their own slots.
            if (f.isGroup())
                continue;
            // Elements lie side by side: a field with dim 3 at slot 10 fills slots 10, 11 and 12.
            for (int e = 0; e < f.dim; ++e)
                slotList[size_t(f.slot + e)] = blankOf(f);
        }
        it = blanks.emplace(&table, std::move(slotList)).first;
    }
    return it->second;
}

} // namespace

Record::Record(const TableDef& table) : table_(&table), slots_(blankSlots(table)) {}

// Leaves slots_ empty to spare a copy of the blanks. The slots must be filled before any field is
// read or set, since those functions index slots_ without testing its size.
Record::Record(const TableDef& table, Unfilled) : table_(&table) {}

// Keeps the table and drops everything tied to the old row. The slots are replaced before the
// row's bytes are let go, so none is left pointing into them. Position 0 means no stored row,
// which is also how NewRows::drawn() reads it.
void Record::clear()
{
    slots_ = blankSlots(*table_);
    row_ = QByteArray();
    position = 0;
    version = 0;
    madeUnder.clear();
    source_ = 0;
    assigned_.clear();
    partial_ = false;
}

// Blanks every element of an array and, for a group, each part in turn. Unlike clear(), it counts
// as an assignment, so the slots are marked.
void Record::blankField(int field)
{
    const FieldDef& f = def(field);
    if (f.isGroup()) {
        for (int part : f.parts)
            blankField(part);
        return;
    }
    const std::vector<RecordSlot>& blank = blankSlots(*table_);
    for (int e = 0; e < f.dim; ++e) {
        slots_[size_t(f.slot + e)] = blank[size_t(f.slot + e)];
        markAssigned(size_t(f.slot + e));
    }
}

// Cuts spaces at the end only; leading spaces, tabs and other white space stay. When there is
// nothing to cut the string is returned as it is, sharing its data.
QString Record::clipText(const QString& s)
{
    int end = int(s.size());
    while (end > 0 && s[end - 1] == QLatin1Char(' '))
        --end;
    return end == s.size() ? s : s.left(end);
}

bool Record::blankValue(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString().trimmed().isEmpty() : v.toDouble() == 0;
}

QString Record::fieldName(const TableDef& table, int field)
{
    return table.prefix + QLatin1Char(':') + table.fields[size_t(field)].name;
}

// The unchecked conversion without a record. The result can still be invalid, for instance for an
// infinite real or an amount too large for its field.
QVariant Record::normalise(const FieldDef& f, const QVariant& v)
{
    return convert(f, v, false);
}

QVariant Record::fromStorage(const FieldDef& f, const QVariant& v)
{
    if (f.type == FieldType::Decimal) {
        // Storage keeps a decimal as whole units, so 1250 in a field with two decimals is 12.50.
        // Sent through normalise() it would be taken as the amount 1250.
        if (v.typeId() == QMetaType::LongLong)
            return QVariant::fromValue(Decimal::fromUnits(v.toLongLong(), f.places));
        // A column that still has REAL affinity gives the units back as a double.
        const double units = v.toDouble();
        // The limit keeps the rounded units well within 64 bits, where llround() is defined.
        if (v.typeId() == QMetaType::Double && std::isfinite(units) && std::fabs(units) < 1e18)
            return QVariant::fromValue(Decimal::fromUnits(qint64(std::llround(units)), f.places));
    }
    // Values pass the field's rules on the way in, so a value that another
    // program stored wider than its field is cut like any assignment.
    const QVariant value = normalise(f, v);
    // A stored value the field can't take is read as blank, so a slot filled from here always
    // holds a value of its field's type.
    return value.isValid() ? value : blankOf(f);
}

QVariant Record::value(FieldRef field, int element) const
{
    if (!isValid() || !isOwnHandle(*table_, field))
        return {};
    return value(field.field, element);
}

// Decimals come out as doubles here; use decimal() where the amount must be exact. A group is its
// parts' padded texts joined, with the trailing spaces cut.
QVariant Record::value(int field, int element) const
{
    const FieldDef& f = def(field);
    if (f.isGroup())
        return clipText(paddedText(field));
    // Reading clamps the element: with dim 3, element 0 reads the first and 9 the third. Writing
    // refuses both.
    const int e = qBound(1, element, f.dim) - 1;
    const RecordSlot& v = slots_[size_t(f.slot + e)];
    return f.type == FieldType::Decimal ? QVariant(decimalIn(v).toDouble()) : v.toVariant(row_.constData());
}

// The short way for text(), number() and real(), sparing them a QVariant. It returns null without
// a message, and the caller then goes on to value(), which reports a foreign handle. Groups and
// decimals are left to value() because they need more than the slot.
const RecordSlot* Record::plainSlot(FieldRef field, int element) const
{
    if (!isValid() || field.table != table_->id || field.field < 0 ||
        size_t(field.field) >= table_->fields.size())
        return nullptr;
    const FieldDef& f = def(field.field);
    if (f.isGroup() || f.type == FieldType::Decimal)
        return nullptr;
    return &slots_[size_t(f.slot + qBound(1, element, f.dim) - 1)];
}

QString Record::text(FieldRef field, int element) const
{
    const RecordSlot* v = plainSlot(field, element);
    // The slot's kind is tested because text may be asked of a number field, which value() then
    // converts.
    if (v && (v->kind() == RecordSlot::Kind::Text || v->kind() == RecordSlot::Kind::RowText))
        return v->text(row_.constData());
    return value(field, element).toString();
}

qint64 Record::number(FieldRef field, int element) const
{
    const RecordSlot* v = plainSlot(field, element);
    if (v && v->kind() == RecordSlot::Kind::Whole)
        return v->whole();
    return value(field, element).toLongLong();
}

double Record::real(FieldRef field, int element) const
{
    const RecordSlot* v = plainSlot(field, element);
    if (v && v->kind() == RecordSlot::Kind::Real)
        return v->real();
    return value(field, element).toDouble();
}

Decimal Record::decimalIn(const RecordSlot& slot) const
{
    return slot.kind() == RecordSlot::Kind::Decimal ? slot.decimal()
                                                    : slot.toVariant(row_.constData()).value<Decimal>();
}

QString Record::textIn(const RecordSlot& slot) const
{
    if (slot.kind() == RecordSlot::Kind::Text || slot.kind() == RecordSlot::Kind::RowText)
        return slot.text(row_.constData());
    return slot.toVariant(row_.constData()).toString();
}

// Compares values only, each resolved against its own row's bytes, so a text held by the slot
// equals the same text lying in a row. Position, version, table and assignment marks play no part.
bool Record::operator==(const Record& other) const
{
    if (slots_.size() != other.slots_.size())
        return false;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].toVariant(row_.constData()) != other.slots_[i].toVariant(other.row_.constData()))
            return false;
    return true;
}

// Gives the amount without a detour through double for decimals and whole numbers. Groups and
// fields that are not numbers give an invalid Decimal, not zero, so the caller has to test it.
Decimal Record::decimal(FieldRef field, int element) const
{
    if (!isValid() || !isOwnHandle(*table_, field))
        return Decimal::invalid();
    const FieldDef& f = def(field.field);
    if (f.isGroup() || !f.isNumber())
        return Decimal::invalid();
    const RecordSlot& v = slots_[size_t(f.slot + qBound(1, element, f.dim) - 1)];
    switch (f.type) {
    case FieldType::Decimal:
        return decimalIn(v);
    case FieldType::Real:
        return Decimal::fromDouble(
            v.kind() == RecordSlot::Kind::Real ? v.real() : v.toVariant(row_.constData()).toDouble());
    default:
        return Decimal::fromUnits(
            v.kind() == RecordSlot::Kind::Whole ? v.whole() : v.toVariant(row_.constData()).toLongLong());
    }
}

QByteArray Record::picture(FieldRef field) const
{
    if (!isValid() || !isOwnHandle(*table_, field))
        return {};
    return slot(def(field.field).slot).toByteArray();
}

void Record::set(FieldRef field, const QVariant& v, int element)
{
    if (isValid() && isOwnHandle(*table_, field))
        set(field.field, v, element);
}

// Null sends the typed setters to set(), which reports a foreign handle or an element out of
// range. The element is not clamped here, so a wrong one can't overwrite its neighbour.
const FieldDef* Record::settable(FieldRef field, int element) const
{
    if (!isValid() || field.table != table_->id || field.field < 0 ||
        size_t(field.field) >= table_->fields.size())
        return nullptr;
    const FieldDef& f = def(field.field);
    return f.isGroup() || element < 1 || element > f.dim ? nullptr : &f;
}

void Record::setText(FieldRef field, const QString& v, int element)
{
    const FieldDef* f = settable(field, element);
    if (!f || !f->isText())
        return set(field, QVariant(v), element);
    const size_t slot = size_t(f->slot + element - 1);
    // Same cut and same order as in convert(); a change to one must be made in the other, or the
    // two ways of setting a text would store different values.
    slots_[slot].assignText(clipText(platform::leftCharacters(v, f->textWidth())));
    markAssigned(slot);
}

void Record::setNumber(FieldRef field, qint64 v, int element)
{
    const FieldDef* f = settable(field, element);
    // A null field is treated as a Group in the switch below, so it falls to the default and set()
    // deals with it.
    qint64 wrapped = 0;
    // Wrapped to the field's size, as set() wraps a whole number.
    switch (f ? f->type : FieldType::Group) {
    case FieldType::Byte:
        // 300 becomes 44 and -1 becomes 255.
        wrapped = qint64(quint8(v));
        break;
    case FieldType::Short:
        // 40000 becomes -25536.
        wrapped = qint64(qint16(v));
        break;
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        wrapped = qint64(qint32(v));
        break;
    default:
        // Real, decimal and text fields need a conversion and not a wrap, so they take the general
        // way.
        return set(field, QVariant(v), element);
    }
    const size_t slot = size_t(f->slot + element - 1);
    slots_[slot].assignWhole(wrapped);
    markAssigned(slot);
}

void Record::setReal(FieldRef field, double v, int element)
{
    const FieldDef* f = settable(field, element);
    // NaN and infinities take set()'s way, which refuses them with its message.
    if (!f || f->type != FieldType::Real || !std::isfinite(v))
        return set(field, QVariant(v), element);
    const size_t slot = size_t(f->slot + element - 1);
    slots_[slot].assignReal(v);
    markAssigned(slot);
}

// The caller learns nothing of a refusal: the field keeps its value and the reason goes to the
// log. Use trySet() where the user must be told.
void Record::set(int field, const QVariant& v, int element)
{
    const Assignment outcome = assign(field, v, element, false);
    if (!outcome)
        qWarning("%s", qPrintable(outcome.message));
}

// Checked, so a number too large for its field is refused with a message where set() would wrap
// it.
Assignment Record::trySet(FieldRef field, const QVariant& v, int element)
{
    if (!isValid() || !isOwnHandle(*table_, field))
        return refused(
            QStringLiteral("Feltet %1 hører ikke til tabellen %2.")
                .arg(handleName(field.table, field.field, false), isValid() ? table_->label : QString()));
    return assign(field.field, v, element, true);
}

// The component is a place in the key, and the key gives the field number found there. A place
// outside the key is ignored.
void Record::setKeyComponent(KeyRef key, int component, const QVariant& v)
{
    if (!isValid() || !isOwnHandle(*table_, key))
        return;
    const KeyDef& k = table_->keys[size_t(key.key)];
    if (component >= 0 && size_t(component) < k.components.size())
        set(k.components[size_t(component)], v);
}

Assignment Record::assign(int field, const QVariant& v, int element, bool checked)
{
    const FieldDef& f = def(field);
    Assignment outcome;
    if (f.isGroup()) {
        // A refused part leaves the whole group as it was.
        const std::vector<RecordSlot> before = slots_;
        // A part can be refused even unchecked, such as a decimal that does not fit, so both set()
        // and trySet() need the slots put back.
        if (!setGroup(f, v.toString(), checked, outcome))
            slots_ = before;
        return outcome;
    }
    if (element < 1 || element > f.dim)
        return refused(
            QStringLiteral("Feltet %1 har ikke element %2.").arg(fieldName(*table_, field)).arg(element));
    // Converted before anything is stored, so a refusal leaves the slot and its mark untouched.
    QVariant value = convert(f, v, checked);
    if (!value.isValid())
        return refused(
            QStringLiteral("Verdien «%1» passer ikke i feltet %2.").arg(shown(v), fieldName(*table_, field)));
    slots_[size_t(f.slot + element - 1)] = std::move(value);
    markAssigned(size_t(f.slot + element - 1));
    return outcome;
}

// Stores without convert(), so the value must already be in its field's form and the index within
// the slots.
void Record::setSlot(int index, const QVariant& v)
{
    slots_[size_t(index)] = v;
    markAssigned(size_t(index));
}

// Deals the text out to the parts from left to right by width: with text parts of 3 and 5
// characters, "AB 12345" gives "AB" and "12345". Where the text runs out, the remaining pieces are
// empty, which makes texts blank and numbers 0. It stops at the first refusal and leaves that
// part's message in outcome; assign() restores the slots.
bool Record::setGroup(const FieldDef& group, const QString& text, bool checked, Assignment& outcome)
{
    qsizetype at = 0;
    for (int part : group.parts) {
        const FieldDef& p = def(part);
        const int width = p.isGroup() ? platform::characterCount(paddedText(part)) : p.textWidth();
        const QString piece = platform::leftCharacters(text.mid(at), width);
        // Moves on by the length actually taken and not by the width, as mid() counts QString
        // units and the widths count characters.
        at += piece.size();
        if (p.isGroup()) {
            if (!setGroup(p, piece, checked, outcome))
                return false;
            continue;
        }
        // Numbers are trimmed of the padding around them. Only the first element of a part is set,
        // the same one paddedText() reads.
        outcome = assign(part, p.isText() ? QVariant(piece) : QVariant(piece.trimmed()), 1, checked);
        if (!outcome)
            return false;
    }
    return true;
}

// Padding gives each text part a fixed place in its group, so "AB" in a part of 3 followed by
// "12345" reads "AB 12345". Pictures add nothing, and numbers are written without padding.
QString Record::paddedText(int field) const
{
    const FieldDef& f = def(field);
    if (f.isGroup()) {
        QString s;
        for (int part : f.parts)
            s += paddedText(part);
        return s;
    }
    const RecordSlot& v = slots_[size_t(f.slot)];
    if (f.isText())
        return platform::padCharacters(textIn(v), f.textWidth());
    if (f.type == FieldType::Picture)
        return {};
    if (f.type == FieldType::Decimal)
        return QString::number(decimalIn(v).toDouble(), 'g', 15);
    const QVariant value = v.toVariant(row_.constData());
    if (f.type == FieldType::Real)
        return QString::number(value.toDouble(), 'g', 15);
    return QString::number(value.toLongLong());
}

// True only when each component is blank, so one filled component is enough for false; a key
// without components counts as blank.
bool Record::keyIsBlank(const KeyDef& key) const
{
    for (int c : key.components) {
        const FieldDef& f = def(c);
        if (f.isGroup()) {
            if (!paddedText(c).trimmed().isEmpty())
                return false;
        } else if (f.isText()) {
            // No trimming is needed: convert() and setText() cut trailing spaces before storing,
            // so a text of spaces is already empty.
            if (!textIn(slots_[size_t(f.slot)]).isEmpty())
                return false;
        } else if (f.type == FieldType::Decimal) {
            if (!decimalIn(slots_[size_t(f.slot)]).isZero())
                return false;
        } else if (slot(f.slot).toDouble() != 0.0) {
            return false;
        }
    }
    return true;
}

// Joins the texts of the row in field order, each padded to its width so that they can't run
// together: "AB" and "C" give another image than "A" and "BC". Memos are added unpadded, and only
// when asked for.
QString Record::textImage(bool memos) const
{
    QString image;
    for (const FieldDef& f : table_->fields) {
        // Groups are passed over because their parts come by themselves and would otherwise appear
        // twice.
        if (f.isGroup() || f.type == FieldType::Picture || (!memos && f.type == FieldType::Memo))
            continue;
        for (int e = 0; e < f.dim; ++e) {
            if (f.isText())
                image += platform::padCharacters(textIn(slots_[size_t(f.slot + e)]),
                                                 f.type == FieldType::Memo ? 0 : f.textWidth());
        }
    }
    return image;
}

} // namespace eira::data
