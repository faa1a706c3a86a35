#include "tools/mti/Record.h"

#include "text/Cp1252.h"
#include "tools/mti/Error.h"
#include "tools/mti/Values.h"

#include <bit>
#include <cstring>

namespace mti {

// Image values are little-endian; these copies rely on the machine being so.
static_assert(std::endian::native == std::endian::little);

namespace {

template <typename T>
void put(unsigned char *image, const FieldInfo &field, T value)
{
    if (field.size < static_cast<int>(sizeof value))
        throw ValueError("cannot be stored in a field of " + std::to_string(field.size) + " bytes");
    std::memcpy(image + field.offset, &value, sizeof value);
}

template <typename T>
T get(const unsigned char *image, const FieldInfo &field)
{
    T value{};
    if (field.size >= static_cast<int>(sizeof value))
        std::memcpy(&value, image + field.offset, sizeof value);
    return value;
}

// Text for the engine: Windows-1252, where a zero byte would end it early.
std::string engineText(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        throw ValueError("holds a zero byte");
    return cp1252::fromUtf8(text);
}

} // namespace

bool isBlobType(char type)
{
    return type == 'L' || type == 'G' || type == 'M' || type == 'E';
}

void storeValue(unsigned char *image, int index, const FieldInfo &field, std::string_view text,
                std::string &blobContent)
{
    switch (field.type) {
    case 'A':
    case 'I':
        put(image, field, parseInteger(text));
        break;
    case 'B':
        put(image, field, static_cast<int16_t>(parseBoolean(text) ? 1 : 0));
        break;
    case 'C':
        put(image, field, parseCurrency(text));
        break;
    case 'D':
        put(image, field, parseDateTime(text));
        break;
    case 'F':
    case 'R':
        put(image, field, parseNumber(text));
        break;
    case 'S': {
        std::string value = engineText(text);
        if (static_cast<int>(value.size()) > field.size - 1)
            throw ValueError("is longer than " + std::to_string(field.size - 1) + " characters");
        std::memset(image + field.offset, 0, field.size);
        std::memcpy(image + field.offset, value.data(), value.size());
        break;
    }
    case 'M':
    case 'E':
        blobContent = engineText(text);
        break;
    case 'L':
    case 'G':
        blobContent = parseHex(text);
        break;
    default:
        throw ValueError(std::string("cannot be stored: fields of type ") + field.type +
                         " are not supported");
    }
    image[index] = 1;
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
