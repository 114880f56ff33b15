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
            out.append(command);
            skipBlanks();
        }
        return out;
    }

    QString error;

private:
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
                if (!token.isEmpty() && !literal(token, argument)) {
                    fail(QStringLiteral("ukjent argument «%1»").arg(token));
                    return false;
                }
            }
            out.append(argument);
            skipBlanks();
            if (take(u')'))
                return true;
            if (!take(u',')) {
                fail(QStringLiteral("mangler «)»"));
                return false;
            }
        }
    }

    bool quotedText(QString& out)
    {
        ++pos_;
        while (!atEnd()) {
            if (text_[pos_] == u'"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'"') {
                    out += u'"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return true;
            }
            out += text_[pos_++];
        }
        fail(QStringLiteral("tekst uten avsluttende anførselstegn"));
        return false;
    }

    static bool literal(const QString& token, SheetCommand::Argument& argument)
    {
        if (token.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
            token.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            argument.kind = SheetCommand::Argument::Kind::Flag;
            argument.flag = token.size() == 4;
            return true;
        }
        bool ok = false;
        argument.number = token.toDouble(&ok);
        argument.kind = SheetCommand::Argument::Kind::Number;
        return ok;
    }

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

    const QString& text_;
    qsizetype pos_ = 0;
};

} // namespace

const SheetCommand::Argument& SheetCommand::argument(qsizetype index) const
{
    static const Argument missing;
    return index < arguments.size() ? arguments[index] : missing;
}

std::optional<QList<SheetCommand>> SheetCommand::parse(const QString& commands, QString* error)
{
    Parser parser(commands);
    std::optional<QList<SheetCommand>> out = parser.commands();
    if (!out && error)
        *error = parser.error;
    return out;
}

QString SheetCommand::quoted(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString SheetCommand::formula(const QString& entry, const QString& item)
{
    return QStringLiteral("[FORMULA(%1,%2)]").arg(quoted(entry), quoted(item));
}

QString SheetCommand::defineName(const QString& name, const QString& item)
{
    return QStringLiteral("[Define.NAME(%1,%2)]").arg(quoted(name), quoted(QLatin1Char('=') + item));
}

} // namespace eira::platform
