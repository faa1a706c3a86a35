// What the table tools (mti, tarif) share on the command line: their
// options, the --locale option, and the frame of their main().
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mti {

// The frame's own messages in the language of the tool's users: mti speaks
// English like the table layer it serves, tarif German like the program.
struct ToolTexts {
    const char *needsValue;    // after the option's name
    const char *givenTwice;    // after the option's name
    const char *localeNeedsName;
    const char *unknownLocale; // then the name in quotes
    const char *knownLocales;  // in parentheses after it
    const char *noCommand;
    const char *cannotWrite;
};
extern const ToolTexts kEnglishTexts;
extern const ToolTexts kGermanTexts;

// The texts of the running tool (runTool sets them); English until then.
const ToolTexts &toolTexts();

// Takes "NAME VALUE" or "NAME=VALUE" at args[i] into value, moving i onto the
// last argument used; false when args[i] is another option.  An option given
// twice or without its value is a usage error.
bool takeOption(const std::vector<std::string> &args, size_t &i, const std::string &name,
                std::optional<std::string> &value);

// Takes --locale NAME (or --locale=NAME) out of args, wherever it stands;
// empty when there is none.
std::string takeLocale(std::vector<std::string> &args);

// A tool's main(): "--help" prints usage.  Otherwise the locale of --locale
// (or the user's) is set and run gets the remaining arguments, the command
// first; its answer is the exit code.  A usage error prints "name: message"
// and the usage and exits 2; any other error prints its message as the last
// line of standard error (a finer cause before it) and exits 1.  Standard
// output that cannot be written is such an error.  The frame's messages are
// texts.
int runTool(const char *name, const char *usage, int argc, char **argv,
            const std::function<int(const std::vector<std::string> &args)> &run,
            const ToolTexts &texts = kEnglishTexts);

} // namespace mti
