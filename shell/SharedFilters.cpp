#include "shell/SharedFilters.h"

#include "data/Fields.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"

namespace eira::shell {

QComboBox* addOwnershipFilter(ui::FilterBar& bar, const QString& tip)
{
    return bar.addChoice(QStringLiteral("Eierforhold:"), choiceLists().ownershipKinds,
                         ui::boundText(glo().Eierforhold), {.allFirst = true, .tip = tip});
}

QLineEdit* addTenantFilter(ui::FilterBar& bar, ui::Callee tenants, const QString& listTip, const QString& tip,
                           int widthChars)
{
    return bar.addLookup(QStringLiteral("Leietaker nr:"), ui::boundText(glo().Fra_leietaker),
                         {.maxLength = 15,
                          .widthChars = widthChars,
                          .tip = tip,
                          .entryName = QStringLiteral("leietaker"),
                          .nameName = QStringLiteral("navn"),
                          .list = tenants,
                          .listTip = listTip,
                          .table = Tables::Leietakere,
                          .key = L_T::LEIETAKER_KEY,
                          .code = L_T::LEIETAKER_NR,
                          .name = L_T::NAVN});
}

QComboBox* addLeaseTypeFilter(ui::FilterBar& bar)
{
    return bar.addChoice(QStringLiteral("Avtaletype:"), choiceLists().leaseTypes,
                         ui::boundText(glo().Avtaletype), {.allFirst = true, .blankIsAll = true});
}

void addLeaseDateFilter(ui::FilterBar& bar, const QString& label, const QString& calendarTip,
                        const QString& clearTip)
{
    bar.addDate(label, ui::boundNumber<qint32>(glo().Avtaledato_filter),
                {.calendarTip = calendarTip, .clearTip = clearTip});
}

QComboBox* addLeaseStatusFilter(ui::FilterBar& bar)
{
    return bar.addChoice(QStringLiteral("Avtalestatus:"), choiceLists().leaseStatuses,
                         ui::boundText(glo().Avtale_status), {.allFirst = true, .showInitially = false});
}

} // namespace eira::shell
