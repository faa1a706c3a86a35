// What the tests of the data-bound controls share: a shown, active window
// (so that its controls can take the focus), and captures of what the
// application object would show a person.
#pragma once

#include "framework/Application.h"
#include "tests/support/Text.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controls {

inline void activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Moves the focus with a real focus change, as a click or Tab would.
inline void focus(QWidget &widget)
{
    widget.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(widget.hasFocus());
}

// Types text key by key.  QTest's own keyClicks knows ASCII only; the key
// code of another Latin-1 character is its capital's code point, as Qt has it.
inline void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
    }
}

// The messages the exception handler shows (UTF-8), for the test's life.
struct Reported {
    std::vector<std::string> messages;
    Reported()
    {
        Application.SetExceptionReporter(
            [this](const std::string &m) { messages.push_back(testsupport::u(m)); });
    }
    ~Reported() { Application.SetExceptionReporter({}); }
};

// The message boxes asked for ("caption|text|flags", UTF-8), answered with
// the next answer given.
struct Asked {
    std::vector<std::string> boxes;
    std::vector<int> answers;
    explicit Asked(std::vector<int> given = {}) : answers(std::move(given))
    {
        Application.SetMessageBoxHook([this](const std::string &text, const std::string &caption,
                                             int flags) {
            boxes.push_back(testsupport::u(caption) + "|" + testsupport::u(text) + "|" +
                            std::to_string(flags));
            if (answers.empty())
                return IDCANCEL;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    ~Asked() { Application.SetMessageBoxHook({}); }
};

} // namespace controls
