// The commands of mti.  Each throws Error for a fault; texts written to out
// are UTF-8.
#pragma once

#include "tools/mti/TableLayer.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mti {

// mti create FILE SCHEMA: a new, empty table file; never overwrites one.
void createTable(const std::string &file, const std::string &schemaFile);

// mti import FILE CSV: all records of the CSV file or, on any fault, none.
// Writes how many records were imported; on a terminal standard error shows
// how far it has come.
void importFile(const std::string &file, const std::string &csvFile, std::ostream &out);

class Progress;

// The records of csv inserted into the open table through the table layer,
// so that its defaults, required fields, limits and validation apply.
// Leaves the batch to the caller; answers the number of records.  progress,
// when given, hears of every record read.
size_t importRecords(TDidoZazuz &table, std::string_view csv, Progress *progress = nullptr);

// What --locate asks for: field names separated by ";" (UTF-8, as given), a
// value text for each, and the search options.  An empty value asks for a
// null field.
struct LocateOptions {
    std::string fields;
    std::vector<std::string> values;
    bool caseInsensitive = false;
    bool partialKey = false;
};

// What mti export reads: the index whose order it follows, a filter, and a
// key search.
struct ExportOptions {
    std::optional<std::string> index;
    FilterOptions filter;
    std::optional<LocateOptions> locate;
};

// mti export FILE [--index NAME] [--filter TEXT [--filter-options ci,nopartial]]
//                 [--locate FIELDS=VALUES [--locate-options ci,partial]]:
// the records as CSV, in the file's order or the index's, only those the
// filter accepts; with a key search only the first record that matches in
// that order (the header alone when none does).  A filter that fails, at its
// parsing or on a record, ends the command with Error carrying the filter's
// message.
void exportTable(const std::string &file, const ExportOptions &options, std::ostream &out);

// mti delete FILE --filter TEXT [--filter-options ci,nopartial]: deletes every
// record the filter accepts, all or none, and writes how many.
void deleteRecords(const std::string &file, const FilterOptions &filter, std::ostream &out);

// mti info FILE: fields, attributes, indexes and the record count.
void showInfo(const std::string &file, std::ostream &out);

// mti check FILE: "ok", or Error with what is wrong.
void checkTable(const std::string &file, std::ostream &out);

// The whole content of a file; Error when it cannot be read.
std::string readTextFile(const std::string &path);

} // namespace mti
