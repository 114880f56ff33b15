#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with "sanitize").
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
case "$kind" in
  # Sources compiled in batches: a cold build (CI's) takes about a third less time.
  release)  dir=build;          flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DEIRA_UNITY_BUILD=ON) ;;
  # Without precompiled headers and each source compiled alone, so that a source that leans on
  # them or on another source of its batch for an include fails here.
  sanitize) dir=build-sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DEIRA_SANITIZE=ON -DEIRA_BENCHMARKS=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DEIRA_UNITY_BUILD=OFF) ;;
  *) echo "usage: $0 [release|sanitize]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
# The build talks on stderr: the last line of stdout names the build directory for the caller.
cmake --build "$dir" --parallel "${EIRA_JOBS:-$(nproc)}" >&2
echo "$dir"
