#!/usr/bin/env bash
# Refuses a tree whose C++ sources differ from the repository's .clang-format,
# so that reviews read changes and not whitespace.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
