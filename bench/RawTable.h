// The raw side of the benchmarks: the same table file read and written with
// the sqlite3 C API directly, decoding rows into the engine's image layout.
#pragma once

#include "bench/EngineTable.h"

#include <sqlite3.h>

#include <cstdint>

#include <string>

namespace bench {

// One database connection, opened read-write as the engine opens a file it
// may write (reading needs the write-ahead log's index file beside it), or
// with SQLITE_OPEN_READONLY beside a connection that has made that file.
// Failures throw std::runtime_error.
class RawDb {
public:
    explicit RawDb(const std::string &path, int flags = SQLITE_OPEN_READWRITE);
    ~RawDb();
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    sqlite3 *get() const { return db_; }
    void exec(const char *sql);
    // Throws with the connection's error text unless rc is one of the allowed.
    void check(int rc, const char *what) const;

private:
    sqlite3 *db_ = nullptr;
};

// A prepared statement, finalized with its owner.
class RawStatement {
public:
    RawStatement(const RawDb &db, const std::string &sql);
    ~RawStatement();
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    sqlite3_stmt *get() const { return stmt_; }
    // Steps once: true for a row, false when done.
    bool step();
    void reset();

private:
    const RawDb &db_;
    sqlite3_stmt *stmt_ = nullptr;
};

// How the file is stored: journal mode, page size and the schema's SQL.  Two
// files the same engine made for the same fields print the same.
std::string storageFingerprint(const std::string &path);

// The journal mode and synchronous setting of a connection, for the report.
std::string durability(const RawDb &db);

// The record columns in field order, quoted for SQL: "ZeitAnfang", ...
std::string columnList(const Layout &layout);

// The columns a read selects to fill a record image: columnList, except that
// a blob field reads as the engine's image holds it, the record number when
// the field has content and null when not.
std::string readColumns(const Layout &layout);

// INSERT of one record, its fields bound as parameters 1..n.
std::string insertSql(const Layout &layout);

// Decodes result columns 0..n-1 (the fields in order) into a record image:
// null flags, numbers at their offsets, text converted to Windows-1252 and
// cut to the field's engine size as the engine does, a blob field's column
// of readColumns as its record number.
void decodeRow(const Layout &layout, sqlite3_stmt *stmt, unsigned char *image);
// Steps statement to its end decoding every row into image, then resets it;
// answers the number of rows.
int64_t decodeAll(const Layout &layout, RawStatement &statement, unsigned char *image);

// Binds parameters 1..n from a record image (text converted to UTF-8).
void bindImage(const Layout &layout, sqlite3_stmt *stmt, const unsigned char *image);

} // namespace bench
