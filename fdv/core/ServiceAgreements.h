#pragma once

#include "data/Record.h"
#include "data/RowSet.h"
#include "fdv/core/CascadeCounts.h"
#include "fdv/core/ListRead.h"
#include "platform/core/RowLook.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
}

namespace eira::fdv {

// A service agreement (`Serviceavtaler`) by its end date (SER:TIL_DATO) alone, as the buildings list shows
// a building's agreements: red when it ends before today + the warning period, yellow before today + twice
// that; an agreement without an end date is not coloured.
platform::RowColour serviceAgreementColour(qint32 today, qint32 tilDato, int varselfrist);
platform::RowColour serviceAgreementColour(const data::Record& avtale, qint32 today, int varselfrist);

// The dates the register of agreements colours a row by.
struct AgreementDates {
    qint32 endDate = 0;    // SER:TIL_DATO
    qint32 noticeDate = 0; // SER:OPPSAGT_DATO
    qint32 closedDate = 0; // SER:AVSLUTTET_DATO
    int noticeMonths = 0;  // SER:OPPSIGELSEFRIST, months of notice
};
AgreementDates agreementDates(const data::Record& avtale);

// The register's colour of an agreement: red once today is past its end date less the warning period,
// yellow once today is past the last day for giving notice (months counted as 30 days) less the warning
// period. An agreement both given notice and ended, or without an end date, is not coloured; one that only
// ended is still coloured by its dates.
platform::RowColour serviceAgreementNoticeColour(const AgreementDates& d, qint32 today, int varselfrist);
platform::RowColour serviceAgreementNoticeColour(const data::Record& avtale, qint32 today, int varselfrist);

// The end date a notice given on `oppsagtDato` with `months` of notice proposes: the last day of the month
// `months` after the notice's month when notice is given on the 1st, else of the month after that; months
// roll over the year's end. None without a notice date (a cleared one asks nothing).
std::optional<qint32> noticeEndDate(qint32 oppsagtDato, int months);
// The question that offers it: "Skal "Til dato" justeres til: dd.mm.yy".
QString noticeEndDateQuestion(qint32 proposal);

// The tabs of the register's list, in their order.
enum class AgreementTab { Number, EndDate, Building };
// What a tab reads: its key, "Sortert  på bygning" ranged by the building filter while one is set; the year
// (every year while blank) and, for "Kun løpende avtaler", only agreements without an end of the agreement
// (SER:AVSLUTTET_DATO), also one set in the future. The free text is the storage's own filter over the
// record and its comment.
ListRead serviceAgreementListRead(AgreementTab tab, const QString& aar, const QString& bygningNr,
                                  bool kunLopende);

// What goes with an agreement when it is deleted: its documents and its log entries (with theirs).
CascadeCounts serviceAgreementCascade(data::DataLayer& layer, const data::Record& avtale);

} // namespace eira::fdv
