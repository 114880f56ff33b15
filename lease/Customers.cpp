#include "lease/Customers.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>

namespace eira::lease {

namespace {

using data::Record;

void mailTo(const QString& address)
{
    shell::Aapne_fil(QStringLiteral("mailto:") + Record::clipText(address));
}

// The e-mail button of a list or form: the desktop's icon where it has one.
void dressAsMailButton(QAbstractButton* button)
{
    const QIcon icon = QIcon::fromTheme(QStringLiteral("mail-send"));
    if (icon.isNull())
        button->setText(QStringLiteral("E-post"));
    else
        button->setIcon(icon);
    button->setToolTip(QStringLiteral("Send e-post til kunde"));
}

QCoro::Task<> customerList(std::shared_ptr<ui::Context> context, bool updates)
{
    ui::BrowseSpec desc;
    desc.table = Tables::Kunder;
    desc.orders = {{QString(), KUN::KUNDER_KEY}};
    if (updates) {
        desc.procedure = QStringLiteral("BrowKunde");
        desc.title = QStringLiteral("Kunder");
        desc.columns = {{KUN::KUNDE_NR, QStringLiteral("Kunde nr."), QStringLiteral("@s15"), 60, false},
                        {KUN::NAVN, QStringLiteral("Kunde/Avdeling"), QStringLiteral("@s50"), 120, false},
                        {KUN::AVDELING, QString(), QStringLiteral("@s50"), 120, false}};
        // The department is the lower line of the customer's group.
        desc.style = [](const Record&, int column, int role) -> QVariant {
            if (role == Qt::ForegroundRole && column == 2)
                return QColor(0x80, 0x80, 0x80);
            return {};
        };
        desc.form = FormKunde;
    } else {
        desc.procedure = QStringLiteral("SelectKunde");
        desc.title = QStringLiteral("Velg kunde");
        desc.columns = {{KUN::KUNDE_NR, QStringLiteral("Kunde nr"), QStringLiteral("@s15"), 60, false},
                        {KUN::NAVN, QStringLiteral("Navn"), QStringLiteral("@s50"), 120, false}};
        desc.filterEntry = false;
    }
    const QString start = context->record(Tables::Kunder).text(KUN::KUNDE_NR);
    auto* list = new ui::BrowseWindow(context, std::move(desc));

    if (QLineEdit* filter = list->filterEdit()) {
        // The filter is the one all lists share: the list opens with the text last typed into any of them.
        filter->setText(shell::glo().Filter.text());
        QObject::connect(filter, &QLineEdit::returnPressed, list,
                         [filter] { shell::glo().Filter = filter->text(); });
        list->refresh();
    }
    if (list->mode() == ui::Select && !start.isEmpty())
        list->locate(start);
    if (updates) {
        QPushButton* mail = list->addButton(QString());
        dressAsMailButton(mail);
        const auto follow = [list, mail] {
            const Record* row = list->currentRecord();
            mail->setEnabled(row && !Record::clipText(row->text(KUN::EMAIL)).trimmed().isEmpty());
        };
        QObject::connect(list, &ui::BrowseWindow::rowChanged, mail, follow);
        follow();
        QObject::connect(mail, &QPushButton::clicked, list, [list] {
            if (const Record* row = list->currentRecord())
                mailTo(row->text(KUN::EMAIL));
        });
    }
    co_await list->runModal();
}

// The postal place of a code, blank when the code is not in the register.
QString postalPlace(ui::Context& context, const QString& code)
{
    if (Record::clipText(code).isEmpty())
        return {};
    data::KeyRead read;
    read.key = P_A::POSTADRESSE_KEY1;
    read.range = {code};
    read.limit = 1;
    const std::vector<Record> rows = context.data().file(Tables::Postadresser).read(read);
    return rows.empty() ? QString() : rows.front().text(P_A::POSTSTED);
}

// The fields of the customer's address that its separate invoice address starts from.
const std::pair<data::FieldRef, data::FieldRef> kInvoiceCopy[] = {
    {KUN::FAK_NAVN, KUN::NAVN},         {KUN::FAK_KONTAKTPERSON, KUN::KONTAKTPERSON},
    {KUN::FAK_FUNKSJON, KUN::FUNKSJON}, {KUN::FAK_AVDELING, KUN::AVDELING},
    {KUN::FAK_ADRESSE, KUN::ADRESSE},   {KUN::FAK_POSTNR, KUN::POSTNR},
};

// The contact register's record of the customer's contact person, written at once and
// whatever becomes of the customer.
void sendContactPerson(ui::Context& context, const Record& customer)
{
    data::FileManager& contacts = context.data().file(Tables::Forbindelser);
    Record& contact = contacts.record();
    contact.clear();
    contact.set(FRB::NAVN, customer.text(KUN::KONTAKTPERSON));
    const bool existing = contacts.tryFetch(FRB::FORBINDELSESE_KEY);
    if (!existing)
        contact.clear();
    const std::pair<data::FieldRef, data::FieldRef> fields[] = {
        {FRB::NAVN, KUN::KONTAKTPERSON}, {FRB::FIRMA, KUN::NAVN},
        {FRB::FUNKSJON, KUN::FUNKSJON},  {FRB::AVDELING, KUN::AVDELING},
        {FRB::ADRESSE, KUN::ADRESSE},    {FRB::POSTNR, KUN::POSTNR},
        {FRB::TELEFON, KUN::TELEFON},    {FRB::MOBILTELEFON, KUN::MOBILTELEFON},
        {FRB::TELEFAX, KUN::TELEFAX},    {FRB::LOKAL_EMAIL, KUN::LOKAL_EMAIL},
        {FRB::EMAIL, KUN::EMAIL},
    };
    for (const auto& [to, from] : fields)
        contact.set(to, customer.value(from));
    contact.set(FRB::REG_DATO, platform::todayDayNumber());
    contact.set(FRB::REG_IDENT, shell::glo().Ident.text());
    if (!existing) {
        if (contacts.tryInsert() == data::Result::Ok)
            platform::messages().ask(QStringLiteral("Ny forbindelse lagret!"));
        return;
    }
    if (platform::messages().ask(QStringLiteral("Forbindelse finnes fra før! Skal den erstattes?"),
                                 QStringLiteral("Advarsel!"), platform::MessageIcon::Information,
                                 platform::Buttons::YesNo, 2) == 1)
        contacts.tryUpdate();
}

void buildCustomerForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    ui::Context& context = form.context();
    const ui::Lookup postalCodes{Tables::Postadresser, P_A::POSTADRESSE_KEY1, P_A::POSTNUMMER,
                                 ui::ProcedureId::BrowPostadresser};
    const auto postalEntry = [&](QLineEdit* entry, data::FieldRef field) {
        form.addLookup(entry, field, postalCodes);
        for (QToolButton* dots : entry->parentWidget()->findChildren<QToolButton*>())
            dots->setToolTip(QStringLiteral("Tabell postadresser"));
        auto* place = new QLabel(&form);
        place->setMinimumWidth(place->fontMetrics().averageCharWidth() * 30);
        form.addBeside(entry, place);
        return place;
    };

    QLineEdit* number = form.addEntry(QStringLiteral("Kundenr:"), KUN::KUNDE_NR, QStringLiteral("@s15"));
    auto* register_ = new QPushButton(QStringLiteral("Slå opp i enhetsregisteret"), &form);
    form.addBeside(number, register_);
    QObject::connect(register_, &QPushButton::clicked, &form, [self] {
        self->takeOverEntry();
        shell::Slaa_opp_foretak(self->record().text(KUN::NAVN), self->record().text(KUN::KUNDE_NR));
    });

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    const auto text = [&](const char* prompt, data::FieldRef field, const char* picture, QWidget* page) {
        return form.addEntry(QString::fromUtf8(prompt), field, QString::fromLatin1(picture), page);
    };
    text("Navn:", KUN::NAVN, "@s50", general);
    QLineEdit* contactPerson = text("Kontaktperson:", KUN::KONTAKTPERSON, "@s50", general);
    auto* send = new QToolButton(&form);
    send->setIcon(QIcon::fromTheme(QStringLiteral("document-send")));
    if (send->icon().isNull())
        send->setText(QStringLiteral(">>"));
    send->setToolTip(QStringLiteral("Sendt kontaktperson til forbindelse"));
    form.addBeside(contactPerson, send);
    QObject::connect(send, &QToolButton::clicked, &form, [self] {
        self->takeOverEntry();
        sendContactPerson(self->context(), self->record());
    });
    text("Funksjon:", KUN::FUNKSJON, "@s50", general);
    text("Avdeling:", KUN::AVDELING, "@s50", general);
    text("Adresse:", KUN::ADRESSE, "@s50", general);
    QLineEdit* postal = text("Postnr:", KUN::POSTNR, "@s4", general);
    QLabel* place = postalEntry(postal, KUN::POSTNR);
    QCheckBox* invoice = form.addCheck(QStringLiteral("Fakturaadresse"), KUN::FAKTURAADRESSE, general);
    invoice->setToolTip(QStringLiteral("Ja/nei"));
    text("Telefon:", KUN::TELEFON, "@s20", general);
    text("Mobiltelefon:", KUN::MOBILTELEFON, "@s20", general);
    text("Telefax:", KUN::TELEFAX, "@s20", general);
    text("Lokal_Email:", KUN::LOKAL_EMAIL, "@s50", general);
    QLineEdit* email = text("Email:", KUN::EMAIL, "@s50", general);
    auto* mail = new QToolButton(&form);
    dressAsMailButton(mail);
    form.addBeside(email, mail);
    QObject::connect(mail, &QToolButton::clicked, &form, [self] {
        self->takeOverEntry();
        mailTo(self->record().text(KUN::EMAIL));
    });
    QLineEdit* giro = text("Giro:", KUN::GIRO, "@s11", general);
    giro->setToolTip(QStringLiteral("Kundes gironummer"));
    giro->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), giro));

    QWidget* invoicePage = form.addPage(QStringLiteral("Fakturaadresse"));
    text("Navn:", KUN::FAK_NAVN, "@s50", invoicePage);
    text("Kontaktperson:", KUN::FAK_KONTAKTPERSON, "@s50", invoicePage);
    text("Funksjon:", KUN::FAK_FUNKSJON, "@s50", invoicePage);
    text("Avdeling:", KUN::FAK_AVDELING, "@s50", invoicePage);
    text("Adresse:", KUN::FAK_ADRESSE, "@s50", invoicePage);
    QLineEdit* invoicePostal = text("Postnr:", KUN::FAK_POSTNR, "@s4", invoicePage);
    QLabel* invoicePlace = postalEntry(invoicePostal, KUN::FAK_POSTNR);

    for (const auto& [prompt, field, picture] :
         {std::tuple{"Reg. dato:", KUN::REG_DATO, "@d6"}, std::tuple{"Reg. ident:", KUN::REG_IDENT, "@s10"}})
        text(prompt, field, picture, nullptr)->setReadOnly(true);

    const auto showPlaces = [self, &context, place, invoicePlace] {
        place->setText(postalPlace(context, self->record().text(KUN::POSTNR)));
        invoicePlace->setText(postalPlace(context, self->record().text(KUN::FAK_POSTNR)));
    };
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, invoicePage, showPlaces] {
        QTabWidget* tabs = self->tabs();
        tabs->setTabVisible(tabs->indexOf(invoicePage), self->record().number(KUN::FAKTURAADRESSE) != 0);
        showPlaces();
    });
    QObject::connect(postal, &QLineEdit::editingFinished, &form, showPlaces);
    QObject::connect(invoicePostal, &QLineEdit::editingFinished, &form, showPlaces);

    QObject::connect(invoice, &QCheckBox::clicked, &form, [self](bool on) {
        Record& r = self->record();
        if (!on) {
            for (const auto& [to, from] : kInvoiceCopy)
                r.set(to, QVariant());
        } else if (platform::messages().ask(QStringLiteral("Skal adressedata kopieres til fakturaadresse?"),
                                            QStringLiteral("Fakturaadresse"),
                                            platform::MessageIcon::Exclamation, QStringLiteral("Ja|Nei"),
                                            1) == 1) {
            for (const auto& [to, from] : kInvoiceCopy)
                r.set(to, r.value(from));
        }
        self->refreshControls();
    });
}

} // namespace

QCoro::Task<> BrowKunde(std::shared_ptr<ui::Context> context)
{
    shell::Sett_filnavn(context->data());
    co_await customerList(std::move(context), true);
}

QCoro::Task<> SelectKunde(std::shared_ptr<ui::Context> context)
{
    co_await customerList(std::move(context), false);
}

QCoro::Task<> FormKunde(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = QStringLiteral("FormKunde");
    desc.title = QStringLiteral("Skjema kunder");
    desc.table = Tables::Kunder;
    desc.insertText = QStringLiteral("Ny post vilo bli lagret");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    desc.build = buildCustomerForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::lease
