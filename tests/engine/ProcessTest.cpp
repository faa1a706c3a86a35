// Several processes on one file: a writer shuts out other writers but not
// readers, and a writer killed at any moment loses nothing it reported and
// leaves nothing half-written.
//
// Children are forked and use only the engine; they open their own handles
// (never one inherited from the test) and end with _exit, whose code names
// the step that failed.
#include "tests/engine/Fixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <thread>

namespace enginetest {
namespace {

using testsupport::TempDir;

// A child process running body; wait() answers its exit code, or -signal.
class Child {
public:
    // In the child, body's result becomes the exit code through _exit, which skips the atexit
    // handlers and static destructors copied from the parent. A failed fork leaves pid_ at -1, and
    // started() then answers false.
    explicit Child(const std::function<int()> &body)
    {
        pid_ = fork();
        if (pid_ == 0)
            _exit(body());
    }
    // A child not yet waited for is killed and reaped, so no stray process keeps the table open
    // after a failed assertion.
    ~Child()
    {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            wait();
        }
    }
    bool started() const { return pid_ > 0; }
    void kill9() { kill(pid_, SIGKILL); }
    int wait()
    {
        int status = 0;
        waited_ = true;
        if (waitpid(pid_, &status, 0) != pid_)
            return -1000;
        // A failed waitpid answers -1000, which lies outside both exit codes and negated signals.
        // A kill by SIGKILL answers -SIGKILL.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

// A one-way channel from child to parent, or the other way.
class Pipe {
public:
    Pipe()
    {
        // On failure both ends are -1, so the closes are skipped and send and receive fail.
        if (pipe(fd_) != 0)
            fd_[0] = fd_[1] = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (fd_[0] >= 0)
            close(fd_[0]);
        fd_[0] = -1;
    }
    void closeWrite()
    {
        if (fd_[1] >= 0)
            close(fd_[1]);
        fd_[1] = -1;
    }
    int writeEnd() const { return fd_[1]; }
    // A single write that counts only when all size bytes went out at once.
    bool send(const void *data, size_t size) { return write(fd_[1], data, size) == ssize_t(size); }
    bool signal() { return send("!", 1); }
    // Reads exactly size bytes, waiting at most timeoutMs; false at the end
    // of the stream or on timeout.
    bool receive(void *data, size_t size, int timeoutMs = 10000)
    {
        auto *to = static_cast<char *>(data);
        size_t got = 0;
        // A read may return fewer bytes than asked, so the loop goes on until size bytes have
        // arrived. Each poll gets the full timeout again.
        while (got < size) {
            pollfd p{fd_[0], POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0)
                return false;
            ssize_t n = read(fd_[0], to + got, size - got);
            // 0 means end of stream: every write end is closed, for example because the child died
            // and the parent closed its own end.
            if (n <= 0)
                return false;
            got += size_t(n);
        }
        return true;
    }
    bool wait(int timeoutMs = 10000)
    {
        char c;
        return receive(&c, 1, timeoutMs);
    }

private:
    int fd_[2];
};

class Processes : public testing::Test {
protected:
    // Every test starts with one record, erste, so counts begin at 1 and record 1 exists.
    void SetUp() override
    {
        path = dir.file("tarife.mti");
        ASSERT_EQ(createTariffTable(path), 0);
        Table t;
        ASSERT_EQ(t.open(path), MT_OPEN_OK);
        t.insert({null, "erste"});
    }

    TempDir dir;
    std::string path;
};

TEST_F(Processes, WriterShutsOutWritersOfOtherProcessesButNotReaders)
{
    Table writer;
    ASSERT_EQ(writer.open(path, MT_MODE_WRITE), MT_OPEN_OK);
    // The child opens its own handle and never touches writer, which belongs to the parent.
    Child child([&] {
        MtHandle h = MtCreate(nullptr);
        if (MtOpenTable(h, path.c_str(), MT_MODE_WRITE) != MT_OPEN_IN_USE)
            return 1;
        char text[MT_NAME_BUFFER] = {};
        MtErrorText(text, h, 1);
        if (!text[0])
            return 2;
        // The same handle is used again after the refused write open; a read open succeeds beside
        // the writer.
        if (MtOpenTable(h, path.c_str(), MT_MODE_READ) != MT_OPEN_OK)
            return 3;
        if (MtRecordCount(h) != 1)
            return 4;
        MtDestroy(h);
        return 0;
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(), 0) << "child step failed";

    // The writer goes on undisturbed.
    writer.insert({null, "zweite"});
    EXPECT_EQ(MtRecordCount(writer), 2);

    // The writer is closed explicitly so the next child tests the release, while the Table object
    // stays alive to the end of the test.
    MtCloseTable(writer);
    Child after([&] {
        MtHandle h = MtCreate(nullptr);
        int result = MtOpenTable(h, path.c_str(), MT_MODE_WRITE);
        MtDestroy(h);
        return result == MT_OPEN_OK ? 0 : 1;
    });
    EXPECT_EQ(after.wait(), 0) << "the closed writer still shuts out others";
}

TEST_F(Processes, WriterInAChildShutsOutThisProcess)
{
    // ready tells the parent that the child holds the file; done tells the child to let go. Both
    // exist before the fork, so both processes share them.
    Pipe ready, done;
    Child child([&] {
        MtHandle h = MtCreate(nullptr);
        if (MtOpenTable(h, path.c_str(), MT_MODE_WRITE) != MT_OPEN_OK)
            return 1;
        ready.signal();
        done.wait();
        MtDestroy(h);
        return 0;
    });
    ASSERT_TRUE(ready.wait()) << "the child could not open the file";
    {
        // These handles close at the end of the block, before the child is released.
        Table t;
        EXPECT_EQ(t.open(path, MT_MODE_WRITE), MT_OPEN_IN_USE);
        Table reader;
        EXPECT_EQ(reader.open(path, MT_MODE_READ), MT_OPEN_OK) << reader.error();
        EXPECT_EQ(reader.column(fFirma), std::vector<Value>{"erste"});
    }
    done.signal();
    EXPECT_EQ(child.wait(), 0);
    Table t;
    EXPECT_EQ(t.open(path, MT_MODE_WRITE), MT_OPEN_OK) << "the writer has ended";
}

TEST_F(Processes, KilledWriterReleasesTheFile)
{
    Pipe ready;
    Child child([&] {
        MtHandle h = MtCreate(nullptr);
        if (MtOpenTable(h, path.c_str(), MT_MODE_WRITE) != MT_OPEN_OK)
            return 1;
        ready.signal();
        // The child holds the file until it is killed. The open below shows the lock did not
        // outlive the process.
        pause();
        return 0;
    });
    ASSERT_TRUE(ready.wait());
    child.kill9();
    EXPECT_EQ(child.wait(), -SIGKILL);
    Table t;
    EXPECT_EQ(t.open(path, MT_MODE_WRITE), MT_OPEN_OK) << t.error();
}

TEST_F(Processes, ReaderInAnotherProcessSeesCommittedWrites)
{
    Pipe counted, inserted;
    Child reader([&] {
        MtHandle h = MtCreate(nullptr);
        if (MtOpenTable(h, path.c_str(), MT_MODE_READ) != MT_OPEN_OK)
            return 1;
        // Both counts come from one handle that stays open, so the second shows that the commit
        // reached an already-open reader.
        int32_t before = MtRecordCount(h);
        counted.send(&before, sizeof before);
        if (!inserted.wait())
            return 2;
        int32_t after = MtRecordCount(h);
        counted.send(&after, sizeof after);
        MtDestroy(h);
        return 0;
    });
    Table writer;
    ASSERT_EQ(writer.open(path, MT_MODE_WRITE), MT_OPEN_OK);
    int32_t count = -1;
    ASSERT_TRUE(counted.receive(&count, sizeof count));
    EXPECT_EQ(count, 1);
    writer.insert({null, "neu"});
    inserted.signal();
    ASSERT_TRUE(counted.receive(&count, sizeof count));
    EXPECT_EQ(count, 2) << "the committed insert is not visible to the other process";
    EXPECT_EQ(reader.wait(), 0);
}

// A filtered count is remembered between calls, but never past a commit of
// another process.
TEST_F(Processes, FilteredCountSeesCommitsOfAnotherProcess)
{
    // Each change is applied in the child and then counted in the parent. Inserting neu and
    // x-versteckt shows erste and neu (2). Renaming record 1 to x-erste leaves neu (1). Deleting
    // record 2, neu, leaves none (0).
    const struct {
        const char *change;
        std::function<bool(Table &)> apply;
        int32_t shown;  // the count afterwards: names not starting with "x"
    } changes[] = {
        {"insert", [](Table &t) { return t.insert({null, "neu"}) > 0 && t.insert({null, "x-versteckt"}) > 0; }, 2},
        {"update out of the view", [](Table &t) { return MtFirst(t) >= 0 && t.update({{fFirma, Value("x-erste")}}); },
         1},
        {"delete", [](Table &t) { return MtGotoRecNo(t, 2) >= 0 && MtDelete(t) >= 0; }, 0},
    };
    Pipe go, done;
    // The child signals done once after opening and once after each change, and waits for go
    // before each change, so parent and child move in lockstep.
    Child writer([&] {
        Table t;
        if (t.open(path, MT_MODE_WRITE) != MT_OPEN_OK)
            return 1;
        done.signal();
        for (const auto &c : changes) {
            if (!go.wait())
                return 2;
            if (!c.apply(t))
                return 3;
            done.signal();
        }
        return 0;
    });
    ASSERT_TRUE(done.wait()) << "the writer could not open the file";

    Table reader;
    ASSERT_EQ(reader.open(path, MT_MODE_READ), MT_OPEN_OK) << reader.error();
    const Image shape(reader.h());
    // The context carries the shape image, whose layout turns the raw candidate bytes into field
    // values. Names beginning with x answer 0 and are hidden; all others answer 1.
    MtFilterCallback shown = [](void *context, const void *image) {
        Image candidate = *static_cast<const Image *>(context);
        candidate.assign(image);
        return candidate.get(fFirma).s.rfind("x", 0) == 0 ? 0 : 1;
    };
    // The callback only reads the context; the const_cast just fits the void pointer parameter.
    ASSERT_GE(MtSetFilterCallbacks(reader, nullptr, nullptr, shown, const_cast<Image *>(&shape)), 0);
    ASSERT_GE(MtSelectFilters(reader, 0, 1), 0);
    ASSERT_GE(MtEnableFilter(reader, 1), 0);
    // Only erste exists before the first change, and it passes the filter.
    EXPECT_EQ(MtRecordCount(reader), 1);
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        go.signal();
        ASSERT_TRUE(done.wait()) << "the writer failed";
        EXPECT_EQ(MtRecordCount(reader), c.shown);
    }
    EXPECT_EQ(writer.wait(), 0);
}

// A jump by record number reads the record as another process last
// committed it: changed, newly there, or gone.  The reader jumps between
// records it has read before, so nothing but the jump can bring the news.
TEST_F(Processes, AJumpSeesCommitsOfAnotherProcess)
{
    {
        // Record 2 is added and the handle closed before the writer child opens the file.
        Table t;
        ASSERT_EQ(t.open(path), MT_OPEN_OK);
        ASSERT_EQ(t.insert({null, "zweite"}), 2);
    }
    Pipe go, done;
    Child writer([&] {
        Table t;
        if (t.open(path, MT_MODE_WRITE) != MT_OPEN_OK)
            return 1;
        done.signal();
        if (!go.wait())
            return 2;
        if (MtGotoRecNo(t, 2) < 0 || !t.update({{fFirma, Value("geaendert")}}))
            return 3;
        if (t.insert({null, "dritte"}) != 3)
            return 4;
        if (MtGotoRecNo(t, 1) < 0 || MtDelete(t) < 0)
            return 5;
        done.signal();
        return 0;
    });
    ASSERT_TRUE(done.wait()) << "the writer could not open the file";

    Table reader;
    ASSERT_EQ(reader.open(path, MT_MODE_READ), MT_OPEN_OK) << reader.error();
    // Records 2 and 1 are read before the change, so the reader has seen both before the later
    // jumps.
    ASSERT_EQ(MtGotoRecNo(reader, 2), 0) << reader.error();
    EXPECT_EQ(reader.value(fFirma), Value("zweite"));
    ASSERT_EQ(MtGotoRecNo(reader, 1), 0) << reader.error();
    EXPECT_EQ(reader.value(fFirma), Value("erste"));
    EXPECT_LT(MtGotoRecNo(reader, 3), 0) << "record 3 is not there yet";

    go.signal();
    ASSERT_TRUE(done.wait()) << "the writer failed";
    ASSERT_EQ(MtGotoRecNo(reader, 2), 0) << reader.error();
    EXPECT_EQ(reader.value(fFirma), Value("geaendert"));
    EXPECT_EQ(MtGetRecNo(reader), 2);
    ASSERT_EQ(MtGotoRecNo(reader, 3), 0) << reader.error();
    EXPECT_EQ(reader.value(fFirma), Value("dritte"));
    EXPECT_LT(MtGotoRecNo(reader, 1), 0) << "record 1 was deleted by the other process";
    EXPECT_EQ(MtGetRecNo(reader), 3) << "a failed jump leaves the handle where it was";
    EXPECT_EQ(writer.wait(), 0);
}

// ---- crash safety ------------------------------------------------------

TEST_F(Processes, BatchOfAKilledWriterLeavesNoTrace)
{
    Pipe ready;
    // The bytes before the child starts. After the killed batch, a reopen and a close, they must
    // be the same again.
    const std::string before = testsupport::readFile(path);
    Child child([&] {
        MtHandle h = MtCreate(nullptr);
        if (MtOpenTable(h, path.c_str(), MT_MODE_WRITE) != MT_OPEN_OK || MtBeginBatch(h) < 0)
            return 1;
        // A buffer of the record size, blanked by MtInitRecord before each insert.
        std::vector<unsigned char> image(static_cast<size_t>(MtRecordSize(h)));
        for (int i = 0; i < 2000; ++i) {
            MtInitRecord(h, image.data());
            image[fFirma] = 1;
            if (MtWriteRecord(h, image.data()) < 0 || MtInsert(h) < 0)
                return 2;
        }
        // The delete of record 1 belongs to the batch too, so a surviving batch would show up as a
        // missing erste.
        MtFirst(h);
        if (MtDelete(h) < 0)
            return 3;
        ready.signal();
        pause();
        return 0;
    });
    // 2000 inserts may take longer than the default wait, so the wait is 30 seconds.
    ASSERT_TRUE(ready.wait(30000)) << "the batch did not get written";
    child.kill9();
    ASSERT_EQ(child.wait(), -SIGKILL);
    Table checker;
    EXPECT_EQ(MtCheckTable(checker, path.c_str()), 0) << checker.error();
    Table t;
    ASSERT_EQ(t.open(path), MT_OPEN_OK) << t.error();
    // Neither the 2000 inserts nor the delete survived, because the batch was never committed.
    EXPECT_EQ(t.column(fFirma), std::vector<Value>{"erste"});
    MtCloseTable(t);
    EXPECT_EQ(testsupport::readFile(path), before);
}

// The records of the crash test carry their own proof of wholeness: every
// value is derived from (Seq, Version).
enum CrashField { cId, cSeq, cVersion, cText, cCheck, cMemo };

// Example: seq 3, version 1 gives "Satz 3 Fassung 1 " followed by (21 + 1) % 30 = 22 copies of
// 'D'. A text mixing two writes therefore stops matching.
std::string crashText(int seq, int version)
{
    std::string text = numbered("Satz ", seq);
    text.append(numbered(" Fassung ", version)).append(" ");
    text.append(static_cast<size_t>((seq * 7 + version) % 30), static_cast<char>('A' + seq % 26));
    return text;
}

double crashCheck(int seq, int version)
{
    // Seq 3, version 1 gives 3001.5.
    return seq * 1000.0 + version + 0.5;
}

std::string crashMemo(int seq, int version)
{
    // The length runs from 200 to 4199. For seq 3, version 1 it is 200 + (393 + 17) % 4000 = 610,
    // with letters starting at 'e' and cycling through the alphabet.
    std::string memo(static_cast<size_t>(200 + (seq * 131 + version * 17) % 4000), ' ');
    for (size_t i = 0; i < memo.size(); ++i)
        memo[i] = static_cast<char>('a' + (i + static_cast<size_t>(seq + version)) % 26);
    return memo;
}

// Sent through the pipe as raw bytes. Fixed-width members keep the size the same in parent and
// child, which run the same binary.
struct Report {
    enum Kind : int32_t { Insert, Update, DeleteIntent, Delete } kind;
    int32_t recNo, seq, version;
};

// The child's work: inserts, updates and deletes, each reported after the
// engine returned.  Returns only on a failure, with the failing step.
int crashWriter(const std::string &path, int firstSeq, int reportFd)
{
    MtHandle h = MtCreate(nullptr);
    int result = MtOpenTable(h, path.c_str(), MT_MODE_WRITE);
    // Exit codes name the failing step: 20s open, 30s insert, 40s update, 50s delete.
    if (result != MT_OPEN_OK)
        return result == MT_OPEN_IN_USE ? 20 : 21;

    Image blank(h);
    std::vector<int32_t> known;
    // Record numbers that survived earlier rounds, so updates and deletes also reach records older
    // than this child.
    for (MtFirst(h); !MtIsEof(h); MtNext(h))
        known.push_back(MtGetRecNo(h));

    auto report = [&](Report::Kind kind, int32_t recNo, int seq, int version) {
        Report r{kind, recNo, seq, version};
        return write(reportFd, &r, sizeof r) == ssize_t(sizeof r);
    };
    auto fill = [&](Image &image, int seq, int version, int32_t identity) {
        image.set(cSeq, seq);
        image.set(cVersion, version);
        image.set(cText, crashText(seq, version));
        image.set(cCheck, crashCheck(seq, version));
        return writeBlob(h, cMemo, identity, image.data(), crashMemo(seq, version));
    };

    // Seeded by the first seq, so each round gets a different but repeatable series of operations.
    std::mt19937 random(static_cast<unsigned>(firstSeq));
    for (int seq = firstSeq;; ++seq) {
        int op = static_cast<int>(random() % 10);
        // Values 0 to 5 insert, 6 to 8 update and 9 deletes. An empty list forces an insert.
        if (op < 6 || known.empty()) {
            Image image = blank;
            // Identity 0: the memo belongs to the record about to be inserted.
            if (!fill(image, seq, 0, 0))
                return 30;
            if (MtWriteRecord(h, image.data()) < 0 || MtInsert(h) < 0)
                return 31;
            known.push_back(MtGetRecNo(h));
            // Reported only after MtInsert returned, so the parent may demand every reported
            // insert.
            if (!report(Report::Insert, MtGetRecNo(h), seq, 0))
                return 32;
            continue;
        }
        size_t pick = random() % known.size();
        int32_t recNo = known[pick];
        if (MtGotoRecNo(h, recNo) < 0)
            return 40;
        if (op < 9) {
            Image image = blank;
            // The record is locked before it is read and changed. Seq stays the same; only the
            // version rises by one.
            if (MtLock(h) < 0 || MtReadRecord(h, image.data()) < 0)
                return 41;
            Value oldSeq = image.get(cSeq), oldVersion = image.get(cVersion);
            int version = static_cast<int>(oldVersion.i) + 1;
            if (!fill(image, static_cast<int>(oldSeq.i), version, recNo))
                return 42;
            if (MtWriteRecord(h, image.data()) < 0 || MtUpdate(h) < 0)
                return 43;
            if (!report(Report::Update, recNo, static_cast<int>(oldSeq.i), version))
                return 44;
        } else {
            // The intent goes out before the delete. A kill between MtDelete and the second report
            // then still leaves the parent knowing the record may be gone.
            if (!report(Report::DeleteIntent, recNo, 0, 0))
                return 50;
            if (MtDelete(h) < 0)
                return 51;
            // Erased by position, which keeps known in step with the file for later picks.
            known.erase(known.begin() + static_cast<long>(pick));
            if (!report(Report::Delete, recNo, 0, 0))
                return 52;
        }
    }
}

// What the parent knows of one record from the reports and earlier checks.
struct Known {
    // seq 0 means no insert was reported for this record number yet; minVersion is the lowest
    // version the record may hold.
    int seq = 0;
    int minVersion = 0;
    enum State { Present, MaybeDeleted, Deleted } state = Present;
};

// Reads every record of the file, checks that each is whole, and holds it
// against what the parent knows; then takes the file's state as known.
void verifyCrashFile(const std::string &path, std::map<int32_t, Known> &known, int &nextSeq)
{
    Table checker;
    // The file as a whole must pass the engine's check before its records are read.
    ASSERT_EQ(MtCheckTable(checker, path.c_str()), 0) << "check after the kill: " << checker.error();

    Table t;
    ASSERT_EQ(t.open(path, MT_MODE_READ), MT_OPEN_OK) << t.error();
    // Seqs from here on belong to the child just killed.
    const int roundStart = nextSeq;
    std::map<int32_t, std::pair<int, int>> found;  // record number -> seq, version
    int32_t lastId = 0;
    for (MtFirst(t); !MtIsEof(t); MtNext(t)) {
        Image image = t.current();
        int32_t recNo = MtGetRecNo(t);
        int seq = static_cast<int>(image.get(cSeq).i);
        int version = static_cast<int>(image.get(cVersion).i);
        SCOPED_TRACE(testing::Message() << "record " << recNo << " seq " << seq << " version " << version);
        // Text, check value and memo all derive from seq and version, so any mix of two writes
        // fails one of these checks.
        EXPECT_EQ(image.get(cText), Value(crashText(seq, version)));
        EXPECT_EQ(image.get(cCheck), Value(crashCheck(seq, version)));
        EXPECT_TRUE(readBlob(t.h(), cMemo, MtRecordId(t), image.data()) == crashMemo(seq, version))
            << "memo is not whole";
        int32_t id = static_cast<int32_t>(image.get(cId).i);
        EXPECT_GT(id, lastId) << "IDs rise in the file's order";
        lastId = id;
        // emplace fails when a record number is met twice in one walk.
        EXPECT_TRUE(found.emplace(recNo, std::make_pair(seq, version)).second) << "record number twice";
    }

    for (auto &[recNo, k] : known) {
        auto it = found.find(recNo);
        if (it == found.end()) {
            // A missing record is allowed only when its delete was at least announced.
            EXPECT_NE(k.state, Known::Present) << "reported record " << recNo << " (seq " << k.seq << ") is lost";
            k.state = Known::Deleted;
            continue;
        }
        EXPECT_NE(k.state, Known::Deleted) << "deleted record " << recNo << " is back";
        EXPECT_EQ(it->second.first, k.seq) << "record " << recNo << " holds another record's values";
        // A higher version than reported is accepted, since an update may commit before its report
        // was sent.
        EXPECT_GE(it->second.second, k.minVersion) << "record " << recNo << " lost a reported update";
        k.state = Known::Present;
        // The file's state becomes what is known, so the next round is measured against it.
        k.minVersion = it->second.second;
    }
    for (const auto &[recNo, values] : found) {
        if (!known.count(recNo)) {
            // Inserted and committed, but killed before the report.
            EXPECT_GE(values.first, roundStart) << "unknown old record " << recNo;
            // Taken as present with the version found, so later rounds must keep this record.
            known[recNo] = Known{values.first, values.second, Known::Present};
        }
        // The next round's seqs start above every seq in the file, so an unreported insert never
        // shares a seq with a new one.
        nextSeq = std::max(nextSeq, values.first + 1);
    }
}

int createCrashTable(const std::string &path)
{
    // Field numbers follow CrashField.
    return createTable(path, {{"ID", 'A', 0},
                              {"Seq", 'I', 0},
                              {"Version", 'I', 0},
                              {"Text", 'S', 60},
                              {"Check", 'F', 0},
                              {"Memo", 'M', 0}});
}

// While another process writes as fast as it can, a second writer is shut
// out and readers still open and read.
TEST(BusyWriter, ShutsOutWritersButNotReaders)
{
    TempDir dir;
    const std::string path = dir.file("belegt.mti");
    ASSERT_EQ(createCrashTable(path), 0) << lastCreateError();
    Pipe channel;
    // The child closes its read end and the parent its write end. When the child dies, the
    // parent's receive then sees the end of the stream instead of waiting out its timeout.
    Child child([&] {
        channel.closeRead();
        return crashWriter(path, 1, channel.writeEnd());
    });
    ASSERT_TRUE(child.started());
    channel.closeWrite();
    Report r{};
    // The first report proves the writer has opened the file and is working.
    ASSERT_TRUE(channel.receive(&r, sizeof r)) << "the writer did not start";

    Table intruder;
    EXPECT_EQ(intruder.open(path, MT_MODE_WRITE), MT_OPEN_IN_USE) << intruder.error();
    // Two separate reader opens during the writes; each must succeed and see only whole records.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Table reader;
        ASSERT_EQ(reader.open(path, MT_MODE_READ), MT_OPEN_OK) << reader.error();
        EXPECT_GE(MtRecordCount(reader), 0) << reader.error();
        // Whatever the reader sees is whole.
        for (MtFirst(reader); !MtIsEof(reader); MtNext(reader)) {
            Image image = reader.current();
            int seq = static_cast<int>(image.get(cSeq).i), version = static_cast<int>(image.get(cVersion).i);
            ASSERT_EQ(image.get(cText), Value(crashText(seq, version))) << "a reader saw half a write";
        }
    }
    child.kill9();
    // Any other status is a step code, meaning the writer failed while running.
    EXPECT_EQ(child.wait(), -SIGKILL) << "the writer stopped by itself";
}

TEST(CrashSafety, KilledWriterLosesNothingReportedAndLeavesNothingHalfWritten)
{
    TempDir dir;
    const std::string path = dir.file("absturz.mti");
    ASSERT_EQ(createCrashTable(path), 0) << lastCreateError();

    std::map<int32_t, Known> known;
    // A fixed seed for the sleep lengths, so the kill timings repeat from run to run.
    std::mt19937 random(4711);
    int nextSeq = 1;
    int reports = 0;
    const int kKills = 32;

    // An ASSERT inside verifyCrashFile only leaves that function, so a fatal failure is checked
    // here to stop the remaining rounds.
    for (int round = 0; round < kKills && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        Pipe channel;
        const int firstSeq = nextSeq;
        Child child([&] {
            channel.closeRead();
            return crashWriter(path, firstSeq, channel.writeEnd());
        });
        ASSERT_TRUE(child.started());
        channel.closeWrite();

        // Let the child work from its first report on, then kill it.
        Report r{};
        std::vector<Report> received;
        // Blocks up to the default timeout, so each round has done at least one operation before
        // the kill.
        if (channel.receive(&r, sizeof r))
            received.push_back(r);
        // A random pause under 40 ms lands the kill at a different moment each round.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        child.kill9();
        int status = child.wait();
        ASSERT_EQ(status, -SIGKILL) << "the writer stopped by itself at step " << status;
        // Collects the rest of the reports sent before the kill. The loop ends at end of stream or
        // after a second of silence.
        while (channel.receive(&r, sizeof r, 1000))
            received.push_back(r);

        for (const Report &report : received) {
            ++reports;
            Known &k = known[report.recNo];
            switch (report.kind) {
            case Report::Insert:
                // A record number must never be handed out twice, even after its record was
                // deleted.
                EXPECT_EQ(k.seq, 0) << "record number " << report.recNo << " given twice";
                k = Known{report.seq, 0, Known::Present};
                break;
            case Report::Update:
                EXPECT_EQ(k.seq, report.seq);
                // The latest update report raises the lowest version the record must show.
                k.minVersion = report.version;
                break;
            case Report::DeleteIntent:
                k.state = Known::MaybeDeleted;
                break;
            case Report::Delete:
                k.state = Known::Deleted;
                break;
            }
        }
        verifyCrashFile(path, known, nextSeq);
    }
    // At least 96 reports over 32 rounds; fewer would mean the kills landed before any real work.
    EXPECT_GT(reports, 3 * kKills) << "the writers did too little work to test anything";

    // After all the kills the file is still writable.
    Table t;
    // After all the kills, a write open succeeds and an insert raises the count by one.
    ASSERT_EQ(t.open(path, MT_MODE_WRITE), MT_OPEN_OK) << t.error();
    int32_t count = MtRecordCount(t);
    Image image(t);
    image.set(cSeq, 0);
    ASSERT_GE(MtWriteRecord(t, image.data()), 0);
    EXPECT_GE(MtInsert(t), 0) << t.error();
    EXPECT_EQ(MtRecordCount(t), count + 1);
}

} // namespace
} // namespace enginetest
