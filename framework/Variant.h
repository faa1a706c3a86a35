// A tagged value: empty, null, boolean, integer, floating-point, currency,
// date-time, text (Windows-1252) or an array of variants (multi-field keys).
//
// Conversions (the To... functions) follow these rules and raise
// EVariantError where a value does not convert:
//   - empty converts to false, 0, "" and day zero; null converts to nothing;
//   - a boolean is 1 or 0 as a number and "True" or "False" as text;
//   - a text converts by the global FormatSettings (StrToFloat, StrToInt,
//     StrToDateTime; as a boolean "True", "False" or a number);
//   - a floating-point number converts to an integer or currency by rounding,
//     halves away from zero; out of range raises the overflow error;
//   - an array converts to nothing.
#pragma once

#include "framework/Convert.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class TVarType { Empty, Null, Boolean, Integer, Float, Currency, DateTime, String, Array };

class TVariant {
public:
    TVariant() = default; // empty
    TVariant(bool value) : FType(TVarType::Boolean), FValue(value) {}
    TVariant(int32_t value) : FType(TVarType::Integer), FValue(int64_t{value}) {}
    TVariant(int64_t value) : FType(TVarType::Integer), FValue(value) {}
    TVariant(double value) : FType(TVarType::Float), FValue(value) {}
    TVariant(Currency value) : FType(TVarType::Currency), FValue(value) {}
    TVariant(std::string value) : FType(TVarType::String), FValue(std::move(value)) {}
    TVariant(std::string_view value) : TVariant(std::string(value)) {}
    TVariant(const char *value) : TVariant(std::string(value)) {}
    TVariant(std::vector<TVariant> items) : FType(TVarType::Array), FValue(std::move(items)) {}

    static TVariant Null();
    static TVariant FromDateTime(TDateTime value);

    TVarType Type() const { return FType; }
    bool IsEmpty() const { return FType == TVarType::Empty; }
    bool IsNull() const { return FType == TVarType::Null; }
    bool IsArray() const { return FType == TVarType::Array; }

    bool ToBoolean() const;
    int32_t ToInteger() const;
    int64_t ToInt64() const;
    double ToFloat() const;
    Currency ToCurrency() const;
    TDateTime ToDateTime() const;
    std::string ToString() const;
    // The text of a String value by reference: read without a copy, or
    // refilled in place so that its storage is reused.  EVariantError for any
    // other type (ToString converts those).
    const std::string &StringRef() const;
    std::string &StringRef();

    // Elements of an array, from 0.  EVariantError for a value that is no
    // array or an index outside it.
    size_t ArrayLength() const;
    const TVariant &operator[](size_t index) const;
    TVariant &operator[](size_t index);
    const std::vector<TVariant> &Items() const;

    // The same type and the same value (arrays element by element).  This is
    // identity, not the comparison of VarCompare: 1 and 1.0 are not the same.
    bool SameAs(const TVariant &other) const;

private:
    TVarType FType = TVarType::Empty;
    std::variant<std::monostate, bool, int64_t, double, Currency, std::string, std::vector<TVariant>>
        FValue;

    [[noreturn]] void cannotConvert(TVarType target) const;
};

// The name of a variant type as the conversion messages show it: Empty, Null,
// Boolean, Integer, Double, Currency, Date, String, Array.
const char *VarTypeName(TVarType type);

// The text of a value, "" for null.
std::string VarToStr(const TVariant &value);

// Orders two values, negative, zero or positive, by the first rule that
// applies:
//   1. null equals null and is smaller than every other value;
//   2. a date-time on either side: both as date-times (floating-point);
//   3. a currency on either side: both as currency;
//   4. two texts: byte by byte as unsigned values, then the shorter is the
//      smaller; case matters;
//   5. a text and a boolean, or two booleans: as booleans, False first;
//   6. an integer with an integer or a boolean: as integers;
//   7. anything else: as floating-point numbers.
// A conversion that fails raises EVariantError, as does an array.
int VarCompare(const TVariant &left, const TVariant &right);
