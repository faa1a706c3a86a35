/*
 * Implements the TStream helpers on the virtual Read, Write and Seek alone, so every concrete
 * stream gets them.
 */
#include "framework/Stream.h"

#include "framework/Exceptions.h"

int32_t TStream::Size() {
    // The current position is saved and restored, so Size leaves the stream where it was.
    const int32_t position = Seek(0, soFromCurrent);
    const int32_t size = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return size;
}

void TStream::ReadBuffer(void *buffer, int32_t count) {
    // A count of zero never calls Read, so an empty buffer succeeds even at the end of the data.
    if (count != 0 && Read(buffer, count) != count)
        throw Exception("Fehler beim Lesen des Datenstroms");
}

void TStream::WriteBuffer(const void *buffer, int32_t count) {
    if (count != 0 && Write(buffer, count) != count)
        throw Exception("Fehler beim Schreiben des Datenstroms");
}

std::string TStream::ReadRest() {
    std::string text;
    char chunk[4096];
    for (;;) {
        const int32_t got = Read(chunk, sizeof chunk);
        // Only a read of zero or fewer bytes ends the loop; a short read is appended and reading
        // continues.
        if (got <= 0)
            break;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

void TStream::WriteString(const std::string &text) {
    WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}
