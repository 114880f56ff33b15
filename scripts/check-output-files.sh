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

# Each rule: its name (for the allowances below), what it finds, and what it is.
IO_CLASS = r"(?:QIODevice|QIODeviceBase|QFile|QFileDevice|QSaveFile|QTemporaryFile)"
RULES = [
    ("QSaveFile", re.compile(r"\bQSaveFile\b"), "QSaveFile"),
    # Qt 6 names the modes in QIODeviceBase, and every device class inherits them; a mode named bare (a
    # `using` or a device's own member) is the same mode. Only a buffer in memory writes no file.
    ("open", re.compile(r"\b" + IO_CLASS + r"::(?:OpenModeFlag::)?(?:WriteOnly|Append|ReadWrite|Truncate|NewOnly)\b"
                        r"|(?<!QBuffer::)(?<!::)\b(?:WriteOnly|ReadWrite|NewOnly)\b"),
     "a file opened for writing (a buffer in memory: QBuffer::WriteOnly)"),
    ("copy", re.compile(r"\bQFile::(?:copy|link)\b|\bQFile\s*\([^;]*\)\s*\.\s*(?:copy|link)\s*\("),
     "a file copied or linked"),
    # A rename puts a file in place whole: past the writer, a file written beside it replaces the user's.
    ("rename", re.compile(r"\b(?:QFile|QDir)::rename\b|(?:\.|->)\s*rename\s*\(|(?<![\w.>:])(?:std)?::rename(?:at2?)?\s*\("
                          r"|(?<![\w.>:])rename(?:at2?)?\s*\("),
     "a file renamed into place"),
    # A bare link() is as often a function of our own; the C call is spelled ::link.
    ("link", re.compile(r"(?<![\w.>:])(?:::link|(?:::)?(?:linkat|symlink|symlinkat))\s*\("),
     "a file linked into place"),
    ("filesystem", re.compile(r"\bfilesystem::(?:copy|copy_file|rename|create_hard_link|create_symlink|resize_file)\b"),
     "std::filesystem writing a file"),
    ("stream", re.compile(r"\bstd::(?:o|)fstream\b"), "a C++ file stream"),
    ("fopen", re.compile(r"(?<![A-Za-z_])fopen\s*\("), "fopen()"),
    ("O_CREAT", re.compile(r"\bO_CREAT\b"), "open() with O_CREAT"),
    # An existing file opened for writing is written in place, with nothing to keep the old one.
    ("O_WRITE", re.compile(r"\bO_(?:WRONLY|RDWR|TRUNC|APPEND)\b"), "open() for writing"),
    ("QImageWriter", re.compile(r"\bQImageWriter\b"), "QImageWriter"),
    ("printer", re.compile(r"\bsetOutputFileName\s*\("), "a printer writing a file itself"),
]

# Files that may write on their own, each with why: every rule ("*") or the rules named.
ALLOWED = {
    "platform/core/OutputFile.cpp": {"*": "the writer itself"},
    "platform/core/OutputFile.h": {"*": "the writer itself"},
    "data/catalogue/catgen.cpp": {"*": "the code generator of the build"},
    "platform/core/Permissions.cpp": {"*": "makes the program's own empty files and directories"},
    "platform/PrinterDialogs.cpp": {"*": "the scripted printer dialog of the tests"},
    "platform/core/OpenProbe.cpp": {"O_WRITE": "opens a file for writing only to learn whether another "
                                               "program holds it; writes nothing"},
    "platform/core/WriteProbe.cpp": {"O_WRITE": "opens a file for writing only to learn whether it may be "
                                                "written; writes nothing"},
    "property/core/Attachments.cpp": {"O_WRITE": "opens a document for writing only to learn whether it may be "
                                                 "used; writes nothing",
                                      "rename": "moves a user's document to the name the user gave it, as "
                                                "asked; the content stays as it was"},
    "lease/core/LeaseDocument.cpp": {"rename": "moves a lease's document to its new name, as asked; the "
                                               "content stays as it was"},
    "reports/ReportHtml.cpp": {"rename": "puts a folder of report pages, each written by the writer, in "
                                         "place whole"},
}

# Comments name what they warn against; only code counts.
COMMENT = re.compile(r"//.*$")

files = subprocess.run(
    ["git", "ls-files", "--cached", "--others", "--exclude-standard", "--", "*.h", "*.cpp"],
    check=True, capture_output=True, text=True).stdout.split()

faults = []
for path in files:
    if path.startswith(("tests/", "bench/")):
        continue
    allowed = ALLOWED.get(path, {})
    if "*" in allowed:
        continue
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            code = COMMENT.sub("", line)
            for name, pattern, what in RULES:
                if name not in allowed and pattern.search(code):
                    faults.append(f"{path}:{number}: {what}: write a user's file through "
                                  f"platform::OutputFile (platform/core/OutputFile.h)")

for fault in faults:
    print(fault, file=sys.stderr)
if faults:
    print(f"{len(faults)} file write(s) past the output writer.", file=sys.stderr)
    sys.exit(1)
PYTHON
