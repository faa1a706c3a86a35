"""Checks the Debian package's control fields: CPack makes the package from
the existing build into a temporary folder (nothing is rebuilt) and
dpkg-deb reads its fields.  The libraries come from dpkg-shlibdeps; what
the window wants beyond them (Qt's German texts for its own dialogs, the
fonts with Arial's metrics) must be recommended, and each package named
there must be one scripts/deps installs, so that the package asks for what
the program is built and tested with.

Usage: check_control.py BUILD_DIR SOURCE_DIR"""
import glob
import os
import re
import subprocess
import sys
import tempfile

build, src = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


def names(field):
    """The package names of a relation field, without versions; of
    alternatives ("a | b") each counts."""
    found = set()
    for relation in field.split(","):
        for alternative in relation.split("|"):
            name = re.sub(r"\(.*?\)|:\S+", "", alternative).strip()
            if name:
                found.add(name)
    return found


def control_field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True,
                          check=True).stdout.strip()


with tempfile.TemporaryDirectory() as work:
    subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", work],
                   stdout=subprocess.DEVNULL, check=True)
    debs = glob.glob(os.path.join(work, "quorvel_*.deb"))
    if len(debs) != 1:
        print("FAILED: one package made, not %r" % debs)
        sys.exit(1)
    deb = debs[0]
    package = control_field(deb, "Package")
    depends = names(control_field(deb, "Depends"))
    recommends = names(control_field(deb, "Recommends"))

check(package == "quorvel", "the package is called quorvel, not %r" % package)
# dpkg-shlibdeps found the libraries the programs are linked with.
for library in ("libqt6widgets6", "libqt6charts6", "libsqlite3-0", "libsimpleini1"):
    check(library in depends, "Depends names %s: %s" % (library, sorted(depends)))
# Without these Qt's own dialogs speak English and the window's Arial falls
# back to another font.
for wanted in ("qt6-translations-l10n", "fonts-liberation"):
    check(wanted in recommends or wanted in depends,
          "Recommends names %s: %s" % (wanted, sorted(recommends)))

with open(os.path.join(src, "scripts", "deps"), encoding="utf-8") as f:
    deps = f.read()
listed = set(re.findall(r"^packages=\((.*?)^\)", deps, re.S | re.M)[0].split())
for name in sorted(recommends):
    check(name in listed, "the recommended %s is installed by scripts/deps" % name)

if failures:
    sys.exit(1)
print("control fields ok: Recommends", ", ".join(sorted(recommends)))
