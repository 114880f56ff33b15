#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/data/OtherStation.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <vector>

using namespace eira;
using test::activate;
using test::CountedBoxes;
using test::listsOf;
using test::runLoop;

namespace {

const QString kTheirs = QStringLiteral("Stasjon B");
const QString kOurs = QStringLiteral("Stasjon A");
const QString kChangedElsewhere = QStringLiteral("på en annen stasjon");

// Every registered window over a dataset with a row in each register, the real message box in place of the
// scripted one.
class FormsAfterAnotherStationTest : public testing::Test {
protected:
    FormsAfterAnotherStationTest()
    {
        test::seedEveryRegister();
        shell::glo().Aar = QString::number(QDate::currentDate().year());
    }
    ~FormsAfterAnotherStationTest() override { shell::glo().Aar = year_; }

    const QString year_ = shell::glo().Aar.text();
    test::RegisteredWindows windows_{QSize(1366, 768)};
    CountedBoxes boxes_;
};

// The row stored at a place, read by a context of its own as another window would read it.
std::optional<data::Record> rowStoredAt(data::TableRef table, qint64 position)
{
    auto c = ui::Context::create();
    shell::Sett_filnavn(c->data());
    data::FileManager& file = c->data().file(table);
    if (file.fetchPosition(position) != data::Result::Ok)
        return std::nullopt;
    return file.record();
}

bool sameText(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The plain texts of the form's table that a user types into the form: neither a key's part (another station
// changing those moves the row among its children) nor the registration stamp, and without a lookup or a pick
// beside them that a typed text would send looking.
std::vector<int> typedTexts(ui::FormWindow* form)
{
    const data::TableDef& def = form->record().table();
    std::vector<int> keySlots;
    for (const data::KeyDef& key : def.keys)
        for (const int component : key.components)
            def.expand(component, keySlots);
    std::vector<int> out;
    for (int f = 0; f < int(def.fields.size()); ++f) {
        const data::FieldDef& field = def.fields[size_t(f)];
        if (field.isGroup() || field.dim != 1 || !field.isText() || field.type == data::FieldType::Memo ||
            field.name.startsWith(QLatin1String("REG_")) ||
            std::find(keySlots.begin(), keySlots.end(), field.slot) != keySlots.end())
            continue;
        auto* entry = form->control<QLineEdit>({def.id, f});
        if (!entry || !entry->isEnabled() || entry->isReadOnly() || entry->maxLength() < kOurs.size() ||
            entry->echoMode() != QLineEdit::Normal)
            continue;
        if (QWidget* holder = entry->parentWidget();
            holder != form && !holder->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).isEmpty())
            continue;
        out.push_back(f);
    }
    return out;
}

bool closeWith(QPointer<ui::FormWindow> form, QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    return test::settleUntil([&] { return !form || !form->isVisible(); }, 3000);
}

// What every entry of the form's own fields shows, by field.
QHash<int, QString> shownTexts(ui::FormWindow* form)
{
    QHash<int, QString> out;
    const data::TableDef& def = form->record().table();
    for (int f = 0; f < int(def.fields.size()); ++f)
        if (!def.fields[size_t(f)].name.startsWith(QLatin1String("REG_")))
            if (auto* entry = form->control<QLineEdit>({def.id, f}))
                out.insert(f, entry->text());
    return out;
}

} // namespace

// Every registered form, opened with "Endre" on a stored row of a list: another station changes a text of
// that row, the user types another and presses OK. The save is refused with the box that says the record has
// been read again, and the form shows the record as stored now: the other station's text, not the one typed.
// A second OK then stores what the form shows, the other station's text with it, and the form opened on the
// row again shows just that.
TEST_F(FormsAfterAnotherStationTest, AFormRefusedForAnotherStationsChangeShowsAndStoresTheRowAsStored)
{
    QStringList wrong;
    QSet<QString> tried;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        const auto tryShown = [&](const QString& tab) {
            for (const QPointer<ui::BrowseWindow> list : listsOf(window)) {
                if (!list || !list->isVisible() || list->desc().inPlace || !list->changeButton() ||
                    !list->changeButton()->isVisible() || !list->changeButton()->isEnabled() ||
                    list->model().rowCount() == 0)
                    continue;
                activate(window);
                // The form on the list's row, highlighted again: a list read afresh may have moved it.
                qint64 row = 0;
                const auto openOnRow = [&]() -> QPointer<ui::FormWindow> {
                    const int at = row != 0 ? list->model().rowOf(row) : 0;
                    list->table()->setCurrentIndex(list->model().index(std::max(at, 0), 0));
                    const QList<ui::ProcedureWindow*> before = windows_.openWindows();
                    QTest::mouseClick(list->changeButton(), Qt::LeftButton);
                    return windows_.formOpenedSince(before);
                };
                boxes_.clear();
                QPointer<ui::FormWindow> form = openOnRow();
                if (!form)
                    continue;
                const QString what =
                    QStringLiteral("%1 from %2%3")
                        .arg(form->procedure(), name,
                             tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab));
                if (tried.contains(form->procedure()) || form->request() != ui::Change || form->readOnly() ||
                    typedTexts(form).empty()) {
                    closeWith(form, form->cancelButton());
                    continue;
                }
                // Stored once as it stands, so that what a save works out of the record is in the row before
                // another station comes.
                if (list->currentRecord())
                    row = list->currentRecord()->position;
                if (!closeWith(form, form->okButton())) {
                    closeWith(form, form->cancelButton());
                    continue;
                }
                runLoop();
                if (!list)
                    continue;
                form = openOnRow();
                if (!form)
                    continue; // the save took the row out of the list's range
                const std::vector<int> texts = typedTexts(form);
                if (texts.empty()) {
                    closeWith(form, form->cancelButton());
                    continue;
                }
                tried.insert(form->procedure());
                const data::TableDef& def = form->record().table();
                const data::TableRef table{def.id};
                const qint64 position = form->record().position;
                // Theirs in one text, ours in another where the form has two.
                const int their = texts.front();
                const int our = texts.back();
                auto* theirEntry = form->control<QLineEdit>({def.id, their});
                auto* ourEntry = form->control<QLineEdit>({def.id, our});
                if (!test::OtherStation(form->context().data().file(table))
                         .change(position, their, kTheirs)) {
                    wrong << what + QStringLiteral(": the other station could not change the row");
                    closeWith(form, form->cancelButton());
                    continue;
                }
                activate(form);
                form->focusOn(ourEntry);
                runLoop(20);
                ourEntry->selectAll();
                QTest::keyClicks(ourEntry, kOurs);
                QTest::keyClick(ourEntry, Qt::Key_Tab);
                runLoop(20);
                QTest::mouseClick(form->okButton(), Qt::LeftButton);
                test::settleUntil([&] { return !form || !form->isVisible() || boxes_.count() > 0; }, 3000);
                runLoop(100);
                if (!form || !form->isVisible()) {
                    wrong << what + QStringLiteral(": OK stored over another station's change; asked ") +
                                 boxes_.texts();
                    continue;
                }
                if (!boxes_.texts().contains(kChangedElsewhere)) {
                    wrong << what + QStringLiteral(": OK tells nothing of another station's change; asked ") +
                                 boxes_.texts();
                    closeWith(form, form->cancelButton());
                    continue;
                }
                if (!sameText(theirEntry->text(), kTheirs))
                    wrong << what + QStringLiteral(
                                        ": after the box the form shows \"%1\", not the \"%2\" stored")
                                        .arg(theirEntry->text().trimmed(), kTheirs);
                if (our != their && sameText(ourEntry->text(), kOurs))
                    wrong << what +
                                 QStringLiteral(": after the box the form still shows the \"%1\" not stored")
                                     .arg(kOurs);
                const QHash<int, QString> shown = shownTexts(form);
                boxes_.clear();
                if (!closeWith(form, form->okButton())) {
                    wrong << what + QStringLiteral(": the second OK stores nothing; asked ") + boxes_.texts();
                    closeWith(form, form->cancelButton());
                    continue;
                }
                runLoop();
                const std::optional<data::Record> stored = rowStoredAt(table, position);
                if (!stored) {
                    wrong << what + QStringLiteral(": the row cannot be read back");
                    continue;
                }
                if (!sameText(stored->text({def.id, their}), kTheirs))
                    wrong << what + QStringLiteral(": the other station's \"%1\" is stored over with \"%2\"")
                                        .arg(kTheirs, stored->text({def.id, their}).trimmed());
                // The form opened on the row again shows what the second OK stored.
                if (!list)
                    continue;
                QPointer<ui::FormWindow> again = openOnRow();
                if (!again) {
                    wrong << what + QStringLiteral(": Endre opens no form again; asked ") + boxes_.texts();
                    continue;
                }
                if (again->record().position == position) {
                    const QHash<int, QString> now = shownTexts(again);
                    for (auto it = shown.begin(); it != shown.end(); ++it)
                        if (now.value(it.key()) != it.value())
                            wrong << what + QStringLiteral(": %1 showed \"%2\" before OK, stored as \"%3\"")
                                                .arg(def.fields[size_t(it.key())].name, it.value(),
                                                     now.value(it.key()));
                }
                closeWith(again, again->cancelButton());
                runLoop();
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(window, tryShown);
    });
    EXPECT_TRUE(tried.contains(QStringLiteral("FormBygning"))) << tried.values().join(", ").toStdString();
    EXPECT_TRUE(wrong.isEmpty())
        << QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n'))).toStdString();
}
