#pragma once

// What the building form's lists share with its drawings and documents lists.

#include "data/Fields.h"
#include "data/Record.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "property/BuildingFormLists.h"
#include "property/core/LetRoomArea.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/SharedValues.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FormWindow.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/SharedValue.h"
#include "ui/TypedValue.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QString>
#include <QStringView>
#include <QToolButton>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eira::property::buildinglists {

QVariantList buildingRange(const data::Record& b);
ui::BrowseSpec childSpec(data::TableRef table, data::KeyRef key);
ui::Callee keepingBuilding(ui::Callee inner);
QToolButton* toolButton(QWidget* parent, QStringView icon, const QString& tip);

// The lease filter group of the tabs "Leieobjekter" and "Rom": both groups
// show the same shared status and date, and a change reloads what depends on them.
struct LeaseFilterGroups {
    std::vector<std::function<void()>> shows;
    std::function<void()> changed;

    void add(ui::FormWindow& form, QWidget* page)
    {
        auto* status = new QComboBox(page);
        status->addItems(shell::choiceLists().leaseStatuses);
        // Typed as a date; left empty, every lease date passes.
        const ui::SharedValue<QVariant> shared = shell::values::Avtaledato_filter.shared<QVariant>();
        const ui::Binding<QVariant> told = ui::told(shared.value, shared.signal);
        auto* date = new ui::PictureEntry(ui::pictures::date,
                                          {told.load,
                                           [this, store = told.store](const QVariant& typed) {
                                               store(typed);
                                               changedAll();
                                           }},
                                          page);
        date->setToolTip(QStringLiteral("Avtaledato"));
        QToolButton* today = toolButton(page, u"IVARE", QStringLiteral("Sett til dagens dato"));
        auto* calendar = new QToolButton(page);
        calendar->setText(QStringLiteral("..."));
        calendar->setObjectName(QStringLiteral("avtaledatoKalender"));
        auto* statusLabel = new QLabel(QStringLiteral("Avtalestatus:"), page);
        auto* dateLabel = new QLabel(QStringLiteral("Avtaledato:"), page);
        form.addRow(ui::holder(ui::row({statusLabel, status, ui::spacing(12), dateLabel, date, today,
                                        calendar, ui::stretch()}),
                               page),
                    page);
        shows.push_back([status, date] {
            const QSignalBlocker a(status);
            status->setCurrentText(shell::glo().Avtale_status.text());
            date->showValue();
        });
        shows.back()();
        QObject::connect(status, &QComboBox::currentTextChanged, status, [this](const QString& text) {
            shell::glo().Avtale_status = text;
            changedAll();
        });
        QObject::connect(today, &QToolButton::clicked, today, [this] {
            shell::glo().Avtaledato_filter = platform::todayDayNumber();
            changedAll();
        });
        // Closed without a choice, the date stays as it was.
        QObject::connect(calendar, &QToolButton::clicked, calendar, [this] {
            const std::optional<QDate> chosen = platform::dateDialogs().chooseDate(
                QStringLiteral("Velg en dato"), platform::dateOfDayNumber(shell::glo().Avtaledato_filter));
            if (!chosen)
                return;
            shell::glo().Avtaledato_filter = platform::dayNumber(*chosen);
            changedAll();
        });
    }
    void changedAll()
    {
        for (const auto& show : shows)
            show();
        if (changed)
            changed();
    }
};

// The lists share what they need to know of one another through this.
struct Lists {
    QPointer<ui::FormWindow> form;
    std::shared_ptr<BuildingListTotals> totals;
    QPointer<ui::BrowseWindow> parts, investments, leaseObjects, rooms, drawings, documents;
    std::shared_ptr<LetShares> shares;
    LeaseFilterGroups filters;

    void told()
    {
        if (totals->changed)
            totals->changed();
    }
};

// `beforeFirstSave`: a list a new building may use before it is saved, its rows under the number as typed.
ui::BrowseWindow* addList(Lists& lists, QWidget* page, ui::BrowseSpec desc, const char* name,
                          bool beforeFirstSave = false);
void addDrawingsList(std::shared_ptr<Lists> lists, QWidget* page);
void addDocumentsList(std::shared_ptr<Lists> lists, QWidget* page);

} // namespace eira::property::buildinglists
