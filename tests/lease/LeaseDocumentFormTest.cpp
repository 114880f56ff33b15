/*
 * Tests the part of the lease form that handles the agreement document: choosing a template,
 * generating, opening, renaming and deleting the file. The fixture makes a folder with a small
 * Word template and stores lease 2014-7 with its tenant and building. Tests find the buttons by
 * tooltip, click them, and compare the form's record, the files on disk and the recorded messages,
 * dialogs and started programs. Answers to questions and file dialogs are queued before the click
 * that needs them. Changes made by the buttons are looked for in the form's own record; the stored
 * lease is read again only after OK.
 */
#include "lease/LeaseForm.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DocxDocument.h"
#include "platform/core/WriteProbe.h"
#include "shell/Globals.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/DocxTemplate.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/Call.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace eira;
using data::Record;
using eira::test::settle;
using shell::glo;

namespace {

class LeaseDocumentFormTest : public test::LeaseWindowFixture {
protected:
    LeaseDocumentFormTest()
    {
        docs = dataset.dataDir() + QStringLiteral("/dokumenter");
        QDir().mkpath(docs);
        // The dataset's document folder decides where a generated or renamed file ends up, so
        // document() builds its expected path from the same folder.
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, docs);
        templ = docs + QStringLiteral("/Leiemal.docx");
        // Each bookmark is a place to be filled in, the first two after a leading text and the
        // third in a paragraph of its own. EXPECT is used because ASSERT does not compile in a
        // constructor.
        EXPECT_TRUE(
            test::writeDocxTemplate(templ, test::docxBookmarkParagraph(1, "AVTALE", "Avtale ") +
                                               test::docxBookmarkParagraph(2, "LEIETAKER", "Leietaker: ") +
                                               test::docxBookmarkParagraph(3, "LEIEOBJEKT")));
        // The name has &, < and >, which are reserved in the XML inside a docx file. It must come
        // out unchanged when the document's paragraphs are read.
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Nordbygg & Co <AS>"}});
        // The number is padded with spaces on the left and must be written the same way in the
        // object's row below for the two to match. The document shows it as plain 12.
        add(Tables::Bygning, {{BYG::BYGNING_NR, "         12"}, {BYG::BYGGNAVN, "Skolen"}});
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2014"},
                                         {L_B::AVTALE_NR, 7},
                                         {L_B::BYGNING_NR, "         12"},
                                         {L_B::LEIET_AREAL, 100.0}});
        add(Tables::Leieavtale, {{L_A::AAR, "2014"},
                                 {L_A::AVTALE_NR, 7},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::AVTALE_STATUS, "Tilbud"},
                                 {L_A::MAL_NAVN, templ}});
        // Differs from the lease's own template, so a test can see which of the two was used.
        glo().Mal_navn = QStringLiteral("/felles/standard.docx");
    }

    // With stored false the form gets a cleared record. Otherwise it gets a copy of lease 2014-7,
    // which the constructor has added, so the result of find can be dereferenced. Returns null if
    // the window did not open.
    ui::FormWindow* open(quint8 request, bool stored = true)
    {
        context = newContext();
        Record& r = context->record(Tables::Leieavtale);
        r.clear();
        if (stored)
            r = *context->data().file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2014", 7});
        const ui::Callee form(lease::ids::FormLeieavtale);
        ui::call(context, form, request);
        settle();
        ui::FormWindow* window = test::shownWindow<ui::FormWindow>("FormLeieavtale");
        if (window)
            pickTab(window, QStringLiteral("Kostnader/avtaledokument"));
        return window;
    }
    // A missing button is reported but does not stop the test, so a loop over the tooltips goes on
    // to the rest; callers must handle null.
    QAbstractButton* control(ui::FormWindow* form, const char* tip)
    {
        QAbstractButton* b = withTip<QAbstractButton>(form, QString::fromUtf8(tip));
        EXPECT_NE(b, nullptr) << tip;
        return b;
    }
    void click(ui::FormWindow* form, const char* tip)
    {
        QAbstractButton* b = control(form, tip);
        ASSERT_NE(b, nullptr);
        // click() does nothing on a disabled button, and without this check the failure would show
        // up later as a missing effect.
        ASSERT_TRUE(b->isEnabled()) << tip;
        b->click();
        settle();
    }
    QStringList askedTexts() const
    {
        QStringList out;
        for (const auto& a : messages.asked())
            out << a.text;
        return out;
    }
    // The name is made from year and number: 2014 and 7 give "Leieavtale 2014-7.docx".
    QString document() const { return docs + QStringLiteral("/Leieavtale 2014-7.docx"); }

    // Tooltips of the document controls, which serve as their lookup keys here and must match the
    // form's texts exactly.
    static constexpr const char* kTips[] = {"Velg en mal-file for leieavtalen",
                                            "Åpne mal for redigering",
                                            "Sett mal-file lik standard",
                                            "Sett denne mal som standard for datasettet",
                                            "Filnavn for leieavtaledokument",
                                            "Åpne leieavtale for editering",
                                            "Generer leieavtale",
                                            "Oppdater navnet til funksjon av avtalenummer.",
                                            "Slett avtaledokumentet fra harddisken"};

    QString docs, templ;
    std::shared_ptr<ui::Context> context;
};

TEST_F(LeaseDocumentFormTest, TheControlsWaitForTheLeaseToBeStored)
{
    ui::FormWindow* form = open(ui::Insert, false);
    ASSERT_NE(form, nullptr);
    for (const char* tip : kTips)
        if (QAbstractButton* b = control(form, tip))
            EXPECT_FALSE(b->isEnabled()) << tip;
    // The first form has to be gone before the second opens, since both are looked up by the same
    // window name.
    form->cancel();
    closeWindows();

    form = open(ui::Change);
    ASSERT_NE(form, nullptr);
    for (const char* tip : kTips)
        if (QAbstractButton* b = control(form, tip))
            EXPECT_TRUE(b->isEnabled()) << tip;
}

TEST_F(LeaseDocumentFormTest, GenerateWritesTheDocumentNamesItAndLeavesItOpen)
{
    ui::FormWindow* form = open(ui::Change);
    ASSERT_NE(form, nullptr);
    click(form, "Generer leieavtale");
    // The file does not exist yet, so there is nothing to ask about.
    EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join(" / ").toStdString();
    EXPECT_EQ(form->record().text(L_A::FIL_NAVN), document());
    EXPECT_EQ(form->control<QLineEdit>(L_A::FIL_NAVN)->text().trimmed().toStdString(),
              document().toStdString());
    // The AVTALE bookmark turns "Avtale " into "Avtale 2014 - 7". LEIEOBJEKT grows from one
    // paragraph into four: two blank address lines, the object with its area of 100.0 written as
    // "100,0", and a blank one.
    EXPECT_EQ(
        platform::DocxDocument::paragraphsOf(document()),
        (QStringList{QStringLiteral("Avtale 2014 - 7"), QStringLiteral("Leietaker: Nordbygg & Co <AS>"),
                     // the building's address lines, blank here, then the object
                     QString(), QString(), QStringLiteral("Bygning nr: 12, Skolen, 100,0 m2"), QString()}));
    // No word processor configured: the desktop's program opens it.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front().toLocalFile(), document());
    EXPECT_TRUE(launched.started.isEmpty());

    // Again, with a word processor configured: the user is asked before the document is replaced.
    glo().WordFile = QStringLiteral("/bin/sh");
    // Answer 1 agrees to the overwriting; the program started below shows that the generation went
    // on.
    messages.answer(1);
    click(form, "Generer leieavtale");
    EXPECT_EQ(askedTexts(),
              QStringList{QStringLiteral("Fila %1 finnes fra før!| Skal den overskrives?").arg(document())});
    // The first document went to the desktop, so this one start belongs to the second click.
    ASSERT_EQ(launched.started.size(), 1);
    EXPECT_EQ(launched.started.front().program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(launched.started.front().arguments, QStringList{document()});

    // Saved, the lease keeps the document's name.
    form->okButton()->click();
    settle();
    // Read through a new context, so the name comes from the stored row and not from the form's
    // record.
    EXPECT_EQ(newContext()
                  ->data()
                  .file(Tables::Leieavtale)
                  .find(L_A::LEIEAVTALE_KEY, {"2014", 7})
                  ->text(L_A::FIL_NAVN),
              document());
}

TEST_F(LeaseDocumentFormTest, TheTemplateIsChosenOpenedAndSharedWithTheDataset)
{
    ui::FormWindow* form = open(ui::Change);
    ASSERT_NE(form, nullptr);
    const QString other = docs + QStringLiteral("/Annen mal.docx");
    ASSERT_TRUE(test::writeDocxTemplate(other, test::docxParagraph("Annen")));
    dialogs.answer(other);
    click(form, "Velg en mal-file for leieavtalen");
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Velg malfile"));
    EXPECT_EQ(dialogs.last().filter.toStdString(), "Dokument-Files|*.doc;*.docx|Alle filer|*.*");
    // The dialog starts at the template the lease already has.
    EXPECT_EQ(dialogs.last().start.toStdString(), templ.toStdString());
    EXPECT_EQ(form->record().text(L_A::MAL_NAVN), other);

    click(form, "Åpne mal for redigering");
    ASSERT_EQ(desktop.opened.size(), 1);
    // The lease is not saved yet, so opening the other template shows that the button goes by the
    // form's record.
    EXPECT_EQ(desktop.opened.front().toLocalFile(), other);

    click(form, "Sett denne mal som standard for datasettet");
    EXPECT_EQ(glo().Mal_navn.text(), other);
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("Malen for datasettet er endret!")});

    // The previous click made the dataset's template the same as the lease's. Setting it to
    // another path makes the copying back visible.
    glo().Mal_navn = QStringLiteral("/felles/standard.docx");
    click(form, "Sett mal-file lik standard");
    EXPECT_EQ(form->record().text(L_A::MAL_NAVN), QStringLiteral("/felles/standard.docx"));
}

TEST_F(LeaseDocumentFormTest, RenameAndDeleteWorkOnTheFormsLease)
{
    const QString old = docs + QStringLiteral("/Min avtale.docx");
    {
        // The file is closed when the block ends, so its content is written and nothing holds it
        // open when the form renames it.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("avtale");
    }
    {
        data::FileManager& leases = layer->file(Tables::Leieavtale);
        // update() writes the current record, so the stored lease is copied there first and only
        // the file name is changed.
        leases.record() = *leases.find(L_A::LEIEAVTALE_KEY, {"2014", 7});
        leases.record().set(L_A::FIL_NAVN, old);
        ASSERT_EQ(leases.update(), data::Result::Ok);
    }
    ui::FormWindow* form = open(ui::Change);
    ASSERT_NE(form, nullptr);
    messages.answer(1);
    click(form, "Oppdater navnet til funksjon av avtalenummer.");
    // The question names the old file and the confirmation follows. With answer 1 the file is
    // moved: the new name exists and the old one does not.
    EXPECT_EQ(askedTexts(), (QStringList{QStringLiteral("Fila: %1 finnes fra før vil du:").arg(old),
                                         QStringLiteral("Filnavnet er endret!")}));
    EXPECT_EQ(form->record().text(L_A::FIL_NAVN), document());
    EXPECT_TRUE(QFile::exists(document()));
    EXPECT_FALSE(QFile::exists(old));

    // Drops the messages of the renaming, so the last text checked below can only come from the
    // deletion.
    messages.clear();
    messages.answer(1);
    click(form, "Slett avtaledokumentet fra harddisken");
    EXPECT_EQ(askedTexts().last(), QStringLiteral("Avtaledokumentet: %1|er slettet!").arg(document()));
    EXPECT_FALSE(QFile::exists(document()));
    // The file name is emptied together with the file, so the lease does not point to a document
    // that is gone.
    EXPECT_TRUE(form->record().text(L_A::FIL_NAVN).isEmpty());
}

} // namespace
