#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "shell/Globals.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "tests/support/EventLoop.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace eira;
using test::listsOf;
using test::runLoop;

namespace {

// Another station: the stock engine's own connection to a directory's file, not the program's, with the
// program's collations and text functions loaded as any tool of a station that writes the file loads them.
class OtherStation {
public:
    explicit OtherStation(const QString& file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            return;
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_enable_load_extension(db_, 1);
        char* error = nullptr;
        loaded_ = sqlite3_load_extension(db_, EIRA_COLLATION_EXTENSION, nullptr, &error) == SQLITE_OK;
        sqlite3_free(error);
    }
    ~OtherStation() { sqlite3_close(db_); }
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;

    bool ready() const { return loaded_; }
    qint64 lastRow() const { return sqlite3_last_insert_rowid(db_); }

    // Runs a statement with its values bound in order; the engine's words when it is refused.
    std::optional<QString> run(const QString& sql, const QVariantList& values = {})
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(db_));
        std::vector<QByteArray> texts;
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            if (v.typeId() == QMetaType::QString) {
                texts.push_back(v.toString().toUtf8());
                sqlite3_bind_text(st, i + 1, texts.back().constData(), int(texts.back().size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        const int rc = sqlite3_finalize(st);
        if (rc != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(db_));
        return std::nullopt;
    }

    // One value of a row.
    QVariant value(const QString& sql, qint64 position)
    {
        sqlite3_stmt* st = nullptr;
        QVariant out;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return out;
        sqlite3_bind_int64(st, 1, position);
        if (sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_type(st, 0) == SQLITE_TEXT
                      ? QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))))
                      : QVariant(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    bool loaded_ = false;
};

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The plain fields a field stands for: itself, or a group's parts.
void leaves(const data::TableDef& def, int field, std::vector<int>& out)
{
    const data::FieldDef& f = def.fields[size_t(field)];
    if (!f.isGroup()) {
        out.push_back(field);
        return;
    }
    for (const int part : f.parts)
        leaves(def, part, out);
}

// What another station stored in a list's table: the row the list stood on, changed, and a copy of it.
struct Stored {
    QPointer<ui::BrowseWindow> list;
    QString what;
    qint64 position = 0; // the row the list stood on, changed
    int changedField = -1;
    QString changedText;
    qint64 copy = 0; // the copy's row, 0 when its keys could not be made to differ
};

// The other station changes the row the list stands on (a text the list shows, and its version, as the
// program's writes do) and stores a copy of it, its unique keys made to differ where the list's range
// leaves them free, so that it belongs to the same rows.
std::optional<Stored> storeBeside(ui::BrowseWindow* list, const QString& what, int round, QStringList& wrong)
{
    const data::Record* current = list->currentRecord();
    const ui::BrowseSpec& desc = list->desc();
    if (!current || current->position <= 0 || current->table().id != desc.table.id)
        return std::nullopt;
    const data::TableDef& def = current->table();
    const data::Catalogue& catalogue = list->context().data().catalogue();
    const QString table = quoted(catalogue.table(def.storageTable()).storageName());
    const QString file = list->context().data().fileName(desc.table.id);
    if (file.isEmpty())
        return std::nullopt;
    OtherStation other(data::DataLayer::databasePath(QFileInfo(file).path()));
    if (!other.ready()) {
        wrong << what + QStringLiteral(": another station cannot open ") + file;
        return std::nullopt;
    }
    Stored stored{list, what, current->position};

    std::set<int> keyed;
    for (const data::KeyDef& k : def.keys)
        for (const int c : k.components) {
            std::vector<int> parts;
            leaves(def, c, parts);
            keyed.insert(parts.begin(), parts.end());
        }
    // A text the list shows of its own rows, in no key, long enough to tell; the datasets' rows name the
    // directories every later window opens, and change only their version.
    for (const ui::Column& c : def.id == Tables::Datasett.id ? std::vector<ui::Column>() : desc.columns) {
        if (c.compute || c.field.table != def.id || c.field.field < 0)
            continue;
        const data::FieldDef& f = def.fields[size_t(c.field.field)];
        if (f.type == data::FieldType::String && f.dim == 1 && f.textWidth() >= 6 &&
            !keyed.count(c.field.field)) {
            stored.changedField = c.field.field;
            stored.changedText = QStringLiteral("Endret%1").arg(round).left(f.textWidth());
            break;
        }
    }
    const QString change = stored.changedField >= 0
                               ? QStringLiteral("UPDATE %1 SET %2 = ?, _ver = _ver + 1 WHERE _rid = ?")
                                     .arg(table, quoted(def.fields[size_t(stored.changedField)].name))
                               : QStringLiteral("UPDATE %1 SET _ver = _ver + 1 WHERE _rid = ?").arg(table);
    const QVariantList changeValues = stored.changedField >= 0
                                          ? QVariantList{stored.changedText, current->position}
                                          : QVariantList{current->position};
    if (const std::optional<QString> refused = other.run(change, changeValues)) {
        wrong << what + QStringLiteral(": another station cannot change the row: ") + *refused;
        return std::nullopt;
    }

    // The copy: the fields of the list's range kept, in each unique key the last other field made anew.
    std::set<int> ranged;
    const data::KeyDef& order = def.keys[size_t(list->model().key().key)];
    for (qsizetype i = 0; i < list->model().range().size() && i < qsizetype(order.components.size()); ++i) {
        std::vector<int> parts;
        leaves(def, order.components[size_t(i)], parts);
        ranged.insert(parts.begin(), parts.end());
    }
    std::set<int> remade;
    bool free = true;
    for (const data::KeyDef& k : def.keys) {
        if (!k.unique && !k.primary)
            continue;
        std::vector<int> parts;
        for (const int c : k.components)
            leaves(def, c, parts);
        // One field made anew serves every key it is in.
        int pick = -1;
        for (const int f : parts) {
            if (ranged.count(f) || def.fields[size_t(f)].dim != 1)
                continue;
            pick = f;
            if (remade.count(f))
                break;
        }
        if (pick < 0)
            free = false;
        else
            remade.insert(pick);
    }
    if (!free)
        return stored;
    for (int attempt = 1; attempt <= 6 && !stored.copy; ++attempt) {
        QStringList columns, values;
        QVariantList bound;
        for (int f = 0; f < int(def.fields.size()); ++f) {
            const data::FieldDef& field = def.fields[size_t(f)];
            if (field.isGroup())
                continue;
            for (int e = 0; e < field.dim; ++e) {
                const QString name =
                    field.dim == 1 ? field.name : QStringLiteral("%1_%2").arg(field.name).arg(e + 1);
                columns << quoted(name);
                if (!remade.count(f)) {
                    values << quoted(name);
                } else if (!field.isText()) {
                    values << QStringLiteral("(SELECT coalesce(max(%1), 0) + %2 FROM %3)")
                                  .arg(quoted(name))
                                  .arg(attempt)
                                  .arg(table);
                } else {
                    const QString was =
                        other
                            .value(
                                QStringLiteral("SELECT %1 FROM %2 WHERE _rid = ?").arg(quoted(name), table),
                                current->position)
                            .toString();
                    const int width = std::max(1, field.textWidth());
                    bool digits = false;
                    const qint64 number = was.trimmed().toLongLong(&digits);
                    QString made;
                    if (digits)
                        made = QString::number(number + 90 + attempt)
                                   .rightJustified(int(was.size()), QLatin1Char(' '));
                    else
                        made =
                            (was.trimmed().left(width - 2) + QStringLiteral("Z%1").arg(attempt)).left(width);
                    values << QStringLiteral("?");
                    bound << made.left(width);
                }
            }
        }
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE _rid = %4")
                .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))
                .arg(current->position);
        if (other.run(insert, bound))
            continue;
        stored.copy = other.lastRow();
    }
    return stored;
}

// The rows a list holds, by place, with the version each was read at.
std::map<qint64, qint64> heldRows(ui::BrowseWindow* list)
{
    std::map<qint64, qint64> out;
    for (int row = 0; row < list->model().rowCount(); ++row)
        out[list->model().recordAt(row).position] = list->model().recordAt(row).version;
    return out;
}

// Whether the list, come back to, shows what the other station stored, on the row it stood on: what it
// holds is what it reads afresh.
void check(const Stored& s, const QString& how, QStringList& wrong)
{
    ui::BrowseWindow* list = s.list;
    if (!list)
        return;
    const QString what = s.what + QStringLiteral(" (") + how + QStringLiteral(")");
    const std::map<qint64, qint64> shown = heldRows(list);
    const data::Record* current = list->currentRecord();
    const std::optional<data::Record> at = current ? std::optional<data::Record>(*current) : std::nullopt;
    list->refresh();
    const std::map<qint64, qint64> afresh = heldRows(list);
    if (shown != afresh)
        wrong << what + QStringLiteral(": shows %1 rows, read afresh %2%3")
                            .arg(shown.size())
                            .arg(afresh.size())
                            .arg(s.copy && afresh.count(s.copy) && !shown.count(s.copy)
                                     ? QStringLiteral(" (the other station's new row missing)")
                                     : QStringLiteral(" (a row of an older version)"));
    // The row changed still among the list's rows: the list stands on it, showing the change.
    if (afresh.count(s.position)) {
        if (!at || at->position != s.position)
            wrong << what + QStringLiteral(": no longer on the row it stood on");
        else if (s.changedField >= 0 && at->text({at->table().id, s.changedField}).trimmed() != s.changedText)
            wrong << what + QStringLiteral(": the row shows \"%1\", not the other station's \"%2\"")
                                .arg(at->text({at->table().id, s.changedField}).trimmed(), s.changedText);
    }
    if (at)
        list->showRecord(*at);
}

class ListsComeBackTest : public testing::Test {
protected:
    ListsComeBackTest()
    {
        test::seedEveryRegister();
        shell::glo().Aar = QString::number(QDate::currentDate().year());
    }
    ~ListsComeBackTest() override { shell::glo().Aar = year_; }

    // The user goes to another window and comes back to this one.
    void leaveAndComeBack(ui::ProcedureWindow* window)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        if (sub && sub->mdiArea()) {
            if (!spare_) {
                spare_ = sub->mdiArea()->addSubWindow(new QWidget);
                spare_->resize(200, 100);
            }
            spare_->show();
            sub->mdiArea()->setActiveSubWindow(spare_);
            runLoop(10);
            spare_->hide();
        } else {
            QWidget other;
            other.show();
            test::activate(&other);
        }
        test::activate(window);
        test::settle();
    }

    // Every tab of the window chosen in turn, ending where it began: each choice a coming back to its lists.
    static void switchTabs(QWidget* window, const std::function<void(const QString&, QWidget*)>& look = {})
    {
        for (const QPointer<QTabWidget> tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs || !tabs->isVisible() || tabs->count() < 2)
                continue;
            const int began = tabs->currentIndex();
            for (int step = 1; tabs && step <= tabs->count(); ++step) {
                const int t = (began + step) % tabs->count();
                tabs->setCurrentIndex(t);
                test::settle();
                if (tabs && look)
                    look(tabs->tabText(t), tabs->widget(t));
            }
        }
    }

    const QString year_ = shell::glo().Aar.text(); // put back when the test ends
    test::RegisteredWindows windows_{QSize(1366, 768)};
    test::CountedBoxes boxes_;
    QPointer<QMdiSubWindow> spare_;
};

} // namespace

// Every registered window with lists, as a user comes back to it while another station works in the same
// dataset: with nothing stored anywhere, coming back (another window and back, each tab in turn) reads
// nothing; once the other station has changed the rows the lists stand on and stored a copy of each, the
// window activated again shows them, each list on its row, and so does each tab chosen again.
TEST_F(ListsComeBackTest, ListsShowWhatAnotherStationStoredWhenTheUserComesBackAndReadNothingElse)
{
    QStringList wrong;
    int tried = 0;
    windows_.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        if (listsOf(window).isEmpty())
            return;
        test::activate(window);
        // Once through, so that whatever a window reads the first time a tab shows is read.
        leaveAndComeBack(window);
        switchTabs(window);

        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> reads;
        for (ui::BrowseWindow* list : listsOf(window))
            reads.emplace_back(list->context().data().catalogue().table(list->desc().table.id).label,
                               std::make_unique<QSignalSpy>(&list->model(), &QAbstractItemModel::modelReset));
        leaveAndComeBack(window);
        switchTabs(window);
        for (const auto& [label, spy] : reads)
            if (!spy->isEmpty())
                wrong << QStringLiteral("%1 [%2]: read %3 times with nothing stored")
                             .arg(name, label)
                             .arg(spy->count());

        // The lists on the tab shown, the window activated again.
        const auto storeAll = [&](int round) {
            std::vector<Stored> all;
            for (ui::BrowseWindow* list : listsOf(window)) {
                const QString what = QStringLiteral("%1 [%2]").arg(
                    name, list->context().data().catalogue().table(list->desc().table.id).label);
                if (std::optional<Stored> s = storeBeside(list, what, round, wrong))
                    all.push_back(*s);
            }
            return all;
        };
        std::vector<Stored> stored = storeAll(1);
        leaveAndComeBack(window);
        for (const Stored& s : stored)
            if (s.list && s.list->isVisible()) {
                ++tried;
                check(s, QStringLiteral("window activated"), wrong);
            }

        // And each tab chosen again, the window staying active.
        stored = storeAll(2);
        QSet<ui::BrowseWindow*> seen;
        switchTabs(window, [&](const QString& tab, QWidget* page) {
            for (const Stored& s : stored)
                if (s.list && s.list->isVisible() && page->isAncestorOf(s.list) && !seen.contains(s.list)) {
                    seen.insert(s.list);
                    ++tried;
                    check(s, QStringLiteral("tab \"%1\" chosen").arg(tab), wrong);
                }
        });
    });
    EXPECT_GT(tried, 0) << "the lists were found";
    EXPECT_TRUE(wrong.isEmpty())
        << QStringLiteral("%1 found:\n%2").arg(wrong.size()).arg(wrong.join(QLatin1Char('\n'))).toStdString();
}
