// Field values between the engine's record image and the framework's value
// forms: the type letters, the stored date-time, and default texts.
//
// The engine keeps every date, time and date-time as one 8-byte double of
// days since 1899-12-30; the field objects exchange them in the time-stamp
// forms of framework/Convert.h.
#pragma once

#include "framework/Field.h"

#include <cstdint>
#include <string_view>

// The framework's type for an engine type letter; ftUnknown for a letter the
// engine does not have.
TFieldType FieldTypeOfLetter(char letter);

// The stored date-time as the framework form of type (ftDate, ftTime or
// ftDateTime) into target.  A stored value outside the years 1 to 9999
// raises EConvertError.
void StoredDateTimeToField(double stored, TFieldType type, void *target);
// The framework form of type from source as the stored date-time.  A
// date-time in milliseconds that names no day of the years 1 to 9999 is
// stored as day number 0 at midnight.
double FieldToStoredDateTime(TFieldType type, const void *source);

// Converts a field's default text into the record image: *notNull and the
// value at value (engineSize bytes) for a field of type letter.  An empty
// text leaves the field null.  A bad boolean text or a letter without a
// conversion raises EMTBError; a number or date that does not convert, or a
// currency beyond its range, raises EConvertError (local settings of
// FormatSettings).  On any failure *notNull
// stays 0.
void ConvertDefaultText(std::string_view text, char letter, int engineSize, uint8_t *notNull,
                        uint8_t *value);
