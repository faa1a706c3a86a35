#include "engine/File.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

namespace mt {
namespace {

// The files this process has open, by device and inode, so that every
// spelling of a name reaches the same File.
std::recursive_mutex registryMutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<File>> registry;

// Files above this size skip the storage check at open; `mti check` still
// runs the full one.
constexpr off_t kQuickCheckLimit = 64 << 20;

// SQLite's name for a database in memory, which an image replaces.
constexpr const char *kInMemory = ":memory:";

struct stat statOrFail(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            fail("the file does not exist", MT_OPEN_MISSING);
        fail(std::string("the file cannot be reached: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        fail("it is not a file", MT_OPEN_NOT_TABLE);
    return st;
}

// Whether this process may write name, as the effective user (whose rights
// SQLite's own opens have).
bool mayWrite(const std::string &name)
{
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
}

// The folder a file lies in, as a name that can be given to mayWrite().
std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name SQLite is given for a file.  SQLite reads ":memory:" as a
// database in memory and, where URIs are allowed, "file:..." as a URI; a
// relative name that begins with "./" is always read as a file.
std::string sqliteFileName(const std::string &path)
{
    return !path.empty() && path[0] == '/' ? path : "./" + path;
}

// The file as a URI that tells SQLite nobody changes it while it is open.
// Every byte but the plain ones is escaped, so a name holding "?", "#", "%"
// or bytes that are no UTF-8 reaches the same file.
std::string immutableUri(const std::string &path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : sqliteFileName(path)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
            c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// How SQLite is to open a file: the name it is given and the flags.
struct OpenAs {
    std::string name;
    int flags;
};

// Read and write where this user may write the file and its folder, else
// read only.  A commit makes its journal or log beside the file, so a file
// in a folder the user cannot write cannot take a change either; opened for
// writing, SQLite would fail at the first read with a text of its own.
//
// A file in write-ahead-log mode is read through a shared-memory file beside
// it, which such a folder cannot take.  Without a log beside the file no
// connection has it open in that mode (each one keeps the log while it
// lives), and no one can start to write it without making the log in the
// folder, which this user cannot, nor can anyone without the same rights:
// every committed page is in the file itself, and it is read as one that
// does not change.
OpenAs openAs(const std::string &path)
{
    const bool folderWritable = mayWrite(folderOf(path));
    if (folderWritable && mayWrite(path))
        return {sqliteFileName(path), SQLITE_OPEN_READWRITE};
    if (folderWritable || ::access((path + "-wal").c_str(), F_OK) == 0)
        return {sqliteFileName(path), SQLITE_OPEN_READONLY};
    return {immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
}

// A connection serves one File, whose statement cache and counters have no
// lock of their own: one thread at a time uses it.  So SQLite need not lock
// the connection at every call either, which a jump by record number, one
// short statement, would otherwise feel.
sqlite3 *openConnection(const std::string &path, int flags)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        fail("it cannot be opened: " + text);
    }
    try {
        addFoldedCollation(db);
    } catch (const SqlError &e) {
        sqlite3_close_v2(db);
        fail("it cannot be opened: " + e.text);
    }
    sqlite3_busy_timeout(db, 10000);
    // Only a file on disk needs its commits synced; an image in memory has
    // nothing to sync.
    if (path != kInMemory)
        sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // A table file comes from outside; its schema must not run code of its own.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return db;
}

// An in-memory database holding a copy of bytes.  SQLite takes an image
// only in rollback mode, so a file in write-ahead-log mode is marked as one
// in rollback mode (header bytes 18 and 19).  That reads the same records:
// an image has no log beside it, so every committed page is in the image,
// as in a file whose log was checkpointed.
sqlite3 *openImageConnection(const void *bytes, size_t size)
{
    sqlite3 *db = openConnection(kInMemory, SQLITE_OPEN_READWRITE);
    auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(size ? size : 1));
    if (!copy) {
        sqlite3_close_v2(db);
        throw std::bad_alloc();
    }
    if (size)
        std::memcpy(copy, bytes, size);
    if (size >= 20 && std::memcmp(copy, "SQLite format 3", 16) == 0) {
        for (size_t i : {18, 19})
            if (copy[i] == 2)
                copy[i] = 1;
    }
    // SQLite owns the copy from here on and frees it, even when the call fails.
    int rc = sqlite3_deserialize(db, "main", copy, static_cast<sqlite3_int64>(size), static_cast<sqlite3_int64>(size),
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK) {
        std::string text = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        fail("it cannot be opened: " + text);
    }
    return db;
}

// Checks what can be checked quickly: no foreign objects, the storage covers
// the pages the header promises, and (for files of ordinary size) SQLite's
// quick structural check.  One read transaction, so a writer in another
// process cannot change the file between the readings; storedSize answers
// the bytes there are (a file's size is taken inside that transaction).
void checkStorage(sqlite3 *db, const std::function<int64_t()> &storedSize, bool full)
{
    try {
        execute(db, "BEGIN");
        struct Ender {
            sqlite3 *db;
            ~Ender() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
        } ender{db};
        if (queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')") != 0)
            fail("it holds objects a table file never has", MT_OPEN_NOT_TABLE);
        // With a write-ahead log, committed pages may still live in the log.
        Statement mode(db, "PRAGMA journal_mode");
        const int64_t size = storedSize();
        if (mode.step() && mode.columnText(0) != "wal" &&
            queryInt(db, "PRAGMA page_count") * queryInt(db, "PRAGMA page_size") > size)
            fail("it is truncated", MT_OPEN_DAMAGED);
        if (full || size <= kQuickCheckLimit) {
            Statement check(db, full ? "PRAGMA integrity_check(20)" : "PRAGMA quick_check(1)");
            std::string findings;
            while (check.step())
                if (check.columnText(0) != "ok")
                    findings += (findings.empty() ? "" : "; ") + check.columnText(0);
            if (!findings.empty())
                fail("its storage is damaged: " + findings, MT_OPEN_DAMAGED);
        }
    } catch (const SqlError &e) {
        fail("its storage is damaged: " + e.text, e.code == SQLITE_NOTADB ? MT_OPEN_NOT_TABLE : MT_OPEN_DAMAGED);
    }
}

// Every stored value must be one the field can carry back into an image.
void checkValues(sqlite3 *db, const Schema &schema)
{
    for (const Field &f : schema.fields) {
        std::string allowed = f.isInteger() ? "'integer'"
                              : f.isReal()  ? "'real', 'integer'"
                              : f.isBlob()  ? "'text', 'blob'"
                                            : "'text'";
        std::string sql = "SELECT count(*) FROM mt_records WHERE typeof(" + f.column + ") NOT IN ('null', " +
                          allowed + ")";
        if (f.isText())
            sql += " OR length(" + f.column + ") > " + std::to_string(f.size - 1);
        if (f.isInteger())
            sql += " OR " + f.column + " NOT BETWEEN -2147483648 AND 2147483647";
        int64_t bad = queryInt(db, sql);
        if (bad)
            fail(std::to_string(bad) + " stored values of field '" + f.name + "' do not fit the field",
                 MT_OPEN_DAMAGED);
    }
    if (queryInt(db, "SELECT count(*) FROM mt_records WHERE rid NOT BETWEEN 1 AND 2147483647"))
        fail("it holds record numbers out of range", MT_OPEN_DAMAGED);
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        if (schema.fields[i].type != 'A')
            continue;
        const std::string &column = schema.fields[i].column;
        if (queryInt(db, "SELECT count(*) FROM mt_counters WHERE field = " + std::to_string(i) +
                             " AND next > coalesce((SELECT max(" + column + ") FROM mt_records), 0)") != 1)
            fail("the counter of field '" + schema.fields[i].name + "' is behind its values", MT_OPEN_DAMAGED);
    }
}

} // namespace

std::shared_ptr<File> File::acquire(const std::string &path, bool writer)
{
    struct stat st = statOrFail(path);
    std::lock_guard<std::recursive_mutex> guard(registryMutex);
    std::shared_ptr<File> file;
    auto it = registry.find({st.st_dev, st.st_ino});
    if (it != registry.end())
        file = it->second.lock();
    // A File inherited through fork() belongs to the parent process.
    if (!file || file->pid_ != ::getpid()) {
        file.reset(new File(path, st.st_dev, st.st_ino));
        file->open(writer);
        registry[{st.st_dev, st.st_ino}] = file;
    } else if (writer) {
        file->lockForWriting();
    }
    return file;
}

// Only one process at a time may write a table file.  The lock is taken on a
// descriptor of our own, with flock(), which SQLite's own locks do not touch.
void File::lockForWriting()
{
    if (!canWrite_)
        fail("the file is read-only for this user");
    // An image in memory (no lock descriptor) has no other process to keep out.
    if (writers_ == 0 && lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            fail("another program has it open for writing", MT_OPEN_IN_USE);
        fail(std::string("it cannot be locked: ") + std::strerror(errno));
    }
    ++writers_;
}

void File::releaseWriter()
{
    if (writers_ > 0 && --writers_ == 0 && lockFd_ >= 0)
        ::flock(lockFd_, LOCK_UN);
}

File::File(std::string path, dev_t device, ino_t inode)
    : path_(std::move(path)), device_(device), inode_(inode), pid_(::getpid())
{
}

void File::open(bool writer)
{
    lockFd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0)
        fail(std::string("the file cannot be read: ") + std::strerror(errno));
    const OpenAs as = openAs(path_);
    canWrite_ = as.flags == SQLITE_OPEN_READWRITE;
    // A file another program writes is refused before any reading.
    if (writer)
        lockForWriting();
    db_ = openConnection(as.name, as.flags);
    readStructure([this] { return static_cast<int64_t>(statOrFail(path_).st_size); });
}

std::shared_ptr<File> File::fromImage(const std::string &name, const void *bytes, size_t size, bool writer)
{
    // Outside the registry: every image is a file of its own.
    std::shared_ptr<File> file(new File(name, 0, 0));
    file->canWrite_ = true;
    if (writer)
        file->lockForWriting();
    file->db_ = openImageConnection(bytes, size);
    file->readStructure([size] { return static_cast<int64_t>(size); });
    return file;
}

void File::readStructure(const std::function<int64_t()> &storedSize)
{
    // Metadata first: it tells a foreign file from a damaged table file.
    schema_ = Schema::load(db_);
    checkStorage(db_, storedSize, false);
}

File::~File()
{
    {
        std::lock_guard<std::recursive_mutex> guard(registryMutex);
        auto it = registry.find({device_, inode_});
        if (it != registry.end() && it->second.expired())
            registry.erase(it);
    }
    if (batchOwner_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto &entry : statements_)
        sqlite3_finalize(entry.second.stmt);
    sqlite3_close_v2(db_);
    // Closing any descriptor of the file drops this process's POSIX locks on
    // it, SQLite's included; so the lock descriptor goes last.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

Statement File::statement(const std::string &sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        Cached cached;
        int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &cached.stmt, nullptr);
        if (rc != SQLITE_OK)
            throwSql(db_, rc);
        it = statements_.emplace(sql, cached).first;
    }
    if (it->second.inUse)
        return Statement(db_, sql);
    return Statement(it->second.stmt, &it->second.inUse);
}

int64_t File::dataVersion()
{
    Statement version = statement("PRAGMA data_version");
    version.step();
    return version.columnInt(0);
}

const void *File::lockOwner(int64_t rid) const
{
    auto it = locks_.find(rid);
    return it == locks_.end() ? nullptr : it->second;
}

void File::beginBatch(const void *owner)
{
    if (batchOwner_)
        fail("a batch is already open on this table file");
    execute(db_, "BEGIN IMMEDIATE");
    batchOwner_ = owner;
}

void File::endBatch(const void *owner, bool commit)
{
    if (batchOwner_ != owner)
        fail("this handle has no batch open");
    batchOwner_ = nullptr;
    changed();
    if (commit) {
        try {
            execute(db_, "COMMIT");
            return;
        } catch (const SqlError &) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    execute(db_, "ROLLBACK");
}

Write::Write(File &file, const void *owner, bool singleStatement)
    : file_(file), inBatch_(file.batchOwner() != nullptr), bracketed_(!(inBatch_ && singleStatement))
{
    if (inBatch_ && file.batchOwner() != owner)
        fail("another handle has a batch open on this table file");
    // Prepared once per file: a bulk insert opens and ends a write for every
    // record, and parsing these texts each time cost a fifth of an insert.
    if (bracketed_)
        file_.statement(inBatch_ ? "SAVEPOINT mt_write" : "BEGIN IMMEDIATE").run();
}

Write::~Write()
{
    if (done_ || !bracketed_)
        return;
    if (inBatch_)
        sqlite3_exec(file_.db(), "ROLLBACK TO mt_write; RELEASE mt_write", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(file_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Write::commit()
{
    if (bracketed_)
        file_.statement(inBatch_ ? "RELEASE mt_write" : "COMMIT").run();
    done_ = true;
    file_.changed();
}

void createFile(const std::string &path, const Schema &schema)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        fail("the file already exists");
    // Built under a temporary name beside the target and linked into place,
    // which fails rather than replace a file that appeared meanwhile.
    static unsigned serial = 0;
    std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(std::string("the folder cannot be written: ") + std::strerror(errno));
    ::close(fd);
    sqlite3 *db = nullptr;
    try {
        db = openConnection(sqliteFileName(temp), SQLITE_OPEN_READWRITE);
        // The write-ahead log lets readers in other processes go on while a
        // writer commits, and neither waits for the other.
        execute(db, "PRAGMA journal_mode = WAL");
        execute(db, "BEGIN");
        schema.create(db);
        execute(db, "COMMIT");
    } catch (const SqlError &e) {
        sqlite3_close_v2(db);
        ::unlink(temp.c_str());
        fail("it cannot be written: " + e.text);
    } catch (...) {
        sqlite3_close_v2(db);
        ::unlink(temp.c_str());
        throw;
    }
    sqlite3_close_v2(db);
    int linked = ::link(temp.c_str(), path.c_str());
    int linkError = errno;
    ::unlink(temp.c_str());
    if (linked != 0)
        fail(linkError == EEXIST ? "the file already exists"
                                 : std::string("it cannot be put in place: ") + std::strerror(linkError));
    std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

namespace {

// The full check of an open connection, which it closes.
void checkDatabase(sqlite3 *db, const std::function<int64_t()> &storedSize)
{
    try {
        Schema schema = Schema::load(db);
        checkStorage(db, storedSize, true);
        try {
            checkValues(db, schema);
        } catch (const SqlError &e) {
            fail("its records cannot be read: " + e.text, MT_OPEN_DAMAGED);
        }
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

} // namespace

void checkFile(const std::string &path)
{
    statOrFail(path);
    const OpenAs as = openAs(path);
    checkDatabase(openConnection(as.name, as.flags),
                  [&path] { return static_cast<int64_t>(statOrFail(path).st_size); });
}

void checkImage(const void *bytes, size_t size)
{
    checkDatabase(openImageConnection(bytes, size), [size] { return static_cast<int64_t>(size); });
}

} // namespace mt
