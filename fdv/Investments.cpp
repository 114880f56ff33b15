/*
 * Edits a single investment and runs the write-down over many of them. In the form, a refresh
 * works the written-down amounts out from the record and refreshes once more if anything changed,
 * so accepting an entry is enough to update them. The run window takes a scope and a year, calls
 * the core function with a progress callback, and gives its caller a count and an answer. Three
 * flags steer it: running_ blocks a second start, cancelAsked_ carries a cancel into the run, and
 * answered_ keeps the closing of the window from replacing an answer already given.
 */
#include "fdv/Investments.h"

#include "data/Fields.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Investments.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/MessageBox.h"
#include "ui/Caller.h"
#include "ui/Entries.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/TypedValue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace eira::fdv {

using data::Record;

namespace {

// The group of the write-down's rows on the general page.
QWidget* writeDownGroup(ui::FormWindow& form, QWidget* page)
{
    QGroupBox* group = ui::group(QStringLiteral("Nedskrivning"), ui::form({}), page);
    group->setObjectName(QStringLiteral("nedskrivning"));
    // Maximum lets the group shrink but not grow beyond its natural height, so spare room on the
    // page does not stretch it.
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    form.addRow(group, page);
    return group;
}

// Works the write-down out into the record each time the form shows it afresh: after a change of the year,
// the amount, the period or the year written down to, and after every lookup. A value its field cannot hold
// is told once while it stands.
void keepWrittenDown(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    // Both values have to last from one signal to the next, so the handler shares them instead of
    // using locals. busy marks that the handler is at work, told holds the last refusal shown.
    auto busy = std::make_shared<bool>(false);
    auto told = std::make_shared<QString>();
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, busy, told] {
        // A form open for reading only is left alone, so it shows the amounts as they are stored.
        if (!self || *busy || self->readOnly())
            return;
        *busy = true;
        Record& r = self->record();
        // A copy from before the computation, so that the controls are refreshed again only if a
        // value has changed.
        const Record before = r;
        const QString refused = applyFormWriteDown(r, writeDownFloor());
        // Suppose an amount too large gives the text T. told is empty, so T is shown and kept. The
        // next refresh gives T again and stays silent. Once the amount is corrected, told becomes
        // empty, and a later T is shown anew.
        if (!refused.isEmpty() && refused != *told)
            platform::messages().ask(refused);
        *told = refused;
        // busy is still true here, so the refreshed signal that follows from this call returns at
        // the top of the handler and the refreshing ends after one extra round.
        if (!(r == before))
            self->refreshControls();
        *busy = false;
    });
}

// Refreshes the form whenever one of the entries the write-down reads is accepted.
void recomputeOnAccept(ui::FormWindow& form, std::initializer_list<QLineEdit*> entries)
{
    // No amounts are worked out here: the refresh sets off the handler of keepWrittenDown(), which
    // does that.
    QPointer<ui::FormWindow> self(&form);
    for (QLineEdit* entry : entries)
        QObject::connect(entry, &QLineEdit::editingFinished, &form, [self] {
            if (self)
                self->refreshControls();
        });
}

void buildInvestmentForm(ui::FormWindow& form)
{
    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    // The investment belongs to the building its caller opened it from.
    QLineEdit* building = form.addEntry(QStringLiteral("Bygning:"), INV::BYGNING_NR, {.page = general});
    building->setReadOnly(true);
    form.addShown(building, [](ui::FormWindow& w) {
        const std::optional<Record> b = w.context()
                                            .data()
                                            .file(Tables::Bygning)
                                            .find(BYG::BYGNING_KEY1, {w.record().value(INV::BYGNING_NR)});
        return b ? b->text(BYG::BYGGNAVN) : QString();
    });
    QLineEdit* year = form.addEntry(QStringLiteral("Investeringsår:"), INV::AAR, {.page = general});
    form.addEntry(QStringLiteral("Kort beskrivelse:"), INV::BESKRIVELSE, {.page = general});
    QLineEdit* amount = form.addEntry(QStringLiteral("Aktivert beløp:"), INV::AKTIVERT_BELOP,
                                      {.picture = QStringLiteral("@n-14B"), .page = general});
    QLineEdit* type = form.addEntry(QStringLiteral("Indeks type:"), INV::INDEKS_TYPE, {.page = general});
    form.addLookup(type, INV::INDEKS_TYPE, indexTypeLookup());
    form.addEntry(QStringLiteral("Indeks:"), INV::INDEKS, {.picture = ui::pictures::index, .page = general});
    QLineEdit* date = form.addEntry(QStringLiteral("Indeks dato:"), INV::DATO,
                                    {.picture = ui::pictures::longDate, .page = general});
    // prime hands the form's type and date to the list. take brings type, date and index back
    // together, so that the three come from the same row of the index table.
    form.addPick(
        date,
        {.list = lease::ids::BrowIndeks,
         .table = Tables::Indeks,
         .tip = QStringLiteral("Slå opp i indekser"),
         .prime = {{INV::INDEKS_TYPE, IND::INDEKS_TYPE}, {INV::DATO, IND::DATO}},
         .take = {{INV::INDEKS_TYPE, IND::INDEKS_TYPE}, {INV::DATO, IND::DATO}, {INV::INDEKS, IND::INDEKS}}});

    QWidget* group = writeDownGroup(form, general);
    QLineEdit* period =
        form.addEntry(QStringLiteral("Nedskrivingstid:"), INV::NEDSKRIVINGSTID, {.page = group});
    form.addShownRow(
            QStringLiteral("Nedskrives årlig:"),
            [](ui::FormWindow& w) {
                // The yearly amount is worked out whenever the row is shown and has no field of
                // its own, unlike the two amounts further down.
                const Record& r = w.record();
                const platform::Decimal yearly =
                    yearlyWriteDown(r.number(INV::AKTIVERT_BELOP), int(r.number(INV::NEDSKRIVINGSTID)));
                return ui::Picture(QStringLiteral("@n-14B")).format(double(yearly.units())).trimmed();
            },
            group)
        ->setObjectName(QStringLiteral("nedskrivesAarlig"));
    QLineEdit* toYear =
        form.addEntry(QStringLiteral("Nedskrevet til år:"), INV::NEDSKREVET_AAR, {.page = group});
    // Both amounts follow from the rest: they are shown, not typed.
    for (data::FieldRef shownOnly : {INV::NEDSKREVET_BELOP, INV::BOKFORT_BELOP})
        form.addEntry(shownOnly.field == INV::NEDSKREVET_BELOP.field ? QStringLiteral("Nedskrevet beløp:")
                                                                     : QStringLiteral("Bokført beløp:"),
                      shownOnly, {.picture = QStringLiteral("@n-14B"), .page = group})
            ->setReadOnly(true);
    form.addRegistration(general);

    QWidget* comment = form.addPage(QStringLiteral("Kommentar:"));
    form.addMemo(QString(), INV::KOMMENTAR, comment);

    // An entry that the write-down reads has to be named here. Otherwise its change would not
    // reach the amounts until something else refreshed the form.
    recomputeOnAccept(form, {year, amount, period, toYear});
    keepWrittenDown(form);
}

} // namespace

QCoro::Task<> FormInvestering(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc = registerForm(fdv::ids::FormInvestering, QStringLiteral("Investering"),
                                     Tables::Investeringer, QStringLiteral("Investering"));
    // A new investment starts with the current year and the default period. The year written down
    // to is not filled in, and the check below accepts it blank.
    desc.insertDefaults = [](Record& r) {
        r.set(INV::AAR, QString::number(QDate::currentDate().year()));
        r.set(INV::NEDSKRIVINGSTID, defaultWriteDownPeriod());
    };
    desc.validate = [](ui::FormWindow& form) {
        // The && stops at the first refusal, so the user gets one message at a time and the focus
        // stays in the entry it speaks of.
        return requireFourDigitYear(form, INV::AAR, QStringLiteral("Investeringsåret")) &&
               requireFourDigitYear(form, INV::NEDSKREVET_AAR, QStringLiteral("Året det er nedskrevet til"),
                                    true);
    };
    desc.build = buildInvestmentForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

// --- Avskrivning ---

DepreciationWindow::DepreciationWindow(std::shared_ptr<ui::Context> context)
    : ProcedureWindow(context, fdv::ids::Avskrivning),
      building_(this->context().record(Tables::Investeringer).text(INV::BYGNING_NR)),
      toYear_(QString::number(QDate::currentDate().year() - 1))
{
    // The initialiser list has already taken the building from the primed investment record and
    // proposed last year: opened in 2024, the entry starts with 2023. Inside this constructor,
    // context alone means the parameter, hence this->context() for the window's own.
    setWindowTitle(QStringLiteral("Avkrivning"));
    auto* building = new QLineEdit(building_.trimmed(), this);
    building->setObjectName(QStringLiteral("aktivBygning"));
    building->setReadOnly(true);
    building->setFocusPolicy(Qt::NoFocus);
    ui::fitToCharacters(building, 11);

    auto* scope = new QGroupBox(QStringLiteral("Velg omfang"), this);
    active_ = new QRadioButton(QStringLiteral("Aktiv bygning"), scope);
    all_ = new QRadioButton(QStringLiteral("Hele bygningsmassen"), scope);
    active_->setChecked(true);
    ui::layOut(scope, ui::column({active_, all_}));

    // The entry reads and writes toYear_ through these two functions. run() calls takeOver()
    // before it looks at toYear_, so that a text still being typed counts.
    year_ =
        new ui::PictureEntry(QStringLiteral("@s4"),
                             {[this] { return toYear_; }, [this](const QVariant& v) { toYear_ = v; }}, this);
    year_->setObjectName(QStringLiteral("nedskrivTilAar"));

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("fremdrift"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("melding"));

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Avbryt"), this);
    ui::layOut(this, ui::column({ui::form({{QStringLiteral("Aktiv bygning:"), building},
                                           {scope},
                                           {QStringLiteral("Nedskriv til år:"), year_}}),
                                 progress_, message_, ui::row({ui::stretch(), ok_, cancel_})}));

    // The run writes what the investment form writes, and needs the same rights.
    if (ui::formEnvironment().rights(QStringLiteral("Investering")) < 2) {
        // With a rights level below 2 the window still opens and tells why it cannot run. run()
        // tests the state of this button too.
        message_->setText(QStringLiteral("Kun lesetilgang!"));
        ok_->setEnabled(false);
    }
    connect(ok_, &QPushButton::clicked, this, [this] { run(); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // While a run is on, the button just raises the flag, and the progress callback reports it
        // at its next call. Ending here would close the window under a run that is still using it.
        if (running_)
            cancelAsked_ = true;
        else
            end(0, false);
    });
}

// The way out for both OK and cancel. answered_ has to be set before close(), because closeEvent()
// would otherwise give back 0 and answer Cancelled over the result given here.
void DepreciationWindow::end(int count, bool completed)
{
    ui::giveBack(context(), count);
    context().answer(completed ? ui::Completed : ui::Cancelled);
    answered_ = true;
    close();
}

void DepreciationWindow::run()
{
    // The order counts: a run under way or a disabled button ends the call before the year entry
    // is touched. If the entry refuses its text, the window stays open.
    if (running_ || !ok_->isEnabled() || !year_->takeOver())
        return;
    const QString toYear = toYear_.toString().trimmed();
    // A blank year ends the window as cancelled with a count of 0, while a year such as "23" is
    // told and can be corrected.
    if (toYear.isEmpty()) {
        end(0, false);
        return;
    }
    if (!isFourDigitYear(toYear)) {
        platform::messages().ask(QStringLiteral("Året skrives med fire sifre."));
        year_->setFocus();
        return;
    }
    // processEvents() below delivers clicks while this function is still running, so the flag and
    // the disabled controls must be in place first. The cancel button stays enabled.
    running_ = true;
    ok_->setEnabled(false);
    active_->setEnabled(false);
    all_->setEnabled(false);
    year_->setEnabled(false);
    cancel_->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window follows the count a few times a second and takes a cancel meanwhile: an investment is
    // written far faster than it can be shown.
    QElapsedTimer running;
    running.start();
    // -1 means that no count has been shown yet, so the first call shows its count at once. With
    // calls at 0, 30 and 60 ms the label is set at 0 and 60. The cancel flag is tested at all
    // three.
    qint64 shownAt = -1;
    const DepreciationProgress progress = [&](int count) {
        if (shownAt < 0 || running.elapsed() - shownAt >= 50) {
            shownAt = running.elapsed();
            progress_->setText(depreciationProgressText(count));
            // Here the label is repainted and a click on cancel or a closing of the window gets
            // through. Either one sets cancelAsked_, which the return value passes on.
            QCoreApplication::processEvents();
        }
        return !cancelAsked_;
    };
    // No building means the whole portfolio. building_ goes in as the record held it; the trimmed
    // form is just for display.
    const DepreciationScope scope{active_->isChecked() ? std::optional<QString>(building_) : std::nullopt,
                                  toYear, writeDownFloor()};
    // This is the overload that works on the data layer, not the coroutine of the same name that
    // opens this window. It returns when the run is over.
    const DepreciationOutcome outcome = Avskrivning(context().data(), scope, progress);
    QApplication::restoreOverrideCursor();
    // Must be false before end(): closeEvent() ignores a close during a run, and the window would
    // stay open.
    running_ = false;
    if (!outcome.failure.isEmpty())
        platform::messages().ask(outcome.failure + QStringLiteral("|Ingen investeringer er nedskrevet."),
                                 QStringLiteral("Avkrivning"), platform::MessageIcon::Exclamation);
    end(outcome.written, outcome.ok());
}

void DepreciationWindow::closeEvent(QCloseEvent* event)
{
    // A run holds its transaction until it ends: closing asks it to stop, and the window goes then.
    if (running_) {
        cancelAsked_ = true;
        event->ignore();
        return;
    }
    // Reached when the window is closed without its buttons. The caller then gets the same as from
    // cancel.
    if (!answered_) {
        ui::giveBack(context(), 0);
        context().answer(ui::Cancelled);
        answered_ = true;
    }
    ui::ProcedureWindow::closeEvent(event);
}

QCoro::Task<> Avskrivning(std::shared_ptr<ui::Context> context)
{
    // Gives back 0 before the window exists, so the caller has a count from the start, and end()
    // replaces it.
    ui::giveBack(*context, 0);
    auto* window = new DepreciationWindow(context);
    co_await window->runModal();
}

} // namespace eira::fdv
