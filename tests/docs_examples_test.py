#!/usr/bin/python3
"""The examples of the documents print what the documents show.

An example is an indented block whose first line is `    $ COMMAND` (a line
ending in a backslash or a pipe, or inside single quotes, goes on in the
next), followed by the lines it prints, blank lines among them: standard
output, then standard error. A line `    ...` stands for
lines left out, so that the lines before it begin the output and those after
it end it. The command runs in bash from the root of the tree, with the
build directory first on the path and `build/` in the command taken as the
build directory. An example that calls `build/python` runs only where the
Python module is built (the sanitizer builds have none), and says so.

Usage: docs_examples_test.py SOURCE_DIR BUILD_DIR DOCUMENT...
"""
import difflib
import os
import re
import subprocess
import sys

ROOT, BUILD, DOCUMENTS = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3:]
INDENT = "    "


def examples(path):
    """(line number, command, shown lines) for each example of a document."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith(INDENT + "$ "):
            i += 1
            continue
        start = i
        command = lines[i][len(INDENT) + 2:]
        while (command.endswith(("\\", "|")) or command.count("'") % 2) and i + 1 < len(lines):
            i += 1
            command += "\n" + lines[i].strip()
        i += 1
        shown = []
        # A blank line inside the block is a blank line of the output.
        while i < len(lines) and not lines[i].startswith(INDENT + "$ ") and (
                lines[i].startswith(INDENT) or
                (lines[i] == "" and i + 1 < len(lines) and lines[i + 1].startswith(INDENT)
                 and not lines[i + 1].startswith(INDENT + "$ ") and shown)):
            shown.append(lines[i][len(INDENT):].rstrip())
            i += 1
        yield start + 1, command, shown


def difference(got, shown):
    """The lines of a diff from what is shown to what was printed; none when
    they agree."""
    if "..." in shown:
        cut = shown.index("...")
        head, tail = shown[:cut], shown[cut + 1:]
        if len(got) < len(head) + len(tail):
            return ["printed %d lines, fewer than the %d shown" % (len(got), len(head) + len(tail))]
        pairs = [(head, got[:len(head)]), (tail, got[len(got) - len(tail):])]
    else:
        pairs = [(shown, got)]
    return [line for want, have in pairs
            for line in difflib.unified_diff(want, have, "shown", "printed", n=1, lineterm="")]


failures = []
ran = 0
env = dict(os.environ, PATH=BUILD + os.pathsep + os.environ.get("PATH", ""))
for document in DOCUMENTS:
    for line, command, shown in examples(os.path.join(ROOT, document)):
        where = f"{document}:{line}"
        command = re.sub(r"(?<![\w./-])build/", BUILD + "/", command)
        if BUILD + "/python" in command and not os.path.isdir(os.path.join(BUILD, "python")):
            print(f"{where}: not run, as the Python module is not built here")
            continue
        if not shown:
            failures.append(f"{where}: the example shows no output")
            continue
        done = subprocess.run(["bash", "-c", command], cwd=ROOT, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=120)
        got = [l.rstrip() for l in (done.stdout + done.stderr).split("\n")]
        while got and got[-1] == "":
            got.pop()
        ran += 1
        diff = difference(got, shown)
        if diff:
            failures.append(f"{where}: {command}\n  " + "\n  ".join(diff))

if failures:
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    sys.exit(1)
if ran == 0:
    sys.exit("FAIL: no example found in " + " ".join(DOCUMENTS))
print(f"docs: every example of {' '.join(DOCUMENTS)} prints what it shows")
