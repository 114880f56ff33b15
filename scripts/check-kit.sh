#!/usr/bin/env bash
# Refuses, in the window libraries, what reaches into the window kit's inside instead of asking the kit:
# a layout cast or a reach through a widget's layout (the kit's layout expression and its add* calls place
# widgets), a property of the kit's own ("eira…") written or read, and a hand-made entry or check box bound
# to a record or a shared value (the kit's form entries and bound controls show and store those), and a tab
# widget made or held by hand (the kit makes a window's tabs and a form's pages). Names file, line and rule;
# quiet and successful when it finds none. Given paths, checks those files instead.
# A control or filter bound to a shared value by hand (ui::boundText(glo().Aar)) rather than through the
# value's one declaration (shell/Settings.h, shell/SharedValues.h) is refused as well: it neither takes the
# declared label and length nor tells the other controls showing the value of a change.
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 - "$@" <<'PYTHON'
import re
import subprocess
import sys

WINDOWS = ("property/", "lease/", "fdv/", "reports/", "shell/")
CORES = ("property/core/", "lease/core/", "fdv/core/", "reports/core/", "shell/core/")
# What windows still hold that the kit's rules retire, file by file: a count may fall, never grow.
RATCHET = "scripts/check-kit-ratchet.txt"

LAYOUT_CAST = re.compile(r"\b(static_cast|dynamic_cast|reinterpret_cast|qobject_cast)\s*<\s*Q\w*Layout\s*\*\s*>")
# Any widget's layout, this window's own included (a bare `layout()`).
LAYOUT_REACH = re.compile(r"\blayout\s*\(\s*\)")
KIT_PROPERTY = re.compile(r"\b(setProperty|property)\(\s*\"eira")
# A layout a window makes itself: on the heap, owned by a pointer, or on the stack.
WIDGET_LAYOUT = r"Q(?:[HV]?Box|Grid|Form|Stacked)Layout"
HAND_LAYOUT = re.compile(r"\bnew\s+" + WIDGET_LAYOUT + r"\b|\bmake_(?:unique|shared)\s*<\s*" + WIDGET_LAYOUT +
                         r"\s*>|(?<![\w:*&<])" + WIDGET_LAYOUT + r"\s+\w+\s*[({;=]")
# A part of a kit window reached from outside the kit (its rows' model, its table, tabs, filter entry and
# buttons): what a window wants of a list is said in the list's description or asked of the window itself.
# The kit's model is handed out by reference (a view's own model, a pointer, is Qt's).
KIT_GETTER = re.compile(r"(?:->|\.)\s*(?:model\(\)(?!\s*->)|(?:tabs|closeButton|filterEdit|selectButton|insertButton|"
                        r"changeButton|deleteButton)\(\))|->\s*table\(\)")
# A list window put together by hand rather than made from its description by the kit's one entry.
HAND_LIST = re.compile(r"\bnew\s+ui::BrowseWindow\b|\bui::BrowseWindow\s+\w+\s*[({]")
# A shared value bound by hand, past its declaration.
SHARED_BY_HAND = re.compile(r"\b(?:ui::)?bound(?:Text|Number\s*<[^<>()]*>)\s*\(\s*(?:shell::)?glo\s*\(\s*\)")
# A tab widget a window makes, or holds in a variable, member or parameter of its own: the kit makes a
# window's tabs (ui/Tabs.h) and a form's pages, pages within a page among them (ui/FormWindow.h). A function
# that hands one out declares none.
HAND_TABS = re.compile(r"\bnew\s+QTabWidget\b|\bmake_(?:unique|shared)\s*<\s*QTabWidget\s*>|"
                       r"\bQPointer\s*<\s*QTabWidget\s*>\s*\w+|"
                       r"(?<![\w:])QTabWidget\s*(?:\*\s*(?:const\s+)?)?&?\s*\w+\s*[;={,)\[]|"
                       r"(?<![\w:*&<])QTabWidget\s+\w+\s*\(")
HAND_MADE = re.compile(r"\b(\w+)\s*=\s*new\s+Q(LineEdit|CheckBox)\s*\(")
SHARED_OR_RECORD = re.compile(r"\bglo\(\)\s*\.|\brecord\(")
# What the user changes in a control, and a change stored into a shared value or a record's field.
EDITED = r"(toggled|stateChanged|checkStateChanged|clicked|textEdited|textChanged|editingFinished|returnPressed)"
STORES = re.compile(r"\bglo\(\)\s*\.\s*\w+\s*=[^=]|\brecord\(\)\s*\.\s*set\(")
LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(?:\([^()]*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{")


def window_sources():
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.cpp", "*.h"],
                           check=True, capture_output=True, text=True).stdout.split()
    return [f for f in files if f.startswith(WINDOWS) and not f.startswith(CORES)]


def code_of(text):
    """The source with its comments blanked (lines kept), so that a comment naming a rule is no breach of it
    and a statement reads the same over several lines."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + (m.group(1) if m else "") + '"', i)
            j = n if end < 0 else end + len(m.group(1) if m else "") + 2
            out.append(text[i:j])
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(code, open_at):
    """Where the bracket opened at `open_at` closes (or the end)."""
    depth = 0
    for i in range(open_at, len(code)):
        depth += code[i] in "([{"
        depth -= code[i] in ")]}"
        if depth == 0:
            return i
    return len(code)


def call_at(code, at):
    """The text of the call whose name starts at `at`: up to its closing parenthesis."""
    open_at = code.find("(", at)
    return code[at:closing(code, open_at) + 1] if open_at >= 0 else code[at:]


def stores_by_reference(call):
    """Whether a lambda in the call stores into a value it holds by reference: a value living beyond the
    window (a shared value, a setting), as a member would be reached through `this`."""
    for m in LAMBDA.finditer(call):
        captures = [c.strip() for c in m.group(1).split(",")]
        body = call[m.end() - 1:closing(call, m.end() - 1) + 1]
        names = [c[1:].strip() for c in captures if c.startswith("&") and len(c) > 1]
        if "&" in captures:
            # Captured whole by reference: a name assigned where a statement begins.
            names += re.findall(r"[{;]\s*(\w+)\s*(?:[-+*/|&^]?=)(?!=)", body)
        for name in names:
            if re.search(r"(?<![\w.>])" + re.escape(name) + r"\s*(?:[-+*/|&^]?=)(?!=)", body):
                return True
    return False


# The rules that are one pattern each: (pattern, what the finding says, the ratchet's kind or None).
PATTERN_RULES = [
    (LAYOUT_CAST, "a window casts a layout; place widgets through the kit (ui/Layout.h)", None),
    (LAYOUT_REACH, "a window reaches into a widget's layout; place widgets through the kit "
     "(ui/Layout.h; ui::laidOutMinimum for the size they need)", None),
    (KIT_PROPERTY, "a window uses a property of the kit's own (\"eira…\")", None),
    (HAND_LAYOUT, "a window makes a layout by hand; write it as the kit's layout expression (ui/Layout.h)",
     "layout"),
    (KIT_GETTER, "a window reaches into a kit window's part; say what it wants in the list's description or "
     "ask the window (ui/BrowseWindow.h)", "getter"),
    (HAND_LIST, "a window builds a list window by hand; describe it and open it through the kit's one entry "
     "(ui/BrowseWindow.h)", "list"),
    (SHARED_BY_HAND, "a window binds a shared value by hand; bind it through its declaration "
     "(shell/Settings.h, shell/SharedValues.h: .shared<T>())", "shared"),
    (HAND_TABS, "a window makes or holds a tab widget by hand; let the kit make it "
     "(ui/Tabs.h, or the form's pages: FormWindow::addPage)", "tabs"),
]


def check(lines):
    """The breaches of a source: (line, rule, kind), a kind of WHAT being the ratchet's."""
    code = code_of("\n".join(lines))
    line_of = lambda at: code.count("\n", 0, at) + 1
    found = []
    for pattern, rule, kind in PATTERN_RULES:
        found.extend((line_of(m.start()), rule, kind) for m in pattern.finditer(code))
    # A hand-made entry or check box bound to a shared value or a record's field: set from it, or storing
    # into it (or into a value held by reference) when the user changes it.
    made = {m.group(1): (m.group(2), m.end() - 1) for m in HAND_MADE.finditer(code)}
    for name, (kind, open_at) in made.items():
        control = "ui::BoundCheck" if kind == "CheckBox" else "a form entry or ui::BoundText"
        rule = f"a hand-made Q{kind} bound to a shared value or a record; use {control}"
        made_with = code[open_at:closing(code, open_at) + 1]
        if SHARED_OR_RECORD.search(made_with):
            found.append((line_of(open_at), rule, None))
        for m in re.finditer(r"\b" + re.escape(name) + r"\s*->\s*set(?:Checked|CheckState|Text)\s*\(", code):
            if SHARED_OR_RECORD.search(call_at(code, m.start())):
                found.append((line_of(m.start()), rule, None))
        for m in re.finditer(r"\bconnect\s*\(\s*" + re.escape(name) + r"\s*,\s*&Q\w+::" + EDITED + r"\b", code):
            call = call_at(code, m.start())
            if STORES.search(call):
                found.append((line_of(m.start()), rule, None))
            elif stores_by_reference(call):
                found.append((line_of(m.start()), rule + " (it stores into a value held by reference)", "bound"))
    return sorted(found)


def read_ratchet():
    allowed = {}
    with open(RATCHET, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            kind, path, count = line.split()
            allowed[(kind, path)] = int(count)
    return allowed


def write_ratchet(allowed):
    with open(RATCHET, encoding="utf-8") as f:
        head = [line for line in f if line.startswith("#")]
    with open(RATCHET, "w", encoding="utf-8") as f:
        f.writelines(head)
        for (kind, path), count in sorted(allowed.items()):
            if count > 0:
                f.write(f"{kind} {path} {count}\n")


WHAT = {"layout": "hand-made layout(s)", "bound": "hand-made control(s) bound by reference",
        "getter": "reach(es) into a kit window's parts", "list": "list window(s) built by hand",
        "shared": "shared value(s) bound by hand",
        "tabs": "tab widget(s) made or held by hand"}

lower = "--lower" in sys.argv[1:]
paths = [a for a in sys.argv[1:] if a != "--lower"]
allowed = read_ratchet()
failed = False
counts = {}
for path in paths or window_sources():
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    found = check(lines)
    for number, rule, kind in found:
        if kind is None:
            print(f"{path}:{number}: {rule}")
            failed = True
        else:
            counts[(kind, path)] = counts.get((kind, path), 0) + 1
    for kind in WHAT:
        n, listed = counts.get((kind, path), 0), allowed.get((kind, path), 0)
        if n > listed:
            for number, rule, k in found:
                if k == kind:
                    print(f"{path}:{number}: {rule}")
            print(f"{path}: {n} {WHAT[kind]} where {RATCHET} allows {listed}: no window gains one")
            failed = True
# A count that fell is lowered in the list, so that the room it leaves is not taken again.
for (kind, path), listed in sorted(allowed.items()):
    if paths and path not in paths:
        continue
    n = counts.get((kind, path), 0)
    if n < listed:
        if lower:
            allowed[(kind, path)] = n
        else:
            print(f"{path}: {n} {WHAT[kind]} where {RATCHET} allows {listed}: lower the list "
                  f"(scripts/check-kit.sh --lower)")
            failed = True
# A shared value declared twice. Every value a settings file keeps is declared once, in SETTINGS: its key,
# what a missing key gives and what the windows call it. A settings key built anywhere else, a key or a
# member declared there twice, a key's text read or written past its declaration, and a missing-key value
# given to a member that starts with a value of its own in GLOBALS, are each a second declaration. A value no
# settings file keeps is declared once, in UNKEPT, and a member declared there and in SETTINGS, or there
# twice, is declared twice as well.
SETTINGS = "shell/Settings.h"
UNKEPT = "shell/SharedValues.h"
GLOBALS = "shell/Globals.h"
# Where the keys are built from their declarations.
KEY_MAKERS = ("shell/SettingKey.h", "shell/SettingKey.cpp", "shell/Setting.h")
KEY_BUILT = re.compile(r"\b(?:textKey|paddedTextKey|numberKey|realKey|decimalKey)\s*(?:<[^<>;()]*>)?\s*\(")
DECLARATION = re.compile(r"\bSetting\s*<[^;{}]*?>\s+(\w+)\s*\{")
UNKEPT_DECLARATION = re.compile(r"\bShared\s*<[^;{}]*?>\s+(\w+)\s*\{")


def program_sources():
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.cpp", "*.h"],
                           check=True, capture_output=True, text=True).stdout.split()
    return [f for f in files if not f.startswith(("tests/", "bench/")) and f not in (SETTINGS, UNKEPT)]


def declared_twice():
    found = []
    try:
        with open(SETTINGS, encoding="utf-8") as f:
            settings = code_of(f.read())
        with open(GLOBALS, encoding="utf-8") as f:
            globals_ = code_of(f.read())
    except FileNotFoundError:
        return found
    line_of = lambda text, at: text.count("\n", 0, at) + 1
    keys, members = {}, {}
    for m in DECLARATION.finditer(settings):
        body = settings[m.end() - 1:closing(settings, m.end() - 1) + 1]
        at = line_of(settings, m.start())
        key = re.search(r'\.key\s*=\s*QStringLiteral\(\s*"([^"]*)"', body)
        member = re.search(r"\.member\s*=\s*&\s*(?:\w+::)*(\w+)", body)
        file = "Faktura" if re.search(r"\.file\s*=\s*(?:kFaktura|SettingsFile::Faktura)\b", body) else "Eiravolding"
        section = re.search(r"\.section\s*=\s*(\w+)", body)
        if key:
            place = (file, section.group(1) if section else "Global", key.group(1).lower())
            if place in keys:
                found.append((SETTINGS, at, f'the settings key "{key.group(1)}" is declared twice '
                              f"(line {keys[place]})"))
            keys.setdefault(place, at)
        if member:
            name = member.group(1)
            if name in members:
                found.append((SETTINGS, at, f"the shared value {name} is declared twice (line {members[name]})"))
            members.setdefault(name, at)
            # A zero or blank start is the type's own, not a default.
            for start in re.finditer(r"\b" + re.escape(name) + r"\s*(?:=(?!\s*(?:0|0\.0|platform::Decimal::"
                                     r"fromUnits\(\s*0\s*,\s*\d+\s*\))\s*;)[^=]|\{\s*[^}\s])", globals_):
                if re.search(r"\.missing\s*=", body):
                    found.append((GLOBALS, line_of(globals_, start.start()), f"the shared value {name} is given a "
                                  f"second default: it starts with one of its own, and its declaration "
                                  f"({SETTINGS}:{at}) gives a missing key one"))
    try:
        with open(UNKEPT, encoding="utf-8") as f:
            unkept = code_of(f.read())
    except FileNotFoundError:
        unkept = ""
    for m in UNKEPT_DECLARATION.finditer(unkept):
        body = unkept[m.end() - 1:closing(unkept, m.end() - 1) + 1]
        member = re.search(r"\.member\s*=\s*&\s*(?:\w+::)*(\w+)", body)
        if not member:
            continue
        name, at = member.group(1), line_of(unkept, m.start())
        if name in members:
            found.append((UNKEPT, at, f"the shared value {name} is declared twice ({SETTINGS}:{members[name]})"))
        members.setdefault(name, f"{UNKEPT}:{at}")
    key_texts = {k[2] for k in keys}
    for path in program_sources():
        with open(path, encoding="utf-8") as source:
            code = code_of(source.read())
        if path not in KEY_MAKERS:
            for m in KEY_BUILT.finditer(code):
                found.append((path, line_of(code, m.start()), f"a settings key built past its declaration; "
                              f"declare the shared value once in {SETTINGS}"))
        for m in re.finditer(r'\b(?:value|setValue)\s*\(\s*(?:[^,()]|\([^()]*\))*,\s*QStringLiteral\(\s*"([^"]*)"\s*\)', code):
            if m.group(1).lower() in key_texts:
                found.append((path, line_of(code, m.start()), f'the settings key "{m.group(1)}" read or written '
                              f"past its declaration in {SETTINGS}"))
        if path.startswith("shell/"):
            for m in re.finditer(r'"([A-Za-z_0-9]+)"', code):
                if m.group(1).lower() in key_texts and m.group(1) in {k for k in re.findall(
                        r'\.key\s*=\s*QStringLiteral\(\s*"([^"]*)"', settings)}:
                    found.append((path, line_of(code, m.start()), f'the settings key "{m.group(1)}" written again; '
                                  f"name it through its declaration in {SETTINGS}"))
    return found


if not paths:
    for path, number, rule in sorted(declared_twice()):
        print(f"{path}:{number}: {rule}")
        failed = True

if lower:
    write_ratchet(allowed)
sys.exit(1 if failed else 0)
PYTHON
