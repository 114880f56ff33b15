#pragma once

#include "platform/core/Installed.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace eira::platform {

// One document being written from a template: values go into the template's
// bookmarks, generated lines in at a bookmark the cursor was sent to, and the
// document is written when it is saved. Nothing of a value ever becomes a
// command or markup: a value is text, whatever it holds.
class WordDocument {
public:
    virtual ~WordDocument() = default;
    // The bookmark's content becomes the value. A bookmark the template lacks is passed over.
    virtual void poke(const QString& bookmark, const QString& value) = 0;
    // The cursor goes to the bookmark; the first insert after it replaces the bookmark's content.
    // While the cursor stands at a bookmark the template lacks, inserts and new lines go nowhere.
    virtual void goTo(const QString& bookmark) = 0;
    // Text at the cursor; a line break in it starts a new paragraph.
    virtual void insert(const QString& text) = 0;
    // A new paragraph after the cursor's line, with that line's layout; the cursor moves into it.
    virtual void newLine() = 0;
    struct Saved {
        bool ok = false;
        QString error; // why the document was not written, in Norwegian
    };
    // Writes the document under its name. A failure leaves an earlier file of that name as it was.
    virtual Saved save() = 0;
    // Ends the conversation with the document; a document not saved is not written.
    virtual void close() = 0;
};

// Opens documents from templates. The program's own writes Office Open XML
// (.docx); a template or document in the older binary format (.doc) is
// converted by LibreOffice when it is installed, else refused.
class WordProcessor {
public:
    virtual ~WordProcessor() = default;
    struct Opened {
        std::unique_ptr<WordDocument> document; // none when the template could not be opened
        QString error;                          // why not, in Norwegian
    };
    // The template, to become `document` once saved; nothing is written here.
    virtual Opened open(const QString& templateFile, const QString& document) = 0;
};

// The word processor the program uses; tests install a recording one.
WordProcessor& wordProcessor();
// The program's own, which writes .docx files (and .doc through LibreOffice).
WordProcessor& docxWordProcessor();

using ScopedWordProcessor = Installed<WordProcessor>::Scope;

// Keeps every step it is asked for, in order, for tests:
//   "open <template> > <document>", "poke <bookmark>=<value>", "goto <bookmark>",
//   "insert <text>", "newline", "save", "close".
class RecordingWordProcessor : public WordProcessor {
public:
    Opened open(const QString& templateFile, const QString& document) override;

    QStringList steps;
    QString refusal;   // when set, open() refuses with it
    QString saveError; // when set, save() fails with it
    // The value last poked into a bookmark, or a null text when none was.
    QString poked(const QString& bookmark) const;
    // What was inserted after going to the bookmark up to the next go-to, with "\n" for each new line.
    QString insertedAt(const QString& bookmark) const;
};

} // namespace eira::platform
