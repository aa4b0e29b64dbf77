#!/usr/bin/python3
"""Writes src/texts/width_ranges.h, the display widths of the characters that
do not take one column of a terminal, from the Unicode Character Database as
Python's unicodedata module holds it: the combining marks (general category Mn
or Me) take none, the East Asian Wide and Fullwidth characters (W, F) two,
with the unassigned code points of the CJK blocks and planes 2 and 3 wide as
EastAsianWidth.txt says.

Usage: tools/width_table.py [OUT]   (default: src/texts/width_ranges.h beside
this script). Run it again with a newer Python for a newer Unicode version."""
import os
import sys
import unicodedata


def ranges(test):
    found, start = [], None
    for code in range(0x110000):
        if test(chr(code)):
            if start is None:
                start = code
        elif start is not None:
            found.append((start, code - 1))
            start = None
    if start is not None:
        found.append((start, 0x10FFFF))
    return found


def zero(c):
    return unicodedata.category(c) in ("Mn", "Me")


# The unassigned code points that EastAsianWidth.txt says default to W; every
# other unassigned one is N. (unicodedata gives F for all of them.)
WIDE_BY_DEFAULT = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)]


def double(c):
    if zero(c):
        return False
    if unicodedata.category(c) == "Cn":
        return any(first <= ord(c) <= last for first, last in WIDE_BY_DEFAULT)
    return unicodedata.east_asian_width(c) in ("W", "F")


def table(name, found):
    lines = [f"inline constexpr CodeRange {name}[] = {{"]
    row = []
    for first, last in found:
        row.append(f"{{0x{first:X}, 0x{last:X}}},")
        if len(row) == 4:
            lines.append("    " + " ".join(row))
            row = []
    if row:
        lines.append("    " + " ".join(row))
    lines.append("};")
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "texts", "width_ranges.h")
    version = unicodedata.unidata_version
    text = f"""#pragma once
// The characters that do not take one column of a terminal, from Unicode
// {version}: the combining marks (general category Mn or Me) take none, the
// East Asian Wide and Fullwidth characters (W, F) two, and so do the
// unassigned code points of the CJK ideograph blocks and of planes 2 and 3.
// Written by tools/width_table.py; do not edit.
#include "texts/width.h"

namespace nbl::texts {{

{table("kZeroWidth", ranges(zero))}

{table("kDoubleWidth", ranges(double))}

}}  // namespace nbl::texts
"""
    with open(out, "w") as f:
        f.write(text)


main()
