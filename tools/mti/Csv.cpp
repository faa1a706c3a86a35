/*
 * Splits a text held by the caller into CSV records, one per call to next. The reader keeps only a
 * position at_ into the text and the current line number line_. next parses quoted values, with
 * doubled quotes and embedded line breaks, and unquoted values, and leaves at_ just after the
 * record's line break. breakLine is the only step that passes a line break, so line_ stays right
 * even inside quoted values. offset and linesRead report progress between calls.
 */
#include "tools/mti/Csv.h"

#include "tools/mti/Error.h"

namespace mti {

CsvReader::CsvReader(std::string_view text) : text_(text)
{
    // Three bytes are skipped, so the first field name does not start with the mark.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF")
        at_ = 3;
}

int CsvReader::linesRead() const
{
    // The last line of a text without a final line break is read once the
    // reader has come to its end.
    const bool unbrokenEnd = at_ >= text_.size() && at_ > 0 && text_.back() != '\n' && text_.back() != '\r';
    return unbrokenEnd ? line_ : line_ - 1;
}

// Steps over the line break at at_ and counts it.
void CsvReader::breakLine()
{
    // CRLF is passed as a single break; a lone CR or LF also counts as one line.
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')
        ++at_;
    ++at_;
    ++line_;
}

bool CsvReader::next(CsvRecord &record)
{
    if (at_ >= text_.size())
        return false;
    // Taken before any quoted line break moves line_, so this is the line the record starts on.
    record.line = line_;
    record.values.clear();
    for (;;) {
        CsvValue value;
        if (at_ < text_.size() && text_[at_] == '"') {
            value.quoted = true;
            // Kept so an unclosed quote is reported at the line where it opened, not at the end of
            // the text.
            int openedOn = line_;
            ++at_;
            for (;;) {
                if (at_ >= text_.size())
                    throw Error("line " + std::to_string(openedOn) + ": a quoted value is not closed");
                char c = text_[at_];
                if (c == '"') {
                    // A doubled quote is one literal quote; a single quote closes the value.
                    if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                        value.text.push_back('"');
                        at_ += 2;
                        continue;
                    }
                    ++at_;
                    break;
                }
                if (c == '\r' || c == '\n') {
                    // Kept as written: a CRLF inside a value stays a CRLF.
                    size_t from = at_;
                    breakLine();
                    value.text.append(text_.substr(from, at_ - from));
                    continue;
                }
                value.text.push_back(c);
                ++at_;
            }
            // After the closing quote only a comma, a line break or the end may follow; "ab"c
            // fails here.
            if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n')
                throw Error("line " + std::to_string(line_) +
                            ": a closing quote must be followed by a comma or the end of the line");
        } else {
            while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n') {
                // A bare quote in an unquoted value is rejected, not taken as text.
                if (text_[at_] == '"')
                    throw Error("line " + std::to_string(line_) +
                                ": a value that holds a quote must be enclosed in quotes");
                value.text.push_back(text_[at_++]);
            }
        }
        record.values.push_back(std::move(value));
        // A text ending without a line break still completes its last record.
        if (at_ >= text_.size())
            return true;
        if (text_[at_] == ',') {
            ++at_;
            continue;
        }
        // Here at_ is on a CR or LF, which ends the record. An empty line therefore yields one
        // empty unquoted value.
        breakLine();
        return true;
    }
}

} // namespace mti
