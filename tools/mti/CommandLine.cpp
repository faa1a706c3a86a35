/*
 * Frames the main() of the table tools. runTool sets the message set in running, which toolTexts
 * reads, so takeOption and takeLocale speak the tool's language only from then on. It answers
 * help, takes --locale out of the arguments and applies it, calls run with the rest and checks
 * that standard output was written. Usage errors end with exit code 2 and the usage text, other
 * exceptions with 1.
 */
#include "tools/mti/CommandLine.h"

#include <iostream>

#include "tools/mti/Error.h"
#include "tools/mti/Locale.h"

namespace mti {

const ToolTexts kEnglishTexts = {
    " needs a value", " given twice", "--locale needs a name", "unknown locale '",
    "known: de_DE, en_US and their languages", "no command given", "cannot write to standard output",
};
const ToolTexts kGermanTexts = {
    " braucht einen Wert",
    " ist doppelt angegeben",
    "--locale braucht einen Namen",
    "unbekannte Sprache '",
    "bekannt: de_DE, en_US und ihre Sprachen",
    "kein Befehl angegeben",
    "die Standardausgabe kann nicht geschrieben werden",
};

namespace {
const ToolTexts *running = &kEnglishTexts;
}

const ToolTexts &toolTexts() { return *running; }

bool takeOption(const std::vector<std::string> &args, size_t &i, const std::string &name,
                std::optional<std::string> &value)
{
    std::string found;
    // An exact match takes the next argument as the value; otherwise a "NAME=" prefix (rfind at 0)
    // takes the rest, so "--locale=" yields an empty value.
    if (args[i] == name) {
        if (i + 1 >= args.size())
            throw UsageError(name + toolTexts().needsValue);
        found = args[++i];
    } else if (args[i].rfind(name + "=", 0) == 0) {
        found = args[i].substr(name.size() + 1);
    } else {
        return false;
    }
    // The duplicate check comes after the value is found, so "--locale a --locale b" fails at the
    // second one.
    if (value)
        throw UsageError(name + toolTexts().givenTwice);
    value = found;
    return true;
}

std::string takeLocale(std::vector<std::string> &args)
{
    std::optional<std::string> name;
    for (size_t i = 0; i < args.size();) {
        const size_t at = i;
        // Checked before takeOption so a bare --locale at the end reports localeNeedsName rather
        // than the generic needsValue.
        if (args[i] == "--locale" && i + 1 >= args.size())
            throw UsageError(toolTexts().localeNeedsName);
        if (!takeOption(args, i, "--locale", name)) {
            ++i;
            continue;
        }
        if (name->empty())
            throw UsageError(toolTexts().localeNeedsName);
        // Removes the option and, when given separately, its value, then looks again at the same
        // index: {"list", "--locale", "de_DE", "x"} has at = 1, i = 2 and leaves {"list", "x"}.
        args.erase(args.begin() + static_cast<long>(at), args.begin() + static_cast<long>(i) + 1);
        i = at;
    }
    return name.value_or("");
}

int runTool(const char *name, const char *usage, int argc, char **argv,
            const std::function<int(const std::vector<std::string> &args)> &run, const ToolTexts &texts)
{
    // Set first, so every message below, including those of takeLocale, uses the tool's texts.
    running = &texts;
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is answered only when it is the sole argument; "help list" goes to run as a command.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        std::cout << usage;
        return 0;
    }
    try {
        useLocale(takeLocale(args));
        if (args.empty())
            throw UsageError(texts.noCommand);
        const int code = run(args);
        // Flushing before the check makes a failed write show up here, as cannotWrite and exit
        // code 1, instead of being lost.
        std::cout.flush();
        if (!std::cout)
            throw Error(texts.cannotWrite);
        return code;
    } catch (const UsageError &e) {
        std::cerr << name << ": " << e.what() << '\n' << usage;
        return 2;
    } catch (const Error &e) {
        // The detail is printed first and only when it adds to the message, so the message is
        // always the last line.
        if (!e.detail().empty() && e.detail() != e.what())
            std::cerr << e.detail() << '\n';
        std::cerr << e.what() << '\n';
        return 1;
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}

} // namespace mti
