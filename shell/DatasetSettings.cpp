/*
 * Moves a dataset's settings between two ini files and the shared values in Globals. A read
 * records for each file whether it may be written later, and for which directories the values
 * hold; a save checks both before it touches a file. The two therefore work as a pair on one
 * object: read when a dataset becomes current, save before another replaces it. One key list
 * serves both directions, while the invoice heading's number travels separately in a member.
 */
#include "shell/DatasetSettings.h"

#include "data/Fields.h"
#include "platform/core/ProfileFile.h"
#include "shell/Globals.h"
#include "shell/SettingKey.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace eira::shell {

namespace {

using platform::ProfileFile;

const QString global = QStringLiteral("Global");
const QString headingKey = QStringLiteral("Heading");

// Stored directories may be Windows paths, with trailing blanks from their
// fixed-width field.
QString normalised(const QString& dir)
{
    QString path = dir;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = path.trimmed();
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString fileIn(const QString& dir, const QString& name)
{
    const QString path = normalised(dir);
    // A blank directory must stay an empty name, since QDir would take an empty path as the
    // working directory.
    return path.isEmpty() ? QString() : QDir(path).filePath(name);
}

// A key the program reads and never writes: the administrator's to keep.
SettingKey kept(SettingKey key)
{
    key.write = nullptr;
    return key;
}

// After the invoice heading's number, which is not a shared value, in the
// order both procedures handle them.
QList<SettingKey> datasetKeys()
{
    namespace s = settings;
    return {
        s::Type.settingKey(),
        s::Nr.settingKey(),
        s::Mal_navn.settingKey(),
        s::Sats_MVA.settingKey(),
        s::Felleskostnader.settingKey(),
        s::Indeks_type.settingKey(),
        s::Oppsigelsefrist.settingKey(),
        s::Utleier_nr.settingKey(),
        s::Utleier_MVA.settingKey(),
        s::Eiers_FDV_kostnad_m2.settingKey(),
        s::Regulert_andel_kapital.settingKey(),
        s::Regulert_andel_eiers_FDV.settingKey(),
        s::Eiers_FDV_kostnad_m2_indeks.settingKey(),
        s::Eiers_FDV_kostnad_m2_dato.settingKey(),
        s::Programfile_faktura.settingKey(),
        kept(s::Administrator_ident.settingKey()),
        kept(s::System_ident.settingKey()),
    };
}

} // namespace

// The texts are passed on as the record gives them; they are normalised only where they are used.
DatasetDirectories settingsDirectories(const data::Record& dataset)
{
    return {dataset.text(DAT::DATAKATALOG), dataset.text(DAT::FAKTURAKATALOG)};
}

QString DatasetSettings::eiravoldingIni(const DatasetDirectories& dirs)
{
    return fileIn(dirs.dataDir, QStringLiteral("Eiravolding.ini"));
}

QString DatasetSettings::fakturaIni(const DatasetDirectories& dirs)
{
    return fileIn(dirs.invoiceDir, QStringLiteral("Faktura.ini"));
}

// Replaces the values in glo without saving them first, so a caller that switches datasets must
// save the old one before this call.
void DatasetSettings::Les_innstillinger(const DatasetDirectories& dirs, Globals& glo)
{
    // A missing directory reads as defaults, but its file is not written
    // later: a network share that comes back before the close must not get
    // those defaults in place of the settings it holds.
    const auto load = [](ProfileFile& file) {
        using State = Source::State;
        if (file.path().isEmpty())
            return Source{};
        if (!file.load())
            return Source{file.path(), State::Unreadable};
        // Once the load succeeds, the existence of the directory decides, not that of the file.
        const bool dirExists = QFileInfo(file.path()).absoluteDir().exists();
        return Source{file.path(), dirExists ? State::Read : State::NoDirectory};
    };
    ProfileFile eiravolding(eiravoldingIni(dirs));
    ProfileFile faktura(fakturaIni(dirs));
    eiravolding_ = load(eiravolding);
    faktura_ = load(faktura);

    heading_ = settingInteger<quint8>(faktura.value(global, headingKey, QStringLiteral("0")));
    readKeys(datasetKeys(), eiravolding, faktura, glo);
    readFrom_ = {normalised(dirs.dataDir), normalised(dirs.invoiceDir)};
    read_ = true;
}

bool DatasetSettings::Lagre_innstillinger(const DatasetDirectories& dirs, const Globals& glo)
{
    // Without this check, values read for one dataset could overwrite the files of another.
    if (!read_ || DatasetDirectories{normalised(dirs.dataDir), normalised(dirs.invoiceDir)} != readFrom_)
        return false;

    const auto open = [](const Source& source) -> std::optional<ProfileFile> {
        switch (source.state) {
        case Source::State::NoFile:
        case Source::State::Unreadable: // the read has told the user
            return std::nullopt;
        case Source::State::NoDirectory:
            ProfileFile::reportNotSaved(
                source.path, QStringLiteral("katalogen %1 fantes ikke da innstillingene ble lest")
                                 .arg(QDir::toNativeSeparators(QFileInfo(source.path).absolutePath())));
            return std::nullopt;
        case Source::State::Read:
            break;
        }
        std::optional<ProfileFile> file(std::in_place, source.path);
        // The file is loaded again just before writing, so the values are put onto its present
        // content; if that fails, it is left alone.
        if (!file->load())
            return std::nullopt;
        return file;
    };
    std::optional<ProfileFile> eiravolding = open(eiravolding_);
    std::optional<ProfileFile> faktura = open(faktura_);

    if (faktura)
        faktura->setValue(global, headingKey, QString::number(heading_));
    // A null pointer stands for a file that must not be written; the other file still gets its
    // keys.
    putKeys(datasetKeys(), eiravolding ? &*eiravolding : nullptr, faktura ? &*faktura : nullptr, glo);

    // The saves are separate statements so that a failure of the first does not skip the second.
    // False can therefore mean that one file was written, for example when only the invoice
    // directory is blank.
    const bool eiravoldingSaved = eiravolding && eiravolding->save();
    const bool fakturaSaved = faktura && faktura->save();
    return eiravoldingSaved && fakturaSaved;
}

DatasetSettings& datasetSettings()
{
    // Created on the first call and shared by all callers, so a save finds what the last read
    // recorded.
    static DatasetSettings settings;
    return settings;
}

} // namespace eira::shell
