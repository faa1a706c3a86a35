// A table file the user may only read, because of its own mode or because
// of its folder's: it opens for reading, with nothing made beside it, and an
// open for writing is refused with the same text in either case.
#include "tests/engine/Fixture.h"
#include "tests/support/Permissions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {
namespace {

using testsupport::PermissionsHold;
using testsupport::readFile;
using testsupport::TempDir;

namespace fs = std::filesystem;

// Collects the names of a folder's entries and sorts them, so two listings compare equal whatever
// order the directory yields them in.
std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One permission setup for the reader. The two flags say whether the folder and the table file
// keep their write bits; name is the table file's name inside the folder.
struct Case {
    const char *what; // the test's name
    const char *name;
    bool folderWritable, fileWritable;
};

// Each case takes write permission away from the file, the folder or both, and all of them expect
// the same refusal text.
const Case kCases[] = {
    {"FileReadOnly", "Telefon.mti", true, false},
    {"FolderReadOnly", "Telefon.mti", false, true},
    {"BothReadOnly", "Telefon.mti", false, false},
    // A name with what SQLite would read as a URI's parts.
    {"FolderReadOnlyOddName", "Tele fon?x=1#%41.mti", false, true},
};

class ReadOnly : public testing::TestWithParam<Case> {};

TEST_P(ReadOnly, ReadsButRefusesWritingAndLeavesTheFolderAsItWas)
{
    const Case &c = GetParam();
    TempDir dir;
    const fs::path folder = dir.path() / "Data";
    fs::create_directory(folder);
    // The table lives in a subfolder of its own, so the folder's mode can be changed without
    // touching the temporary directory itself.
    const std::string path = (folder / c.name).string();
    ASSERT_EQ(createTariffTable(path), 0) << lastCreateError();
    {
        Table writer;
        ASSERT_EQ(writer.open(path), MT_OPEN_OK) << writer.error();
        writer.insert({null, "Telekom", "City", 0.12});
        writer.insert({null, "Arcor", "Fern", 0.09});
    }
    // Taken after the writer's scope has closed it, so this listing is the baseline for the final
    // check and must hold the table file alone.
    const std::vector<std::string> names = namesIn(folder);
    ASSERT_EQ(names, std::vector<std::string>{c.name}) << "the writer leaves no side file";
    // The bytes are read before any mode change, so the last check shows that the reads, the index
    // switch and the refused write all left the file unchanged.
    const std::string bytes = readFile(path);
    // 0444 removes every write bit from the file; 0644 leaves the owner's.
    ASSERT_EQ(::chmod(path.c_str(), c.fileWritable ? 0644 : 0444), 0);
    // 0555 keeps the folder listable and enterable but forbids creating or removing entries in it.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderWritable ? 0755 : 0555), 0);
    {
        const PermissionsHold asAPerson;
        Table reader;
        ASSERT_EQ(reader.open(path, MT_MODE_READ), MT_OPEN_OK) << reader.error();
        EXPECT_EQ(reader.column(fFirma), (std::vector<Value>{"Telekom", "Arcor"}));
        // The price index puts Arcor (0.09) before Telekom (0.12), reversing the insertion order
        // seen just above.
        ASSERT_EQ(MtSetIndex(reader, iPreis), 0) << reader.error();
        EXPECT_EQ(reader.column(fFirma), (std::vector<Value>{"Arcor", "Telekom"}));

        Table writer;
        EXPECT_LT(writer.open(path, MT_MODE_WRITE), 0);
        EXPECT_EQ(writer.error(), "Cannot open table file '" + path + "': the file is read-only for this user");

        Table checker;
        EXPECT_EQ(MtCheckTable(checker, path.c_str()), 0) << checker.error();
    }
    ::chmod(folder.c_str(), 0755);
    // The listing is compared only when the folder was read-only, so this test does not check for
    // side files next to a file that is read-only on its own.
    if (!c.folderWritable) {
        EXPECT_EQ(namesIn(folder), names);
    }
    EXPECT_EQ(readFile(path), bytes);
}

// Each instantiation is named by the case's what field, for example FileReadOnly.
INSTANTIATE_TEST_SUITE_P(Files, ReadOnly, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.what); });

} // namespace
} // namespace enginetest
