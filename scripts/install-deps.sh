#!/usr/bin/env bash
# Brings every Debian package the program, its tests and its benchmarks need.
# Safe to run again: it installs only what is missing and updates the package
# lists at most once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qcoro-qt6-dev qt6-translations-l10n
  libsqlite3-dev sqlite3
  libxlsxwriter-dev libzip-dev libpugixml-dev
  libsodium-dev
  unixodbc-dev libsqliteodbc odbc-mdbtools
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb clang-format python3
  poppler-utils fonts-dejavu-core
)

missing=()
# One query for all of them: every check script runs this first, and a query a package took seconds.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
for p in "${packages[@]}"; do
  grep -qx "$p install ok installed" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
