// mti: creates, fills, lists and checks table files from the command line.
// Exit code 0 on success, 1 with the error's message as the last line of
// standard error, 2 for a command line it does not understand.
#include "tools/mti/Commands.h"
#include "tools/mti/Error.h"
#include "tools/mti/Locale.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: mti create FILE SCHEMA     a new, empty table file from a schema\n"
    "       mti import FILE CSV        adds the records of a CSV file, all or none\n"
    "       mti export FILE [--index NAME] [--filter TEXT [--filter-options ci,nopartial]]\n"
    "                                  writes the records as CSV to standard output,\n"
    "                                  only those the filter text accepts\n"
    "       mti info FILE              lists fields, attributes, indexes, record count\n"
    "       mti check FILE             verifies the file: ok, or what is wrong\n"
    "options: --locale NAME            number and date settings (de_DE, en_US) in place\n"
    "                                  of the user's locale\n";

void expectArguments(const std::vector<std::string> &args, size_t count)
{
    if (args.size() != count)
        throw mti::UsageError("mti " + args[0] + " takes " + std::to_string(count - 1) +
                              (count == 2 ? " argument" : " arguments"));
}

// Takes --locale NAME (or --locale=NAME) out of args, wherever it stands.
std::string takeLocale(std::vector<std::string> &args)
{
    std::string name;
    bool seen = false;
    for (size_t i = 0; i < args.size();) {
        std::string value;
        if (args[i] == "--locale") {
            if (i + 1 >= args.size())
                throw mti::UsageError("--locale needs a name");
            value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        } else if (args[i].rfind("--locale=", 0) == 0) {
            value = args[i].substr(9);
            args.erase(args.begin() + static_cast<long>(i));
        } else {
            ++i;
            continue;
        }
        if (seen || value.empty())
            throw mti::UsageError(seen ? "--locale given twice" : "--locale needs a name");
        seen = true;
        name = value;
    }
    return name;
}

// Takes "NAME VALUE" or "NAME=VALUE" at args[i] into value, moving i onto the
// last argument used; false when args[i] is another option.  An option given
// twice or without its value is a usage error.
bool takeOption(const std::vector<std::string> &args, size_t &i, const std::string &name,
                std::optional<std::string> &value)
{
    std::string found;
    if (args[i] == name) {
        if (i + 1 >= args.size())
            throw mti::UsageError(name + " needs a value");
        found = args[++i];
    } else if (args[i].rfind(name + "=", 0) == 0) {
        found = args[i].substr(name.size() + 1);
    } else {
        return false;
    }
    if (value)
        throw mti::UsageError(name + " given twice");
    value = found;
    return true;
}

// "ci", "nopartial" or both, separated by a comma.
void readFilterOptions(const std::string &list, mti::ExportOptions &options)
{
    size_t start = 0;
    while (true) {
        size_t end = list.find(',', start);
        std::string item = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (item == "ci")
            options.caseInsensitive = true;
        else if (item == "nopartial")
            options.noPartialCompare = true;
        else
            throw mti::UsageError("--filter-options: unknown option '" + item + "' (ci, nopartial)");
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void run(std::vector<std::string> args)
{
    mti::useLocale(takeLocale(args));
    if (args.empty())
        throw mti::UsageError("no command given");
    const std::string &command = args[0];
    if (command == "create") {
        expectArguments(args, 3);
        mti::createTable(args[1], args[2]);
    } else if (command == "import") {
        expectArguments(args, 3);
        mti::importFile(args[1], args[2], std::cout);
    } else if (command == "export") {
        if (args.size() < 2)
            throw mti::UsageError("mti export needs a table file");
        mti::ExportOptions options;
        std::optional<std::string> filterOptions;
        for (size_t i = 2; i < args.size(); ++i) {
            if (takeOption(args, i, "--index", options.index))
                continue;
            if (takeOption(args, i, "--filter", options.filter))
                continue;
            if (takeOption(args, i, "--filter-options", filterOptions))
                continue;
            throw mti::UsageError("mti export: unexpected '" + args[i] + "'");
        }
        if (filterOptions) {
            if (!options.filter)
                throw mti::UsageError("--filter-options needs --filter");
            readFilterOptions(*filterOptions, options);
        }
        mti::exportTable(args[1], options, std::cout);
    } else if (command == "info") {
        expectArguments(args, 2);
        mti::showInfo(args[1], std::cout);
    } else if (command == "check") {
        expectArguments(args, 2);
        mti::checkTable(args[1], std::cout);
    } else {
        throw mti::UsageError("unknown command '" + command + "'");
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        std::cout << kUsage;
        return 0;
    }
    try {
        if (args.empty())
            throw mti::UsageError("no command given");
        run(args);
        std::cout.flush();
        if (!std::cout)
            throw mti::Error("cannot write to standard output");
        return 0;
    } catch (const mti::UsageError &e) {
        std::cerr << "mti: " << e.what() << '\n' << kUsage;
        return 2;
    } catch (const mti::Error &e) {
        if (!e.detail().empty() && e.detail() != e.what())
            std::cerr << e.detail() << '\n';
        std::cerr << e.what() << '\n';
        return 1;
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
