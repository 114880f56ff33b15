#!/usr/bin/env bash
# Sets up everything on a fresh machine, builds and starts the program.
# The program directory (where the dataset list lives) is the current
# directory of the program; this script gives it one per user.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release >/dev/null
program=$PWD/build/app/eiravolding
home_dir=${EIRAVOLDING_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Eiravolding}
mkdir -p "$home_dir"
cd "$home_dir"
exec "$program" "$@"
