#!/usr/bin/env bash
# Refuses program code that writes a file past the one output writer
# (platform/core/OutputFile): a file written for a user must be checked write
# by write, synced, verified and put in place whole, or a full disk passes for
# a written file (QSaveFile::commit() has said true after its last flush
# failed). Settings files and the code generator write files of their own and
# are named below with the reason.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
exec /usr/bin/python3 - "$@" <<'PYTHON'
import re
import subprocess
import sys

RULES = [
    (re.compile(r"\bQSaveFile\b"), "QSaveFile"),
    (re.compile(r"\b(QIODevice|QFile|QFileDevice)::(WriteOnly|Append|ReadWrite|Truncate|NewOnly)\b"),
     "a QFile opened for writing"),
    (re.compile(r"\bQFile::copy\b"), "QFile::copy"),
    (re.compile(r"\bstd::(o|)fstream\b"), "a C++ file stream"),
    (re.compile(r"(?<![A-Za-z_])fopen\s*\("), "fopen()"),
    (re.compile(r"\bO_CREAT\b"), "open() with O_CREAT"),
    (re.compile(r"\bQImageWriter\b"), "QImageWriter"),
    (re.compile(r"\bsetOutputFileName\s*\("), "a printer writing a file itself"),
]

# Files that may write on their own, each with why.
ALLOWED = {
    "platform/core/OutputFile.cpp": "the writer itself",
    "platform/core/OutputFile.h": "the writer itself",
    "data/catalogue/catgen.cpp": "the code generator of the build",
    "platform/core/Permissions.cpp": "makes the program's own empty files and directories",
    "platform/PrinterDialogs.cpp": "the scripted printer dialog of the tests",
}

# Comments name what they warn against; only code counts.
COMMENT = re.compile(r"//.*$")

files = subprocess.run(
    ["git", "ls-files", "--cached", "--others", "--exclude-standard", "--", "*.h", "*.cpp"],
    check=True, capture_output=True, text=True).stdout.split()

faults = []
for path in files:
    if path.startswith(("tests/", "bench/")) or path in ALLOWED:
        continue
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            code = COMMENT.sub("", line)
            for pattern, what in RULES:
                if pattern.search(code):
                    faults.append(f"{path}:{number}: {what}: write a user's file through "
                                  f"platform::OutputFile (platform/core/OutputFile.h)")

for fault in faults:
    print(fault, file=sys.stderr)
if faults:
    print(f"{len(faults)} file write(s) past the output writer.", file=sys.stderr)
    sys.exit(1)
PYTHON
