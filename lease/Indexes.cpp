#include "lease/Indexes.h"

#include "data/Fields.h"
#include "lease/core/Indexes.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/MessageBox.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/EntryValidator.h"
#include "ui/FilterBar.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace eira::lease {

namespace {

using data::Record;
using shell::glo;

// Asks before a type is deleted, saying how many values go with it.
bool confirmIndexTypeDelete(data::DataLayer& layer, const Record& type)
{
    const QString code = type.text(I_T::INDEKS_TYPE);
    const std::optional<qint64> values = indexValueCount(layer, code);
    if (!values)
        return false; // what would go with it is not known: told, and nothing deleted
    QString question = indexTypeDeleteQuestion(code, *values);
    if (question.isEmpty())
        question = QStringLiteral("Er du sikker på at du vil slette den merkede posten?");
    return platform::messages().ask(question, QStringLiteral("Advarsel!"), platform::MessageIcon::Question,
                                    platform::Buttons::YesNo, 2) == 1;
}

// A button that opens one of the dataset's statistics pages; enabled while the dataset names it.
QPushButton* addStatisticsButton(ui::BrowseWindow* list, const QString& text, const QString& tip,
                                 data::FieldRef address)
{
    QPushButton* b = list->addButton(text, tip);
    b->setIcon(ui::Icons::get(u"IntExplorer.ico"));
    QObject::connect(b, &QPushButton::clicked, list, [list, address] {
        list->commitEdit();
        const QString web = data::DataLayer::currentDataset().text(address).trimmed();
        if (!web.isEmpty())
            shell::Aapne_fil(web);
    });
    return b;
}

} // namespace

QCoro::Task<> BrowIndeks_type(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = lease::ids::BrowIndeks_type;
    desc.title = QStringLiteral("Indeks-typer");
    desc.table = Tables::I_Type;
    desc.orders = {{QString(), I_T::I_TYPE}};
    desc.columns = {ui::edited(I_T::INDEKS_TYPE, QStringLiteral("Type"), QStringLiteral("@s4")),
                    ui::edited(I_T::BETEGNELSE, QStringLiteral("Betegnelse"), QStringLiteral("@s30"))};
    desc.filterEntry = false;
    desc.inPlace = true;
    desc.rightsName = QStringLiteral("Ind_type");
    desc.deleteText = QStringLiteral("&Slett");
    data::DataLayer* layer = &context->data();
    desc.mayDelete = [layer](const Record& type) { return confirmIndexTypeDelete(*layer, type); };
    desc.mayDeleteAsks = true;
    const QString start = context->record(Tables::I_Type).text(I_T::INDEKS_TYPE);
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    if (list->mode() == ui::Select && !start.trimmed().isEmpty())
        list->locate(start);
    co_await list->runModal();
}

namespace {

// The values of the shared index type, which is the dataset's own: a type chosen here stays its default after
// the list closes, whether it was started on its own or called to choose a value.
QCoro::Task<> indexList(std::shared_ptr<ui::Context> context)
{
    const bool lookup = context->request() == ui::Select;
    const ui::Binding<QString> type = shell::settings::Indeks_type.binding<QString>();
    data::DataLayer* layer = &context->data();

    ui::BrowseSpec desc;
    desc.procedure = lease::ids::BrowIndeks;
    desc.title = QStringLiteral("Tabell indekser");
    desc.table = Tables::Indeks;
    desc.orders = {{QString(), IND::INDEKS_KEY}};
    desc.range = [type](ui::Context&) { return QVariantList{type.load()}; };
    auto name = std::make_shared<QString>();
    // The date and the value are typed as they are shown.
    desc.columns = {ui::edited(IND::DATO, QStringLiteral("Dato"), ui::pictures::longDate)
                        .asRequired()
                        .typedAs(QStringLiteral("@d6B")),
                    // Tab stops on the type's name between the date and the value, as the user passes
                    // through the row's three columns; nothing is stored of it.
                    ui::shown(IND::INDEKS_TYPE, QStringLiteral("Betegnelse"), QStringLiteral("@s30"))
                        .computed([name](const Record&) { return QVariant(*name); })
                        .stopsTab(),
                    ui::edited(IND::INDEKS, QStringLiteral("Indeks"), QStringLiteral("@n9.1B"))
                        .asRequired()
                        .typedAs(QStringLiteral("@n9.1B"), ui::EntryValidator::Range{0, 9999999.9})};
    desc.filterEntry = false;
    desc.inPlace = true;
    desc.rightsName = QStringLiteral("Indeks");
    // A value is stored under the type the drop list shows, and only under one: a value of no type would
    // be listed under none, nor found by any lookup of a type's values.
    auto typeBox = std::make_shared<QPointer<QComboBox>>();
    const auto shownType = [typeBox] {
        return *typeBox ? indexTypeOfChoice((*typeBox)->currentText()) : QString();
    };
    desc.primeRow = [shownType](Record& r) { r.set(IND::INDEKS_TYPE, shownType()); };
    desc.insertWhen = [shownType](const Record*) { return !shownType().isEmpty(); };
    // With no type at all there is none to choose: the user is told where types are made.
    const QStringList choices = indexTypeChoices(*layer);
    desc.insertWaits =
        choices.isEmpty()
            ? QStringLiteral(
                  "Ingen indekstyper er registrert. Indekstyper legges inn i listen «Indeks-typer», som "
                  "åpnes med «...» ved «Indeks type» i skjemaet for eiendom, bygning eller leieavtale.")
            : QStringLiteral("Velg indekstype først");
    desc.loadOnOpen = false;
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));

    auto* bar = new ui::FilterBar(context, list);
    const ui::Binding<QString> choice{[type, choices] { return indexTypeChoiceOf(choices, type.load()); },
                                      [type](const QString& c) { type.store(indexTypeOfChoice(c)); }};
    *typeBox = bar->addChoice(QStringLiteral("Indeks type:"), choices, choice, {});
    QLabel* typeName = bar->addLabel(QString());
    typeName->setObjectName(QStringLiteral("betegnelse"));
    bar->addStretch();
    list->addAbove(bar);
    QPushButton* kpi = addStatisticsButton(list, QStringLiteral("KPI"),
                                           QStringLiteral("SSB-Konsumprisindekser"), DAT::SSB_KONSUMPRIS_WEB);
    QPushButton* bki = addStatisticsButton(
        list, QStringLiteral("BKI"), QStringLiteral("SSB-Byggekostnadsindekser"), DAT::SSB_BYGGEKOST_WEB);
    const auto showType = [layer, type, name, typeName, kpi, bki] {
        *name = indexTypeName(*layer, type.load());
        typeName->setText(*name);
        const Record& dat = data::DataLayer::currentDataset();
        kpi->setEnabled(!dat.text(DAT::SSB_KONSUMPRIS_WEB).trimmed().isEmpty());
        bki->setEnabled(!dat.text(DAT::SSB_BYGGEKOST_WEB).trimmed().isEmpty());
    };
    QObject::connect(bar, &ui::FilterBar::changed, list, [list, showType] {
        showType();
        list->refresh();
    });
    showType();
    list->refresh();
    if (lookup) {
        const QVariant date = context->record(Tables::Indeks).value(IND::DATO);
        if (date.toLongLong() != 0) {
            list->reloadAt({date});
        }
    }
    co_await list->runModal();
}

} // namespace

QCoro::Task<> BrowIndeks(std::shared_ptr<ui::Context> context)
{
    co_await indexList(std::move(context));
}

QCoro::Task<> BrowIndeksOfPrimedType(std::shared_ptr<ui::Context> context)
{
    // Its caller's record names the type the list is to show, and so the shared type becomes it.
    glo().Indeks_type = context->record(Tables::Indeks).text(IND::INDEKS_TYPE);
    co_await indexList(std::move(context));
}

} // namespace eira::lease
