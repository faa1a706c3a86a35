/*
 * Turns one field of a record image into its CSV text. The byte at the field's index in the image
 * says whether a value is present, and the field's type letter picks the conversion. Fixed-size
 * values are copied out of the image, while blob content comes from the caller.
 */
#include "tools/mti/Record.h"

#include "text/Cp1252.h"
#include "tools/mti/Values.h"

#include <bit>
#include <cstring>

namespace mti {

// Image values are little-endian; these copies rely on the machine being so.
static_assert(std::endian::native == std::endian::little);

namespace {

// Copies a T from the image at the field's offset. It gives zero when the engine size is smaller
// than T. memcpy also spares the read any alignment demand.
template <typename T>
T get(const unsigned char *image, const FieldInfo &field)
{
    T value{};
    if (field.size >= static_cast<int>(sizeof value))
        std::memcpy(&value, image + field.offset, sizeof value);
    return value;
}

} // namespace

bool isBlobType(char type)
{
    return type == 'L' || type == 'G' || type == 'M' || type == 'E';
}

std::optional<std::string> loadValue(const unsigned char *image, int index, const FieldInfo &field,
                                     const std::string &blobContent)
{
    if (image[index] == 0)
        return std::nullopt;
    switch (field.type) {
    case 'A':
    case 'I':
        return std::to_string(get<int32_t>(image, field));
    case 'B':
        return get<int16_t>(image, field) != 0 ? "TRUE" : "FALSE";
    case 'C':
    case 'F':
    case 'R':
        return formatNumber(get<double>(image, field));
    case 'D':
        return formatDateTime(get<double>(image, field));
    case 'S': {
        const char *text = reinterpret_cast<const char *>(image + field.offset);
        // strnlen stops at the field's size, so a text that fills the whole field without a
        // terminating zero still ends inside it.
        return cp1252::toUtf8(std::string_view(text, strnlen(text, field.size)));
    }
    case 'M':
    case 'E':
        return cp1252::toUtf8(blobContent);
    case 'L':
    case 'G':
        return formatHex(blobContent);
    default:
        return std::nullopt;
    }
}

} // namespace mti
