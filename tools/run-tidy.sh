#!/bin/sh
# clang-tidy with the root .clang-tidy over the core layers (platform, support, xmltv, engine),
# one file per process, in parallel. Any finding fails the run. The per-file count of warnings
# that clang-tidy suppressed in headers outside the layers is dropped from the output.
#
# Usage: tools/run-tidy.sh BUILD_DIR [JOBS]   (BUILD_DIR holds a compile_commands.json)
set -eu
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
cd "$(dirname "$0")/.."
git ls-files 'src/platform/*.cpp' 'src/support/*.cpp' 'src/xmltv/*.cpp' 'src/engine/*.cpp' |
  xargs -n 1 -P "$jobs" sh -c '
    status=0
    out=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$1" 2>&1) || status=$?
    printf "%s\n" "$out" | grep -v -e "^$" -e "^[0-9]* warnings* generated\.$" || true
    exit "$status"' "$build"
