#include "data/Record.h"

#include "platform/core/DecimalRounding.h"

#include <cmath>
#include <limits>

namespace eira::data {

namespace {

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
    case FieldType::Decimal:
        return 0.0;
    default:
        return qint64(0);
    }
}

qint64 toWhole(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = std::trunc(v.toDouble());
        if (!std::isfinite(d))
            return 0;
        if (d >= 9.2e18 || d <= -9.2e18)
            return 0;
        return qint64(d);
    }
    if (v.typeId() == QMetaType::QString) {
        // A text given to a number reads its leading number, like the value of a typed entry.
        const QString s = v.toString().trimmed();
        bool ok = false;
        const qint64 whole = s.toLongLong(&ok);
        if (ok)
            return whole;
        const double d = s.toDouble(&ok);
        return ok ? toWhole(QVariant(d)) : 0;
    }
    return v.toLongLong();
}

} // namespace

Record::Record(const TableDef& table) : table_(&table)
{
    clear();
}

void Record::clear()
{
    slots_.assign(size_t(table_->slotCount), QVariant());
    for (const FieldDef& f : table_->fields) {
        if (f.isGroup())
            continue;
        for (int e = 0; e < f.dim; ++e)
            slots_[size_t(f.slot + e)] = blankOf(f);
    }
    position = 0;
    version = 0;
}

QString Record::clipText(const QString& s)
{
    int end = int(s.size());
    while (end > 0 && s[end - 1] == QLatin1Char(' '))
        --end;
    return end == s.size() ? s : s.left(end);
}

QVariant Record::normalise(const FieldDef& f, const QVariant& v)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo: {
        QString s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
        if (s.size() > f.textWidth())
            s.truncate(f.textWidth());
        return clipText(s);
    }
    case FieldType::Picture:
        return v.toByteArray();
    case FieldType::Byte:
        return qint64(quint8(toWhole(v)));
    case FieldType::Short:
        return qint64(qint16(toWhole(v)));
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        return qint64(qint32(toWhole(v)));
    case FieldType::Real:
        return v.toDouble();
    case FieldType::Decimal:
        return platform::roundedUnits(v.toDouble(), f.places) / std::pow(10.0, f.places);
    case FieldType::Group:
        break;
    }
    return {};
}

QVariant Record::value(int field, int element) const
{
    const FieldDef& f = def(field);
    if (f.isGroup())
        return clipText(paddedText(field));
    const int e = qBound(1, element, f.dim) - 1;
    return slots_[size_t(f.slot + e)];
}

void Record::set(int field, const QVariant& v, int element)
{
    const FieldDef& f = def(field);
    if (f.isGroup()) {
        setGroup(f, v.toString());
        return;
    }
    if (element < 1 || element > f.dim)
        return;
    slots_[size_t(f.slot + element - 1)] = normalise(f, v);
}

void Record::setSlot(int index, const QVariant& v)
{
    slots_[size_t(index)] = v;
}

void Record::setGroup(const FieldDef& group, const QString& text)
{
    int at = 0;
    for (int part : group.parts) {
        const FieldDef& p = def(part);
        const int width = p.isGroup() ? int(paddedText(part).size()) : p.textWidth();
        const QString piece = text.mid(at, width);
        if (p.isGroup())
            setGroup(p, piece);
        else
            set(part, p.isText() ? QVariant(piece) : QVariant(piece.trimmed()));
        at += width;
    }
}

QString Record::paddedText(int field) const
{
    const FieldDef& f = def(field);
    if (f.isGroup()) {
        QString s;
        for (int part : f.parts)
            s += paddedText(part);
        return s;
    }
    const QVariant& v = slots_[size_t(f.slot)];
    if (f.isText())
        return v.toString().leftJustified(f.textWidth(), QLatin1Char(' '), true);
    if (f.type == FieldType::Picture)
        return {};
    if (f.type == FieldType::Real || f.type == FieldType::Decimal)
        return QString::number(v.toDouble(), 'g', 15);
    return QString::number(v.toLongLong());
}

bool Record::keyIsBlank(const KeyDef& key) const
{
    for (int c : key.components) {
        const FieldDef& f = def(c);
        if (f.isGroup()) {
            if (!paddedText(c).trimmed().isEmpty())
                return false;
        } else if (f.isText()) {
            if (!slots_[size_t(f.slot)].toString().isEmpty())
                return false;
        } else if (slots_[size_t(f.slot)].toDouble() != 0.0) {
            return false;
        }
    }
    return true;
}

QVariantList Record::values(const std::vector<int>& fields) const
{
    QVariantList out;
    for (int f : fields)
        out << value(f);
    return out;
}

QString Record::textImage() const
{
    QString image;
    for (const FieldDef& f : table_->fields) {
        if (f.isGroup() || f.type == FieldType::Picture)
            continue;
        for (int e = 0; e < f.dim; ++e) {
            const QVariant& v = slots_[size_t(f.slot + e)];
            if (f.isText())
                image += v.toString().leftJustified(f.type == FieldType::Memo ? 0 : f.textWidth(), QLatin1Char(' '));
        }
    }
    return image;
}

} // namespace eira::data
