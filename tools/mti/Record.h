// Field values in a record image as the UTF-8 texts of CSV files.
// Blob fields (L, G, M, E) hold only a reference in the image; their content
// travels beside it, through MtBlob.
#pragma once

#include "tools/mti/Table.h"

#include <optional>
#include <string>

namespace mti {

bool isBlobType(char type);

// The field's value as CSV text, or nothing when it is null.  For a blob
// field blobContent is its content as the engine gave it.
std::optional<std::string> loadValue(const unsigned char *image, int index, const FieldInfo &field,
                                     const std::string &blobContent);

} // namespace mti
