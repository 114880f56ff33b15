#include "data/DataLayer.h"

#include <QDir>

namespace eira::data {

namespace {

QString& datasetFileName()
{
    static QString name;
    return name;
}

} // namespace

Record& DataLayer::currentDataset()
{
    static Record record(*Catalogue::instance().find(QStringLiteral("Datasett")));
    return record;
}

void DataLayer::setDatasetFileName(const QString& name)
{
    datasetFileName() = name;
}

DataLayer::DataLayer(ErrorManager& errors, const Catalogue& catalogue)
    : errors_(errors), catalogue_(catalogue), storage_(std::make_unique<Storage>())
{
    names_.resize(catalogue.tables().size());
    for (const TableDef& t : catalogue.tables()) {
        const bool shared = t.label == QLatin1String("Datasett") && &catalogue == &Catalogue::instance();
        files_.push_back(std::make_unique<FileManager>(*this, t, shared ? &currentDataset() : nullptr));
    }
    for (const TableDef& t : catalogue.tables())
        relations_.push_back(std::make_unique<RelationManager>(*this, *files_[size_t(t.id)]));
}

DataLayer::~DataLayer()
{
    relations_.clear();
    files_.clear();
    storage_.reset();
}

QString DataLayer::fileName(int table) const
{
    const TableDef& t = catalogue_.table(table);
    const int owner = t.storageTable();
    if (t.sharedName && catalogue_.table(owner).label == QLatin1String("Datasett"))
        return datasetFileName();
    return names_[size_t(owner)];
}

void DataLayer::setFileName(int table, const QString& name)
{
    const int owner = catalogue_.table(table).storageTable();
    if (names_[size_t(owner)] == name)
        return;
    names_[size_t(owner)] = name;
    // A new connection serves the new names; files of the old ones close with it.
    if (storage_->depth() == 0) {
        storage_ = std::make_unique<Storage>();
        ++generation_;
    }
}

void DataLayer::Sett_filnavn(const DatasetDirectories& d)
{
    looseNames_.clear();
    for (const FileNameEntry& entry : catalogue_.fileNames()) {
        QString directory;
        switch (entry.directory) {
        case Directory::Data: directory = d.data; break;
        case Directory::Common: directory = d.common; break;
        case Directory::Invoice: directory = d.invoice; break;
        case Directory::Assignment: directory = d.assignment; break;
        case Directory::Program: directory = d.program; break;
        case Directory::Odbc: continue;
        }
        const QString name = Record::clipText(directory) + QLatin1Char('/') + entry.fileName;
        if (entry.table >= 0)
            setFileName(entry.table, name);
        else
            looseNames_ << name;
    }
}

bool DataLayer::beginRun(std::initializer_list<TableRef> tables)
{
    return begin(tables, true);
}

bool DataLayer::beginRead(std::initializer_list<TableRef> tables)
{
    return begin(tables, false);
}

bool DataLayer::begin(std::initializer_list<TableRef> tables, bool write)
{
    for (TableRef t : tables)
        if (!file(t).sql(true))
            return false;
    try {
        storage_->begin(write);
    } catch (const sqlite::SqliteError& e) {
        errors_.report(FileError::TransactionFailed, file(*tables.begin()).messageName(), e.message());
        return false;
    }
    return true;
}

bool DataLayer::endRun(bool keep)
{
    try {
        if (keep)
            storage_->commit();
        else
            storage_->rollback();
        return true;
    } catch (const sqlite::SqliteError& e) {
        errors_.report(FileError::UpdateFailed, QString(), e.message());
        return false;
    }
}

} // namespace eira::data
