#include "shell/ChoiceLists.h"

#include "platform/core/FixedText.h"
#include "shell/Globals.h"

#include <algorithm>

namespace eira::shell {

namespace {

QStringList rightsObjectsOf(const QStringList& dataFileNames)
{
    QStringList names{QStringLiteral("Alle")};
    const auto add = [&names](QString name) {
        name = FixedText<50>(name).text();
        const bool known = std::any_of(names.cbegin(), names.cend(), [&name](const QString& n) {
            return n.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!name.isEmpty() && !known)
            names.append(name);
    };
    for (QString name : dataFileNames) {
        if (name.endsWith(QStringLiteral(".tps"), Qt::CaseInsensitive))
            name.chop(4);
        add(name);
    }
    add(QStringLiteral("FormInnstillinger"));
    add(QStringLiteral("Konverter_Katalog"));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace

void ChoiceLists::fill(const QStringList& dataFileNames, Globals& glo)
{
    rightsObjects = rightsObjectsOf(dataFileNames);
    rightsLevels = {{QStringLiteral("1"), QStringLiteral("Lese")},
                    {QStringLiteral("2"), QStringLiteral("Skrive")},
                    {QStringLiteral("3"), QStringLiteral("Slette")},
                    {QStringLiteral("4"), QStringLiteral("system")}};
    ownershipKinds = {QStringLiteral("Alle"),    QStringLiteral("Eid"),    QStringLiteral("Leid"),
                      QStringLiteral("Driftet"), QStringLiteral("Festet"), QStringLiteral("Avhendet"),
                      QStringLiteral("Revet")};
    leaseStatuses = {
        QStringLiteral("Alle"),    QStringLiteral("Tilbud"),           QStringLiteral("Aktive"),
        QStringLiteral("Løpende"), QStringLiteral("Under behandling"), QStringLiteral("Oppsigelse"),
        QStringLiteral("Utløpt"),  QStringLiteral("Avsluttet")};
    drawingCategories = {
        QStringLiteral("Alle"),     QStringLiteral("Kart"),           QStringLiteral("Situasjonsplan"),
        QStringLiteral("Plan"),     QStringLiteral("Snitt"),          QStringLiteral("Fasade"),
        QStringLiteral("Detaljer"), QStringLiteral("Branntegninger"), QStringLiteral("Andre")};
    leaseTypes = {QStringLiteral("Alle"), QStringLiteral("Utleie"), QStringLiteral("Innleie"),
                  QStringLiteral("Utleie Internt")};
    glo.Tegning_kategori = QStringLiteral("Plan");
}

ChoiceLists& choiceLists()
{
    static ChoiceLists lists;
    return lists;
}

QStringList ChoiceLists::ownershipKindsOnly() const
{
    QStringList kinds = ownershipKinds;
    kinds.removeIf([](const QString& k) {
        return k.trimmed().compare(QLatin1String("Alle"), Qt::CaseInsensitive) == 0;
    });
    return kinds;
}

} // namespace eira::shell
