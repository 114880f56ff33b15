#include "shell/WorkstationSettings.h"

#include "platform/core/DayNumber.h"
#include "platform/core/FixedText.h"
#include "platform/core/PathMap.h"
#include "platform/core/Permissions.h"
#include "shell/Globals.h"
#include "shell/SettingKey.h"

#include <QDir>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace eira::shell {

namespace {

const QString eiravoldingName = QStringLiteral("Eiravolding.ini");
const QString fakturaName = QStringLiteral("Faktura.ini");
const QString datasettSection = QStringLiteral("Datasett");
const QString datasettNavnKey = QStringLiteral("Datasett_navn");
const QString vinduSection = QStringLiteral("Vindu");
const QString rammeKey = QStringLiteral("Ramme");

// In the order they are written; Indeks_type is written and never read, as
// the index type belongs to the dataset.
QList<SettingKey> workstationKeys(qint32 today)
{
    using G = Globals;
    const auto E = SettingsFile::Eiravolding;
    const auto F = SettingsFile::Faktura;
    const QString global = QStringLiteral("Global");
    const QString rapport = QStringLiteral("RAPPORT");
    const QString alle = QStringLiteral("Alle");
    SettingKey indeksType = textKey(E, global, QStringLiteral("Indeks_type"), &G::Indeks_type);
    indeksType.read = nullptr;
    return {
        textKey(E, global, QStringLiteral("Aar"), &G::Aar),
        textKey(E, global, QStringLiteral("Aar2"), &G::Aar2),
        numberKey(F, global, QStringLiteral("Betalt_dato"), &G::Betalt_dato),
        numberKey(F, global, QStringLiteral("Kun_ikke_betalt"), &G::Kun_ikke_betalt),
        numberKey(E, global, QStringLiteral("Kalkuler_fellesareal"), &G::Kalkuler_fellesareal),
        numberKey(E, global, QStringLiteral("Kalkuler_rom"), &G::Kalkuler_rom),
        textKey(E, global, QStringLiteral("Budsjettkonto"), &G::Budsjettkonto),
        paddedTextKey(E, global, QStringLiteral("Bygning_nr"), &G::Bygning_nr),
        numberKey(E, global, QStringLiteral("Fra_dato"), &G::Fra_dato, today),
        numberKey(E, global, QStringLiteral("Til_dato"), &G::Til_dato, today),
        numberKey<quint8>(E, global, QStringLiteral("Skjul_avsluttet"), &G::Skjul_avsluttet, 1),
        paddedTextKey(E, global, QStringLiteral("Fra_bygning_nr"), &G::Fra_bygning_nr),
        paddedTextKey(E, global, QStringLiteral("Til_bygning_nr"), &G::Til_bygning_nr),
        indeksType,
        realKey(E, global, QStringLiteral("Indeks"), &G::Indeks),
        numberKey(E, global, QStringLiteral("Indeks_dato"), &G::Indeks_dato),
        textKey(E, global, QStringLiteral("Avtaletype"), &G::Avtaletype, alle),
        textKey(E, global, QStringLiteral("Avtale_status"), &G::Avtale_status, alle),
        numberKey(E, global, QStringLiteral("Kun_ledige_rom"), &G::Kun_ledige_rom),
        numberKey(E, global, QStringLiteral("Kun_lopende"), &G::Kun_lopende),
        textKey(E, global, QStringLiteral("Eierforhold"), &G::Eierforhold, alle),
        numberKey(E, global, QStringLiteral("Vis_bilder"), &G::Vis_bilder),
        numberKey(E, global, QStringLiteral("Vis_farger"), &G::Vis_farger),
        textKey(E, global, QStringLiteral("TempPath"), &G::TempPath),
        numberKey(E, global, QStringLiteral("Felleskostader_faktura"), &G::Felleskostader_faktura),
        numberKey(E, global, QStringLiteral("SpesifiserKapitalandel"), &G::SpesifiserKapitalandel),
        textKey(E, rapport, QStringLiteral("RappGenRunFile"), &G::RappGenRunFile),
        textKey(E, rapport, QStringLiteral("RappGenFile"), &G::RappGenFile),
        textKey(E, rapport, QStringLiteral("RegnearkFile"), &G::RegnearkFile),
        textKey(E, rapport, QStringLiteral("WordFile"), &G::WordFile),
        textKey(E, rapport, QStringLiteral("StandardRapportFile"), &G::StandardRapportFile),
        textKey(E, rapport, QStringLiteral("PrinterDevice"), &G::PrinterDevice),
        numberKey(E, global, QStringLiteral("Docx"), &G::Docx),
        numberKey(E, global, QStringLiteral("Xlsx"), &G::Xlsx),
    };
}

// Section "Stier": one key per Windows prefix, its value the local directory
// ("D:\Dok=/srv/dok"). Only read: the map is the administrator's to keep.
void readPathMap(const platform::ProfileFile& file, platform::PathMap& map)
{
    const QString section = QStringLiteral("Stier");
    map.clear();
    for (const QString& prefix : file.keys(section))
        map.add(prefix, file.value(section, prefix, {}));
}

} // namespace

QString WorkstationSettings::defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Eiravolding"));
}

WorkstationSettings::WorkstationSettings(const QString& directory)
    : directory_(directory), currentPrinter_([] { return QPrinterInfo::defaultPrinterName(); })
{}

QString WorkstationSettings::eiravoldingIni() const
{
    return QDir(directory_).filePath(eiravoldingName);
}

QString WorkstationSettings::fakturaIni() const
{
    return QDir(directory_).filePath(fakturaName);
}

QString WorkstationSettings::readDatasetName()
{
    eiravolding_.emplace(eiravoldingIni());
    eiravoldingReadable_ = eiravolding_->load();
    return FixedText<50>(eiravolding_->value(datasettSection, datasettNavnKey, {})).text();
}

void WorkstationSettings::read(Globals& glo)
{
    if (!eiravolding_) {
        eiravolding_.emplace(eiravoldingIni());
        eiravoldingReadable_ = eiravolding_->load();
    }
    platform::ProfileFile faktura(fakturaIni());
    fakturaReadable_ = faktura.load();

    readKeys(workstationKeys(platform::todayDayNumber()), *eiravolding_, faktura, glo);
    readPathMap(*eiravolding_, platform::PathMap::workstation());
    frameGeometry_ = eiravolding_->value(vinduSection, rammeKey, {});
    if (glo.PrinterDevice.isBlank())
        glo.PrinterDevice = currentPrinter_();
    if (glo.TempPath.isBlank())
        glo.TempPath = QDir::tempPath();
    eiravolding_.reset();
    read_ = true;
}

bool WorkstationSettings::write(const Globals& glo, const QString& datasetName)
{
    if (!read_)
        return false;
    // The directory is the program's own; the first run makes it.
    platform::Permissions::makePath(directory_);

    std::optional<platform::ProfileFile> eiravolding;
    std::optional<platform::ProfileFile> faktura;
    if (eiravoldingReadable_) {
        eiravolding.emplace(eiravoldingIni());
        if (eiravolding->load())
            eiravolding->setValue(datasettSection, datasettNavnKey,
                                  settingText(FixedText<50>(datasetName).text()));
        else
            eiravolding.reset();
    }
    if (fakturaReadable_) {
        faktura.emplace(fakturaIni());
        if (!faktura->load())
            faktura.reset();
    }
    putKeys(workstationKeys(0), eiravolding ? &*eiravolding : nullptr, faktura ? &*faktura : nullptr, glo);
    if (eiravolding && !frameGeometry_.isEmpty())
        eiravolding->setValue(vinduSection, rammeKey, frameGeometry_);

    const bool eiravoldingSaved = eiravolding && eiravolding->save();
    const bool fakturaSaved = faktura && faktura->save();
    return eiravoldingSaved && fakturaSaved;
}

} // namespace eira::shell
