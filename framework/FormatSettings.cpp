/*
 * Builds the two fixed sets of format settings and sets the global FormatSettings to the German
 * one when the program's statics are initialized. German takes its calendar names from the message
 * table, English spells them out directly, and every other value in both is a literal.
 */
#include "framework/FormatSettings.h"

#include "framework/Messages.h"

TFormatSettings FormatSettings = TFormatSettings::German();

TFormatSettings TFormatSettings::German()
{
    // Month and day names come from the message table because they carry umlauts (März) and must
    // already be Windows-1252.
    const MessageTable &m = Messages();
    TFormatSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    s.DateSeparator = '.';
    s.TimeSeparator = ':';
    s.ShortDateFormat = "dd/mm/yyyy";
    s.LongDateFormat = "dddd, d. mmmm yyyy";
    // German leaves TimeAMString and TimePMString empty; its time formats are 24-hour and use no
    // AMPM.
    s.ShortTimeFormat = "hh:nn";
    s.LongTimeFormat = "hh:nn:ss";
    s.ShortMonthNames = m.germanShortMonthNames;
    s.LongMonthNames = m.germanLongMonthNames;
    s.ShortDayNames = m.germanShortDayNames;
    s.LongDayNames = m.germanLongDayNames;
    return s;
}

TFormatSettings TFormatSettings::English()
{
    TFormatSettings s;
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    s.DateSeparator = '/';
    s.TimeSeparator = ':';
    s.ShortDateFormat = "m/d/yyyy";
    s.LongDateFormat = "dddd, mmmm d, yyyy";
    s.ShortTimeFormat = "h:nn AMPM";
    s.LongTimeFormat = "h:nn:ss AMPM";
    s.TimeAMString = "AM";
    s.TimePMString = "PM";
    s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}
