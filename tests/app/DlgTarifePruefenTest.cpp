// The check dialog on findings given by the test: the line above the list
// says how many there are (or that there are none), the list holds their
// texts in the order given.
#include "app/DlgTarifePruefen.h"

#include "tests/support/Text.h"

#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

tariffcheck::TFinding finding(const char *text)
{
    tariffcheck::TFinding f;
    f.Text = testsupport::w(text);
    return f;
}

TEST(CheckDialog, TheLineAboveTheListCountsTheFindings)
{
    const struct {
        std::vector<tariffcheck::TFinding> findings;
        const char *label;
        std::vector<std::string> listed;
    } cases[] = {
        {{},
         "Keine Befunde: Die Tarife haben keine Lücken, keine Überschneidungen und keine fehlerhaften Zeilen.",
         {}},
        {{finding("Alpha (ID 1), City, WT: Lücke von 18:00 bis 24:00")},
         "1 Befund:",
         {"Alpha (ID 1), City, WT: Lücke von 18:00 bis 24:00"}},
        {{finding("b"), finding("a"), finding("c")}, "3 Befunde:", {"b", "a", "c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TDlgTarifePruefen dialog(nullptr, c.findings);
        EXPECT_EQ(dialog.LbErgebnis->text().toStdString(), c.label);
        std::vector<std::string> listed;
        for (int i = 0; i < dialog.LBBefunde->count(); ++i)
            listed.push_back(dialog.LBBefunde->item(i)->text().toStdString());
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(dialog.LbErgebnis->buddy(), dialog.LBBefunde);
    }
}

} // namespace
