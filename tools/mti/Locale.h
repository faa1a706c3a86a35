// The format settings that the table layer's conversions use in mti (field
// attributes such as minimum and maximum values are read with the local
// decimal separator): the user's locale, or the one named with --locale.
#pragma once

#include "framework/FormatSettings.h"

#include <string>

namespace mti {

// Settings for a locale name such as de_DE, en_US or de_DE.UTF-8, judged by
// its language; throws UsageError for a language mti has no settings for.
TFormatSettings localeSettings(const std::string &name);

// Sets the global FormatSettings for name, or, when name is empty, for the
// user's locale (LC_ALL, LC_NUMERIC, LANG).  A user locale mti does not know
// leaves the German settings.
void useLocale(const std::string &name);

} // namespace mti
