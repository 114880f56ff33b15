#!/usr/bin/env bash
# Compiler launcher for unity builds: "unity-compile.sh <compiler command>".
#
# A unity batch compiles several sources as one, so two sources that each keep
# a helper of the same name in an unnamed namespace clash there, though each
# is fine alone. Such a clash must never ask anything of whoever writes a
# source, nor depend on which sources CMake happens to put together: when a
# batch fails, it is split in halves and each half compiled as a batch of its
# own, down to single sources, and the objects are joined into the batch's
# object. Only a source that fails alone fails the build, with its own errors.
# Any other command is run as it is.
set -uo pipefail

source_file="" object="" depfile=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    -c) source_file=${args[i + 1]} ;;
    -o) object=${args[i + 1]} ;;
    -MF) depfile=${args[i + 1]} ;;
  esac
done
case "$source_file" in
  */Unity/unity_*.cxx | */Unity/unity_*.c) ;;
  *) exec "$@" ;;
esac

work=$(mktemp -d "${object}.parts.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# A batch stops at its first error: the sources alone say all that is wrong.
if "$@" -fmax-errors=1 2>"$work/batch.err"; then
  cat "$work/batch.err" >&2
  exit 0
fi

mapfile -t all_parts < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$source_file")
if [ ${#all_parts[@]} -le 1 ]; then
  cat "$work/batch.err" >&2
  exit 1
fi
echo "note: ${source_file##*/} is compiled in smaller batches:" \
  "$(grep -m1 -o 'error: .*' "$work/batch.err")" >&2

count=0
objects=()
depfiles=()

# Compiles the given sources as one batch into a new object of $work; stderr
# goes to $work/last.err.
compile() {
  count=$((count + 1))
  local src=$1
  shift
  local part_args=() extra=()
  if [ $# -gt 0 ]; then
    src="$work/$count.cxx"
    printf '#include "%s"\n' "$@" >"$src"
    extra=(-fmax-errors=1)
  fi
  for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
      -c) part_args+=(-c "$src"); i=$((i + 1)) ;;
      -o) part_args+=(-o "$work/$count.o"); i=$((i + 1)) ;;
      -MF) part_args+=(-MF "$work/$count.d"); i=$((i + 1)) ;;
      *) part_args+=("${args[i]}") ;;
    esac
  done
  "${part_args[@]}" "${extra[@]}" 2>"$work/last.err" || return 1
  objects+=("$work/$count.o")
  depfiles+=("$work/$count.d")
}

build() {
  if [ $# -eq 1 ]; then
    compile "$1" && { cat "$work/last.err" >&2; return 0; }
    cat "$work/last.err" >&2
    return 1
  fi
  compile "" "$@" && return 0
  local half=$(($# / 2))
  build "${@:1:half}" && build "${@:half+1}"
}

half=$((${#all_parts[@]} / 2))
build "${all_parts[@]:0:half}" && build "${all_parts[@]:half}" || exit 1

ld -r -o "$object" "${objects[@]}" || exit 1
if [ -n "$depfile" ]; then
  # One rule naming the batch's object, holding what every source read (the
  # batches made here are gone once it is done).
  {
    echo "$object: \\"
    for d in "${depfiles[@]}"; do
      [ -f "$d" ] && sed -e '1s/^[^:]*://' -e 's/\\$//' "$d"
    done | tr -s ' \t' '\n\n' | grep -v -e '^$' -e "^$work/" | sed 's/^/  /; s/$/ \\/'
    echo "  $source_file"
  } >"$depfile"
fi
