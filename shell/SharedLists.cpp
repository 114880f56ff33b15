/*
 * Builds the specification of a documents list from a key and a few options, and supplies the year
 * primer that this list and others can use for new rows.
 */
#include "shell/SharedLists.h"

#include "data/Fields.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "ui/Sheet.h"

#include <QDate>

namespace eira::shell {

std::function<void(data::Record&)> primeThisYear(data::FieldRef year)
{
    // The date is read when a row is primed, so a list left open over New Year primes the new
    // year.
    return [year](data::Record& r) { r.set(year, QString::number(QDate::currentDate().year())); };
}

ui::BrowseSpec documentsList(data::KeyRef key, const DocumentsListOptions& options)
{
    ui::BrowseSpec s = ui::tabList(Tables::Dokumenter, key, property::ids::FormDokument);
    ui::Column description = ui::shown(DOK::BESKRIVELSE, QStringLiteral("Beskrivelse"), options.picture);
    if (options.kindIcons) {
        s.icons = property::documentIcons();
        // The kinds are copied, since options is a reference the icon function may outlive.
        description.withIcon([kinds = options.kinds](const data::Record& d) {
            return property::documentIcon(d.text(DOK::FILNAVN), kinds);
        });
    }
    s.columns = {description};
    s.primeRow = primeThisYear(DOK::AAR);
    return s;
}

} // namespace eira::shell
