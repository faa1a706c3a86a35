// The structure of a table file: fields, attributes and indexes, read from
// (or written to) the file's metadata tables, and the record image layout.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Mt.h"

struct sqlite3;

namespace mt {

// Failures inside the engine travel as this exception and become a negative
// result plus an error text at the C interface.
struct Error {
    int code;         // negative; MT_OPEN_ codes where opening fails
    std::string text; // plain English, naming what failed
};
[[noreturn]] void fail(std::string text, int code = MT_OPEN_FAILED);

struct Field {
    std::string name;   // Windows-1252, as callers see it
    std::string column; // the quoted SQL column name (UTF-8)
    char type = 'X';
    int size = 0;       // bytes in the image
    int offset = 0;     // offset in the image

    bool isBlob() const;
    bool isMemo() const;     // M, E: blob content kept as text
    bool isText() const;     // S
    bool isInteger() const;  // A, B, I
    bool isReal() const;     // C, D, F, R
};

struct Index {
    int number = 0;     // from 1
    std::string name;   // Windows-1252
    std::vector<int> fields;
    bool caseInsensitive = false;
};

struct Schema {
    std::vector<Field> fields;
    std::map<std::pair<int, int>, std::string> attributes; // (field, kind) -> text
    std::vector<Index> indexes;
    int recordSize = 0;

    // Reads and checks the metadata of an open database.  Throws Error with
    // MT_OPEN_NOT_TABLE or MT_OPEN_DAMAGED.
    static Schema load(sqlite3 *db);

    // Builds a schema from definitions, checking every one of them.
    static Schema fromDefinitions(const MtFieldDef *fields, int fieldCount,
                                  const MtAttributeDef *attributes, int attributeCount,
                                  const MtIndexDef *indexes, int indexCount);

    // Creates the metadata and record tables in an empty database.
    void create(sqlite3 *db) const;

    const Index *findIndex(int number) const;
    bool hasRequired(int field) const;
};

} // namespace mt
