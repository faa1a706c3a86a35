/*
 * Chooses the global format settings from a locale name, judged only by its language part: "de" or
 * "en". A named locale must be known. Otherwise the first non-empty variable among LC_ALL,
 * LC_NUMERIC and LANG is used, and German is the fallback.
 */
#include "tools/mti/Locale.h"

#include "tools/mti/CommandLine.h"
#include "tools/mti/Error.h"

#include <cstdlib>

namespace mti {

namespace {

// The language part of a locale name: "de" of "de_DE.UTF-8".
std::string language(const std::string &name)
{
    // With no separator find_first_of gives npos, so the whole name is kept: "en" stays "en", "C"
    // stays "C".
    return name.substr(0, name.find_first_of("_.@-"));
}

bool known(const std::string &name)
{
    std::string lang = language(name);
    return lang == "de" || lang == "en";
}

std::string userLocale()
{
    // Checked in this order; an empty variable is skipped like an unset one.
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

} // namespace

TFormatSettings localeSettings(const std::string &name)
{
    if (!known(name))
        throw UsageError(toolTexts().unknownLocale + name + "' (" + toolTexts().knownLocales + ")");
    return language(name) == "en" ? TFormatSettings::English() : TFormatSettings::German();
}

void useLocale(const std::string &name)
{
    if (!name.empty()) {
        FormatSettings = localeSettings(name);
        return;
    }
    std::string user = userLocale();
    // Unlike a name given with --locale, an unknown user locale such as "C" raises nothing and
    // quietly gives German.
    FormatSettings = known(user) ? localeSettings(user) : TFormatSettings::German();
}

} // namespace mti
