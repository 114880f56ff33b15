/*
 * Tests the file dialogs in two forms: a scripted one that answers from a queue, and the Qt one,
 * driven while it is really open. A Qt dialog blocks its caller in a modal loop, so each of those
 * tests queues a timer first; its action runs inside that loop, finds the active dialog and
 * accepts or rejects it. The filter tests need no dialog: they check how a request's
 * \"description|pattern\" text becomes a Qt filter and a default extension.
 */
#include "platform/FileDialogs.h"
#include "platform/QtFileDialogs.h"
#include "platform/ScriptedFileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace eira::platform;

TEST(FileDialogsTest, FiltersBecomeQtFilters)
{
    // Descriptions and patterns alternate between the bars. Semicolons inside a pattern become
    // spaces, and *.* becomes *, which also matches names without a dot.
    const struct {
        const char* filter;
        const char* qt;
    } cases[] = {
        {"Programfiler|*.exe|Alle Filer|*.*", "Programfiler (*.exe);;Alle Filer (*)"},
        {"Tekstfiler|*.txt;*.csv", "Tekstfiler (*.txt *.csv)"},
        {"", ""},
        {"Uten mønster", ""}, // a description without its pattern is no filter
    };
    for (const auto& c : cases) {
        FileDialogRequest request;
        request.filter = QString::fromUtf8(c.filter);
        EXPECT_EQ(request.qtFilter(), QString::fromUtf8(c.qt)) << c.filter;
    }
}

TEST(FileDialogsTest, AScriptAnswersInTurnAndCancelsWhatItWasNotToldOf)
{
    ScriptedFileDialogs script;
    const ScopedFileDialogs installed(script);
    // Two answers are queued for three questions: a folder, then a cancel. The third question
    // finds the queue empty and is cancelled as well.
    script.answer("/srv/data");
    script.cancelNext();
    EXPECT_EQ(fileDialogs().chooseFolder("Velg katalog datafiler"), std::optional<QString>("/srv/data"));
    EXPECT_EQ(fileDialogs().chooseFile("Velg fakturaprogram", "Programfiler|*.exe"), std::nullopt);
    EXPECT_EQ(fileDialogs().chooseFolder("Velg katalog bildefiler", "/srv"), std::nullopt);
    // Cancelled questions are recorded like answered ones, so a test can still see what was asked.
    ASSERT_EQ(script.asked().size(), 3);
    EXPECT_EQ(script.asked()[0].kind, FileDialogRequest::Kind::Folder);
    EXPECT_EQ(script.asked()[1].kind, FileDialogRequest::Kind::OpenFile);
    EXPECT_EQ(script.asked()[1].filter, "Programfiler|*.exe");
    EXPECT_EQ(script.last().start, "/srv");
}

TEST(QtFileDialogsTest, TheChosenFolderComesBackAndCancelGivesNothing)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("valgt"));
    const QString wanted = QDir(root.path()).filePath("valgt");
    QtFileDialogs dialogs;
    QString title;
    // Has to be queued before chooseFolder, which does not return until its dialog is closed. The
    // variables captured by reference are still alive then, since the call is made from this same
    // function.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->setDirectory(wanted);
        // QFileDialog makes accept() protected while QDialog has it public, hence the call through
        // the base class.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dialogs.chooseFolder("Velg katalog datafiler", root.path()), std::optional<QString>(wanted));
    EXPECT_EQ(title, "Velg katalog datafiler");

    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_EQ(dialogs.chooseFile("Velg fakturaprogram", "Programfiler|*.exe|Alle Filer|*.*", root.path()),
              std::nullopt);
}

TEST(QtFileDialogsTest, ASaveDialogAddsTheFirstPatternsExtensionToATypedName)
{
    QTemporaryDir root;
    QtFileDialogs dialogs;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The start given below is a file, root/Forslag.xlsx; the dialog must open in the folder
        // that holds it.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(root.path()).absolutePath());
        // Typed without an extension; the first pattern, *.xlsx, supplies it, and the path
        // returned ends in Husleie-2024.xlsx.
        dialog->selectFile(QStringLiteral("Husleie-2024"));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dialogs.chooseSaveFile("Velg file", "Excelfiler|*.xlsx|Alle filer|*.*",
                                     root.filePath("Forslag.xlsx")),
              std::optional<QString>(QDir(root.path()).filePath("Husleie-2024.xlsx")));
    EXPECT_EQ(title, "Velg file");

    // The extension comes from the first pattern of the first filter, so *.jpg;*.jpeg gives jpg. A
    // pattern such as *.* or Flette*.txt gives none.
    const struct {
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"Excelfiler|*.xlsx|Alle filer|*.*", "xlsx"},
        {"Alle filer|*.*", ""},
        {"jpg-filer|*.jpg;*.jpeg|Alle filer|*.*", "jpg"},
        {"Flettefiler|Flette*.txt", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        FileDialogRequest request;
        request.filter = QString::fromUtf8(c.filter);
        EXPECT_EQ(request.defaultSuffix(), QString::fromUtf8(c.suffix)) << c.filter;
    }
}

TEST(QtFileDialogsTest, ASaveDialogAsksBeforeAnExistingFileIsChosen)
{
    QTemporaryDir root;
    const QString existing = QDir(root.path()).filePath("Bygninger.xlsx");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtFileDialogs dialogs;
    // The first round answers No and must give nothing; the second answers Yes and must give the
    // existing path.
    for (const bool replace : {false, true}) {
        QString question;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The question comes while the dialog accepts; it is answered from inside it.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                question = box->text();
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            dialog->selectFile(QStringLiteral("Bygninger.xlsx"));
            static_cast<QDialog*>(dialog)->accept();
            // After No the file dialog stays open, and chooseSaveFile would go on waiting.
            // Rejecting it ends the call; after Yes it is already closed.
            if (dialog->isVisible())
                dialog->reject();
        });
        const std::optional<QString> chosen =
            dialogs.chooseSaveFile("Velg file", "Excelfiler|*.xlsx|Alle filer|*.*", root.path());
        EXPECT_TRUE(question.contains("Bygninger.xlsx")) << question.toStdString();
        EXPECT_EQ(chosen, replace ? std::optional<QString>(existing) : std::nullopt);
    }
}
