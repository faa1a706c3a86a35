#include "engine/Schema.h"

#include <sqlite3.h>

#include "text/Cp1252.h"
#include "engine/Sql.h"

namespace mt {

// Throws Error with code and text, so a failed check never returns to its caller.
void fail(std::string text, int code)
{
    throw Error{code, std::move(text)};
}

// Blob fields keep no value in the image, only 4 bytes that decodeRow fills with the rid. M and E
// are blobs stored in TEXT columns, L and G in BLOB columns.
bool Field::isBlob() const { return type == 'L' || type == 'G' || type == 'M' || type == 'E'; }
bool Field::isMemo() const { return type == 'M' || type == 'E'; }
bool Field::isText() const { return type == 'S'; }
bool Field::isInteger() const { return type == 'A' || type == 'B' || type == 'I'; }
bool Field::isReal() const { return type == 'C' || type == 'D' || type == 'F' || type == 'R'; }

namespace {

// What a table file says of itself in its header, so that no other database
// passes for one.
constexpr int kApplicationId = 0x4D544631;
// load rejects a file whose user_version differs, and create writes this value.
constexpr int kFormatVersion = 1;

// Image bytes a field of this type takes, or 0 for a letter the engine does
// not know.  size is the declared size (used by S only).
int imageSize(char type, int size)
{
    // Example: S with size 40 takes 40 bytes; S with size 1 or 256 gives 0, which makeField turns
    // into an error.
    switch (type) {
    case 'B': return 2;
    case 'A': case 'I': return 4;
    case 'C': case 'D': case 'F': case 'R': return 8;
    case 'L': case 'G': case 'M': case 'E': return 4;
    case 'S': return (size >= 2 && size <= 255) ? size : 0;
    default: return 0;
    }
}

// SQL identifier quoting: "name" with inner quotes doubled.
std::string quoteIdentifier(const std::string &utf8)
{
    // Example: a"b becomes "a""b", so any field name can be written into SQL text.
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

const char *columnType(char type)
{
    // The default covers L and G, since makeField has already rejected letters the engine does not
    // know.
    switch (type) {
    case 'A': case 'B': case 'I': return "INTEGER";
    case 'C': case 'D': case 'F': case 'R': return "REAL";
    case 'S': case 'M': case 'E': return "TEXT";
    default: return "BLOB";
    }
}

// Fills offsets and the record size; fails when the image would not fit the
// 16-bit size that callers keep.
void layOut(Schema &schema)
{
    int offset = static_cast<int>(schema.fields.size());
    for (Field &field : schema.fields) {
        field.offset = offset;
        offset += field.size;
    }
    // The check runs after the sum, and an int holds any sum that 255 fields of at most 255 bytes
    // can reach.
    if (offset > 65535)
        fail("the record image would be " + std::to_string(offset) + " bytes, more than 65535", MT_OPEN_DAMAGED);
    schema.recordSize = offset;
}

Field makeField(const std::string &name, char type, int size, int code)
{
    // The name is Windows-1252, so its length is counted in bytes, which are also its characters.
    if (name.empty() || name.size() > MT_MAX_NAME)
        fail("field name '" + name + "' must have 1 to 255 characters", code);
    Field field;
    field.name = name;
    // column is what rowColumns and create put into SQL, quoted so that names with spaces or
    // quotes still work.
    field.column = quoteIdentifier(cp1252::toUtf8(name));
    field.type = type;
    field.size = imageSize(type, size);
    if (field.size == 0)
        fail(type == 'S' ? "text field '" + name + "' has size " + std::to_string(size) + "; it must be 2 to 255"
                         : "field '" + name + "' has unknown type '" + std::string(1, type) + "'",
             code);
    return field;
}

// Example: "0,2" gives {0, 2}. An empty text or a trailing comma yields an empty part and fails.
// The limit of five digits keeps stoi from overflowing.
std::vector<int> parseFieldList(const std::string &text, size_t fieldCount)
{
    std::vector<int> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(start, end - start);
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            fail("index key list '" + text + "' is malformed", MT_OPEN_DAMAGED);
        int number = std::stoi(part);
        if (number < 0 || static_cast<size_t>(number) >= fieldCount)
            fail("index key list '" + text + "' names no field", MT_OPEN_DAMAGED);
        fields.push_back(number);
        start = end + 1;
    }
    if (fields.empty() || fields.size() > MT_MAX_KEY_FIELDS)
        fail("index key list '" + text + "' has a wrong number of fields", MT_OPEN_DAMAGED);
    return fields;
}

// Compares every pair without regard to Windows-1252 letter case and reports the later name of the
// first clash found.
void checkUniqueNames(const std::vector<std::string> &names, const char *what, int code)
{
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (cp1252::equalFolded(names[i], names[j]))
                fail(std::string(what) + " name '" + names[j] + "' is used twice", code);
}

// Callers must range-check index.fields first, because schema.fields is indexed here without a
// check. A blob field is refused because its image holds the rid, not a value.
void checkIndex(const Schema &schema, const Index &index, int code)
{
    if (index.name.empty() || index.name.size() > MT_MAX_NAME)
        fail("index name '" + index.name + "' must have 1 to 255 characters", code);
    for (int f : index.fields)
        if (schema.fields[f].isBlob())
            fail("index '" + index.name + "' cannot use blob field '" + schema.fields[f].name + "'", code);
}

} // namespace

const Index *Schema::findIndex(int number) const
{
    for (const Index &index : indexes)
        if (index.number == number)
            return &index;
    return nullptr;
}

// A required attribute with empty text counts as absent.
bool Schema::hasRequired(int field) const
{
    auto it = attributes.find({field, MT_ATTR_REQUIRED});
    return it != attributes.end() && !it->second.empty();
}

Schema Schema::load(sqlite3 *db)
{
    Schema schema;
    try {
        // Fields are read and laid out first because the attribute, index and column checks below
        // all measure against the field count.
        if (queryInt(db, "PRAGMA application_id") != kApplicationId)
            fail("it is not a table file (no table metadata)", MT_OPEN_NOT_TABLE);
        int version = static_cast<int>(queryInt(db, "PRAGMA user_version"));
        if (version != kFormatVersion)
            fail("its format version " + std::to_string(version) + " is not supported", MT_OPEN_NOT_TABLE);

        Statement fields(db, "SELECT no, name, type, size FROM mt_fields ORDER BY no");
        while (fields.step()) {
            // Rows come ordered by no, so each must equal the count read so far; a gap or a
            // duplicate fails.
            if (fields.columnInt(0) != static_cast<int64_t>(schema.fields.size()))
                fail("its field list is not numbered 0, 1, 2, ...", MT_OPEN_DAMAGED);
            std::string type = fields.columnText(2);
            if (type.size() != 1)
                fail("field type '" + type + "' is not a letter", MT_OPEN_DAMAGED);
            // Names are stored as UTF-8 and kept as Windows-1252. makeField validates type and
            // size here with the damaged code.
            schema.fields.push_back(makeField(cp1252::fromUtf8(fields.columnText(1)), type[0],
                                              static_cast<int>(fields.columnInt(3)), MT_OPEN_DAMAGED));
        }
        if (schema.fields.empty())
            fail("it has no fields", MT_OPEN_DAMAGED);
        layOut(schema);

        Statement attributes(db, "SELECT field, kind, text FROM mt_attributes");
        while (attributes.step()) {
            int64_t field = attributes.columnInt(0), kind = attributes.columnInt(1);
            // The kind range 0 to 3 is the same one that fromDefinitions enforces.
            if (field < 0 || field >= static_cast<int64_t>(schema.fields.size()) || kind < 0 || kind > 3)
                fail("an attribute names no field or kind", MT_OPEN_DAMAGED);
            schema.attributes[{static_cast<int>(field), static_cast<int>(kind)}] =
                cp1252::fromUtf8(attributes.columnText(2));
        }

        Statement indexes(db, "SELECT no, name, fields, nocase FROM mt_indexes ORDER BY no");
        while (indexes.step()) {
            Index index;
            index.number = static_cast<int>(indexes.columnInt(0));
            // Index numbers must run 1, 2, 3 in order, which is how fromDefinitions numbers them.
            if (index.number != static_cast<int>(schema.indexes.size()) + 1)
                fail("its index list is not numbered 1, 2, 3, ...", MT_OPEN_DAMAGED);
            index.name = cp1252::fromUtf8(indexes.columnText(1));
            index.fields = parseFieldList(indexes.columnText(2), schema.fields.size());
            index.caseInsensitive = indexes.columnInt(3) != 0;
            checkIndex(schema, index, MT_OPEN_DAMAGED);
            // Each listed index needs its mt_index_N, and the count after the loop makes sure no
            // stray mt_index_ storage is left over.
            if (queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = 'mt_index_" +
                                 std::to_string(index.number) + "'") != 1)
                fail("the storage of index '" + index.name + "' is missing", MT_OPEN_DAMAGED);
            schema.indexes.push_back(std::move(index));
        }
        if (queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name GLOB 'mt_index_*'") !=
            static_cast<int64_t>(schema.indexes.size()))
            fail("its index storage does not match its index list", MT_OPEN_DAMAGED);

        // The record table must have exactly rid and one column per field.
        Statement columns(db, "SELECT name FROM pragma_table_info('mt_records') ORDER BY cid");
        // Columns must be rid followed by each field name in field order, matching the table that
        // create builds.
        size_t count = 0;
        while (columns.step()) {
            // A column beyond the last field has no name to match.
            if (count > schema.fields.size())
                fail("its record storage does not match its field list", MT_OPEN_DAMAGED);
            // Compares the bare UTF-8 name, not the quoted column.
            std::string expected = count == 0 ? "rid" : cp1252::toUtf8(schema.fields[count - 1].name);
            if (columns.columnText(0) != expected)
                fail("its record storage does not match its field list", MT_OPEN_DAMAGED);
            ++count;
        }
        if (count != schema.fields.size() + 1)
            fail("its record storage does not match its field list", MT_OPEN_DAMAGED);
    } catch (const SqlError &e) {
        // SQLITE_NOTADB and SQLITE_ERROR report the file as not a table file, and any other SQLite
        // failure reports it as damaged.
        fail(e.code == SQLITE_NOTADB ? "it is not a table file" : "its metadata cannot be read: " + e.text,
             e.code == SQLITE_NOTADB || e.code == SQLITE_ERROR ? MT_OPEN_NOT_TABLE : MT_OPEN_DAMAGED);
    }
    return schema;
}

Schema Schema::fromDefinitions(const MtFieldDef *fields, int fieldCount,
                               const MtAttributeDef *attributes, int attributeCount,
                               const MtIndexDef *indexes, int indexCount)
{
    // Checks here use fail's default code, while makeField, checkUniqueNames and layOut below use
    // MT_OPEN_FAILED.
    if (fieldCount <= 0 || !fields)
        fail("a table needs at least one field");
    if (attributeCount < 0 || indexCount < 0 || (attributeCount && !attributes) || (indexCount && !indexes))
        fail("attribute or index list is missing");
    Schema schema;
    std::vector<std::string> names;
    for (int i = 0; i < fieldCount; ++i) {
        // A null name becomes empty, and makeField rejects it.
        std::string name = fields[i].name ? fields[i].name : "";
        schema.fields.push_back(makeField(name, fields[i].type, fields[i].size, MT_OPEN_FAILED));
        names.push_back(name);
    }
    checkUniqueNames(names, "field", MT_OPEN_FAILED);
    // layOut reports MT_OPEN_DAMAGED, which is meant for a file; here the definitions came from
    // the caller, so the code is replaced before rethrowing.
    try {
        layOut(schema);
    } catch (Error &e) {
        e.code = MT_OPEN_FAILED;
        throw;
    }
    for (int i = 0; i < attributeCount; ++i) {
        const MtAttributeDef &a = attributes[i];
        if (a.field < 0 || a.field >= fieldCount || a.kind < 0 || a.kind > 3)
            fail("attribute " + std::to_string(i + 1) + " names no field or kind");
        // A repeated (field, kind) pair keeps the text of the last one.
        schema.attributes[{a.field, a.kind}] = a.text ? a.text : "";
    }
    names.clear();
    for (int i = 0; i < indexCount; ++i) {
        const MtIndexDef &d = indexes[i];
        Index index;
        // Numbers 1, 2, 3 in definition order, the sequence that load demands.
        index.number = i + 1;
        index.name = d.name ? d.name : "";
        if (d.fieldCount < 1 || d.fieldCount > MT_MAX_KEY_FIELDS)
            fail("index '" + index.name + "' needs 1 to 16 key fields");
        for (int k = 0; k < d.fieldCount; ++k) {
            // Range is checked here, before checkIndex indexes schema.fields with these numbers.
            if (d.fields[k] < 0 || d.fields[k] >= fieldCount)
                fail("index '" + index.name + "' names no field");
            index.fields.push_back(d.fields[k]);
        }
        index.caseInsensitive = d.caseInsensitive != 0;
        checkIndex(schema, index, MT_OPEN_FAILED);
        names.push_back(index.name);
        schema.indexes.push_back(std::move(index));
    }
    checkUniqueNames(names, "index", MT_OPEN_FAILED);
    return schema;
}

void Schema::create(sqlite3 *db) const
{
    execute(db, "PRAGMA application_id = " + std::to_string(kApplicationId));
    execute(db, "PRAGMA user_version = " + std::to_string(kFormatVersion));
    execute(db, "CREATE TABLE mt_fields(no INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                "type TEXT NOT NULL, size INTEGER NOT NULL)");
    execute(db, "CREATE TABLE mt_attributes(field INTEGER NOT NULL, kind INTEGER NOT NULL, "
                "text TEXT NOT NULL, PRIMARY KEY(field, kind))");
    execute(db, "CREATE TABLE mt_indexes(no INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                "fields TEXT NOT NULL, nocase INTEGER NOT NULL)");
    execute(db, "CREATE TABLE mt_counters(field INTEGER PRIMARY KEY, next INTEGER NOT NULL)");

    std::string records = "CREATE TABLE mt_records(rid INTEGER PRIMARY KEY AUTOINCREMENT";
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field &f = fields[i];
        records += ", " + f.column + " " + columnType(f.type);
        Statement insert(db, "INSERT INTO mt_fields VALUES(?, ?, ?, ?)");
        insert.bindInt(1, static_cast<int64_t>(i));
        insert.bindText(2, cp1252::toUtf8(f.name));
        insert.bindText(3, std::string(1, f.type));
        insert.bindInt(4, f.size);
        insert.run();
        // Each A field gets a counter row in mt_counters, with its next value starting at 1.
        if (f.type == 'A')
            execute(db, "INSERT INTO mt_counters VALUES(" + std::to_string(i) + ", 1)");
    }
    execute(db, records + ")");

    for (const auto &[key, text] : attributes) {
        Statement insert(db, "INSERT INTO mt_attributes VALUES(?, ?, ?)");
        insert.bindInt(1, key.first);
        insert.bindInt(2, key.second);
        insert.bindText(3, cp1252::toUtf8(text));
        insert.run();
    }
    for (const Index &index : indexes) {
        std::string list, columns;
        for (int f : index.fields) {
            if (!list.empty()) {
                list.append(",");
                columns.append(", ");
            }
            list.append(std::to_string(f));
            // With caseInsensitive set, every key column gets COLLATE NOCASE. list takes the form
            // "0,2", which parseFieldList reads back.
            columns.append(fields[f].column).append(index.caseInsensitive ? " COLLATE NOCASE" : "");
        }
        Statement insert(db, "INSERT INTO mt_indexes VALUES(?, ?, ?, ?)");
        insert.bindInt(1, index.number);
        insert.bindText(2, cp1252::toUtf8(index.name));
        insert.bindText(3, list);
        insert.bindInt(4, index.caseInsensitive ? 1 : 0);
        insert.run();
        // The mt_index_N name is the one load counts in sqlite_schema.
        execute(db, "CREATE INDEX mt_index_" + std::to_string(index.number) + " ON mt_records(" + columns + ")");
    }
}

} // namespace mt
