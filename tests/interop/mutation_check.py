"""Damaged copies of a list workbook gnumeric writes: every one is either read whole or
refused, and one that is read is written back with every cell it had.

mutation_check.py XLSDUMP XLSREWRITE

The list (1,500 records of seven fields, BIFF8 and BIFF5) is changed the ways a disk, a
transfer or another program damages a file: a LABELSST record given a length it cannot have
(past the largest record, or of another size), the stream cut at a record boundary or inside
one (what follows filled with zeros, as a short copy leaves it), and bytes changed at random.
For each copy, xlsdump either refuses it, naming the file, or reads every cell xlrd reads,
equal; a copy read is written back by xlsrewrite and must still hold each of those cells.
An EOF record put among the sheet's cells, alone or with a copy of the sheet's BOF after it,
must be refused, naming the record after the EOF: xlrd ends the sheet there and reads the
rest of its cells no more, so it cannot tell such a copy from a short list.
Exit status 2 when ssconvert, xlrd or olefile is missing (nothing checked), 1 on a fault."""
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

MISSING = 2
LABELSST = 0x00FD
SANITIZERS = {"ASAN_OPTIONS": "exitcode=86:detect_leaks=1", "UBSAN_OPTIONS": "exitcode=87"}


def make_list(folder, biff):
    csv = os.path.join(folder, "list.csv")
    with open(csv, "w") as out:
        out.write("NAME,ADDRESS,CITY,ST,ZIP,PIECES,WEIGHT\n")
        for i in range(1500):
            out.write("Customer %d,%d Main St,Springfield %d,IL,%05d,%d,%.2f\n"
                      % (i, 100 + i, i % 40, 62701 + i % 90, 1 + i % 3, 0.5 + i % 7 / 4))
    path = os.path.join(folder, "list%d.xls" % biff)
    exporter = "Gnumeric_Excel:excel_biff8" if biff == 8 else "Gnumeric_Excel:excel_biff7"
    subprocess.run(["ssconvert", "-T", exporter, csv, path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


def stream_name(ole):
    return "Workbook" if ole.exists("Workbook") else "Book"


def read_stream(path):
    import olefile
    with olefile.OleFileIO(path) as ole:
        return ole.openstream(stream_name(ole)).read()


def write_copy(original, target, stream):
    """A copy of the original whose workbook stream is stream (of the same size)."""
    import olefile
    shutil.copyfile(original, target)
    with olefile.OleFileIO(target, write_mode=True) as ole:
        ole.write_stream(stream_name(ole), bytes(stream))


def records(stream):
    at = 0
    while at + 4 <= len(stream):
        rid, length = struct.unpack_from("<HH", stream, at)
        yield at, rid, length
        at += 4 + length


def mutants(stream, rng):
    """(label, changed stream) pairs."""
    labels = [at for at, rid, _ in records(stream) if rid == LABELSST]
    boundaries = [at for at, _, _ in records(stream)]
    for at in rng.sample(labels, min(8, len(labels))) if labels else []:
        for length in (8225, 8224, 12, 8):
            changed = bytearray(stream)
            struct.pack_into("<H", changed, at + 2, length)
            yield "LABELSST at %d of length %d" % (at, length), changed
    for fraction in (0.3, 0.6, 0.9):
        for cut in (int(len(stream) * fraction),
                    boundaries[int(len(boundaries) * fraction)]):
            changed = bytearray(stream)
            changed[cut:] = bytes(len(stream) - cut)
            yield "cut at %d" % cut, changed
    for n in range(150):
        changed = bytearray(stream)
        places = []
        for _ in range(1 + n % 16):
            place = rng.randrange(len(stream))
            changed[place] = rng.randrange(256)
            places.append(place)
        yield "bytes changed at %s" % places, changed


CELLS = (LABELSST, 0x0201, 0x0203, 0x0204, 0x027E)


def label_of(length, cell, biff8):
    """A LABEL record of the cell, length bytes long (at least 13)."""
    text = length - 12 - (1 if biff8 else 0)
    return struct.pack("<HH", 0x0204, length - 4) + cell + struct.pack("<H", text) + \
        (b"\0" if biff8 else b"") + b"x" * text


def eof_mutants(stream, rng):
    """(label, changed stream, place of the record after the EOF) triples: cell records of the
    sheet overwritten by an EOF, alone or with a copy of the sheet's BOF, the bytes left a
    cell of the same place, so that every record after them stands where it stood."""
    found = list(records(stream))
    directory = next(at for at, rid, _ in found if rid == 0x0085)
    sheet = struct.unpack_from("<I", stream, directory + 4)[0]
    bof = bytes(stream[sheet:sheet + 4 + struct.unpack_from("<H", stream, sheet + 2)[0]])
    biff8 = struct.unpack_from("<H", bof, 4)[0] == 0x0600
    eof = struct.pack("<HH", 0x000A, 0)
    cells = [i for i, (at, rid, _) in enumerate(found) if at > sheet and rid in CELLS]
    # An RK or LABELSST record (14 bytes): an EOF and a BLANK of its cell.
    short = [i for i in cells if found[i][2] == 10]
    for i in rng.sample(short, min(4, len(short))):
        at = found[i][0]
        changed = bytearray(stream)
        changed[at:at + 14] = eof + struct.pack("<HH", 0x0201, 6) + stream[at + 4:at + 10]
        yield "EOF among the cells at %d" % at, changed, at + 4
    # Cell records in a row that hold the BOF's copy and a LABEL after it.
    following = set(cells)
    for i in rng.sample(cells, min(4, len(cells))):
        at, end = found[i][0], i
        while end in following and found[end][0] - at < len(eof + bof) + 13:
            end += 1
        if end not in following:
            continue
        length = found[end][0] - at - len(eof + bof)
        changed = bytearray(stream)
        changed[at:found[end][0]] = eof + bof + label_of(length, stream[at + 4:at + 10], biff8)
        yield "EOF and a copy of the BOF among the cells at %d" % at, changed, at + 4


def check_refused(xlsdump, path, label, place):
    code, _, err = run([xlsdump, path])
    if code != 1:
        return "%s: read with status %d, the cells after the EOF lost" % (label, code)
    if not err.startswith("xlsdump: %s: " % path) or (" at byte %d is damaged" % place) not in err:
        return "%s: the refusal does not name the file and the record: %s" % (label, err[:300])
    return None


def run(command):
    env = dict(os.environ, **SANITIZERS)
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                          timeout=600)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def keys(dump):
    return {(s, c[0], c[1]) for s, sheet in enumerate(dump["sheets"]) for c in sheet["cells"]}


def check(xlsdump, xlsrewrite, path, label, scratch, tally):
    from compare_xlrd import compare, xlrd_result
    code, out, err = run([xlsdump, path])
    if code not in (0, 1) or "Sanitizer" in err or "runtime error" in err:
        return "%s: crashed (%d) %s" % (label, code, err[:300])
    if code == 1:
        tally["refused"] += 1
        if not err.startswith("xlsdump: %s: " % path):
            return "%s: the refusal does not name the file: %s" % (label, err[:200])
        return None
    ours = json.loads(out)
    theirs, _ = xlrd_result(path)
    if theirs is not None:
        difference = compare(ours, theirs)
        if difference:
            return "%s: read with status 0 but not whole: %s" % (label, difference)
        tally["read, equal to xlrd"] += 1
    else:
        tally["read, xlrd refuses"] += 1
    folder = tempfile.mkdtemp(dir=scratch)
    written = os.path.join(folder, "out.xls")
    shutil.copyfile(path, written)
    code, _, err = run([xlsrewrite, path, written])
    if code == 1:
        tally["write refused"] += 1
        return None
    # Status 3: the written copy has a structure fault; a changed byte can make a cell name
    # a cell format the workbook does not have, which goes back as it was read. Its cells are
    # checked all the same.
    if code == 3 and "uses XF" in err:
        tally["written, a cell format out of range kept"] += 1
    elif code != 0:
        return "%s: written back with status %d: %s" % (label, code, err[:300])
    code, out, err = run([xlsdump, written])
    if code != 0:
        return "%s: the written copy does not read: %s" % (label, err[:200])
    lost = keys(ours) - keys(json.loads(out))
    if lost:
        return "%s: written back without %d cells, %r ..." % (label, len(lost), sorted(lost)[:3])
    return None


def main():
    xlsdump, xlsrewrite = sys.argv[1], sys.argv[2]
    try:
        import olefile  # noqa: F401
        import xlrd  # noqa: F401
    except ImportError as missing:
        print(missing)
        return MISSING
    if shutil.which("ssconvert") is None:
        print("ssconvert is not installed")
        return MISSING
    problems = []
    tally = {"refused": 0, "read, equal to xlrd": 0, "read, xlrd refuses": 0, "write refused": 0,
             "written, a cell format out of range kept": 0}
    rng = random.Random(59)
    with tempfile.TemporaryDirectory() as scratch:
        for biff in (8, 5):
            original = make_list(scratch, biff)
            # The positive control: the list as written reads whole and goes back whole.
            problem = check(xlsdump, xlsrewrite, original, "BIFF%d list" % biff, scratch, tally)
            if problem or tally["read, equal to xlrd"] == 0:
                print("the undamaged list fails: %s" % problem)
                return 1
            stream = read_stream(original)
            for number, (label, changed) in enumerate(mutants(stream, rng)):
                path = os.path.join(scratch, "m%d_%d.xls" % (biff, number))
                write_copy(original, path, changed)
                problem = check(xlsdump, xlsrewrite, path, "BIFF%d %s" % (biff, label), scratch,
                                tally)
                if problem:
                    problems.append(problem)
                os.remove(path)
            made = 0
            for number, (label, changed, place) in enumerate(eof_mutants(stream, rng)):
                made += 1
                path = os.path.join(scratch, "e%d_%d.xls" % (biff, number))
                write_copy(original, path, changed)
                problem = check_refused(xlsdump, path, "BIFF%d %s" % (biff, label), place)
                if problem:
                    problems.append(problem)
                else:
                    tally["refused"] += 1
                os.remove(path)
            if made < 8:
                problems.append("BIFF%d: %d copies with an EOF among the cells, not 8" % (biff, made))
    print(", ".join("%d %s" % (n, what) for what, n in tally.items()))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
