// The program, scripted: one scenario run through the main window's commands
// in a run folder, for a test that kills this process part way.
//
// Usage: reliability_driver RUN_FOLDER SCENARIO [HOLD_AT]
//
// The run folder holds Data/Telefon.mti, Data/tarife.mti, vexal.ini and
// Form.ini; it becomes the current folder and the settings folder.  The
// program is built as its entry builds it (data module, then main window),
// shown offscreen, worked through its menu commands and the dataset
// operations those commands and the grid call, closed with "Ende" and
// destroyed.  On its way the driver writes one line per step to standard
// output ("at NAME"), unbuffered, so that the test knows where it is; when
// NAME is HOLD_AT it stops there until it is killed.  A message box or an
// error shown by the program is written as "box ..." or "error ...".
//
// Scenarios (the companies and lines are the test's fixture):
//   edit     edit company 1 and one of its lines, save
//   insert   insert a company, post kInsertedLines lines for it, save
//   delete   delete company 1 (many lines) with the menu command
//   close    a new zone and day typed into a line of company 1, a column
//            moved and widened, then only the close
//   tarifstand  "Neuer Tarifstand…" for company 1 from 1 July 2026 (the
//            tariff file gets its date fields first)
//   restart  open, then close
// Every scenario ends with the close: Form.ini on the close request,
// vexal.ini as the window goes.
#include "app/DMT.h"
#include "app/FRVexal.h"

#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "framework/ui/DBGrid.h"
#include "text/Cp1252.h"

#include <QAction>
#include <QApplication>
#include <QLocale>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kInsertedLines = 20;

std::string holdAt;

void say(const std::string &line)
{
    const std::string text = line + "\n";
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            std::_Exit(3);
        done += static_cast<size_t>(n);
    }
}

// A step reached.  The test may kill the process from here on.
void at(const std::string &name)
{
    say("at " + name);
    if (name == holdAt)
        for (;;)
            ::pause();
}

double timeOfDay(int hours, int minutes) { return (hours * 60 + minutes) / 1440.0; }

// A tariff line typed into the grid: appended, its cells set as text, posted.
void addLine(int i, const std::string &zone, const std::string &day)
{
    TDMT &dm = *DMT;
    dm.MTbTarife->Append();
    dm.MTbTarifeZeitAnfang->SetAsDateTime(timeOfDay(i % 24, 0));
    dm.MTbTarifeZeitEnde->SetAsDateTime(timeOfDay(i % 24, 59));
    dm.MTbTarifeTarifzone->SetText(zone);
    dm.MTbTarifeTarif->SetAsFloat(0.01 * (i + 1));
    dm.MTbTarifeTag->SetText(day);
    dm.MTbTarife->Post();
}

// Company 1 current, as the navigator would make it.
void toCompanyOne(TFRVexal &window)
{
    window.Erster1->trigger();
    if (DMT->MTbGesellschaft->FieldByName("ID").AsInteger() != 1)
        throw std::runtime_error("company 1 is not the first in name order");
}

void edit(TFRVexal &window)
{
    toCompanyOne(window);
    window.Bearbeiten1->trigger();
    DMT->MTbGesellschaft->FieldByName("Firma").SetText("Aaron Neu");
    DMT->MTbGesellschaft->FieldByName("Stadt").SetText("Hannover");
    // The tariff grid starts an edit on typing while the company is edited.
    DMT->MTbTarife->First();
    DMT->MTbTarife->Edit();
    DMT->MTbTarifeTarif->SetAsFloat(0.99);
    at("saving");
    window.Speichern1->trigger();
    at("saved");
}

void insert(TFRVexal &window)
{
    window.Einfgen1->trigger();
    at("inserting " + DMT->MTbGesellschaft->FieldByName("ID").AsString());
    DMT->MTbGesellschaft->FieldByName("Firma").SetText("Neue Fon");
    DMT->MTbGesellschaft->FieldByName("Netzvorwahl").SetText("01099");
    for (int i = 0; i < kInsertedLines; ++i) {
        addLine(i, "City", "WT");
        at("line " + std::to_string(i + 1));
    }
    window.Speichern1->trigger();
    at("saved");
}

void deleteCompany(TFRVexal &window)
{
    toCompanyOne(window);
    int deleted = 0;
    DMT->MTbTarife->AfterDelete = [&deleted](TDataSet &) { at("line deleted " + std::to_string(++deleted)); };
    at("deleting");
    window.Lschen1->trigger();
    DMT->MTbTarife->AfterDelete = nullptr;
    at("deleted");
}

void newNames(TFRVexal &window)
{
    toCompanyOne(window);
    window.Bearbeiten1->trigger();
    addLine(7, "Mond", "FT");
    window.Speichern1->trigger();
    TDBGridColumns &columns = window.DBGrTarife->Columns();
    columns.Move(4, 0);
    columns.Items(1).SetWidth(columns.Items(1).Width() + 17);
    at("changed");
}

void newTariffSet(TFRVexal &window)
{
    toCompanyOne(window);
    window.AskTarifstandDate = [](QWidget *, const std::string &, TDateTime) {
        return std::optional<TDateTime>(EncodeDate(2026, 7, 1));
    };
    at("entering");
    window.NeuerTarifstand1->trigger();
    at("entered");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        say("usage: reliability_driver RUN_FOLDER SCENARIO [HOLD_AT]");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string scenario = argv[2];
    if (argc > 3)
        holdAt = argv[3];
    if (::chdir(folder.c_str()) != 0) {
        say("error cannot enter " + folder);
        return 2;
    }

    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    FormatSettings = TFormatSettings::German();
    Application.SetTitle("Quorvel");
    Application.SetMessageBoxHook([](const std::string &text, const std::string &caption, int) {
        say("box " + cp1252::toUtf8(caption) + ": " + cp1252::toUtf8(text));
        return IDOK;
    });
    Application.SetExceptionReporter([](const std::string &message) { say("error " + cp1252::toUtf8(message)); });

    // As the program's entry builds it: the data module, then the window.
    DMT = new TDMT(nullptr);
    auto *window = new TFRVexal(nullptr, folder + "/");
    window->show();
    at("open");
    try {
        if (scenario == "edit")
            edit(*window);
        else if (scenario == "insert")
            insert(*window);
        else if (scenario == "delete")
            deleteCompany(*window);
        else if (scenario == "close")
            newNames(*window);
        else if (scenario == "tarifstand")
            newTariffSet(*window);
        else if (scenario != "restart")
            throw std::runtime_error("no scenario " + scenario);
    } catch (const std::exception &e) {
        say(std::string("error ") + e.what());
        return 1;
    }
    at("closing");
    window->Ende1->trigger();
    at("closed");
    delete window;
    at("destroyed");
    delete DMT;
    at("end");
    return 0;
}
