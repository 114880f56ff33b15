#include "shell/Rights.h"

#include "data/Fields.h"
#include "platform/core/MessageBox.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "ui/FormEnvironment.h"

#include <memory>

namespace eira::shell {

namespace {

// The class of one row, or nothing when the user has no row for the name.
// The lookup leaves the record buffer alone: a rights list may be showing it.
std::optional<int> rowClass(data::FileManager& rights, const QString& ident, const QString& name)
{
    const std::optional<data::Record> row = rights.find(RET::RETTIGHET_KEY, {ident, name});
    if (!row)
        return std::nullopt;
    return int(row->number(RET::KLASSE));
}

} // namespace

QString administratorIdent()
{
    return glo().Administrator_ident.text();
}

QString systemIdent()
{
    return glo().System_ident.text();
}

int Hent_rettighet(data::DataLayer& layer, const QString& ident, const QString& name)
{
    const QString administrator = administratorIdent().trimmed().toUpper();
    if (!administrator.isEmpty() && data::Record::clipText(ident).toUpper() == administrator)
        return 4;
    data::FileManager& rights = layer.file(Tables::Rettighet);
    rights.open();
    int klasse = rowClass(rights, ident, QStringLiteral("Alle")).value_or(0);
    if (const std::optional<int> exact = rowClass(rights, ident, name))
        klasse = *exact;
    rights.close();
    return klasse;
}

bool Sjekk_systemrettighet()
{
    const QString& ident = glo().Ident.text();
    const auto matches = [&ident](const QString& set) { return !set.trimmed().isEmpty() && ident == set; };
    if (matches(administratorIdent()) || matches(systemIdent()))
        return true;
    platform::messages().ask(QStringLiteral("Denne funksjonen krever system-rettighet!"));
    return false;
}

void installStartUpRights()
{
    ui::formEnvironment().rights = [](const QString&) { return 4; };
}

void installFormEnvironment()
{
    auto layer = std::make_shared<data::DataLayer>();
    ui::formEnvironment().rights = [layer](const QString& name) {
        // The dataset may have changed since the last question.
        Sett_filnavn(*layer);
        return Hent_rettighet(*layer, glo().Ident.text(), name);
    };
    ui::formEnvironment().ident = [] { return glo().Ident.text(); };
}

} // namespace eira::shell
