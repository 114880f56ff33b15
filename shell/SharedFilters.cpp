/*
 * Each function puts one ready-made control on the caller's filter bar and returns it, so the
 * caller can still adjust or connect it. None of them keeps state: a function joins a shared
 * value, declared as a setting or among the plain shared values, to fixed options. Windows that
 * call the same function therefore work on the same value. The choices take their entries from
 * choiceLists(); tenant and date filters take from the caller the texts that differ between
 * windows.
 */
#include "shell/SharedFilters.h"

#include "data/Fields.h"
#include "shell/ChoiceLists.h"
#include "shell/Settings.h"
#include "shell/SharedValues.h"
#include "ui/NamedPictures.h"
#include "ui/TypedValue.h"

namespace eira::shell {

QComboBox* addOwnershipFilter(ui::FilterBar& bar, const QString& tip)
{
    return bar.addChoice(settings::Eierforhold.shared<QString>(), choiceLists().ownershipKinds,
                         {.allFirst = true, .tip = tip});
}

QLineEdit* addTenantFilter(ui::FilterBar& bar, ui::Callee tenants, const QString& listTip, const QString& tip,
                           int widthChars, bool unknownOpensList)
{
    // The key finds a tenant by the number typed and NAVN supplies the name shown. Fra_leietaker
    // is declared as text of 15 characters, whatever widthChars makes of the entry's width.
    return bar.addLookup(values::Fra_leietaker.shared<QString>(), {.widthChars = widthChars,
                                                                   .tip = tip,
                                                                   .entryName = QStringLiteral("leietaker"),
                                                                   .nameName = QStringLiteral("navn"),
                                                                   .list = tenants,
                                                                   .listTip = listTip,
                                                                   .table = Tables::Leietakere,
                                                                   .key = L_T::LEIETAKER_KEY,
                                                                   .code = L_T::LEIETAKER_NR,
                                                                   .name = L_T::NAVN,
                                                                   .unknownOpensList = unknownOpensList});
}

QComboBox* addLeaseTypeFilter(ui::FilterBar& bar)
{
    // Of the three choice filters only this one sets blankIsAll, so a blank lease type means no
    // restriction.
    return bar.addChoice(settings::Avtaletype.shared<QString>(), choiceLists().leaseTypes,
                         {.allFirst = true, .blankIsAll = true});
}

QLineEdit* addLeaseDateFilter(ui::FilterBar& bar, const QString& label, const QString& calendarTip,
                              const QString& clearTip, bool todayFocusesEntry)
{
    // The caller's label takes the place of "Avtaledato:", the one the shared value declares.
    return bar.addDateEntry(values::Avtaledato_filter.shared<qint32>().labelled(label),
                            {.calendarTip = calendarTip,
                             .clearTip = clearTip,
                             .picture = ui::pictures::date,
                             .todayFocusesEntry = todayFocusesEntry});
}

QComboBox* addLeaseStatusFilter(ui::FilterBar& bar)
{
    return bar.addChoice(settings::Avtale_status.shared<QString>(), choiceLists().leaseStatuses,
                         {.allFirst = true, .showInitially = false});
}

} // namespace eira::shell
