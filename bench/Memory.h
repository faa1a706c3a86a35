// Resident memory while scanning a table.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// The process's resident set in bytes, from /proc/self/statm.
int64_t residentBytes();

struct ScanMemory {
    int64_t afterFirst = 0; // resident bytes after reading the first records
    int64_t afterAll = 0;   // resident bytes after reading every record
};

// Scans the table through MtNext + MtReadRecord and notes the resident set
// after `first` records and at the end.  Prints "scan-memory FIRST ALL".
int scanMemoryChild(const std::string &path, int64_t first);

// Runs scanMemoryChild in a fresh process started from `self`, so that
// neither the file's generation nor earlier benchmarks have already grown
// the heap the scan would reuse.
ScanMemory measureScanMemory(const std::string &self, const std::string &path, int64_t first);

} // namespace bench
