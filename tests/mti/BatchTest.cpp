// The batch around mti's changes, in process: an import cut off by the end of
// the process and a delete that fails midway both leave the file as it was.
#include "engine/Mt.h"
#include "tools/mti/Commands.h"
#include "tools/mti/Error.h"
#include "tools/mti/Locale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

class Batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        mti::useLocale("de_DE");
        table = dir.file("t.mti");
        writeFile(dir.file("t.schema"), "field Nr A\nfield Name S 20\nfield Zone S 10\n");
        mti::createTable(table, dir.file("t.schema"));
        writeFile(dir.file("t.csv"), "Name,Zone\nMeier,Nah\nMüller,Fern\nSchmidt,Nah\nSchulz,Nah\n");
        std::ostringstream out;
        mti::importFile(table, dir.file("t.csv"), out);
        ASSERT_EQ(out.str(), "4 records imported\n");
    }

    std::string exported()
    {
        std::ostringstream out;
        mti::exportTable(table, {}, out);
        return out.str();
    }

    testsupport::TempDir dir;
    std::string table;
};

TEST_F(Batch, AnImportCutOffByTheEndOfTheProcessLeavesNothing)
{
    const std::string before = exported();
    std::string csv = "Name,Zone\n";
    for (int i = 0; i < 200; ++i)
        csv += "Neu" + std::to_string(i) + ",Fern\n";

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Every record posted inside the batch, then the process ends without
        // committing or dropping it, as in a crash.
        int code = 1;
        try {
            TDidoZazuz layer;
            mti::openTable(layer, table, false, {});
            TBatch batch(layer);
            if (mti::importRecords(layer, csv) == 200 && layer.RecordCount() == 204)
                code = 0;
        } catch (...) {
        }
        _exit(code == 0 ? 42 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42) << "the child did not get as far as the end";

    EXPECT_EQ(exported(), before);
    std::ostringstream check;
    mti::checkTable(table, check);
    EXPECT_EQ(check.str(), "ok\n");
}

TEST_F(Batch, ADeleteRefusedMidwayDeletesNothing)
{
    const std::string before = exported();
    // Another table component holds the third record, so that the delete
    // removes the first Nah record and then fails on the second.
    TDidoZazuz holder;
    mti::openTable(holder, table, false, {});
    holder.SetRecordNumber(3);
    ASSERT_EQ(holder.FieldByName("Name").AsString(), "Schmidt");
    holder.Edit();

    mti::FilterOptions filter;
    filter.text = "Zone = 'Nah'";
    std::ostringstream out;
    try {
        mti::deleteRecords(table, filter, out);
        FAIL() << "the delete passed: " << out.str();
    } catch (const mti::Error &e) {
        EXPECT_EQ(std::string(e.what()), "record 3 is locked by another handle");
    }
    EXPECT_EQ(out.str(), "");
    holder.Cancel();
    holder.Close();
    EXPECT_EQ(exported(), before);

    // Once free, the same delete goes through.
    mti::deleteRecords(table, filter, out);
    EXPECT_EQ(out.str(), "3 records deleted\n");
    EXPECT_EQ(exported(), "Nr,Name,Zone\r\n2,Müller,Fern\r\n");
}

} // namespace
