/*
 * Concrete field classes for text, whole numbers, booleans, floats, currency, dates and times.
 * Each reads the value through GetData into a local of its storage form: a zero-terminated text
 * buffer of Size+1 bytes, int32, int16, double, or the date and time parts of a time stamp. It
 * then converts that value to the requested text, number, date-time or variant. Blank text and
 * null or empty variants clear the field, and a null field reads as zero, false or "". Minimum and
 * maximum limits apply only when at least one of them is nonzero.
 */
#include "framework/Fields.h"

#include "framework/DataSet.h"
#include "framework/Format.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool isBlank(std::string_view text) {
    // An empty text is blank too: find_first_not_of returns npos, so "" and "   " are blank while
    // " 1" is not.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

[[noreturn]] void rangeError(const TField &field, const std::string &value, const std::string &min,
                             const std::string &max) {
    // The message arguments are the offending value, the field's display name, then the lower and
    // upper limit, in that order.
    throw EDatabaseError(
        FormatMessage(Messages().fieldRangeError, {value, field.DisplayName(), min, max}));
}

// Rounds halves away from zero to a 32-bit integer; false when out of range.
bool roundToInt32(double value, int32_t &result) {
    // NaN and infinities are refused before rounding, because casting them to int32 would be
    // undefined.
    if (!std::isfinite(value))
        return false;
    const double rounded = std::round(value);
    // 2147483647.4 rounds to 2147483647 and passes, while 2147483647.5 rounds to 2147483648 and is
    // refused.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return false;
    result = static_cast<int32_t>(rounded);
    return true;
}

} // namespace

// ---- TStringField ---------------------------------------------------------------

TStringField::TStringField(TComponent *owner) : TField(owner, ftString) { SetSize(20); }

std::string TStringField::AsString() const {
    std::string buffer;
    ReadString(buffer);
    return buffer;
}

bool TStringField::ReadString(std::string &buffer) const {
    // Shrinking and regrowing within the capacity keeps the storage.
    buffer.resize(static_cast<size_t>(Size()) + 1);
    if (!GetData(buffer.data())) {
        buffer.clear();
        return false;
    }
    // The dataset's bytes are cut at the first zero byte, dropping the padding that SetAsString
    // adds.
    buffer.resize(std::strlen(buffer.c_str()));
    return true;
}

void TStringField::SetAsString(std::string_view value) {
    // The value ends at a zero byte and keeps at most Size characters.
    const size_t end = std::min(value.find('\0'), value.size());
    std::string buffer(value.substr(0, std::min(end, static_cast<size_t>(Size()))));
    // With Size 5, "abcdefg" becomes "abcde" plus one zero byte; shorter text is zero-padded to
    // Size+1 bytes, so the dataset always receives a full-width buffer.
    buffer.resize(static_cast<size_t>(Size()) + 1, '\0');
    SetData(buffer.data());
}

int32_t TStringField::AsInteger() const {
    const std::string text = AsString();
    // Blank text reads as 0 instead of an error; any other text that is not a number raises from
    // StrToInt.
    return isBlank(text) ? 0 : StrToInt(text);
}

void TStringField::SetAsInteger(int32_t value) { SetAsString(IntToStr(value)); }

double TStringField::AsFloat() const {
    const std::string text = AsString();
    return isBlank(text) ? 0.0 : StrToFloat(text);
}

void TStringField::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }

TDateTime TStringField::AsDateTime() const {
    const std::string text = AsString();
    // Blank text reads as 0.0, the date-time of day zero.
    return isBlank(text) ? 0.0 : StrToDateTime(text);
}

void TStringField::SetAsDateTime(TDateTime value) { SetAsString(DateTimeToStr(value)); }

bool TStringField::AsBoolean() const {
    const std::string text = AsString();
    if (isBlank(text))
        return false;
    bool result = false;
    // Text that is neither blank nor recognised by TryStrToBool raises EConvertError naming the
    // text and the field.
    if (!TryStrToBool(text, result))
        throw EConvertError(FormatMessage(Messages().invalidBoolText, {text, DisplayName()}));
    return result;
}

void TStringField::SetAsBoolean(bool value) {
    // The message texts are stored through SetAsString, so a field shorter than them keeps only
    // their first Size characters.
    SetAsString(value ? Messages().trueText : Messages().falseText);
}

TVariant TStringField::AsVariant() const {
    std::string text;
    // A null field gives a Null variant rather than an empty string, so the two stay distinct.
    return ReadString(text) ? TVariant(std::move(text)) : TVariant::Null();
}

void TStringField::SetAsVariant(const TVariant &value) {
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsString(value.ToString());
}

// ---- TIntegerField ----------------------------------------------------------------

TIntegerField::TIntegerField(TComponent *owner) : TIntegerField(owner, ftInteger) {}

TIntegerField::TIntegerField(TComponent *owner, TFieldType dataType) : TField(owner, dataType) {}

int32_t TIntegerField::AsInteger() const {
    int32_t value = 0;
    return GetData(&value) ? value : 0;
}

void TIntegerField::SetAsInteger(int32_t value) {
    // Limits of 0 and 0 mean no range at all. With limits 1 and 10, the value 11 raises with "11",
    // "1" and "10".
    if ((FMinValue != 0 || FMaxValue != 0) && (value < FMinValue || value > FMaxValue))
        rangeError(*this, IntToStr(value), IntToStr(FMinValue), IntToStr(FMaxValue));
    SetData(&value);
}

std::string TIntegerField::AsString() const {
    int32_t value = 0;
    return GetData(&value) ? IntToStr(value) : std::string();
}

void TIntegerField::SetAsString(std::string_view value) {
    if (isBlank(value))
        Clear();
    else
        SetAsInteger(StrToInt(value));
}

double TIntegerField::AsFloat() const { return AsInteger(); }

void TIntegerField::SetAsFloat(double value) {
    int32_t whole = 0;
    // 2.5 becomes 3 and -2.5 becomes -3, and SetAsInteger then applies the field's limits to the
    // result.
    if (!roundToInt32(value, whole)) {
        const bool limited = FMinValue != 0 || FMaxValue != 0;
        // A value beyond int32 reports the field's limits when it has any, otherwise the int32
        // bounds.
        rangeError(*this, FloatToStr(value),
                   IntToStr(limited ? FMinValue : std::numeric_limits<int32_t>::min()),
                   IntToStr(limited ? FMaxValue : std::numeric_limits<int32_t>::max()));
    }
    SetAsInteger(whole);
}

// Currency is a scaled integer, so 7 becomes 7 * kScale; a null field gives 0.
Currency TIntegerField::AsCurrency() const { return Currency{int64_t{AsInteger()} * Currency::kScale}; }

// The amount passes through double and is then rounded to a whole number by SetAsFloat.
void TIntegerField::SetAsCurrency(Currency value) { SetAsFloat(value.ToDouble()); }

TVariant TIntegerField::AsVariant() const {
    int32_t value = 0;
    return GetData(&value) ? TVariant(value) : TVariant::Null();
}

void TIntegerField::SetAsVariant(const TVariant &value) {
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsInteger(value.ToInteger());
}

std::string TIntegerField::GetText(bool displayText) const {
    int32_t value = 0;
    if (!GetData(&value))
        return {};
    const std::string &format = displayText ? DisplayFormat() : EditFormat();
    // FormatFloat receives the integer widened to double.
    return format.empty() ? IntToStr(value) : FormatFloat(format, value);
}

TAutoIncField::TAutoIncField(TComponent *owner) : TIntegerField(owner, ftAutoInc) {}

// ---- TBooleanField ----------------------------------------------------------------

TBooleanField::TBooleanField(TComponent *owner) : TField(owner, ftBoolean) {
    SetDisplayValues(Messages().trueText + ";" + Messages().falseText);
}

void TBooleanField::SetDisplayValues(std::string value) {
    // "Yes;No" gives "Yes" and "No". "Yes" alone leaves the false text empty. "Yes;No;Maybe" makes
    // the false text "No;Maybe", since only the first ';' splits.
    const size_t split = value.find(';');
    FTrueText = value.substr(0, split);
    FFalseText = split == std::string::npos ? std::string() : value.substr(split + 1);
    FDisplayValues = std::move(value);
}

bool TBooleanField::AsBoolean() const {
    int16_t value = 0;
    // The value is stored as int16, and any nonzero value reads as true; a null field reads as
    // false.
    return GetData(&value) && value != 0;
}

void TBooleanField::SetAsBoolean(bool value) {
    const int16_t stored = value ? 1 : 0;
    SetData(&stored);
}

std::string TBooleanField::AsString() const {
    int16_t value = 0;
    if (!GetData(&value))
        return {};
    return value != 0 ? FTrueText : FFalseText;
}

void TBooleanField::SetAsString(std::string_view value) {
    if (isBlank(value)) {
        Clear();
        return;
    }
    // Each text is matched against the display text first, then the message text. An empty display
    // text is skipped, and true is tested first, so it wins when both texts are equal.
    if ((!FTrueText.empty() && cp1252::equalFolded(value, FTrueText)) ||
        cp1252::equalFolded(value, Messages().trueText))
        SetAsBoolean(true);
    else if ((!FFalseText.empty() && cp1252::equalFolded(value, FFalseText)) ||
             cp1252::equalFolded(value, Messages().falseText))
        SetAsBoolean(false);
    else
        throw EConvertError(
            FormatMessage(Messages().invalidBoolText, {std::string(value), DisplayName()}));
}

TVariant TBooleanField::AsVariant() const {
    int16_t value = 0;
    return GetData(&value) ? TVariant(value != 0) : TVariant::Null();
}

void TBooleanField::SetAsVariant(const TVariant &value) {
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsBoolean(value.ToBoolean());
}

// ---- TFloatField ------------------------------------------------------------------

TFloatField::TFloatField(TComponent *owner) : TFloatField(owner, ftFloat) {}

TFloatField::TFloatField(TComponent *owner, TFieldType dataType) : TField(owner, dataType) {}

double TFloatField::AsFloat() const {
    double value = 0;
    return GetData(&value) ? value : 0.0;
}

void TFloatField::SetAsFloat(double value) {
    // Infinities and NaN raise invalidFloat before the range check; the range rule is the same as
    // for integers.
    if (!std::isfinite(value))
        throw EConvertError(FormatMessage(Messages().invalidFloat, {FloatToStr(value)}));
    if ((FMinValue != 0 || FMaxValue != 0) && (value < FMinValue || value > FMaxValue))
        rangeError(*this, FloatToStr(value), FloatToStr(FMinValue), FloatToStr(FMaxValue));
    SetData(&value);
}

std::string TFloatField::AsString() const {
    double value = 0;
    return GetData(&value) ? FloatToStr(value) : std::string();
}

void TFloatField::SetAsString(std::string_view value) {
    if (isBlank(value))
        Clear();
    else
        SetAsFloat(StrToFloat(value));
}

int32_t TFloatField::AsInteger() const {
    const double value = AsFloat();
    int32_t whole = 0;
    // A null field reads as 0. 2.5 gives 3, and values beyond int32 raise invalidInteger.
    if (!roundToInt32(value, whole))
        throw EConvertError(FormatMessage(Messages().invalidInteger, {FloatToStr(value)}));
    return whole;
}

void TFloatField::SetAsInteger(int32_t value) { SetAsFloat(value); }

Currency TFloatField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }

void TFloatField::SetAsCurrency(Currency value) { SetAsFloat(value.ToDouble()); }

TVariant TFloatField::AsVariant() const {
    double value = 0;
    return GetData(&value) ? TVariant(value) : TVariant::Null();
}

void TFloatField::SetAsVariant(const TVariant &value) {
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsFloat(value.ToFloat());
}

std::string TFloatField::GetText(bool displayText) const {
    double value = 0;
    if (!GetData(&value))
        return {};
    const std::string &format = displayText ? DisplayFormat() : EditFormat();
    return format.empty() ? FloatToStr(value) : FormatFloat(format, value);
}

TCurrencyField::TCurrencyField(TComponent *owner) : TFloatField(owner, ftCurrency) {}

void TCurrencyField::SetAsFloat(double value) {
    // An amount beyond the currency's range would be stored, and every later
    // read of it as a value (a filter, a locate, the variant) would fail: it
    // is refused here with the error that read would give.
    if (std::isfinite(value))
        Currency::FromDouble(value);
    TFloatField::SetAsFloat(value);
}

TVariant TCurrencyField::AsVariant() const {
    double value = 0;
    // The stored double is turned into a Currency variant, so an amount beyond the currency's
    // range raises here.
    return GetData(&value) ? TVariant(Currency::FromDouble(value)) : TVariant::Null();
}

// ---- TDateTimeField ---------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent *owner) : TDateTimeField(owner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent *owner, TFieldType dataType) : TField(owner, dataType) {}

// Date-time values are stored as a double of milliseconds; date and time fields store one 4-byte
// part of the time stamp.
int TDateTimeField::DataSize() const { return DataType() == ftDateTime ? 8 : 4; }

bool TDateTimeField::readDateTime(TDateTime &value) const {
    value = 0.0;
    TTimeStamp stamp;
    // Presetting the date part gives a time field, which fills only stamp.Time, a date for
    // TimeStampToDateTime.
    stamp.Date = kDateDelta;
    switch (DataType()) {
    case ftDate:
        if (!GetData(&stamp.Date))
            return false;
        break;
    case ftTime:
        if (!GetData(&stamp.Time))
            return false;
        break;
    default: {
        double total = 0;
        if (!GetData(&total))
            return false;
        value = MSecsToDateTime(total);
        return true;
    }
    }
    value = TimeStampToDateTime(stamp);
    return true;
}

TDateTime TDateTimeField::AsDateTime() const {
    TDateTime value = 0.0;
    // The result is ignored, so a null field reads as 0.0.
    readDateTime(value);
    return value;
}

void TDateTimeField::SetAsDateTime(TDateTime value) {
    TTimeStamp stamp;
    // A value TryDateTimeToTimeStamp cannot convert raises invalidDateTime. A date field then
    // stores only the day part, a time field only the time part, and a date-time field the total
    // milliseconds.
    if (!TryDateTimeToTimeStamp(value, stamp))
        throw EConvertError(FormatMessage(Messages().invalidDateTime, {FloatToStr(value)}));
    switch (DataType()) {
    case ftDate:
        SetData(&stamp.Date);
        break;
    case ftTime:
        SetData(&stamp.Time);
        break;
    default: {
        const double total = TimeStampToMSecs(stamp);
        SetData(&total);
        break;
    }
    }
}

std::string TDateTimeField::defaultText(TDateTime value) const {
    switch (DataType()) {
    case ftDate: return DateToStr(value);
    case ftTime: return TimeToStr(value);
    default: return DateTimeToStr(value);
    }
}

std::string TDateTimeField::AsString() const {
    TDateTime value = 0.0;
    return readDateTime(value) ? defaultText(value) : std::string();
}

void TDateTimeField::SetAsString(std::string_view value) {
    if (isBlank(value)) {
        Clear();
        return;
    }
    // The parser follows the type, so a time field parses its text with StrToTime.
    switch (DataType()) {
    case ftDate: SetAsDateTime(StrToDate(value)); break;
    case ftTime: SetAsDateTime(StrToTime(value)); break;
    default: SetAsDateTime(StrToDateTime(value)); break;
    }
}

// The raw TDateTime number: whole days plus the fraction of a day.
double TDateTimeField::AsFloat() const { return AsDateTime(); }

void TDateTimeField::SetAsFloat(double value) { SetAsDateTime(value); }

TVariant TDateTimeField::AsVariant() const {
    TDateTime value = 0.0;
    return readDateTime(value) ? TVariant::FromDateTime(value) : TVariant::Null();
}

void TDateTimeField::SetAsVariant(const TVariant &value) {
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else
        SetAsDateTime(value.ToDateTime());
}

std::string TDateTimeField::GetText(bool displayText) const {
    TDateTime value = 0.0;
    if (!readDateTime(value))
        return {};
    const std::string &format = displayText ? DisplayFormat() : EditFormat();
    // A non-empty format is used for any value, including the day-zero case below.
    if (!format.empty())
        return FormatDateTime(format, value);
    // A value on day zero is a time of day and is edited as one.  The default
    // text shows midnight there as the date of day zero ("30.12.1899"), which
    // no time mask can take, so a window starting at 00:00 could not be edited.
    if (!displayText && DataType() == ftDateTime && value >= 0 && value < 1)
        return TimeToStr(value);
    return defaultText(value);
}

TDateField::TDateField(TComponent *owner) : TDateTimeField(owner, ftDate) {}

TTimeField::TTimeField(TComponent *owner) : TDateTimeField(owner, ftTime) {}
