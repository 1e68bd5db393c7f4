#!/usr/bin/env bash
# Times sequential GETs of a 200 KB file from the loopback sample service, once with the curl
# command line (one process, one kept-alive connection, 100 requests) and once through TIdHTTP
# (bench_http, the same 100 requests over one client), five rounds each, and prints the median
# time per request of both and their difference.
# Usage: tools/bench-download.sh [BUILD_DIR]   (default build/bench, which `make bench` makes)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench}
bench="$build/bench/bench_http"
[ -x "$bench" ] || { echo "no $bench: run make bench first" >&2; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/root/xmltv"
python3 -c 'import sys; sys.stdout.write(("0123456789~|\n" * 20000)[:204800])' \
  > "$work/root/xmltv/1.dat"
python3 "$here/tools/sample_service.py" --root "$work/root" --port-file "$work/port" &
pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "the sample service did not start" >&2; exit 1; }
url="http://127.0.0.1:$(cat "$work/port")/xmltv/1.dat"

# The first transfer makes the connection and is left out, as bench_http leaves it out.
args=()
for _ in $(seq 101); do args+=(-o /dev/null -H "Cache-Control: no-cache" "$url"); done
curl_rounds=()
for _ in 1 2 3 4 5; do
  curl_rounds+=("$(curl -s -w '%{time_total}\n' "${args[@]}" | tail -n 100 |
    awk '{ sum += $1 } END { printf "%.4f", sum * 1000 / NR }')")
done
curl_ms=$(printf '%s\n' "${curl_rounds[@]}" | sort -g | sed -n 3p)

ours_ms=$("$bench" --benchmark_repetitions=5 --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
runs = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"]
print("%.4f" % runs[0]["real_time"])')

echo "curl command line: ${curl_ms} ms per request (rounds: ${curl_rounds[*]})"
echo "TIdHTTP:           ${ours_ms} ms per request"
awk -v a="$ours_ms" -v b="$curl_ms" 'BEGIN { printf "difference:        %+.4f ms per request\n", a - b }'
