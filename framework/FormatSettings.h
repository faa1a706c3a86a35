// The settings that drive every conversion between numbers, dates and times
// and their texts.  Texts are Windows-1252.  The program fills the global
// FormatSettings from the user's locale at start-up; tests choose German() or
// English() explicitly, so nothing depends on the machine's locale.
//
// Date and time formats use the letters of FormatDateTime (Format.h): d, m, y
// for dates, h, n, s for times; '/' and ':' stand for the separators below.
#pragma once

#include <array>
#include <string>

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat;
    std::string LongDateFormat;
    std::string ShortTimeFormat;
    std::string LongTimeFormat;
    std::string TimeAMString;
    std::string TimePMString;
    std::array<std::string, 12> ShortMonthNames;
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames; // Sunday first
    std::array<std::string, 7> LongDayNames;  // Sunday first

    // Germany: 1.234,5; 31.12.2024; 08:05:00.
    static TFormatSettings German();
    // The United States: 1,234.5; 12/31/2024; 8:05:00 AM.
    static TFormatSettings English();
};

// The settings every conversion uses unless it is given others.  German until
// the program or a tool sets them.
extern TFormatSettings FormatSettings;
