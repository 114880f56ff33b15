/*
 * Runs the list of one year's budget accounts and the form for a single account. The list takes
 * its year from the shared value Aar2, which is settled before the window is described, so the
 * range and the year filter start from the same value. Each function fills in a description, hands
 * it with the context to the ui library and waits there until the window is done. The list names
 * the form as its editor, and the form asks about booked measures before an account is deleted.
 */
#include "fdv/Budgets.h"

#include "data/Fields.h"
#include "fdv/Lists.h"
#include "fdv/core/Budgets.h"
#include "fdv/core/FdvProcedureIds.h"
#include "platform/core/MessageBox.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "ui/BrowseWindow.h"
#include "ui/Caller.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"

#include <QDate>
#include <QLineEdit>

namespace eira::fdv {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormBudsjett{"FormBudsjett"};

using data::Record;
using shell::glo;

QCoro::Task<> BrowBudsjett(std::shared_ptr<ui::Context> context)
{
    // A blank year becomes this year, and stays so for the other lists that show the budget year.
    glo().Aar2 = budgetYear(glo().Aar2.text(), QDate::currentDate().year());
    // The caller and the start account are read here because the context is moved into browse() at
    // the end.
    const bool yearLocked = budgetYearLocked(ui::callerOf(*context));
    // A caller opens the list at the account it has.
    const QString start = context->record(Tables::Budsjett_aar).text(BUA::KONTO);

    ui::BrowseSpec desc = registerList(fdv::ids::BrowBudsjett, QStringLiteral("Tabell budsjett"),
                                       Tables::Budsjett_aar, BUA::BUDSJETT_AAR_KEY);
    // The shared year is read each time the range is asked for, so a year changed in the filter
    // bar counts at the next load.
    desc.range = [](ui::Context&) { return QVariantList{glo().Aar2.text()}; };
    desc.columns = {ui::shown(BUA::KONTO, QStringLiteral("Konto")),
                    ui::shown(BUA::TEKST, QStringLiteral("Tekst")),
                    ui::shown(BUA::BELOP, QStringLiteral("Belop"), QStringLiteral("@n-14B")),
                    ui::shown(BUA::FAKTURERT, QStringLiteral("Fakturert"), QStringLiteral("@n-16.2B"))};
    desc.filterEntry = false;
    desc.form = FormBudsjett;
    desc.filters = {
        ui::filterYear(shell::settings::Aar2.shared<QString>(), {.widthChars = 6,
                                                                 .tip = QStringLiteral("Budsjettår"),
                                                                 .name = QStringLiteral("aar"),
                                                                 .enabled = !yearLocked}),
        ui::filterStretch()};
    // Captured by value: the lambda runs after this function has given its context away.
    desc.openLocated = [start](ui::Context&) { return start; };
    co_await ui::browse(std::move(context), std::move(desc));
}

namespace {

// A delete asks first how many measures go with the account.
bool confirmAccountDelete(ui::FormWindow& form)
{
    // Inserts and changes pass without a question.
    if (form.request() != ui::Delete)
        return true;
    const Record& r = form.record();
    const QString year = r.text(BUA::AAR), account = r.text(BUA::KONTO);
    const std::optional<qint64> measures = bookedMeasureCount(form.context().data(), year, account);
    // An empty optional means the count failed, which is not the same as zero: the delete is
    // stopped, while zero goes on to the question text.
    if (!measures)
        return false; // told: what would go with it is not known
    const QString question = budgetDeleteQuestion(year, account, *measures);
    // An empty question text lets the delete through unasked; otherwise only the answer 1 does,
    // and any other answer keeps the account.
    return question.isEmpty() ||
           platform::messages().ask(question, QStringLiteral("Advarsel!"), platform::MessageIcon::Question,
                                    platform::Buttons::YesNo, 2) == 1;
}

} // namespace

QCoro::Task<> FormBudsjett(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc = registerForm(kFormBudsjett, QStringLiteral("Skjema budsjett"), Tables::Budsjett_aar,
                                     QStringLiteral("Budsjett"));
    desc.validate = [](ui::FormWindow& form) {
        return requireFourDigitYear(form, BUA::AAR, QStringLiteral("Budsjettåret"));
    };
    // Returning false from here stops the save, which covers the delete too.
    desc.beforeSave = confirmAccountDelete;
    desc.build = [](ui::FormWindow& form) {
        form.addEntry(QStringLiteral("År:"), BUA::AAR, {.tip = QStringLiteral("Budsjettår")});
        form.addEntry(QStringLiteral("Konto:"), BUA::KONTO);
        form.addEntry(QStringLiteral("Tekst:"), BUA::TEKST, {.tip = QStringLiteral("Budsjettekst")});
        form.addEntry(QStringLiteral("Beløp:"), BUA::BELOP,
                      {.picture = QStringLiteral("@n-14B"), .tip = QStringLiteral("Budsjettert beløp")});
        form.addEntry(QStringLiteral("Godkjent dato:"), BUA::GODKJENT_DATO,
                      {.picture = ui::pictures::longDate, .tip = QStringLiteral("Budsjett godkjent")});
        form.addRegistration();
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
