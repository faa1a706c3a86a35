// Reading CSV files as RFC 4180 describes them (text/Csv.h writes them): records separated by line breaks
// (CRLF, LF or a lone CR), values separated by commas, a value that holds a
// comma, a quote or a line break enclosed in double quotes with its quotes
// doubled.  A UTF-8 byte order mark at the start is skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mti {

struct CsvValue {
    std::string text;
    bool quoted = false; // an empty unquoted value is a null
};

struct CsvRecord {
    int line = 0; // the line of the file the record starts on, from 1
    std::vector<CsvValue> values;
};

// Reads records one after the other from a text held by the caller.  A
// malformed record throws Error naming its line.
class CsvReader {
public:
    explicit CsvReader(std::string_view text);

    // False at the end of the text.  A final line break ends the last record
    // and starts none; an empty line is a record of one empty value.
    bool next(CsvRecord &record);

    // How far the reader has come: the bytes of the text consumed, and the
    // lines (a record's last line counts once its line break is read).
    size_t offset() const { return at_; }
    int linesRead() const;

private:
    void breakLine();

    std::string_view text_;
    size_t at_ = 0;
    int line_ = 1;
};

} // namespace mti
