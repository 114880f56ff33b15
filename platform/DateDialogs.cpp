#include "platform/DateDialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLocale>
#include <QVBoxLayout>

namespace eira::platform {

namespace {

// A calendar with OK and Cancel; a double click on a day chooses it.
class QtDateDialogs : public DateDialogs {
public:
    std::optional<QDate> chooseDate(const QString& title, const QDate& start) override
    {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&dialog);
        auto* calendar = new QCalendarWidget(&dialog);
        // Month and day names in Norwegian, and weeks that begin on Monday, whatever the machine's locale.
        calendar->setLocale(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->setGridVisible(true);
        calendar->setSelectedDate(start.isValid() ? start : QDate::currentDate());
        layout->addWidget(calendar);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return calendar->selectedDate();
    }
};

} // namespace

DateDialogs& dateDialogs()
{
    if (DateDialogs* installed = Installed<DateDialogs>::current())
        return *installed;
    static QtDateDialogs widgetDialogs;
    return widgetDialogs;
}

} // namespace eira::platform
