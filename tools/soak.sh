#!/usr/bin/env bash
# Soak test: many whole grabs in a row of the real program, through the sample listings service,
# with network faults drawn at random for every channel of every run.
#
# Usage: tools/soak.sh [--runs N] [--binary PATH] [--seed N] [--channels N] [--days N]
#                      [--fault-rate P] [--keep]
#   --runs        grabs to run (default 200)
#   --binary      the program, built with the sanitizers (default build-soak/quibrel/quibrel)
#   --seed        seed of the sample listings and of the faults (default 1)
#   --channels    selected channels with listing files (default 5); a placeholder channel with a
#                 negative number is selected too
#   --days        days of sample listings per channel (default 2)
#   --fault-rate  chance, in per cent, that a channel's request gets a fault (default 35)
#   --keep        keep the scratch directory and print where it is
#
# Each run is "quibrel /Grab /Silent" on the offscreen platform in a scratch program directory;
# its QUIBREL.ini sends every request through the sample service as a proxy, with read and
# connect time-outs of 500 ms, one retry and no retry pause, and keeps the log file. Faults per
# channel: HTTP status codes (redirects without a target, 204, and a lone 100 among them), an
# empty body, silence past the read time-out, silence within it, a truncated body, a connection
# closed mid-body or before any reply, a body without a length, a slow trickle, and a success
# reply whose body is no listing. After each run:
#   - the program exited with status 0, and its standard error holds no sanitizer report;
#   - QUIBREL.ini still reads as the settings written (proxy, time-outs, log), and from the second
#     run on is byte for byte what the run before left; userchannels.txt holds the same selection;
#   - the log says whether the document was written; a written one must be new, well-formed
#     (xmllint --noout) and hold as many programmes as the log says were found, and when the
#     grab ended early the previous document must be untouched (same bytes, same modification
#     time);
#   - what the log says agrees with the faults drawn: a channel whose download fails other than
#     with an HTTP status ends the grab without a document, as does a body that is no listing;
#     HTTP status errors and empty bodies only skip their channel; and no listing that the
#     service sent whole fails to parse.
# Prints one line per failing run and the counts at the end; the exit status is 1 when any run
# failed.
set -euo pipefail

checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=200
binary="$checkout/build-soak/quibrel/quibrel"
seed=1
channels=5
days=2
fault_rate=35
keep=0

while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --channels) channels="$2"; shift 2 ;;
    --days) days="$2"; shift 2 ;;
    --fault-rate) fault_rate="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,34p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

if [ ! -x "$binary" ]; then
  echo "no program at $binary (build the quibrel target with QUIBREL_SANITIZE=ON)" >&2
  exit 2
fi
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
command -v xmllint >/dev/null || { echo "xmllint is missing (libxml2-utils)" >&2; exit 2; }

scratch="$(mktemp -d /tmp/quibrel-soak-XXXXXX)"
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  if [ "$keep" -eq 1 ]; then echo "scratch directory kept: $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT

root="$scratch/root"
prog="$scratch/prog"
mkdir -p "$root" "$prog"
python3 "$checkout/tools/generate_sample_data.py" --root "$root" --seed "$seed" \
  --channels "$channels" --days "$days" >/dev/null

# The sample service, as the program's proxy.
faults="$scratch/faults"
: >"$faults"
python3 "$checkout/tools/sample_service.py" --root "$root" --port-file "$scratch/port" \
  --faults "$faults" 2>"$scratch/service.err" &
service_pid=$!
for _ in $(seq 100); do [ -s "$scratch/port" ] && break; sleep 0.1; done
[ -s "$scratch/port" ] || { echo "the sample service did not start" >&2; cat "$scratch/service.err" >&2; exit 2; }
port="$(cat "$scratch/port")"

# The program directory: the program (by a link, so its directory is this one), the provider's
# channels with one placeholder channel, the selection and the settings.
ln -s "$binary" "$prog/quibrel"
{
  echo "#Radiotimes channel id - channel name"
  echo "-1 Placeholder Channel"
  sed 's/|/ /' "$root/xmltv/channels.dat"
} >"$prog/channels.txt"
mapfile -t selected < <(ls "$root/xmltv" | grep -E '^[0-9]+\.dat$' | sed 's/\.dat$//' | head -n "$channels")
selected+=(-1)
printf '%s\n' "${selected[@]}" >"$prog/userchannels.txt"
cp "$prog/userchannels.txt" "$scratch/userchannels.expected"
cat >"$prog/QUIBREL.ini" <<EOF
[Options]
Output File=data.xml
Max Retries=1
Retry Delay=0
Timeouts (ms)=500
No Errors=1

[Log]
Log file=log.txt
Save Log=1

[Proxy]
Server=127.0.0.1
Port=$port
EOF

# Settings that must survive every run, and the selection, read the way the program reads them.
check_settings() {
  python3 - "$prog/QUIBREL.ini" "$port" <<'PYEOF'
import sys
sections, current = {}, None
for raw in open(sys.argv[1], encoding="latin-1").read().split("\n"):
    line = raw.strip()
    if not line or line.startswith(";"):
        continue
    if line.startswith("[") and line.endswith("]"):
        current = sections.setdefault(line[1:-1].strip(), {})
    elif current is not None and "=" in line:
        key, value = line.split("=", 1)
        current.setdefault(key.strip(), value.strip())
want = {("Options", "Output File"): "data.xml", ("Options", "Max Retries"): "1",
        ("Options", "Retry Delay"): "0", ("Options", "Timeouts (ms)"): "500",
        ("Log", "Save Log"): "1", ("Log", "Log file"): "log.txt",
        ("Proxy", "Server"): "127.0.0.1", ("Proxy", "Port"): sys.argv[2]}
bad = ["%s/%s=%r" % (s, k, sections.get(s, {}).get(k)) for (s, k), v in want.items()
       if sections.get(s, {}).get(k) != v]
for name in ("Options", "Log", "XML", "EMail", "Proxy"):
    if name not in sections:
        bad.append("no section " + name)
if bad:
    print("QUIBREL.ini changed: " + ", ".join(bad))
    sys.exit(1)
PYEOF
}

# One fault for one channel's request, or none; sets fault_line and fault_kind: ok (the listing
# arrives whole), skip (an HTTP status error or an empty body: the channel adds nothing),
# connection (the download fails otherwise: the grab ends) or parse (a body that is no listing:
# the grab ends).
draw_fault() {
  local path="$1"
  fault_line=""
  fault_kind="ok"
  if [ $((RANDOM % 100)) -ge "$fault_rate" ]; then return; fi
  local codes=(404 401 403 500 503 410 510 302 307)
  case $((RANDOM % 13)) in
    0|1) fault_line="$path status ${codes[$((RANDOM % ${#codes[@]}))]}"; fault_kind="skip" ;;
    2) fault_line="$path empty"; fault_kind="skip" ;;
    3) fault_line="$path status 204"; fault_kind="skip" ;;
    4) fault_line="$path silence 800"; fault_kind="connection" ;;
    5) fault_line="$path silence 200" ;;
    6) fault_line="$path truncate $((RANDOM % 4000))"; fault_kind="connection" ;;
    7) fault_line="$path close-mid-body"; fault_kind="connection" ;;
    8) fault_line="$path close"; fault_kind="connection" ;;
    9) fault_line="$path no-length" ;;
    10) fault_line="$path trickle $((512 + RANDOM % 2048)) $((RANDOM % 40))" ;;
    11) fault_line="$path status 200 <html>Service unavailable</html>"; fault_kind="parse" ;;
    12) fault_line="$path status 100"; fault_kind="connection" ;;
  esac
}

RANDOM="$seed"
sanitizer_pattern='ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: (Address|Leak|Undefined)'
count_written=0
count_kept=0
count_partial=0
count_failed=0
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$checkout/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset DISPLAY WAYLAND_DISPLAY

for run in $(seq 1 "$runs"); do
  # Faults in the user's order: the first connection fault ends the grab, so the channels after
  # it are never asked for.
  expect="written"
  : >"$scratch/faults.next"
  for number in "${selected[@]}"; do
    [ "$number" -lt 0 ] && continue
    draw_fault "/xmltv/$number.dat"
    [ -n "$fault_line" ] && echo "$fault_line" >>"$scratch/faults.next"
    case "$fault_kind" in
      connection|parse) [ "$expect" = written ] && expect="kept:$fault_kind" ;;
    esac
  done
  mv "$scratch/faults.next" "$faults"

  rm -f "$prog/log.txt" "$scratch/previous.xml"
  previous_mtime=""
  if [ -e "$prog/data.xml" ]; then
    cp -p "$prog/data.xml" "$scratch/previous.xml"
    previous_mtime="$(stat -c %Y.%y "$prog/data.xml")"
  fi
  cp "$prog/QUIBREL.ini" "$scratch/ini.before"

  status=0
  (cd "$scratch" && timeout 180 "$prog/quibrel" /Grab /Silent >"$scratch/stdout" 2>"$scratch/stderr") || status=$?

  problems=()
  [ "$status" -eq 0 ] || problems+=("exit status $status")
  if grep -qE "$sanitizer_pattern" "$scratch/stderr"; then
    problems+=("sanitizer: $(grep -m1 -E "$sanitizer_pattern" "$scratch/stderr" | cut -c1-120)")
  fi
  if ! settings_problem="$(check_settings)"; then problems+=("$settings_problem"); fi
  if [ "$run" -gt 1 ] && ! cmp -s "$scratch/ini.before" "$prog/QUIBREL.ini"; then
    problems+=("QUIBREL.ini differs from the run before")
  fi
  cmp -s "$scratch/userchannels.expected" "$prog/userchannels.txt" || problems+=("userchannels.txt changed")

  log="$prog/log.txt"
  outcome="unknown"
  if [ ! -s "$log" ]; then
    problems+=("no log file")
  elif grep -q " - XML Written" "$log"; then
    outcome="written"
  elif grep -q " - Writing XML" "$log"; then
    outcome="partial"
  else
    outcome="kept"
  fi
  # Only a body that is no listing may fail to parse; a cut body must fail as a download.
  if grep -q " - Error processing listings" "$log" 2>/dev/null && [ "$expect" != kept:parse ]; then
    problems+=("a listing failed to parse: $(grep -m1 -A1 'Error processing listings' "$log" | tail -n 1 | cut -c1-100)")
  fi
  expect="${expect%%:*}"
  case "$outcome" in
    written)
      count_written=$((count_written + 1))
      xmllint --noout "$prog/data.xml" 2>"$scratch/xmllint.err" ||
        problems+=("not well-formed: $(head -n 1 "$scratch/xmllint.err" | cut -c1-100)")
      if [ -n "$previous_mtime" ] && [ "$(stat -c %Y.%y "$prog/data.xml")" = "$previous_mtime" ]; then
        problems+=("the log says written, but the document was not rewritten")
      fi
      # Every programme found is written: "Ignore TBA" is off.
      found="$(grep -o ' - *[0-9]* programs found' "$log" | grep -o '[0-9]*' | head -n 1)"
      elements="$(grep -c '<programme ' "$prog/data.xml" || true)"
      [ "$found" = "$elements" ] || problems+=("$found programmes found, $elements written")
      ;;
    kept)
      count_kept=$((count_kept + 1))
      if [ -n "$previous_mtime" ]; then
        if ! cmp -s "$scratch/previous.xml" "$prog/data.xml" ||
           [ "$(stat -c %Y.%y "$prog/data.xml" 2>/dev/null)" != "$previous_mtime" ]; then
          problems+=("the previous document was touched")
        fi
      elif [ -e "$prog/data.xml" ]; then
        problems+=("a document appeared though the grab ended early")
      fi
      ;;
    partial)
      count_partial=$((count_partial + 1))
      problems+=("the document write failed: $(grep -m1 -A1 'Error writing XML' "$log" | tail -n 1 | cut -c1-100)")
      ;;
  esac
  if [ "$outcome" != unknown ] && [ "$outcome" != "$expect" ]; then
    problems+=("expected the document $expect, the log says $outcome")
  fi

  if [ ${#problems[@]} -gt 0 ]; then
    count_failed=$((count_failed + 1))
    mkdir -p "$scratch/failed/$run"
    cp "$faults" "$scratch/stderr" "$scratch/failed/$run/" 2>/dev/null || true
    cp "$log" "$scratch/failed/$run/" 2>/dev/null || true
    keep=1
    printf 'run %d FAILED (faults: %s): %s\n' "$run" "$(tr '\n' ';' <"$faults")" "$(IFS='|'; echo "${problems[*]}")"
  fi
done

echo "runs: $runs  documents written: $count_written  documents kept: $count_kept  failed writes: $count_partial  failures: $count_failed"
[ "$count_failed" -eq 0 ]
