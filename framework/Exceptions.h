// The exception classes.  Every error is an exception carrying a message text
// of Windows-1252 bytes, with Exception at the root.  EAbort is the silent
// one: it ends an operation, and the application object never shows it.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}

    const std::string &Message() const { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char *what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Dataset refusals and filter errors.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A text that is no number, date or time.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A variant value that does not convert to the type asked for.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// A resource the program should carry (a picture) is missing.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A profile (INI) file that cannot be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The silent abort.  Its message is there for whoever catches it on purpose;
// the application object does not show it.
class EAbort : public Exception {
public:
    EAbort();
    using Exception::Exception;
};

// Raises EAbort.
[[noreturn]] void Abort();
