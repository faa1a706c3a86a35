// Small helpers that keep the engine tests short: a handle that closes
// itself, record images built from and read as plain values, and the
// table files most tests start from.
#pragma once

#include "engine/Mt.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace enginetest {

// One field value as a test sees it.  Integers cover A and I fields and
// blob references, doubles C, D, F and R, text S; Null is a cleared field.
struct Value {
    enum Kind { Null, Int, Bool, Double, Text };

    Value() = default;
    Value(int v) : kind(Int), i(v) {}
    Value(double v) : kind(Double), d(v) {}
    Value(const char *v) : kind(Text), s(v) {}
    Value(std::string v) : kind(Text), s(std::move(v)) {}
    static Value truth(bool v);

    Kind kind = Null;
    int64_t i = 0;
    double d = 0;
    std::string s;

    bool operator==(const Value &other) const;
};
void PrintTo(const Value &value, std::ostream *out);
inline const Value null;

// A record image laid out for the table open on a handle.
class Image {
public:
    explicit Image(MtHandle h);  // a blank image from MtInitRecord

    void set(int field, const Value &value);
    Value get(int field) const;
    // Writes raw bytes at a field's offset, for values no Value can express.
    void setRaw(int field, const std::string &bytes);
    // Takes a whole image handed out by the engine (a filter candidate).
    void assign(const void *image);

    void *data() { return bytes_.data(); }
    const void *data() const { return bytes_.data(); }
    int size() const { return static_cast<int>(bytes_.size()); }

private:
    struct Layout { int offset; int size; char type; };
    std::vector<Layout> layout_;
    std::vector<unsigned char> bytes_;
};

// An engine handle for the length of a test; destroyed (and so closed) at
// the end of the scope.
class Table {
public:
    Table();
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    MtHandle h() const { return h_; }
    operator MtHandle() const { return h_; }

    int open(const std::string &path, int mode = MT_MODE_WRITE);
    std::string error() const;  // MtErrorText

    // The current record's image, or an image whose every field is null
    // when the read fails (the failure is reported to the test).
    Image current() const;
    Value value(int field) const { return current().get(field); }

    // Inserts a record with the given leading field values (null for a
    // field given as null); answers the new record number, -1 on failure.
    int32_t insert(std::initializer_list<Value> values);
    int32_t insert(const std::vector<Value> &values);
    // Locks the current record, sets the fields and updates it.
    bool update(std::initializer_list<std::pair<int, Value>> changes);

    // Walks from MtFirst to Eof and collects one field of every record.
    std::vector<Value> column(int field) const;
    // The same walk backwards, from MtLast to Bof.
    std::vector<Value> columnBackwards(int field) const;
    std::vector<int32_t> recNos() const;

private:
    MtHandle h_;
};

// prefix followed by the number ("f" 3 -> "f3").
std::string numbered(const char *prefix, int number);

// Blob content of the current record (identity from MtRecordId) or of the
// given identity and image.
std::string readBlob(MtHandle h, int field, int32_t identity, const void *image);
std::string readBlob(const Table &t, int field);
// Replaces the blob content held for identity (0: the record being inserted).
bool writeBlob(MtHandle h, int field, int32_t identity, const void *image,
               const std::string &content);

struct FieldSpec {
    const char *name;
    char type;
    int size;
};
struct IndexSpec {
    const char *name;
    std::vector<int> fields;
    bool caseInsensitive;
};
struct AttributeSpec {
    int field;
    int kind;
    const char *text;
};

// Runs SQL on a table file behind the engine's back, as another program or a
// damaged disk would change it.
void runSql(const std::string &path, const std::string &sql);

// Creates a table file; answers the MtCreateTable result.
int createTable(const std::string &path, const std::vector<FieldSpec> &fields,
                const std::vector<IndexSpec> &indexes = {},
                const std::vector<AttributeSpec> &attributes = {});
std::string lastCreateError();

// The tariff-like table most tests use.  Firma carries an empty required
// attribute (present, but not demanding a value), so null names can be
// stored.  Field numbers:
enum TariffField { fId, fFirma, fZone, fPreis, fAnzahl, fAktiv, fStart, fText, fBild };
// Index numbers: 1 FirmaIx (Firma, case-insensitive), 2 PreisIx (Preis),
// 3 ZoneFirmaIx (Zone, Firma, case-sensitive), 4 IdIx (ID).
enum TariffIndex { iFirma = 1, iPreis = 2, iZoneFirma = 3, iId = 4 };
int createTariffTable(const std::string &path);

} // namespace enginetest
