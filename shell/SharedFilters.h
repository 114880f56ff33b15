#pragma once

#include "ui/Call.h"
#include "ui/FilterBar.h"

class QComboBox;
class QLineEdit;

namespace eira::shell {

// The filters that lists of several subsystems show bound to the same shared values, declared once so that
// they read and behave alike wherever they stand.

// "Eierforhold:" (`Glo:Eierforhold`), "Alle" first.
QComboBox* addOwnershipFilter(ui::FilterBar& bar, const QString& tip = {});
// "Leietaker nr:" (`Glo:Fra_leietaker`) with "..." to a list of tenants and the tenant's name; where
// `unknownOpensList`, a tenant typed that does not exist is chosen from that list.
QLineEdit* addTenantFilter(ui::FilterBar& bar, ui::Callee tenants, const QString& listTip, const QString& tip,
                           int widthChars, bool unknownOpensList = false);
// The lease filters: the lease type ("Alle" for blank), the date the lease status is judged at (with
// "today", which may leave the user in the date, and the calendar), and the status.
QComboBox* addLeaseTypeFilter(ui::FilterBar& bar);
QLineEdit* addLeaseDateFilter(ui::FilterBar& bar, const QString& label, const QString& calendarTip,
                              const QString& clearTip, bool todayFocusesEntry = false);
QComboBox* addLeaseStatusFilter(ui::FilterBar& bar);

} // namespace eira::shell
