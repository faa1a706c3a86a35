#include "engine/Record.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include "text/Cp1252.h"

namespace mt {

std::string rowColumns(const Schema &schema)
{
    std::string columns = "rid";
    for (const Field &field : schema.fields)
        columns += ", " + (field.isBlob() ? "(" + field.column + " IS NOT NULL)" : field.column);
    return columns;
}

void blankImage(const Schema &schema, uint8_t *image)
{
    std::memset(image, 0, static_cast<size_t>(schema.recordSize));
}

// Runs for every row read, so each column is asked of the statement once, as
// a value whose type and content are then read directly; every
// sqlite3_column_ call checks the statement and the connection again.  The
// value is SQLite's unprotected kind, safe to read because a connection is
// used by one thread at a time.
void decodeRow(const Schema &schema, const Statement &row, uint8_t *image)
{
    sqlite3_stmt *stmt = row.handle();
    blankImage(schema, image);
    int32_t rid = static_cast<int32_t>(sqlite3_column_int64(stmt, 0));
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const Field &field = schema.fields[i];
        sqlite3_value *column = sqlite3_column_value(stmt, static_cast<int>(i) + 1);
        uint8_t *value = image + field.offset;
        if (field.isBlob()) {
            if (sqlite3_value_int64(column)) {
                image[i] = 1;
                std::memcpy(value, &rid, 4);
            }
            continue;
        }
        if (sqlite3_value_type(column) == SQLITE_NULL)
            continue;
        image[i] = 1;
        switch (field.type) {
        case 'A': case 'I': {
            int32_t v = static_cast<int32_t>(sqlite3_value_int64(column));
            std::memcpy(value, &v, 4);
            break;
        }
        case 'B': {
            int16_t v = sqlite3_value_int64(column) != 0 ? 1 : 0;
            std::memcpy(value, &v, 2);
            break;
        }
        case 'S': {
            // Text first, then its size: the size is of the text form.
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(column));
            size_t size = static_cast<size_t>(sqlite3_value_bytes(column));
            cp1252::fromUtf8(std::string_view(text ? text : "", text ? size : 0), reinterpret_cast<char *>(value),
                              static_cast<size_t>(field.size - 1));
            break;
        }
        default: {
            double v = sqlite3_value_double(column);
            std::memcpy(value, &v, 8);
        }
        }
    }
}

Value fieldValue(const Schema &schema, int index, const uint8_t *image)
{
    const Field &field = schema.fields[static_cast<size_t>(index)];
    Value result;
    if (image[index] == 0 || field.isBlob())
        return result;
    const uint8_t *value = image + field.offset;
    switch (field.type) {
    case 'A': case 'I': {
        int32_t v;
        std::memcpy(&v, value, 4);
        result.kind = Value::Integer;
        result.integer = v;
        break;
    }
    case 'B': {
        int16_t v;
        std::memcpy(&v, value, 2);
        result.kind = Value::Integer;
        result.integer = v != 0 ? 1 : 0;
        break;
    }
    case 'S': {
        const char *text = reinterpret_cast<const char *>(value);
        result.kind = Value::Text;
        result.text = cp1252::toUtf8(std::string_view(text, strnlen(text, static_cast<size_t>(field.size - 1))));
        break;
    }
    default: {
        double v;
        std::memcpy(&v, value, 8);
        if (std::isnan(v))
            fail("field '" + field.name + "' holds a value that is not a number");
        result.kind = Value::Real;
        result.real = v;
    }
    }
    return result;
}

} // namespace mt
