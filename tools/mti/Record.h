// Field values in a record image, to and from the UTF-8 texts of CSV files.
// Blob fields (L, G, M, E) hold only a reference in the image; their content
// travels beside it, through MtBlob.
#pragma once

#include "tools/mti/Table.h"

#include <optional>
#include <string>
#include <string_view>

namespace mti {

bool isBlobType(char type);

// Converts text for field number index and stores it in image, marking the
// field not null.  A blob field's content goes to blobContent instead, in
// the engine's form.  Throws ValueError when the text does not fit the field.
void storeValue(unsigned char *image, int index, const FieldInfo &field, std::string_view text,
                std::string &blobContent);

// The field's value as CSV text, or nothing when it is null.  For a blob
// field blobContent is its content as the engine gave it.
std::optional<std::string> loadValue(const unsigned char *image, int index, const FieldInfo &field,
                                     const std::string &blobContent);

} // namespace mti
