// The two ways mti fails: a fault in what it was asked to do (exit code 1) and
// a command line it does not understand (exit code 2).
#pragma once

#include <stdexcept>
#include <string>

namespace mti {

// The message is printed as the last line of standard error, after the
// detail (a finer cause, such as the engine's own text) when there is one.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string &message, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail)) {}
    const std::string &detail() const { return detail_; }

private:
    std::string detail_;
};

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string &message) : std::runtime_error(message) {}
};

// A value that does not convert.  The reason reads as the end of a sentence
// that starts with the value in quotes: "'0,12' is not a number".
class ValueError : public std::runtime_error {
public:
    explicit ValueError(const std::string &reason) : std::runtime_error(reason) {}
};

} // namespace mti
