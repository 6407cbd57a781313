"""A workbook written back unchanged keeps every value gnumeric computes from it.

values_check.py XLSREWRITE FOLDER [K/N]
With K/N only every N-th workbook of the folder, from the K-th on.
For every workbook of FOLDER (corrupt/ left out) that xlsrewrite writes back unchanged in the
version read, gnumeric recalculates every formula of the original and of the written copy and
exports each sheet's values: they must be the same, numbers to the last digit gnumeric
prints, formulas giving what they gave. Random numbers come from one seed; a cell whose value
changes between two recalculations of the original (a clock) is left out. A workbook gnumeric
cannot read, or one the library refuses on purpose, is counted and left. The comparison is
shown able to fail: the first workbook checked is also written back with texts set into a
sheet, and its values must then differ. Without ssconvert or the folder nothing is compared
(status 2).
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

import compare_xlrd

MISSING = 2  # a peer or the workbooks missing: nothing compared, the test fails
HANG_GUARD_SECONDS = 600
# Random numbers drawn in the same order from one seed: RAND() and RANDBETWEEN() then give the
# written copy what they gave the original, where two draws could agree by chance.
SEEDED = dict(os.environ, GNUMERIC_PRNG_SEED="1")

# Files whose values cannot match, with the reason.
KNOWN = {
    "sheetjs/BlankSheetTypes.xls":
        "a macro sheet is kept as a sheet of the workbook; gnumeric leaves it out",
    "calamine/biff5-rich-text-string.xls":
        "holds both a Book and a Workbook stream; gnumeric reads the one the library does not",
}


def sheet_values(path, folder):
    """[[rows of each sheet]] as gnumeric recalculates them, or None when it cannot read."""
    shutil.rmtree(folder, ignore_errors=True)
    os.mkdir(folder)
    process = subprocess.run(["ssconvert", "--recalc", "-S", path,
                              os.path.join(folder, "%n.csv")],
                             capture_output=True, timeout=HANG_GUARD_SECONDS, env=SEEDED)
    names = sorted((n for n in os.listdir(folder) if n.endswith(".csv")),
                   key=lambda n: int(n[:-4]))
    if process.returncode != 0 or not names:
        return None
    sheets = []
    for name in names:
        with open(os.path.join(folder, name), newline="", encoding="utf-8",
                  errors="replace") as f:
            sheets.append(list(csv.reader(f)))
    return sheets


def cell(rows, r, c):
    return rows[r][c] if r < len(rows) and c < len(rows[r]) else ""


def differences(before, again, after):
    """The cells whose values differ, the ones that move by themselves left out."""
    if len(before) != len(after):
        return ["%d sheets became %d" % (len(before), len(after))]
    found = []
    for s, (old, repeat, new) in enumerate(zip(before, again, after)):
        height = max(len(old), len(new))
        for r in range(height):
            width = max(len(old[r]) if r < len(old) else 0, len(new[r]) if r < len(new) else 0)
            for c in range(width):
                value = cell(old, r, c)
                if value == cell(new, r, c) or value != cell(repeat, r, c):
                    continue
                found.append("sheet %d row %d column %d: %r became %r" % (
                    s, r + 1, c + 1, value, cell(new, r, c)))
    return found


def rewritten(rewrite, path, out, unchanged):
    shutil.rmtree(os.path.dirname(out), ignore_errors=True)
    os.mkdir(os.path.dirname(out))
    command = [rewrite] + (["--unchanged"] if unchanged else []) + [path, out]
    return subprocess.run(command, capture_output=True, timeout=HANG_GUARD_SECONDS)


def check(rewrite, path, label, scratch, problems, counts):
    before = sheet_values(path, os.path.join(scratch, "before"))
    if before is None:
        counts["unread"] += 1
        return
    out = os.path.join(scratch, "written", "rewritten.xls")
    process = rewritten(rewrite, path, out, True)
    if process.returncode == 1:
        counts["refused"] += 1
        return
    if process.returncode != 0:
        problems.append("%s: %s" % (label, process.stderr.decode("utf-8", "replace").strip()
                                    or "status %d" % process.returncode))
        return
    after = sheet_values(out, os.path.join(scratch, "after"))
    if after is None:
        problems.append("%s: gnumeric cannot read the written file" % label)
        return
    again = sheet_values(path, os.path.join(scratch, "again"))
    found = differences(before, again, after)
    if found:
        problems.append("%s: %d cells differ; %s" % (label, len(found), "; ".join(found[:5])))
        return
    counts["checked"] += 1
    if counts["controls"] == 0 and rewritten(rewrite, path, out, False).returncode == 0:
        changed = sheet_values(out, os.path.join(scratch, "after"))
        if changed is not None and differences(before, again, changed):
            counts["controls"] += 1


def main():
    rewrite, folder = sys.argv[1], sys.argv[2]
    part = sys.argv[3] if len(sys.argv) > 3 else "1/1"
    if shutil.which("ssconvert") is None:
        print("ssconvert (gnumeric) is not installed")
        return MISSING
    found = compare_xlrd.corpus(folder)
    if found is None:
        return MISSING
    problems = []
    counts = {"checked": 0, "refused": 0, "unread": 0, "controls": 0}
    with tempfile.TemporaryDirectory() as scratch:
        paths = compare_xlrd.readable_part(found, part)
        for path, label in compare_xlrd.leaving_known(paths, KNOWN):
            check(rewrite, path, label, scratch, problems, counts)
    print("%(checked)d written back with the same values, %(refused)d refused on purpose, "
          "%(unread)d not read by gnumeric" % counts)
    if counts["checked"] and not counts["controls"]:
        problems.append("a workbook written back with texts set kept its values: the "
                        "comparison compares nothing")
    for problem in problems:
        print("MISMATCH " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
