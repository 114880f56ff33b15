/*
 * Works on a supplier's record: picks its mail address, fills or blanks its invoice address, tests
 * a giro number and gathers a contact person. Filling and blanking walk one table of field pairs,
 * so both touch the same fields. These functions change at most the record handed in and store
 * nothing; the storage is asked just for the count of service agreements, which the delete
 * question takes.
 */
#include "fdv/core/Lever.h"

#include "data/DataLayer.h"
#include "data/Fields.h"

#include <QRegularExpression>

#include <utility>

namespace eira::fdv {

namespace {

QString clipped(const data::Record& r, data::FieldRef field)
{
    return data::Record::clipText(r.text(field)).trimmed();
}

// The invoice address's fields and the supplier's own they start from.
const std::pair<data::FieldRef, data::FieldRef> kInvoiceAddress[] = {
    {LEV::FAK_NAVN, LEV::NAVN},         {LEV::FAK_KONTAKTPERSON, LEV::KONTAKTPERSON},
    {LEV::FAK_FUNKSJON, LEV::FUNKSJON}, {LEV::FAK_AVDELING, LEV::AVDELING},
    {LEV::FAK_ADRESSE, LEV::ADRESSE},   {LEV::FAK_POSTNR, LEV::POSTNR},
};

} // namespace

bool supplierMayBeMailed(const data::Record& supplier)
{
    return !clipped(supplier, LEV::EMAIL).isEmpty();
}

QString supplierMailAddress(const data::Record& supplier)
{
    const QString local = clipped(supplier, LEV::LOKAL_EMAIL);
    // The local address goes first; the result is blank when both are.
    return local.isEmpty() ? clipped(supplier, LEV::EMAIL) : local;
}

void copyToInvoiceAddress(data::Record& supplier)
{
    // Blank sources are copied too, so no part of an earlier invoice address is left among the new
    // one.
    for (const auto& [to, from] : kInvoiceAddress)
        supplier.set(to, supplier.value(from));
}

void clearInvoiceAddress(data::Record& supplier)
{
    for (const auto& [to, from] : kInvoiceAddress)
        supplier.set(to, QString());
}

bool isGiroNumber(const QString& giro)
{
    // The lower bound of 0 lets a blank number pass; eleven digits pass, twelve or a number with
    // dots do not.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,11}$"));
    return digits.match(data::Record::clipText(giro)).hasMatch();
}

ContactPerson contactPersonOf(const data::Record& supplier)
{
    return {.name = supplier.text(LEV::KONTAKTPERSON),
            .firm = supplier.text(LEV::NAVN),
            .address = supplier.text(LEV::ADRESSE),
            .postNr = supplier.text(LEV::POSTNR),
            .phone = supplier.text(LEV::TELEFON),
            .mobile = supplier.text(LEV::MOBILTELEFON),
            .fax = supplier.text(LEV::TELEFAX),
            .localEmail = supplier.text(LEV::LOKAL_EMAIL),
            .email = supplier.text(LEV::EMAIL),
            .url = supplier.text(LEV::URL)};
}

qint64 serviceAgreementsOf(data::DataLayer& layer, const QString& supplierNumber)
{
    // The relation follows no blank number, so neither does the count.
    if (data::Record::clipText(supplierNumber).trimmed().isEmpty())
        return 0;
    data::RowSet agreements;
    agreements.key = SER::SERVICEAVTALE_KEY3;
    agreements.range = {supplierNumber};
    return layer.file(Tables::Serviceavtaler).count(agreements);
}

QString supplierDeleteQuestion(qint64 agreements)
{
    // A count of 1 takes the singular; any other, 0 included, the plural.
    return QStringLiteral(
               "Leverandøren har %1 %2.|De slettes sammen med leverandøren, med sine dokumenter og "
               "loggposter.|Vil du slette leverandøren?")
        .arg(agreements)
        .arg(agreements == 1 ? QStringLiteral("serviceavtale") : QStringLiteral("serviceavtaler"));
}

} // namespace eira::fdv
