/*
 * Converts field values between the engine's record image and the framework's value forms.
 * FieldTypeOfLetter maps engine type letters, and the two date-time functions go through a
 * TTimeStamp in each direction. ConvertDefaultText clears *notNull first and sets it only after
 * the value bytes are written, so any conversion that throws leaves the field null.
 */
#include "dataset/FieldConversion.h"

#include "dataset/Exceptions.h"
#include "framework/Convert.h"
#include "framework/Format.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

// Record images are little-endian; values are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little);

TFieldType FieldTypeOfLetter(char letter)
{
    switch (letter) {
    case 'A': return ftAutoInc;
    case 'B': return ftBoolean;
    case 'C': return ftCurrency;
    case 'D': return ftDateTime;
    case 'E': return ftFmtMemo;
    // 'F' and 'R' are the same type here, and ConvertDefaultText also stores both as a double.
    case 'F':
    case 'R': return ftFloat;
    case 'G': return ftGraphic;
    case 'I': return ftInteger;
    case 'L': return ftBlob;
    case 'M': return ftMemo;
    case 'S': return ftString;
    default: return ftUnknown;
    }
}

void StoredDateTimeToField(double stored, TFieldType type, void *target)
{
    TTimeStamp stamp;
    // The check comes before anything is written, so on failure target is left unchanged.
    if (!TryDateTimeToTimeStamp(stored, stamp))
        throw EConvertError(FormatMessage(Messages().invalidDateTime, {FloatToStr(stored)}));
    if (type == ftDate)
        std::memcpy(target, &stamp.Date, sizeof stamp.Date);
    else if (type == ftTime)
        std::memcpy(target, &stamp.Time, sizeof stamp.Time);
    else {
        // ftDateTime is exchanged as milliseconds held in a double, so that double is what reaches
        // target.
        double milliseconds = TimeStampToMSecs(stamp);
        std::memcpy(target, &milliseconds, sizeof milliseconds);
    }
}

double FieldToStoredDateTime(TFieldType type, const void *source)
{
    TTimeStamp stamp;
    if (type == ftDate) {
        std::memcpy(&stamp.Date, source, sizeof stamp.Date);
    } else if (type == ftTime) {
        std::memcpy(&stamp.Time, source, sizeof stamp.Time);
        // A bare time has no date of its own, so kDateDelta is supplied as its date before the
        // conversion.
        stamp.Date = kDateDelta;
    } else {
        double milliseconds;
        std::memcpy(&milliseconds, source, sizeof milliseconds);
        // A milliseconds value that does not convert becomes a default time stamp instead of
        // raising an error.
        if (!TryMSecsToTimeStamp(milliseconds, stamp))
            stamp = TTimeStamp{};
    }
    return TimeStampToDateTime(stamp);
}

namespace {

// memcpy has no alignment needs, and a field's offset inside a record image may not be aligned.
template <class T> void put(uint8_t *to, T value) { std::memcpy(to, &value, sizeof value); }

} // namespace

void ConvertDefaultText(std::string_view text, char letter, int engineSize, uint8_t *notNull,
                        uint8_t *value)
{
    *notNull = 0;
    // With empty text the value bytes are never touched and the field stays null.
    if (text.empty())
        return;
    switch (letter) {
    case 'A':
    case 'I':
        put(value, StrToInt(text));
        break;
    case 'B':
        // The comparison folds case, so "true" and "False" are both accepted; the value is stored
        // as a 16-bit 1 or 0.
        if (cp1252::equalFolded(text, "TRUE"))
            put(value, int16_t{1});
        else if (cp1252::equalFolded(text, "FALSE"))
            put(value, int16_t{0});
        else
            throw EMTBError("'" + std::string(text) + "' is not valid data for a boolean field.");
        break;
    case 'C': {
        std::string amount(text);
        // Only the first '$' is removed. For example, "$12.50" becomes "12.50" and is stored as
        // the double 12.5.
        size_t dollar = amount.find('$');
        if (dollar != std::string::npos)
            amount.erase(dollar, 1);
        const double number = StrToFloat(amount);
        // Refused as the currency field refuses it: stored, it could never
        // be read back as a value.
        Currency::FromDouble(number);
        put(value, number);
        break;
    }
    case 'D':
        put(value, StrToDateTime(text));
        break;
    case 'F':
    case 'R':
        put(value, StrToFloat(text));
        break;
    case 'S': {
        // One byte is kept for the terminating zero. For example, with engineSize 11 and the
        // 12-character text "Telefonbuch!", 10 bytes are copied and value[10] becomes 0.
        size_t length = std::min(text.size(), static_cast<size_t>(std::max(engineSize - 1, 0)));
        std::memcpy(value, text.data(), length);
        value[length] = 0;
        break;
    }
    default:
        // Letters with no branch here, such as 'E', 'G', 'L' and 'M', end up in this case.
        throw EMTBError("Unrecognized field type.");
    }
    *notNull = 1;
}
