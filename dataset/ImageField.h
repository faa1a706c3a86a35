// A field's value in an engine record image, for a reader that takes the
// records of a table straight from the engine (TDidoZazuz::ReadThrough)
// rather than through record buffers and field objects.  Each reader gives
// what the table's own field object of the engine's type gives for the same
// record: a null field reads as 0, day zero or an empty text.
#pragma once

#include "framework/Convert.h"

#include <cstdint>
#include <string>
#include <string_view>

class TImageField {
public:
    // Field number index (from 0) of a table, at offset in the image, of
    // engine size size and type letter type.
    TImageField(std::string name, int index, int offset, int size, char type);

    bool IsNull(const uint8_t *image) const { return image[FIndex] == 0; }
    // A whole-number field (I, A).
    int32_t AsInteger(const uint8_t *image) const;
    // A number or currency field (F, R, C).
    double AsFloat(const uint8_t *image) const;
    Currency AsCurrency(const uint8_t *image) const;
    // A date-time field (D).  A stored value outside the years 1 to 9999
    // raises EConvertError, as the field object does.
    TDateTime AsDateTime(const uint8_t *image) const;
    // A text field (S): the Windows-1252 text up to its end, inside image.
    std::string_view AsText(const uint8_t *image) const;

private:
    std::string FName;
    int FIndex;
    int FOffset;
    int FSize;
    char FType;

    // Raises the field objects' "cannot be read as" error unless the type is
    // one of letters.
    void require(std::string_view letters, const char *typeName) const;
    // The fixed-size value stored at the field's place; zero when null.
    template <class T> T stored(const uint8_t *image) const;
};
