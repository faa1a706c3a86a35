// An engine handle with its table open, for the length of one command.
#pragma once

#include "engine/Mt.h"

#include <string>
#include <vector>

namespace mti {

struct FieldInfo {
    std::string name; // Windows-1252, as the engine holds it
    char type = 0;
    int offset = 0;
    int size = 0;     // engine size
};

class Table {
public:
    Table();
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Opens file (a path as given on the command line) in an MT_MODE_; a
    // refusal throws Error with the table layer's text for it.
    void open(const std::string &file, int mode);
    // The same, answering the engine's MT_OPEN_ code for a refusal instead
    // (the engine's text stays on the handle), for a caller with words of
    // its own for each.  A file that opens but describes itself wrongly
    // still throws.
    int tryOpen(const std::string &file, int mode);

    MtHandle handle() const { return handle_; }
    const std::vector<FieldInfo> &fields() const { return fields_; }

    // Throws Error with the engine's text when result is negative.
    void check(long result) const;

private:
    MtHandle handle_;
    std::vector<FieldInfo> fields_;
};

// A path as the engine takes it.
std::string enginePath(const std::string &file);

// The engine's last error text on h, in UTF-8.
std::string engineErrorText(MtHandle h);

} // namespace mti
