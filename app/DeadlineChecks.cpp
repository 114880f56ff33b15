#include "app/DeadlineChecks.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/core/DeadlineChecks.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/Rights.h"
#include "ui/ProcedureRegistry.h"

#include <optional>

namespace eira::app {

namespace {

using fdv::DeadlineKind;

struct KindOfDeadline {
    DeadlineKind kind;
    QString rightsObject;
    ui::ProcedureId list;
    QString question;
};

QString overdueQuestion(const QString& what)
{
    return QStringLiteral(
               "Obs! En eller flere frister for å behandle %1 er oversittet!| Vil du behandle disse nå?")
        .arg(what);
}

// In the order the questions are asked.
const std::array<KindOfDeadline, 6>& kindsOfDeadline()
{
    static const std::array<KindOfDeadline, 6> kinds = {{
        {DeadlineKind::Serviceavtaler, QStringLiteral("Serviceavtaler"), fdv::ids::BrowServiceavtaler,
         overdueQuestion(QStringLiteral("serviceavtaler"))},
        {DeadlineKind::Leieavtale, QStringLiteral("Leieavtale"), lease::ids::BrowLeieavtaler,
         overdueQuestion(QStringLiteral("leieavtaler"))},
        {DeadlineKind::Tilstand, QStringLiteral("Tilstand"), fdv::ids::BrowTilstand,
         overdueQuestion(QStringLiteral("tilstander"))},
        {DeadlineKind::Tiltak, QStringLiteral("Tiltak"), fdv::ids::BrowTiltak,
         overdueQuestion(QStringLiteral("dine tiltak"))},
        {DeadlineKind::Paalegg, QStringLiteral("Paalegg"), fdv::ids::BrowPaalegg,
         overdueQuestion(QStringLiteral("dine pålegg"))},
        {DeadlineKind::Log, QStringLiteral("Log"), property::ids::BrowLog,
         overdueQuestion(QStringLiteral("dine loggede hendelser"))},
    }};
    return kinds;
}

// The order the lists of the kinds answered Yes start in.
constexpr std::array<DeadlineKind, 6> kStartOrder = {DeadlineKind::Tilstand,       DeadlineKind::Tiltak,
                                                     DeadlineKind::Paalegg,        DeadlineKind::Leieavtale,
                                                     DeadlineKind::Serviceavtaler, DeadlineKind::Log};

// The shared values a started list opens with; a value left out stays as it stands.
struct OpeningValues {
    std::optional<QString> aar;
    std::optional<QString> bygningNr;
    std::optional<QString> filter;
};

OpeningValues openingValues(DeadlineKind kind, const data::Record& r)
{
    switch (kind) {
    case DeadlineKind::Tilstand:
        return {r.text(TIS::AAR), r.text(TIS::BYGNING_NR), r.text(TIS::KORT_BESKRIVELSE)};
    case DeadlineKind::Tiltak:
        return {r.text(TIT::AAR), r.text(TIT::BYGNING_NR), r.text(TIT::KORT_BESKRIVELSE)};
    case DeadlineKind::Paalegg:
        return {QString(), r.text(P_L::BYGNING_NR), QString::number(r.number(P_L::PAALEGG_NR))};
    case DeadlineKind::Leieavtale:
        return {r.text(L_A::AAR), QString(), r.text(L_A::LEIETAKER_NR)};
    case DeadlineKind::Serviceavtaler:
        return {r.text(SER::AAR), r.text(SER::BYGNING_NR), r.text(SER::AVTALETEKST)};
    case DeadlineKind::Log:
        return {r.text(LOG::AAR), std::nullopt, std::nullopt};
    }
    return {};
}

QCoro::Task<> openWithValues(ui::Context::Procedure list, OpeningValues values,
                             std::shared_ptr<ui::Context> c)
{
    // Put in as the list opens, not when it was started: every list started here opens with its own
    // kind's values, and from then on they are shared as for every list.
    shell::Globals& g = shell::glo();
    if (values.aar)
        g.Aar = *values.aar;
    if (values.bygningNr)
        g.Bygning_nr = *values.bygningNr;
    if (values.filter)
        g.Filter = *values.filter;
    co_await list(std::move(c));
}

// How long the checks at start wait for another station's lock on the dataset's files.
constexpr int kLockWaitMs = 300;

const QString kNotChecked =
    QStringLiteral("Fristene kunne ikke sjekkes: registrene er låst av en annen stasjon.|Prøv igjen senere.");

// Takes the data layer's messages while the files are probed: a lock is told once, in words of its own.
class QuietBox : public platform::MessageBox {
public:
    int show(const platform::MessageRequest& request) override { return request.defaultButton; }
};

} // namespace

void deadlineChecks(shell::Program& program, shell::Program::ChecksAfter when, qint32 today)
{
    const QString ident = shell::glo().Ident.text();
    fdv::DeadlineQuestion q;
    q.today = today;
    q.warningDays = int(data::DataLayer::currentDataset().number(DAT::VARSELFRIST));
    q.ident = ident;
    std::array<std::optional<data::Record>, 6> found;
    {
        // The checks must not hold the start up: another station's lock is waited for a moment only,
        // and once the files are read they are held for the checks, which then wait for nothing.
        const data::ShortLockWait briefly(kLockWaitMs);
        data::DataLayer layer;
        shell::Sett_filnavn(layer);
        QuietBox quiet;
        bool readable = false;
        {
            const platform::ScopedMessageBox silenced(quiet);
            readable = layer.beginRead({Tables::Rettighet, Tables::Serviceavtaler, Tables::Leieavtale,
                                        Tables::Tilstand, Tables::Tiltak, Tables::Paalegg, Tables::Log});
            for (data::TableRef t : {Tables::Rettighet, Tables::Serviceavtaler, Tables::Leieavtale,
                                     Tables::Tilstand, Tables::Tiltak, Tables::Paalegg, Tables::Log})
                readable = readable && layer.file(t).each(data::RowSet{}, [](const data::Record&) {
                    return false;
                }) == data::Result::Ok;
            if (readable) {
                for (const KindOfDeadline& k : kindsOfDeadline())
                    q.examine[fdv::deadlineIndex(k.kind)] =
                        ui::isRegistered(k.list) && shell::Hent_rettighet(layer, ident, k.rightsObject) > 2;
                found = fdv::findOverdue(layer, q);
            }
            if (layer.transactionOpen())
                layer.endRun(false);
        }
        if (!readable) {
            platform::messages().ask(kNotChecked, QStringLiteral("Advarsel!"),
                                     platform::MessageIcon::Exclamation);
            return;
        }
    }
    std::array<bool, 6> handle = {};
    for (const KindOfDeadline& k : kindsOfDeadline()) {
        const std::size_t i = fdv::deadlineIndex(k.kind);
        if (found[i])
            handle[i] = platform::messages().ask(k.question, QStringLiteral("Advarsel!"),
                                                 platform::MessageIcon::Information, platform::Buttons::YesNo,
                                                 1) == 1;
    }
    if (program.viewSwitch())
        return;
    for (DeadlineKind kind : kStartOrder) {
        const std::size_t i = fdv::deadlineIndex(kind);
        if (!handle[i])
            continue;
        const KindOfDeadline& k = kindsOfDeadline()[i];
        ui::Context::Procedure list = ui::procedure(k.list);
        if (!list)
            continue;
        const OpeningValues values =
            when == shell::Program::ChecksAfter::Opening ? openingValues(kind, *found[i]) : OpeningValues{};
        ui::Context::start([list = std::move(list), values](std::shared_ptr<ui::Context> c) {
            return openWithValues(list, values, std::move(c));
        });
    }
}

void installDeadlineChecks(shell::Program& program)
{
    program.deadlineChecks = [](shell::Program& p, shell::Program::ChecksAfter when) {
        deadlineChecks(p, when, platform::todayDayNumber());
    };
}

} // namespace eira::app
