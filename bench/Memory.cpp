/*
 * Measures how far the resident set grows over a full scan of a table. measureScanMemory starts
 * this same program with --scan-memory-child, and scanMemoryChild then reads every record
 * read-only into one reused buffer. It samples residentBytes after `first` records and again at
 * the end, and prints both on one line that the parent parses back.
 */
#include "bench/Memory.h"

#include "bench/Child.h"
#include "bench/EngineTable.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace bench {

int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident))
        throw std::runtime_error("cannot read /proc/self/statm");
    // The second field of statm counts pages, so it is multiplied by the page size: 2000 pages of
    // 4096 bytes gives 8192000 bytes.
    return resident * sysconf(_SC_PAGESIZE);
}

int scanMemoryChild(const std::string &path, int64_t first)
{
    EngineTable t;
    t.open(path, MT_MODE_READ);
    MtHandle h = t.get();
    std::vector<unsigned char> image(t.check(MtRecordSize(h), "MtRecordSize"));
    ScanMemory memory;
    int64_t rows = 0;
    for (int result = MtFirst(h); !MtIsEof(h); result = MtNext(h)) {
        t.check(result, "MtFirst/MtNext");
        t.check(MtReadRecord(h, image.data()), "MtReadRecord");
        if (++rows == first)
            memory.afterFirst = residentBytes();
    }
    memory.afterAll = residentBytes();
    // A table shorter than `first` would leave afterFirst at zero, so that case throws instead.
    if (rows < first)
        throw std::runtime_error("the table holds fewer than " + std::to_string(first) + " records");
    std::printf("scan-memory %lld %lld\n", static_cast<long long>(memory.afterFirst),
                static_cast<long long>(memory.afterAll));
    return 0;
}

ScanMemory measureScanMemory(const std::string &self, const std::string &path, int64_t first)
{
    const ChildOutput child = runChild({self, "--scan-memory-child", path, std::to_string(first)});
    long long afterFirst = 0, afterAll = 0;
    if (!child.succeeded || std::sscanf(child.output.c_str(), "scan-memory %lld %lld", &afterFirst, &afterAll) != 2)
        throw std::runtime_error("the memory scan failed: " + child.output);
    return {afterFirst, afterAll};
}

} // namespace bench
