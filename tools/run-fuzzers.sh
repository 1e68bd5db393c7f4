#!/usr/bin/env bash
# Builds the libFuzzer targets and runs them all at once, one process each, for a given time;
# then prints the executions and the findings of every target.
#
# Usage: tools/run-fuzzers.sh [--time SECONDS | --replay] [--build DIR] [--out DIR]
#                             [--max-cores N] [--no-build] [TARGET...]
#   --time       how long each target runs (default 600)
#   --replay     no fuzzing: each target runs every input of its seed corpus once (-runs=0), and
#                any target that fails on one, or does not build, fails the script (CI's check)
#   --build      the clang build directory (default build-fuzz in the checkout)
#   --out        where each target's log, grown corpus and findings go (default <build>/fuzz-runs)
#   --max-cores  at most this many targets run at the same time (default 6)
#   TARGET       fuzz_listings, fuzz_settings, ... (default: every target of tests/fuzz)
#
# Each target runs as one libFuzzer job (-jobs=1) with a per-input time-out, seeded from
# tests/fuzz/corpus/<name>/ (read only) and growing its own corpus under the output directory.
# A finding is a file that libFuzzer writes for a crash, a leak, a time-out or running out of
# memory; reproduce it with "<build>/tests/fuzz/<target> <file>". The exit status is 1 when any
# target has a finding.
set -euo pipefail

checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=600
build="$checkout/build-fuzz"
out=""
max_cores=6
do_build=1
replay=0
targets=()

while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --replay) replay=1; shift ;;
    --build) build="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --max-cores) max_cores="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

build="$(mkdir -p "$build" && cd "$build" && pwd)"
out="${out:-$build/fuzz-runs}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

if [ ${#targets[@]} -eq 0 ]; then
  for source in "$checkout"/tests/fuzz/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    [ "$name" = fuzz_support ] || targets+=("$name")
  done
fi

if [ "$do_build" -eq 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$checkout" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUIBREL_FUZZ=ON -DQUIBREL_BUILD_TESTS=OFF -DQUIBREL_BUILD_FRONTEND=OFF >/dev/null
  fi
  cmake --build "$build" --target "${targets[@]}" -j"$max_cores" >"$out/build.log" 2>&1 || {
    tail -n 30 "$out/build.log" >&2
    exit 2
  }
fi

# The replay: every target once over its seeds, one after another (each takes about a second).
# The seeds are named by absolute path, since a target may change its working directory.
if [ "$replay" -eq 1 ]; then
  status=0
  printf '%-22s %8s %8s  %s\n' target seeds runs result
  for name in "${targets[@]}"; do
    dir="$out/$name"
    seeds="$checkout/tests/fuzz/corpus/${name#fuzz_}"
    rm -rf "$dir"
    mkdir -p "$dir"
    result=ok
    if [ ! -x "$build/tests/fuzz/$name" ]; then
      result="no such target"
    elif ! (cd "$dir" && "$build/tests/fuzz/$name" -runs=0 -timeout=10 -rss_limit_mb=2048 \
              -artifact_prefix="$dir/" "$seeds" >"$dir/replay.log" 2>&1); then
      result="FAILED: $(grep -m1 -hE 'FUZZ_CHECK failed|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$dir/replay.log" | cut -c1-90) (log: $dir/replay.log)"
    fi
    [ "$result" = ok ] || status=1
    runs="$(grep -ho '^Done [0-9]* runs' "$dir/replay.log" 2>/dev/null | grep -o '[0-9]*' || true)"
    printf '%-22s %8s %8s  %s\n' "$name" "$(find "$seeds" -type f | wc -l)" "${runs:-?}" "$result"
  done
  exit "$status"
fi

# One target: its own directory, the seeds read only, findings written into it.
run_target() {
  local name="$1" dir="$out/$1"
  local seeds="$checkout/tests/fuzz/corpus/${name#fuzz_}"
  rm -rf "$dir"
  mkdir -p "$dir/corpus"
  cd "$dir"
  "$build/tests/fuzz/$name" -jobs=1 -workers=1 -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/" \
    "$dir/corpus" "$seeds" >"$dir/driver.log" 2>&1 || true
}

pids=()
running=0
for name in "${targets[@]}"; do
  if [ ! -x "$build/tests/fuzz/$name" ]; then
    echo "no such target: $name" >&2
    exit 2
  fi
  if [ "$running" -ge "$max_cores" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$name" &
  pids+=($!)
  running=$((running + 1))
done
echo "running ${#targets[@]} targets for ${seconds} s each (logs in $out)"
for pid in "${pids[@]}"; do wait "$pid" || true; done

status=0
printf '%-22s %14s %10s %9s  %s\n' target executions exec/s findings "first finding"
for name in "${targets[@]}"; do
  dir="$out/$name"
  log="$dir/fuzz-0.log"
  execs="$(grep -ho 'stat::number_of_executed_units: *[0-9]*' "$log" 2>/dev/null | tail -n 1 | grep -o '[0-9]*$' || true)"
  rate="$(grep -ho 'stat::average_exec_per_sec: *[0-9]*' "$log" 2>/dev/null | tail -n 1 | grep -o '[0-9]*$' || true)"
  findings=()
  for file in "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*; do
    [ -e "$file" ] && findings+=("$file")
  done
  first=""
  if [ ${#findings[@]} -gt 0 ]; then
    status=1
    first="$(basename "${findings[0]}"): $(grep -m1 -hE 'FUZZ_CHECK failed|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" 2>/dev/null | cut -c1-100)"
  fi
  printf '%-22s %14s %10s %9s  %s\n' "$name" "${execs:-?}" "${rate:-?}" "${#findings[@]}" "$first"
done
exit "$status"
