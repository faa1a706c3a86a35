/*
 * Reads one field's value straight from an engine record image. Each reader first checks the type
 * letter with require, then takes the fixed bytes at FOffset through stored. For a null field,
 * marked by a zero byte at FIndex, stored gives zero.
 */
#include "dataset/ImageField.h"

#include "dataset/FieldConversion.h"
#include "framework/Exceptions.h"
#include "framework/Format.h"
#include "framework/Messages.h"

#include <cstring>

TImageField::TImageField(std::string name, int index, int offset, int size, char type)
    : FName(std::move(name)), FIndex(index), FOffset(offset), FSize(size), FType(type)
{
}

void TImageField::require(std::string_view letters, const char *typeName) const
{
    // For example, AsInteger on an 'F' field fails this check, because "IA" does not contain 'F'.
    if (letters.find(FType) == std::string_view::npos)
        throw EDatabaseError(FormatMessage(Messages().fieldTypeConvert, {FName, typeName}));
}

template <class T> T TImageField::stored(const uint8_t *image) const
{
    T value{};
    if (!IsNull(image))
        std::memcpy(&value, image + FOffset, sizeof value);
    return value;
}

int32_t TImageField::AsInteger(const uint8_t *image) const
{
    require("IA", "Integer");
    return stored<int32_t>(image);
}

double TImageField::AsFloat(const uint8_t *image) const
{
    require("FRC", "Float");
    return stored<double>(image);
}

Currency TImageField::AsCurrency(const uint8_t *image) const
{
    // This goes through AsFloat, so a 'C' field passes the "FRC" check, and Currency::FromDouble
    // decides the range.
    return Currency::FromDouble(AsFloat(image));
}

TDateTime TImageField::AsDateTime(const uint8_t *image) const
{
    require("D", "DateTime");
    // A null field reads as day zero and skips the conversion entirely.
    if (IsNull(image))
        return 0.0;
    // Through the field's own form, milliseconds, as a record buffer holds it.
    double milliseconds = 0;
    StoredDateTimeToField(stored<double>(image), ftDateTime, &milliseconds);
    return MSecsToDateTime(milliseconds);
}

std::string_view TImageField::AsText(const uint8_t *image) const
{
    require("S", "String");
    if (IsNull(image))
        return {};
    const auto *text = reinterpret_cast<const char *>(image + FOffset);
    // strnlen stops at the first zero or after FSize bytes, so the view never reaches past the
    // field, even when no terminator is present.
    return {text, strnlen(text, static_cast<size_t>(FSize))};
}
