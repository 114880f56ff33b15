#include "app/Registration.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "property/BuildingsWindow.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "tests/app/FormFilling.h"
#include "tests/app/KeyPaths.h"
#include "tests/data/OtherStation.h"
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
    // What a row another station adds under a number holds beside its link, that no other row holds (a
    // whole number is taken past the number).
    std::vector<std::pair<data::FieldRef, QVariant>> otherStations = {};
};

// A registered form with such lists, the field its record is numbered by, and the text the key's refusal
// names.
struct EarlyForm {
    ui::ProcedureId form;
    ui::ProcedureId list; // whose "Ny" opens it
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
         property::ids::BrowBygninger,
         Tables::Bygning,
         BYG::BYGNING_NR,
         BYG::BYGNING_KEY1,
         "Bygning nr",
         {{"bygningsdeler",
           Tables::Bygning_del,
           B_D::BYGNING_DEL_KEY,
           "FormBygning_del",
           B_D::BYGNING_NR,
           B_D::DEL,
           {{B_D::DEL, "S"}}},
          {"tegninger",
           Tables::Tegninger,
           TEG::TEGNING_KEY2,
           "FormTegning",
           TEG::BYGNING_NR,
           {-1, -1},
           {{TEG::TEGNING_NR, 900}, {TEG::TEGNINGENS_NR, "T-S"}}},
          {"dokumenter",
           Tables::Dokumenter,
           DOK::DOKUMENT_KEY3,
           "FormDokument",
           DOK::BYGNING_NR,
           {-1, -1},
           {{DOK::AAR, "2026"}, {DOK::DOKUMENT_NR, 900}}}}},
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
    // The form opened for a new record as the user opens it: "Ny" in a window of its list started as a menu
    // starts it, each time a window of its own.
    static ui::FormWindow* openNewFromList(const EarlyForm& f)
    {
        const QString name = ui::procedureName(f.list);
        const QList<ui::ProcedureWindow*> before = shownOf(name);
        ui::Context::start(ui::procedure(f.list));
        ui::ProcedureWindow* window = nullptr;
        settleUntil([&] { return (window = shownSince(name, before)) != nullptr; });
        auto* list = qobject_cast<property::BuildingsWindow*>(window);
        if (!list || !list->buildings()->insertButton()->isEnabled())
            return nullptr;
        const QList<ui::ProcedureWindow*> forms = shownOf(ui::procedureName(f.form));
        list->buildings()->insertButton()->click();
        ui::ProcedureWindow* form = nullptr;
        settleUntil([&] { return (form = shownSince(ui::procedureName(f.form), forms)) != nullptr; });
        return qobject_cast<ui::FormWindow*>(form);
    }
    static QList<ui::ProcedureWindow*> shownOf(const QString& procedure)
    {
        QList<ui::ProcedureWindow*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ui::ProcedureWindow*>(w);
                p && p->isVisible() && p->procedure() == procedure)
                out << p;
        return out;
    }
    static ui::ProcedureWindow* shownSince(const QString& procedure,
                                           const QList<ui::ProcedureWindow*>& before)
    {
        for (ui::ProcedureWindow* w : shownOf(procedure))
            if (!before.contains(w))
                return w;
        return nullptr;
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

    // A row another station adds under a number, through a connection of its own.
    qint64 addAsOtherStation(const EarlyList& l, const QString& number)
    {
        auto c = newContext();
        std::vector<std::pair<int, QVariant>> values{{l.link.field, stored(number)}};
        // A number of its own under each number typed: its key holds a number once.
        for (const auto& [field, value] : l.otherStations)
            values.emplace_back(field.field, value.typeId() == QMetaType::Int
                                                 ? QVariant(value.toInt() + number.toInt())
                                                 : value);
        return test::OtherStation(c->data().file(l.table)).add(values);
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

// While the new record is open, another window of the program and another station store rows under the number
// it has typed, and another station stores into a row its list made. Given up, or renumbered and stored, the
// record takes only the rows its own lists made, each as it is stored now: every other row stays where it
// lies, as it was. A row changed here since is still its own. The row another station stored into is not
// deleted, and the user is told so; renumbered, it follows the record with what that station stored.
TEST_F(NewRecordChildrenTest, OnlyTheRowsItsOwnListsMadeGoOrFollowWithTheNewRecord)
{
    const EarlyForm& f = earlyForms().front();
    const EarlyList& changed = f.lists[1];
    const data::FieldRef changedField = TEG::TEGNING_BETEGNELSE;
    const QString stationsText = QStringLiteral("Stasjon B");
    const struct {
        const char* way;
        const char* typed;
        const char* renumbered; // the number typed anew before OK; none for "Avbryt"
    } ways[] = {{"Avbryt", "30", nullptr}, {"renumbered", "40", "41"}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const QString number = QString::fromLatin1(w.typed);
        QPointer<ui::FormWindow> form = openNewFromList(f);
        ASSERT_NE(form, nullptr);
        typeNumber(form, f, number);
        std::map<const char*, std::map<qint64, qint64>> ours;
        for (const EarlyList& l : f.lists) {
            makeRow(form, l);
            ours[l.name] = rowsUnder(l, number);
            ASSERT_EQ(ours[l.name].size(), 1u) << l.name;
        }
        // A row made here is changed here since, through its form opened with "Endre": still the record's
        // own.
        {
            const EarlyList& edited = f.lists[2];
            ui::BrowseWindow* list = shown(form, edited);
            list->setCurrentRow(0);
            QTest::mouseClick(list->changeButton(), Qt::LeftButton);
            QPointer<ui::FormWindow> change;
            ASSERT_TRUE(settleUntil(
                [&] { return (change = test::windowOf<ui::FormWindow>(edited.form)) != nullptr; }));
            test::typeInto(change->control<QLineEdit>(DOK::BESKRIVELSE), QStringLiteral("Endret her"));
            change->okButton()->click();
            ASSERT_TRUE(settleUntil([&] { return !change || !change->isVisible(); }));
            ASSERT_NE(rowsUnder(edited, number), ours[edited.name]) << "stored";
            ours[edited.name] = rowsUnder(edited, number);
        }
        // Another window of the program: the same number typed in a new record of its own, a row in each
        // list.
        QPointer<ui::FormWindow> other = openNewFromList(f);
        ASSERT_NE(other, nullptr);
        typeNumber(other, f, number);
        for (const EarlyList& l : f.lists)
            makeRow(other, l);
        // Another station: a row in each list under the number, and its own text in the drawing made here.
        for (const EarlyList& l : f.lists)
            ASSERT_NE(addAsOtherStation(l, number), 0) << l.name;
        const qint64 storedInto = ours[changed.name].begin()->first;
        {
            auto c = newContext();
            ASSERT_TRUE(test::OtherStation(c->data().file(changed.table))
                            .change(storedInto, changedField.field, stationsText));
        }
        std::map<const char*, std::map<qint64, qint64>> theirs;
        for (const EarlyList& l : f.lists) {
            theirs[l.name] = rowsUnder(l, number);
            for (const auto& [position, version] : ours[l.name])
                theirs[l.name].erase(position);
            ASSERT_EQ(theirs[l.name].size(), 2u) << l.name << ": the other window's and the station's";
        }
        messages.clear();

        const QString to = w.renumbered ? QString::fromLatin1(w.renumbered) : QString();
        if (w.renumbered) {
            typeNumber(form, f, to);
            form->okButton()->click();
        } else {
            QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(settleUntil([&] { return !form || !form->isVisible(); }));
        for (const EarlyList& l : f.lists) {
            SCOPED_TRACE(l.name);
            std::map<qint64, qint64> under = rowsUnder(l, number);
            if (!w.renumbered && &l == &changed) {
                EXPECT_EQ(under.erase(storedInto), 1u) << "the row the other station stored into stays";
            }
            EXPECT_EQ(under, theirs[l.name]) << "every other row as it was";
            const std::map<qint64, qint64> moved =
                w.renumbered ? rowsUnder(l, to) : std::map<qint64, qint64>();
            EXPECT_EQ(moved.size(), w.renumbered ? 1u : 0u);
            if (w.renumbered)
                EXPECT_EQ(moved.begin()->first, ours[l.name].begin()->first) << "the row made here follows";
        }
        auto c = newContext();
        data::Record kept(c->data().catalogue().table(changed.table.id));
        ASSERT_TRUE(c->data().file(changed.table).readPosition(storedInto, kept));
        EXPECT_EQ(kept.text(changedField).trimmed(), stationsText);
        EXPECT_EQ(kept.text(changed.link), stored(w.renumbered ? to : number));
        if (w.renumbered) {
            EXPECT_TRUE(storedAs(f, to));
            EXPECT_TRUE(messages.asked().empty()) << messages.asked().front().text.toStdString();
        } else {
            ASSERT_EQ(messages.asked().size(), 1);
            EXPECT_EQ(
                messages.asked().front().text,
                QStringLiteral("Tegning %1 er endret på en annen stasjon etter at du laget den, og er ikke "
                               "slettet.")
                    .arg(kept.number(TEG::TEGNING_NR)));
        }
        // The other window given up takes its own rows and leaves the station's.
        other->cancel();
        ASSERT_TRUE(settleUntil([&] { return !other || !other->isVisible(); }));
        for (const EarlyList& l : f.lists)
            EXPECT_EQ(rowsUnder(l, number).size(), !w.renumbered && &l == &changed ? 2u : 1u) << l.name;
        test::closeWindowsLeftOpen();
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
