// TMenuShortcuts: a window's menu shortcuts win over the editor that has the
// focus.  Before a key reaches its shortcut, Qt asks the focused widget
// whether it wants the key for itself (a ShortcutOverride event), and every
// text editor claims Ctrl+A as "select all": a menu item on Ctrl+A would
// never fire while the cursor is in a field.  This filter answers that
// question once for the whole window: a key that is the shortcut of one of
// the window's enabled actions goes to the action.  A disabled action leaves
// the key to the editor, so Ctrl+A selects all while there is nothing to
// cancel.  Other windows (dialogs, popups) keep their keys.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

class TMenuShortcuts : public QObject {
public:
    // Watches every widget of window from now on, until it is destroyed
    // (it belongs to window).
    explicit TMenuShortcuts(QWidget &window);

    // The key is the shortcut of one of the window's enabled actions.
    bool Claims(const QKeyEvent &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &FWindow;
};
