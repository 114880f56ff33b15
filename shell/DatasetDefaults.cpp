/*
 * Fills a dataset record with starting values in memory. Both fillers clear the caller's record,
 * join directory texts from the program directory and set fields; they store no row and make no
 * directory, which is left to the caller. They differ in where the common and assignment
 * directories go, and the later dataset takes them from the parent directory.
 */
#include "shell/DatasetDefaults.h"

#include "data/Fields.h"

namespace eira::shell {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Joins with exactly one separator of either kind: "C:\prog\" and "C:\prog" with "data" give
// "C:\prog\data" and "C:\prog/data".
QString under(const QString& dir, const QString& name)
{
    const QString clipped = data::Record::clipText(dir);
    if (!clipped.isEmpty() && isSeparator(clipped.back()))
        return clipped + name;
    return clipped + QLatin1Char('/') + name;
}

// The two look-up pages a dataset links to until the user gives others.
const QString kConsumerPriceIndexPage = QStringLiteral("https://www.ssb.no/kpi");
const QString kBusinessRegisterPage = QStringLiteral("https://w2.brreg.no/enhet/sok/index.jsp");

} // namespace

// For "/prog/app/" the scan starts at the last "p", stops at index 5 and returns "/prog/". The
// signed index starts below zero for a blank or one-character path, so the loop is skipped and the
// result is blank.
QString parentDirectory(const QString& programDir)
{
    const QString path = data::Record::clipText(programDir);
    // From the second-to-last character, so that a trailing separator is not the parent's.
    for (qsizetype i = path.size() - 2; i >= 0; --i)
        if (isSeparator(path[i]))
            return path.left(i + 1);
    return {};
}

void firstDataset(data::Record& dat, const QString& programDir)
{
    dat.clear();
    dat.set(DAT::DATASETT_NAVN, QStringLiteral("Datasett nr 1"));
    dat.set(DAT::DATAKATALOG, under(programDir, QStringLiteral("data")));
    dat.set(DAT::FAKTURAKATALOG, under(programDir, QStringLiteral("data")));
    dat.set(DAT::FELLESFILER, under(programDir, QStringLiteral("felles")));
    dat.set(DAT::OPPDRAGFILER, under(programDir, QStringLiteral("oppdragw")));
    dat.set(DAT::STANDARDFILER, under(programDir, QStringLiteral("Standardfiler")));
    dat.set(DAT::BETEGNELSE_LEIETAKERE, QStringLiteral("Leietaker"));
    dat.set(DAT::KALKULASJONSRENTE, 5.0);
    dat.set(DAT::KAPITALISERINGSRENTE, 10.0);
    dat.set(DAT::PRISSTIGNING, 3.5);
    dat.set(DAT::SSB_KONSUMPRIS_WEB, kConsumerPriceIndexPage);
    dat.set(DAT::BRONNOYSUND_WEB, kBusinessRegisterPage);
    dat.set(DAT::RAPPORT_HUSLEIE, QStringLiteral("Husleiefaktura"));
    dat.set(DAT::RAPPORT_TILSTAND, QStringLiteral("Bekreftelse på innmeldt tilstand"));
    dat.set(DAT::RAPPORT_TILBUD, QStringLiteral("Tilbud på tiltak"));
    dat.set(DAT::RAPPORT_FAKTURA_LEIE, QStringLiteral("Husleiefaktura"));
}

void newDataset(data::Record& dat, const QString& programDir)
{
    const QString parent = parentDirectory(programDir);
    dat.clear();
    dat.set(DAT::DATASETT_NAVN, QStringLiteral("Datasettnavn"));
    dat.set(DAT::DATAKATALOG, under(programDir, QStringLiteral("data")));
    dat.set(DAT::FAKTURAKATALOG, under(programDir, QStringLiteral("data")));
    // The parent already ends in its separator, so the name is appended directly: "/prog/app"
    // gives "/prog/Felles".
    dat.set(DAT::FELLESFILER, parent + QStringLiteral("Felles"));
    dat.set(DAT::OPPDRAGFILER, parent + QStringLiteral("Oppdragw"));
    dat.set(DAT::KALKULASJONSRENTE, 7.0);
    dat.set(DAT::KAPITALISERINGSRENTE, 12.0);
    dat.set(DAT::PRISSTIGNING, 4.0);
}

} // namespace eira::shell
