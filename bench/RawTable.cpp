/*
 * Wraps a sqlite3 connection and prepared statement so that failures become std::runtime_error,
 * and converts between result rows and the engine's record image. A read prepares a SELECT of
 * readColumns, steps it, and hands each row to decodeRow. decodeRow fills one null flag byte per
 * field at the image's start and each value at its field's offset. bindImage goes the other way,
 * filling the parameters of insertSql from an image. A RawStatement keeps a reference to its
 * RawDb, so the connection must outlive every statement prepared on it.
 */
#include "bench/RawTable.h"

#include "bench/Image.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace bench {

RawDb::RawDb(const std::string &path, int flags)
{
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still hand back a connection, whose message is more specific than the
        // generic text for rc, so that message is preferred; the connection is closed before
        // throwing.
        std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        throw std::runtime_error("sqlite3_open_v2 " + path + ": " + text);
    }
}

RawDb::~RawDb()
{
    sqlite3_close(db_);
}

void RawDb::check(int rc, const char *what) const
{
    // SQLITE_ROW and SQLITE_DONE count as success, so the result of a step can pass through the
    // same check as other calls.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db_));
}

void RawDb::exec(const char *sql)
{
    check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql);
}

RawStatement::RawStatement(const RawDb &db, const std::string &sql) : db_(db)
{
    // A length of -1 reads sql up to its terminator; a failed prepare throws with the SQL text as
    // its label.
    db_.check(sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &stmt_, nullptr), sql.c_str());
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(stmt_);
}

bool RawStatement::step()
{
    int rc = sqlite3_step(stmt_);
    db_.check(rc, "sqlite3_step");
    return rc == SQLITE_ROW;
}

void RawStatement::reset()
{
    // Reset keeps the bound values, so a caller rebinds before the next step only what changes.
    sqlite3_reset(stmt_);
}

namespace {

std::string queryText(const RawDb &db, const char *sql)
{
    RawStatement query(db, sql);
    // Answers an empty string both when the query gives no row and when its first column is null.
    if (!query.step() || sqlite3_column_type(query.get(), 0) == SQLITE_NULL)
        return "";
    return reinterpret_cast<const char *>(sqlite3_column_text(query.get(), 0));
}

} // namespace

std::string storageFingerprint(const std::string &path)
{
    RawDb db(path);
    // The schema rows are sorted by name, so two files whose tables and indexes were created in a
    // different order still print the same.
    return queryText(db, "PRAGMA journal_mode") + " " + queryText(db, "PRAGMA page_size") + " " +
           queryText(db, "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_schema ORDER BY name)");
}

std::string durability(const RawDb &db)
{
    static const char *const levels[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
    std::string level = queryText(db, "PRAGMA synchronous");
    // synchronous reads back as a number: "1" gives levels[1], "NORMAL". A number outside 0..3 is
    // printed as read, and an empty answer gives -1 and prints empty.
    int n = level.empty() ? -1 : std::stoi(level);
    return "journal " + queryText(db, "PRAGMA journal_mode") + ", synchronous " +
           (n >= 0 && n < 4 ? levels[n] : level);
}

std::string columnList(const Layout &layout)
{
    std::string out;
    for (const FieldSlot &f : layout.fields)
        out += (out.empty() ? "\"" : ", \"") + cp1252::toUtf8(f.name) + "\"";
    return out;
}

std::string readColumns(const Layout &layout)
{
    std::string out;
    for (const FieldSlot &f : layout.fields) {
        const bool blob = f.type == 'M' || f.type == 'E' || f.type == 'L' || f.type == 'G';
        // A blob field named X becomes CASE WHEN "X" IS NOT NULL THEN rid END, so the row's rid
        // stands in for the content.
        out.append(out.empty() ? "" : ", ").append(blob ? "CASE WHEN \"" : "\"").append(cp1252::toUtf8(f.name));
        out.append(blob ? "\" IS NOT NULL THEN rid END" : "\"");
    }
    return out;
}

std::string insertSql(const Layout &layout)
{
    std::string values = "?";
    // One placeholder per field: three fields give "?, ?, ?".
    for (size_t i = 1; i < layout.fields.size(); ++i)
        values += ", ?";
    return "INSERT INTO mt_records(" + columnList(layout) + ") VALUES(" + values + ")";
}

void decodeRow(const Layout &layout, sqlite3_stmt *stmt, unsigned char *image)
{
    // Zeroing first leaves a null column with flag 0 and an all-zero slot, and gives text its
    // terminator.
    std::memset(image, 0, layout.recordSize);
    const int count = static_cast<int>(layout.fields.size());
    for (int i = 0; i < count; ++i) {
        if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
            continue;
        const FieldSlot &f = layout.fields[i];
        unsigned char *p = image + f.offset;
        // Flag byte i belongs to field i, so field offsets must lie past the flags.
        image[i] = 1;
        switch (f.type) {
        case 'A':
        case 'I':
        case 'M':
        case 'E':
        case 'L':
        case 'G':
            storeInt32(p, sqlite3_column_int(stmt, i));
            break;
        case 'B':
            // A boolean is stored as a 16-bit 0 or 1, whatever nonzero number the column holds.
            storeInt16(p, static_cast<int16_t>(sqlite3_column_int(stmt, i) != 0));
            break;
        case 'C':
        case 'D':
        case 'F':
        case 'R':
            storeDouble(p, sqlite3_column_double(stmt, i));
            break;
        case 'S': {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            std::string bytes = cp1252::fromUtf8(std::string_view(text, sqlite3_column_bytes(stmt, i)));
            // Keeps at most size-1 bytes, so a field of size 21 holds 20 bytes and the zeroed last
            // byte stays its terminator.
            std::memcpy(p, bytes.data(), std::min<size_t>(bytes.size(), f.size - 1));
            break;
        }
        default:
            // A null column is skipped before its type is looked at, so an unknown type throws
            // only on a row where that field has a value.
            throw std::runtime_error("field " + f.name + " has a type the benchmarks do not decode");
        }
    }
}

void bindImage(const Layout &layout, sqlite3_stmt *stmt, const unsigned char *image)
{
    const int count = static_cast<int>(layout.fields.size());
    for (int i = 0; i < count; ++i) {
        const FieldSlot &f = layout.fields[i];
        const unsigned char *p = image + f.offset;
        // Parameters are numbered from 1, hence i + 1 throughout.
        if (image[i] == 0) {
            sqlite3_bind_null(stmt, i + 1);
            continue;
        }
        // Blob types have no case here, so an image with such a field set throws.
        switch (f.type) {
        case 'A':
        case 'I':
            sqlite3_bind_int(stmt, i + 1, loadInt32(p));
            break;
        case 'B':
            sqlite3_bind_int(stmt, i + 1, loadInt16(p) != 0);
            break;
        case 'C':
        case 'D':
        case 'F':
        case 'R':
            sqlite3_bind_double(stmt, i + 1, loadDouble(p));
            break;
        case 'S': {
            const char *text = reinterpret_cast<const char *>(p);
            // strnlen stops at the field size when the text fills the field without a terminator;
            // SQLITE_TRANSIENT makes sqlite copy utf8, which ends with this case.
            std::string utf8 = cp1252::toUtf8(std::string_view(text, strnlen(text, f.size)));
            sqlite3_bind_text(stmt, i + 1, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            throw std::runtime_error("field " + f.name + " has a type the benchmarks do not encode");
        }
    }
}

int64_t decodeAll(const Layout &layout, RawStatement &statement, unsigned char *image)
{
    int64_t rows = 0;
    while (statement.step()) {
        decodeRow(layout, statement.get(), image);
        ++rows;
    }
    // Resetting lets the next pass run the same statement. The image holds only the last row.
    statement.reset();
    return rows;
}

} // namespace bench
