#!/usr/bin/env bash
# Sets up everything on a fresh machine, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release >/dev/null
exec build/app/eiravolding "$@"
