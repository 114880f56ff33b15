#include "shell/Departments.h"

#include "data/Fields.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>

namespace eira::shell {

// Windows that only this file opens, by their function: their procedures name them to the error manager.
constexpr ui::ProcedureId kBrowAvdeling{"BrowAvdeling"};
constexpr ui::ProcedureId kBrowSeksjon{"BrowSeksjon"};
constexpr ui::ProcedureId kFormSeksjon{"FormSeksjon"};

namespace {

// The names of the departments, in the order of their key.
QStringList departmentNames(data::DataLayer& layer)
{
    QStringList out;
    data::RowSet departments;
    departments.key = AVD::AVDELING_KEY;
    const auto rows = layer.file(Tables::Avdeling).rows(departments, {AVD::AVDELINGSNAVN});
    if (!rows)
        return out; // told: nothing to choose from
    for (const QVariantList& row : *rows)
        out << row.value(0).toString();
    return out;
}

} // namespace

QCoro::Task<> BrowAvdeling(std::shared_ptr<ui::Context> context)
{
    data::DataLayer* layer = &context->data();
    ui::BrowseSpec desc;
    desc.procedure = kBrowAvdeling;
    desc.title = QStringLiteral("Avdelinger");
    desc.table = Tables::Avdeling;
    desc.orders = {{QString(), AVD::AVDELING_KEY}};
    desc.columns = {ui::edited(AVD::AVDELINGSNAVN, QStringLiteral("Avdelingsnavn"), QStringLiteral("@s60"))};
    desc.filterEntry = false;
    desc.inPlace = true;
    // Edits in the list write as a form would: they need the user's rights on the departments.
    desc.rightsName = QStringLiteral("Avdeling");
    // A department deleted leaves the staff members that name it as they are: their names are copies.
    desc.withWrite = [layer](data::WriteKind kind, const data::Record& before, const data::Record& after) {
        if (kind != data::WriteKind::Update)
            return true;
        return carryDepartmentName(*layer, before.text(AVD::AVDELINGSNAVN), after.text(AVD::AVDELINGSNAVN));
    };
    desc.changeBeforeInsert = true;
    co_await ui::browse(std::move(context), std::move(desc));
}

QCoro::Task<> BrowSeksjon(std::shared_ptr<ui::Context> context)
{
    // The department the staff form looked up last, as its record buffer holds it.
    auto department = std::make_shared<QString>(
        data::Record::clipText(context->record(Tables::Avdeling).text(AVD::AVDELINGSNAVN)));
    ui::BrowseSpec desc;
    desc.procedure = kBrowSeksjon;
    desc.title = QStringLiteral("Seksjoner");
    desc.table = Tables::Seksjon;
    desc.orders = {{QString(), SEK::KEYSEKSJONSNAVN}};
    desc.columns = {ui::edited(SEK::SEKSJONSNAVN, QStringLiteral("Seksjonsnavn"), QStringLiteral("@s60"))};
    desc.filterEntry = false;
    desc.range = [department](ui::Context&) { return QVariantList{*department}; };
    desc.form = FormSeksjon;
    const QStringList names = departmentNames(context->data());
    desc.above = [department, names](ui::BrowseWindow& list) {
        auto* label = new QLabel(QStringLiteral("Avdelingsnavn:"), &list);
        auto* choice = new QComboBox(&list);
        choice->setObjectName(QStringLiteral("avdeling"));
        choice->addItems(names);
        if (choice->findText(*department) < 0)
            choice->addItem(*department);
        choice->setCurrentText(*department);
        label->setBuddy(choice);
        QPointer<ui::BrowseWindow> self(&list);
        QObject::connect(choice, &QComboBox::currentTextChanged, &list,
                         [self, department](const QString& text) {
                             *department = text;
                             if (self)
                                 self->refresh();
                         });
        return ui::row({label, {choice, 1}});
    };
    co_await ui::browse(std::move(context), std::move(desc));
}

QCoro::Task<> FormSeksjon(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = kFormSeksjon;
    desc.title = QStringLiteral("Seksjon");
    desc.table = Tables::Seksjon;
    desc.rightsName = QStringLiteral("Seksjon");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::Key_F3);
    // A section deleted leaves the staff members that name it as they are: their names are copies.
    desc.withWrite = [](ui::FormWindow& form) {
        data::DataLayer& layer = form.context().data();
        const data::Record* before = form.storedRecord();
        if (!before || form.request() == ui::Delete)
            return true;
        return carrySectionName(layer, before->text(SEK::AVDELINGSNAVN), before->text(SEK::SEKSJONSNAVN),
                                form.record().text(SEK::AVDELINGSNAVN),
                                form.record().text(SEK::SEKSJONSNAVN));
    };
    desc.build = [](ui::FormWindow& form) {
        form.addEntry(QStringLiteral("Avdelingsnavn:"), SEK::AVDELINGSNAVN, QStringLiteral("@s60"));
        form.addEntry(QStringLiteral("&Seksjonsnavn:"), SEK::SEKSJONSNAVN, QStringLiteral("@s60"));
        form.addRegistration(nullptr, QStringLiteral("@d5"));
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::shell
