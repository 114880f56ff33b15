/*
 * Loads a workstation's kept settings from two ini files into the shared globals and later puts
 * them back. One key list serves both directions. readDatasetName() may load the first file ahead
 * of the rest; read() then uses that loaded copy, or loads the file itself, and drops it when
 * done. write() depends on read(): it refuses until read() has run, and leaves alone a file whose
 * load failed then.
 */
#include "shell/WorkstationSettings.h"

#include "platform/PrinterDialogs.h"
#include "platform/core/FixedText.h"
#include "platform/core/PathMap.h"
#include "platform/core/Permissions.h"
#include "shell/Globals.h"
#include "shell/SettingKey.h"
#include "shell/Settings.h"

#include <QDir>
#include <QStandardPaths>

namespace eira::shell {

namespace {

const QString eiravoldingName = QStringLiteral("Eiravolding.ini");
const QString fakturaName = QStringLiteral("Faktura.ini");
const QString datasettSection = QStringLiteral("Datasett");
const QString datasettNavnKey = QStringLiteral("Datasett_navn");

// In the order they are written; the index type is written and never read, as it belongs to the dataset.
QList<SettingKey> workstationKeys()
{
    namespace s = settings;
    SettingKey indeksType = s::Indeks_type.settingKey();
    // Cleared on this local copy only; the key keeps its place in the list below, so it is still
    // written in its turn.
    indeksType.read = nullptr;
    return {
        s::Aar.settingKey(),
        s::Aar2.settingKey(),
        s::Betalt_dato.settingKey(),
        s::Kun_ikke_betalt.settingKey(),
        s::Kalkuler_fellesareal.settingKey(),
        s::Kalkuler_rom.settingKey(),
        s::Budsjettkonto.settingKey(),
        s::Bygning_nr.settingKey(),
        s::Fra_dato.settingKey(),
        s::Til_dato.settingKey(),
        s::Skjul_avsluttet.settingKey(),
        s::Fra_bygning_nr.settingKey(),
        s::Til_bygning_nr.settingKey(),
        indeksType,
        s::Indeks.settingKey(),
        s::Indeks_dato.settingKey(),
        s::Avtaletype.settingKey(),
        s::Avtale_status.settingKey(),
        s::Kun_ledige_rom.settingKey(),
        s::Kun_lopende.settingKey(),
        s::Eierforhold.settingKey(),
        s::Vis_bilder.settingKey(),
        s::Vis_farger.settingKey(),
        s::TempPath.settingKey(),
        s::Felleskostader_faktura.settingKey(),
        s::SpesifiserKapitalandel.settingKey(),
        s::RappGenRunFile.settingKey(),
        s::RappGenFile.settingKey(),
        s::RegnearkFile.settingKey(),
        s::WordFile.settingKey(),
        s::StandardRapportFile.settingKey(),
        s::PrinterDevice.settingKey(),
        s::Docx.settingKey(),
        s::Xlsx.settingKey(),
    };
}

// Section "Stier": one key per Windows prefix, its value the local directory
// ("D:\Dok=/srv/dok"). Only read: the map is the administrator's to keep.
void readPathMap(const platform::ProfileFile& file, platform::PathMap& map)
{
    const QString section = QStringLiteral("Stier");
    // Emptied first, so that a prefix since removed from the file does not outlive a second read.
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

// The platform is asked for its printer only when read() finds the stored name blank, not at
// construction.
WorkstationSettings::WorkstationSettings(const QString& directory)
    : directory_(directory), currentPrinter_([] { return platform::currentPrinter(); })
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
    // The loaded file stays in the member for read() to use; calling this again replaces it with a
    // fresh load.
    eiravolding_.emplace(eiravoldingIni());
    eiravoldingReadable_ = eiravolding_->load();
    return FixedText<50>(eiravolding_->value(datasettSection, datasettNavnKey, {})).text();
}

void WorkstationSettings::read(Globals& glo)
{
    // The directory is the program's own: made on the first start, so that what windows keep at once (the
    // name of a chosen file, a report's inputs) can be written before the program first ends.
    platform::Permissions::makePath(directory_);
    // Empty when readDatasetName() was not called or an earlier read() has used the copy up.
    // Otherwise that copy serves, and changes made to the file since then are not seen.
    if (!eiravolding_) {
        eiravolding_.emplace(eiravoldingIni());
        eiravoldingReadable_ = eiravolding_->load();
    }
    platform::ProfileFile faktura(fakturaIni());
    fakturaReadable_ = faktura.load();

    readKeys(workstationKeys(), *eiravolding_, faktura, glo);
    readPathMap(*eiravolding_, platform::PathMap::workstation());
    // Tested after the keys are read, so a stored name wins over the current printer.
    if (glo.PrinterDevice.isBlank())
        glo.PrinterDevice = currentPrinter_();
    if (glo.TempPath.isBlank())
        glo.TempPath = QDir::tempPath();
    // Dropped so that a later read() loads the file afresh.
    eiravolding_.reset();
    // Set even when neither file could be loaded; the two readable flags then hold back each file
    // separately in write().
    read_ = true;
}

bool WorkstationSettings::write(const Globals& glo, const QString& datasetName)
{
    if (!read_)
        return false;
    // The directory is the program's own; the first run makes it.
    platform::Permissions::makePath(directory_);

    // Each file is loaded anew before its keys are set, so that what windows have written to their
    // own sections since read() is kept. A file that fails this second load is dropped too.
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
    // A null pointer stands for a file that is not to be written.
    putKeys(workstationKeys(), eiravolding ? &*eiravolding : nullptr, faktura ? &*faktura : nullptr, glo);

    // Both saves are tried before the results are joined, so a failed first one does not skip the
    // second. False can therefore also mean that one of the two files was written.
    const bool eiravoldingSaved = eiravolding && eiravolding->save();
    const bool fakturaSaved = faktura && faktura->save();
    return eiravoldingSaved && fakturaSaved;
}

} // namespace eira::shell
