// What the commands that read or change records share: a table file opened
// through the table layer (TDidoZazuz), its messages in UTF-8, the engine's
// batch around a change, and the record tests that failed while it ran.
#pragma once

#include "dataset/DidoZazuz.h"
#include "tools/mti/Table.h"

#include <optional>
#include <string>
#include <vector>

namespace mti {

// A filter text with its options (ci: letter case ignored, nopartial: no
// prefix matching with a trailing *).  Texts are UTF-8.
struct FilterOptions {
    std::optional<std::string> text;
    bool caseInsensitive = false;
    bool noPartialCompare = false;
};

// The message of an exception of the table layer or the framework, in UTF-8.
std::string messageOf(const Exception &error);

// While this object lives, a table name that names no file or lacks the
// table extension draws no warning from the table layer: the tools report a
// file they cannot open in words of their own, and a table file under
// another name (such as a temporary one) serves as well.
class QuietTableNames {
public:
    QuietTableNames();
    ~QuietTableNames();
    QuietTableNames(const QuietTableNames &) = delete;
    QuietTableNames &operator=(const QuietTableNames &) = delete;
};

// Opens file on table, read-only or for writing, with filter set beforehand
// so that the open's first fetch applies it.  A refusal throws Error with the
// table layer's text and the engine's finer cause as its detail.
void openTable(TDidoZazuz &table, const std::string &file, bool readOnly, const FilterOptions &filter);

// Where each field of the open table lies in a record image, in field order.
std::vector<FieldInfo> engineFields(const TDidoZazuz &table);

// A record test that fails while the table moves is reported through the
// application's exception handler and the record is left out of the view.
// While this object lives, those messages are collected (each once) instead
// of written, so that a command can fail with them rather than pass for
// complete.
class FilterFailures {
public:
    FilterFailures();
    ~FilterFailures();
    FilterFailures(const FilterFailures &) = delete;
    FilterFailures &operator=(const FilterFailures &) = delete;

    // Throws Error with the last message (the earlier ones as its detail)
    // when any test failed.
    void raise() const;

private:
    std::vector<std::string> FMessages;
};

} // namespace mti
