// Tables for the cursor tests: a tariff-like file with a few records made
// through the engine, a probe that records the dataset's events, and the
// application's message boxes and reported errors captured for the test.
#pragma once

#include "dataset/DidoZazuz.h"
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace datasettest {

using enginetest::Value;

// A TDidoZazuz that lets tests enter a temporary state, so that field writes
// reach the active buffer without the editing steps.
class TTestTable : public TDidoZazuz {
public:
    using TDidoZazuz::TDidoZazuz;
    using TDidoZazuz::LoadFieldDefs;
    using TDidoZazuz::RestoreState;
    using TDidoZazuz::SetTempState;
    using TDidoZazuz::StateBuffer;
};

class CursorTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // tarife.mti: ID (A), Firma (S 21), Zone (S 11), Preis (C), Anzahl (I),
    // Aktiv (B), Start (D), Text (M), Bild (G); indexes FirmaIx, PreisIx,
    // ZoneFirmaIx, IdIx.  Records in insertion order:
    //   1 Delta  Nah  0.30   3 true
    //   2 alpha  Fern 0.10   1 false
    //   3 Charly Nah  0.20   2 (null)
    //   4 Bravo  Fern 0.40   4 true
    std::string tariffPath() const { return path_; }
    // A new table on the tariff file, closed, named "MTbTarife".
    std::unique_ptr<TTestTable> makeTable(const std::string &path);
    std::unique_ptr<TTestTable> table() { return makeTable(path_); }

    // Records the events of table into events, each by its name.
    void probe(TDataSet &table);
    // The Firma field of every record from First to the end.
    static std::vector<std::string> walk(TDataSet &table, const char *field = "Firma");

    testsupport::TempDir dir_;
    std::string path_;
    std::vector<std::string> events;
    std::vector<std::string> boxes;    // texts of message boxes shown
    std::vector<std::string> reported; // messages the exception handler showed
};

} // namespace datasettest
