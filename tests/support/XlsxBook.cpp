/*
 * Unpacks the XML parts of a workbook's zip with libzip, parses them with pugixml and copies what
 * tests ask about into hash tables and lists. The load does all the reading, and the accessors
 * then answer from those tables without touching the file. A cell carries only a style index;
 * boldness and number format are found by following that index through the cellXfs lists to the
 * fonts and formats.
 */
#include "tests/support/XlsxBook.h"

#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

#include <memory>

namespace eira::test {

namespace {

// Gives nothing when the part is absent, cannot be opened or yields fewer bytes than the archive
// states.
std::optional<QByteArray> readPart(zip_t* archive, const char* name)
{
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0)
        return std::nullopt;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive, name, 0), &zip_fclose);
    if (!file)
        return std::nullopt;
    // The size is that of the unpacked part, so one read fills the buffer; an error (-1) or a
    // short read fails the comparison below.
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    if (zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size))
        return std::nullopt;
    return bytes;
}

// A part that could not be read counts as one that does not parse, so callers test both at once.
bool parse(pugi::xml_document& doc, const std::optional<QByteArray>& bytes)
{
    return bytes && doc.load_buffer(bytes->constData(), size_t(bytes->size()));
}

// A missing node gives an empty text, which is how a cell without a formula or a value comes out.
QString text(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.text().get());
}

} // namespace

bool XlsxBook::load(const QString& path)
{
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error), &zip_discard);
    if (!archive)
        return false;
    pugi::xml_document sheet, styles, workbook, shared;
    // These three parts are required. They are parsed before any member is filled, so a load that
    // fails leaves the book as it was.
    if (!parse(sheet, readPart(archive.get(), "xl/worksheets/sheet1.xml")) ||
        !parse(styles, readPart(archive.get(), "xl/styles.xml")) ||
        !parse(workbook, readPart(archive.get(), "xl/workbook.xml")))
        return false;
    QStringList sharedStrings;
    // Optional: a workbook whose texts all stand inline has no shared strings. The order matters,
    // since cells refer to them by position.
    if (parse(shared, readPart(archive.get(), "xl/sharedStrings.xml")))
        for (const pugi::xml_node& si : shared.child("sst").children("si"))
            sharedStrings << text(si.child("t"));

    for (const pugi::xml_node& row : sheet.child("worksheet").child("sheetData").children("row"))
        for (const pugi::xml_node& c : row.children("c")) {
            Cell cell;
            cell.type = QString::fromUtf8(c.attribute("t").value());
            cell.style = c.attribute("s").as_int();
            cell.formula = text(c.child("f"));
            // An inline text lies in the cell itself, while type "s" holds an index into the
            // shared strings, where one out of range gives an empty text. Other types keep v as
            // written.
            if (cell.type == QLatin1String("inlineStr"))
                cell.value = text(c.child("is").child("t"));
            else if (cell.type == QLatin1String("s"))
                cell.value = sharedStrings.value(text(c.child("v")).toInt());
            else
                cell.value = text(c.child("v"));
            cells_.insert(QString::fromUtf8(c.attribute("r").value()), cell);
        }
    // One col element covers a run of columns, both ends included: min 2 and max 4 give columns 2,
    // 3 and 4 the same width.
    for (const pugi::xml_node& col : sheet.child("worksheet").child("cols").children("col"))
        for (int i = col.attribute("min").as_int(); i <= col.attribute("max").as_int(); ++i)
            widths_.insert(i, col.attribute("width").as_double());

    const pugi::xml_node styleSheet = styles.child("styleSheet");
    // Only formats the workbook defines itself are listed here, so numberFormat gives an empty
    // text for a built-in one.
    for (const pugi::xml_node& f : styleSheet.child("numFmts").children("numFmt"))
        numberFormats_.insert(f.attribute("numFmtId").as_int(),
                              QString::fromUtf8(f.attribute("formatCode").value()));
    for (const pugi::xml_node& font : styleSheet.child("fonts").children("font"))
        boldFonts_ << bool(font.child("b"));
    // Appended in file order, since a cell's style is the position of its xf.
    for (const pugi::xml_node& xf : styleSheet.child("cellXfs").children("xf")) {
        xfFonts_ << xf.attribute("fontId").as_int();
        xfNumberFormats_ << xf.attribute("numFmtId").as_int();
    }

    const pugi::xml_node book = workbook.child("workbook");
    sheetName_ = QString::fromUtf8(book.child("sheets").child("sheet").attribute("name").value());
    for (const pugi::xml_node& name : book.child("definedNames").children("definedName"))
        names_.insert(QString::fromUtf8(name.attribute("name").value()), text(name));
    return true;
}

std::optional<XlsxBook::Cell> XlsxBook::cell(const QString& a1) const
{
    const auto it = cells_.constFind(a1);
    return it == cells_.cend() ? std::nullopt : std::optional<Cell>(*it);
}

bool XlsxBook::isBold(int style) const
{
    // Two steps: with xfFonts_ {0, 0, 1} and boldFonts_ {false, true}, style 2 leads to font 1,
    // which is bold. A style out of range falls back to font 0.
    return boldFonts_.value(xfFonts_.value(style, 0), false);
}

QString XlsxBook::numberFormat(int style) const
{
    return numberFormats_.value(xfNumberFormats_.value(style, 0));
}

std::optional<double> XlsxBook::columnWidth(int column) const
{
    const auto it = widths_.constFind(column);
    return it == widths_.cend() ? std::nullopt : std::optional<double>(*it);
}

QString XlsxBook::definedName(const QString& name) const
{
    return names_.value(name);
}

} // namespace eira::test
