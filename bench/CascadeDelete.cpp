#include "bench/CascadeDelete.h"

#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "dataset/DidoZazuz.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

namespace fs = std::filesystem;

int64_t companyLines(const BenchConfig &c)
{
    return c.cascadeLines / kCascadeCompanies;
}

struct Counts {
    int64_t all = 0;
    int64_t company = 0; // lines of kCascadeCompany
};

// Counted by raw SQLite, so that nothing of the table layer or the engine
// that is measured vouches for itself.
Counts countLines(const std::string &path)
{
    RawDb db(path);
    RawStatement all(db, "SELECT count(*) FROM mt_records");
    RawStatement company(db, "SELECT count(*) FROM mt_records WHERE \"ID\" = ?1");
    sqlite3_bind_int(company.get(), 1, kCascadeCompany);
    all.step();
    company.step();
    return {sqlite3_column_int64(all.get(), 0), sqlite3_column_int64(company.get(), 0)};
}

bool cascadeFileReady(const BenchConfig &c)
{
    if (!tariffFileReady(c.cascadeTemplate, c.cascadeLines))
        return false;
    try {
        return countLines(c.cascadeTemplate).company == companyLines(c);
    } catch (const std::exception &) {
        return false;
    }
}

// A fresh copy of the cascade file, synced before it is used: otherwise the
// first checkpoint inside the timed loop would write the whole copied file
// out, which a file the program has long kept on disk never costs.
std::string freshCopy(const BenchConfig &c)
{
    std::string path = (fs::path(c.scratchDir) / "cascade.mti").string();
    copyTableFile(c.cascadeTemplate, path, "the cascade file");
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot sync the copy " + path);
    }
    ::close(fd);
    return path;
}

class Cascade : public Side {
public:
    explicit Cascade(const BenchConfig &c) : Side(companyLines(c)), config_(c) {}
    void prepare() override
    {
        table_.reset();
        path_ = freshCopy(config_);
        table_ = std::make_unique<TDidoZazuz>();
        table_->SetTableName(path_);
        table_->SetFilter("ID = " + std::to_string(kCascadeCompany));
        table_->SetFiltered(true);
        table_->Open();
    }
    void run() override
    {
        // As the program deletes a company's lines: in one batch.
        deleted_ = 0;
        TBatch batch(*table_);
        while (table_->RecordCount() > 0) {
            // A count that does not fall with each deletion would take other
            // companies' lines with it.
            if (deleted_ == operations())
                throw std::runtime_error("the filtered table still counts " + std::to_string(table_->RecordCount()) +
                                         " lines after " + std::to_string(deleted_) + " deletions");
            table_->Delete();
            ++deleted_;
        }
        batch.Commit();
    }
    void verify() override
    {
        table_.reset();
        const int64_t want = operations();
        const Counts after = countLines(path_);
        if (deleted_ != want || after.company != 0 || after.all != config_.cascadeLines - want)
            throw std::runtime_error("the cascade deleted " + std::to_string(deleted_) + " lines; the file holds " +
                                     std::to_string(after.all) + " lines, " + std::to_string(after.company) +
                                     " of them of company " + std::to_string(kCascadeCompany) + "; expected " +
                                     std::to_string(config_.cascadeLines - want) + " and 0");
        removeTableFile(path_);
    }
    std::string label() const override
    {
        return std::to_string(operations()) + " of " + std::to_string(config_.cascadeLines) + " lines";
    }

private:
    const BenchConfig &config_;
    std::string path_;
    std::unique_ptr<TDidoZazuz> table_;
    int64_t deleted_ = 0;
};

} // namespace

bool ensureCascadeFile(const BenchConfig &config, const std::string &reference)
{
    if (cascadeFileReady(config) && storageFingerprint(config.cascadeTemplate) == storageFingerprint(reference))
        return false;
    createTariffFile(config.cascadeTemplate, config.cascadeLines, kCascadeCompanies);
    if (!cascadeFileReady(config))
        throw std::runtime_error("the new cascade file " + config.cascadeTemplate + " does not hold " +
                                 std::to_string(companyLines(config)) + " lines of company " +
                                 std::to_string(kCascadeCompany));
    return true;
}

SidePtr cascadeDelete(const BenchConfig &config) { return std::make_unique<Cascade>(config); }

} // namespace bench
