#include "property/core/DocumentFiles.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/StoredPath.h"

#include <QDate>

#include <algorithm>

#include <QStringList>

namespace eira::property {

QString droppedFileTitle(QStringView path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QStringView name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    // A name that begins with its dot has nothing before it: the whole name stands.
    return (dot <= 0 ? name : name.left(dot)).toString();
}

QString newDrawingCategory(QStringView filter)
{
    const QStringView f = filter.trimmed();
    if (f.isEmpty() || f.compare(u"Alle", Qt::CaseInsensitive) == 0)
        return {};
    return f.toString();
}

int documentIcon(const QString& fileName, DocumentKinds kinds)
{
    // In the order the types are tested; the first that equals gives the icon.
    static const struct {
        const char* type;
        int icon;
    } kTypes[] = {{"DOC", 2}, {"PPT", 3}, {"PDF", 4}, {"PRJ", 5}, {"XLS", 6},
                  {"AVI", 7}, {"MPG", 7}, {"MP3", 7}, {"WAV", 7}, {"EXE", 8}};
    const QString type = platform::Filtype(fileName);
    for (const auto& t : kTypes)
        if (type == QLatin1String(t.type))
            return kinds == DocumentKinds::Office && t.icon > 6 ? 1 : t.icon;
    return 1;
}

QStringList documentIcons()
{
    return {QStringLiteral("~Dok.ico"), QStringLiteral("~Doc.ico"), QStringLiteral("~PPT.ico"),
            QStringLiteral("~Pdf.ico"), QStringLiteral("~Prj.ico"), QStringLiteral("~Xls.ico"),
            QStringLiteral("~Mmp.ico"), QStringLiteral("~Pc.ico")};
}

QString& lastDrawingCategory()
{
    static QString category;
    return category;
}

bool primeDrawing(data::Record& drawing, const DrawingPriming& how)
{
    if (data::Record::clipText(how.building).trimmed().isEmpty())
        return false;
    if (how.copy) {
        // The copy is a drawing of its own: numbered and stamped when it is stored.
        drawing.set(TEG::TEGNING_NR, 0);
        drawing.set(TEG::REG_DATO, 0);
        drawing.set(TEG::REG_IDENT, QString());
    } else {
        drawing.clear();
    }
    drawing.set(TEG::BYGNING_NR, how.building);
    // "Alle" too: a drawing made while every category is listed is primed with it as with any other.
    const QString category = data::Record::clipText(how.category).trimmed();
    if (!category.isEmpty()) {
        drawing.set(TEG::TEGNING_KATEGORI, category);
        drawing.set(TEG::TEGNING_BETEGNELSE, category);
    }
    if (!how.droppedFile.isEmpty()) {
        drawing.set(TEG::FILNAVN, how.droppedFile);
        drawing.set(TEG::TEGNINGENS_NR, droppedFileTitle(how.droppedFile));
    }
    return true;
}

void applyLastDrawingCategory(data::Record& drawing)
{
    // The category its caller gave (the one its list shows) stands: the drawing stays in that list. A list
    // that shows every category keeps any, so there the last one confirmed is taken.
    if (!lastDrawingCategory().trimmed().isEmpty() &&
        newDrawingCategory(drawing.text(TEG::TEGNING_KATEGORI)).isEmpty())
        drawing.set(TEG::TEGNING_KATEGORI, lastDrawingCategory());
}

void primeBuildingDocument(data::Record& document, const QString& building, const QString& droppedFile)
{
    document.clear();
    document.set(DOK::AAR, QString::number(QDate::currentDate().year()));
    document.set(DOK::BYGNING_NR, building);
    if (!droppedFile.isEmpty()) {
        document.set(DOK::FILNAVN, droppedFile);
        document.set(DOK::BESKRIVELSE, droppedFileTitle(droppedFile));
    }
}

} // namespace eira::property
