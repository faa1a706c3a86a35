// Record images: moving field values between a row of the file and the byte
// image that callers see.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Schema.h"
#include "engine/Sql.h"

namespace mt {

// The columns a row is read with: rid, then one per field (for a blob field
// whether it has content), starting at column 0.
std::string rowColumns(const Schema &schema);

// Fills image from a row read with rowColumns() (column 0 is rid).
void decodeRow(const Schema &schema, const Statement &row, uint8_t *image);

// Every field null, every byte zero.
void blankImage(const Schema &schema, uint8_t *image);

// The value a field of an image stands for in the file (null when its
// not-null byte is 0).  Throws Error for a value the file cannot hold.
Value fieldValue(const Schema &schema, int field, const uint8_t *image);

} // namespace mt
