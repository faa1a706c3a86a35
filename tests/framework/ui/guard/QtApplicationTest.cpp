// The program's event-loop guard: an exception that an event handler lets
// through ends at TQtApplication::notify, is reported by the application
// object, and the loop goes on.  This suite runs under its own
// TQtApplication, the one QApplication a process may have.
#include "framework/ui/MessageBoxes.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "tests/framework/ui/ControlsSupport.h"

#include <QEvent>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// An object whose handler of one event type raises what it is given.
class Raising : public QObject {
public:
    static inline const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    std::function<void()> raise;
    int handled = 0;

    bool event(QEvent *event) override
    {
        if (event->type() != type)
            return QObject::event(event);
        ++handled;
        raise();
        return true;
    }
};

// A widget whose mouse press raises.
class Clicked : public QWidget {
protected:
    void mousePressEvent(QMouseEvent *) override { throw EDatabaseError("Klick fehlgeschlagen"); }
};

struct Raised {
    const char *name;
    std::function<void()> raise;
    std::vector<std::string> shown;
};

TEST(QtApplication, NotifyReportsWhatAHandlerRaisesAndTheLoopGoesOn)
{
    ASSERT_NE(dynamic_cast<TQtApplication *>(QCoreApplication::instance()), nullptr);
    const Raised cases[] = {
        {"framework error", [] { throw EDatabaseError("Datensatz gesperrt"); }, {"Datensatz gesperrt"}},
        {"standard error", [] { throw std::runtime_error("kein Speicher"); }, {"kein Speicher"}},
        {"silent abort", [] { throw EAbort(); }, {}},
    };
    for (const Raised &c : cases) {
        SCOPED_TRACE(c.name);
        controls::Reported reported;
        Raising target;
        target.raise = c.raise;
        QEvent sent(Raising::type);
        EXPECT_FALSE(QCoreApplication::sendEvent(&target, &sent));
        EXPECT_EQ(reported.messages, c.shown);

        // Posted events run from the loop: the second one still arrives.
        reported.messages.clear();
        QCoreApplication::postEvent(&target, new QEvent(Raising::type));
        QCoreApplication::postEvent(&target, new QEvent(Raising::type));
        QCoreApplication::processEvents();
        EXPECT_EQ(target.handled, 3);
        EXPECT_EQ(reported.messages.size(), 2 * c.shown.size());
    }
}

// Qt's widgets library is built without exception cleanup (it has no
// unwinding tables for destructors): an exception that leaves a handler
// unwinds through QApplication::notify without running the destructors of
// what its frames hold, here its copy of the mouse event and its guarded
// pointer to the widget, whose count then keeps the widget's reference data
// alive.  That memory is Qt's and is never freed; the leak checker is told to
// leave aside what is allocated while this test throws through Qt on purpose.
// The program's own handlers never do: each runs its step through Guarded.
class StrandedByTheThrow {
#if defined(__SANITIZE_ADDRESS__)
public:
    StrandedByTheThrow() { __lsan_disable(); }
    ~StrandedByTheThrow() { __lsan_enable(); }
    StrandedByTheThrow(const StrandedByTheThrow &) = delete;
    StrandedByTheThrow &operator=(const StrandedByTheThrow &) = delete;
#endif
};

TEST(QtApplication, AnInputEventWhoseHandlerRaisesIsReported)
{
    controls::Reported reported;
    Clicked widget;
    widget.resize(40, 20);
    {
        [[maybe_unused]] StrandedByTheThrow stranded;
        widget.show();
        QTest::mouseClick(&widget, Qt::LeftButton);
    }
    EXPECT_EQ(reported.messages, std::vector<std::string>{"Klick fehlgeschlagen"});
}

} // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TQtApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
