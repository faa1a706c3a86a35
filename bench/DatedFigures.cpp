/*
 * Measures searches and call pricing on a folder with dated tariff lines against one with undated
 * lines, and checks that both give the same results. measureDatedSearch opens the search window in
 * each folder with its clock fixed at noon of the fixed today, times every search in kSearches and
 * records each first screen, which on the dated file must hold only today's set. measureDatedCall
 * reads the City weekday lines of both folders once, then prices one call on each side per turn
 * and compares the offers.
 */
#include "bench/DatedFigures.h"

#include "bench/Additions.h"
#include "bench/DatedTariffFile.h"
#include "bench/Figures.h"
#include "bench/SearchWindow.h"
#include "bench/TariffFile.h"
#include "bench/WindowFolder.h"

#include "app/DMT.h"
#include "app/FRVexal.h"
#include "tariff/CallPrice.h"
#include "tariff/TariffReader.h"
#include "framework/ui/DBGrid.h"
#include "text/Cp1252.h"

#include <QAbstractItemModel>

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using Screen = std::vector<std::string>; // a first screen, a text per row

// Noon of the fixed today: the window's clock for both sides.
TDateTime todayNoon() { return datedToday() + 0.5; }

// The first screen of the search just run: each row's texts as the grid
// shows them, with the result line's price (in ten-thousandths) and ID.  On
// a dated file, every line must be of today's set.
Screen firstScreen(Window &window, int rows, bool dated, const std::string &what)
{
    // The grid's model supplies the texts as displayed, while the MTbSuchErg data set supplies
    // price, ID and days, row for row from its first record.
    const QAbstractItemModel *model = window.get().DBGrSuchErg->model();
    TDataSet &result = *DMT->MTbSuchErg;
    const DatedSet today = datedSet(kDatedTodaysSet);
    Screen screen;
    result.First();
    for (int row = 0; row < rows; ++row, result.Next()) {
        if (result.Eof())
            throw std::runtime_error(what + ": the result ends after " + std::to_string(row) + " lines");
        std::string text;
        for (int column = 0; column < model->columnCount(); ++column)
            text += model->data(model->index(row, column)).toString().toStdString() + " | ";
        // Adding the raw price and ID makes two lines that look alike on screen still differ when
        // their price or company does.
        text += std::to_string(result.FieldByName("Tarif").AsCurrency().value) + " | ID " +
                std::to_string(result.FieldByName("ID").AsInteger());
        if (dated) {
            TField *first = result.FindField("GueltigAb");
            TField *last = result.FindField("GueltigBis");
            if (first == nullptr || last == nullptr)
                throw std::runtime_error(what + ": the search table has no days of validity");
            // Both days of validity must equal today's set exactly, so a line that differs in
            // either bound fails.
            if (first->AsFloat() != today.first || last->AsFloat() != today.last)
                throw std::runtime_error(what + ": result line " + std::to_string(row) + " (" + text +
                                         ") is not of today's set");
        }
        screen.push_back(text);
    }
    // The result goes back to its first record, so the next reader starts at its top.
    result.First();
    return screen;
}

std::string describeSearch(const Search &search)
{
    return std::string("search at ") + search.time + " in zone " + cp1252::toUtf8(kTariffZones[search.zone]) +
           " on " + kTariffDays[search.day];
}

// The lines of "City" on weekdays in folder, whatever their dates.
std::vector<searchrules::TResultLine> cityWeekdayLines(const std::string &folder)
{
    searchrules::TTariffReader reader(nullptr, windowTariffPath(folder), windowCompanyPath(folder));
    return reader.Lines(kTariffZones[1], kTariffDays[1]);
}

// An offer as both sides must give it.
std::string describeOffer(const callprice::TOffer &offer)
{
    return "company " + std::to_string(offer.ID) + (offer.Complete ? " complete " : " incomplete ") +
           std::to_string(offer.Total.value) + " " + offer.WindowsText();
}

} // namespace

DatedSearchTimes measureDatedSearch(const std::string &datedFolder, const std::string &undatedFolder, int turns)
{
    constexpr size_t kCount = std::size(kSearches);
    DatedSearchTimes times;
    std::vector<Screen> screens[2]; // [dated, undated], each search's first screen
    auto side = [&](bool dated) {
        // The process's working folder is switched to the side's folder before its window is
        // built.
        const std::string &folder = dated ? datedFolder : undatedFolder;
        std::filesystem::current_path(folder);
        Window window(folder);
        window.get().Clock = todayNoon;
        // The row count comes from the grid itself and is rewritten by every side; below 1 there
        // would be nothing to compare.
        times.firstScreenRows = window.get().DBGrSuchErg->VisibleRowCount();
        if (times.firstScreenRows < 1)
            throw std::runtime_error("the result grid has no room for a row");
        // The last search runs once untimed before the timed ones, and its screen is not kept.
        window.search(kSearches[kCount - 1], times.firstScreenRows);
        std::vector<Screen> &seen = screens[dated ? 0 : 1];
        // Every search of every turn is timed and appended, so with 3 turns and 5 searches each
        // side's list ends with 15 times.
        for (const Search &search : kSearches) {
            (dated ? times.datedSeconds : times.undatedSeconds).push_back(window.search(search, times.firstScreenRows));
            Screen screen = firstScreen(window, times.firstScreenRows, dated, describeSearch(search));
            // Only the first turn's screens are kept, since seen is full after kCount pushes;
            // later turns are still checked against today's set inside firstScreen.
            if (seen.size() < kCount)
                seen.push_back(std::move(screen));
        }
    };
    for (int turn = 0; turn < turns; ++turn)
        inTurn(turn, [&] { side(true); }, [&] { side(false); });

    // Row by row, the dated folder's first screen of each search must equal the undated folder's.
    for (size_t s = 0; s < kCount; ++s)
        for (size_t row = 0; row < screens[0][s].size(); ++row)
            if (screens[0][s][row] != screens[1][s][row])
                throw std::runtime_error(describeSearch(kSearches[s]) + ": row " + std::to_string(row) +
                                         " of the dated file's first screen is '" + screens[0][s][row] +
                                         "', the undated file's '" + screens[1][s][row] + "'");
    return times;
}

DatedCallTimes measureDatedCall(const std::string &datedFolder, const std::string &undatedFolder, int turns)
{
    // Read once on each side, as call_real does: the dialog reads a zone's
    // lines once and prices them again at every change of the call.
    const std::vector<searchrules::TResultLine> dated = cityWeekdayLines(datedFolder);
    const std::vector<searchrules::TResultLine> undated = cityWeekdayLines(undatedFolder);
    // Every undated line must appear once per dated set: with 40 undated lines and kDatedSets of
    // 3, the dated file must yield 120.
    if (dated.size() != undated.size() * kDatedSets)
        throw std::runtime_error("call dated: " + std::to_string(dated.size()) + " dated lines, " +
                                 std::to_string(undated.size()) + " undated ones, not " +
                                 std::to_string(kDatedSets) + " sets of them");
    const std::vector<callprice::TBillingRule> rules = generatedBillingRules();
    callprice::TCall call;
    // The call starts at 17:55 of today and lasts 600 seconds, so it runs until 18:05.
    call.Start = datedToday() + searchrules::TimeOfMinute(17 * 60 + 55);
    call.Seconds = 10 * 60;
    call.Tarifzone = kTariffZones[1];
    if (callprice::DayKind(call.Start) != kTariffDays[1])
        throw std::runtime_error("call dated: today is no weekday");

    DatedCallTimes times;
    times.datedLines = dated.size();
    times.undatedLines = undated.size();
    for (int turn = 0; turn < turns; ++turn) {
        std::vector<callprice::TOffer> offers[2];
        auto price = [&](int side) {
            const auto &lines = side == 0 ? dated : undated;
            const auto start = Clock::now();
            // The same line list is passed for both line arguments, and each side's time covers
            // only the pricing.
            offers[side] = callprice::PriceCall(lines, lines, rules, call);
            (side == 0 ? times.datedSeconds : times.undatedSeconds).push_back(secondsSince(start));
        };
        inTurn(turn, [&] { price(0); }, [&] { price(1); });
        // Each turn's offers must be non-empty and equal in number, then equal one by one as
        // describeOffer renders them, so their order must match too.
        if (offers[0].empty() || offers[0].size() != offers[1].size())
            throw std::runtime_error("call dated: " + std::to_string(offers[0].size()) + " offers on the dated lines, " +
                                     std::to_string(offers[1].size()) + " on the undated ones");
        for (size_t i = 0; i < offers[0].size(); ++i)
            if (describeOffer(offers[0][i]) != describeOffer(offers[1][i]))
                throw std::runtime_error("call dated: offer " + std::to_string(i) + " on the dated lines is " +
                                         describeOffer(offers[0][i]) + ", on the undated ones " +
                                         describeOffer(offers[1][i]));
        times.offers = offers[0].size();
    }
    return times;
}

} // namespace bench
