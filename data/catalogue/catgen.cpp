// Build tool: checks the catalogue sources and writes the typed field handles
// and the embedded copy of the sources that the program parses at start.
#include "data/catalogue/CatalogueParser.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <cstdio>

using namespace eira::data;

namespace {

bool writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(content);
    return out.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: catgen <header> <source> <catalogue files...>\n");
        return 2;
    }
    std::vector<Catalogue::Source> sources;
    for (int i = 3; i < args.size(); ++i) {
        QFile file(args[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "catgen: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        sources.push_back({QFileInfo(args[i]).fileName(), QString::fromUtf8(file.readAll())});
    }
    Catalogue catalogue;
    try {
        catalogue = Catalogue::parse(sources);
    } catch (const CatalogueError& e) {
        std::fprintf(stderr, "catgen: %s\n", e.what());
        return 1;
    }

    QByteArray header;
    QTextStream h(&header);
    h << "// Generated from the table catalogue; do not edit.\n#pragma once\n\n"
      << "#include \"data/catalogue/Handles.h\"\n\n";
    h << "namespace Tables {\n";
    for (const TableDef& t : catalogue.tables())
        h << "inline constexpr eira::data::TableRef " << t.label << "{" << t.id << "};\n";
    h << "} // namespace Tables\n\n";
    for (const TableDef& t : catalogue.tables()) {
        QSet<QString> names;
        // A prefix that the C library defines as a macro (M_E) gets a trailing underscore.
        const QString space = t.prefix == QLatin1String("M_E") ? t.prefix + QLatin1Char('_') : t.prefix;
        h << "namespace " << space << " {\n";
        for (size_t f = 0; f < t.fields.size(); ++f) {
            names.insert(t.fields[f].name);
            h << "inline constexpr eira::data::FieldRef " << t.fields[f].name << "{" << t.id << ", " << f
              << "};\n";
        }
        for (size_t k = 0; k < t.keys.size(); ++k) {
            if (names.contains(t.keys[k].name)) {
                std::fprintf(stderr, "catgen: %s: key %s has the name of a field\n", qPrintable(t.label),
                             qPrintable(t.keys[k].name));
                return 1;
            }
            h << "inline constexpr eira::data::KeyRef " << t.keys[k].name << "{" << t.id << ", " << k
              << "};\n";
        }
        h << "} // namespace " << space << "\n\n";
    }
    h.flush();

    QByteArray source;
    QTextStream s(&source);
    s << "// Generated from the table catalogue; do not edit.\n"
      << "#include \"data/catalogue/Catalogue.h\"\n\n"
      << "namespace eira::data {\n\nstd::vector<Catalogue::Source> catalogueSources()\n{\n    return {\n";
    for (const auto& src : sources) {
        s << "        {QStringLiteral(\"" << src.name << "\"), QString::fromUtf8(R\"eiracatalogue("
          << src.text << ")eiracatalogue\")},\n";
    }
    s << "    };\n}\n\n} // namespace eira::data\n";
    s.flush();

    if (!writeIfChanged(args[1], header) || !writeIfChanged(args[2], source)) {
        std::fprintf(stderr, "catgen: cannot write the generated files\n");
        return 1;
    }
    return 0;
}
