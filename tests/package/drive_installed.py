"""Works the installed program as a person who started it from the menu: a
search by keys, then Ende.  Afterwards the tables, vexal.ini and Form.ini
must lie in the user's folders (XDG_DATA_HOME, XDG_CONFIG_HOME), and
nothing may have been written into the installed tree or the current folder.

Run by run_installed.sh inside Xvfb and a session bus.
Usage: drive_installed.py ROOT CURRENT_FOLDER"""
import configparser
import os
import re
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from window_helpers import (application, check, close_through_ende, control, failures,  # noqa: E402
                            focus_main_window, focused, key, rows_of, text_of, typed, wait_for)

root, here = sys.argv[1], sys.argv[2]
program_file = os.path.join(root, "usr", "bin", "quorvel")
config = os.path.join(os.environ["XDG_CONFIG_HOME"], "quorvel")
data = os.path.join(os.environ["XDG_DATA_HOME"], "quorvel")


def tree(folder):
    """Every file and folder below folder with its size and time of change."""
    found = {}
    for d, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(d, name)
            st = os.lstat(path)
            found[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns)
    return found


installed_before = tree(root)
program = subprocess.Popen([program_file], cwd=here)
try:
    app = wait_for(application, "the program on the accessibility bus")
    wait_for(lambda: control(app, "Quorvel", [pyatspi.ROLE_FRAME]), "the main window")
    firma = wait_for(lambda: control(app, "Firma", [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY]), "the Firma edit")
    check(text_of(firma) != "", "the first company of the sample tables is shown at start")
    zeit = control(app, "Zeit", [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY])
    focus_main_window()

    # A search by keys, as in the portable folder.
    check(zeit is not None and focused(zeit), "the time box has the focus at start")
    typed("0800")
    key("ctrl+t")
    grid = wait_for(lambda: control(app, "Suchergebnis nach Tarif sortiert:", [pyatspi.ROLE_TABLE]),
                    "the result grid")
    wait_for(lambda: True if grid.queryTable().nRows > 0 else None, "lines in the result grid", 10)
    rows = rows_of(grid)
    print("result:", rows, flush=True)
    prices = [float(re.sub(r"[^0-9,]", "", row[0]).replace(",", ".")) for row in rows if row[0]]
    check(len(prices) > 0 and prices == sorted(prices), "the search finds lines, cheapest first")

    close_through_ende(app)
    check(program.wait(timeout=20) == 0, "the program exits with 0")
except Exception as error:  # report, then make sure the program goes
    failures.append(repr(error))
    print("FAILED:", repr(error), flush=True)
finally:
    if program.poll() is None:
        program.kill()

# The person's files in the person's folders: the tables in the data folder,
# the settings in the configuration folder, vexal.ini with the search's
# history lists and Form.ini with the window's placement.
for table in ("Telefon", "tarife", "takte", "vorwahlen"):
    check(os.path.isfile(os.path.join(data, "Data", table + ".mti")), "Data/%s.mti in %s" % (table, data))
ini = configparser.ConfigParser(interpolation=None)
check(ini.read(os.path.join(config, "vexal.ini"), encoding="utf-8") != [], "vexal.ini in " + config)
check(ini.has_section("Tarifzone") and ini.has_section("Tag"), "vexal.ini holds the history lists")
form = configparser.ConfigParser(interpolation=None)
check(form.read(os.path.join(config, "Form.ini"), encoding="utf-8") != [], "Form.ini in " + config)
check(form.has_section("TFRVexal"), "Form.ini holds the window's placement")

# Nothing beside the executable or anywhere in the installed tree, nothing
# in the current folder.
installed_after = tree(root)
check(installed_after == installed_before,
      "the installed tree is unchanged: %r" % sorted(set(installed_after.items()) ^ set(installed_before.items())))
check(os.listdir(here) == [], "nothing in the current folder: %r" % os.listdir(here))

sys.exit(1 if failures else 0)
