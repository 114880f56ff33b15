#!/usr/bin/env bash
# Sets up everything on a fresh machine, builds and runs all tests.
# "scripts/test.sh sanitize" runs them in the address/undefined-behaviour build.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
scripts/install-deps.sh
dir=$(scripts/build.sh "$kind" | tail -n 1)

export QT_QPA_PLATFORM=offscreen
if [ "$kind" = sanitize ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cd "$dir"
ctest --output-on-failure --parallel "${EIRA_JOBS:-$(nproc)}" --timeout 600 ${EIRA_CTEST_EXCLUDE:+-E "$EIRA_CTEST_EXCLUDE"}
