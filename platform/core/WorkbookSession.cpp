#include "platform/core/WorkbookSession.h"

#include "platform/core/OutputFile.h"
#include "platform/core/SheetCommand.h"
#include "platform/core/SheetFormula.h"
#include "platform/core/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcWorkbook, "eira.workbook")

namespace eira::platform {

namespace {

std::atomic<bool> strictMode{false};

enum class Kind : quint8 { Number, Date, Text, Formula };

struct CellStyle {
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QString numberFormat;

    void apply(const WorkbookSession::StyleChange& change)
    {
        fontName = change.fontName.value_or(fontName);
        fontSize = change.fontSize.value_or(fontSize);
        bold = change.bold.value_or(bold);
        italic = change.italic.value_or(italic);
        underline = change.underline.value_or(underline);
        strike = change.strike.value_or(strike);
        numberFormat = change.numberFormat.value_or(numberFormat);
    }
    bool isPlain() const
    {
        return fontName.isEmpty() && fontSize == 0 && !bold && !italic && !underline && !strike &&
               numberFormat.isEmpty();
    }
    bool operator<(const CellStyle& o) const
    {
        return std::tie(fontName, fontSize, bold, italic, underline, strike, numberFormat) <
               std::tie(o.fontName, o.fontSize, o.bold, o.italic, o.underline, o.strike, o.numberFormat);
    }
};

const QString dateFormats[] = {QString(), QStringLiteral("dd.mm.yy"), QStringLiteral("dd.mm.yyyy")};

quint8 dateFormatIndex(const QString& format)
{
    return format == dateFormats[1] ? 1 : format == dateFormats[2] ? 2 : 0;
}

bool validName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_\\\\][A-Za-z0-9_.]*$"));
    // A name must not read as a cell: "A1", "R1C1", "R", "C".
    static const QRegularExpression cellLike(
        QStringLiteral("^(?:[A-Za-z]{1,3}[0-9]+|[Rr][0-9]*[Cc]?[0-9]*|[Cc][0-9]*)$"));
    return name.size() <= 255 && pattern.match(name).hasMatch() && !cellLike.match(name).hasMatch();
}

QString cellName(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

// The library's reasons are English and name its own internals.
QString reason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("Ikke nok minne");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("Fila kan ikke lages");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("Den midlertidige fila kan ikke skrives eller leses (disken kan være full)");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("Fila kan ikke skrives ferdig (disken kan være full)");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Teksten er lenger enn en celle kan holde");
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Teksten er for lang");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("Utenfor arket");
    default:
        return QStringLiteral("Ugyldig verdi (feil %1)").arg(int(error));
    }
}

const QString notWhole = QStringLiteral("Fila ble ikke skrevet ferdig (disken kan være full)");

WorkbookSession::ScratchHook& scratchHook()
{
    static WorkbookSession::ScratchHook hook;
    return hook;
}

// A cell's place as the sheet names it ("AB12"): column from 0, row from 1.
bool readCellName(const char* name, int& column, int& row)
{
    column = 0;
    row = 0;
    const char* at = name;
    for (; *at >= 'A' && *at <= 'Z' && at - name < 3; ++at)
        column = column * 26 + (*at - 'A' + 1);
    const char* digits = at;
    for (; *at >= '0' && *at <= '9' && at - digits < 7; ++at)
        row = row * 10 + (*at - '0');
    --column;
    return *at == '\0' && at != digits && column >= 0 && row > 0;
}

// A number as the library writes it: rounded to 16 digits, so within one part in 10^15 of what was sent.
bool sameNumber(double sent, std::string_view written)
{
    double found = 0;
    const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), found);
    if (error != std::errc() || end != written.data() + written.size())
        return false;
    return found == sent || std::abs(found - sent) <= std::abs(sent) * 1e-15 ||
           (std::isnan(found) && std::isnan(sent));
}

// The library writes control characters other than tab and line feed in an escaped form of its own.
bool writtenAsSent(const char* text)
{
    for (const char* at = text; *at; ++at)
        if (static_cast<unsigned char>(*at) < 0x20 && *at != '\t' && *at != '\n')
            return false;
    return true;
}

} // namespace

struct WorkbookSession::Cell {
    quint16 column; // from 0
    Kind kind;
    quint8 dateFormat; // index into dateFormats
    union {
        double number;
        const char* text; // UTF-8, in the session's text store
    };

    // An empty text is no cell to the library unless it has a format of its own.
    bool mayBeLeftOut() const { return (kind == Kind::Text || kind == Kind::Formula) && *text == '\0'; }
};

// The written sheet, read back as it comes out of the file: the library
// writes its rows through a scratch file whose failed writes it neither
// reports nor repeats, so a piece of the sheet can be missing from a file it
// called written, the rest well-formed around the hole. Every row sent must
// be there, in order, with each of its cells and their values; the frame
// around the rows must be a whole sheet. The rows are parsed a batch at a
// time as they are unpacked, so a sheet of a hundred thousand rows is never
// held whole.
class WorkbookSession::SheetCheck {
public:
    explicit SheetCheck(const WorkbookSession& session) : rows_(session.rows_) {}

    bool feed(std::string_view chunk)
    {
        if (!sound_)
            return false;
        pending_.append(chunk);
        switch (part_) {
        case Part::Head:
            return head();
        case Part::Rows:
            return rows();
        case Part::Tail:
            frame_.append(pending_);
            pending_.clear();
            return frame_.size() <= kFrameLimit || wrong();
        }
        return wrong();
    }

    bool finish()
    {
        if (!sound_ || part_ != Part::Tail || !pending_.empty())
            return wrong(part_ == Part::Rows ? int(next_) + 1 : 0);
        for (; next_ < rows_.size(); ++next_)
            if (required(rows_[next_]))
                return wrong(int(next_) + 1);
        pugi::xml_document frame;
        if (!frame.load_buffer_inplace(frame_.data(), frame_.size(),
                                       pugi::parse_default | pugi::parse_declaration | pugi::parse_fragment,
                                       pugi::encoding_utf8))
            return wrong();
        int elements = 0;
        for (const pugi::xml_node node : frame.children()) {
            if (node.type() == pugi::node_element)
                ++elements;
            else if (node.type() != pugi::node_declaration)
                return wrong();
        }
        const pugi::xml_node sheet = frame.child("worksheet");
        const pugi::xml_node data = sheet.child("sheetData");
        return (elements == 1 && data && !data.first_child()) || wrong();
    }

    // The first row found missing or damaged; 0 for the sheet around the rows.
    int brokenRow() const { return brokenRow_; }

private:
    enum class Part : quint8 { Head, Rows, Tail };
    static constexpr size_t kFrameLimit = 4 << 20;
    static constexpr size_t kRowLimit = 64 << 20;

    static bool required(const std::vector<Cell>& row)
    {
        return std::any_of(row.begin(), row.end(), [](const Cell& c) { return !c.mayBeLeftOut(); });
    }

    bool wrong(int row = 0)
    {
        if (sound_)
            brokenRow_ = row;
        sound_ = false;
        return false;
    }

    bool head()
    {
        const size_t at = pending_.find("<sheetData");
        if (at == std::string::npos || pending_.size() < at + 12) {
            if (pending_.size() > kFrameLimit)
                return wrong();
            return true;
        }
        const bool empty = pending_.compare(at, 12, "<sheetData/>") == 0;
        if (!empty && pending_.compare(at, 11, "<sheetData>") != 0)
            return wrong();
        const size_t rowsAt = at + (empty ? 12 : 11);
        frame_.assign(pending_, 0, rowsAt);
        pending_.erase(0, rowsAt);
        part_ = empty ? Part::Tail : Part::Rows;
        return feed({});
    }

    bool rows()
    {
        const size_t end = pending_.find("</sheetData>");
        size_t batch = end;
        if (end == std::string::npos) {
            const size_t lastRow = pending_.rfind("</row>");
            if (lastRow == std::string::npos)
                return pending_.size() <= kRowLimit || wrong(int(next_) + 1);
            batch = lastRow + 6;
        }
        if (!checkRows(batch))
            return false;
        pending_.erase(0, batch);
        if (end == std::string::npos)
            return true;
        part_ = Part::Tail;
        return feed({});
    }

    // The rows in the first `size` bytes waiting, parsed in place.
    bool checkRows(size_t size)
    {
        if (size == 0)
            return true;
        pugi::xml_document batch;
        if (!batch.load_buffer_inplace(pending_.data(), size,
                                       pugi::parse_escapes | pugi::parse_ws_pcdata_single |
                                           pugi::parse_fragment,
                                       pugi::encoding_utf8))
            return wrong(int(next_) + 1);
        for (const pugi::xml_node row : batch.children())
            if (!checkRow(row))
                return false;
        return true;
    }

    bool checkRow(const pugi::xml_node& node)
    {
        const int expected = int(next_) + 1;
        if (node.type() != pugi::node_element || std::strcmp(node.name(), "row") != 0)
            return wrong(expected);
        const int number = node.attribute("r").as_int();
        // Rows with no cell the library writes are not in the file.
        for (; next_ < rows_.size() && int(next_) + 1 < number; ++next_)
            if (required(rows_[next_]))
                return wrong(int(next_) + 1);
        if (next_ >= rows_.size() || int(next_) + 1 != number)
            return wrong(expected);
        const std::vector<Cell>& sent = rows_[next_];
        auto cell = sent.begin();
        for (const pugi::xml_node written : node.children()) {
            int column = 0;
            int row = 0;
            if (written.type() != pugi::node_element || std::strcmp(written.name(), "c") != 0 ||
                !readCellName(written.attribute("r").value(), column, row) || row != number)
                return wrong(number);
            for (; cell != sent.end() && cell->column < column; ++cell)
                if (!cell->mayBeLeftOut())
                    return wrong(number);
            if (cell == sent.end() || cell->column != column || !holds(written, *cell))
                return wrong(number);
            ++cell;
        }
        for (; cell != sent.end(); ++cell)
            if (!cell->mayBeLeftOut())
                return wrong(number);
        ++next_;
        return true;
    }

    static bool holds(const pugi::xml_node& written, const Cell& cell)
    {
        const std::string_view type = written.attribute("t").value();
        switch (cell.kind) {
        case Kind::Number:
        case Kind::Date:
            return (type.empty() || type == "n") && sameNumber(cell.number, written.child("v").child_value());
        case Kind::Text:
            if (*cell.text == '\0') // a blank with a format
                return !written.first_child();
            return type == "inlineStr" &&
                   (!writtenAsSent(cell.text) ||
                    std::strcmp(written.child("is").child("t").child_value(), cell.text) == 0);
        case Kind::Formula: {
            const char* formula = cell.text + (*cell.text == '=' ? 1 : 0);
            return written.child("f") && std::strcmp(written.child("f").child_value(), formula) == 0;
        }
        }
        return false;
    }

    const std::vector<std::vector<Cell>>& rows_;
    Part part_ = Part::Head;
    std::string pending_; // read and not yet checked
    std::string frame_;   // the sheet without its rows
    size_t next_ = 0;     // the index of the next row sent that the sheet must hold
    bool sound_ = true;
    int brokenRow_ = 0;
};

// Whether a file the library reported as written is the whole workbook. The
// library cannot tell when its scratch file stopped growing or lost a piece:
// it then packs what it has, or members of no length, and says nothing. So
// every member is read back (libzip checks each one's length and checksum),
// and the sheet must hold every row sent.
QString WorkbookSession::verify(const QByteArray& path) const
{
    int openError = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!zip)
        return notWhole;
    const std::string sheetMember = "xl/worksheets/sheet1.xml";
    SheetCheck sheet(*this);
    bool whole = true;
    bool sheetSeen = false;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    std::vector<char> buffer(64 * 1024);
    for (zip_int64_t i = 0; i < count && whole; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t* member = zip_stat_index(zip, zip_uint64_t(i), 0, &st) == 0
                                 ? zip_fopen_index(zip, zip_uint64_t(i), 0)
                                 : nullptr;
        if (!member || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME)) {
            whole = false;
            if (member)
                zip_fclose(member);
            break;
        }
        const bool isSheet = st.name == sheetMember;
        if (isSheet && sheetSeen)
            whole = false;
        sheetSeen = sheetSeen || isSheet;
        zip_uint64_t total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(member, buffer.data(), buffer.size());
            if (n < 0) {
                whole = false;
                break;
            }
            if (n == 0)
                break;
            total += zip_uint64_t(n);
            if (isSheet && !sheet.feed(std::string_view(buffer.data(), size_t(n))))
                break;
        }
        zip_fclose(member);
        if (total != st.size || total == 0 || (isSheet && !sheet.finish()))
            whole = false;
    }
    zip_discard(zip);
    if (!whole || !sheetSeen) {
        if (sheet.brokenRow() > 0)
            return QStringLiteral("Fila ble ikke skrevet ferdig: arket mangler noe fra rad %1 "
                                  "(disken kan være full eller ha en skrivefeil)")
                .arg(sheet.brokenRow());
        return notWhole;
    }
    return {};
}

// Cell texts live in large blocks rather than one allocation each: an export
// of a hundred thousand rows holds about a million of them.
class WorkbookSession::TextStore {
public:
    const char* add(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        const size_t size = size_t(utf8.size()) + 1;
        if (blocks_.empty() || used_ + size > blockSize_) {
            const size_t capacity = std::max(blockSize_, size);
            blocks_.push_back(std::make_unique<char[]>(capacity));
            used_ = 0;
            if (size > blockSize_) // a long text gets a block of its own; the next one starts afresh
                used_ = capacity;
        }
        char* at = blocks_.back().get() + (size > blockSize_ ? 0 : used_);
        std::memcpy(at, utf8.constData(), size);
        if (size <= blockSize_)
            used_ += size;
        return at;
    }

private:
    static constexpr size_t blockSize_ = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;
};

WorkbookSession::WorkbookSession(const QString& fileName)
    : fileName_(fileName), texts_(std::make_unique<TextStore>())
{}

WorkbookSession::~WorkbookSession() = default;

void WorkbookSession::setStrict(bool strict)
{
    strictMode = strict;
}

void WorkbookSession::setScratchHook(ScratchHook hook)
{
    scratchHook() = std::move(hook);
}

bool WorkbookSession::problem(const QString& text)
{
    problems_.append(text);
    qCWarning(lcWorkbook).noquote() << fileName_ << text;
    if (strictMode)
        throw std::invalid_argument(text.toStdString());
    return false;
}

WorkbookSession::Cell& WorkbookSession::cellAt(CellRef at)
{
    if (size_t(at.row) > rows_.size())
        rows_.resize(size_t(at.row));
    std::vector<Cell>& row = rows_[size_t(at.row - 1)];
    const auto column = quint16(at.column - 1);
    if (row.empty() || row.back().column < column) {
        if (row.empty())
            row.reserve(16);
        return row.emplace_back(Cell{column, Kind::Text, 0, {0}});
    }
    auto it = std::lower_bound(row.begin(), row.end(), column,
                               [](const Cell& c, quint16 col) { return c.column < col; });
    if (it != row.end() && it->column == column)
        return *it;
    return *row.insert(it, Cell{column, Kind::Text, 0, {0}});
}

void WorkbookSession::enter(CellRef at, const CellEntry& entry)
{
    if (entry.kind == CellEntry::Kind::Blank) {
        if (size_t(at.row) <= rows_.size()) {
            std::vector<Cell>& row = rows_[size_t(at.row - 1)];
            std::erase_if(row, [&](const Cell& c) { return c.column == at.column - 1; });
        }
        return;
    }
    Cell& cell = cellAt(at);
    cell.dateFormat = 0;
    switch (entry.kind) {
    case CellEntry::Kind::Number:
        cell.kind = Kind::Number;
        cell.number = entry.number;
        break;
    case CellEntry::Kind::Date:
        cell.kind = Kind::Date;
        cell.number = entry.number;
        cell.dateFormat = dateFormatIndex(entry.dateFormat);
        break;
    case CellEntry::Kind::Text:
        cell.kind = Kind::Text;
        cell.text = texts_->add(entry.text);
        break;
    case CellEntry::Kind::Formula:
        cell.kind = Kind::Formula;
        cell.text = texts_->add(entry.text);
        break;
    case CellEntry::Kind::Blank:
        break;
    }
}

void WorkbookSession::poke(CellRef cell, const QString& value)
{
    enter(cell, CellEntry::typed(value, CellEntry::Source::Data));
}

bool WorkbookSession::poke(const QString& item, const QString& value)
{
    const std::optional<CellRef> cell = parseCellItem(item);
    if (!cell)
        return problem(QStringLiteral("Ukjent celle «%1»").arg(item));
    poke(*cell, value);
    return true;
}

void WorkbookSession::pokeFormula(CellRef cell, const QString& formula)
{
    enter(cell, CellEntry::typed(formula, CellEntry::Source::Command));
}

bool WorkbookSession::pokeFormula(const QString& item, const QString& formula)
{
    const std::optional<CellRef> cell = parseCellItem(item);
    if (!cell)
        return problem(QStringLiteral("Ukjent celle «%1»").arg(item));
    pokeFormula(*cell, formula);
    return true;
}

void WorkbookSession::format(const CellRange& range, const StyleChange& change)
{
    styleRules_.push_back({range, change});
}

void WorkbookSession::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    for (int column = firstColumn; column <= lastColumn; ++column)
        columnWidths_[column] = width;
}

bool WorkbookSession::defineName(const QString& name, const CellRange& range)
{
    if (!validName(name))
        return problem(QStringLiteral("Ugyldig navn «%1»").arg(name));
    names_.emplace_back(name, QStringLiteral("=%1!%2").arg(sheetName(), absoluteA1(range)));
    return true;
}

bool WorkbookSession::execute(const QString& commands)
{
    QString error;
    const std::optional<QList<SheetCommand>> parsed = SheetCommand::parse(commands, &error);
    if (!parsed)
        return problem(QStringLiteral("Feil i kommandoen %1: %2").arg(commands, error));
    bool ok = true;
    for (const SheetCommand& command : *parsed)
        ok = run(command) && ok;
    return ok;
}

bool WorkbookSession::run(const SheetCommand& command)
{
    using Arg = SheetCommand::Argument::Kind;
    const auto refused = [&](const QString& why) {
        return problem(QStringLiteral("%1: %2").arg(command.name, why));
    };
    const auto text = [&](qsizetype i) -> std::optional<QString> {
        const SheetCommand::Argument& a = command.argument(i);
        if (a.kind == Arg::Text)
            return a.text;
        if (a.kind == Arg::Number)
            return QString::number(a.number, 'g', 15).replace(u'.', u',');
        return std::nullopt;
    };
    const auto flag = [&](qsizetype i) -> std::optional<bool> {
        const SheetCommand::Argument& a = command.argument(i);
        if (a.kind == Arg::Flag)
            return a.flag;
        if (a.kind == Arg::Number)
            return a.number != 0;
        return std::nullopt;
    };
    const auto number = [&](qsizetype i) -> std::optional<double> {
        const SheetCommand::Argument& a = command.argument(i);
        return a.kind == Arg::Number ? std::optional<double>(a.number) : std::nullopt;
    };
    const auto takesAtMost = [&](qsizetype count) {
        for (qsizetype i = count; i < command.arguments.size(); ++i)
            if (command.arguments[i].kind != Arg::Missing)
                return false;
        return true;
    };

    if (command.name == QLatin1String("FORMULA")) {
        const std::optional<QString> entry = text(0);
        if (!entry || !takesAtMost(2))
            return refused(QStringLiteral("venter en verdi og en celle"));
        CellRef cell = active_;
        if (const std::optional<QString> item = text(1)) {
            const std::optional<CellRef> named = parseCellItem(*item);
            if (!named)
                return refused(QStringLiteral("ukjent celle «%1»").arg(*item));
            cell = *named;
        }
        enter(cell, CellEntry::typed(*entry, CellEntry::Source::Command));
        return true;
    }
    if (command.name == QLatin1String("DEFINE.NAME")) {
        const std::optional<QString> name = text(0);
        if (!name || !takesAtMost(2))
            return refused(QStringLiteral("venter et navn og en referanse"));
        const std::optional<QString> refersTo = text(1);
        if (!refersTo)
            return defineName(*name, selection_);
        const QString target = refersTo->startsWith(u'=') ? refersTo->mid(1) : *refersTo;
        if (const std::optional<CellRange> range = parseRangeItem(target))
            return defineName(*name, *range);
        if (!validName(*name))
            return problem(QStringLiteral("Ugyldig navn «%1»").arg(*name));
        // A constant or a formula of the caller's own.
        names_.emplace_back(*name, QLatin1Char('=') + (refersTo->startsWith(u'=')
                                                           ? fileFormula(*refersTo)
                                                           : SheetCommand::quoted(*refersTo)));
        return true;
    }
    if (command.name == QLatin1String("SELECT")) {
        const std::optional<QString> item = text(0);
        const std::optional<CellRange> range = item ? parseRangeItem(*item) : std::nullopt;
        if (!range || !takesAtMost(2))
            return refused(QStringLiteral("venter et celleområde"));
        CellRef active = range->first;
        if (const std::optional<QString> activeItem = text(1)) {
            const std::optional<CellRef> cell = parseCellItem(*activeItem);
            if (!cell || !range->contains(*cell))
                return refused(QStringLiteral("aktiv celle «%1» utenfor området").arg(*activeItem));
            active = *cell;
        }
        selection_ = *range;
        active_ = active;
        return true;
    }
    if (command.name == QLatin1String("FORMAT.FONT")) {
        if (!takesAtMost(6))
            return refused(
                QStringLiteral("bare navn, størrelse, fet, kursiv, understreket og gjennomstreket"));
        StyleChange change;
        change.fontName = text(0);
        change.fontSize = number(1);
        change.bold = flag(2);
        change.italic = flag(3);
        change.underline = flag(4);
        change.strike = flag(5);
        format(selection_, change);
        return true;
    }
    if (command.name == QLatin1String("FORMAT.NUMBER")) {
        const std::optional<QString> code = text(0);
        if (!code || !takesAtMost(1))
            return refused(QStringLiteral("venter et tallformat"));
        StyleChange change;
        change.numberFormat = *code;
        format(selection_, change);
        return true;
    }
    if (command.name == QLatin1String("COLUMN.WIDTH")) {
        const std::optional<double> width = number(0);
        if (!width || *width < 0 || *width > 255 || !takesAtMost(2))
            return refused(QStringLiteral("venter en bredde fra 0 til 255 og kolonner"));
        CellRange columns = selection_;
        if (const std::optional<QString> item = text(1)) {
            const std::optional<CellRange> named = parseColumnItem(*item);
            if (!named)
                return refused(QStringLiteral("ukjente kolonner «%1»").arg(*item));
            columns = *named;
        }
        setColumnWidth(columns.first.column, columns.last.column, *width);
        return true;
    }
    return problem(QStringLiteral("Ukjent regnearkkommando %1").arg(command.name));
}

// The result of a sum of a range of numbers, kept in the file beside its formula: a spreadsheet program
// that does not calculate a workbook as it opens it (LibreOffice as it comes) shows that result rather
// than 0. Nothing for any other formula, or a range that holds a formula, which the program must work out.
std::optional<double> WorkbookSession::knownResult(const char* formula) const
{
    static const QRegularExpression sum(
        QStringLiteral(R"(^SUM\(\$?([A-Z]{1,3})\$?(\d{1,7}):\$?([A-Z]{1,3})\$?(\d{1,7})\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sum.match(QString::fromUtf8(formula));
    if (!m.hasMatch())
        return std::nullopt;
    const auto column = [](const QString& letters) {
        int c = 0;
        for (const QChar l : letters)
            c = c * 26 + (l.toUpper().unicode() - u'A' + 1);
        return c;
    };
    const int firstColumn = std::min(column(m.captured(1)), column(m.captured(3)));
    const int lastColumn = std::max(column(m.captured(1)), column(m.captured(3)));
    const int firstRow = std::min(m.captured(2).toInt(), m.captured(4).toInt());
    const int lastRow = std::max(m.captured(2).toInt(), m.captured(4).toInt());
    double total = 0;
    for (int row = std::max(firstRow, 1); row <= lastRow && size_t(row) <= rows_.size(); ++row) {
        const std::vector<Cell>& cells = rows_[size_t(row - 1)];
        auto it = std::lower_bound(cells.begin(), cells.end(), firstColumn - 1,
                                   [](const Cell& c, int col) { return c.column < col; });
        for (; it != cells.end() && it->column <= lastColumn - 1; ++it) {
            if (it->kind == Kind::Formula)
                return std::nullopt;
            if (it->kind == Kind::Number || it->kind == Kind::Date)
                total += it->number;
        }
    }
    return total;
}

WorkbookSession::WriteResult WorkbookSession::write() const
{
    // The library writes the new file by its name; the writer checks the target first and puts the
    // file in place once it is read back whole.
    OutputFile file(fileName_);
    if (!file.beginForLibrary())
        return {false, file.error()};
    const QByteArray temporaryName = QFile::encodeName(file.temporaryPath());
    QByteArray scratch = QFile::encodeName(TempFiles::instance().directory());

    // Cells go out row by row in order, so the library never holds more than one row.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch.data();
    lxw_workbook* book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book)
        return {false, QStringLiteral("Ikke nok minne til arbeidsboka")};
    const QByteArray sheet = sheetName().toUtf8();
    lxw_worksheet* worksheet = workbook_add_worksheet(book, sheet.constData());
    if (worksheet && worksheet->optimize_tmpfile && scratchHook())
        if (FILE* wrapped = scratchHook()(worksheet->optimize_tmpfile))
            worksheet->optimize_tmpfile = worksheet->file = wrapped;

    QString error;
    const auto check = [&](lxw_error result, const QString& where) {
        if (result != LXW_NO_ERROR && error.isEmpty())
            error = QStringLiteral("%1: %2").arg(where, reason(result));
        return result == LXW_NO_ERROR;
    };

    for (const auto& [column, width] : columnWidths_)
        check(worksheet_set_column(worksheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr),
              QStringLiteral("Kolonne %1").arg(columnLetters(column)));

    std::map<CellStyle, lxw_format*> formats;
    const auto formatFor = [&](const CellStyle& style) -> lxw_format* {
        auto it = formats.find(style);
        if (it != formats.end())
            return it->second;
        lxw_format* f = nullptr;
        if (!style.isPlain()) {
            f = workbook_add_format(book);
            if (!style.fontName.isEmpty())
                format_set_font_name(f, style.fontName.toUtf8().constData());
            if (style.fontSize > 0)
                format_set_font_size(f, style.fontSize);
            if (style.bold)
                format_set_bold(f);
            if (style.italic)
                format_set_italic(f);
            if (style.underline)
                format_set_underline(f, LXW_UNDERLINE_SINGLE);
            if (style.strike)
                format_set_font_strikeout(f);
            if (!style.numberFormat.isEmpty())
                format_set_num_format(f, style.numberFormat.toUtf8().constData());
        }
        formats.emplace(style, f);
        return f;
    };
    lxw_format* plain[3];
    for (int i = 0; i < 3; ++i) {
        CellStyle style;
        style.numberFormat = dateFormats[i];
        plain[i] = formatFor(style);
    }

    std::vector<const StyleRule*> rowRules;
    for (size_t r = 0; r < rows_.size() && error.isEmpty(); ++r) {
        const int row = int(r) + 1;
        rowRules.clear();
        for (const StyleRule& rule : styleRules_)
            if (row >= rule.range.first.row && row <= rule.range.last.row)
                rowRules.push_back(&rule);
        for (const Cell& cell : rows_[r]) {
            lxw_format* f = plain[cell.dateFormat];
            if (!rowRules.empty()) {
                CellStyle style;
                style.numberFormat = dateFormats[cell.dateFormat];
                bool styled = false;
                for (const StyleRule* rule : rowRules)
                    if (rule->range.contains({row, cell.column + 1})) {
                        style.apply(rule->change);
                        styled = true;
                    }
                if (styled)
                    f = formatFor(style);
            }
            lxw_error result = LXW_NO_ERROR;
            switch (cell.kind) {
            case Kind::Number:
            case Kind::Date:
                result = worksheet_write_number(worksheet, lxw_row_t(r), cell.column, cell.number, f);
                break;
            case Kind::Text:
                result = worksheet_write_string(worksheet, lxw_row_t(r), cell.column, cell.text, f);
                break;
            case Kind::Formula:
                // A plain sum over numbers keeps its result; any other formula goes without a stored result:
                // a spreadsheet program that trusts stored results rather than calculating on opening
                // (LibreOffice) would show 0 in it.
                if (const std::optional<double> known = knownResult(cell.text))
                    result = worksheet_write_formula_num(worksheet, lxw_row_t(r), cell.column, cell.text, f,
                                                         *known);
                else
                    result =
                        worksheet_write_formula_str(worksheet, lxw_row_t(r), cell.column, cell.text, f, "");
                break;
            }
            // The cell's name is built only for a failure: a million names cost more than the cells.
            if (result != LXW_NO_ERROR) {
                check(result, QStringLiteral("Celle %1").arg(cellName(row, cell.column + 1)));
                break;
            }
        }
    }
    for (const auto& [name, refersTo] : names_)
        check(workbook_define_name(book, name.toUtf8().constData(), refersTo.toUtf8().constData()),
              QStringLiteral("Navnet %1").arg(name));

    const lxw_error closed = workbook_close(book);
    const int closeErrno = errno;
    if (error.isEmpty())
        check(closed, QStringLiteral("Arbeidsboka"));
    if (error.isEmpty())
        error = verify(temporaryName);
    if (!error.isEmpty())
        file.fail(closed != LXW_NO_ERROR ? closeErrno : 0, error);
    if (!file.commit()) {
        qCWarning(lcWorkbook).noquote() << fileName_ << file.error();
        return {false, file.error()};
    }
    return {true, {}};
}

} // namespace eira::platform
