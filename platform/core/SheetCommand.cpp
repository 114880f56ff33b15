/*
 * Turns bracketed command strings into SheetCommand values and builds such strings from plain
 * texts. Parsing is a single left-to-right pass over one shared position: commands() reads names
 * and brackets, arguments() the list in parentheses, and quotedText() or literal() each value. The
 * first error ends the whole parse, so a caller gets all commands or none. The builders double
 * every quote inside a text, which is the form quotedText() undoes.
 */
#include "platform/core/SheetCommand.h"

namespace eira::platform {

namespace {

class Parser {
public:
    explicit Parser(const QString& text) : text_(text) {}

    std::optional<QList<SheetCommand>> commands()
    {
        QList<SheetCommand> out;
        skipBlanks();
        if (atEnd())
            return fail(QStringLiteral("ingen kommando"));
        while (!atEnd()) {
            if (!take(u'['))
                return fail(QStringLiteral("mangler «[»"));
            SheetCommand command;
            skipBlanks();
            const qsizetype start = pos_;
            while (!atEnd() && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'.' || text_[pos_] == u'_'))
                ++pos_;
            command.name = text_.mid(start, pos_ - start).toUpper();
            if (command.name.isEmpty())
                return fail(QStringLiteral("mangler kommandonavn"));
            skipBlanks();
            if (take(u'(')) {
                if (!arguments(command.arguments))
                    return std::nullopt;
            }
            skipBlanks();
            if (!take(u']'))
                return fail(QStringLiteral("mangler «]»"));
            out.append(std::move(command));
            skipBlanks();
        }
        return out;
    }

    QString error;

private:
    // Entered just after "(" is taken, and takes the closing ")" itself. Each pass appends one
    // argument, so "(,,TRUE)" gives Missing, Missing, Flag, and "()" gives one Missing argument
    // rather than an empty list.
    bool arguments(QList<SheetCommand::Argument>& out)
    {
        for (;;) {
            SheetCommand::Argument argument;
            skipBlanks();
            if (peek(u'"')) {
                if (!quotedText(argument.text))
                    return false;
                argument.kind = SheetCommand::Argument::Kind::Text;
            } else {
                const qsizetype start = pos_;
                while (!atEnd() && !peek(u',') && !peek(u')'))
                    ++pos_;
                const QString token = text_.mid(start, pos_ - start).trimmed();
                // An empty token is an argument left out and keeps Kind::Missing.
                if (!token.isEmpty() && !literal(token, argument)) {
                    fail(QStringLiteral("ukjent argument «%1»").arg(token));
                    return false;
                }
            }
            out.append(std::move(argument));
            skipBlanks();
            if (take(u')'))
                return true;
            if (!take(u',')) {
                fail(QStringLiteral("mangler «)»"));
                return false;
            }
        }
    }

    // Copied a run at a time up to each quote: every cell of an export comes through here.
    bool quotedText(QString& out)
    {
        // The caller has peeked the opening quote but not taken it.
        ++pos_;
        while (!atEnd()) {
            const qsizetype quote = text_.indexOf(u'"', pos_);
            if (quote < 0)
                break;
            out += QStringView(text_).sliced(pos_, quote - pos_);
            pos_ = quote + 1;
            // A quote directly after a quote stands for one in the text: "a""b" appends a, then a
            // quote, then b, and returns at the last quote.
            if (peek(u'"')) {
                out += u'"';
                ++pos_;
                continue;
            }
            return true;
        }
        pos_ = text_.size();
        fail(QStringLiteral("tekst uten avsluttende anførselstegn"));
        return false;
    }

    static bool literal(const QString& token, SheetCommand::Argument& argument)
    {
        if (token.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
            token.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            argument.kind = SheetCommand::Argument::Kind::Flag;
            // Only TRUE and FALSE get here, in any case, so a length of 4 means TRUE.
            argument.flag = token.size() == 4;
            return true;
        }
        bool ok = false;
        argument.number = token.toDouble(&ok);
        argument.kind = SheetCommand::Argument::Kind::Number;
        return ok;
    }

    // Keeps the first reason, the one nearest the cause. The result converts to the empty optional
    // commands() returns; the bool methods ignore it and return false.
    std::nullopt_t fail(const QString& reason)
    {
        if (error.isEmpty())
            error = reason;
        return std::nullopt;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    bool peek(char16_t c) const { return !atEnd() && text_[pos_] == c; }
    bool take(char16_t c)
    {
        if (!peek(c))
            return false;
        ++pos_;
        return true;
    }
    void skipBlanks()
    {
        while (!atEnd() && text_[pos_].isSpace())
            ++pos_;
    }

    // A reference, not a copy: the string must outlive the parser.
    const QString& text_;
    qsizetype pos_ = 0;
};

} // namespace

const SheetCommand::Argument& SheetCommand::argument(qsizetype index) const
{
    // Static, so the returned reference stays valid after the call. An index past the end reads as
    // an argument left out; it must not be negative.
    static const Argument missing;
    return index < arguments.size() ? arguments[index] : missing;
}

std::optional<QList<SheetCommand>> SheetCommand::parse(const QString& commands, QString* error)
{
    Parser parser(commands);
    std::optional<QList<SheetCommand>> out = parser.commands();
    // Written only on failure, and a caller that wants no reason may pass null.
    if (!out && error)
        *error = parser.error;
    return out;
}

namespace {

void appendQuoted(QString& out, const QString& text)
{
    out += u'"';
    qsizetype from = 0;
    // Each pass copies up to and including a quote, then adds its double: for a"b the first pass
    // gives a"" and the rest, b, follows the loop.
    for (qsizetype quote = text.indexOf(u'"'); quote >= 0; quote = text.indexOf(u'"', from)) {
        out += QStringView(text).sliced(from, quote + 1 - from);
        out += u'"';
        from = quote + 1;
    }
    out += QStringView(text).sliced(from);
    out += u'"';
}

} // namespace

QString SheetCommand::quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

// Built in one allocation: an export sends one of these for most of its cells.
QString SheetCommand::formula(const QString& entry, const QString& item)
{
    QString out;
    // The 16 are 9 for the opening "[FORMULA(", 4 enclosing quotes, 1 comma and 2 for ")]". Quotes
    // inside the texts come on top and may make the string grow.
    out.reserve(entry.size() + item.size() + 16);
    out += QLatin1String("[FORMULA(");
    appendQuoted(out, entry);
    out += u',';
    appendQuoted(out, item);
    out += QLatin1String(")]");
    return out;
}

QString SheetCommand::defineName(const QString& name, const QString& item)
{
    // Both texts go into one arg() call, so a "%2" inside the name is not taken for a placeholder.
    // The "=" is added before quoting and so lands inside the quotes.
    return QStringLiteral("[Define.NAME(%1,%2)]").arg(quoted(name), quoted(QLatin1Char('=') + item));
}

} // namespace eira::platform
