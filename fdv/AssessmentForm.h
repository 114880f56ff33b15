#pragma once

#include "data/Record.h"
#include "fdv/core/Conditions.h"
#include "ui/FormButtons.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QAbstractButton;
class QComboBox;
class QPushButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace eira::ui {
class FormWindow;
}

// What the condition form and the measure form show alike: the grades with their risks, the costs with their
// consequences, the responsibility, the location's lookups, the staff idents, the calendars, the report
// buttons. Each takes the table's own fields; the two tables name them alike.
namespace eira::fdv {

// The fields of one table that the shared parts of the two forms bind, besides the assessment's.
struct FormFields {
    data::TableRef table;
    AssessmentFields assessment;
    data::FieldRef aar, nummer, gabNr, bygningNr, romNr, serienummer, paaleggNr, kontoNs3453, kontoNs3454;
    data::FieldRef ekstBeskrivelse, indeksType, dato, indeks, tilbudDato, tilbudIdent, regDato, regIdent;
};
const FormFields& conditionFormFields();
const FormFields& measureFormFields();

// "Fornavn Etternavn" of a staff member, blank when the ident names none.
QString staffName(data::DataLayer& layer, const QString& ident);

// A calendar button beside a date entry ("Velg en dato"); `after` runs on the record once a date is chosen.
QAbstractButton* addCalendar(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field,
                             std::function<void(data::Record&)> after = {});
// A staff ident with its lookup and the staff member's name beside it; the lookup's "..." is put in
// `lookup` when given (to be enabled with the entry).
QLineEdit* addStaffEntry(ui::FormWindow& form, const QString& prompt, data::FieldRef field, QWidget* page,
                         QToolButton** lookup = nullptr);
// The offer: its date, the staff ident who gave it (looked up, no name beside) and a button that sets both to
// today and the user. Returns the date entry.
QLineEdit* addOffer(ui::FormWindow& form, const FormFields& f, QWidget* page);
// A button beside a control that sets fields of the record (today, the user's ident) and refreshes.
QAbstractButton* addSetter(ui::FormWindow& form, QWidget* beside, const QString& tip, const QString& icon,
                           std::function<void(data::Record&)> step);

// The location: property (GAB), building in two right-justified parts, room and installed object, each
// looked up with its name beside; all but the property disabled while a property is named.
void addLocation(ui::FormWindow& form, const FormFields& f, QWidget* page);
// The tenant with its name beside it and a button that chooses one (`choose` runs the choice).
void addTenant(ui::FormWindow& form, data::FieldRef field, const QString& tip,
               std::function<void(QPointer<ui::FormWindow>)> choose);
// The public order with its description, deadline and warning icon.
void addOrder(ui::FormWindow& form, const FormFields& f, QWidget* page);
// The two NS accounts with their texts; `account54` runs after an NS 3454 account was typed or chosen.
void addAccounts(ui::FormWindow& form, const FormFields& f, QWidget* page);
// "Forslag ansvar:": three radio buttons that store their text. `choosableInDelete`: a delete the user may
// confirm waits for a responsibility, so it can be chosen there while everything else stays as stored.
QGroupBox* addResponsibility(ui::FormWindow& form, data::FieldRef field, QWidget* page,
                             bool choosableInDelete = false);

// The tab "Risikovurdering": the NS 3424 and HMS grades with their descriptions, the risks with their texts
// in their colours. The priority and the rest of the tab are the form's own.
void addRiskGroups(ui::FormWindow& form, const FormFields& f, QWidget* page, const QString& ns3424Title);
// The index of the tab of costs: the tip of the button that chooses it, whether a date typed beside it is
// looked up among the indexes of the record's type, and what runs after an index was chosen with the
// button, with the index before it.
struct IndexChoice {
    QString tip = QStringLiteral("Tabell indekser");
    bool typedDateLookedUp = true;
    std::function<void(ui::FormWindow&, const data::Record& before)> onChosen;
};
// The estimate, investment and FDV groups, the rent consequence and the index of the tab of costs.
void addCostGroups(ui::FormWindow& form, const FormFields& f, QWidget* page, IndexChoice index = {});

// Keeps the form's computed values (estimate, consequences, risks, priority) and their displays up to date:
// every time the form shows its record afresh, the values are worked out again first.
void keepAssessed(ui::FormWindow& form, const FormFields& f);
// A step of the form's own that each refresh works out before the assessment (a name taken from a register).
void addRefreshStep(ui::FormWindow& form, std::function<void(ui::FormWindow&)> step);
// The assessment a refresh of the form last worked out (risk texts, whether it is an investment).
const Assessment& lastAssessment(const ui::FormWindow& form);

// A button (`text`: "Standard- tekst" and the like) with which a standard text of the category chosen
// from its list replaces the whole memo.
QAbstractButton* addStandardText(ui::FormWindow& form, QWidget* memo, data::FieldRef field,
                                 const QString& category, const QString& text);
// The lease of a tenant chosen among the building's tenants; none when the choice is cancelled, the form
// has closed meanwhile or the lease is gone.
QCoro::Task<std::optional<data::Record>> chooseLeaseInBuilding(QPointer<ui::FormWindow> form,
                                                               QString building);
// A row of buttons of their natural width, at the left of the page.
void addButtonRow(ui::FormWindow& form, QWidget* page, std::initializer_list<QWidget*> buttons);

// A report button of a stored record: stamps and stores the record, writes the record's dataset, year and
// number as the report's variables into the run file and calls the report runner on the report named by
// the dataset's field `reportName`. Works with rights of 2 or more, outside view mode, on a record stored
// once; `before` runs first (a question) and may stop it.
QPushButton* addReportButton(ui::FormWindow& form, QWidget* page, const FormFields& f, const QString& text,
                             data::FieldRef reportName, const QString& tip,
                             std::function<bool(ui::FormWindow&)> before = {});
// The run file's variables of a record: "Rpt:Datasett_navn", "Rpt:Aar", "Rpt:Nummer".
bool writeReportVariables(const QString& path, const QString& dataset, const QString& year, qint64 number);

} // namespace eira::fdv
