// TBlobStream: the content of one blob field of one record, as a byte stream.
//
// The record buffer holds only a reference to a blob; the content lives in
// the engine.  A stream is made by TDidoZazuz::NewBlobStream for a single
// whole-value access (TBlobField makes one per read of the text, the size or
// the null test, and one per assignment) and passes every read, write and
// size query on to MtBlob for the buffer of the table's current state.
//
// A stream that finds no buffer (a closed or empty table, a state without a
// record) has no blob access: every operation does nothing and answers 0.
//
// Writes go to the engine at once; the engine holds them with the record
// until the table posts it (MtUpdate, MtInsert) or drops them on cancel.  The
// engine's blob handle needs no closing, so the stream releases nothing.
#pragma once

#include "framework/BlobField.h"
#include "framework/Stream.h"

#include <cstdint>

class TDidoZazuz;

class TBlobStream : public TStream {
public:
    // Opens field's blob in the buffer of the table's current state.  Raises
    // EDatabaseError when the engine refuses the blob, in the filter state,
    // and, for bomWrite and bomReadWrite, when the field may not be changed
    // now: a read-only field, or a table neither editing nor inserting.  Those
    // two checks are skipped once the field was written for the current
    // record.  bomWrite empties the content.
    TBlobStream(TBlobField &field, TBlobOpenMode mode);
    // Marks the field modified for the current record when anything was
    // written (or the stream was opened with bomWrite), then tells the table
    // that the field changed.  A failure of that signal is shown through the
    // application's exception handler, never passed on.
    ~TBlobStream() override;

    TBlobStream(const TBlobStream &) = delete;
    TBlobStream &operator=(const TBlobStream &) = delete;

    int32_t Read(void *buffer, int32_t count) override;
    int32_t Write(const void *buffer, int32_t count) override;
    // soFromBeginning, soFromCurrent, soFromEnd; any other origin leaves the
    // position.  No range check: reading past the end answers 0 bytes.
    int32_t Seek(int32_t offset, int origin) override;
    // SetSize stays the base's no-op: a blob is emptied by opening it with
    // bomWrite.

private:
    intptr_t FEngineBlob = 0; // 0: no blob access
    TBlobField &FBlobField;
    TDidoZazuz *FTable = nullptr;
    int32_t FFieldIndex = 0; // engine field number, from 0
    bool FWritten = false;
    int32_t FPos = 0;

    // The result of an MtBlob call, or the engine's error when it failed.
    intptr_t checked(intptr_t result) const;
};
