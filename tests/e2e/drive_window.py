"""Works the real program's window as a person does (keys through the X
server) and reads it as assistive tools do (the accessibility bus).

Run by run.sh inside Xvfb and a session bus.  Exits 0 when every check holds;
otherwise prints what failed and exits 1."""
import configparser
import csv
import datetime
import io
import os
import re
import subprocess
import sys
import time

import pyatspi

from window_helpers import (application, check, click, close_through_ende, control, failures,
                            focus_main_window, focused, key, rows_of, text_of, typed, wait_for)

run = sys.argv[1]


def open_extra(app, item, what):
    """Opens an item of the menu Extras by keys (a modal dialog: an action
    through the bus would wait for it to close) and answers the dialog."""
    key("alt+x")
    for _ in range(item):
        key("Down")
    key("Return")
    return wait_for(lambda: control(app, what, [pyatspi.ROLE_DIALOG]), "the dialog " + what)


def close_dialog(app, dialog):
    button = control(dialog, "Schließen", [pyatspi.ROLE_PUSH_BUTTON])
    check(button is not None, "the dialog has its close button")
    if button is not None:
        button.queryAction().doAction(0)
    wait_for(lambda: True if control(app, dialog.name, [pyatspi.ROLE_DIALOG]) is None else None,
             "the dialog closed", 10)
    focus_main_window()


shown_company = None
program = subprocess.Popen(["./quorvel"], cwd=run)
try:
    app = wait_for(application, "the program on the accessibility bus")
    frame = wait_for(lambda: control(app, "Quorvel", [pyatspi.ROLE_FRAME]), "the main window")
    firma = wait_for(lambda: control(app, "Firma", [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY]), "the Firma edit")
    zeit = control(app, "Zeit", [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY])
    check(zeit is not None, "the time box is named by its label")
    check(control(app, "Tarifzone", [pyatspi.ROLE_COMBO_BOX]) is not None, "the zone box is named by its label")
    check(text_of(firma) != "", "the first company is shown at start")

    focus_main_window()

    # A search by keys: the time box has the focus at start, so the time is
    # typed at once, then Ctrl+T.
    check(focused(zeit), "the time box has the focus at start")
    typed("0800")
    key("ctrl+t")
    check(text_of(zeit) == "08:00", "the time box reads 08:00, not %r" % text_of(zeit))

    grid = wait_for(lambda: control(app, "Suchergebnis nach Tarif sortiert:", [pyatspi.ROLE_TABLE]),
                    "the result grid")
    table = grid.queryTable()
    wait_for(lambda: True if table.nRows > 0 else None, "lines in the result grid", 10)
    rows = rows_of(grid)
    print("result:", rows, flush=True)
    check(len(rows) > 0, "the search found lines")
    prices = [float(re.sub(r"[^0-9,]", "", row[0]).replace(",", ".")) for row in rows if row[0]]
    check(prices == sorted(prices), "the lines come cheapest first")
    if rows:
        check(rows[0][2] != "" and text_of(firma).startswith(rows[0][2]),
              "the cheapest line's company %r is shown, not %r" % (rows[0][2], text_of(firma)))

    # The menu Extras: a one-minute call from the search's time, on today's
    # date.  The cheapest line's company charges its line's price for the
    # minute as its billing column says (increments, fee, least price), and
    # no company charges less than the cheapest line's price.
    dialog = open_extra(app, 0, "Gesprächskosten")
    costs = wait_for(lambda: control(dialog, "Gesprächskosten je Gesellschaft", [pyatspi.ROLE_TABLE]),
                     "the call cost list")
    offers = rows_of(costs)
    print("call cost:", offers, flush=True)
    check(costs.queryTable().getColumnHeader(2).name == "Wahl" and costs.queryTable().getColumnHeader(3).name == "Takt",
          "the list has the columns Wahl and Takt")
    number = control(dialog, "Rufnummer", [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY])
    check(number is not None and focused(number), "the number is the first input")
    weekend = control(dialog, "Wochenende/Feiertag", [pyatspi.ROLE_LABEL]) is not None
    # The search took its day from the weekday alone; a holiday on a weekday
    # is priced at weekend lines by the dialog, so compare on other days.
    if rows and offers and weekend == (datetime.date.today().weekday() >= 5):
        def amount(text):
            return round(float(re.sub(r"[^0-9,]", "", text).replace(",", ".")), 4)

        cheapest = amount(rows[0][0])
        totals = [amount(o[4]) for o in offers if o[4]]
        check(totals == sorted(totals) and min(totals) >= cheapest,
              "no minute is cheaper than the cheapest line: %r" % totals)
        own = [o for o in offers if o[0] == rows[0][2]]
        check(len(own) == 1, "the cheapest line's company %r is in the list" % rows[0][2])
        if own:
            billing = re.match(r"(\d+)/(\d+)(?: \+ ([0-9,]+) DM Einwahl)?(?:, mind\. ([0-9,]+) DM)?$", own[0][3])
            check(billing is not None, "the billing reads like 60/1: %r" % own[0][3])
            if billing:
                first, further = int(billing.group(1)), int(billing.group(2))
                seconds = first if first >= 60 else first + -(-(60 - first) // further) * further
                expected = round(cheapest * seconds / 60, 4) + amount(billing.group(3) or "0")
                expected = max(expected, amount(billing.group(4) or "0"))
                check(abs(amount(own[0][4]) - expected) < 0.00005,
                      "%s charges %r for the minute, not %.4f" % (own[0][0], own[0][4], expected))
                check(own[0][2] == own[0][1], "without a number the prefix alone is dialled: %r" % own[0][2])
    # A mobile number typed in: the zone follows it, and each company's
    # prefix goes before its digits.
    typed("0171 2345678")
    check(control(dialog, "Zone aus der Rufnummer: Mobilfunk", [pyatspi.ROLE_LABEL]) is not None,
          "the number chose the zone Mobilfunk")
    offers = rows_of(costs)
    print("mobile call:", offers, flush=True)
    check(len(offers) > 0 and all(o[2] == o[1] + "01712345678" for o in offers),
          "each company's prefix goes before the number's digits")
    close_dialog(app, dialog)
    dialog = open_extra(app, 1, "Tagesverlauf")
    chart = control(dialog, "Günstigster Tarif je Minute")
    check(chart is not None, "the day chart is shown")
    if chart is not None:
        extents = chart.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(extents.width > 300 and extents.height > 200, "the chart has room: %r" % (extents,))
    close_dialog(app, dialog)

    # Ctrl+A selects the time while nothing is edited; emptied, the box is
    # untouched again, and a click into its right half still lets a time
    # typed after it fill the box from its start.
    zeit.queryComponent().grabFocus()
    time.sleep(0.3)
    key("ctrl+a", "BackSpace")
    # (the accessible text leaves out the mask's empty positions)
    check(text_of(zeit) == ":", "Ctrl+A and BackSpace empty the time box: %r" % text_of(zeit))
    click(firma)
    click(zeit, 0.85)
    typed("1930")
    check(text_of(zeit) == "19:30", "a time typed after a click reads 19:30, not %r" % text_of(zeit))

    # A company edit from the keyboard: F4, a changed name, Ctrl+A from
    # inside the edit cancels it.
    shown = shown_company = text_of(firma)
    click(firma)
    key("F4", "End")
    typed(" Neu")
    check(text_of(firma) == shown + " Neu", "the name is being changed: %r" % text_of(firma))
    key("ctrl+a")
    check(text_of(firma) == shown, "Ctrl+A in the edit cancels the change: %r" % text_of(firma))

    # Tab leaves the notes: typed into the memo, Tab goes on to the result
    # grid, Ctrl+S stores the notes without a tab.
    memo = control(app, "Text", [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY])
    key("F4")
    click(memo)
    key("ctrl+End")
    typed(" Notiz")
    key("Tab")
    check(not focused(memo), "Tab leaves the memo")
    check(focused(grid), "Tab goes from the memo to the result grid")
    key("ctrl+s")
    notes = text_of(memo)
    check(notes.endswith(" Notiz") and "\t" not in notes, "the notes as typed: %r" % notes)

    # Two tariff lines typed with Tab only: a new zone name, then Tab on to
    # the price; past the last cell the next line begins.  A name that
    # begins a listed one ("Ausland" beside "Ausland EU") stays as typed.
    tariffs = control(app, "Tarife", [pyatspi.ROLE_TABLE])
    key("F4")
    click(tariffs, 0.1)
    key("Insert")
    for cell in ["0800", "1800", "Neuzone", "0,12", "WT", "1800", "2000", "Ausland", "0,34", "WE"]:
        typed(cell)
        key("Tab")
    key("ctrl+s")

    # Ende1 from the menu closes the window and ends the program.
    close_through_ende(app)
    check(program.wait(timeout=20) == 0, "the program exits with 0")
except Exception as error:  # report, then make sure the program goes
    failures.append(repr(error))
    print("FAILED:", repr(error), flush=True)
finally:
    if program.poll() is None:
        program.kill()

# What was stored, read back with mti: the shown company's notes end in the
# text typed, without a tab, its name is as it was, and its lines hold the
# two typed with Tab.
def exported(table):
    out = subprocess.run([os.path.join(run, "mti"), "export", os.path.join(run, "Data", table)],
                         capture_output=True, text=True, check=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


companies = exported("Telefon.mti")
if shown_company is not None:
    stored = [c for c in companies if c["Firma"] == shown_company]
    check(len(stored) == 1 and stored[0]["Text"].endswith(" Notiz") and "\t" not in stored[0]["Text"],
          "the notes are stored as typed: %r" % stored)
    # Its lines: the two typed with Tab, whole.
    ids = [c["ID"] for c in stored]
    lines = [(l["ZeitAnfang"], l["ZeitEnde"], l["Tarifzone"], l["Tarif"], l["Tag"])
             for l in exported("tarife.mti") if l["ID"] in ids]
    for line in [("08:00:00", "18:00:00", "Neuzone", "0.12", "WT"), ("18:00:00", "20:00:00", "Ausland", "0.34", "WE")]:
        check(line in lines, "the line typed with Tab is stored: %r in %r" % (line, lines))
    check(not any(l[2] in ("WT", "WE", "") for l in lines), "no line stored half: %r" % lines)

# vexal.ini is written whole: both lists, every key numbered from 0, nothing
# left beside it.
ini = configparser.ConfigParser(interpolation=None)
with open(os.path.join(run, "vexal.ini"), encoding="utf-8") as f:
    ini.read_file(f)
check(ini.has_section("Tarifzone") and ini.has_section("Tag"), "vexal.ini holds both sections")
for section in ("Tarifzone", "Tag"):
    if ini.has_section(section):
        keys = list(ini[section].keys())
        check(keys == [str(i) for i in range(len(keys))] and keys, section + " keys are 0, 1, ...: %r" % keys)
# Form.ini holds the placement and the tariff grid's columns.
form = configparser.ConfigParser(interpolation=None)
form.optionxform = str
with open(os.path.join(run, "Form.ini"), encoding="utf-8") as f:
    form.read_file(f)
check(form.has_section("TFRVexal") and form.has_section("TFRVexalDBGrTarife"), "Form.ini holds both sections")
if form.has_section("TFRVexalDBGrTarife"):
    check(sorted(form["TFRVexalDBGrTarife"].keys()) ==
          sorted("DBGrTarife." + f for f in ("ZeitAnfang", "ZeitEnde", "Tarifzone", "Tarif", "Tag")),
          "a key per tariff grid column")
check(sorted(os.listdir(run)) == ["Data", "Form.ini", "Liesdas.txt", "mti", "quorvel", "vexal.ini"],
      "nothing else in the run folder: %r" % sorted(os.listdir(run)))

sys.exit(1 if failures else 0)
