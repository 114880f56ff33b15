#include "platform/core/WordProcessor.h"

#include "platform/core/DocxDocument.h"
#include "platform/core/OfficeConverter.h"
#include "platform/core/OutputFile.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace eira::platform {

namespace {

bool olderFormat(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("doc"), Qt::CaseInsensitive) == 0;
}

QString needsConverter(const QString& path)
{
    return QStringLiteral("%1 er i det eldre .doc-formatet, som bare kan leses og skrives når LibreOffice er "
                          "installert.|Lagre malen som .docx, eller installer LibreOffice.")
        .arg(QDir::toNativeSeparators(path));
}

// A scratch directory of the run's own, for conversions.
std::unique_ptr<QTemporaryDir> scratchDirectory()
{
    auto dir =
        std::make_unique<QTemporaryDir>(TempFiles::instance().directory() + QStringLiteral("/dok-XXXXXX"));
    if (!dir->isValid())
        return nullptr;
    return dir;
}

class DocxWordDocument : public WordDocument {
public:
    DocxWordDocument(std::unique_ptr<DocxDocument> docx, QString target,
                     std::unique_ptr<QTemporaryDir> scratch)
        : docx_(std::move(docx)), target_(std::move(target)), scratch_(std::move(scratch))
    {}

    void poke(const QString& bookmark, const QString& value) override { docx_->poke(bookmark, value); }
    void goTo(const QString& bookmark) override { docx_->goTo(bookmark); }
    void insert(const QString& text) override { docx_->insert(text); }
    void newLine() override { docx_->newLine(); }
    void close() override {}

    Saved save() override
    {
        Saved saved;
        if (!olderFormat(target_)) {
            saved.ok = docx_->saveAs(target_, saved.error);
            return saved;
        }
        // The older format: written as .docx, converted, and the conversion put in place whole.
        if (!officeConverter().available()) {
            saved.error = needsConverter(target_);
            return saved;
        }
        if (!scratch_)
            scratch_ = scratchDirectory();
        if (!scratch_) {
            saved.error = QStringLiteral("Den midlertidige katalogen kan ikke lages");
            return saved;
        }
        const QString written =
            QDir(scratch_->path()).filePath(QFileInfo(target_).completeBaseName() + QStringLiteral(".docx"));
        if (!docx_->saveAs(written, saved.error))
            return saved;
        const QString made =
            officeConverter().convert(written, QStringLiteral("doc"), scratch_->path(), saved.error);
        if (made.isEmpty())
            return saved;
        // A converted document is of the size of the one written; the limit only keeps a runaway
        // conversion from being taken into memory.
        const RegularFile::Bytes converted = RegularFile::read(made, qint64(1) << 30);
        if (!converted.error.isEmpty() || converted.tooLarge) {
            saved.error = QStringLiteral("Det konverterte dokumentet %1 kan ikke leses")
                              .arg(QDir::toNativeSeparators(made));
            return saved;
        }
        if (const OutputFile::Written written = OutputFile::write(target_, converted.data); !written.ok) {
            saved.error = written.error;
            return saved;
        }
        saved.ok = true;
        return saved;
    }

private:
    std::unique_ptr<DocxDocument> docx_;
    QString target_;
    std::unique_ptr<QTemporaryDir> scratch_;
};

class DocxWordProcessor : public WordProcessor {
public:
    Opened open(const QString& templateFile, const QString& document) override
    {
        Opened opened;
        QString source = templateFile;
        std::unique_ptr<QTemporaryDir> scratch;
        if (olderFormat(templateFile) || olderFormat(document)) {
            if (!officeConverter().available()) {
                opened.error = needsConverter(olderFormat(templateFile) ? templateFile : document);
                return opened;
            }
        }
        if (olderFormat(templateFile)) {
            scratch = scratchDirectory();
            if (!scratch) {
                opened.error = QStringLiteral("Den midlertidige katalogen kan ikke lages");
                return opened;
            }
            source = officeConverter().convert(templateFile, QStringLiteral("docx"), scratch->path(),
                                               opened.error);
            if (source.isEmpty())
                return opened;
        }
        auto docx = std::make_unique<DocxDocument>();
        if (!docx->load(source, opened.error))
            return opened;
        opened.document = std::make_unique<DocxWordDocument>(std::move(docx), document, std::move(scratch));
        return opened;
    }
};

class RecordedDocument : public WordDocument {
public:
    RecordedDocument(RecordingWordProcessor& owner) : owner_(owner) {}
    void poke(const QString& bookmark, const QString& value) override
    {
        owner_.steps << QStringLiteral("poke %1=%2").arg(bookmark, value);
    }
    void goTo(const QString& bookmark) override { owner_.steps << QStringLiteral("goto ") + bookmark; }
    void insert(const QString& text) override { owner_.steps << QStringLiteral("insert ") + text; }
    void newLine() override { owner_.steps << QStringLiteral("newline"); }
    Saved save() override
    {
        owner_.steps << QStringLiteral("save");
        return {owner_.saveError.isEmpty(), owner_.saveError};
    }
    void close() override { owner_.steps << QStringLiteral("close"); }

private:
    RecordingWordProcessor& owner_;
};

} // namespace

WordProcessor& docxWordProcessor()
{
    static DocxWordProcessor real;
    return real;
}

WordProcessor& wordProcessor()
{
    if (WordProcessor* installed = Installed<WordProcessor>::current())
        return *installed;
    return docxWordProcessor();
}

WordProcessor::Opened RecordingWordProcessor::open(const QString& templateFile, const QString& document)
{
    steps << QStringLiteral("open %1 > %2").arg(templateFile, document);
    if (!refusal.isEmpty())
        return {nullptr, refusal};
    return {std::make_unique<RecordedDocument>(*this), QString()};
}

QString RecordingWordProcessor::poked(const QString& bookmark) const
{
    const QString prefix = QStringLiteral("poke %1=").arg(bookmark);
    QString value;
    for (const QString& step : steps)
        if (step.startsWith(prefix))
            value = step.mid(prefix.size());
    return value;
}

QString RecordingWordProcessor::insertedAt(const QString& bookmark) const
{
    QString text;
    bool inside = false;
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1String("goto "))) {
            inside = step.mid(5) == bookmark;
            continue;
        }
        if (!inside)
            continue;
        if (step.startsWith(QLatin1String("insert ")))
            text += step.mid(7);
        else if (step == QLatin1String("newline"))
            text += QLatin1Char('\n');
        else if (step == QLatin1String("save") || step == QLatin1String("close"))
            inside = false;
    }
    return text;
}

} // namespace eira::platform
