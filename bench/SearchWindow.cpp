/*
 * Drives the program's main window as a user would. Constructing a Window installs hooks that
 * collect message boxes and exception reports instead of showing them, creates the global data
 * module and the window, and waits until the window is exposed. enter fills in the search boxes.
 * search and nextLine time a command or a keypress until waitUntil sees the grids filled, then
 * checkReported turns anything collected into an exception. searchTime reads a Search's time by
 * the window's own rule.
 */
#include "bench/SearchWindow.h"

#include "bench/Figures.h"
#include "bench/TariffFile.h"

#include "app/DMT.h"
#include "app/FRVexal.h"
#include "tariff/SearchRules.h"
#include "framework/Application.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/MaskEdit.h"
#include "framework/ui/QtText.h"
#include "text/Cp1252.h"
#include "widgets/HistComboBox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QTest>

namespace bench {

using Clock = std::chrono::steady_clock;

TDateTime searchTime(const Search &search)
{
    TDateTime time = 0;
    if (!searchrules::TryTimeOfDay(search.time, time))
        throw std::runtime_error(std::string("the search time ") + search.time + " names no time");
    return time;
}

Window::Window(const std::string &folder)
{
    // Every question is answered with cancel, and its text is kept so that the next checkReported
    // ends the run.
    Application.SetMessageBoxHook([this](const std::string &text, const std::string &, int) {
        reported_.push_back(cp1252::toUtf8(text));
        return IDCANCEL;
    });
    Application.SetExceptionReporter(
        [this](const std::string &message) { reported_.push_back(cp1252::toUtf8(message)); });
    DMT = new TDMT(nullptr);
    window_ = new TFRVexal(nullptr, folder + "/");
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_))
        throw std::runtime_error("the main window was not shown");
    // Events still pending from the show are handled before the check, so a report made during
    // startup is caught here.
    QApplication::setActiveWindow(window_);
    QCoreApplication::processEvents();
    checkReported("starting the window");
}

Window::~Window()
{
    // The window goes before the data module, and the hooks capturing this are cleared last.
    delete window_;
    delete DMT;
    Application.SetMessageBoxHook({});
    Application.SetExceptionReporter({});
}

void Window::checkReported(const std::string &what)
{
    if (reported_.empty())
        return;
    std::string text = what + ": the window reported";
    for (const std::string &r : reported_)
        text += " \"" + r + "\"";
    throw std::runtime_error(text);
}

void Window::enter(const Search &search)
{
    window_->MEdZeit->SetText(search.time);
    // findText gives -1 for a missing name, which empties the box; the comparison below catches
    // that.
    window_->HCBTarifzonen->setCurrentIndex(window_->HCBTarifzonen->findText(toQString(kTariffZones[search.zone])));
    window_->HCBTag->setCurrentIndex(window_->HCBTag->findText(toQString(kTariffDays[search.day])));
    if (window_->HCBTarifzonen->Text() != kTariffZones[search.zone] ||
        window_->HCBTag->Text() != kTariffDays[search.day])
        throw std::runtime_error("the zone and day boxes do not offer the generated names");
    QCoreApplication::processEvents();
}

double Window::search(const Search &search, int screenRows)
{
    enter(search);
    QAbstractItemModel *model = window_->DBGrSuchErg->model();
    bool filled = false;
    // Either signal counts, since the grid may fill by a reset or by inserted rows. Both
    // connections capture locals, so they are dropped before returning.
    auto inserted = QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { filled = true; });
    auto reset = QObject::connect(model, &QAbstractItemModel::modelReset, [&] { filled = true; });
    const auto start = Clock::now();
    window_->Tarife->trigger();
    // Timing ends once at least one screen of rows is present, not when the whole result is
    // loaded.
    waitUntil([&] { return filled && model->rowCount() >= screenRows; }, "the result grid's first screen");
    const double took = secondsSince(start);
    QObject::disconnect(inserted);
    QObject::disconnect(reset);
    checkReported(std::string("the search at ") + search.time);
    return took;
}

double Window::nextLine(int32_t id, int tariffRows)
{
    TDataSet &companies = *DMT->MTbGesellschaft;
    TDataSet &tariffs = *DMT->MTbTarife;
    const QAbstractItemModel *model = window_->DBGrTarife->model();
    const auto start = Clock::now();
    QTest::keyClick(window_->DBGrSuchErg, Qt::Key_Down);
    // Both tables must stand on id and the tariff grid must hold exactly tariffRows rows, so a
    // grid still showing the previous company does not end the wait.
    waitUntil(
        [&] {
            return companies.FieldByName("ID").AsInteger() == id && !tariffs.IsEmpty() &&
                   tariffs.FieldByName("ID").AsInteger() == id && model->rowCount() == tariffRows;
        },
        "the tariff grid to show the chosen company");
    const double took = secondsSince(start);
    checkReported("choosing a result line");
    return took;
}

} // namespace bench
