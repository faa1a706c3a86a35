/*
 * Test helpers that turn engine record buffers into comparable values and wrap the engine's C
 * handle API for the tests. Image takes the layout that MtFieldInfo reports and keeps a record
 * buffer in which byte i is the presence flag of field i and each field's data sits at its offset,
 * written and read little-endian; Value is the typed result that get returns and the tests
 * compare. Table owns one MtHandle for its whole life and builds inserts, updates, walks and blob
 * access from engine calls in the order the engine needs: stage the image with MtWriteRecord, then
 * insert, or lock, stage and update. createTable turns plain specs into engine definitions through
 * a throwaway handle and keeps that handle's error text in a file-level string, so lastCreateError
 * only ever reports the most recent create. runSql opens the file directly with SQLite, so tests
 * can change what the engine later reads.
 */
#include "tests/engine/Fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

namespace enginetest {

namespace {

// A walk that has not ended after this many moves has run away.
constexpr int kMaxWalk = 100000;

// Writes the low size bytes of value, lowest byte first; 0x0102 with size 2 gives the bytes 02 01.
void putLe(unsigned char *to, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        to[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Reads size bytes, lowest first, into one number, the reverse of putLe.
uint64_t getLe(const unsigned char *from, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint64_t(from[i]) << (8 * i);
    return value;
}

// The buffer starts zeroed, so an empty result means the handle reported no error text.
std::string errorOf(MtHandle h)
{
    char text[MT_NAME_BUFFER] = {};
    MtErrorText(text, h, 1);
    return text;
}

// Overwritten by every createTable call, whether it succeeds or fails.
std::string createError;

} // namespace

// Stored as kind Bool with i set to 1 or 0.
Value Value::truth(bool v)
{
    Value value;
    value.kind = Bool;
    value.i = v;
    return value;
}

// Values of different kinds never compare equal, so Value(1) differs from truth(true); doubles
// compare with ==, so 0.0 equals -0.0.
bool Value::operator==(const Value &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Null: return true;
    case Int:
    case Bool: return i == other.i;
    case Double: return d == other.d;
    case Text: return s == other.s;
    }
    return false;
}

// gtest calls this to print Values in failure messages.
void PrintTo(const Value &value, std::ostream *out)
{
    switch (value.kind) {
    case Value::Null: *out << "null"; break;
    case Value::Int: *out << value.i; break;
    case Value::Bool: *out << (value.i ? "true" : "false"); break;
    case Value::Double: *out << value.d; break;
    case Value::Text: *out << '"' << value.s << '"'; break;
    }
}

Image::Image(MtHandle h)
{
    int count = MtFieldCount(h);
    int size = MtRecordSize(h);
    // A layout with fewer bytes than fields has no room for the presence flags.
    if (count < 0 || size < count) {
        ADD_FAILURE() << "no record layout: " << errorOf(h);
        return;
    }
    for (int i = 0; i < count; ++i) {
        Layout field{0, 0, '?'};
        // Each field's data must start after the flag bytes and end within the record.
        if (MtFieldInfo(h, i, &field.offset, &field.size, &field.type) < 0
            || field.offset < count || field.offset + field.size > size)
            ADD_FAILURE() << "bad layout of field " << i << ": " << errorOf(h);
        // Pushed even when bad, so positions in layout_ stay equal to field numbers.
        layout_.push_back(field);
    }
    bytes_.assign(static_cast<size_t>(size), 0xCC);
    if (MtInitRecord(h, bytes_.data()) < 0)
        ADD_FAILURE() << "MtInitRecord failed: " << errorOf(h);
}

// Clearing the whole field first leaves zeros after shorter text, so it ends with a zero.
void Image::set(int field, const Value &value)
{
    const Layout &f = layout_.at(static_cast<size_t>(field));
    unsigned char *at = bytes_.data() + f.offset;
    std::memset(at, 0, static_cast<size_t>(f.size));
    bytes_[static_cast<size_t>(field)] = value.kind != Value::Null;
    switch (value.kind) {
    case Value::Null:
        break;
    case Value::Int:
    case Value::Bool:
        // Logical fields take a two-byte word, every other integer four bytes, low byte first.
        putLe(at, static_cast<uint64_t>(value.i), f.type == 'B' ? 2 : 4);
        break;
    case Value::Double: {
        uint64_t bits;
        std::memcpy(&bits, &value.d, 8);
        putLe(at, bits, 8);
        break;
    }
    case Value::Text:
        std::memcpy(at, value.s.data(), std::min(value.s.size(), size_t(f.size - 1)));
        break;
    }
}

// Marks the field present and copies the bytes as they are, without clearing the rest of the field
// or adding a zero.
void Image::setRaw(int field, const std::string &bytes)
{
    const Layout &f = layout_.at(static_cast<size_t>(field));
    ASSERT_LE(bytes.size(), size_t(f.size));
    bytes_[static_cast<size_t>(field)] = 1;
    std::memcpy(bytes_.data() + f.offset, bytes.data(), bytes.size());
}

// Copies exactly this image's size, so the source must hold at least one record of the same
// layout.
void Image::assign(const void *image)
{
    std::memcpy(bytes_.data(), image, bytes_.size());
}

Value Image::get(int field) const
{
    const Layout &f = layout_.at(static_cast<size_t>(field));
    // A zero presence flag means null, whatever the field's data bytes hold.
    if (bytes_[static_cast<size_t>(field)] == 0)
        return null;
    const unsigned char *at = bytes_.data() + f.offset;
    switch (f.type) {
    case 'B':
        return Value::truth(getLe(at, 2) != 0);
    case 'C': case 'D': case 'F': case 'R': {
        uint64_t bits = getLe(at, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        return Value(d);
    }
    case 'S': {
        const char *text = reinterpret_cast<const char *>(at);
        // strnlen stops at the field's end, so text with no zero is read at most to its field
        // size.
        return Value(std::string(text, strnlen(text, static_cast<size_t>(f.size))));
    }
    default:
        // Every other type letter, such as 'I' and 'A', is read as a four-byte signed integer.
        return Value(static_cast<int>(static_cast<int32_t>(getLe(at, 4))));
    }
}

Table::Table() : h_(MtCreate(nullptr))
{
    if (!h_)
        ADD_FAILURE() << "MtCreate failed";
}

Table::~Table()
{
    MtDestroy(h_);
}

int Table::open(const std::string &path, int mode)
{
    return MtOpenTable(h_, path.c_str(), mode);
}

std::string Table::error() const
{
    return errorOf(h_);
}

Image Table::current() const
{
    Image image(h_);
    if (MtReadRecord(h_, image.data()) < 0) {
        ADD_FAILURE() << "MtReadRecord failed: " << error();
        // A failed read yields a freshly initialised image instead of a half-filled one.
        image = Image(h_);
    }
    return image;
}

int32_t Table::insert(std::initializer_list<Value> values)
{
    return insert(std::vector<Value>(values));
}

// Values fill fields by position from field 0; fields after the last value keep their initialised
// state.
int32_t Table::insert(const std::vector<Value> &values)
{
    Image image(h_);
    for (size_t i = 0; i < values.size(); ++i)
        image.set(static_cast<int>(i), values[i]);
    if (MtWriteRecord(h_, image.data()) < 0 || MtInsert(h_) < 0) {
        ADD_FAILURE() << "insert failed: " << error();
        return -1;
    }
    return MtGetRecNo(h_);
}

bool Table::update(std::initializer_list<std::pair<int, Value>> changes)
{
    Image image = current();
    for (const auto &change : changes)
        image.set(change.first, change.second);
    // The image is built from the current record before locking; on any failure, the cancel drops
    // a staged image or lock the chain may have left.
    if (MtLock(h_) < 0 || MtWriteRecord(h_, image.data()) < 0 || MtUpdate(h_) < 0) {
        ADD_FAILURE() << "update failed: " << error();
        MtCancel(h_);
        return false;
    }
    return true;
}

std::vector<Value> Table::column(int field) const
{
    std::vector<Value> values;
    // The walk moves the handle's current record; it ends wherever the walk stopped.
    if (MtFirst(h_) < 0)
        ADD_FAILURE() << "MtFirst failed: " << error();
    // kMaxWalk stops a walk whose end flag never comes, reporting it instead of hanging.
    for (int n = 0; !MtIsEof(h_); ++n) {
        if (n == kMaxWalk) {
            ADD_FAILURE() << "walk does not end";
            break;
        }
        values.push_back(value(field));
        if (MtNext(h_) < 0)
            ADD_FAILURE() << "MtNext failed: " << error();
    }
    return values;
}

std::vector<Value> Table::columnBackwards(int field) const
{
    std::vector<Value> values;
    if (MtLast(h_) < 0)
        ADD_FAILURE() << "MtLast failed: " << error();
    // Same walk as column, from the last record back until the start flag.
    for (int n = 0; !MtIsBof(h_); ++n) {
        if (n == kMaxWalk) {
            ADD_FAILURE() << "walk does not end";
            break;
        }
        values.push_back(value(field));
        if (MtPrior(h_) < 0)
            ADD_FAILURE() << "MtPrior failed: " << error();
    }
    return values;
}

// Like column but records numbers and reports no failures.
std::vector<int32_t> Table::recNos() const
{
    std::vector<int32_t> numbers;
    MtFirst(h_);
    for (int n = 0; !MtIsEof(h_) && n < kMaxWalk; ++n) {
        numbers.push_back(MtGetRecNo(h_));
        MtNext(h_);
    }
    return numbers;
}

std::string numbered(const char *prefix, int number)
{
    std::string text(prefix);
    text.append(std::to_string(number));
    return text;
}

std::string readBlob(MtHandle h, int field, int32_t identity, const void *image)
{
    intptr_t blob = MtBlob(h, MT_BLOB_OPEN, field, identity, 0, 0, const_cast<void *>(image));
    if (blob == 0) {
        ADD_FAILURE() << "cannot open blob " << field << " of " << identity << ": " << errorOf(h);
        return {};
    }
    // A negative size means the engine could not size the blob; an empty string is returned after
    // the reported failure.
    intptr_t size = MtBlob(h, MT_BLOB_SIZE, field, 0, 0, blob, nullptr);
    if (size < 0) {
        ADD_FAILURE() << "blob size failed: " << errorOf(h);
        return {};
    }
    std::string content(static_cast<size_t>(size), '\0');
    // A short read is reported, but the full-size buffer is still returned.
    intptr_t got = MtBlob(h, MT_BLOB_READ, field, 0, static_cast<int32_t>(size), blob, content.data());
    if (got != size)
        ADD_FAILURE() << "blob read " << got << " of " << size << " bytes: " << errorOf(h);
    return content;
}

std::string readBlob(const Table &t, int field)
{
    Image image = t.current();
    return readBlob(t.h(), field, MtRecordId(t.h()), image.data());
}

bool writeBlob(MtHandle h, int field, int32_t identity, const void *image,
               const std::string &content)
{
    intptr_t blob = MtBlob(h, MT_BLOB_OPEN, field, identity, 0, 0, const_cast<void *>(image));
    if (blob == 0)
        return false;
    // Truncating first keeps no tail of older, longer content.
    if (MtBlob(h, MT_BLOB_TRUNCATE, field, 0, 0, blob, nullptr) < 0)
        return false;
    intptr_t written = MtBlob(h, MT_BLOB_WRITE, field, 0, static_cast<int32_t>(content.size()),
                              blob, const_cast<char *>(content.data()));
    // Succeeds only if every byte was written.
    return written == static_cast<intptr_t>(content.size());
}

int createTable(const std::string &path, const std::vector<FieldSpec> &fields,
                const std::vector<IndexSpec> &indexes,
                const std::vector<AttributeSpec> &attributes)
{
    std::vector<MtFieldDef> fieldDefs;
    for (const FieldSpec &f : fields)
        fieldDefs.push_back(MtFieldDef{f.name, f.type, f.size});
    std::vector<MtIndexDef> indexDefs;
    for (const IndexSpec &ix : indexes) {
        MtIndexDef def{};
        def.name = ix.name;
        def.fieldCount = static_cast<int>(ix.fields.size());
        // Copies at most MT_MAX_KEY_FIELDS field numbers into the fixed array of the index
        // definition.
        for (size_t i = 0; i < ix.fields.size() && i < MT_MAX_KEY_FIELDS; ++i)
            def.fields[i] = ix.fields[i];
        def.caseInsensitive = ix.caseInsensitive;
        indexDefs.push_back(def);
    }
    std::vector<MtAttributeDef> attributeDefs;
    for (const AttributeSpec &a : attributes)
        attributeDefs.push_back(MtAttributeDef{a.field, a.kind, a.text});

    MtHandle h = MtCreate(nullptr);
    int result = MtCreateTable(h, path.c_str(), fieldDefs.data(), static_cast<int>(fieldDefs.size()),
                               attributeDefs.data(), static_cast<int>(attributeDefs.size()),
                               indexDefs.data(), static_cast<int>(indexDefs.size()));
    // Kept even on success, so lastCreateError always tells about the latest create.
    createError = errorOf(h);
    MtDestroy(h);
    return result;
}

std::string lastCreateError()
{
    return createError;
}

int createTariffTable(const std::string &path)
{
    // Field order must match the field constants the tests use (fId, fFirma, and so on); Firma is
    // required, and Anzahl defaults to 7 within 0 to 99.
    int result = createTable(path,
                             {{"ID", 'A', 0},
                              {"Firma", 'S', 21},
                              {"Zone", 'S', 11},
                              {"Preis", 'C', 0},
                              {"Anzahl", 'I', 0},
                              {"Aktiv", 'B', 0},
                              {"Start", 'D', 0},
                              {"Text", 'M', 0},
                              {"Bild", 'G', 0}},
                             {{"FirmaIx", {fFirma}, true},
                              {"PreisIx", {fPreis}, false},
                              {"ZoneFirmaIx", {fZone, fFirma}, false},
                              {"IdIx", {fId}, false}},
                             {{fFirma, MT_ATTR_REQUIRED, ""},
                              {fAnzahl, MT_ATTR_DEFAULT, "7"},
                              {fAnzahl, MT_ATTR_MIN, "0"},
                              {fAnzahl, MT_ATTR_MAX, "99"}});
    if (result < 0)
        ADD_FAILURE() << "cannot create " << path << ": " << lastCreateError();
    return result;
}

void runSql(const std::string &path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    // ASSERT in a void function only returns from runSql; the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char *message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The failing statement is added to the message so the broken case can be found.
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in: " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

} // namespace enginetest
