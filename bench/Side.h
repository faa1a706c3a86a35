// One side of a measured pair (or a figure of its own): set up once, then
// run pass after pass, so that both sides of a pair can take turns in one
// loop and a child process can count the instructions of one pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace bench {

class Side {
public:
    explicit Side(int64_t operations) : operations_(operations) {}
    virtual ~Side() = default;
    Side(const Side &) = delete;
    Side &operator=(const Side &) = delete;

    // Untimed, before every pass: what the pass changes made afresh (a copy
    // of a file it writes to).
    virtual void prepare() {}
    // One pass of the measured work, the only part that is timed.  Throws
    // std::runtime_error when it reads other records than it should.
    virtual void run() = 0;
    // Untimed, after every pass: throws unless the pass read or stored what
    // it should have.
    virtual void verify() {}

    // A note for the report beside the figure (the raw side's durability).
    virtual std::string label() const { return {}; }

    // The operations one pass performs: lookups, records read, inserts.
    int64_t operations() const { return operations_; }

private:
    int64_t operations_;
};

using SidePtr = std::unique_ptr<Side>;

} // namespace bench
