// mti: creates, fills, lists, searches, thins out and checks table files from
// the command line.
// Exit code 0 on success, 1 with the error's message as the last line of
// standard error, 2 for a command line it does not understand.
#include "tools/mti/Commands.h"
#include "tools/mti/Error.h"
#include "tools/mti/CommandLine.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using mti::takeOption;

const char kUsage[] =
    "usage: mti create FILE SCHEMA     a new, empty table file from a schema\n"
    "       mti import FILE CSV        adds the records of a CSV file, all or none\n"
    "       mti export FILE [--index NAME] [--filter TEXT [--filter-options ci,nopartial]]\n"
    "                       [--locate FIELDS=VALUES [--locate-options ci,partial]]\n"
    "                                  writes the records as CSV to standard output,\n"
    "                                  only those the filter text accepts; with --locate\n"
    "                                  only the first whose fields (separated by ;) hold\n"
    "                                  the values (separated by ;)\n"
    "       mti delete FILE --filter TEXT [--filter-options ci,nopartial]\n"
    "                                  deletes the records the filter text accepts,\n"
    "                                  all or none\n"
    "       mti info FILE              lists fields, attributes, indexes, record count\n"
    "       mti check FILE             verifies the file: ok, or what is wrong\n"
    "options: --locale NAME            number and date settings (de_DE, en_US) in place\n"
    "                                  of the user's locale\n";

// count includes the command word: info passes 2, and given no file or two files it fails with
// "mti info takes 1 argument".
void expectArguments(const std::vector<std::string> &args, size_t count)
{
    if (args.size() != count)
        throw mti::UsageError("mti " + args[0] + " takes " + std::to_string(count - 1) +
                              (count == 2 ? " argument" : " arguments"));
}



// The parts of text between the separators.
std::vector<std::string> split(const std::string &text, char separator)
{
    // Every separator yields a part: "a,,b" gives three parts with an empty middle one, and an
    // empty text gives one empty part.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The items of an option list such as "ci,nopartial", each one of allowed;
// an item given twice or an empty one is a usage error.
std::vector<std::string> readOptionList(const std::string &option, const std::string &list,
                                        const std::vector<std::string> &allowed)
{
    // The allowed names, joined with commas, form the hint in the unknown-option message.
    std::string names;
    for (const std::string &name : allowed)
        names += (names.empty() ? "" : ", ") + name;
    // An empty item, as in "ci,", is not among the allowed names and so fails as unknown.
    std::vector<std::string> items = split(list, ',');
    for (auto item = items.begin(); item != items.end(); ++item) {
        if (std::find(allowed.begin(), allowed.end(), *item) == allowed.end())
            throw mti::UsageError(option + ": unknown option '" + *item + "' (" + names + ")");
        // Searches only the items before this one, so the second "ci" of "ci,ci" is the one
        // reported.
        if (std::find(items.begin(), item, *item) != item)
            throw mti::UsageError(option + ": '" + *item + "' given twice");
    }
    return items;
}

bool contains(const std::vector<std::string> &items, const char *item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// FIELDS=VALUES: the names and values are separated by ";", as many values as
// names.  The names go to the table layer as written, which trims them.
mti::LocateOptions readLocate(const std::string &text)
{
    // Splits at the first '=', so a later '=' stays inside the values.
    size_t equals = text.find('=');
    if (equals == std::string::npos)
        throw mti::UsageError("--locate needs FIELDS=VALUES, such as ID=3 or Tarifzone;Tag=City;WT");
    mti::LocateOptions locate;
    locate.fields = text.substr(0, equals);
    locate.values = split(text.substr(equals + 1), ';');
    // Only the count of names is checked here: "Zone;Day=City;WT" gives two names and two values,
    // while "Zone;Day=City" fails.
    const size_t names = split(locate.fields, ';').size();
    if (names != locate.values.size())
        throw mti::UsageError("--locate names " + std::to_string(names) + (names == 1 ? " field" : " fields") +
                              " but gives " + std::to_string(locate.values.size()) +
                              (locate.values.size() == 1 ? " value" : " values"));
    return locate;
}

// --filter TEXT [--filter-options ci,nopartial] at args[i]; false when
// args[i] is another option.
bool takeFilter(const std::vector<std::string> &args, size_t &i, mti::FilterOptions &filter,
                std::optional<std::string> &options)
{
    // The || short-circuits, so only the first option that matches args[i] is taken.
    return takeOption(args, i, "--filter", filter.text) || takeOption(args, i, "--filter-options", options);
}

void readFilterOptions(const std::optional<std::string> &options, mti::FilterOptions &filter)
{
    if (!options)
        return;
    if (!filter.text)
        throw mti::UsageError("--filter-options needs --filter");
    auto items = readOptionList("--filter-options", *options, {"ci", "nopartial"});
    // Each flag is set only when listed, so an option left out stays false.
    filter.caseInsensitive = contains(items, "ci");
    filter.noPartialCompare = contains(items, "nopartial");
}

void exportCommand(const std::vector<std::string> &args)
{
    // Unlike the fixed-argument commands, export takes any number of words after the file, so only
    // a missing file is checked here.
    if (args.size() < 2)
        throw mti::UsageError("mti export needs a table file");
    mti::ExportOptions options;
    std::optional<std::string> filterOptions, locate, locateOptions;
    // Options follow the file at args[1] and may come in any order; the rules on which options
    // need others are checked only after all are read.
    for (size_t i = 2; i < args.size(); ++i) {
        if (takeOption(args, i, "--index", options.index) || takeFilter(args, i, options.filter, filterOptions) ||
            takeOption(args, i, "--locate", locate) || takeOption(args, i, "--locate-options", locateOptions))
            continue;
        throw mti::UsageError("mti export: unexpected '" + args[i] + "'");
    }
    readFilterOptions(filterOptions, options.filter);
    if (locate)
        options.locate = readLocate(*locate);
    // options.locate was set above whenever --locate was given, so the dereferences below follow
    // the check for it.
    if (locateOptions) {
        if (!locate)
            throw mti::UsageError("--locate-options needs --locate");
        auto items = readOptionList("--locate-options", *locateOptions, {"ci", "partial"});
        options.locate->caseInsensitive = contains(items, "ci");
        options.locate->partialKey = contains(items, "partial");
    }
    mti::exportTable(args[1], options, std::cout);
}

void deleteCommand(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        throw mti::UsageError("mti delete needs a table file");
    mti::FilterOptions filter;
    std::optional<std::string> filterOptions;
    for (size_t i = 2; i < args.size(); ++i) {
        if (takeFilter(args, i, filter, filterOptions))
            continue;
        throw mti::UsageError("mti delete: unexpected '" + args[i] + "'");
    }
    // Without a filter, or with an empty one, every record would go.
    if (!filter.text || filter.text->find_first_not_of(' ') == std::string::npos)
        throw mti::UsageError("mti delete needs --filter with a filter text");
    // Read after the filter check, so a missing filter is reported as such even when
    // --filter-options was given.
    readFilterOptions(filterOptions, filter);
    mti::deleteRecords(args[1], filter, std::cout);
}

void run(std::vector<std::string> args)
{
    // Dispatches on the command word. create, import, info and check take a fixed number of
    // arguments, while export and delete parse options of their own.
    const std::string &command = args[0];
    if (command == "create") {
        expectArguments(args, 3);
        mti::createTable(args[1], args[2]);
    } else if (command == "import") {
        expectArguments(args, 3);
        mti::importFile(args[1], args[2], std::cout);
    } else if (command == "export") {
        exportCommand(args);
    } else if (command == "delete") {
        deleteCommand(args);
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
    // runTool receives the tool name, the usage text and a callback that runs the command and
    // answers exit code 0. A throw from run goes to runTool instead.
    return mti::runTool("mti", kUsage, argc, argv, [](const std::vector<std::string> &args) {
        run(args);
        return 0;
    });
}
