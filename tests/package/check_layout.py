"""Checks the installed tree: exactly the files an installation holds, the
programs executable, the sample tables ready (the installed mti reads each
with as many records as its CSV file in data/ holds, counted here by
Python's own CSV reader), the icons of their sizes, and the desktop entry
and the AppStream file naming what is installed.

Usage: check_layout.py ROOT SOURCE_DIR"""
import configparser
import csv
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

root, src = sys.argv[1], sys.argv[2]
app_id = "de.quorvel.Quorvel"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


expected = sorted([
    "bin/mti",
    "bin/quorvel",
    "bin/tarif",
    "share/applications/de.quorvel.Quorvel.desktop",
    "share/icons/hicolor/256x256/apps/de.quorvel.Quorvel.png",
    "share/icons/hicolor/48x48/apps/de.quorvel.Quorvel.png",
    "share/icons/hicolor/scalable/apps/de.quorvel.Quorvel.svg",
    "share/metainfo/de.quorvel.Quorvel.metainfo.xml",
    "share/quorvel/Data/Telefon.mti",
    "share/quorvel/Data/takte.mti",
    "share/quorvel/Data/tarife.mti",
    "share/quorvel/Data/vorwahlen.mti",
    "share/quorvel/Liesdas.txt",
    "share/quorvel/anrufliste-beispiel.csv",
    "share/quorvel/vexal.ini",
])
installed = sorted(os.path.relpath(os.path.join(d, f), root)
                   for d, _, files in os.walk(root) for f in files)
check(installed == expected, "the installed files are %r" % installed)

for program in ("mti", "quorvel", "tarif"):
    path = os.path.join(root, "bin", program)
    check(os.path.isfile(path) and os.access(path, os.X_OK), program + " is executable")

# The tables: each a sound table file holding its CSV file's records.
mti = os.path.join(root, "bin", "mti")
for table in ("Telefon", "tarife", "takte", "vorwahlen"):
    path = os.path.join(root, "share", "quorvel", "Data", table + ".mti")
    if not os.path.isfile(path):
        continue
    with open(os.path.join(src, "data", table + ".csv"), encoding="utf-8-sig", newline="") as f:
        rows = sum(1 for _ in csv.DictReader(f))
    checked = subprocess.run([mti, "check", path], capture_output=True, text=True)
    check(checked.returncode == 0 and checked.stdout.strip() == "ok",
          "mti check %s: %r %r" % (table, checked.stdout, checked.stderr))
    info = subprocess.run([mti, "info", path], capture_output=True, text=True).stdout
    check("records: %d" % rows in info.splitlines(), "%s holds %d records: %r" % (table, rows, info))

# The text files as they stand in data/.
for name in ("vexal.ini", "Liesdas.txt", "anrufliste-beispiel.csv"):
    path = os.path.join(root, "share", "quorvel", name)
    if os.path.isfile(path):
        with open(path, "rb") as a, open(os.path.join(src, "data", name), "rb") as b:
            check(a.read() == b.read(), name + " is installed as it stands in data/")

# The icons: PNGs of their folder's size (the IHDR chunk's width and height).
for size in (48, 256):
    path = os.path.join(root, "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, app_id))
    if os.path.isfile(path):
        with open(path, "rb") as f:
            head = f.read(24)
        check(head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (size, size),
              "the %dx%d icon is a PNG of that size" % (size, size))

# The desktop entry starts an installed program and shows an installed icon.
entry = os.path.join(root, "share", "applications", app_id + ".desktop")
if os.path.isfile(entry):
    desktop = configparser.ConfigParser(interpolation=None)
    desktop.optionxform = str
    with open(entry, encoding="utf-8") as f:
        desktop.read_file(f)
    group = desktop["Desktop Entry"]
    check(group.get("Exec", "").split()[0:1] == ["quorvel"], "Exec starts quorvel: %r" % group.get("Exec"))
    check(group.get("Icon") == app_id, "Icon is the id: %r" % group.get("Icon"))
    check(group.get("Categories") == "Office;Telephony;", "Categories: %r" % group.get("Categories"))

# The AppStream file: the same id, launched by the desktop entry, summaries in
# English and German, a screenshot.
metainfo = os.path.join(root, "share", "metainfo", app_id + ".metainfo.xml")
if os.path.isfile(metainfo):
    component = ET.parse(metainfo).getroot()
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    check(component.findtext("id") == app_id, "the AppStream id is " + app_id)
    check(component.findtext("launchable") == app_id + ".desktop", "launched by the desktop entry")
    summaries = {s.get(lang, "en"): s.text for s in component.findall("summary")}
    check(set(summaries) == {"en", "de"}, "summaries in English and German: %r" % summaries)
    check(component.find("screenshots/screenshot/image") is not None, "a screenshot is named")

sys.exit(1 if failures else 0)
