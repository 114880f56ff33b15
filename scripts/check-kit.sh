#!/usr/bin/env bash
# Refuses, in the window libraries, what reaches into the window kit's inside instead of asking the kit:
# a layout cast or a reach through a widget's layout (the kit's layout expression and its add* calls place
# widgets), a property of the kit's own ("eira…") written or read, and a hand-made entry or check box bound
# to a record or a shared value (the kit's form entries and bound controls show and store those). Names
# file, line and rule; quiet and successful when it finds none. Given paths, checks those files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 - "$@" <<'PYTHON'
import re
import subprocess
import sys

WINDOWS = ("property/", "lease/", "fdv/", "reports/", "shell/")
CORES = ("property/core/", "lease/core/", "fdv/core/", "reports/core/", "shell/core/")

LAYOUT_CAST = re.compile(r"\b(static_cast|dynamic_cast|reinterpret_cast|qobject_cast)\s*<\s*Q\w*Layout\s*\*\s*>")
LAYOUT_REACH = re.compile(r"(->|\.)layout\(\)\s*->")
KIT_PROPERTY = re.compile(r"\b(setProperty|property)\(\s*\"eira")
HAND_MADE = re.compile(r"\b(\w+)\s*=\s*new\s+Q(LineEdit|CheckBox)\s*\(")
SHARED_OR_RECORD = re.compile(r"\bglo\(\)\s*\.|\brecord\(")
# What the user changes in a control, and a change stored into a shared value or a record's field.
EDITED = r"(toggled|stateChanged|clicked|textEdited|textChanged|editingFinished|returnPressed)"
STORES = re.compile(r"\bglo\(\)\s*\.\s*\w+\s*=[^=]|\brecord\(\)\s*\.\s*set\(")


def window_sources():
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.cpp", "*.h"],
                           check=True, capture_output=True, text=True).stdout.split()
    return [f for f in files if f.startswith(WINDOWS) and not f.startswith(CORES)]


def code_of(line):
    """The line without its comment, so that a comment naming a rule is no breach of it."""
    return line.split("//", 1)[0]


def check(path, lines):
    found = []
    made = {}
    for number, line in enumerate(lines, 1):
        code = code_of(line)
        if LAYOUT_CAST.search(code):
            found.append((number, "a window casts a layout; place widgets through the kit (ui/Layout.h)"))
        if LAYOUT_REACH.search(code):
            found.append((number, "a window reaches through a widget's layout; place widgets through the kit"))
        if KIT_PROPERTY.search(code):
            found.append((number, "a window uses a property of the kit's own (\"eira…\")"))
        m = HAND_MADE.search(code)
        if m:
            made[m.group(1)] = m.group(2)
    # A hand-made entry or check box bound to a shared value or a record's field: set from it, or storing
    # into it when the user changes it.
    for number, line in enumerate(lines, 1):
        code = code_of(line)
        for name, kind in made.items():
            control = "ui::BoundCheck" if kind == "CheckBox" else "a form entry or ui::BoundText"
            shows = re.search(r"\b" + re.escape(name) + r"\s*->\s*set(Checked|Text)\(", code) and \
                SHARED_OR_RECORD.search(code)
            stores = re.search(r"connect\(\s*" + re.escape(name) + r"\s*,\s*&Q\w+::" + EDITED, code) and \
                STORES.search(statement_at(lines, number - 1))
            if shows or stores:
                found.append((number, f"a hand-made Q{kind} bound to a shared value or a record; use {control}"))
    return found


def statement_at(lines, index):
    """The statement that begins on the line: up to the semicolon that closes it, comments left out."""
    text, depth = "", 0
    for line in lines[index:]:
        for c in code_of(line):
            text += c
            depth += c in "({["
            depth -= c in ")}]"
            if c == ";" and depth <= 0:
                return text
        text += "\n"
    return text


failed = False
for path in sys.argv[1:] or window_sources():
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    for number, rule in check(path, lines):
        print(f"{path}:{number}: {rule}")
        failed = True
sys.exit(1 if failed else 0)
PYTHON
