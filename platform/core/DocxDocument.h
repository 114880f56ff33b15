#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace eira::platform {

// A word-processing document in Office Open XML (.docx) whose text is filled
// in at its bookmarks (w:bookmarkStart / w:bookmarkEnd of the same id, also
// when they lie in different runs or paragraphs). Only the document's body
// (word/document.xml) is changed; every other part of the file is copied as
// it was, so the template's styles, headers and pictures stay.
class DocxDocument {
public:
    DocxDocument();
    ~DocxDocument();
    DocxDocument(const DocxDocument&) = delete;
    DocxDocument& operator=(const DocxDocument&) = delete;

    // Reads the file's body; false with a Norwegian reason when it is no .docx.
    bool load(const QString& path, QString& error);

    bool hasBookmark(const QString& name) const;
    // The bookmark's content becomes `text` in the formatting of its first run; the bookmark stays
    // around it. False when there is no such bookmark.
    bool poke(const QString& name, const QString& text);
    // The cursor goes to the bookmark; the first insert replaces its content. False when there is no
    // such bookmark: the cursor then stands nowhere and inserts are dropped until the next go-to.
    bool goTo(const QString& name);
    // Text at the cursor in the cursor's formatting; "\n" (or "\r\n") splits the paragraph there.
    void insert(const QString& text);
    // A new paragraph after the cursor's paragraph with its properties; the cursor moves into it.
    void newLine();

    // Writes the whole file under `path`: the loaded file's members, the body replaced. It goes to a
    // temporary file beside `path` that replaces the old file only once it is complete and read back,
    // so a failed write leaves an earlier document as it was; the new file keeps the old one's
    // permissions. A file an office program has open (its lock file beside it) is refused. False
    // with a Norwegian reason.
    bool saveAs(const QString& path, QString& error);

    // The body (word/document.xml) of a .docx file; empty when it cannot be read.
    static QByteArray bodyOf(const QString& path);
    // The body's text, each paragraph a line (tabs as "\t"), in document order.
    static QStringList paragraphsOf(const QString& path);

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace eira::platform
