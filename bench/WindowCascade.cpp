/*
 * Prepares the cascade benchmark's source files and times deleting one company from the program's
 * main window. prepareCascadeFolder keeps a tariff file whose lines are dealt out evenly over the
 * companies, and writes the company file and a vexal.ini. measureGuiCascade copies those sources
 * into folder/run on every repeat, so each delete starts from the same files. Each repeat builds
 * the data module and the window with run as the current folder, locates the victim company,
 * clicks the navigator's delete and times until the events are processed. It then checks the
 * window and, after the window is gone, checks the files with raw SQLite.
 */
#include "bench/WindowCascade.h"

#include "app/DMT.h"
#include "app/FRVexal.h"
#include "bench/CompanyFile.h"
#include "bench/RawTable.h"
#include "bench/TariffFile.h"
#include "framework/Application.h"
#include "framework/ui/DBEdit.h"
#include "framework/ui/DBNavigator.h"
#include "text/Cp1252.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string sourceTariffs(const std::string &folder) { return (fs::path(folder) / "source" / "tarife.mti").string(); }
std::string sourceCompanies(const std::string &folder) { return (fs::path(folder) / "source" / "Telefon.mti").string(); }

// Returns the first column of the query's first row, as from a count(*); the read-only connection
// and the statement close on return.
int64_t count(const std::string &path, const std::string &sql)
{
    RawDb db(path, SQLITE_OPEN_READONLY);
    RawStatement statement(db, sql);
    statement.step();
    return sqlite3_column_int64(statement.get(), 0);
}

// Goes back to the folder it was in when it ends.
struct InFolder {
    // Initialized before the constructor body changes folder, so it holds the folder to go back
    // to; the destructor also runs when an exception leaves the scope.
    fs::path previous = fs::current_path();
    explicit InFolder(const fs::path &folder) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous); }
};

} // namespace

bool prepareCascadeFolder(const std::string &folder, int64_t lines)
{
    // One company per 500 lines: 20,000 lines give 40 companies, and 1,000,000 give 2,000.
    const int companies = static_cast<int>(lines / kCascadeCompanyLines);
    fs::create_directories(fs::path(folder) / "source");
    bool built = false;
    // Reuse depends only on the record count and the layout here; unlike ensureTariffFile, no
    // storage fingerprint is compared.
    if (!tariffFileReady(sourceTariffs(folder), lines)) {
        createTariffFile(sourceTariffs(folder), lines, companies);
        built = true;
    }
    // The company file is written again on every call, unlike the tariff file.
    createCompanyFile(sourceCompanies(folder), companies);
    // Lists a single zone and both kinds of day.
    std::ofstream(fs::path(folder) / "vexal.ini", std::ios::trunc) << "[Tarifzone]\n0=City\n\n[Tag]\n0=WE\n1=WT\n";
    return built;
}

std::vector<double> measureGuiCascade(const std::string &folder, int64_t lines, int repeats)
{
    const fs::path run = fs::path(folder) / "run";
    // With 20,000 lines there are 40 companies, so the victim is company 20.
    const int32_t victim = static_cast<int32_t>(lines / kCascadeCompanyLines / 2); // a company in the middle
    std::vector<double> times;
    // Every message box answers IDOK, so the navigator's question before the delete is confirmed
    // without a user.
    Application.SetMessageBoxHook([](const std::string &, const std::string &, int) { return IDOK; });
    for (int r = 0; r < repeats; ++r) {
        fs::create_directories(run / "Data");
        // Fresh copies on every repeat, because the previous repeat's delete changed the files in
        // run.
        copyTableFile(sourceTariffs(folder), (run / "Data" / "tarife.mti").string(), "the cascade's tariff file");
        copyTableFile(sourceCompanies(folder), (run / "Data" / "Telefon.mti").string(), "the cascade's company file");
        fs::copy_file(fs::path(folder) / "vexal.ini", run / "vexal.ini", fs::copy_options::overwrite_existing);
        {
            // The files are named relative to the current folder, so the window is built with run
            // as that folder.
            InFolder in(run);
            DMT = new TDMT(nullptr);
            auto *window = new TFRVexal(nullptr, run.string() + "/");
            window->show();
            QCoreApplication::processEvents();
            // The locate and the processEvents after it happen before the clock starts, so moving
            // to the victim is not part of the timed span.
            if (!DMT->MTbGesellschaft->LocateKey("ID", victim, 0))
                throw std::runtime_error("company " + std::to_string(victim) + " is not in the company file");
            QCoreApplication::processEvents();
            const QString before = window->DBEdFirma->text();
            const auto start = Clock::now();
            // The timed span covers the click and the events it queues, up to the window showing
            // the next company.
            window->DBNvVexal->Button(nbDelete)->click();
            QCoreApplication::processEvents();
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            const int shown = DMT->MTbGesellschaft->FieldByName("ID").AsInteger();
            // After the delete, the shown company must differ from the victim, the tariff table
            // must be filtered to its ID, and the edit must show its name (converted from
            // Windows-1252 to UTF-8 for the comparison).
            if (shown == victim || DMT->MTbTarife->Filter() != "ID = " + std::to_string(shown) ||
                window->DBEdFirma->text().toStdString() != cp1252::toUtf8(companyName(shown)))
                throw std::runtime_error("the window does not show the next company after the delete: it shows " +
                                         window->DBEdFirma->text().toStdString() + ", ID " + std::to_string(shown) +
                                         ", filter " + DMT->MTbTarife->Filter() + " (before: " +
                                         before.toStdString() + ")");
            // The window is deleted before DMT; at the end of the scope, InFolder returns to the
            // earlier folder.
            delete window;
            delete DMT;
        }
        const std::string tariffs = (run / "Data" / "tarife.mti").string();
        // The counts run after the window and the data module are deleted, against the files left
        // in run.
        const int64_t left = count(tariffs, "SELECT count(*) FROM mt_records WHERE \"ID\" = " + std::to_string(victim));
        const int64_t all = count(tariffs, "SELECT count(*) FROM mt_records");
        const int64_t companies = count((run / "Data" / "Telefon.mti").string(),
                                        "SELECT count(*) FROM mt_records WHERE \"ID\" = " + std::to_string(victim));
        // With 20,000 lines, 19,500 must remain, none of them the victim's, and the company file
        // must no longer hold the victim.
        if (left != 0 || all != lines - kCascadeCompanyLines || companies != 0)
            throw std::runtime_error("after the delete the files hold " + std::to_string(all) + " lines, " +
                                     std::to_string(left) + " of the company, and " + std::to_string(companies) +
                                     " of it in the company file");
    }
    // Clears the hook, so message boxes after the benchmark are no longer answered automatically.
    Application.SetMessageBoxHook({});
    return times;
}

} // namespace bench
