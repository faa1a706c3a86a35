/*
 * Tests for component ownership, component names and free notifications, and for the global
 * application object's exception reporting, message boxes and message formatting. Probe appends
 * each destruction and each notification it hears to a shared vector, so a test can compare the
 * whole sequence of events with one expected list. The ApplicationTest fixture captures reports in
 * SetUp and resets both hooks in TearDown, because Application is one global object that every
 * test shares.
 */
#include "framework/Application.h"
#include "framework/Component.h"
#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using testsupport::u;

// Writes its name into a shared log when it is destroyed.
class Probe : public TComponent {
public:
    // TComponent(owner) registers with the owner before SetName runs, so the owner's insert
    // notification sees an empty name; this is why the expected logs show "DMT +" with nothing
    // after the plus.
    Probe(TComponent *owner, const char *name, std::vector<std::string> &log, bool destroyOwnedFirst = false)
        : TComponent(owner), FLog(log), FDestroyOwnedFirst(destroyOwnedFirst)
    {
        SetName(name);
    }
    // With destroyOwnedFirst, the owned components are freed while this Probe's Notification
    // override is still alive, so their removals get logged. Otherwise the base destructor frees
    // them after the Probe part is gone, and no "-" entries appear.
    ~Probe() override
    {
        if (FDestroyOwnedFirst)
            DestroyComponents();
        FLog.push_back("~" + Name());
    }

    // Set by a test to a component it holds. It is cleared on that component's removal notice,
    // which shows how a holder drops a pointer before it dangles.
    TComponent *Watched = nullptr;

protected:
    // Logs "owner +name" on insertion and "owner -name" on removal.
    void Notification(TComponent *component, TOperation operation) override
    {
        FLog.push_back(Name() + (operation == TOperation::opInsert ? " +" : " -") + component->Name());
        if (operation == TOperation::opRemove && component == Watched)
            Watched = nullptr;
    }

private:
    std::vector<std::string> &FLog;
    bool FDestroyOwnedFirst;
};

// Expected order: "~DMT" comes first because Probe's destructor logs before the base part frees
// what it owns. Owned components then go from the last-inserted back, so DSTarife goes before
// MTbTarife, and Inner dies inside DSTarife's base destructor. The "DSTarife +" entry records
// Inner's insertion.
TEST(Component, AnOwnerDestroysWhatItOwnsLastFirst)
{
    std::vector<std::string> log;
    {
        auto module = std::make_unique<Probe>(nullptr, "DMT", log);
        new Probe(module.get(), "MTbTarife", log);
        auto *second = new Probe(module.get(), "DSTarife", log);
        new Probe(second, "Inner", log);
        EXPECT_EQ(module->ComponentCount(), 2);
        EXPECT_EQ(module->Component(1), second);
        EXPECT_EQ(second->Owner(), module.get());
    }
    // The owned ones go after the owner's own destructor, so it no longer
    // hears of them.
    EXPECT_EQ(log, (std::vector<std::string>{"DMT +", "DMT +", "DSTarife +", "~DMT", "~DSTarife", "~Inner",
                                             "~MTbTarife"}));
}

TEST(Component, DestroyComponentsLetsTheOwnerHearOfEachRemoval)
{
    std::vector<std::string> log;
    {
        Probe module(nullptr, "DMT", log, true);
        new Probe(&module, "MTbTarife", log);
        new Probe(&module, "DSTarife", log);
        // Drops the insertion entries, so the comparison covers destruction only.
        log.clear();
    }
    // DMT hears each removal just after that child's own destructor has logged, last-owned first,
    // and all of this happens before "~DMT".
    EXPECT_EQ(log, (std::vector<std::string>{"~DSTarife", "DMT -DSTarife", "~MTbTarife", "DMT -MTbTarife", "~DMT"}));
}

TEST(Component, DestroyedAloneItLeavesItsOwner)
{
    std::vector<std::string> log;
    Probe module(nullptr, "DMT", log);
    auto *table = new Probe(&module, "MTbTarife", log);
    // Deleting an owned component on its own takes it out of the owner's list, so the owner has
    // nothing left to free later.
    delete table;
    EXPECT_EQ(module.ComponentCount(), 0);
    EXPECT_EQ(module.FindComponent("MTbTarife"), nullptr);
}

TEST(Component, NamesAreIdentifiersUniqueUnderOneOwner)
{
    std::vector<std::string> log;
    Probe module(nullptr, "DMT", log);
    auto *table = new Probe(&module, "MTbTarife", log);
    // An empty name is allowed, but FindComponent("") still finds nothing even though an unnamed
    // component exists.
    auto *other = new Probe(&module, "", log);
    EXPECT_EQ(module.FindComponent("mtbtarife"), table); // without regard to case
    EXPECT_EQ(module.FindComponent(""), nullptr);

    try {
        other->SetName("MTBTARIFE");
        FAIL() << "a second component of the same name";
    } catch (const Exception &e) {
        EXPECT_EQ(u(e.Message()), "Eine Komponente mit der Bezeichnung MTBTARIFE existiert bereits");
    }
    EXPECT_EQ(other->Name(), "");
    // Names must be identifiers: no leading digit, no blank or dash, and no byte above ASCII.
    for (const char *bad : {"1abc", "a b", "a-b", "\xE4"}) {
        try {
            other->SetName(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception &e) {
            // Compared without u(): both bad and the table message are raw Windows-1252 bytes.
            EXPECT_EQ(e.Message(), "'" + std::string(bad) + "' ist kein g\xFCltiger Komponentenname");
        }
    }
    other->SetName("_MTb2");
    EXPECT_EQ(other->Name(), "_MTb2");
    // Renaming a component to its own name is not a duplicate, and clearing a name frees it for
    // another component.
    table->SetName("MTbTarife"); // its own name again
    table->SetName("");
    other->SetName("MTbTarife");
    EXPECT_EQ(module.FindComponent("MTbTarife"), other);
}

TEST(Component, FreeNotificationTellsEitherSide)
{
    std::vector<std::string> log;
    Probe source(nullptr, "DSTarife", log);
    {
        Probe table(nullptr, "MTbTarife", log);
        source.Watched = &table;
        // Asking twice registers once: the count below expects exactly one removal entry.
        source.FreeNotification(&table);
        source.FreeNotification(&table); // asked twice, told once
    }
    EXPECT_EQ(source.Watched, nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "DSTarife -MTbTarife"), 1);

    // The one that asked goes first: the other must not call it later.
    auto table = std::make_unique<Probe>(nullptr, "MTbFirma", log);
    {
        Probe field(nullptr, "Firma", log);
        // The asker dies first, so the table has to drop its link; otherwise destroying the table
        // would call a dead object. The log then shows only "~MTbFirma".
        field.FreeNotification(table.get());
    }
    log.clear();
    table.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"~MTbFirma"}));

    // Withdrawn, nothing is told.
    auto other = std::make_unique<Probe>(nullptr, "MTbSuchErg", log);
    source.FreeNotification(other.get());
    // After withdrawal, the destruction of other sends no removal notice to source.
    source.RemoveFreeNotification(other.get());
    log.clear();
    other.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"~MTbSuchErg"}));
}

// The application object's handler and message boxes, with the global
// object's hooks restored after each test.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reporter collects messages in place of the default write to standard error.
        Application.SetExceptionReporter([this](const std::string &message) { reported.push_back(message); });
    }
    void TearDown() override
    {
        // Clearing both hooks restores the defaults for tests that run later.
        Application.SetExceptionReporter(nullptr);
        Application.SetMessageBoxHook(nullptr);
    }

    std::vector<std::string> reported;
};

TEST_F(ApplicationTest, HandlerReportsMessagesButNeverTheSilentAbort)
{
    auto handle = [](auto raise) {
        try {
            raise();
        } catch (...) {
            // HandleException is called inside the catch block, so the exception is still in
            // flight for it to inspect.
            Application.HandleException();
        }
    };
    handle([] { throw EDatabaseError("MTbTarife: Datensatz nicht gefunden"); });
    handle([] { Abort(); });
    handle([] { throw EAbort("Abbruch mit Text"); });
    handle([] { throw std::runtime_error("out of memory"); });
    handle([] { throw 42; });
    // EAbort stays silent even with its own text, a std::exception reports its what(), and
    // anything else is reported as "Unbekannter Fehler".
    EXPECT_EQ(reported, (std::vector<std::string>{"MTbTarife: Datensatz nicht gefunden", "out of memory",
                                                  "Unbekannter Fehler"}));
    // Called with nullptr outside any catch, it reports nothing, so the count stays at 3.
    Application.HandleException(nullptr);
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(ApplicationTest, AbortIsAnExceptionWithItsOwnText)
{
    try {
        Abort();
    } catch (const Exception &e) {
        EXPECT_NE(dynamic_cast<const EAbort *>(&e), nullptr);
        EXPECT_EQ(e.Message(), "Operation abgebrochen");
    }
}

TEST_F(ApplicationTest, MessageBoxGoesThroughTheHook)
{
    std::vector<std::string> shown;
    // The hook receives text, caption and flags, and its return value becomes MessageBox's answer.
    Application.SetMessageBoxHook([&](const std::string &text, const std::string &caption, int flags) {
        shown.push_back(caption + "|" + text + "|" + std::to_string(flags));
        return IDOK;
    });
    EXPECT_EQ(Application.MessageBox("Datei fehlt", "Warnung", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"Warnung|Datei fehlt|48"}));
}

TEST_F(ApplicationTest, WithoutAHookTheCautiousAnswer)
{
    testing::internal::CaptureStderr();
    // Without a hook, the box writes "caption: text", or the text alone when the caption is empty,
    // and picks the cautious button: IDNO for yes/no, IDCANCEL for OK/Cancel, and IDOK when OK is
    // the only choice.
    EXPECT_EQ(Application.MessageBox("Weiter?", "Frage", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(Application.MessageBox("Weiter?", "", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(Application.MessageBox("Fertig"), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Frage: Weiter?\nWeiter?\nFertig\n");
}

TEST_F(ApplicationTest, DefaultReporterWritesUtf8ToStandardError)
{
    // nullptr brings back the default reporter, which converts the Windows-1252 message to UTF-8.
    Application.SetExceptionReporter(nullptr);
    testing::internal::CaptureStderr();
    Application.ShowException(testsupport::w("Feld 'Tarif' muß einen Wert haben"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Feld 'Tarif' muß einen Wert haben\n");
}

TEST(Messages, FormatFillsMarksInOrder)
{
    EXPECT_EQ(u(FormatMessage(Messages().fieldSizeMismatch, {"Name", "50", "40"})),
              "Unterschiedliche Größe für Feld 'Name'; erwartet: 50, gefunden: 40");
    // %s and %d are both filled from the list in order, %% gives one percent sign, a mark with no
    // argument stays as it is, and a lone trailing % is kept.
    EXPECT_EQ(FormatMessage("%s ist %d%%", {"x", "5"}), "x ist 5%");
    EXPECT_EQ(FormatMessage("%s und %s", {"eins"}), "eins und %s"); // a missing argument stays visible
    EXPECT_EQ(FormatMessage("100%", {}), "100%");
    // The table holds Windows-1252: one byte for each umlaut.
    EXPECT_EQ(Messages().fieldRequired, "Feld '%s' mu\xDF einen Wert haben");
}

} // namespace
