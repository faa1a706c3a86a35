"""What the end-to-end drivers share: keys and clicks through the X server
(xdotool), the window read through the accessibility bus (pyatspi), and the
list of failed checks."""
import subprocess
import time

import pyatspi

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)
    time.sleep(0.3)


def wait_for(find, what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    raise SystemExit("never appeared: " + what)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "quorvel":
            return app
    return None


def control(app, name, roles=None):
    """The first node of that name, of one of roles (any role without)."""
    for node in walk(app):
        if node.name == name and (roles is None or node.getRole() in roles):
            return node
    return None


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)
    time.sleep(0.3)


def click(node, x_share=0.5):
    """A left click into node, x_share of its width from its left edge."""
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(e.x + int(e.width * x_share)),
                    str(e.y + e.height // 2), "click", "1"], check=True)
    time.sleep(0.3)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def text_of(node):
    t = node.queryText()
    return t.getText(0, -1)


def rows_of(table_node):
    table = table_node.queryTable()
    return [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)] for r in range(table.nRows)]


def focus_main_window():
    """Gives the main window the X input focus, as a click into it would:
    without a window manager nothing makes it active, and its shortcuts need it."""
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quorvel$", "windowfocus", "--sync"],
                   check=True)
    time.sleep(0.3)


def close_through_ende(app):
    """Ende from the menu Datei, through the bus or by keys."""
    ende = control(app, "Ende", [pyatspi.ROLE_MENU_ITEM])
    if ende is not None:
        ende.queryAction().doAction(0)
    else:
        key("alt+d")
        key("Up", "Return")
