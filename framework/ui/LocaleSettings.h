// The format settings of a Qt locale: separators, date and time formats and
// the names of months and days, as the program's conversions use them.
#pragma once

#include <QLocale>

#include "framework/FormatSettings.h"

TFormatSettings FormatSettingsOf(const QLocale &locale);
