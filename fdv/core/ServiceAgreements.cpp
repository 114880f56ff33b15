/*
 * Colours service agreements by how near their end lies, proposes an end date when notice is
 * given, and builds the list's reads and the counts for a delete. Of the two colourings,
 * serviceAgreementColour looks at the end date alone, while serviceAgreementNoticeColour also
 * weighs the notice period and whether the agreement is closed. Dates are day numbers, with 0 for
 * none.
 */
#include "fdv/core/ServiceAgreements.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/DayNumber.h"

#include <QDate>

namespace eira::fdv {

using platform::RowColour;

RowColour serviceAgreementColour(qint32 today, qint32 tilDato, int varselfrist)
{
    if (tilDato == 0)
        return RowColour::Default;
    // With today 1000 and a period of 30, end dates up to 1029 are red, 1030 to 1059 yellow, and
    // 1060 onwards uncoloured.
    if (tilDato < today + varselfrist)
        return RowColour::Red;
    if (tilDato < today + 2 * varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

platform::RowColour serviceAgreementColour(const data::Record& avtale, qint32 today, int varselfrist)
{
    return serviceAgreementColour(today, qint32(avtale.number(SER::TIL_DATO)), varselfrist);
}

AgreementDates agreementDates(const data::Record& avtale)
{
    return {qint32(avtale.number(SER::TIL_DATO)), qint32(avtale.number(SER::OPPSAGT_DATO)),
            qint32(avtale.number(SER::AVSLUTTET_DATO)), int(avtale.number(SER::OPPSIGELSEFRIST))};
}

RowColour serviceAgreementNoticeColour(const AgreementDates& d, qint32 today, int varselfrist)
{
    // It takes both dates to drop the colour: an agreement under notice but not yet closed is
    // still coloured.
    if ((d.noticeDate != 0 && d.closedDate != 0) || d.endDate == 0)
        return RowColour::Default;
    if (today > d.endDate - varselfrist)
        return RowColour::Red;
    // A notice month counts as 30 days: with end date 1000, three months and a warning period of
    // 30, yellow starts at day 881 and red at 971.
    if (today > d.endDate - d.noticeMonths * 30 - varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

RowColour serviceAgreementNoticeColour(const data::Record& avtale, qint32 today, int varselfrist)
{
    return serviceAgreementNoticeColour(agreementDates(avtale), today, varselfrist);
}

std::optional<qint32> noticeEndDate(qint32 oppsagtDato, int months)
{
    const QDate given = platform::dateOfDayNumber(oppsagtDato);
    if (!given.isValid())
        return std::nullopt;
    const QDate firstOfMonth(given.year(), given.month(), 1);
    // Notice runs in whole months, and only notice on the 1st counts its own month: three months
    // from 1 March end on 31 May, from 15 March on 30 June.
    const QDate firstAfter = firstOfMonth.addMonths(given.day() == 1 ? months : months + 1);
    const qint32 proposal = platform::dayNumber(firstAfter.addDays(-1));
    // Since 0 stands for no date, it cannot be offered as a proposal.
    if (proposal == 0)
        return std::nullopt;
    return proposal;
}

QString noticeEndDateQuestion(qint32 proposal)
{
    return QStringLiteral("Skal \"Til dato\" justeres til: ") +
           platform::dateOfDayNumber(proposal).toString(QStringLiteral("dd.MM.yy"));
}

ListRead serviceAgreementListRead(AgreementTab tab, const QString& aar, const QString& bygningNr,
                                  bool kunLopende)
{
    ListRead read;
    switch (tab) {
    case AgreementTab::Number:
        read.key = SER::SERVICEAVTALE_KEY;
        break;
    case AgreementTab::EndDate:
        read.key = SER::SERVICEAVTALE_KEY4;
        break;
    case AgreementTab::Building:
        read.key = SER::SERVICEAVTALE_KEY2;
        if (!data::Record::clipText(bygningNr).isEmpty())
            read.range = {bygningNr};
        break;
    }
    if (!aar.trimmed().isEmpty())
        read.where.push_back({SER::AAR, data::Condition::Equal, aar});
    if (kunLopende)
        read.where.push_back({SER::AVSLUTTET_DATO, data::Condition::Equal, 0});
    return read;
}

CascadeCounts serviceAgreementCascade(data::DataLayer& layer, const data::Record& avtale)
{
    data::RowSet own;
    own.key = SER::SERVICEAVTALE_KEY;
    own.range = {avtale.value(SER::AAR), avtale.value(SER::AVTALE_NR)};
    CascadeCounts counts;
    // Only a key blank in both halves is skipped; a number without a year, or a year without a
    // number, is still counted.
    if (avtale.number(SER::AVTALE_NR) == 0 && data::Record::clipText(avtale.text(SER::AAR)).isEmpty())
        return counts;
    addDocumentsAndLog(layer, Tables::Serviceavtaler, own, {DOK::DOKUMENT_KEY6, {SER::AAR, SER::AVTALE_NR}},
                       {LOG::LOG_KEY6, {SER::AAR, SER::AVTALE_NR}}, counts);
    return counts;
}

} // namespace eira::fdv
