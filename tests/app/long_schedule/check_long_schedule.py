"""The long schedule, end to end: a generated report database far past 65,535 sheet rows, with many
subdivisions, through the program's batch run, and the saved sheet's XML read back row by row.

    python3 check_long_schedule.py PPR-SCHEDULE WORK-DIR [INSTRUMENTS] [PER-SUBDIVISION]

(defaults 150000 and 4). Where the program cannot be started from here (the Windows build under Wine),
the caller runs it between two steps of this script:

    python3 check_long_schedule.py --make WORK-DIR [INSTRUMENTS] [PER-SUBDIVISION]
    PPR-SCHEDULE --batch --output WORK-DIR/long.xlsx --year 2024 --types all --states all --subdivs all
                 /RepSqlServer "sqlite" /RepDBSource "WORK-DIR/long.db" /RepUserLogin "demo" ...
    python3 check_long_schedule.py --check WORK-DIR
 The database is made by db/make_report_db.py (varied shape) in WORK-DIR, the
schedule for 2024 saved there. Read with zipfile and iterparse, never by a spreadsheet reader, it must hold:

- every body row, from the anchor row 11 of the shipped template to the last row written, with its cells
  A to T framed on all four sides, wrapped, aligned to the top as the template's body rows are, and
  shrunk to fit in column A only;
- column A shrunk to fit from the row above the anchor to the row after the body;
- instrument rows numbered 1, 2, 3 ... in body order;
- one header row per subdivision, in the order of their captions, each merged B:U, bold, with its
  caption in B and nothing else in the row (no "#merge#" and none of the row buffer's stale values);
- no "#merge#" anywhere, and no merge in the body that is not a header row's.

Prints the figures (time of each step, rows checked, headers, instruments) and every fault found (the
first few of each kind); exits with 1 when there is a fault.
"""
import os
import re
import sqlite3
import subprocess
import sys
import time
import zipfile
import xml.etree.ElementTree as ET

NS = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
ANCHOR_ROW = 11  # "#body#" in the shipped template
BODY_COLUMNS = 20  # A to T
MERGE_RIGHT = 21  # header rows are merged B to U


def column_number(ref):
    n = 0
    for ch in ref:
        if not ch.isalpha():
            break
        n = n * 26 + ord(ch) - 64
    return n


def split_ref(ref):
    m = re.fullmatch(r"([A-Z]+)(\d+)", ref)
    return int(m.group(2)), column_number(m.group(1))


def read_styles(book):
    root = ET.fromstring(book.read("xl/styles.xml"))
    fonts = [f.find(NS + "b") is not None and f.find(NS + "b").get("val", "1") not in ("0", "false")
             for f in root.find(NS + "fonts")]
    borders = []
    for b in root.find(NS + "borders"):
        sides = ""
        for key, name in (("L", "left"), ("R", "right"), ("T", "top"), ("B", "bottom")):
            side = b.find(NS + name)
            if side is not None and side.get("style") == "thin":
                sides += key
        borders.append(sides)
    xfs = []
    for xf in root.find(NS + "cellXfs"):
        align = xf.find(NS + "alignment")
        get = (lambda k: align.get(k)) if align is not None else (lambda k: None)
        xfs.append({"borders": borders[int(xf.get("borderId", "0"))],
                    "wrap": get("wrapText") in ("1", "true"),
                    "shrink": get("shrinkToFit") in ("1", "true"),
                    "vertical": get("vertical") or "bottom",
                    "horizontal": get("horizontal") or "general",
                    "bold": fonts[int(xf.get("fontId", "0"))]})
    return xfs


def read_strings(book):
    if "xl/sharedStrings.xml" not in book.namelist():
        return []
    out = []
    for _, si in ET.iterparse(book.open("xl/sharedStrings.xml")):
        if si.tag == NS + "si":
            out.append("".join(t.text or "" for t in si.iter(NS + "t")))
            si.clear()
    return out


def expected_headers(database):
    con = sqlite3.connect(database)
    subs = {sub for (sub, sid) in con.execute("SELECT Sub, Sid FROM box") if sid is not None}
    con.close()
    return sorted(subs)


class Faults:
    def __init__(self):
        self.kinds = {}

    def add(self, kind, where):
        self.kinds.setdefault(kind, []).append(where)

    def report(self):
        for kind, where in self.kinds.items():
            print("FAULT %s: %d places, first %s" % (kind, len(where), where[:5]))
        return not self.kinds


def check(path, database):
    faults = Faults()
    book = zipfile.ZipFile(path)
    xfs = read_styles(book)
    strings = read_strings(book)
    rows = {}  # row -> {col: (value or None, style)}
    merges = []
    for _, el in ET.iterparse(book.open("xl/worksheets/sheet1.xml")):
        if el.tag == NS + "row":
            r = int(el.get("r"))
            cells = {}
            for c in el.findall(NS + "c"):
                _, col = split_ref(c.get("r"))
                v = c.find(NS + "v")
                value = None
                if c.get("t") == "s" and v is not None:
                    value = strings[int(v.text)]
                elif c.get("t") == "inlineStr":
                    value = "".join(t.text or "" for t in c.iter(NS + "t"))
                elif v is not None:
                    value = v.text
                cells[col] = (value, int(c.get("s", "0")))
            rows[r] = cells
            el.clear()
        elif el.tag == NS + "mergeCell":
            merges.append(el.get("ref"))
    header_merges = set()
    for ref in merges:
        first, last = ref.split(":")
        (r1, c1), (r2, c2) = split_ref(first), split_ref(last)
        if r1 >= ANCHOR_ROW:
            if r1 == r2 and c1 == 2 and c2 == MERGE_RIGHT:
                header_merges.add(r1)
            else:
                faults.add("a merge in the body that is no header's", ref)
    for r, cells in rows.items():
        for col, (value, _) in cells.items():
            if value is not None and "#merge#" in value:
                faults.add('"#merge#" left', (r, col))
    last = max((r for r, cells in rows.items() if r >= ANCHOR_ROW and any(
        cells.get(c, (None, 0))[0] not in (None, "") for c in range(1, BODY_COLUMNS + 1))), default=ANCHOR_ROW)

    headers, number = [], 0
    for r in range(ANCHOR_ROW, last + 1):
        cells = rows.get(r, {})
        value = lambda c: cells.get(c, (None, 0))[0]
        for c in range(1, BODY_COLUMNS + 1):
            if c not in cells:
                faults.add("a body cell missing (no format)", (r, c))
                continue
            xf = xfs[cells[c][1]]
            if xf["borders"] != "LRTB":
                faults.add("a body cell not framed", (r, c, xf["borders"]))
            if not xf["wrap"]:
                faults.add("a body cell not wrapped", (r, c))
            if xf["shrink"] != (c == 1):
                faults.add("shrink-to-fit wrong in the body", (r, c))
            if xf["vertical"] != "top":
                faults.add("a body cell not aligned to the top like the template's body", (r, c, xf["vertical"]))
        if value(1) not in (None, ""):
            number += 1
            if value(1) != str(number):
                faults.add("numbering out of step", (r, value(1), number))
                number = int(float(value(1)))
            if r in header_merges:
                faults.add("an instrument row merged", r)
            continue
        headers.append(value(2))
        if r not in header_merges:
            faults.add("a header row not merged B:U", r)
        stray = [(c, value(c)) for c in range(3, MERGE_RIGHT + 1) if value(c) not in (None, "")]
        if stray:
            faults.add("a header row with stray values", (r, stray[:3]))
        if value(2) in (None, ""):
            faults.add("a header row without its caption", r)
        elif not xfs[cells[2][1]]["bold"] or xfs[cells[2][1]]["horizontal"] != "center":
            faults.add("a header caption not bold and centred", r)
    for r in (ANCHOR_ROW - 1, last + 1):
        cell = rows.get(r, {}).get(1)
        if cell is None or not xfs[cell[1]]["shrink"]:
            faults.add("column A not shrunk to fit around the body", r)
    want = expected_headers(database)
    if headers != want:
        faults.add("the header captions differ from the subdivisions", "%d headers, %d subdivisions" % (
            len(headers), len(want)))
    return faults, {"last row": last, "body rows": last - ANCHOR_ROW + 1, "headers": len(headers),
                    "instruments": number, "merges": len(header_merges)}


def make(work, count, per):
    """Makes WORK/long.db afresh and removes a stale WORK/long.xlsx; the two paths."""
    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(work, exist_ok=True)
    database, output = os.path.join(work, "long.db"), os.path.join(work, "long.xlsx")
    for stale in (database, output):
        if os.path.exists(stale):
            os.remove(stale)
    subprocess.run([sys.executable, os.path.join(here, "..", "..", "..", "db", "make_report_db.py"), database,
                    str(count), "varied", "--per-subdivision", str(per)], check=True)
    return database, output


def report(output, database):
    faults, figures = check(output, database)
    print(", ".join("%s %d" % kv for kv in figures.items()))
    ok = faults.report()
    print("all body rows framed and wrapped, all header rows merged and clean" if ok else "FAULTS FOUND")
    return 0 if ok else 1


def main():
    if sys.argv[1] == "--check":
        work = sys.argv[2]
        return report(os.path.join(work, "long.xlsx"), os.path.join(work, "long.db"))
    program, work = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 150000
    per = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    started = time.monotonic()
    database, output = make(work, count, per)
    if program == "--make":
        return 0
    made = time.monotonic()
    run = subprocess.run([program, "--batch", "--output", output, "--year", "2024", "--types", "all", "--states",
                          "all", "--subdivs", "all", "/RepSqlServer", "sqlite", "/RepDBSource", database,
                          "/RepUserLogin", "demo", "/RepUserPass", "", "/RepExtraData", ""],
                         capture_output=True, text=True)
    ran = time.monotonic()
    if run.returncode != 0:
        print("the batch run failed (exit %d): %s" % (run.returncode, run.stderr.strip()))
        return 1
    print("%d instruments, %d per subdivision: database %.1f s, batch run %.1f s" % (
        count, per, made - started, ran - made))
    return report(output, database)


if __name__ == "__main__":
    sys.exit(main())
