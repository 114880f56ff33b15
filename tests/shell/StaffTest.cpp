/*
 * Runs the windows for staff, departments, sections and staff-to-property links as a user would,
 * and checks both what they show and what they store. Rows are added through a context of their
 * own, then a list or form is opened, buttons are pressed or text typed, and the table is read
 * again through another new context. This keeps values that merely sit in a form's buffer apart
 * from those really written. Because windows open and close through the event loop, the tests wait
 * on conditions before using them. Global settings are reset around each test.
 */
#include "shell/Staff.h"
#include "shell/Departments.h"
#include "shell/Globals.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/DragIds.h"
#include "ui/FormWindow.h"
#include "ui/KeyListModel.h"
#include "ui/ListDrops.h"

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace eira;
using data::Record;
using test::settleUntil;
using test::windowOf;

namespace {

class StaffTest : public test::WindowFixture {
protected:
    // The globals belong to the process, so they are reset both before and after: neither an
    // earlier test nor this one can leave settings behind.
    StaffTest() { shell::glo() = shell::Globals(); }
    ~StaffTest() override { shell::glo() = shell::Globals(); }

    // Stores one staff row through a context of its own, so no window's buffer is touched. The
    // pairs in `more` are set last and could replace the three fixed fields. A failed insert ends
    // only this helper; the test goes on with the failure recorded.
    void staff(const char* ident, const char* first, const char* last,
               std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        auto c = newContext();
        data::FileManager& file = c->data().file(Tables::Medarbeidere);
        file.prime();
        file.record().set(MED::IDENT, ident);
        file.record().set(MED::FORNAVN, QString::fromUtf8(first));
        file.record().set(MED::ETTERNAVN, QString::fromUtf8(last));
        for (const auto& [field, value] : more)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }
    void department(const char* name)
    {
        addRow(Tables::Avdeling, {{AVD::AVDELINGSNAVN, QString::fromUtf8(name)}});
    }
    // The department is just a name here and needs no row of its own; some tests add sections of
    // "Drift" without adding that department.
    void section(const char* department, const char* name)
    {
        addRow(Tables::Seksjon, {{SEK::AVDELINGSNAVN, QString::fromUtf8(department)},
                                 {SEK::SEKSJONSNAVN, QString::fromUtf8(name)}});
    }

    // Reads by ident through a new context, so it sees what was written and not what a form is
    // holding. A missing row comes back as an empty record, whose fields look the same as blank
    // ones.
    Record stored(const char* ident)
    {
        auto c = newContext();
        return c->data().file(Tables::Medarbeidere).find(MED::MEDARBEIDERE_KEY, {ident}).value_or(Record());
    }
    // One value for each row, in the order of the key and with duplicates kept, so comparing with
    // a list also checks the number of rows.
    QStringList storedNames(data::TableRef table, data::KeyRef key, data::FieldRef field)
    {
        QStringList out;
        for (const Record& r : storedRows(table, key))
            out << r.text(field);
        return out;
    }

    // Takes the display text from the model, row by row, so it shows the filter and the order as
    // the user sees them.
    static QStringList column(ui::BrowseWindow* list, int c = 0)
    {
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << list->model().data(list->model().index(r, c), Qt::DisplayRole).toString();
        return out;
    }

    // An image file of the dataset's: a small one, or one whose image data is beyond the staff list's limit.
    QString imageFile(const char* name, bool large)
    {
        const QString path = QDir(dataset.dataDir()).filePath(QString::fromLatin1(name));
        // The large image has 500 x 400 pixels of 3 bytes, 600,000 bytes, which BMP stores
        // uncompressed. The small one is a PNG of a single colour and stays far below the limit.
        QImage image(large ? QSize(500, 400) : QSize(30, 40), QImage::Format_RGB888);
        image.fill(QColor(200, 120, 40));
        EXPECT_TRUE(image.save(path, large ? "BMP" : "PNG"));
        return path;
    }
    // A file that cannot be opened gives an empty array.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Files dropped from the desktop's file manager on a widget, as the window system delivers them.
    static void dropFiles(QWidget* on, const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        // The enter event has to come first and be accepted, since Qt sends a drop only to a
        // widget that took the enter. If it is refused, the helper stops here and no drop is sent.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(on, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(on, &drop);
        settleUntil([] { return true; });
    }

    // The staff list's window (its property list inside bears the same procedure name).
    ui::BrowseWindow* openStaffList()
    {
        // The name can match the inner list as well, so window() climbs from whichever was found
        // to the top-level window. Null means that no list opened.
        auto* list =
            openWindow<ui::BrowseWindow>(shell::BrowMedarbeidere, QStringLiteral("BrowMedarbeidere"));
        return list ? qobject_cast<ui::BrowseWindow*>(list->window()) : nullptr;
    }

    // A form called on a context whose buffer holds the record, as a list calls it.
    ui::FormWindow* openForm(ui::ProcedureFunction procedure, const char* name, data::TableRef table,
                             quint8 request, std::function<void(Record&)> fill = {})
    {
        // Kept in the fixture because the tests go on using the form after this helper has
        // returned. The next call replaces it, so a form should be closed before another is
        // opened.
        context = newContext();
        Record& r = context->record(table);
        r.clear();
        if (fill)
            fill(r);
        // For other requests than Insert the key fields filled in above are used to read the row
        // into the same buffer the form is given. An insert has no row to read.
        if (request != ui::Insert) {
            data::FileManager& file = context->data().file(table);
            EXPECT_TRUE(file.tryFetch({table.id, 0})) << name;
        }
        ui::call(context, procedure, request);
        ui::FormWindow* form = nullptr;
        // The wait also ends when the call is cancelled, so a form that declines to open gives
        // null at once instead of using up the waiting time.
        settleUntil([&] {
            return (form = windowOf<ui::FormWindow>(QString::fromLatin1(name))) != nullptr ||
                   context->response() == ui::Cancelled;
        });
        return form;
    }
    ui::FormWindow* openStaffForm(quint8 request, const char* ident = "OLA")
    {
        // The ident is filled in for Insert too; a test that wants a blank new record passes an
        // empty one.
        return openForm(shell::FormMedarbeidere, "FormMedarbeidere", Tables::Medarbeidere, request,
                        [ident](Record& r) { r.set(MED::IDENT, ident); });
    }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(StaffTest, TheFilterMatchesTheTextFieldsOfTheWholeRecordAndTheClearButtonEmptiesIt)
{
    const qint32 day = 82458;
    // Each row carries its text in another kind of field: an address the list does not show, a
    // date, a memo, letters outside ASCII, and an e-mail address in capitals.
    staff(
        "OLA", "Ola", "Nordmann",
        {{MED::ADRESSE_PRIVAT, "Storgata 1, Oslo"}, {MED::REG_DATO, day}, {MED::ARBEIDSOMRAADE, "Heisene"}});
    staff("KARI", "Kari", "Hansen",
          {{MED::STILLING, QString::fromUtf8("Rådgiver")}, {MED::REG_IDENT, "SIGRUN"}});
    staff("PER", "Per", "Ås", {{MED::LOKAL_EMAIL, "per@OSLO.kommune.no"}});
    ui::BrowseWindow* list = openStaffList();
    ASSERT_NE(list, nullptr);
    QLineEdit* filter = list->filterEdit();
    ASSERT_NE(filter, nullptr);
    // Setting the text does not start the search; the Return key does, so its signal is sent by
    // hand. The rows are read straight afterwards.
    const auto filtered = [&](const QString& text) {
        filter->setText(text);
        emit filter->returnPressed();
        return column(list);
    };
    EXPECT_EQ(filtered("oslo"), (QStringList{"OLA", "PER"})) << "also in fields the list does not show";
    EXPECT_EQ(filtered(QString::fromUtf8("rÅDG")), QStringList{"KARI"});
    EXPECT_EQ(filtered(QString::fromUtf8("ås   ")), QStringList{"PER"}) << "trailing blanks do not count";
    EXPECT_EQ(filtered("Ola Nordmann"), QStringList{}) << "fields are matched padded to their widths";
    EXPECT_EQ(filtered("sigrun"), QStringList{"KARI"}) << "who registered the row is in the record";
    // The work area is a memo: the record does not hold it.
    EXPECT_EQ(filtered("heisene"), QStringList{});
    // The registration date is a number: neither its digits nor its date take part.
    EXPECT_EQ(filtered(QString::number(day)), QStringList{});
    // Percent signs and quotes are ordinary text to search for, neither wildcards nor part of a
    // query. They match no row and cause no error box.
    EXPECT_EQ(filtered("%"), QStringList{});
    EXPECT_EQ(filtered("' OR 1=1 --"), QStringList{});
    EXPECT_TRUE(messages.asked().isEmpty());

    // The list is narrowed to two rows first, so that three rows afterwards prove the button
    // renewed the list and did not merely empty the entry.
    filtered("oslo");
    auto* clear = list->findChild<QToolButton*>("slettFilter");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), "Slettfilter");
    clear->click();
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(column(list), (QStringList{"KARI", "OLA", "PER"}));
    EXPECT_EQ(list->focusWidget(), filter);
}

TEST_F(StaffTest, RowsAlternateLightGreenAndColumnsHoldTwoLines)
{
    // The blanks after the first name must be trimmed, or column 1 would show more than one blank
    // before the last name.
    staff("OLA", "Ola   ", "Nordmann", {{MED::STILLING, "Vaktmester"}, {MED::SEKSJON, "Vakt"}});
    ui::BrowseWindow* list = openStaffList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->table()->alternatingRowColors());
    const QColor even = list->table()->palette().color(QPalette::AlternateBase);
    // Red is the lowest byte and blue the highest: 236 + 255 x 256 + 217 x 65,536 = 14,286,828.
    EXPECT_EQ(even.red() | even.green() << 8 | even.blue() << 16, 14286828) << "the platform's colour value";
    EXPECT_EQ(column(list, 1), QStringList{"Ola Nordmann"});
    const QModelIndex name = list->model().index(0, 1);
    // A cell holds two fields, the display text above and this role below. The header is built the
    // same way, with its two titles split by a line break.
    EXPECT_EQ(name.data(ui::KeyListModel::LowerLineRole).toString(), "Vaktmester");
    EXPECT_EQ(list->model().index(0, 4).data(ui::KeyListModel::LowerLineRole).toString(), "Vakt");
    EXPECT_EQ(list->model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Navn\nStilling");
}

TEST_F(StaffTest, APhotoDroppedOnTheListIsStoredOnlyWithinTheLimit)
{
    staff("OLA", "Ola", "Nordmann");
    const QString small = imageFile("liten.png", false);
    const QString large = imageFile("stor.bmp", true);
    // Guards the test itself: if the limit were raised above this file's size, the refusal below
    // would no longer be tested.
    ASSERT_GT(bytesOf(large).size(), shell::kStaffPhotoLimit);
    const QString text = QDir(dataset.dataDir()).filePath("notat.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ikke et bilde");
    }
    ui::BrowseWindow* list = openStaffList();
    ASSERT_NE(list, nullptr);
    // Mouse and drop events of a scrolling view arrive at its viewport, not at the table widget.
    QWidget* rows = list->table()->viewport();

    dropFiles(rows, {large});
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.last().text, QString::fromUtf8("Bildet har større oppløsning enn nødvendig!|Reduser "
                                                      "størrelsen til under 500 kB og prøv på nytt!"));
    EXPECT_EQ(messages.last().title, "Advarsel!");
    EXPECT_EQ(messages.last().icon, platform::MessageIcon::Exclamation);
    EXPECT_TRUE(stored("OLA").picture(MED::BILDE).isEmpty()) << "nothing is written";

    dropFiles(rows, {text});
    EXPECT_TRUE(messages.last().text.contains("er ikke et bilde"));
    EXPECT_TRUE(stored("OLA").picture(MED::BILDE).isEmpty());

    // The small picture would be accepted by size and type, so this refusal can come only from the
    // rights.
    setRights(QStringLiteral("Medarbeidere"), 1);
    dropFiles(rows, {small});
    EXPECT_EQ(messages.last().text, "Kun lesetilgang!");
    EXPECT_TRUE(stored("OLA").picture(MED::BILDE).isEmpty());

    setRights(QStringLiteral("Medarbeidere"), 2);
    // Emptied so that the check below covers this drop alone. The large file comes second and
    // would raise the size warning if it were looked at.
    messages.clear();
    dropFiles(rows, {small, large});
    EXPECT_TRUE(messages.asked().isEmpty());
    EXPECT_EQ(stored("OLA").picture(MED::BILDE), bytesOf(small)) << "the first file is the photo";
    auto* photo = list->findChild<QLabel*>("bilde");
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->pixmap().isNull()) << "the highlighted staff member's photo is shown";
    // The picture is scaled to its frame, so a wide photo does not stretch the window.
    EXPECT_LE(photo->pixmap().width(), photo->contentsRect().width());
}

TEST_F(StaffTest, TheFormTakesAPhotoOfAnySizeOnOkAndOnlyForAStoredStaffMember)
{
    staff("OLA", "Ola", "Nordmann");
    const QString large = imageFile("stor.bmp", true);
    // A record that is not yet stored has no row to hold a photo, so the tab is closed until the
    // first save.
    ui::FormWindow* form = openStaffForm(ui::Insert);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->tabs()->isTabEnabled(1)) << "no photo before the first save";
    press(form, "Avbryt");

    form = openStaffForm(ui::Change);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tabs()->isTabEnabled(1));
    pickTab(form, "Bilde");
    auto* photo = form->findChild<QLabel*>("bilde");
    dropFiles(photo, {large});
    EXPECT_TRUE(messages.asked().isEmpty()) << "no limit in the form";
    // The label shows whole kilobytes by integer division: 600,000 bytes would read 585, not 586.
    EXPECT_EQ(form->findChild<QLabel*>("bildestorrelse")->text(),
              QString::number(bytesOf(large).size() / 1024));
    EXPECT_FALSE(photo->pixmap().isNull());
    EXPECT_TRUE(stored("OLA").picture(MED::BILDE).isEmpty()) << "written only with OK";
    press(form, "OK");
    EXPECT_EQ(stored("OLA").picture(MED::BILDE), bytesOf(large));
    // Saving also records who registered the row; the helper that added it gave no such ident.
    EXPECT_EQ(stored("OLA").text(MED::REG_IDENT), "VAKTER");

    form = openStaffForm(ui::Change);
    // Clearing empties the size label at once, but as with a new photo the stored row changes with
    // OK.
    form->findChild<QToolButton*>("blankBilde")->click();
    EXPECT_TRUE(form->findChild<QLabel*>("bildestorrelse")->text().isEmpty());
    press(form, "OK");
    EXPECT_TRUE(stored("OLA").picture(MED::BILDE).isEmpty());
}

TEST_F(StaffTest, ChoosingASectionSetsBothDepartmentAndSection)
{
    department("Drift");
    department("Økonomi");
    section("Drift", "Vakt");
    section("Økonomi", "Lønn");
    // The staff member starts with a department and no section, so the list has a department to
    // open on and both fields have something to gain.
    staff("OLA", "Ola", "Nordmann", {{MED::AVDELING, "Drift"}});
    ui::FormWindow* form = openStaffForm(ui::Change);
    ASSERT_NE(form, nullptr);
    // The lookup button has no name to search by, so it is found as the tool button beside the
    // section entry, and its tool tip confirms that it is the right one.
    auto* more = form->control(MED::SEKSJON)->parentWidget()->findChild<QToolButton*>();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->toolTip(), "Tabell seksjoner");
    more->click();
    ui::BrowseWindow* sections = nullptr;
    ASSERT_TRUE(
        settleUntil([&] { return (sections = windowOf<ui::BrowseWindow>("BrowSeksjon")) != nullptr; }));
    auto* departments = sections->findChild<QComboBox*>("avdeling");
    EXPECT_EQ(departments->currentText(), "Drift") << "the staff member's department";
    EXPECT_EQ(column(sections), QStringList{"Vakt"});
    // Another department in the box renews the rows at once, without a search or a button.
    departments->setCurrentText(QString::fromUtf8("Økonomi"));
    EXPECT_EQ(column(sections), QStringList{QString::fromUtf8("Lønn")});
    press(sections, "&Velg");
    settleUntil([] { return windowOf<ui::BrowseWindow>("BrowSeksjon") == nullptr; });
    // Both the record and the visible entry are checked: the section list changes a department
    // that was not the field it was opened from, and the form has to show that too.
    EXPECT_EQ(form->record().text(MED::AVDELING), QString::fromUtf8("Økonomi"));
    EXPECT_EQ(form->record().text(MED::SEKSJON), QString::fromUtf8("Lønn"));
    EXPECT_EQ(form->control<QLineEdit>(MED::AVDELING)->text(), QString::fromUtf8("Økonomi"));

    // Closed without a choice, the list gives the focus back to the entry it was opened for, not to "...".
    more->setFocus();
    more->click();
    ASSERT_TRUE(
        settleUntil([&] { return (sections = windowOf<ui::BrowseWindow>("BrowSeksjon")) != nullptr; }));
    press(sections, "Lukk");
    EXPECT_TRUE(settleUntil([&] { return form->control<QLineEdit>(MED::SEKSJON)->hasFocus(); }));
    EXPECT_EQ(form->record().text(MED::SEKSJON), QString::fromUtf8("Lønn"));

    press(form, "OK");
    EXPECT_EQ(stored("OLA").text(MED::SEKSJON), QString::fromUtf8("Lønn"));
}

// Another station renames the department while this one's form holds the old name: the save is refused
// inside its own write, so no staff member keeps a name that no department has.
TEST_F(StaffTest, AStaffMemberSavedAfterAnotherStationRenamedTheDepartmentIsRefused)
{
    department("Drift");
    section("Drift", "Vakt");
    ui::FormWindow* form = openStaffForm(ui::Insert, "");
    ASSERT_NE(form, nullptr);
    // Typing department and section checks them against the tables. Had either been unknown, a
    // list would have opened for the user to choose from.
    test::typeInto(form->control<QLineEdit>(MED::IDENT), "NY");
    test::typeInto(form->control<QLineEdit>(MED::AVDELING), "Drift");
    test::typeInto(form->control<QLineEdit>(MED::SEKSJON), "Vakt");
    ASSERT_EQ(windowOf<ui::BrowseWindow>("BrowSeksjon"), nullptr) << "both were found";

    // A second context plays the other station; it shares the stored tables with the form but not
    // its buffer.
    auto other = newContext();
    data::DataLayer& theirs = other->data();
    ASSERT_TRUE(theirs.beginRun({Tables::Avdeling, Tables::Medarbeidere, Tables::Seksjon}));
    data::FileManager& departments = theirs.file(Tables::Avdeling);
    // The row is read by its old name before the new one is set, so that the update changes this
    // row instead of adding another.
    departments.record().set(AVD::AVDELINGSNAVN, "Drift");
    ASSERT_EQ(departments.fetch(AVD::AVDELING_KEY), data::Result::Ok);
    departments.record().set(AVD::AVDELINGSNAVN, "Drift og vedlikehold");
    ASSERT_EQ(departments.update(), data::Result::Ok);
    // The update above renames the department row alone. This call carries the name to the rows
    // that refer to it, inside the same run, so the section ("Drift", "Vakt") becomes ("Drift og
    // vedlikehold", "Vakt").
    ASSERT_TRUE(shell::carryDepartmentName(theirs, "Drift", "Drift og vedlikehold"));
    ASSERT_TRUE(theirs.endRun(true));

    // From here the form still holds "Drift", which was valid when typed and has since gone from
    // the table.
    messages.clear();
    press(form, "OK");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith("Avdelingen Drift finnes ikke.|"))
        << messages.last().text.toStdString();
    EXPECT_EQ(windowOf<ui::FormWindow>("FormMedarbeidere"), form) << "the form stays open";
    // The refusal must leave no row behind, not even one without a department.
    EXPECT_TRUE(storedNames(Tables::Medarbeidere, MED::MEDARBEIDERE_KEY, MED::IDENT).isEmpty());

    // The department chosen again, the staff member is stored with the section that moved with it.
    test::typeInto(form->control<QLineEdit>(MED::AVDELING), "Drift og vedlikehold");
    press(form, "OK");
    EXPECT_EQ(stored("NY").text(MED::AVDELING), "Drift og vedlikehold");
    EXPECT_EQ(stored("NY").text(MED::SEKSJON), "Vakt");
}

TEST_F(StaffTest, ASectionAddedInTheListBelongsToTheDepartmentChosen)
{
    department("Drift");
    department("Bygg");
    context = newContext();
    // The caller's department travels in the buffer and decides where the list opens. The test
    // then switches to "Bygg" to tell the two apart.
    context->record(Tables::Avdeling).set(AVD::AVDELINGSNAVN, "Drift");
    ui::call(context, shell::BrowSeksjon, ui::Select);
    ui::BrowseWindow* sections = nullptr;
    ASSERT_TRUE(
        settleUntil([&] { return (sections = windowOf<ui::BrowseWindow>("BrowSeksjon")) != nullptr; }));
    sections->findChild<QComboBox*>("avdeling")->setCurrentText("Bygg");
    press(sections, "&Ny");
    ui::FormWindow* form = windowOf<ui::FormWindow>("FormSeksjon");
    ASSERT_NE(form, nullptr);
    // The new section takes the department from the box in the list, not the "Drift" the caller
    // passed in.
    EXPECT_EQ(form->record().text(SEK::AVDELINGSNAVN), "Bygg");
    test::typeInto(form->control<QLineEdit>(SEK::SEKSJONSNAVN), "Tak");
    press(form, "OK");
    EXPECT_EQ(column(sections), QStringList{"Tak"});
    // The single row shows that the section was stored under "Bygg" and that "Drift" got none.
    EXPECT_EQ(storedNames(Tables::Seksjon, SEK::KEYSEKSJONSNAVN, SEK::AVDELINGSNAVN), QStringList{"Bygg"});
}

TEST_F(StaffTest, ARenamedDepartmentIsCarriedAndOneInUseIsDeletedLeavingItsStaffTheName)
{
    department("Drift");
    department("Tom");
    department("Økonomi");
    section("Drift", "Vakt");
    // Written in small letters on purpose: names are matched without regard to case, so this row
    // must receive the new name like the one spelled "Drift". The staff member in "Økonomi" is
    // there to show that others are left alone.
    staff("OLA", "Ola", "Nordmann", {{MED::AVDELING, "drift"}, {MED::SEKSJON, "Vakt"}});
    staff("KARI", "Kari", "Hansen", {{MED::AVDELING, "Drift"}});
    staff("PER", "Per", "Berg", {{MED::AVDELING, QString::fromUtf8("Økonomi")}});
    ui::BrowseWindow* list =
        openWindow<ui::BrowseWindow>(shell::BrowAvdeling, QStringLiteral("BrowAvdeling"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(column(list), (QStringList{"Drift", "Tom", QString::fromUtf8("Økonomi")}));

    // The name is typed over in the list, as the user does it.
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    // The list takes its first focus once shown; an editor opened before that would lose it at once.
    ASSERT_TRUE(settleUntil([&] { return QApplication::focusWidget() == list->table(); }));
    list->setCurrentRow(0);
    press(list, "&Endre");
    // The editor is created inside the list when the change starts and has no name, so it is found
    // as the widget that has focus. That is why the window must be active and its own focus
    // settled first.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("Drift og vedlikehold");
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit row is negative when no row is being edited, so this waits until the new name has
    // been taken in.
    settleUntil([&] { return list->model().editRow() < 0; });
    EXPECT_EQ(column(list).first(), "Drift og vedlikehold");
    EXPECT_EQ(stored("OLA").text(MED::AVDELING), "Drift og vedlikehold");
    EXPECT_EQ(stored("KARI").text(MED::AVDELING), "Drift og vedlikehold");
    EXPECT_EQ(stored("PER").text(MED::AVDELING), QString::fromUtf8("Økonomi"));
    EXPECT_EQ(storedNames(Tables::Seksjon, SEK::KEYSEKSJONSNAVN, SEK::AVDELINGSNAVN),
              QStringList{"Drift og vedlikehold"});

    // Used or not, a department is deleted once confirmed; who names it keeps the name.
    messages.answer({1, 1});
    // From the bottom up, so that the first deletion does not shift the second: row 2 is
    // "Økonomi", which is in use, and row 1 is "Tom", which is not.
    for (int row : {2, 1}) {
        list->setCurrentRow(row);
        press(list, "&Slette");
    }
    EXPECT_EQ(storedNames(Tables::Avdeling, AVD::AVDELING_KEY, AVD::AVDELINGSNAVN),
              QStringList{"Drift og vedlikehold"});
    EXPECT_EQ(stored("PER").text(MED::AVDELING), QString::fromUtf8("Økonomi"));
}

TEST_F(StaffTest, EditsOfDepartmentsInTheListObeyTheDepartmentRights)
{
    department("Drift");
    // Class 1 may only read, class 2 may also add and change, and class 3 may delete as well.
    const struct {
        int rights;
        bool change;
        bool remove;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        setRights(QStringLiteral("Avdeling"), c.rights);
        ui::BrowseWindow* list =
            openWindow<ui::BrowseWindow>(shell::BrowAvdeling, QStringLiteral("BrowAvdeling"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->insertButton()->isEnabled(), c.change) << c.rights;
        EXPECT_EQ(list->changeButton()->isEnabled(), c.change) << c.rights;
        EXPECT_EQ(list->deleteButton()->isEnabled(), c.remove) << c.rights;
        // Not by a double click or a key either.
        messages.clear();
        list->setCurrentRow(0);
        if (!c.change) {
            // The signal is sent directly, so it goes around the disabled button and shows that
            // the edit itself asks for the rights.
            emit list->table()->doubleClicked(list->model().index(0, 0));
            settleUntil([] { return true; });
            EXPECT_EQ(list->model().editRow(), -1);
            EXPECT_EQ(messages.last().text, "Kun lesetilgang!");
        }
        if (!c.remove) {
            // Called directly for the same reason. The message names the lowest right that is
            // lacking: with class 2 only deleting is refused, with class 1 everything but reading.
            list->deleteRecord();
            settleUntil([] { return true; });
            EXPECT_EQ(messages.last().text, c.change ? "Ikke slettetilgang!" : "Kun lesetilgang!");
        }
        // The list must be gone before the next turn, or the search by name could find this one
        // with the rights it was opened under.
        list->close();
        closeWindows();
    }
    // After the three turns the department is still there: the refused deletions had no effect,
    // and the allowed one was not tried.
    EXPECT_EQ(storedNames(Tables::Avdeling, AVD::AVDELING_KEY, AVD::AVDELINGSNAVN), QStringList{"Drift"});
}

TEST_F(StaffTest, ASectionRenamedInItsFormIsCarriedAndOneInUseIsDeletedLeavingItsStaffTheName)
{
    section("Drift", "Vakt");
    section("Drift", "Renhold");
    // The section is spelled in small letters here, so the rename has to match it without regard
    // to case.
    staff("OLA", "Ola", "Nordmann", {{MED::AVDELING, "Drift"}, {MED::SEKSJON, "vakt"}});
    // Builds the function that fills in the key of a section. It keeps just the pointer to the
    // name, which is enough for string literals.
    const auto onSection = [](const char* name) {
        return [name](Record& r) {
            r.set(SEK::AVDELINGSNAVN, "Drift");
            r.set(SEK::SEKSJONSNAVN, name);
        };
    };
    ui::FormWindow* form =
        openForm(shell::FormSeksjon, "FormSeksjon", Tables::Seksjon, ui::Change, onSection("Vakt"));
    ASSERT_NE(form, nullptr);
    test::typeInto(form->control<QLineEdit>(SEK::SEKSJONSNAVN), "Nattevakt");
    press(form, "OK");
    EXPECT_EQ(stored("OLA").text(MED::SEKSJON), "Nattevakt");

    // The row must be asked for by its new name, as no section is called "Vakt" any longer.
    form = openForm(shell::FormSeksjon, "FormSeksjon", Tables::Seksjon, ui::Delete, onSection("Nattevakt"));
    ASSERT_NE(form, nullptr);
    press(form, "OK");
    EXPECT_EQ(storedNames(Tables::Seksjon, SEK::KEYSEKSJONSNAVN, SEK::SEKSJONSNAVN), QStringList{"Renhold"});
    // Renaming carries a name to the staff, deleting does not: the ident's row keeps "Nattevakt"
    // although the section is gone.
    EXPECT_EQ(stored("OLA").text(MED::SEKSJON), "Nattevakt");
}

// As the user meets them, from the staff form's lookups and with the message box on screen: a department
// and a section that staff members name are deleted like any other. The staff keep the names they hold,
// and the department's sections stay, as no relation ties a section to its department.
TEST_F(StaffTest, ADepartmentAndASectionInUseAreDeletedAndTheStaffKeepTheirNames)
{
    department("Drift");
    department("Økonomi");
    section("Drift", "Vakt");
    section("Drift", "Renhold");
    staff("OLA", "Ola", "Nordmann", {{MED::AVDELING, "Drift"}, {MED::SEKSJON, "Vakt"}});
    staff("KARI", "Kari", "Hansen", {{MED::AVDELING, "drift"}, {MED::SEKSJON, "vakt"}});
    // Real boxes are answered with "Ja" as they appear, in place of the fixture's scripted ones.
    // The scope is declared after the object it refers to, so it ends first.
    test::BoxesOnScreen boxes(QStringLiteral("Ja"));
    const platform::ScopedMessageBox onScreen(boxes);
    // Waits for a window of any kind and leaves the cast to the caller. Null from either step
    // fails the assertion that follows.
    const auto opened = [](const char* procedure) {
        ui::ProcedureWindow* w = nullptr;
        settleUntil([&] { return (w = windowOf(QString::fromLatin1(procedure))) != nullptr; });
        return w;
    };

    ui::BrowseWindow* staffList = openStaffList();
    ASSERT_NE(staffList, nullptr);
    ASSERT_EQ(column(staffList), (QStringList{"KARI", "OLA"}));
    // Rows come in ident order, so row 1 is OLA.
    staffList->setCurrentRow(1);
    press(staffList, "&Endre");
    auto* form = qobject_cast<ui::FormWindow*>(opened("FormMedarbeidere"));
    ASSERT_NE(form, nullptr);

    press(form, "Tabell avdelinger");
    auto* departments = qobject_cast<ui::BrowseWindow*>(opened("BrowAvdeling"));
    ASSERT_NE(departments, nullptr);
    // Positions are converted to the window's coordinates, because buttons with different parents
    // could not be compared otherwise.
    const auto x = [departments](const char* text) {
        return test::buttonOf(departments, text)->mapTo(departments, QPoint()).x();
    };
    EXPECT_LT(x("&Velg"), x("&Endre"));
    EXPECT_LT(x("&Endre"), x("&Ny"));
    EXPECT_LT(x("&Ny"), x("&Slette"));
    EXPECT_LT(x("&Slette"), x("Lukk"));
    // "Drift" sorts before "Økonomi", so row 0 is the department both staff members name.
    departments->setCurrentRow(0);
    press(departments, "&Slette");
    // The list is renewed through the event loop, so its rows are waited for and not read at once.
    EXPECT_TRUE(
        settleUntil([&] { return column(departments) == QStringList{QString::fromUtf8("Økonomi")}; }));
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked.first().endsWith(
        QString::fromUtf8("Er du sikker på at du vil slette den merkede posten?")))
        << boxes.asked.first().toStdString();
    press(departments, "Lukk");

    // The staff form still holds "Drift", now without a department row, and the section list must
    // open on it all the same.
    press(form, "Tabell seksjoner");
    auto* sections = qobject_cast<ui::BrowseWindow*>(opened("BrowSeksjon"));
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(column(sections), (QStringList{"Renhold", "Vakt"})) << "the department's sections stay";
    sections->setCurrentRow(1);
    press(sections, "&Slette");
    // A department is confirmed in a message box, while a section opens its own form with the
    // delete request. Therefore the count of boxes stays at 1 to the end of the test.
    auto* deleting = qobject_cast<ui::FormWindow*>(opened("FormSeksjon"));
    ASSERT_NE(deleting, nullptr);
    EXPECT_EQ(deleting->actionMessage()->text(), QString::fromUtf8("Tast Ok for å slette"));
    press(deleting, "OK");
    EXPECT_TRUE(settleUntil([&] { return column(sections) == QStringList{"Renhold"}; }));
    press(sections, "Lukk");

    // The staff member's form stores a section the deleted department still has, without a word.
    test::typeInto(form->control<QLineEdit>(MED::SEKSJON), "Renhold");
    EXPECT_EQ(windowOf("BrowSeksjon"), nullptr) << "the section is found";
    press(form, "OK");
    EXPECT_TRUE(settleUntil([] { return windowOf("FormMedarbeidere") == nullptr; }));
    EXPECT_EQ(boxes.asked.size(), 1) << boxes.asked.join(" / ").toStdString();
    // OLA's row was saved again with the new section, while KARI's was never opened and must keep
    // even its small letters.
    const struct {
        const char* ident;
        const char* department;
        const char* section;
    } kept[] = {{"OLA", "Drift", "Renhold"}, {"KARI", "drift", "vakt"}};
    for (const auto& k : kept) {
        EXPECT_EQ(stored(k.ident).text(MED::AVDELING), k.department) << k.ident;
        EXPECT_EQ(stored(k.ident).text(MED::SEKSJON), k.section) << k.ident;
    }
    EXPECT_EQ(storedNames(Tables::Seksjon, SEK::KEYSEKSJONSNAVN, SEK::SEKSJONSNAVN), QStringList{"Renhold"});
}

TEST_F(StaffTest, TheThreeFormsAskTheRightsOfTheirTables)
{
    staff("OLA", "Ola", "Nordmann");
    section("Drift", "Vakt");
    // The property and the link must exist, because the requests below read the link's row before
    // its form opens.
    addRow(Tables::Eiendom, {{EIE::GAB_KNR, "0301"}, {EIE::EIENDOMMENS_NAVN, "Ringen"}});
    addRow(Tables::Medarbeidere_Eiendom, {{M_E_::GAB_NR, "0301"}, {M_E_::IDENT, "OLA"}});
    const struct {
        ui::ProcedureFunction procedure;
        const char* name;
        data::TableRef table;
        const char* rightsName;
        std::function<void(Record&)> fill;
    } forms[] = {
        {shell::FormMedarbeidere, "FormMedarbeidere", Tables::Medarbeidere, "Medarbeidere",
         [](Record& r) { r.set(MED::IDENT, "OLA"); }},
        {shell::FormSeksjon, "FormSeksjon", Tables::Seksjon, "Seksjon",
         [](Record& r) {
             r.set(SEK::AVDELINGSNAVN, "Drift");
             r.set(SEK::SEKSJONSNAVN, "Vakt");
         }},
        {shell::FormMedarbeidere_Eiendom, "FormMedarbeidere_Eiendom", Tables::Medarbeidere_Eiendom,
         "Medarbeidere_Eiendom",
         [](Record& r) {
             r.set(M_E_::GAB_NR, "0301");
             r.set(M_E_::IDENT, "OLA");
         }},
    };
    // Each case gives the rights, the request, the message expected in the form and whether OK may
    // be pressed. A refused form still opens, showing the reason and a disabled OK button; viewing
    // leaves OK disabled too.
    const test::RightsCase cases[] = {
        {1, ui::Change, "Kun lesetilgang!", false},    {2, ui::Change, "Posten vil bli endret", true},
        {2, ui::Delete, "Ikke slettetilgang!", false}, {3, ui::Delete, "Tast Ok for å slette", true},
        {1, ui::View, "Kun lesetilgang!", false},
    };
    for (const auto& f : forms) {
        for (const auto& c : cases) {
            // Set before the form is opened and under that table's own name, so a form asking for
            // another table's rights would show the wrong message.
            setRights(QString::fromLatin1(f.rightsName), c.rights);
            ui::FormWindow* form = openForm(f.procedure, f.name, f.table, c.request, f.fill);
            ASSERT_NE(form, nullptr) << f.name << " " << c.rights;
            EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.message))
                << f.name << " " << c.rights;
            EXPECT_EQ(form->okButton()->isEnabled(), c.ok) << f.name << " " << c.rights;
            EXPECT_EQ(form->saveButton(), nullptr) << "OK and Avbryt only";
            // Closes the form before the next case; otherwise the wait for a window of that name
            // could end with the old one.
            press(form, "Avbryt");
        }
    }
    // An insert is tested apart from the table above, since it has a message of its own and starts
    // from an empty record instead of a stored row.
    setRights(QStringLiteral("Medarbeidere_Eiendom"), 2);
    ui::FormWindow* form = openForm(shell::FormMedarbeidere_Eiendom, "FormMedarbeidere_Eiendom",
                                    Tables::Medarbeidere_Eiendom, ui::Insert);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil  bli lagret");
    press(form, "Avbryt");
}

TEST_F(StaffTest, AStaffRowIsDraggedWithItsIdentAndTheLinkFormNamesBoth)
{
    staff("OLA", "Ola", "Nordmann");
    addRow(Tables::Eiendom, {{EIE::GAB_KNR, "0301"}, {EIE::EIENDOMMENS_NAVN, "Ringen"}});
    addRow(Tables::Medarbeidere_Eiendom, {{M_E_::GAB_NR, "0301"}, {M_E_::IDENT, "OLA"}});
    ui::BrowseWindow* list = openStaffList();
    ASSERT_NE(list, nullptr);
    auto* drag = list->findChild<ui::DragSource*>();
    ASSERT_NE(drag, nullptr);
    // The caller owns the data that is returned, so it is put in a unique_ptr at once.
    std::unique_ptr<QMimeData> data(drag->dragData());
    ASSERT_NE(data, nullptr);
    // The receiver asks for the value by the kind of drag, here "TabMedarb", and gets the ident of
    // the highlighted row.
    EXPECT_EQ(ui::droppedValue(data.get(), "TabMedarb"), std::optional<QString>("OLA"));

    auto* links = list->findChild<ui::BrowseWindow*>("eiendommer");
    ASSERT_NE(links, nullptr);
    // The link row holds just the property's number, so the name shown in column 1 has to be
    // looked up in the property table.
    EXPECT_EQ(column(links, 1), QStringList{"Ringen"});
    press(links, "&Ny");
    ui::FormWindow* form = windowOf<ui::FormWindow>("FormMedarbeidere_Eiendom");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->record().text(M_E_::IDENT), "OLA") << "a new link gets the highlighted staff member";
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil  bli lagret");
    press(form, "Avbryt");
    // The list has a single link, so that row is the one changed.
    press(links, "&Endre");
    form = windowOf<ui::FormWindow>("FormMedarbeidere_Eiendom");
    ASSERT_NE(form, nullptr);
    // The labels are gathered without regard to their names or places. Both the property's name
    // and the staff member's last name must be among them, though the link row stores neither.
    QStringList names;
    for (QLabel* l : form->findChildren<QLabel*>())
        names << l->text();
    EXPECT_TRUE(names.contains("Ringen"));
    EXPECT_TRUE(names.contains("Nordmann"));
    press(form, "Avbryt");
}

TEST_F(StaffTest, TheDirectoryButtonOpensThePictureFolderOnTheDesktop)
{
    const QString folder = QDir(dataset.dataDir()).filePath("bilder");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Set before the list opens and the button is pressed, so that the button has this folder to
    // open.
    data::DataLayer::currentDataset().set(DAT::BILDEFILER, folder);
    ui::BrowseWindow* list = openStaffList();
    ASSERT_NE(list, nullptr);
    list->findChild<QToolButton*>("utforsker")->click();
    // The folder goes to the desktop as a file address, once, and the program launcher is left out
    // of it.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front(), QUrl::fromLocalFile(folder));
    EXPECT_TRUE(launched.started.isEmpty()) << "no program is run";
}
