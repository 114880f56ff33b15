#!/usr/bin/env bash
# Plants, in a copy of the tree, each breach the checks are there to refuse, and fails unless the check
# refuses it; the copy as it is must pass every check. A check that stops catching a breach it was made
# for fails CI here rather than letting the breach through. The layering of the libraries is planted in a
# small project of its own on cmake/EiraTargets.cmake (configured only, nothing built).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir "$tree"
# The tree as the checks see it: what git lists, tracked or new, and not ignored.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$tree"
cd "$tree"
git init -q
# The packages are there already (above); the copy's checks need not ask again.
printf '#!/usr/bin/env bash\n' >scripts/install-deps.sh

failures=0
planted=0

fail() {
  echo "check-selftest: $*" >&2
  failures=$((failures + 1))
}

# Every breach is planted at once, each in a file of its own, and each check runs once over them all: it
# must fail and name every file planted for it.
declare -A planted_in
number=0

# breach CHECK FILE WHAT TEXT: a new source holding TEXT ("%" in FILE becomes a number of its own), or
# TEXT added to an existing one.
breach() {
  local check=$1 file=${2//%/$((++number))} what=$3 text=$4
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$text" >>"$file"
  planted_in[$check]+="$file|$what"$'\n'
  planted=$((planted + 1))
}

for check in includes output-files kit; do
  scripts/check-"$check".sh >/dev/null 2>&1 || fail "$check refuses the tree as it is"
done

# Includes: every spelling that reaches a header is the header.
for spelling in '"property/BuildingsWindow.h"' '"../property/BuildingsWindow.h"' \
  '"./../property/BuildingsWindow.h"' '"lease/../property/BuildingsWindow.h"' \
  '<lease/../property/BuildingsWindow.h>' '"../lease/../property/BuildingsWindow.h"'; do
  breach includes lease/Planted%.cpp "a window library including another by $spelling" "#include $spelling"
done
breach includes lease/core/Planted%.cpp "a core including a higher core by a relative path" \
  '#include "../../property/core/PropertyProcedureIds.h"'
breach includes lease/core/Planted%.cpp "a core including the shell by a relative path" \
  '#include "../../shell/Globals.h"'
breach includes tests/lease/Planted%.cpp "a test including another window library's helpers" \
  '#include "../property/PropertyFixture.h"'
breach includes lease/Planted%.cpp "a header climbing out of the tree" '#include "../../outside/Header.h"'

# Output files: every spelling of a write past the writer.
while IFS='|' read -r what text; do
  breach output-files reports/Planted%.cpp "$what" "$text"
done <<'CASES'
the Qt 6 write mode|void f(QFile& f) { f.open(QIODeviceBase::WriteOnly); }
a read-write mode|void f(QFile& f) { f.open(QIODevice::ReadWrite); }
an append mode|void f(QFile& f) { f.open(QIODevice::Append | QIODevice::Text); }
a mode flag by its enum|void f(QFile& f) { f.open(QFileDevice::OpenModeFlag::Truncate); }
a bare write mode|void f(QFile& f) { f.open(WriteOnly); }
QFile::rename|bool f(const QString& a, const QString& b) { return QFile::rename(a, b); }
a file's own rename|bool f(QFile& a, const QString& b) { return a.rename(b); }
QDir's rename|bool f(const QString& a, const QString& b) { return QDir().rename(a, b); }
std::rename|int f(const char* a, const char* b) { return std::rename(a, b); }
::rename|int f(const char* a, const char* b) { return ::rename(a, b); }
QFile::copy|bool f(const QString& a, const QString& b) { return QFile::copy(a, b); }
QFile::link|bool f(const QString& a, const QString& b) { return QFile::link(a, b); }
::link|int f(const char* a, const char* b) { return ::link(a, b); }
std::filesystem::copy_file|void f() { std::filesystem::copy_file("a", "b"); }
open() for writing|int f(const char* a) { return ::open(a, O_WRONLY | O_TRUNC); }
a C++ file stream|void f() { std::ofstream out("a"); }
CASES
# A file allowed one way of writing is refused any other.
breach output-files lease/core/LeaseDocument.cpp "a write mode in a file allowed only to rename" \
  'void planted(QFile& f) { f.open(QIODevice::WriteOnly); }'

# The window kit.
breach kit shell/Planted%.cpp "a bare reach into the window's layout" \
  'void W::grow() { layout()->activate(); }'
breach kit shell/Planted%.cpp "a reach through another widget's layout" \
  'void W::grow() { int w = list_->layout()->totalMinimumSize().width(); }'
breach kit lease/Planted%.cpp "a hand-made entry set from a shared value over two lines" \
  'void W::make()
{
    auto* entry = new QLineEdit(this);
    entry->setText(
        glo().Fra_leietaker.text());
}'
breach kit lease/Planted%.cpp "a hand-made entry made with a record's value" \
  'void W::make()
{
    auto* entry =
        new QLineEdit(record().text(L_A::AAR), this);
}'
breach kit shell/Planted%.cpp "a hand-made check box storing into a value held by reference" \
  'QCheckBox* flag(const QString& text, quint8& value, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(value != 0);
    QObject::connect(box, &QCheckBox::toggled, box, [&value](bool on) { value = on ? 1 : 0; });
    return box;
}'
breach kit shell/Planted%.cpp "a hand-made check box storing into everything it holds by reference" \
  'void W::make(quint8& value)
{
    auto* box = new QCheckBox(this);
    connect(box, &QCheckBox::toggled, this, [&](bool on) {
        value = on;
    });
}'
breach kit fdv/Planted%.cpp "a hand layout in a new file" 'void W::make() { auto* row = new QHBoxLayout; }'
breach kit fdv/Planted%.cpp "a hand layout on the stack" 'void W::make() { QGridLayout grid(this); }'
# A shared value declared twice: a settings key built or used past its declaration, declared again, and a
# second default.
breach kit shell/Planted%.cpp "a settings key built past its declaration" \
  'SettingKey planted() { return numberKey(SettingsFile::Eiravolding, QStringLiteral("Global"), QStringLiteral("Planted"), &Globals::Xlsx); }'
breach kit reports/Planted%.cpp "a declared settings key written by hand" \
  'void planted(platform::ProfileFile& f) { f.setValue(QStringLiteral("Global"), QStringLiteral("Xlsx"), QStringLiteral("1")); }'
breach kit shell/Settings.h "a settings key declared twice" \
  'inline const eira::shell::Setting<quint8> Planted{.member = &eira::shell::Globals::Docx, .key = QStringLiteral("XLSX")};'
breach kit shell/Globals.h "a shared value starting with a default of its own and given another by its declaration" \
  'struct Planted { quint8 Skjul_avsluttet = 1; };'
breach kit property/Planted%.cpp "a reach into a list window's buttons" \
  'void W::make() { list->insertButton()->setEnabled(false); }'
breach kit property/Planted%.cpp "a reach into a list window's rows over two lines" \
  'void W::make() { const int n = list
      ->model().rowCount(); }'
breach kit fdv/Planted%.cpp "a list window built by hand" \
  'void W::make() { auto* list = new ui::BrowseWindow(context, std::move(desc)); }'
# A shared value bound past its declaration, and declared both where the settings are and where the values no
# settings file keeps are.
breach kit property/Planted%.cpp "a filter bound to a shared value by hand" \
  'void W::make() { bar->addText(QStringLiteral("År:"), ui::boundText(shell::glo().Aar), {}); }'
breach kit fdv/Planted%.cpp "a switch bound to a shared value by hand over two lines" \
  'void W::make() { new ui::BoundCheck(QStringLiteral("Vis farger"), ui::boundNumber<bool>(
      glo().Vis_farger), this); }'
breach kit shell/SharedValues.h "a value no settings file keeps declared where the settings are as well" \
  'inline const eira::shell::Shared<quint8> Planted{.member = &eira::shell::Globals::Xlsx};'
breach kit reports/Planted%.cpp "a tab widget made by hand" \
  'void W::make() { auto* tabs = new QTabWidget(this); }'
breach kit shell/Planted%.h "a tab widget held in a member" \
  'class W : public ui::ProcedureWindow {
    QTabWidget* tabs_;
};'
breach kit property/Planted%.cpp "a tab widget handed to a helper" \
  'QWidget* pageOf(QTabWidget* sheet, const QString& title);'
# The list of what windows still hold: one more in a listed file, and a count that fell while the list kept
# it (while the list holds two entries; once it is empty every breach is a new one, planted above).
declare -A more=([layout]='void planted() { auto* more = new QVBoxLayout; }'
  [bound]='void planted(quint8& v) { auto* b = new QCheckBox(this); connect(b, &QCheckBox::toggled, this, [&v](bool on) { v = on; }); }'
  [getter]='void planted() { list->closeButton()->hide(); }'
  [list]='void planted() { auto* l = new ui::BrowseWindow(c, d); }'
  [shared]='void planted() { bar->addCheck(QStringLiteral("Vis bilder"), ui::boundNumber<bool>(glo().Vis_bilder), {}); }'
  [tabs]='void planted() { auto* t = new QTabWidget(this); }')
mapfile -t listed < <(grep -v '^#' scripts/check-kit-ratchet.txt | head -2)
if [ ${#listed[@]} -eq 2 ]; then
  read -r kind file _ <<<"${listed[0]}"
  breach kit "$file" "one $kind more than the list allows" "${more[$kind]}"
  read -r kind file _ <<<"${listed[1]}"
  awk -v k="$kind" -v f="$file" '$1 == k && $2 == f { $3 = $3 + 1 } { print }' scripts/check-kit-ratchet.txt \
    >"$work/ratchet"
  cp "$work/ratchet" scripts/check-kit-ratchet.txt
  planted_in[kit]+="$file|a count that fell while the list kept it"$'\n'
  planted=$((planted + 1))
fi

for check in includes output-files kit; do
  if out=$(scripts/check-"$check".sh 2>&1); then
    fail "$check passed every breach planted for it"
  fi
  while IFS='|' read -r file what; do
    [ -n "$file" ] || continue
    grep -q -- "^$file:" <<<"$out" || fail "$check passed $what ($file)"
  done <<<"${planted_in[$check]}"
done

# The layering of the libraries, checked when the configuration ends: a library linking one declared after
# it is refused as one declared before it is.
layering() {
  local what=$1 deps=$2 dir=$work/layering
  rm -rf "$dir"
  mkdir -p "$dir"
  {
    echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(Layering NONE)'
    echo "include($tree/cmake/EiraTargets.cmake)"
    local name kind
    while read -r name kind; do
      echo "eira_library($name KIND $kind DEPS ${deps_of[$name]:-})"
    done <<'LIBRARIES'
platform_core core
data core
lease_core core
property_core core
platform widgets
ui widgets
property window
lease window
LIBRARIES
  } >"$dir/CMakeLists.txt"
  planted=$((planted + 1))
  if [ "$deps" = clean ]; then
    cmake -S "$dir" -B "$dir/build" >"$dir/log" 2>&1 || fail "the layering refuses a clean project: $(cat "$dir/log")"
    planted=$((planted - 1))
  elif cmake -S "$dir" -B "$dir/build" >"$dir/log" 2>&1; then
    fail "the layering passed $what"
  elif ! grep -q "cannot link" "$dir/log"; then
    fail "the layering refused $what for another reason: $(cat "$dir/log")"
  fi
}
declare -A deps_of
clean_deps() {
  deps_of=([data]=eira::platform_core [lease_core]=eira::data [property_core]="eira::lease_core eira::data"
    [platform]=eira::platform_core [ui]="eira::platform eira::data" [property]="eira::ui eira::property_core"
    [lease]="eira::ui eira::lease_core eira::property_core")
}
clean_deps
layering "the clean layering" clean
deps_of[lease_core]="eira::data eira::ui"
layering "a core linking the kit declared after it" planted
clean_deps
deps_of[property]="eira::ui eira::lease"
layering "a window library linking one declared after it" planted
clean_deps
deps_of[lease]="eira::ui eira::property"
layering "a window library linking one declared before it" planted
clean_deps
deps_of[lease_core]="eira::data eira::property_core"
layering "a core linking a higher core" planted
clean_deps
deps_of[data]="eira::platform_core Qt6::Widgets"
layering "a core linking Qt's widgets" planted

if [ "$failures" -gt 0 ]; then
  echo "check-selftest: $failures of $planted planted breaches got through, or the tree was refused." >&2
  exit 1
fi
echo "check-selftest: $planted planted breaches refused; the tree as it is passes."
