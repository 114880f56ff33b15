/*
 * Builds small word-processing templates for tests: a zip package of XML parts written with
 * libzip, the body markup that goes into it, and a list of bookmark names. A test joins the
 * results of the paragraph helpers into one byte string and hands it to the writer, which wraps it
 * in a document with fixed styles and page settings. The helpers insert their arguments into the
 * XML unchanged, so text must arrive as UTF-8 with characters such as the ampersand already
 * escaped.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace eira::test {

// A word-processing template as a user's word processor would save it: the
// package's content types and relations, a styles part and the body given
// (the children of w:body, in WordprocessingML with the "w" prefix).
inline bool writeDocxTemplate(const QString& path, const QByteArray& bodyChildren)
{
    // Declared on the root of both the styles and the document part, so body markup may use the w
    // and r prefixes without declaring them.
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // The parts refer to each other by name, so renaming one means changing its content type
    // override and the relation that targets it. Relation targets are relative to the folder of
    // the part they belong to: the package relation says word/document.xml, while the document's
    // own relation says just styles.xml. The section properties come after the given children
    // because they must be the last element of the body. This vector also owns the bytes that the
    // archive reads later, so it must live until the archive is closed.
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "<Override PartName=\"/word/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"styles.xml\"/></Relationships>"},
        {"word/styles.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:styles " + ns +
             "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
             "<w:rPr><w:rFonts w:ascii=\"DejaVu Sans\" w:hAnsi=\"DejaVu Sans\"/><w:sz w:val=\"22\"/></w:rPr>"
             "</w:style><w:style w:type=\"paragraph\" w:styleId=\"Overskrift1\"><w:name w:val=\"heading 1\"/>"
             "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style></w:styles>"},
        {"word/document.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + ns + "><w:body>" +
             bodyChildren.toStdString() +
             "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1417\" "
             "w:bottom=\"1417\" w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>"
             "</w:body></w:document>"},
    };
    int error = 0;
    // Truncating drops whatever archive stood at the path, so a template written over an earlier
    // one keeps none of its parts.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, text] : parts) {
        // The final 0 tells libzip not to free the buffer; it does not copy it either, and reads
        // it only when the archive is closed. Looping by reference matters for the same reason: a
        // copy of the pair would be gone by then.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        // A successful add hands the source over to the archive, so it is freed here only when the
        // add failed. Freeing a null source does nothing.
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            // Drops the archive without writing anything to the path.
            zip_discard(archive);
            return false;
        }
    }
    // The parts are compressed and written to disk only here, so a failure to write shows up in
    // this result and not in the loop above.
    return zip_close(archive) == 0;
}

// A paragraph of plain text, for building templates.
inline QByteArray docxParagraph(const QByteArray& text)
{
    // Without the preserve attribute a word processor may drop spaces at either end of the text.
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// A paragraph holding one bookmark around its sample text, after a lead text.
inline QByteArray docxBookmarkParagraph(int id, const QByteArray& name, const QByteArray& lead = {},
                                        const QByteArray& sample = "xxx")
{
    // The start and end marks are paired by this id, so each bookmark in one document needs its
    // own.
    const QByteArray number = QByteArray::number(id);
    QByteArray p = "<w:p>";
    // An empty lead adds no run at all, and the bookmark then opens the paragraph.
    if (!lead.isEmpty())
        p += "<w:r><w:t xml:space=\"preserve\">" + lead + "</w:t></w:r>";
    // The marks enclose only the sample's run. With id 1, name DATO and lead "Dato: ", the
    // paragraph reads "Dato: xxx" and the bookmark covers just "xxx", so filling it leaves the
    // lead alone. The sample has no preserve attribute, so spaces at its ends are not sure to be
    // kept.
    p += "<w:bookmarkStart w:id=\"" + number + "\" w:name=\"" + name + "\"/><w:r><w:t>" + sample +
         "</w:t></w:r><w:bookmarkEnd w:id=\"" + number + "\"/></w:p>";
    return p;
}

// The bookmarks of a lease template, in the order its text names them: the values, and the five
// places generated lines go.
inline const QList<QByteArray>& leaseTemplateBookmarks()
{
    // Built on the first call and shared by every later one, so the returned reference stays valid
    // between calls. The order is part of the data, and so is the spelling, including the one name
    // in mixed case.
    static const QList<QByteArray> names = {"AVTALE",
                                            "UTLEIER",
                                            "UTLEIER2",
                                            "UTLEIER_ADRESSE",
                                            "UTLEIER_POSTADRESSE",
                                            "KUNDE_NR",
                                            "LEIETAKER",
                                            "LEIETAKER2",
                                            "Avdeling",
                                            "LEIETAKER_ADRESSE",
                                            "LEIETAKER_POSTADRESS",
                                            "LEIETAKER_NR",
                                            "LEIEOBJEKT",
                                            "LEIET_AREAL",
                                            "AVTALETEKST",
                                            "AVTALEDATO",
                                            "SLUTTDATO",
                                            "OPPSIGELSEFRIST",
                                            "OPPSIGELSEFRIST2",
                                            "OPPSIGELSEFRIST3",
                                            "KAPITALKOSTNAD",
                                            "EIERS_FDV_KOSTNADER",
                                            "DEPOSITUM",
                                            "BETALINGSDATO",
                                            "LEIERS_FDV_KOSTNADER",
                                            "REGULERT_DATO",
                                            "HUSLEIE",
                                            "HUSLEIE_MND",
                                            "MVA",
                                            "MVA_FELLESKOST",
                                            "REGULERT_ANDEL",
                                            "REGULERT_ANDEL_FDV",
                                            "REG_AND_EIERS_FDV",
                                            "REG_AND_LEIERS_FDV",
                                            "REGULERING_FIRST",
                                            "INDEKS",
                                            "INDEKS_DATO",
                                            "DATO",
                                            "FELLESKOSTNADER",
                                            "FELLESKOSTNADER_IALT",
                                            "KOMMENTAR"};
    return names;
}

} // namespace eira::test
