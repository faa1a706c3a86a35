// A thin layer over the SQLite C interface: errors as exceptions, statements
// that reset themselves, and the value type used for keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace mt {

struct SqlError {
    int code;         // SQLite's primary result code
    std::string text;
};

// One SQL value, as keys are compared in the file (text is UTF-8).
struct Value {
    enum Kind { Null, Integer, Real, Text } kind = Null;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};

class Statement {
public:
    // Prepares sql and owns the statement.
    Statement(sqlite3 *db, const std::string &sql);
    // Borrows a cached statement; it is reset, unbound and given back when
    // this object ends.
    Statement(sqlite3_stmt *borrowed, bool *inUse);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool step();      // true: a row is ready; false: done
    void run();       // steps once, expecting no row

    void bindInt(int index, int64_t value);
    void bindDouble(int index, double value);
    void bindText(int index, std::string_view utf8);
    void bindBlob(int index, std::string_view bytes);
    void bindNull(int index);
    void bindValue(int index, const Value &value);

    int columnType(int column) const; // SQLITE_INTEGER ... SQLITE_NULL
    int64_t columnInt(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;
    std::string_view columnBytes(int column) const; // text or blob, valid until the next step
    Value columnValue(int column) const;
    // For a reader that decodes whole rows at once.
    sqlite3_stmt *handle() const { return stmt_; }

private:
    sqlite3_stmt *stmt_ = nullptr;
    bool *inUse_ = nullptr; // set for a borrowed statement
};

// The collation that compares texts of the file without regard to letter
// case, as the program means it: both sides are taken as Windows-1252 and
// every letter of it is folded (the built-in NOCASE folds A to Z only).
// Only queries name it; no stored index or table does, so the file stays
// readable without it.
inline constexpr const char *kFoldedCollation = "MT_FOLDED";
void addFoldedCollation(sqlite3 *db);

void execute(sqlite3 *db, const std::string &sql);
int64_t queryInt(sqlite3 *db, const std::string &sql);
[[noreturn]] void throwSql(sqlite3 *db, int rc);

} // namespace mt
