/*
 * Holds the rules of the supplier register that need no window: which mail address counts, how the
 * invoice address is filled or emptied, what a giro number looks like, and how a contact person is
 * handed to the contacts register. The address functions work on the record they are given and
 * store nothing; storing is left to the caller. The count of service agreements supplies the
 * number that the delete question is worded with.
 */
#include "fdv/core/Suppliers.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/MessageBox.h"

#include <QRegularExpression>

#include <utility>

namespace eira::fdv {

namespace {

// Clips and trims, so that a field holding nothing but blanks counts as empty in the mail
// functions.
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
    // A local address of blanks gives way to the general one. supplierMayBeMailed looks at the
    // general address alone, so a supplier with just a local address is not mailable.
    const QString local = clipped(supplier, LEV::LOKAL_EMAIL);
    return local.isEmpty() ? clipped(supplier, LEV::EMAIL) : local;
}

void copyToInvoiceAddress(data::Record& supplier)
{
    // Copying and clearing walk the same table, so a pair added there takes part in both.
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
    // The anchors make the whole text count: "12345678901" passes, while twelve digits or a dot
    // between groups fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,11}$"));
    return digits.match(data::Record::clipText(giro)).hasMatch();
}

lease::SendOutcome sendContactPerson(data::DataLayer& layer, const data::Record& supplier, qint32 today,
                                     const QString& ident, bool mayWrite)
{
    static const std::pair<data::FieldRef, data::FieldRef> fields[] = {
        {FRB::NAVN, LEV::KONTAKTPERSON}, {FRB::FIRMA, LEV::NAVN},
        {FRB::ADRESSE, LEV::ADRESSE},    {FRB::POSTNR, LEV::POSTNR},
        {FRB::TELEFON, LEV::TELEFON},    {FRB::MOBILTELEFON, LEV::MOBILTELEFON},
        {FRB::TELEFAX, LEV::TELEFAX},    {FRB::LOKAL_EMAIL, LEV::LOKAL_EMAIL},
        {FRB::EMAIL, LEV::EMAIL},        {FRB::URL, LEV::URL},
    };
    lease::RegisterSend send = lease::contactSend(supplier.text(LEV::KONTAKTPERSON), mayWrite);
    // The supplier's register warns before a contact is written over; the tenant's and the customer's inform.
    send.existsIcon = platform::MessageIcon::Exclamation;
    // The function captures the parameters by reference, so it has to run before sendContactPerson
    // returns.
    send.fill = [&](data::Record& r) {
        for (const auto& [to, from] : fields)
            r.set(to, supplier.value(from));
        r.set(FRB::FUNKSJON, QString());
        r.set(FRB::REG_DATO, today);
        r.set(FRB::REG_IDENT, ident);
    };
    return lease::sendToRegister(layer, send);
}

std::optional<qint64> serviceAgreementsOf(data::DataLayer& layer, const QString& supplierNumber)
{
    // The relation follows no blank number, so neither does the count.
    if (data::Record::clipText(supplierNumber).trimmed().isEmpty())
        return 0;
    data::RowSet agreements;
    agreements.key = SER::SERVICEAVTALE_KEY3;
    agreements.range = {supplierNumber};
    // A count of 0 and a failed count stay apart: the first comes back as a value, the second as
    // an empty optional.
    const auto n = layer.file(Tables::Serviceavtaler).count(agreements);
    return n ? std::optional<qint64>(*n) : std::nullopt;
}

QString supplierDeleteQuestion(qint64 agreements)
{
    return QStringLiteral(
               "Leverandøren har %1 %2.|De slettes sammen med leverandøren, med sine dokumenter og "
               "loggposter.|Vil du slette leverandøren?")
        .arg(agreements)
        .arg(agreements == 1 ? QStringLiteral("serviceavtale") : QStringLiteral("serviceavtaler"));
}

} // namespace eira::fdv
