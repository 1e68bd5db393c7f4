#!/bin/sh
# clang-tidy with the root .clang-tidy over the layers (platform, support, xmltv, engine and the
# front end), one file per process, in parallel. Any finding fails the run. The per-file count of
# warnings that clang-tidy suppressed in headers outside the layers is dropped from the output.
#
# Usage: tools/run-tidy.sh BUILD_DIR [JOBS]   (BUILD_DIR holds a compile_commands.json)
#
# The front end is checked when BUILD_DIR was configured with it (QUIBREL_BUILD_FRONTEND=ON);
# a tree configured without it has no compile commands for it, so the front end is then skipped
# with a note.
set -eu
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
cd "$(dirname "$0")/.."
set -- 'src/platform/*.cpp' 'src/support/*.cpp' 'src/xmltv/*.cpp' 'src/engine/*.cpp'
if grep -q '/src/frontend/' "$build/compile_commands.json"; then
  set -- "$@" 'src/frontend/*.cpp'
else
  echo "run-tidy: $build was configured without the front end; src/frontend is not checked." >&2
fi
git ls-files "$@" |
  xargs -n 1 -P "$jobs" sh -c '
    status=0
    out=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$1" 2>&1) || status=$?
    printf "%s\n" "$out" | grep -v -e "^$" -e "^[0-9]* warnings* generated\.$" || true
    exit "$status"' "$build"
