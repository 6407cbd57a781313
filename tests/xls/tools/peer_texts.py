"""Prints the text cells of a workbook's first sheet as xlrd and as gnumeric (ssconvert) read
them, one a line: the reader, the row, the column, the text as the hex of its UTF-16LE bytes,
then its bold and italic stretches, each START-END:b, :i or :bi in characters (END the text's
length for a stretch to its end). Stretches are told by what their fonts do, so that the two
readers, which give runs in other terms, print the same line for the same cell."""
import gzip
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import xlrd

GNUMERIC = "{http://www.gnumeric.org/v10.dtd}"


def stretches(marks):
    """START-END:attributes for each longest run of characters marked alike, unmarked left
    out."""
    found, start = [], 0
    for at in range(1, len(marks) + 1):
        if at == len(marks) or marks[at] != marks[start]:
            if marks[start]:
                found.append("%d-%d:%s" % (start, at, marks[start]))
            start = at
    return ",".join(found)


def line(reader, row, col, text, marks):
    return "%s %d %d %s %s" % (reader, row, col, text.encode("utf-16-le").hex(),
                               stretches(marks))


def xlrd_lines(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    lines = []
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype != xlrd.XL_CELL_TEXT:
                continue
            marks = [""] * len(cell.value)
            runs = sheet.rich_text_runlist_map.get((row, col), [])
            for i, (start, font_index) in enumerate(runs):
                font = book.font_list[font_index]
                end = runs[i + 1][0] if i + 1 < len(runs) else len(marks)
                for at in range(start, min(end, len(marks))):
                    # Bold by weight: the option bit that xlrd also reads is no longer set.
                    marks[at] = ("b" if font.weight >= 700 else "") + ("i" if font.italic else "")
            lines.append(line("xlrd", row, col, cell.value, marks))
    return lines


def gnumeric_lines(path):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "book.gnumeric")
        subprocess.run(["ssconvert", path, out], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=600)
        with gzip.open(out) as compressed:
            root = ElementTree.parse(compressed).getroot()
    sheet = next(root.iter(GNUMERIC + "Sheet"))
    lines = []
    for cell in sheet.iter(GNUMERIC + "Cell"):
        if cell.get("ValueType") != "60":
            continue
        text = cell.text or ""
        # Gnumeric counts a run's ends in bytes of UTF-8.
        at_byte = {}
        for i in range(len(text) + 1):
            at_byte[len(text[:i].encode("utf-8"))] = i
        marks = [set() for _ in text]
        for name, value, start, end in re.findall(r"\[(\w+)=([^:\]]*):(\d+):(\d+)\]",
                                                  cell.get("ValueFormat", "")):
            if name not in ("bold", "italic") or value in ("0", "false", "FALSE"):
                continue
            first = at_byte.get(int(start), len(text))
            last = at_byte.get(min(int(end), len(text.encode("utf-8"))), len(text))
            for i in range(first, last):
                marks[i].add(name[0])
        marks = ["".join(sorted(m)) for m in marks]
        lines.append((int(cell.get("Row")), int(cell.get("Col")),
                      line("gnumeric", int(cell.get("Row")), int(cell.get("Col")), text, marks)))
    return [text for _, _, text in sorted(lines)]


for reader, lines in (("xlrd", xlrd_lines), ("gnumeric", gnumeric_lines)):
    try:
        print("\n".join(lines(sys.argv[1])))
    except Exception as refusal:  # the other reader is still heard
        print("%s refuses the workbook: %s" % (reader, refusal))
