/*
 * Wraps SQLite's C calls so that any failure becomes a SqlError carrying the primary result code
 * and message text. A Statement either prepares and owns its statement, finalizing it when it
 * ends, or borrows a cached one, marking it in use and handing it back reset and unbound. Binders
 * check each result, column readers turn values into Value or byte views, and execute and queryInt
 * serve one-off SQL.
 */
#include "engine/Sql.h"

#include <sqlite3.h>

#include "text/Cp1252.h"

namespace mt {

namespace {

// SQLite passes both texts as UTF-8 with byte lengths, not NUL-terminated; each becomes
// Windows-1252 before the folded comparison, and SQLite orders by the sign of the result.
int compareFoldedUtf8(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return cp1252::compareFolded(
        cp1252::fromUtf8(std::string_view(static_cast<const char *>(a), static_cast<size_t>(lengthA))),
        cp1252::fromUtf8(std::string_view(static_cast<const char *>(b), static_cast<size_t>(lengthB))));
}

} // namespace

void addFoldedCollation(sqlite3 *db)
{
    // Registered for UTF-8 only, with no user data and no destructor.
    int rc = sqlite3_create_collation_v2(db, kFoldedCollation, SQLITE_UTF8, nullptr, compareFoldedUtf8, nullptr);
    if (rc != SQLITE_OK)
        throwSql(db, rc);
}

void throwSql(sqlite3 *db, int rc)
{
    // With a connection the message is its latest error; without one, only the generic text for
    // the code.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Masking keeps the primary code: an extended code of 2067 becomes 2067 & 0xFF = 19.
    throw SqlError{rc & 0xFF, text};
}

Statement::Statement(sqlite3 *db, const std::string &sql)
{
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        throwSql(db, rc);
}

Statement::Statement(sqlite3_stmt *borrowed, bool *inUse) : stmt_(borrowed), inUse_(inUse)
{
    *inUse_ = true;
}

Statement::~Statement()
{
    // A borrowed statement is reset and its bindings cleared so the next borrower starts clean; an
    // owned one is finalized.
    if (inUse_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        *inUse_ = false;
    } else {
        sqlite3_finalize(stmt_);
    }
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is copied before the reset, and the reset leaves the statement ready to run
    // again.
    sqlite3 *db = sqlite3_db_handle(stmt_);
    std::string text = sqlite3_errmsg(db);
    sqlite3_reset(stmt_);
    throw SqlError{rc & 0xFF, text};
}

void Statement::run()
{
    // Any rows produced are stepped past and dropped.
    while (step()) {
    }
}

static void checkBind(sqlite3_stmt *stmt, int rc)
{
    if (rc != SQLITE_OK)
        throwSql(sqlite3_db_handle(stmt), rc);
}

void Statement::bindInt(int index, int64_t value) { checkBind(stmt_, sqlite3_bind_int64(stmt_, index, value)); }
void Statement::bindDouble(int index, double value) { checkBind(stmt_, sqlite3_bind_double(stmt_, index, value)); }
void Statement::bindNull(int index) { checkBind(stmt_, sqlite3_bind_null(stmt_, index)); }

void Statement::bindText(int index, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
    checkBind(stmt_, sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

void Statement::bindBlob(int index, std::string_view bytes)
{
    checkBind(stmt_, sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

void Statement::bindValue(int index, const Value &value)
{
    switch (value.kind) {
    case Value::Null: bindNull(index); break;
    case Value::Integer: bindInt(index, value.integer); break;
    case Value::Real: bindDouble(index, value.real); break;
    case Value::Text: bindText(index, value.text); break;
    }
}

int Statement::columnType(int column) const { return sqlite3_column_type(stmt_, column); }
int64_t Statement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::columnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::columnText(int column) const
{
    return std::string(columnBytes(column));
}

std::string_view Statement::columnBytes(int column) const
{
    // A blob is read as a blob so that no text conversion touches it; the byte count is taken
    // after the pointer, which a conversion could change.
    const void *data = sqlite3_column_type(stmt_, column) == SQLITE_BLOB ? sqlite3_column_blob(stmt_, column)
                                                                         : sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string_view(static_cast<const char *>(data), static_cast<size_t>(size)) : std::string_view();
}

Value Statement::columnValue(int column) const
{
    Value value;
    switch (columnType(column)) {
    case SQLITE_INTEGER: value.kind = Value::Integer; value.integer = columnInt(column); break;
    case SQLITE_FLOAT: value.kind = Value::Real; value.real = columnDouble(column); break;
    case SQLITE_NULL: break;
    // Text and blob columns both become Text values, blob bytes kept unchanged.
    default: value.kind = Value::Text; value.text = columnText(column); break;
    }
    return value;
}

void execute(sqlite3 *db, const std::string &sql)
{
    char *message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message from sqlite3_exec belongs to the caller, so it is copied and then freed.
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqlError{rc & 0xFF, text};
    }
}

int64_t queryInt(sqlite3 *db, const std::string &sql)
{
    Statement statement(db, sql);
    // A query that returns no row gives 0, the same as a row holding 0.
    return statement.step() ? statement.columnInt(0) : 0;
}

} // namespace mt
