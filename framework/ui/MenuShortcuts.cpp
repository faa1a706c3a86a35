#include "framework/ui/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

TMenuShortcuts::TMenuShortcuts(QWidget &window) : QObject(&window), FWindow(window)
{
    // The question goes to whichever widget has the focus, and an editor
    // that wants the key answers it before its parents hear of it: only the
    // application sees every question first.
    qApp->installEventFilter(this);
}

bool TMenuShortcuts::Claims(const QKeyEvent &key) const
{
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    const QList<QAction *> actions = FWindow.findChildren<QAction *>();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction *action) {
        return action->isEnabled() && !action->shortcut().isEmpty() &&
               action->shortcut().matches(pressed) == QKeySequence::ExactMatch;
    });
}

bool TMenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != &FWindow || !Claims(*static_cast<QKeyEvent *>(event)))
        return false;
    // Not wanted by the editor: the shortcut fires.
    event->ignore();
    return true;
}
