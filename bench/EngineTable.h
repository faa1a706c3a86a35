// The engine side of the benchmarks: an owned engine handle, the field layout
// of its record image, and a field-by-field image comparison.
#pragma once

#include "engine/Mt.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// One engine handle for its whole life.  Failures throw std::runtime_error
// carrying the engine's error text.
class EngineTable {
public:
    EngineTable();
    ~EngineTable();
    EngineTable(const EngineTable &) = delete;
    EngineTable &operator=(const EngineTable &) = delete;

    MtHandle get() const { return handle_; }
    void open(const std::string &path, int mode);
    // Selects the named index as the order of all further moves.
    void useIndex(const char *name);
    // Throws with the engine's last error text when result is negative.
    int check(int result, const char *operation) const;

private:
    MtHandle handle_;
};

struct FieldSlot {
    std::string name; // as the engine reports it (Windows-1252)
    int offset = 0;
    int size = 0;
    char type = 0;
};

// Where each field lies in the record image of an open table.
struct Layout {
    int recordSize = 0;
    std::vector<FieldSlot> fields;
};

Layout readLayout(const EngineTable &table);

struct ExpectedField {
    const char *name;
    char type;
};

// Throws unless layout has exactly the expected fields, by name and type, in
// this order; file names the table in the message ("tariff file").
void checkFields(const Layout &layout, std::span<const ExpectedField> expected, const char *file);

// Writes text into field f of image, cut to leave room for its terminator,
// the rest of the field zeroed.
void putText(const FieldSlot &f, unsigned char *image, std::string_view text);

// True when both images hold the same values: equal null flags and, for
// every non-null field, equal values (a text up to its terminator).
bool sameRecord(const Layout &layout, const unsigned char *a, const unsigned char *b);

// A readable rendering of an image, for reporting a difference.
std::string describeRecord(const Layout &layout, const unsigned char *image);

} // namespace bench
