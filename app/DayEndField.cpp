/*
 * Reads a "24:00" text (as IsDayEndText judges it, with the current time separator) as the day's
 * end, DayEnd, and shows DayEnd as "24", that separator and "00"; every other text and value goes
 * to the plain date-time field.
 */
#include "app/DayEndField.h"

#include "framework/Convert.h"
#include "framework/FormatSettings.h"

TDayEndField::TDayEndField(TComponent *owner) : TDateTimeField(owner) {}

void TDayEndField::SetAsString(std::string_view value)
{
    if (IsDayEndText(value, FormatSettings.TimeSeparator))
        SetAsDateTime(DayEnd);
    else
        TDateTimeField::SetAsString(value);
}

std::string TDayEndField::GetText(bool displayText) const
{
    if (!IsNull() && AsDateTime() == DayEnd)
        return std::string("24") + FormatSettings.TimeSeparator + "00";
    return TDateTimeField::GetText(displayText);
}
