#include "reports/ReportWindows.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedValues.h"
#include "ui/EnterAccepts.h"
#include "ui/FilterBar.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ProcedureWindow.h"
#include "ui/TypedValue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace eira::reports {

namespace {

using shell::glo;

// "Velg rapportdato": the date the report is based on, or the year while no date is set.
class ReportDateWindow : public ui::ProcedureWindow {
public:
    explicit ReportDateWindow(std::shared_ptr<ui::Context> context)
        : ProcedureWindow(context, reports::ids::Velg_Rapport_dato)
    {
        setWindowTitle(QStringLiteral("Velg rapportdato"));
        auto* dates = new ui::FilterBar(context, this);
        date_ = dates->addDateEntry(shell::values::Rapportdato.shared<qint32>(),
                                    {.calendarTip = QStringLiteral("slå opp i kalender")});
        date_->setToolTip(QStringLiteral("Dato som grunnlag for rapport"));
        dates->addStretch();
        auto* years = new ui::FilterBar(context, this);
        year_ = years->addYear(
            shell::settings::Aar.shared<QString>().labelled(QStringLiteral("Angi eventuelt år:")),
            {.widthChars = 6, .name = QStringLiteral("aar")});
        // A question rather than a list's filter: Enter takes the year and answers, as "&OK" does.
        year_->setProperty(ui::kEnterAcceptsEntry, false);
        years->addStretch();
        auto* note = new QLabel(this);
        note->setObjectName(QStringLiteral("obs"));
        note->setText(QStringLiteral("Obs!, Hvis ikke dato er satt, benyttes valgt år!"));
        auto* info = new QLabel(this);
        info->setPixmap(ui::Icons::get(u"info").pixmap(16, 16));
        ok_ = new QPushButton(QStringLiteral("&OK"), this);
        ok_->setDefault(true);
        ui::layOut(this, ui::column({dates, years, ui::row({info, {note, 1}}), {ok_, 0, Qt::AlignRight}}));

        connect(dates, &ui::FilterBar::changed, this, [this] { reset(); });
        // A date or a year refused when it was left is mended (or blanked) before the window answers.
        connect(ok_, &QPushButton::clicked, this, [this] {
            if (!ui::isRefused(date_) && !ui::isRefused(year_))
                close();
        });
        reset();
    }

    QLineEdit* year() const { return year_; }

private:
    // The year counts only while no date is set.
    void reset() { year_->setEnabled(glo().Rapportdato == 0); }

    ui::PictureEntry* date_;
    QLineEdit* year_;
    QPushButton* ok_;
};

} // namespace

QCoro::Task<> Velg_Rapport_dato(std::shared_ptr<ui::Context> context)
{
    auto* window = new ReportDateWindow(std::move(context));
    co_await window->runModal();
}

} // namespace eira::reports
