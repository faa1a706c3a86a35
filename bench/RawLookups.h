// The raw side of the lookup pairs: one prepared SELECT by an integer key,
// bound, stepped, decoded into a record image and reset for every key.
#pragma once

#include "bench/RawTable.h"
#include "bench/Side.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

class RawLookups : public Side {
public:
    // missing names a key the query did not find ("no record number").
    RawLookups(const Layout &layout, std::vector<int32_t> keys, const std::string &path, const std::string &sql,
               const char *missing)
        : Side(static_cast<int64_t>(keys.size())), layout_(layout), keys_(std::move(keys)), db_(path),
          select_(db_, sql), image_(layout.recordSize), missing_(missing)
    {
    }
    void run() override
    {
        for (int32_t key : keys_) {
            sqlite3_bind_int(select_.get(), 1, key);
            if (!select_.step())
                throw std::runtime_error(missing_ + (" " + std::to_string(key)));
            decodeRow(layout_, select_.get(), image_.data());
            select_.reset();
        }
        benchmark::DoNotOptimize(image_.data());
        benchmark::ClobberMemory();
    }

protected:
    RawDb &db() { return db_; }

private:
    const Layout &layout_;
    const std::vector<int32_t> keys_;
    RawDb db_;
    RawStatement select_;
    std::vector<unsigned char> image_;
    std::string missing_;
};

} // namespace bench
