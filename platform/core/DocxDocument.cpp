#include "platform/core/DocxDocument.h"

#include "platform/core/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eira::platform {

namespace {

const char* const kBodyMember = "word/document.xml";

bool named(const pugi::xml_node& node, const char* name)
{
    return node && std::strcmp(node.name(), name) == 0;
}

bool holds(const pugi::xml_node& ancestor, pugi::xml_node node)
{
    for (; node; node = node.parent())
        if (node == ancestor)
            return true;
    return false;
}

pugi::xml_node paragraphOf(pugi::xml_node node)
{
    for (; node; node = node.parent())
        if (named(node, "w:p"))
            return node;
    return {};
}

// The child of `ancestor` on the way down to `node`.
pugi::xml_node childToward(const pugi::xml_node& ancestor, pugi::xml_node node)
{
    while (node && node.parent() != ancestor)
        node = node.parent();
    return node;
}

// Properties of a container (w:pPr, w:tcPr, w:tblGrid, …) belong to it, not to a range of text inside it.
bool isProperties(const pugi::xml_node& node)
{
    const std::string_view name = node.name();
    return name.ends_with("Pr") || name == "w:tblGrid";
}

bool isMark(const pugi::xml_node& node)
{
    return named(node, "w:bookmarkStart") || named(node, "w:bookmarkEnd");
}

// Characters XML cannot carry go; tabs stay for the caller to write as tabs.
std::string xmlText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c).append(text.at(++i));
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            continue;
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            continue;
        kept.append(c);
    }
    return kept.toStdString();
}

struct StringWriter : pugi::xml_writer {
    std::string bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
};

// A member is read whole into memory; one that unpacks to more than `limit` bytes (when given) is not
// read, and `tooLarge` says so.
std::optional<QByteArray> readMember(zip_t* archive, const char* name, qint64 limit = -1,
                                     bool* tooLarge = nullptr)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    if (limit >= 0 && stat.size > zip_uint64_t(limit)) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file)
        return std::nullopt;
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size))
        return std::nullopt;
    return bytes;
}

// A document's text unpacks to a few megabytes at most: a small file whose text unpacks to far more
// is no document to read into memory (it would take gigabytes once parsed).
constexpr qint64 kBodyLimit = 50 * 1024 * 1024;

std::optional<QByteArray> readBody(const QString& path, bool* tooLarge = nullptr)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return std::nullopt;
    std::optional<QByteArray> body = readMember(archive, kBodyMember, kBodyLimit, tooLarge);
    zip_discard(archive);
    return body;
}

// A member named to land outside the folder it is unpacked in ("../../x", "/etc/x", "C:x", "a\..\..\x"):
// a program unpacking the produced document would write it there.
bool climbsOut(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || (name.size() >= 2 && name[1] == ':'))
        return true;
    for (size_t start = 0;;) {
        const size_t end = name.find_first_of("/\\", start);
        if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..")
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

// Why a template with such a member is no template; empty when it has none.
QString climbingMember(zip_t* archive, const QString& path)
{
    const zip_int64_t members = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < members; ++i) {
        const char* member = zip_get_name(archive, zip_uint64_t(i), 0);
        if (member && climbsOut(member))
            return QStringLiteral("%1 kan ikke brukes som mal: den har en del med navnet «%2», "
                                  "som peker ut av dokumentet")
                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(member));
    }
    return {};
}

void collectText(const pugi::xml_node& node, QString& into)
{
    for (const pugi::xml_node& child : node.children()) {
        if (named(child, "w:t"))
            into += QString::fromUtf8(child.text().get());
        else if (named(child, "w:tab"))
            into += QLatin1Char('\t');
        else if (named(child, "w:p"))
            continue; // a paragraph inside (a text box) is a line of its own
        else
            collectText(child, into);
    }
}

void collectParagraphs(const pugi::xml_node& node, QStringList& into)
{
    for (const pugi::xml_node& child : node.children()) {
        if (named(child, "w:p")) {
            QString line;
            collectText(child, line);
            into << line;
        }
        collectParagraphs(child, into);
    }
}

} // namespace

struct DocxDocument::State {
    QString source;
    pugi::xml_document body;
    pugi::xml_document scratch;                             // copies of run properties the cursor writes with
    std::unordered_map<std::string, pugi::xml_node> starts; // by upper-cased name
    std::unordered_map<std::string, pugi::xml_node> ends;   // by id

    // Where inserted text goes: after `after` inside `parent`, or first (after its properties) when
    // `after` is empty.
    struct Cursor {
        bool valid = false;
        pugi::xml_node parent;
        pugi::xml_node after;
        pugi::xml_node runProps; // in `scratch`; empty for plain text
        // The bookmark whose content the first insert replaces.
        std::vector<pugi::xml_node> replacing;
        pugi::xml_node replaceStart, replaceEnd;
    } cursor;
    QString pending; // text typed at the cursor, put into the body at the next other step

    pugi::xml_node startOf(const QString& name) const
    {
        const auto it = starts.find(name.trimmed().toUpper().toStdString());
        return it == starts.end() ? pugi::xml_node() : it->second;
    }
    pugi::xml_node endOf(const pugi::xml_node& start) const
    {
        const auto it = ends.find(start.attribute("w:id").value());
        return it == ends.end() ? pugi::xml_node() : it->second;
    }

    void index(const pugi::xml_node& node)
    {
        for (const pugi::xml_node& child : node.children()) {
            if (named(child, "w:bookmarkStart")) {
                const std::string name =
                    QString::fromUtf8(child.attribute("w:name").value()).toUpper().toStdString();
                starts.emplace(name, child); // the first of a name, as a word processor finds it
            } else if (named(child, "w:bookmarkEnd")) {
                ends.emplace(child.attribute("w:id").value(), child);
            }
            index(child);
        }
    }

    // The largest pieces of the body lying wholly between the bookmark's start and end, in order;
    // nothing when the end does not follow the start.
    std::optional<std::vector<pugi::xml_node>> between(const pugi::xml_node& start,
                                                       const pugi::xml_node& end) const
    {
        std::vector<pugi::xml_node> nodes;
        if (!end)
            return nodes; // a start without end holds nothing
        pugi::xml_node at = start;
        for (;;) {
            while (at && !at.next_sibling())
                at = at.parent();
            if (!at)
                return std::nullopt;
            at = at.next_sibling();
            while (at != end && holds(at, end))
                at = at.first_child();
            if (at == end)
                return nodes;
            if (!isProperties(at))
                nodes.push_back(at);
        }
    }

    // The properties of the first run of the range, else of the run before the start, else those the
    // paragraph gives its own mark; copied into the scratch document.
    pugi::xml_node runPropsFor(const pugi::xml_node& start, const std::vector<pugi::xml_node>& range)
    {
        pugi::xml_node props;
        for (const pugi::xml_node& n : range) {
            const pugi::xml_node run =
                named(n, "w:r") ? n : n.find_node([](const pugi::xml_node& x) { return named(x, "w:r"); });
            if (run) {
                props = run.child("w:rPr");
                break;
            }
        }
        if (!props)
            for (pugi::xml_node n = start.previous_sibling(); n; n = n.previous_sibling())
                if (named(n, "w:r")) {
                    props = n.child("w:rPr");
                    break;
                }
        if (!props)
            if (const pugi::xml_node p = paragraphOf(start))
                props = p.child("w:pPr").child("w:rPr");
        if (!props)
            return {};
        return scratch.append_copy(props);
    }

    // Removes the range; the marks of other bookmarks in it stay, gathered after the start, and the
    // paragraph the end stood in joins the start's, as typing over a selection does.
    void remove(const pugi::xml_node& start, const pugi::xml_node& end,
                const std::vector<pugi::xml_node>& range)
    {
        pugi::xml_node behind = start;
        for (const pugi::xml_node& n : range) {
            std::vector<pugi::xml_node> marks;
            if (isMark(n))
                marks.push_back(n);
            else
                n.find_node([&marks](const pugi::xml_node& x) {
                    if (isMark(x))
                        marks.push_back(x);
                    return false;
                });
            for (const pugi::xml_node& m : marks)
                behind = behind.parent().insert_move_after(m, behind);
            if (!isMark(n))
                n.parent().remove_child(n);
        }
        pugi::xml_node first = paragraphOf(start);
        const pugi::xml_node last = end ? paragraphOf(end) : pugi::xml_node();
        if (first && last && first != last && first.parent() == last.parent()) {
            std::vector<pugi::xml_node> rest;
            for (const pugi::xml_node& child : last.children())
                if (!named(child, "w:pPr"))
                    rest.push_back(child);
            for (const pugi::xml_node& child : rest)
                first.append_move(child);
            last.parent().remove_child(last);
        }
    }

    // The cursor at a bookmark's start; a start outside any paragraph leads to the paragraph after it.
    bool place(const pugi::xml_node& start)
    {
        cursor = {};
        if (paragraphOf(start)) {
            cursor.parent = start.parent();
            cursor.after = start;
        } else {
            pugi::xml_node p = start.next_sibling();
            while (p && !named(p, "w:p"))
                p = p.next_sibling();
            if (!p)
                p = start.parent().insert_child_after("w:p", start);
            cursor.parent = p;
            cursor.after = p.child("w:pPr");
        }
        cursor.valid = true;
        return true;
    }

    void putRun(const std::string& text)
    {
        pugi::xml_node run = cursor.after ? cursor.parent.insert_child_after("w:r", cursor.after)
                                          : cursor.parent.prepend_child("w:r");
        if (cursor.runProps)
            run.append_copy(cursor.runProps);
        size_t from = 0;
        while (from <= text.size()) {
            const size_t tab = text.find('\t', from);
            const std::string piece =
                text.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            if (!piece.empty()) {
                pugi::xml_node t = run.append_child("w:t");
                t.append_attribute("xml:space") = "preserve";
                t.text().set(piece.c_str());
            }
            if (tab == std::string::npos)
                break;
            run.append_child("w:tab");
            from = tab + 1;
        }
        cursor.after = run;
    }

    // The paragraph split at the cursor: what follows it moves into a new paragraph after, with the
    // same properties, and the cursor goes to its start.
    void split()
    {
        pugi::xml_node p = paragraphOf(cursor.parent);
        if (!p)
            return;
        pugi::xml_node q = p.parent().insert_child_after("w:p", p);
        if (const pugi::xml_node props = p.child("w:pPr"))
            q.append_copy(props);
        std::vector<pugi::xml_node> moving;
        pugi::xml_node from = p.first_child(); // the first node that moves
        if (cursor.after) {
            from = childToward(p, cursor.after).next_sibling();
        } else if (cursor.parent != p) {
            from = childToward(p, cursor.parent); // the cursor at the start of an element inside: it moves
        }
        for (pugi::xml_node n = from; n; n = n.next_sibling())
            if (!named(n, "w:pPr"))
                moving.push_back(n);
        for (const pugi::xml_node& n : moving)
            q.append_move(n);
        cursor.parent = q;
        cursor.after = q.child("w:pPr");
    }

    void write(QString text)
    {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                split();
            const std::string kept = xmlText(lines.at(i));
            if (!kept.empty())
                putRun(kept);
        }
    }

    void flush()
    {
        if (pending.isEmpty() || !cursor.valid)
            return;
        write(std::exchange(pending, QString()));
    }
};

DocxDocument::DocxDocument() : s_(std::make_unique<State>()) {}

DocxDocument::~DocxDocument() = default;

bool DocxDocument::load(const QString& path, QString& error)
{
    s_ = std::make_unique<State>();
    bool tooLarge = false;
    const std::optional<QByteArray> body = readBody(path, &tooLarge);
    if (tooLarge) {
        error = QStringLiteral("%1 kan ikke leses: teksten i dokumentet er større enn %2 MB utpakket")
                    .arg(QDir::toNativeSeparators(path), QString::number(kBodyLimit / (1024 * 1024)));
        return false;
    }
    if (!body) {
        error = QStringLiteral("%1 er ikke et dokument i formatet .docx").arg(QDir::toNativeSeparators(path));
        return false;
    }
    int openError = 0;
    if (zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &openError)) {
        error = climbingMember(archive, path);
        zip_discard(archive);
        if (!error.isEmpty())
            return false;
    }
    const pugi::xml_parse_result parsed =
        s_->body.load_buffer(body->constData(), size_t(body->size()),
                             pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
    if (!parsed || !s_->body.child("w:document").child("w:body")) {
        error = QStringLiteral("Teksten i %1 kan ikke leses").arg(QDir::toNativeSeparators(path));
        return false;
    }
    s_->source = path;
    s_->index(s_->body);
    return true;
}

bool DocxDocument::hasBookmark(const QString& name) const
{
    return bool(s_->startOf(name));
}

bool DocxDocument::poke(const QString& name, const QString& text)
{
    s_->flush();
    const pugi::xml_node start = s_->startOf(name);
    if (!start)
        return false;
    const pugi::xml_node end = s_->endOf(start);
    const auto range = s_->between(start, end);
    if (!range)
        return false;
    // A poke leaves the cursor where it stood.
    State::Cursor kept = s_->cursor;
    const pugi::xml_node props = s_->runPropsFor(start, *range);
    s_->remove(start, end, *range);
    s_->place(start);
    s_->cursor.runProps = props;
    s_->write(text);
    s_->cursor = kept;
    return true;
}

bool DocxDocument::goTo(const QString& name)
{
    s_->flush();
    const pugi::xml_node start = s_->startOf(name);
    const pugi::xml_node end = start ? s_->endOf(start) : pugi::xml_node();
    const auto range = start ? s_->between(start, end) : std::nullopt;
    if (!range) {
        s_->cursor = {};
        return false;
    }
    const pugi::xml_node props = s_->runPropsFor(start, *range);
    s_->place(start);
    s_->cursor.runProps = props;
    s_->cursor.replaceStart = start;
    s_->cursor.replaceEnd = end;
    s_->cursor.replacing = *range;
    return true;
}

void DocxDocument::insert(const QString& text)
{
    State::Cursor& c = s_->cursor;
    if (!c.valid)
        return;
    // Typing replaces the bookmark's content, also when nothing is typed.
    if (c.replaceStart) {
        s_->remove(c.replaceStart, c.replaceEnd, c.replacing);
        c.replaceStart = {};
        c.replacing.clear();
    }
    s_->pending += text;
}

void DocxDocument::newLine()
{
    s_->flush();
    State::Cursor& c = s_->cursor;
    if (!c.valid)
        return;
    // Going to the end of the line leaves the bookmark's content where it is.
    c.replaceStart = {};
    c.replacing.clear();
    const pugi::xml_node p = paragraphOf(c.parent);
    if (!p)
        return;
    pugi::xml_node q = p.parent().insert_child_after("w:p", p);
    if (const pugi::xml_node props = p.child("w:pPr"))
        q.append_copy(props);
    c.parent = q;
    c.after = q.child("w:pPr");
}

bool DocxDocument::saveAs(const QString& name, QString& error)
{
    s_->flush();
    OutputFile file(name);
    if (!file.beginForLibrary()) {
        error = file.error();
        return false;
    }
    const auto fail = [&](const QString& why, int errorNumber = 0) {
        file.fail(errorNumber, why);
        file.discard();
        error = file.error();
        return false;
    };
    const QString unfinished = QStringLiteral("Dokumentet ble ikke skrevet ferdig (disken kan være full)");

    StringWriter out;
    s_->body.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const QByteArray temporaryName = QFile::encodeName(file.temporaryPath());
    // The template's members go over as they are, the body as it is now.
    int openError = 0;
    zip_t* templateArchive = zip_open(QFile::encodeName(s_->source).constData(), ZIP_RDONLY, &openError);
    if (!templateArchive)
        return fail(QStringLiteral("Malen %1 kan ikke leses").arg(QDir::toNativeSeparators(s_->source)));
    // The template may have changed since it was loaded.
    if (const QString climbing = climbingMember(templateArchive, s_->source); !climbing.isEmpty()) {
        zip_discard(templateArchive);
        return fail(climbing);
    }
    zip_t* archive = zip_open(temporaryName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive) {
        zip_discard(templateArchive);
        return fail(unfinished);
    }
    bool added = true;
    bool bodyAdded = false;
    const zip_int64_t members = zip_get_num_entries(templateArchive, 0);
    for (zip_int64_t i = 0; i < members && added; ++i) {
        const char* member = zip_get_name(templateArchive, zip_uint64_t(i), 0);
        if (!member) {
            added = false;
            break;
        }
        const std::size_t length = std::strlen(member);
        if (length > 0 && member[length - 1] == '/') {
            added = zip_dir_add(archive, member, ZIP_FL_ENC_UTF_8) >= 0;
            continue;
        }
        const bool body = std::strcmp(member, kBodyMember) == 0;
        zip_source_t* source = body ? zip_source_buffer(archive, out.bytes.data(), out.bytes.size(), 0)
                                    : zip_source_zip(archive, templateArchive, zip_uint64_t(i), 0, 0, -1);
        if (!source || zip_file_add(archive, member, source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            added = false;
        }
        bodyAdded = bodyAdded || body;
    }
    if (added && !bodyAdded) {
        zip_source_t* source = zip_source_buffer(archive, out.bytes.data(), out.bytes.size(), 0);
        if (!source || zip_file_add(archive, kBodyMember, source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            added = false;
        }
    }
    if (!added || zip_close(archive) != 0) {
        const int closeErrno = errno;
        zip_discard(archive);
        zip_discard(templateArchive);
        return fail(unfinished, closeErrno);
    }
    zip_discard(templateArchive);
    // Read back: every member whole, the body as it was sent.
    archive = zip_open(temporaryName.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!archive)
        return fail(unfinished);
    bool whole = zip_get_num_entries(archive, 0) == std::max<zip_int64_t>(members, 0) + (bodyAdded ? 0 : 1);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && whole; ++i) {
        const char* member = zip_get_name(archive, zip_uint64_t(i), 0);
        const std::optional<QByteArray> content = member ? readMember(archive, member) : std::nullopt;
        whole = content.has_value() &&
                (std::strcmp(member, kBodyMember) != 0 ||
                 (size_t(content->size()) == out.bytes.size() &&
                  std::memcmp(content->constData(), out.bytes.data(), out.bytes.size()) == 0));
    }
    zip_discard(archive);
    if (!whole)
        return fail(unfinished);
    if (!file.commit()) {
        error = file.error();
        return false;
    }
    return true;
}

QByteArray DocxDocument::bodyOf(const QString& path)
{
    return readBody(path).value_or(QByteArray());
}

QStringList DocxDocument::paragraphsOf(const QString& path)
{
    const QByteArray body = bodyOf(path);
    pugi::xml_document doc;
    QStringList lines;
    if (!body.isEmpty() && doc.load_buffer(body.constData(), size_t(body.size()),
                                           pugi::parse_default | pugi::parse_ws_pcdata_single))
        collectParagraphs(doc.child("w:document").child("w:body"), lines);
    return lines;
}

} // namespace eira::platform
