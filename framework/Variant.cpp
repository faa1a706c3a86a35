/*
 * Implements TVariant's conversions, element access, identity test and the VarCompare ordering.
 * Each To... function switches on the stored tag and reads the matching std::variant alternative,
 * with Float and DateTime sharing the double. A type that a function cannot handle leaves the
 * switch and reaches cannotConvert, while range failures go through overflow, so the two errors
 * carry different messages. VarCompare picks one conversion and applies it to both sides.
 */
#include "framework/Variant.h"

#include "framework/Exceptions.h"
#include "framework/Format.h"
#include "framework/Messages.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Raises the variant overflow message, naming the source and target types, for example "Double"
// and "Integer".
[[noreturn]] void overflow(TVarType from, TVarType to)
{
    throw EVariantError(FormatMessage(Messages().variantOverflow, {VarTypeName(from), VarTypeName(to)}));
}

// The nearest whole number, halves away from zero; false beyond 64 bits.
bool roundToInt64(double value, int64_t &result)
{
    if (!std::isfinite(value))
        return false;
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    double rounded = std::round(value);
    // 2^63 is exactly representable; everything below it converts.
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return false;
    result = static_cast<int64_t>(rounded);
    return true;
}

template <typename T> int order(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

int compareBytes(const std::string &a, const std::string &b)
{
    size_t common = std::min(a.size(), b.size());
    // memcmp compares bytes as unsigned char, so a byte above 0x7F sorts after every ASCII letter;
    // the zero guard keeps memcmp from being called with no bytes to compare.
    int byBytes = common ? std::memcmp(a.data(), b.data(), common) : 0; // unsigned bytes
    if (byBytes != 0)
        return byBytes < 0 ? -1 : 1;
    return order(a.size(), b.size());
}

} // namespace

const char *VarTypeName(TVarType type)
{
    switch (type) {
    case TVarType::Empty: return "Empty";
    case TVarType::Null: return "Null";
    case TVarType::Boolean: return "Boolean";
    case TVarType::Integer: return "Integer";
    case TVarType::Float: return "Double";
    case TVarType::Currency: return "Currency";
    case TVarType::DateTime: return "Date";
    case TVarType::String: return "String";
    case TVarType::Array: return "Array";
    }
    return "Unknown";
}

TVariant TVariant::Null()
{
    TVariant v;
    // Only the tag changes; FValue stays monostate, as in an empty variant.
    v.FType = TVarType::Null;
    return v;
}

TVariant TVariant::FromDateTime(TDateTime value)
{
    // The value is stored through the double constructor and then retagged, so it lives in the
    // double alternative that ToDateTime and the other conversions read for DateTime.
    TVariant v(value);
    v.FType = TVarType::DateTime;
    return v;
}

void TVariant::cannotConvert(TVarType target) const
{
    throw EVariantError(FormatMessage(Messages().variantConvert, {VarTypeName(FType), VarTypeName(target)}));
}

bool TVariant::ToBoolean() const
{
    switch (FType) {
    case TVarType::Empty: return false;
    case TVarType::Boolean: return std::get<bool>(FValue);
    case TVarType::Integer: return std::get<int64_t>(FValue) != 0;
    case TVarType::Float:
    case TVarType::DateTime: return std::get<double>(FValue) != 0;
    case TVarType::Currency: return std::get<Currency>(FValue).value != 0;
    case TVarType::String: {
        bool result = false;
        // TryStrToBool decides the text's value; a text it rejects falls out of the switch and
        // raises the conversion error.
        if (TryStrToBool(std::get<std::string>(FValue), result))
            return result;
        break;
    }
    default: break;
    }
    cannotConvert(TVarType::Boolean);
}

int64_t TVariant::ToInt64() const
{
    int64_t result = 0;
    switch (FType) {
    case TVarType::Empty: return 0;
    case TVarType::Boolean: return std::get<bool>(FValue) ? 1 : 0;
    case TVarType::Integer: return std::get<int64_t>(FValue);
    case TVarType::Float:
    case TVarType::DateTime:
        // Float and DateTime both round, so the date-time 45000.75 becomes the integer 45001.
        if (!roundToInt64(std::get<double>(FValue), result))
            overflow(FType, TVarType::Integer);
        return result;
    case TVarType::Currency: {
        int64_t scaled = std::get<Currency>(FValue).value;
        // A Currency holds its value times kScale, and integer division truncates toward zero, so
        // the remainder keeps the sign. For example, -2.5 is stored as -2.5·kScale: whole is -2
        // and rest is -kScale/2, which meets the second test and gives -3, halves away from zero
        // as for doubles.
        int64_t whole = scaled / Currency::kScale;
        int64_t rest = scaled % Currency::kScale;
        if (rest >= Currency::kScale / 2)
            ++whole;
        else if (rest <= -Currency::kScale / 2)
            --whole;
        return whole;
    }
    case TVarType::String: {
        const std::string &text = std::get<std::string>(FValue);
        // Integer text is tried first, so a large whole number keeps all 64 bits. Only after that
        // is the text read as a float and rounded, so "2,5" under German settings gives 3.
        if (TryStrToInt64(text, result))
            return result;
        double number = 0;
        if (TryStrToFloat(text, number)) {
            if (!roundToInt64(number, result))
                overflow(FType, TVarType::Integer);
            return result;
        }
        break;
    }
    default: break;
    }
    cannotConvert(TVarType::Integer);
}

int32_t TVariant::ToInteger() const
{
    // The value is converted at 64 bits first and narrowed afterwards, so a Double of 3e9 passes
    // rounding but fails here with the overflow error naming Double and Integer.
    int64_t wide = ToInt64();
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        overflow(FType, TVarType::Integer);
    return static_cast<int32_t>(wide);
}

double TVariant::ToFloat() const
{
    switch (FType) {
    case TVarType::Empty: return 0;
    case TVarType::Boolean: return std::get<bool>(FValue) ? 1 : 0;
    case TVarType::Integer: return static_cast<double>(std::get<int64_t>(FValue));
    case TVarType::Float:
    case TVarType::DateTime: return std::get<double>(FValue);
    case TVarType::Currency: return std::get<Currency>(FValue).ToDouble();
    case TVarType::String: {
        double result = 0;
        if (TryStrToFloat(std::get<std::string>(FValue), result))
            return result;
        break;
    }
    default: break;
    }
    cannotConvert(TVarType::Float);
}

Currency TVariant::ToCurrency() const
{
    switch (FType) {
    case TVarType::Empty: return {};
    case TVarType::Boolean: return {std::get<bool>(FValue) ? Currency::kScale : 0};
    case TVarType::Integer: {
        int64_t value = std::get<int64_t>(FValue);
        // The bounds come from dividing the limits by kScale, so the multiplication below cannot
        // overflow.
        if (value > std::numeric_limits<int64_t>::max() / Currency::kScale ||
            value < std::numeric_limits<int64_t>::min() / Currency::kScale)
            overflow(FType, TVarType::Currency);
        return {value * Currency::kScale};
    }
    case TVarType::Float:
    case TVarType::DateTime:
        // FromDouble reports a value out of range as EConvertError, and it is raised again as a
        // variant overflow. overflow never returns, so control does not fall into the next case.
        try {
            return Currency::FromDouble(std::get<double>(FValue));
        } catch (const EConvertError &) {
            overflow(FType, TVarType::Currency);
        }
    case TVarType::Currency: return std::get<Currency>(FValue);
    case TVarType::String: {
        Currency result;
        if (TryStrToCurr(std::get<std::string>(FValue), result))
            return result;
        break;
    }
    default: break;
    }
    cannotConvert(TVarType::Currency);
}

TDateTime TVariant::ToDateTime() const
{
    switch (FType) {
    case TVarType::Empty: return 0;
    case TVarType::Integer: return static_cast<double>(std::get<int64_t>(FValue));
    case TVarType::Float:
    case TVarType::DateTime: return std::get<double>(FValue);
    case TVarType::Currency: return std::get<Currency>(FValue).ToDouble();
    case TVarType::String: {
        // A date or time text, else a day count.
        const std::string &text = std::get<std::string>(FValue);
        TDateTime result = 0;
        // Both attempts follow the global FormatSettings; a plain number such as "45000.5" under
        // English settings is taken as a day count.
        if (TryStrToDateTime(text, result) || TryStrToFloat(text, result))
            return result;
        break;
    }
    default: break;
    }
    cannotConvert(TVarType::DateTime);
}

std::string TVariant::ToString() const
{
    switch (FType) {
    case TVarType::Empty: return {};
    case TVarType::Boolean: return std::get<bool>(FValue) ? Messages().trueText : Messages().falseText;
    case TVarType::Integer: return IntToStr(std::get<int64_t>(FValue));
    case TVarType::Float: return FloatToStr(std::get<double>(FValue));
    case TVarType::Currency: return CurrToStr(std::get<Currency>(FValue));
    case TVarType::DateTime: return DateTimeToStr(std::get<double>(FValue));
    case TVarType::String: return std::get<std::string>(FValue);
    // Null and Array reach cannotConvert here; VarToStr is the form that maps null to "".
    default: break;
    }
    cannotConvert(TVarType::String);
}

const std::string &TVariant::StringRef() const
{
    if (FType != TVarType::String)
        cannotConvert(TVarType::String);
    return std::get<std::string>(FValue);
}

std::string &TVariant::StringRef()
{
    // The const overload does the type check, and casting its result back is valid because *this
    // is non-const here.
    return const_cast<std::string &>(std::as_const(*this).StringRef());
}

const std::vector<TVariant> &TVariant::Items() const
{
    if (FType != TVarType::Array)
        throw EVariantError(Messages().variantInvalidOp);
    return std::get<std::vector<TVariant>>(FValue);
}

size_t TVariant::ArrayLength() const { return Items().size(); }

const TVariant &TVariant::operator[](size_t index) const
{
    const std::vector<TVariant> &items = Items();
    if (index >= items.size())
        throw EVariantError(Messages().variantArrayIndex);
    return items[index];
}

TVariant &TVariant::operator[](size_t index)
{
    return const_cast<TVariant &>(std::as_const(*this)[index]);
}

bool TVariant::SameAs(const TVariant &other) const
{
    if (FType != other.FType)
        return false;
    // Arrays are handled before the switch because they compare element by element, recursing into
    // nested arrays.
    if (FType == TVarType::Array) {
        const auto &a = std::get<std::vector<TVariant>>(FValue);
        const auto &b = std::get<std::vector<TVariant>>(other.FValue);
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!a[i].SameAs(b[i]))
                return false;
        return true;
    }
    switch (FType) {
    case TVarType::Boolean: return std::get<bool>(FValue) == std::get<bool>(other.FValue);
    case TVarType::Integer: return std::get<int64_t>(FValue) == std::get<int64_t>(other.FValue);
    case TVarType::Float:
    // This is plain ==, so a NaN is never the same as itself, and 0.0 is the same as -0.0.
    case TVarType::DateTime: return std::get<double>(FValue) == std::get<double>(other.FValue);
    case TVarType::Currency: return std::get<Currency>(FValue) == std::get<Currency>(other.FValue);
    case TVarType::String: return std::get<std::string>(FValue) == std::get<std::string>(other.FValue);
    default: return true; // empty, null
    }
}

std::string VarToStr(const TVariant &value) { return value.IsNull() ? std::string() : value.ToString(); }

int VarCompare(const TVariant &left, const TVariant &right)
{
    const TVarType l = left.Type();
    const TVarType r = right.Type();
    auto either = [&](TVarType t) { return l == t || r == t; };

    // Arrays are refused before the null rule is applied, so an array compared against null still
    // raises.
    if (either(TVarType::Array))
        throw EVariantError(Messages().variantInvalidOp);
    // Each side reduces to whether it is non-null, so null against an integer is order(false,
    // true) = -1, and two nulls give 0.
    if (either(TVarType::Null))
        return order(l != TVarType::Null, r != TVarType::Null);
    // The order of these tests is the rule order: a date-time against a currency compares as
    // date-times, and a currency against a text converts the text with ToCurrency.
    if (either(TVarType::DateTime))
        return order(left.ToDateTime(), right.ToDateTime());
    if (either(TVarType::Currency))
        return order(left.ToCurrency(), right.ToCurrency());
    if (l == TVarType::String && r == TVarType::String)
        return compareBytes(left.StringRef(), right.StringRef());
    bool textOrBool = (l == TVarType::String || l == TVarType::Boolean) &&
                      (r == TVarType::String || r == TVarType::Boolean);
    // Text against a boolean: "False" versus True gives order(false, true) = -1.
    if (textOrBool)
        return order(left.ToBoolean(), right.ToBoolean());
    bool intOrBool = (l == TVarType::Integer || l == TVarType::Boolean) &&
                     (r == TVarType::Integer || r == TVarType::Boolean);
    if (intOrBool)
        return order(left.ToInt64(), right.ToInt64());
    // Every remaining mix compares as doubles, for example integer with float, empty with text, or
    // integer with text. Under German settings, 1 against "1,0" gives 0.
    return order(left.ToFloat(), right.ToFloat());
}
