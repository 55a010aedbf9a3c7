#!/usr/bin/env python3
"""Writes the shipped material palettes (data/palettes/*.gpl) from the
source tables kept in data/palettes/sources/.

Run it from anywhere, with no network:  python3 scripts/convert-palettes.py
It rewrites every .gpl it knows and prints one line per palette. Run it
again after a source table is replaced by a newer copy; a test compares
every shipped .gpl with its source table, so a .gpl edited by hand and not
regenerated shows up there.

The .gpl files follow the program's convention (see the README): the name
column is "CODE name" (just the code when the table has no name), and a
"# tesserin: code=CODE finish=..." comment line before an entry carries its
code and its special finishes, which GIMP keeps as an ordinary comment.
"""

import csv
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "palettes"
SOURCES = DATA / "sources"

BEADCOLORS = "https://github.com/maxcleme/beadcolors"
IH = "https://github.com/glasnt/ih"

# id, palette name, table format, table (under sources/), where it came from
PALETTES = [
    ("perler", "Perler ビーズ", "beadcolors", "beadcolors/perler.csv",
     BEADCOLORS + " raw/perler.csv (commit 9c427855ccd46e8753a132053facb8ccd971c7f6), MIT License"),
    ("hama", "Hama ビーズ", "beadcolors", "beadcolors/hama.csv",
     BEADCOLORS + " raw/hama.csv (commit bd48342a7dbc271f73cc43c6e3ec529685d5d5f2), MIT License"),
    ("artkal-s", "Artkal S ビーズ", "beadcolors", "beadcolors/artkal_s.csv",
     BEADCOLORS + " raw/artkal_s.csv (commit 363afea6469c3d4065de1dc6a0b7f1992fb625c6), MIT License"),
    ("artkal-c", "Artkal C ビーズ", "beadcolors", "beadcolors/artkal_c.csv",
     BEADCOLORS + " raw/artkal_c.csv (commit 3b52e945676fd48cf0b42db12f0e113f46e1aa52), MIT License"),
    ("dmc", "DMC 刺繍糸", "ih-code", "ih/floss2.txt",
     IH + " ih/palettes/floss2.txt (commit 11b0f5236b37ae9b5e11f04486e07d60cd7fb475), BSD 3-Clause License"),
    ("lego", "LEGO ブロック", "ih-name", "ih/lego.txt",
     IH + " ih/palettes/lego.txt (commit 8cf3859ee64eb7eea5cc46bd5f0ec71c6aa10a61), BSD 3-Clause License"),
]

# Words in a color's name that mark a special finish. A word counts when it
# starts with one of these ("Pearlescent" is pearl, "Transparent" clear);
# neon and fluorescent colors are ordinary opaque beads and are not flagged.
FINISH_WORDS = [
    ("glow", "glow"),
    ("metallic", "metallic"),
    ("metal", "metallic"),
    ("chrome", "metallic"),
    ("glitter", "metallic"),
    ("pearl", "pearl"),
    ("clear", "clear"),
    ("transparent", "clear"),
    ("translucent", "clear"),
]
FINISH_ORDER = ["glow", "metallic", "pearl", "clear"]


def finishes_of(name):
    found = set()
    for word in re.findall(r"[A-Za-z]+", name):
        lower = word.lower()
        for prefix, finish in FINISH_WORDS:
            if lower.startswith(prefix):
                found.add(finish)
    return [f for f in FINISH_ORDER if f in found]


def read_beadcolors(path):
    """code,name[,symbol],r,g,b,contributor: the symbol column is in some
    tables only."""
    entries = []
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.reader(f):
            if not row:
                continue
            if len(row) == 7:
                del row[2]
            if len(row) != 6:
                raise SystemExit(f"{path}: unexpected row {row}")
            code, name, r, g, b = row[0].strip(), row[1].strip(), int(row[2]), int(row[3]), int(row[4])
            entries.append((code, name, (r, g, b)))
    return entries


HEX = re.compile(r"^#([0-9A-Fa-f]{6})$")


def read_ih(path, has_codes):
    """label,#rrggbb: the label is the maker's code (floss) or the color's
    name (bricks). A row whose color is not six hex digits is left out with
    a warning: the table has one such typo."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            label, _, color = line.rpartition(",")
            m = HEX.match(color.strip())
            if not m:
                print(f"{path.name}:{number}: left out, '{color}' is not a #rrggbb color", file=sys.stderr)
                continue
            v = int(m.group(1), 16)
            rgb = (v >> 16, (v >> 8) & 255, v & 255)
            label = label.strip()
            entries.append((label if has_codes else "", label, rgb))
    return entries


def gpl_text(name, source, entries):
    lines = ["GIMP Palette", f"Name: {name}", f"# Source: {source}", "#"]
    for code, label, (r, g, b) in entries:
        finishes = finishes_of(label)
        meta = []
        if code:
            meta.append(f"code={code}")
        if finishes:
            meta.append("finish=" + ",".join(finishes))
        if meta:
            lines.append("# tesserin: " + " ".join(meta))
        column = label if not code or code == label else f"{code} {label}"
        lines.append(f"{r:3d} {g:3d} {b:3d}\t{column}")
    return "\n".join(lines) + "\n"


def main():
    for pid, name, kind, table, source in PALETTES:
        path = SOURCES / table
        if kind == "beadcolors":
            entries = read_beadcolors(path)
        else:
            entries = read_ih(path, has_codes=(kind == "ih-code"))
        if len(entries) > 1024:
            raise SystemExit(f"{table}: {len(entries)} entries, more than a palette holds")
        out = DATA / f"{pid}.gpl"
        out.write_text(gpl_text(name, source, entries), encoding="utf-8")
        flagged = sum(1 for _, label, _ in entries if finishes_of(label))
        print(f"{pid}: {len(entries)} entries, {flagged} with a special finish -> {out.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
