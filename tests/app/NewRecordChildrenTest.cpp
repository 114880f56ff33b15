#include "app/Registration.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "tests/app/FormFilling.h"
#include "tests/app/KeyPaths.h"
#include "tests/property/PropertyFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FileDrop.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <map>
#include <vector>

// What the lists of a new record's form make before its first save is the record's own, in every registered
// form whose lists may be used before it: it follows the record's number, it goes when the record is given
// up, and a number another stored record has shows and touches nothing of that record's.

using namespace eira;
using data::Record;
using test::settleUntil;

namespace {

// A list of a form that may be used before the form's new record is first saved: found by its name, its rows
// found by the key that leads with the record's number, and made through the form its "Ny" opens.
struct EarlyList {
    const char* name;
    data::TableRef table;
    data::KeyRef byNumber;
    const char* form;
    // The field its rows name the record by, and one whose value a row under another number may hold only
    // once (none where the list's key is not unique).
    data::FieldRef link;
    data::FieldRef once = {-1, -1};
};

// A registered form with such lists, the field its record is numbered by, and the text the key's refusal
// names.
struct EarlyForm {
    ui::ProcedureId form;
    data::TableRef table;
    data::FieldRef number;
    data::KeyRef byNumber;
    const char* keyName;
    std::vector<EarlyList> lists;
};

const std::vector<EarlyForm>& earlyForms()
{
    static const std::vector<EarlyForm> forms = {
        {property::ids::FormBygning,
         Tables::Bygning,
         BYG::BYGNING_NR,
         BYG::BYGNING_KEY1,
         "Bygning nr",
         {{"bygningsdeler", Tables::Bygning_del, B_D::BYGNING_DEL_KEY, "FormBygning_del", B_D::BYGNING_NR,
           B_D::DEL},
          {"tegninger", Tables::Tegninger, TEG::TEGNING_KEY2, "FormTegning", TEG::BYGNING_NR},
          {"dokumenter", Tables::Dokumenter, DOK::DOKUMENT_KEY3, "FormDokument", DOK::BYGNING_NR}}},
    };
    return forms;
}

QString stored(const QString& number)
{
    return number.rightJustified(9);
}

class NewRecordChildrenTest : public test::PropertyWindowFixture {
protected:
    NewRecordChildrenTest()
    {
        // Every drawing shown, whatever its category.
        shell::choiceLists().drawingCategories = {"Alle", "Plan"};
        shell::glo().Tegning_kategori = QStringLiteral("Alle");
        app::registerAllProcedures();
    }

    // The form opened for a new record, as a list's "Ny" opens it.
    ui::FormWindow* openNew(const EarlyForm& f)
    {
        context_ = newContext();
        context_->record(f.table).clear();
        const ui::Callee form(f.form);
        ui::call(context_, form, ui::Insert);
        ui::FormWindow* window = nullptr;
        settleUntil(
            [&] { return (window = test::windowOf<ui::FormWindow>(ui::procedureName(f.form))) != nullptr; });
        return window;
    }
    static void typeNumber(ui::FormWindow* form, const EarlyForm& f, const QString& number)
    {
        auto* entry = form->control<QLineEdit>(f.number);
        ASSERT_NE(entry, nullptr);
        test::typeInto(entry, number);
        settleUntil([] { return true; });
    }
    // The list turned to, as the user turns to its tab.
    static ui::BrowseWindow* shown(ui::FormWindow* form, const EarlyList& l)
    {
        auto* list = form->findChild<ui::BrowseWindow*>(QString::fromLatin1(l.name));
        if (!list)
            return nullptr;
        form->focusOn(list);
        settleUntil([&] { return list->isVisible(); });
        settleUntil([] { return false; }, 50);
        return list;
    }
    // A row made through the list's "Ny" and the form it opens, as the form's table says to fill it in.
    void makeRow(ui::FormWindow* form, const EarlyList& l)
    {
        ui::BrowseWindow* list = shown(form, l);
        ASSERT_NE(list, nullptr) << l.name;
        ASSERT_TRUE(list->insertButton()->isEnabled()) << l.name;
        list->insertButton()->click();
        QPointer<ui::FormWindow> made;
        ASSERT_TRUE(settleUntil([&] { return (made = test::windowOf<ui::FormWindow>(l.form)) != nullptr; }))
            << l.name;
        test::activate(made);
        test::fillIn(made, number_);
        made->okButton()->click();
        ASSERT_TRUE(settleUntil([&] { return !made || !made->isVisible(); })) << l.name;
        settleUntil([] { return false; }, 50);
    }
    // The stored rows under a number, by their places and versions.
    std::map<qint64, qint64> rowsUnder(const EarlyList& l, const QString& number)
    {
        auto c = newContext();
        std::map<qint64, qint64> out;
        const data::RowSet under{.key = l.byNumber, .range = {stored(number)}};
        const data::Result read = c->data().file(l.table).each(under, [&](const Record& r) {
            out[r.position] = r.version;
            return true;
        });
        EXPECT_EQ(read, data::Result::Ok);
        return out;
    }
    // Whether a record with the number is stored.
    bool storedAs(const EarlyForm& f, const QString& number)
    {
        auto c = newContext();
        return c->data().file(f.table).find(f.byNumber, {stored(number)}).has_value();
    }
    // A building of its own, with a row in each list of its form.
    void addBuilding(const QString& number)
    {
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, stored(number)}, {BYG::BYGGNAVN, "Fem"}});
        addRow(Tables::Bygning_del, {{B_D::BYGNING_NR, stored(number)}, {B_D::DEL, "A"}});
        addRow(Tables::Tegninger, {{TEG::BYGNING_NR, stored(number)}, {TEG::TEGNINGENS_NR, "T5-1"}});
        addRow(Tables::Dokumenter,
               {{DOK::AAR, "2026"}, {DOK::BYGNING_NR, stored(number)}, {DOK::BESKRIVELSE, "Dok B5"}});
    }

    std::shared_ptr<ui::Context> context_;
    int number_ = 100;
};

} // namespace

// Made in a new record's lists and given up with "Avbryt", Esc or by closing the window: what the lists made
// goes with the record, and what lay under its number before stays.
TEST_F(NewRecordChildrenTest, WhatItsListsMadeGoesWhenTheNewRecordIsGivenUp)
{
    addRow(Tables::Tegninger, {{TEG::BYGNING_NR, stored("20")}, {TEG::TEGNINGENS_NR, "Fra før"}});
    const char* const ways[] = {"Avbryt", "Esc", "lukket"};
    for (const EarlyForm& f : earlyForms()) {
        for (const char* way : ways) {
            SCOPED_TRACE(ui::procedureName(f.form).toStdString() + " " + way);
            std::map<const char*, std::map<qint64, qint64>> before;
            for (const EarlyList& l : f.lists)
                before[l.name] = rowsUnder(l, "20");
            QPointer<ui::FormWindow> form = openNew(f);
            ASSERT_NE(form, nullptr);
            typeNumber(form, f, "20");
            for (const EarlyList& l : f.lists) {
                makeRow(form, l);
                EXPECT_EQ(rowsUnder(l, "20").size(), before[l.name].size() + 1) << l.name;
            }
            if (QString::fromLatin1(way) == QLatin1String("Avbryt")) {
                QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
            } else if (QString::fromLatin1(way) == QLatin1String("Esc")) {
                test::activate(form);
                auto* entry = form->control<QLineEdit>(f.number);
                form->focusOn(entry);
                QTest::keyClick(entry, Qt::Key_Escape);
            } else {
                form->close();
            }
            ASSERT_TRUE(settleUntil([&] { return !form || !form->isVisible(); }));
            for (const EarlyList& l : f.lists)
                EXPECT_EQ(rowsUnder(l, "20"), before[l.name]) << l.name << ": only what lay there before";
            EXPECT_TRUE(messages.asked().empty()) << messages.asked().front().text.toStdString();
        }
    }
}

// The number typed anew before the first save takes what the lists made with it, turned to or not; the save
// stores the record with them under its number, and nothing is left under the numbers typed before.
TEST_F(NewRecordChildrenTest, WhatItsListsMadeFollowsTheNumberTypedAnew)
{
    for (const EarlyForm& f : earlyForms()) {
        SCOPED_TRACE(ui::procedureName(f.form).toStdString());
        QPointer<ui::FormWindow> form = openNew(f);
        ASSERT_NE(form, nullptr);
        typeNumber(form, f, "21");
        for (const EarlyList& l : f.lists)
            makeRow(form, l);
        typeNumber(form, f, "22");
        for (const EarlyList& l : f.lists) {
            ui::BrowseWindow* list = shown(form, l);
            EXPECT_EQ(list->model().rowCount(), 1) << l.name << ": the row made under 21 is shown under 22";
            EXPECT_TRUE(rowsUnder(l, "21").empty()) << l.name;
            EXPECT_EQ(rowsUnder(l, "22").size(), 1u) << l.name;
        }
        // A number under which a row of the same key lies already: what cannot follow keeps the record from
        // being stored, told, until it can.
        bool clash = false;
        for (const EarlyList& l : f.lists) {
            if (l.once.field < 0)
                continue;
            auto c = newContext();
            const data::RowSet under{.key = l.byNumber, .range = {stored("22")}};
            QVariant value;
            ASSERT_EQ(c->data().file(l.table).each(under,
                                                   [&](const Record& r) {
                                                       value = r.value(l.once);
                                                       return false;
                                                   }),
                      data::Result::Ok);
            addRow(l.table, {{l.link, stored("24")}, {l.once, value}});
            clash = true;
        }
        if (clash) {
            typeNumber(form, f, "24");
            form->okButton()->click();
            settleUntil([] { return false; }, 100);
            ASSERT_TRUE(form && form->isVisible()) << "stored while a row stays under 22";
            EXPECT_FALSE(storedAs(f, "24"));
            EXPECT_FALSE(messages.asked().empty());
            messages.clear();
        }
        typeNumber(form, f, "23");
        form->okButton()->click();
        ASSERT_TRUE(settleUntil([&] { return !form || !form->isVisible(); }));
        EXPECT_TRUE(storedAs(f, "23"));
        for (const EarlyList& l : f.lists) {
            EXPECT_TRUE(rowsUnder(l, "22").empty()) << l.name;
            EXPECT_EQ(rowsUnder(l, "23").size(), 1u) << l.name << ": stored with the record";
        }
        EXPECT_TRUE(messages.asked().empty()) << messages.asked().front().text.toStdString();
    }
}

// A number another stored record has: the lists show none of its rows and their buttons wait, a file dropped
// makes nothing, and the form says why; nothing of that record's is touched. Another number frees the lists.
TEST_F(NewRecordChildrenTest, ANumberAnotherRecordHasShowsAndTouchesNothingOfIt)
{
    addBuilding("5");
    const QString path = dataset.dataDir() + QStringLiteral("/plan.pdf");
    ASSERT_TRUE(test::writeFileBytes(path, "%PDF"));
    for (const EarlyForm& f : earlyForms()) {
        SCOPED_TRACE(ui::procedureName(f.form).toStdString());
        std::map<const char*, std::map<qint64, qint64>> before;
        for (const EarlyList& l : f.lists) {
            before[l.name] = rowsUnder(l, "5");
            ASSERT_EQ(before[l.name].size(), 1u) << l.name;
        }
        QPointer<ui::FormWindow> form = openNew(f);
        ASSERT_NE(form, nullptr);
        const QString asNew = form->actionMessage()->text();
        typeNumber(form, f, "5");
        EXPECT_EQ(
            form->actionMessage()->text(),
            QStringLiteral("Det finnes allerede en post med samme %1!").arg(QString::fromUtf8(f.keyName)));
        for (const EarlyList& l : f.lists) {
            ui::BrowseWindow* list = shown(form, l);
            ASSERT_NE(list, nullptr) << l.name;
            EXPECT_EQ(list->model().rowCount(), 0) << l.name;
            for (QPushButton* b : {list->insertButton(), list->changeButton(), list->deleteButton()})
                EXPECT_FALSE(b && b->isEnabled()) << l.name << " " << b->text().toStdString();
            if (auto* drop = list->findChild<ui::FileDrop*>()) {
                drop->drop({QUrl::fromLocalFile(path)});
                settleUntil([] { return false; }, 100);
                ui::FormWindow* opened = test::windowOf<ui::FormWindow>(l.form);
                EXPECT_EQ(opened, nullptr) << l.name << ": a dropped file makes nothing";
                if (opened)
                    opened->cancel();
            }
        }
        for (const EarlyList& l : f.lists)
            EXPECT_EQ(rowsUnder(l, "5"), before[l.name]) << l.name;

        typeNumber(form, f, "6");
        EXPECT_EQ(form->actionMessage()->text(), asNew);
        for (const EarlyList& l : f.lists)
            EXPECT_TRUE(shown(form, l)->insertButton()->isEnabled()) << l.name;
        form->cancel();
        ASSERT_TRUE(settleUntil([&] { return !form || !form->isVisible(); }));
        for (const EarlyList& l : f.lists)
            EXPECT_EQ(rowsUnder(l, "5"), before[l.name]) << l.name;
        EXPECT_TRUE(messages.asked().empty()) << messages.asked().front().text.toStdString();
    }
}

// Every registered form opened for a new record and filled in as its table says: the lists that may make a
// row before the first save are those of the table above, so that each of them is held to the three tests.
TEST_F(NewRecordChildrenTest, EveryFormWhoseListsServeANewRecordIsInTheTable)
{
    QStringList expected;
    for (const EarlyForm& f : earlyForms())
        for (const EarlyList& l : f.lists)
            expected << ui::procedureName(f.form) + QLatin1Char(' ') + QString::fromLatin1(l.name);
    QStringList found;
    for (ui::ProcedureId id : ui::registeredProcedures()) {
        const QString name = ui::procedureName(id);
        if (!name.startsWith(QLatin1String("Form")))
            continue;
        SCOPED_TRACE(name.toStdString());
        auto context = newContext();
        const ui::Callee callee(id);
        ui::call(context, callee, ui::Insert);
        QPointer<ui::FormWindow> form;
        if (!settleUntil([&] { return (form = test::windowOf<ui::FormWindow>(name)) != nullptr; }, 1000))
            continue; // it did not open for a new record without its caller
        test::activate(form);
        test::fillIn(form, number_);
        for (const QPointer<ui::BrowseWindow> list : form->findChildren<ui::BrowseWindow*>()) {
            if (!form || !list || form->storedRecord())
                break;
            form->focusOn(list);
            settleUntil([&] { return !list || list->isVisible(); }, 300);
            if (list && list->insertButton() && list->insertButton()->isEnabled())
                found << name + QLatin1Char(' ') + list->objectName();
        }
        if (form)
            form->cancel();
        test::closeWindowsLeftOpen();
    }
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
}
