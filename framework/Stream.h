// A byte stream with a current position: the form in which blob fields hand
// their content over.  A concrete stream supplies Read, Write and Seek; the
// helpers here build whole-buffer reads and writes and the size on them.
#pragma once

#include <cstdint>
#include <string>

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
public:
    virtual ~TStream() = default;

    // Each returns the number of bytes moved, fewer at the end of the data.
    virtual int32_t Read(void *buffer, int32_t count) = 0;
    virtual int32_t Write(const void *buffer, int32_t count) = 0;
    // Returns the new position.
    virtual int32_t Seek(int32_t offset, int origin) = 0;
    // A stream that cannot change its size ignores this.
    virtual void SetSize(int32_t) {}

    int32_t Position() { return Seek(0, soFromCurrent); }
    void SetPosition(int32_t position) { Seek(position, soFromBeginning); }
    // The length, found by seeking to the end and back.
    int32_t Size();

    // Whole-buffer forms: a short read or write raises Exception.
    void ReadBuffer(void *buffer, int32_t count);
    void WriteBuffer(const void *buffer, int32_t count);

    // The content from the current position to the end, and the whole of a
    // text written at the current position.
    std::string ReadRest();
    void WriteString(const std::string &text);
};
