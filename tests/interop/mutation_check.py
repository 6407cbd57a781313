"""Damaged copies of a list workbook gnumeric writes: every one is either read whole or
refused, and one that is read is written back with every cell it had.

mutation_check.py XLSDUMP XLSREWRITE
mutation_check.py XLSDUMP XLSREWRITE --lengths PRODUCER

The list (1,500 records of seven fields, BIFF8 and BIFF5) is changed the ways a disk, a
transfer or another program damages a file: a LABELSST record given a length it cannot have
(past the largest record, or of another size), the stream cut at a record boundary or inside
one (what follows filled with zeros, as a short copy leaves it), and bytes changed at random.
For each copy, xlsdump either refuses it, naming the file, or reads every cell xlrd reads,
equal; a copy read is written back by xlsrewrite and must still hold each of those cells.
An EOF record put among the sheet's cells, alone or with a copy of the sheet's BOF after it,
must be refused, naming the record after the EOF: xlrd ends the sheet there and reads the
rest of its cells no more, so it cannot tell such a copy from a short list.
With --lengths, a list of customers with dates, formulas and rich texts as PRODUCER wrote it
("xlwt", "gnumeric BIFF8", "gnumeric BIFF5") is given lengths its records cannot have: one
record of each kind at a time one or two bytes longer, as long as a record may be, or reaching
a later record; cell records the id of a record a write makes anew (DBCELL, INDEX, STRING,
SHRFMLA, ARRAY) or CONTINUE's; the shared strings another count of strings, and strings
another character count, option bit, run count or phonetic size. Each copy is refused naming
the file, or
read as the undamaged list reads (which xlrd reads the same) and written back with every
cell. FORMULA records given a length that reaches a later record must all be refused, naming
the record and its place.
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


def make_rich_lists(folder):
    """[(label, path)]: a list of 1,500 customers with dates, formulas (a number from two
    fields, a text from a condition) and a note in bold and italic on every fifth record, as
    xlwt writes it (its texts in the shared strings, their runs with them) and as gnumeric
    writes it again in Excel 97 and Excel 5 (rich texts in RSTRING records)."""
    import datetime
    import xlwt
    book = xlwt.Workbook()
    sheet = book.add_sheet("List")
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    bold = xlwt.easyxf("font: bold on").font
    italic = xlwt.easyxf("font: italic on").font
    for col, heading in enumerate(["NAME", "ADDRESS", "CITY", "ST", "ZIP", "PIECES", "WEIGHT",
                                   "JOINED", "TOTAL", "NOTE"]):
        sheet.write(0, col, heading)
    for i in range(1500):
        row = i + 1
        for col, value in enumerate(["Customer %d" % i, "%d Main St" % (100 + i),
                                     "Springfield %d" % (i % 40), "IL", "%05d" % (62701 + i % 90),
                                     1 + i % 3, 0.5 + i % 7 / 4]):
            sheet.write(row, col, value)
        sheet.write(row, 7, datetime.date(2000, 1, 1) + datetime.timedelta(days=i), date)
        sheet.write(row, 8, xlwt.Formula("F%d*G%d" % (row + 1, row + 1)))
        if i % 5 == 0:
            sheet.write_rich_text(row, 9, ["Call ", ("first", bold), " then ", ("mail", italic)])
        elif i % 7 == 0:
            sheet.write(row, 9, xlwt.Formula('IF(F%d>1,"many","one")' % (row + 1)))
    source = os.path.join(folder, "xlwt.xls")
    book.save(source)
    lists = [("xlwt", source)]
    # Through gnumeric's own format, which keeps the runs but not xlwt's code page (UTF-16,
    # which gnumeric would name in its Excel 5 file, and no reader takes there).
    own = os.path.join(folder, "list.gnumeric")
    subprocess.run(["ssconvert", source, own], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    for biff, exporter in ((8, "Gnumeric_Excel:excel_biff8"), (5, "Gnumeric_Excel:excel_biff7")):
        path = os.path.join(folder, "gnumeric%d.xls" % biff)
        subprocess.run(["ssconvert", "-T", exporter, own, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        lists.append(("gnumeric BIFF%d" % biff, path))
    return lists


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


def check_refused(xlsdump, path, label, place, lost="the cells after the EOF"):
    code, _, err = run([xlsdump, path])
    if code != 1:
        return "%s: read with status %d, %s lost" % (label, code, lost)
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


def check(xlsdump, xlsrewrite, path, label, scratch, tally, whole=None):
    """None when the copy is refused naming the file, or read whole and written back with
    every cell: whole, as the undamaged copy reads, when given, else as xlrd reads it."""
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
    theirs, _ = (whole, None) if whole is not None else xlrd_result(path)
    if theirs is not None:
        difference = compare(ours, theirs)
        if difference:
            return "%s: read with status 0 but not whole: %s" % (label, difference)
        tally["read whole" if whole is not None else "read, equal to xlrd"] += 1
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


FORMULA = 0x0006


def length_probes(stream, rng):
    """(label, changed stream) pairs: one record of each kind given a length one or two bytes
    more, the most a record has, or one that ends where a later record begins (the nearest
    and the farthest such)."""
    found = list(records(stream))
    biff8 = struct.unpack_from("<H", stream, 4)[0] == 0x0600
    most = 8224 if biff8 else 2080
    starts = [at for at, _, _ in found]
    by_id = {}
    for i, (_, rid, _) in enumerate(found):
        by_id.setdefault(rid, []).append(i)
    for rid, places in sorted(by_id.items()):
        i = rng.choice(places)
        at, _, length = found[i]
        later = [start - at - 4 for start in starts[i + 2:] if 0 < start - at - 4 <= most]
        for changed_length in sorted({length + 1, length + 2, most} | set(later[:1] + later[-1:])):
            if changed_length != length:
                yield "%04X at %d of length %d, not %d" % (rid, at, changed_length, length), \
                    with_length(stream, at, changed_length)


def formula_probes(stream, rng):
    """(label, changed stream, place) triples: FORMULA records given a length that ends where
    a later record begins, as a damaged length field most often does."""
    found = list(records(stream))
    biff8 = struct.unpack_from("<H", stream, 4)[0] == 0x0600
    most = 8224 if biff8 else 2080
    formulas = [i for i, (_, rid, _) in enumerate(found) if rid == FORMULA]
    for i in rng.sample(formulas, min(8, len(formulas))):
        at = found[i][0]
        later = [start - at - 4 for start, _, _ in found[i + 2:] if 0 < start - at - 4 <= most]
        for changed_length in sorted(set(later[:2] + later[-2:] + rng.sample(later, min(2, len(later))))):
            yield "FORMULA at %d of length %d" % (at, changed_length), \
                with_length(stream, at, changed_length), at


def dropped_id_probes(stream, rng):
    """(label, changed stream) pairs: cell records whose id's low byte became that of a record
    a write makes anew and drops as read (DBCELL, INDEX, STRING, SHRFMLA, ARRAY), or whose id
    became CONTINUE's."""
    cells = [(at, rid) for at, rid, _ in records(stream) if rid in CELLS + (0x00BD, 0x00D6)]
    for at, rid in rng.sample(cells, min(5, len(cells))):
        lows = (0xD7, 0xBC, 0x07) if rid < 0x100 else (0x07, 0x0B, 0x21)
        for made in [(rid & 0xFF00) | low for low in lows] + [CONTINUE]:
            changed = bytearray(stream)
            struct.pack_into("<H", changed, at, made)
            yield "cell %04X at %d made %04X" % (rid, at, made), changed


SST = 0x00FC
CONTINUE = 0x003C


def shared_strings(stream):
    """(stream offset of the table's count of strings, [{field: stream offset}]): the character
    count, option byte, run count and phonetic size (those it has) of each string of the
    shared strings, and "crosses" when it goes on in the next record."""
    found = list(records(stream))
    first = next((i for i, (_, rid, _) in enumerate(found) if rid == SST), None)
    if first is None:
        return None, []
    data, places, ends = b"", [], []  # the records' bodies joined, where each byte stands
    for i, (start, rid, length) in enumerate(found[first:]):
        if i > 0 and rid != CONTINUE:
            break
        data += stream[start + 4:start + 4 + length]
        places += range(start + 4, start + 4 + length)
        ends.append(len(data))
    strings, pos = [], 8
    for _ in range(struct.unpack_from("<I", data, 4)[0]):
        if pos + 3 > len(data):
            break
        chars, options = struct.unpack_from("<HB", data, pos)
        fields, extras, pos = {"count": places[pos], "options": places[pos + 2]}, 0, pos + 3
        for name, width, bit, size in (("runs", "<H", 0x08, 4), ("phonetic", "<I", 0x04, 1)):
            if options & bit:
                fields[name] = places[pos]
                extras += size * struct.unpack_from(width, data, pos)[0]
                pos += struct.calcsize(width)
        header_end, wide = next(e for e in ends if e > pos - 1), options & 1
        while chars and pos < len(data):
            end = next(e for e in ends if e > pos)
            taken = min(chars, (end - pos) >> wide)
            pos, chars = pos + (taken << wide), chars - taken
            if chars and pos != end:
                return places[4], strings  # a character cut: no writer's
            if chars:
                wide, pos = data[pos] & 1, pos + 1
        pos += extras
        fields["crosses"] = pos > header_end
        strings.append(fields)
    return places[4], strings


def string_probes(stream, rng, each=3):
    """(label, changed stream) pairs: the shared strings' count of strings one more and one
    less; strings (some with runs, some going on in the next record, some neither) given
    another character count, option bit (16-bit, phonetic data, runs), run count or phonetic
    size."""
    counted, strings = shared_strings(stream)
    if counted is None:
        return

    def changed_at(what, at, width, change):
        value = struct.unpack_from(width, stream, at)[0]
        changed = bytearray(stream)
        struct.pack_into(width, changed, at, change(value))
        return "%s at %d made %d from %d" % (what, at, change(value), value), changed

    for d in (1, -1):
        yield changed_at("the count of strings", counted, "<I", lambda v, d=d: v + d)
    changes = [("count", "<H", lambda v, d=d: (v + d) & 0xFFFF) for d in (1, -1, 300)]
    changes += [("options", "<B", lambda v, bit=bit: v ^ bit) for bit in (0x01, 0x04, 0x08)]
    changes += [(field, width, lambda v, d=d: max(v + d, 0))
                for field, width in (("runs", "<H"), ("phonetic", "<I")) for d in (1, -1)]
    groups = ([f for f in strings if "runs" in f], [f for f in strings if f["crosses"]],
              [f for f in strings if not f["crosses"] and "runs" not in f])
    for fields in [f for group in groups for f in rng.sample(group, min(each, len(group)))]:
        for field, width, change in changes:
            if field in fields:
                yield changed_at("the %s of a string" % field, fields[field], width, change)


def with_length(stream, at, length):
    changed = bytearray(stream)
    struct.pack_into("<H", changed, at + 2, length)
    return changed


def check_lengths(xlsdump, xlsrewrite, which):
    """Damaged lengths of the list of customers that `which` names (its label among
    make_rich_lists'): each copy refused or read whole; each FORMULA refused by name."""
    problems = []
    tally = {"refused": 0, "read whole": 0}
    rng = random.Random(68)
    with tempfile.TemporaryDirectory() as scratch:
        lists = dict(make_rich_lists(scratch))
        original = lists[which]
        # The positive control: the list as written reads as xlrd reads it.
        from compare_xlrd import compare, xlrd_result
        code, out, err = run([xlsdump, original])
        whole = json.loads(out) if code == 0 else None
        theirs, _ = xlrd_result(original)
        if whole is None or theirs is None or compare(whole, theirs):
            print("the undamaged list does not read as xlrd reads it: %s" %
                  (err[:300] or compare(whole, theirs)))
            return 1
        stream = read_stream(original)
        path = os.path.join(scratch, "probe.xls")
        probes = list(length_probes(stream, rng)) + list(dropped_id_probes(stream, rng))
        for label, changed in probes + list(string_probes(stream, random.Random(7))):
            write_copy(original, path, changed)
            problem = check(xlsdump, xlsrewrite, path, label, scratch, tally, whole)
            if problem:
                problems.append(problem)
        formulas = 0
        for label, changed, place in formula_probes(stream, rng):
            formulas += 1
            write_copy(original, path, changed)
            problem = check_refused(xlsdump, path, label, place, "the records it covers")
            if problem:
                problems.append(problem)
            else:
                tally["refused"] += 1
        if formulas < 16:
            problems.append("%s: %d FORMULA probes, not 16 or more" % (which, formulas))
    print("%s: %s" % (which, ", ".join("%d %s" % (n, what) for what, n in tally.items())))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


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
    if len(sys.argv) == 5 and sys.argv[3] == "--lengths":
        return check_lengths(xlsdump, xlsrewrite, sys.argv[4])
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
