#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace eira::data {

enum class FieldType { String, CString, Byte, Short, Long, Real, Decimal, Date, Time, Group, Memo, Picture };

enum class Directory { Data, Common, Invoice, Assignment, Program, Odbc };

enum class RelationMode { None = 0, Restrict = 2, Cascade = 3 };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;   // characters of a text or memo; digits of a decimal
    int places = 0; // decimals of a decimal
    int dim = 1;    // elements of an array
    // A group: the indexes of its direct parts (fields or groups). A group
    // "over" another field has its own parts but no storage of its own.
    std::vector<int> parts;
    int over = -1;
    QString bindName; // memo name known to expressions
    // Index of the first storage slot (arrays take dim slots); -1 for groups.
    int slot = -1;

    bool isGroup() const { return type == FieldType::Group; }
    bool isText() const
    {
        return type == FieldType::String || type == FieldType::CString || type == FieldType::Memo;
    }
    bool isNumber() const { return !isText() && !isGroup() && type != FieldType::Picture; }
    // Characters a text holds; a CSTRING keeps one byte for its terminator.
    int textWidth() const { return type == FieldType::CString ? size - 1 : size; }
};

struct KeyDef {
    QString name;
    QString description;
    std::vector<int> components; // field indexes, groups allowed
    bool primary = false;
    bool unique = false;
    bool noCase = false;
    bool optional = false;
    int autoComponent = 0; // 1-based, 0 = none

    // What a message calls the key.
    QString messageName() const { return description.isEmpty() ? name : description; }
};

struct LinkPair {
    int parentField = -1;
    int childField = -1;
    bool numeric = false;
};

struct RelationDef {
    int parent = -1;
    int child = -1;
    int childKey = -1;
    RelationMode update = RelationMode::None;
    RelationMode remove = RelationMode::None;
    std::vector<LinkPair> links;
};

// One entry of a table's relation list, in registration order: either this
// table is the parent of the relation or its child.
struct RelationEntry {
    int relation = -1;
    bool asParent = true;
};

struct DefaultDef {
    int field = -1;
    QVariant value;
};

struct TableDef {
    int id = -1;
    QString label;
    QString prefix;
    Directory directory = Directory::Data;
    QString fileName; // "Bygning.tps"; the source's table name for outside tables
    bool sharedName = false;
    bool textIndex = false; // the free-text filter reads a stored index of the rows' texts
    int aliasOf = -1;       // an alias has its base table's fields and keys
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;
    std::vector<DefaultDef> defaults;
    std::vector<RelationEntry> relations;
    int slotCount = 0;

    // The table whose file this table opens.
    int storageTable() const { return aliasOf >= 0 ? aliasOf : id; }
    // The name under which the rows are stored: the file name without ".tps".
    QString storageName() const;
    int fieldIndex(const QString& name) const;
    int keyIndex(const QString& name) const;
    bool hasAutoNumber() const;
    // The storage slots of a field, a group's parts in order.
    void expand(int field, std::vector<int>& out) const;
};

// A name that the file-name assignment sets, in order: a table or a bare file.
struct FileNameEntry {
    int table = -1; // -1 for a name that no table uses
    Directory directory = Directory::Data;
    QString fileName;
};

} // namespace eira::data
