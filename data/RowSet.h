#pragma once

#include "data/Record.h"
#include "data/catalogue/Handles.h"
#include "platform/core/Decimal.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace eira::data {

// Rows whose field holds one of a few values the program worked out (the buildings of a tenant, say),
// each compared as the field's keys compare it. An empty set passes no row.
struct AmongValues {
    FieldRef field{-1, -1};
    QVariantList values;
    // A row that holds the set's free text passes as well, whatever its field holds: the text is matched
    // "or" the field is among the values (a condition's own text, or the building it stands in).
    bool orContains = false;
};

// A field compared with a value. The value is bound, never written into a statement, and taken as an
// assignment to the field would take it. Texts compare as the field's keys compare them: in Norwegian
// order, trailing blanks aside, and letter case aside where a case-blind key holds the field (or where
// the condition asks for it: a name copied into a field that no key holds).
struct Condition {
    // In: the field holds one of the values of a QVariantList (none passes no row). HoldsAtStep: a text
    // field holds the value (its trailing blanks aside) at its start or at a multiple of the value's own
    // length further on: "43" is held by "4321" and "2143", not by "1432".
    enum Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, In, HoldsAtStep };
    FieldRef field{-1, -1};
    Op op = Equal;
    QVariant value = {};
    bool caseBlind = false;
    // Compared character for character, letter case included and trailing blanks aside, rather than in the
    // keys' order (a status or type text that a rule compares exactly); the value is bound as given.
    bool exact = false;
};

// A free text held by a row or by its partner in another table: see below.
struct HeldText;

// A set of one table's rows: those whose leading components of a key equal `range`, that hold the
// free-text `contains`, whose field is among values, and that meet every condition. The set's order is
// its key's; without a key (`key.key` -1) it is every row of the table in the order it was added, also
// those that an optional key leaves out because their key is blank.
struct RowSet {
    KeyRef key{-1, -1};
    QVariantList range = {};
    // The free text of a register that looks in its memos too: rows whose text, memos included, holds it,
    // letter case aside. A list's own free text, which looks in the fields alone, is `holding`.
    QString contains = {};
    std::optional<AmongValues> among = std::nullopt;
    std::vector<Condition> where = {};
    // Clauses of which each holds: at least one condition of each (an empty clause holds for no row).
    // For a rule that a plain list of conditions cannot say.
    std::vector<std::vector<Condition>> anyOf = {};
    // Rows that hold a free text as a list tests it, or whose partner row in another table does.
    std::shared_ptr<const HeldText> holding = nullptr;
};

// Whether a set passes no row whatever its table holds, so that a read of it need not open the table: a
// set of values that is empty, unless the free text may stand in for it.
inline bool passesNoRow(const RowSet& rows)
{
    return rows.among && rows.among->values.isEmpty() &&
           !(rows.among->orContains && !Record::clipText(rows.contains).isEmpty());
}

// A sum over a set: of a field over every row, or only over the rows whose flag field is set (or clear).
struct Total {
    FieldRef field{-1, -1};
    std::optional<FieldRef> flag = std::nullopt;
    bool flagSet = true;
    // Summed only over the rows that meet these conditions as well.
    std::vector<Condition> only = {};
    // Counts those rows rather than summing a field (`field` unused).
    bool rows = false;
    // Fields of the same type and scale added to `field` in each row before the sum: the row's amounts
    // summed as one, so that the conditions are tested once for them all.
    std::vector<FieldRef> plus = {};

    static Total count(std::vector<Condition> only = {})
    {
        return {{-1, -1}, std::nullopt, true, std::move(only), true};
    }
};

// A sum as exact as its field: a DECIMAL's and a whole number's exact, at the field's scale; a REAL's
// only as a double. `value` is the nearest double either way.
struct Sum {
    platform::Decimal exact; // invalid for a REAL field
    double value = 0;
};

// The rows of another table that belong to each row of a set: those whose leading components of
// `key` equal the set's row's `links`, compared as that key compares them, and that meet `where`.
// Pairs come in the set's order, a row's partners in their key's order; a row without partners
// gives no pair.
struct Join {
    KeyRef key{-1, -1};
    std::vector<FieldRef> links;
    std::vector<Condition> where = {};
};

// A change of a field in every row of a set: a new value (taken as the field would take it), or the
// first occurrence of a text replaced, exact in characters and letter case. A set with replacements
// changes only the rows in which one of their fields holds its text; a text that would grow past its
// field leaves its row as it was (counted in `left`), never cut.
struct Change {
    FieldRef field{-1, -1};
    QVariant value = {};
    std::optional<QString> replacing = std::nullopt; // the text replaced by `value`

    static Change to(FieldRef field, const QVariant& value) { return {field, value, std::nullopt}; }
    static Change replace(FieldRef field, const QString& from, const QString& to)
    {
        return {field, to, from};
    }
};

struct ChangeOutcome {
    qint64 changed = 0;
    qint64 left = 0;
    std::vector<Record> leftRows; // the first of those left, as many as asked for
};

// Rows whose texts hold a free text as a list tests it: the text without its trailing blanks, letter case
// aside, anywhere in the row's text fields end to end, each padded to its width, memos left out. Or rows
// whose partner holds it so: the row of another table whose key `partner.key` leads with this row's
// `partner.links` (a lease's tenant), found through this table's key `byLinks`, which leads with those
// links. Or rows that meet every condition of `orMeeting`: what the text reaches by a way the storage
// cannot follow (the buildings in which a tenant who holds it leases), worked out by the program. A blank
// text holds for every row.
struct HeldText {
    QString text;
    std::optional<Join> partner = std::nullopt;
    KeyRef byLinks{-1, -1};
    std::vector<Condition> orMeeting = {};
};

// Whether a record the program holds holds a free text as HeldText tests a stored row: the text without its
// trailing blanks, letter case aside, in the record's text fields end to end, memos left out.
bool holdsListText(const Record& record, const QString& text);

// Whether the free text of a set (`contains`), which looks in the memos too, finds in a table's rows just
// what a list's free text (HeldText) finds in their fields: when the table has no memos. Its own way through
// the stored text index then serves a list as well.
bool containsIsListText(const TableDef& table);

} // namespace eira::data
