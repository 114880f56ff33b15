#!/usr/bin/env bash
# Refuses a source that includes a header of a layer above its own, or a
# window library's header from another window library. CMake checks only what
# a library links; a header reached through the shared include path would slip
# past it, so this checks the includes themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
exec /usr/bin/python3 - "$@" <<'PYTHON'
import os
import posixpath
import re
import subprocess
import sys

# The widget-free cores, lowest first: each may include itself and those before it.
CORES = ["platform/core", "data", "shell/core", "lease/core", "property/core", "fdv/core", "reports/core"]
# The window libraries: peers above the shell, which open each other's windows
# by procedure id and never include each other.
WINDOWS = ["property", "lease", "fdv", "reports"]

ALLOWED = {}
for i, core in enumerate(CORES):
    ALLOWED[core] = set(CORES[: i + 1])
ALLOWED["platform"] = {"platform/core", "platform"}
ALLOWED["ui"] = {"platform/core", "data", "platform", "ui"}
ALLOWED["shell"] = set(CORES) | {"platform", "ui", "shell"}
for window in WINDOWS:
    ALLOWED[window] = set(CORES) | {"platform", "ui", "shell", window}
ALLOWED["app"] = set(CORES) | {"platform", "ui", "shell", "app"} | set(WINDOWS)
ALLOWED["bench"] = ALLOWED["app"] | {"bench"}

# Longest prefix first, so that "lease/core/" wins over "lease/".
LAYERS = sorted(ALLOWED, key=len, reverse=True)

# A test folder is named after the library it tests ("lease_core" for lease/core).
TEST_FOLDERS = {layer.replace("/", "_"): layer for layer in ALLOWED if layer != "bench"}


def layer_of(path):
    for layer in LAYERS:
        if path.startswith(layer + "/"):
            return layer
    return None


def test_layer_of(path):
    """The layer of what a file under tests/ includes, or None when it is not a test file."""
    parts = path.split("/")
    if len(parts) < 3 or parts[0] != "tests":
        return None
    return parts[1]


def allowed_for_test(folder):
    """The layers and test folders a test of the folder may include."""
    if folder == "support":
        # Shared by every test program: nothing of a window library or the program.
        layers = set(CORES) | {"platform", "ui", "shell"}
        return layers, {"support"}
    tested = TEST_FOLDERS.get(folder)
    if tested is None:
        return None, None
    layers = ALLOWED[tested] | {tested}
    folders = {"support"} | {f for f, l in TEST_FOLDERS.items() if l in layers}
    return layers, folders


def describe(layer):
    if layer in WINDOWS:
        return f"the window library {layer}/"
    return f"{layer}/"


# The storage behind the data layer: reached only by the data layer itself, its tests and the benchmarks
# that measure it against plain SQLite.
STORAGE = ("data/sqlite/", "data/Storage.h", "data/StorageAccess.h", "data/TableSql.h", "data/LinkSql.h",
           "data/Transaction.h")
STORAGE_USERS = ("data/", "tests/data/", "bench/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def resolved(path, quote, header):
    """The header as a path from the top of the tree, as the compiler finds it: a quoted name is looked for
    beside the including file first, then from the top (the one include directory of every library). A
    spelling that climbs ("../property/…", "lease/../property/…", "./…") names the file it reaches, so it
    meets the same rule as the plain name. None when the name climbs out of the tree."""
    if quote == '"':
        beside = posixpath.normpath(posixpath.join(posixpath.dirname(path), header))
        if not beside.startswith("../") and os.path.isfile(beside):
            return beside
    top = posixpath.normpath(header)
    if top == ".." or top.startswith("../") or top.startswith("/"):
        return None
    return top

files = subprocess.run(
    ["git", "ls-files", "--cached", "--others", "--exclude-standard", "--", "*.h", "*.cpp"],
    check=True, capture_output=True, text=True).stdout.split()

faults = []
for path in files:
    own = layer_of(path)
    test_folder = test_layer_of(path)
    if own is None and test_folder is None:
        continue  # outside the layers (the build's own headers)
    if test_folder is not None:
        layers, folders = allowed_for_test(test_folder)
        if layers is None:
            faults.append(f"{path}: tests/{test_folder}/ is named after no library: name the folder after "
                          f"the library it tests ({', '.join(sorted(TEST_FOLDERS))})")
            continue
        who = f"a test of {test_folder}" if test_folder != "support" else "the shared test support"
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            header = resolved(path, m.group(1), m.group(2))
            if header is None:
                faults.append(f"{path}:{number}: includes {m.group(2)}: a header outside the tree; include "
                              f"the project's headers by their path from the top")
                continue
            named = header if header == m.group(2) else f"{m.group(2)} (that is, {header})"
            if header.startswith(STORAGE) and not path.startswith(STORAGE_USERS):
                faults.append(f"{path}:{number}: includes {named}: the storage stays inside data/; ask the file "
                              f"manager (data/FileManager.h, data/RowSet.h) instead")
                continue
            if test_folder is not None:
                included_folder = test_layer_of(header)
                if included_folder is not None:
                    if included_folder not in folders:
                        faults.append(f"{path}:{number}: includes {named}: {who} may include the test "
                                      f"helpers of its own library and of those below it, and tests/support/")
                    continue
                target = layer_of(header)
                if target is not None and target not in layers:
                    faults.append(f"{path}:{number}: includes {named}: {who} may include only its library "
                                  f"and the layers below it, not {describe(target)}")
                continue
            target = layer_of(header)
            if target is None:
                # Benchmarks feed their windows the rows the tests use.
                if header.startswith("tests/") and not (own == "bench" and header.startswith("tests/support/")):
                    faults.append(f"{path}:{number}: includes {named}: only tests include test helpers")
                continue
            if target in ALLOWED[own]:
                continue
            if own in WINDOWS and target in WINDOWS:
                faults.append(f"{path}:{number}: includes {named}: the window library {own}/ may not include "
                              f"the window library {target}/; name its procedures by their ids "
                              f"(<subsystem>/core/*ProcedureIds.h) and call them through the registry")
            else:
                faults.append(f"{path}:{number}: includes {named}: {describe(own)} may include only the layers "
                              f"below it, and {describe(target)} is not one of them")

for fault in faults:
    print(fault, file=sys.stderr)
if faults:
    print(f"{len(faults)} include(s) across the layers; see CONTRIBUTING.md, \"Layout\".", file=sys.stderr)
    sys.exit(1)
PYTHON
