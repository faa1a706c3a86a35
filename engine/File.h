// One table file as this process holds it.  Every handle on the same file
// shares one File: one SQLite connection, so what one handle writes the others
// read at once; one record-lock table; one writer lock against other
// processes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Schema.h"
#include "engine/Sql.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mt {

class File {
public:
    // Opens path (already resolved) or shares this process's File for it.
    // writer asks for the right to write, which only one process holds at a
    // time.  Throws Error with an MT_OPEN_ code; a refused file is unchanged.
    static std::shared_ptr<File> acquire(const std::string &path, bool writer);
    // Opens a copy of a table file's bytes in memory, read and checked as a
    // file is; name only labels it in messages.  Never shared, and nothing
    // written to it reaches any file.  Throws Error as acquire() does.
    static std::shared_ptr<File> fromImage(const std::string &name, const void *bytes, size_t size, bool writer);
    // Gives back the right to write taken by acquire().
    void releaseWriter();

    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    sqlite3 *db() const { return db_; }
    const Schema &schema() const { return schema_; }
    const std::string &path() const { return path_; }

    // Counts committed changes; a handle whose copy of records is older than
    // this reads them again.
    uint64_t generation() const { return generation_; }
    void changed() { ++generation_; }
    // SQLite's data version: it answers a new number once another
    // connection (another process) has committed; this connection's own
    // commits leave it as it was.
    int64_t dataVersion();

    // A prepared statement from this file's cache (a fresh one when the
    // cached one is in use further up the stack).
    Statement statement(const std::string &sql);

    // Record locks of this process: the handle holding each locked record.
    const void *lockOwner(int64_t rid) const;
    void lock(int64_t rid, const void *owner) { locks_[rid] = owner; }
    void unlock(int64_t rid) { locks_.erase(rid); }

    // Batches: while one is open, single writes are savepoints inside it.
    void beginBatch(const void *owner);
    void endBatch(const void *owner, bool commit);
    const void *batchOwner() const { return batchOwner_; }

private:
    File(std::string path, dev_t device, ino_t inode);
    void open(bool writer);
    void readStructure(const std::function<int64_t()> &storedSize);
    void lockForWriting();

    std::string path_;
    dev_t device_;
    ino_t inode_;
    pid_t pid_;
    int lockFd_ = -1;
    int writers_ = 0;
    bool canWrite_ = false;
    sqlite3 *db_ = nullptr;
    Schema schema_;
    uint64_t generation_ = 1;
    struct Cached {
        sqlite3_stmt *stmt = nullptr;
        bool inUse = false;
    };
    std::unordered_map<std::string, Cached> statements_;
    std::map<int64_t, const void *> locks_;
    const void *batchOwner_ = nullptr;
};

// One change to the file: committed by commit(), rolled back otherwise, so a
// failed change leaves the file as it was.  Inside a batch a change is a
// savepoint, except a change of one statement (singleStatement): SQLite
// undoes a failed statement by itself and keeps the rest of the transaction,
// so the savepoint would only cost time, which a bulk insert pays per record.
class Write {
public:
    Write(File &file, const void *owner, bool singleStatement = false);
    ~Write();
    Write(const Write &) = delete;
    Write &operator=(const Write &) = delete;
    void commit();

private:
    File &file_;
    bool inBatch_;
    bool bracketed_; // whether this change opened a transaction or savepoint of its own
    bool done_ = false;
};

// Creates a table file at path, whole or not at all; never replaces a file.
void createFile(const std::string &path, const Schema &schema);

// Verifies a file without sharing or changing it: storage integrity,
// metadata, and that every stored value fits its field.  Throws Error.
void checkFile(const std::string &path);
// The same check of a table file's bytes held in memory.
void checkImage(const void *bytes, size_t size);

} // namespace mt
