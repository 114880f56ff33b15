/*
 * Writes one record to a register by key: the send's callbacks supply the key values and the
 * fields, and the user is asked before a record already there is replaced. contactSend leaves fill
 * empty, so its caller must set it before sendToRegister, as calling an empty std::function
 * throws.
 */
#include "lease/core/RegisterSend.h"

#include "data/Fields.h"
#include "platform/core/MessageBox.h"

namespace eira::lease {

RegisterSend contactSend(const QString& name, bool mayWrite)
{
    RegisterSend send;
    send.table = Tables::Forbindelser;
    send.key = FRB::FORBINDELSESE_KEY;
    send.mayWrite = mayWrite;
    send.identify = [name](data::Record& r) { r.set(FRB::NAVN, name); };
    send.added = QStringLiteral("Ny forbindelse lagret!");
    send.exists = QStringLiteral("Forbindelse finnes fra før! Skal den erstattes?");
    send.existsTitle = QStringLiteral("Advarsel!");
    send.notAllowed = QStringLiteral("Du har ikke skrivetilgang til forbindelsesregisteret!");
    send.failed = QStringLiteral("Feil ved lagring av forbindelse!");
    return send;
}

SendOutcome sendToRegister(data::DataLayer& layer, const RegisterSend& send)
{
    if (!send.mayWrite) {
        platform::messages().ask(send.notAllowed);
        return SendOutcome::NotAllowed;
    }
    data::FileManager& file = layer.file(send.table);
    data::Record wanted(file.table());
    send.identify(wanted);
    QVariantList key = file.keyValues(send.key, wanted);
    std::optional<data::Record> found = file.find(send.key, key);
    // A reference, not a copy: tryUpdate and tryInsert are passed no record, so the values have to
    // be put here.
    data::Record& r = file.record();
    if (found) {
        // Only the answer 1 goes on; any other returns before the file's record is changed.
        if (platform::messages().ask(send.exists, send.existsTitle, send.existsIcon, platform::Buttons::YesNo,
                                     2) != 1)
            return SendOutcome::Declined;
        // Starting from the record found keeps the values of fields that fill does not set.
        r = *found;
    } else {
        r = wanted;
    }
    send.fill(r);
    const data::Result result = found ? file.tryUpdate() : file.tryInsert();
    if (result != data::Result::Ok) {
        platform::messages().ask(send.failed);
        return SendOutcome::Failed;
    }
    if (!found && !send.added.isEmpty())
        platform::messages().ask(send.added);
    return found ? SendOutcome::Replaced : SendOutcome::Added;
}

} // namespace eira::lease
