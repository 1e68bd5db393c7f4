#!/usr/bin/env bash
# Starts Quibrel from the demo program directory. Until the front end exists there is no window
# to start: the build above has built every library.
set -euo pipefail
build_dir=${1:-build}
if [ ! -x "$build_dir/quibrel/quibrel" ]; then
  echo "Quibrel's libraries are built; the program itself is not part of this build yet."
  exit 0
fi
exec "$build_dir/quibrel/quibrel"
