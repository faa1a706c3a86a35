// The commands of mti.  Each throws Error for a fault; texts written to out
// are UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace mti {

class Table;

// mti create FILE SCHEMA: a new, empty table file; never overwrites one.
void createTable(const std::string &file, const std::string &schemaFile);

// mti import FILE CSV: all records of the CSV file or, on any fault, none.
// Writes how many records were imported.
void importFile(const std::string &file, const std::string &csvFile, std::ostream &out);

// The records of csv added to the open table, each validated before it is
// written.  Leaves the batch to the caller; answers the number of records.
size_t importRecords(Table &table, std::string_view csv);

// What mti export reads: the index whose order it follows, and a filter text
// with its options (ci: letter case ignored, nopartial: no prefix matching
// with a trailing *).  Texts are UTF-8.
struct ExportOptions {
    std::optional<std::string> index;
    std::optional<std::string> filter;
    bool caseInsensitive = false;
    bool noPartialCompare = false;
};

// mti export FILE [--index NAME] [--filter TEXT [--filter-options ci,nopartial]]:
// the records as CSV, in the file's order or the index's, only those the
// filter accepts.  A filter that fails, at its parsing or on a record, ends
// the command with Error carrying the filter's message.
void exportTable(const std::string &file, const ExportOptions &options, std::ostream &out);

// mti info FILE: fields, attributes, indexes and the record count.
void showInfo(const std::string &file, std::ostream &out);

// mti check FILE: "ok", or Error with what is wrong.
void checkTable(const std::string &file, std::ostream &out);

// The whole content of a file; Error when it cannot be read.
std::string readTextFile(const std::string &path);

} // namespace mti
