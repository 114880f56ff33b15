#pragma once

// The leases window, whose tabs are built in the parts of its own.

#include "data/Fields.h"
#include "data/Record.h"
#include "lease/core/LeaseFilter.h"
#include "platform/core/DayNumber.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Context.h"
#include "ui/FilterBar.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/RowJoin.h"
#include "ui/SheetWindow.h"

#include <QCloseEvent>
#include <QColor>
#include <QDate>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace eira::lease::leaselist {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

inline const QColor kLeaseListRows(213, 255, 213);
inline const QString kIndexDateSection = QStringLiteral("Leieavtaler");
inline const QString kIndexDateKey = QStringLiteral("Indeksdato");

inline qint32 today()
{
    return platform::todayDayNumber();
}

inline QString thisYear()
{
    return QString::number(QDate::currentDate().year());
}

inline QVariantList byLease(const Record& a)
{
    return {a.value(L_A::AAR), a.value(L_A::AVTALE_NR)};
}

// What a lease's row names: its tenant and its landlord.
// Looked up as the rows are shown, not for every lease the list may hold at once.
struct LeaseRowJoins {
    ui::RowJoin tenant = ui::RowJoin::eachRow(Tables::Leietakere, L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR});
    ui::RowJoin landlord = ui::RowJoin::eachRow(Tables::Avtalepart, A_P::AVTALEPART_KEY1, {L_A::UTLEIER_NR});
};

class LeasesWindow : public ui::SheetWindow {
public:
    explicit LeasesWindow(std::shared_ptr<ui::Context> context);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLeases();
    void buildObjects();
    void buildConditions();
    void buildMeasures();
    void buildRent();
    void buildDocuments();
    void addLeaseButtons(ui::BrowseWindow* list);
    void copyLease();
    void groupMail();
    void reconcile();
    // The lease-object list's and the rooms' forms, after which the lease is summed again.
    ui::Callee objectForm();
    ui::Callee roomForm();
    // A choice from a list, taken by the window (which then reads everything again).
    static QCoro::Task<> chooseThen(QPointer<LeasesWindow> self, ui::ProcedureId id, Record primed,
                                    std::function<void(LeasesWindow&, const Record&)> take);
    static QCoro::Task<> runObjectForm(QPointer<LeasesWindow> self, std::shared_ptr<ui::Context> c,
                                       bool rooms);
    void afterObjectChange(const Record& object, bool rooms);
    void dropBuilding(const QString& bygningNr);
    void dropRoom(const QMimeData& data);
    // "Bygning:" and the highlighted lease object's building, above a list of that building.
    void addBuildingCaption(ui::FilterBar* bar);
    // A tab of the building's rows (conditions, measures) with the sum of their cost estimates; its bar.
    ui::FilterBar* addBuildingTab(const QString& caption, ui::BrowseSpec s, data::FieldRef aar,
                                  const QString& totalLabel, data::FieldRef cost);
    ui::BrowseWindow* leases() const { return master(); }
    const Record* lease() const { return master() ? master()->currentRecord() : nullptr; }
    bool mayWriteLeases() const;

    LeaseRowJoins joins_;
    // The highlighted lease object's building above the lists of that building.
    std::vector<QLabel*> buildingCaptions_;
    // Its number and name as the captions show them, looked up once for every caption of one move.
    QString buildingCaption(const data::Record& object);
    struct {
        QVariant number;
        QString text;
        bool fresh = false;
    } buildingCaption_;
    // "Filter:", the window's own text, blank at start.
    QString filterText_;
    // The leases the list shows: that text in the lease or its tenant, and the shared type, date and status.
    LeaseFilter leasesShown() const;
    ui::BrowseWindow* objects_ = nullptr;
    ui::BrowseWindow* rooms_ = nullptr;
    ui::BrowseWindow* rent_ = nullptr;
    qint32 indexDate_ = 0;
    qint32 indexDateRead_ = 0; // as the workstation's settings had it
    // The days an invoice produced here is dated before its due date, as the workstation had them when the
    // window opened.
    int paymentDeadline_ = 15;
    double index_ = 0;
    QLabel* indexValue_ = nullptr;
    QLabel* period_ = nullptr;
    QLabel* invoiceText_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QPushButton* produce_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QString conditionsResponsible_;
};

} // namespace eira::lease::leaselist
