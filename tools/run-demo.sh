#!/usr/bin/env bash
# Starts Quibrel from a ready demo program directory, against the sample listings service.
#
# Usage: tools/run-demo.sh [BUILD_DIR]    (make run calls it with the build directory)
#
# The demo program directory is BUILD_DIR/demo, outside the source tree. Every start:
#   - generates the sample listings (tools/generate_sample_data.py, seed 1, fourteen days from
#     today) into BUILD_DIR/demo-service, once per day;
#   - starts the sample listings service (tools/sample_service.py) on 127.0.0.1 with a port of
#     the system's choosing; it stands in for the listings provider as an HTTP proxy;
#   - copies the built program, its pics/ and its data files into the demo directory;
#   - points the proxy settings of the demo's QUIBREL.ini at the service (section Proxy, Server
#     and Port; every other setting is kept), writes channels.txt from the sample channel list,
#     and writes a small selection (userchannels.txt) the first time only;
#   - starts the window and stops the service when the window has closed.
# Without a display (neither DISPLAY nor WAYLAND_DISPLAY) there is no window to show: the demo
# then runs one silent grab and says where the document went.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-build}" && pwd)
program="$build_dir/quibrel/quibrel"
demo="$build_dir/demo"
service_root="$build_dir/demo-service"

if [ ! -x "$program" ]; then
  echo "run-demo: $program is missing; build it first (make run does)." >&2
  exit 1
fi

# The sample listings, fresh each day so the programmes start today.
today=$(date +%F)
if [ "$(cat "$service_root/generated-on" 2>/dev/null || true)" != "$today" ]; then
  echo "Generating the sample listings in $service_root ..."
  rm -rf "$service_root"
  mkdir -p "$service_root"
  python3 "$repo/tools/generate_sample_data.py" --root "$service_root" --seed 1 --update-root
  echo "$today" > "$service_root/generated-on"
fi

# The service, on a port the system picks; stopped whatever way this script ends.
run_dir=$(mktemp -d)
service_pid=""
stop_service() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$run_dir"
}
trap stop_service EXIT
trap 'exit 130' INT TERM
python3 "$repo/tools/sample_service.py" --root "$service_root" --port 0 \
  --port-file "$run_dir/port" --log "$run_dir/requests.log" &
service_pid=$!
for _ in $(seq 1 100); do
  [ -s "$run_dir/port" ] && break
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "run-demo: the sample listings service did not start." >&2
    exit 1
  fi
  sleep 0.1
done
port=$(cat "$run_dir/port" 2>/dev/null || true)
if [ -z "$port" ]; then
  echo "run-demo: the sample listings service did not report its port." >&2
  exit 1
fi
echo "Sample listings service on 127.0.0.1:$port"

# The program directory: the program with its pictures and data files.
mkdir -p "$demo"
cp -f "$program" "$demo/quibrel"
rm -rf "$demo/pics"
cp -R "$repo/pics" "$demo/pics"
if [ -d "$repo/data" ]; then
  for file in "$repo/data"/*; do
    [ -f "$file" ] || continue
    # The program rewrites some of them (the update server list): keep the demo's own copy.
    [ -e "$demo/$(basename "$file")" ] || cp "$file" "$demo/"
  done
fi

python3 - "$demo" "$service_root/xmltv/channels.dat" "$port" <<'PYTHON'
"""Writes the demo's channels.txt and first selection, and points its proxy at the service."""
import os
import sys

demo, channel_list, port = sys.argv[1], sys.argv[2], sys.argv[3]

def write(path, text, mode=0o644):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)
    with os.fdopen(fd, "w", encoding="latin-1", newline="\n") as out:
        out.write(text)

# channels.txt: a header line, then "number name" per channel in ascending order of number.
channels = []
with open(channel_list, encoding="latin-1", newline="\n") as source:
    for record in source.read().split("\n"):
        if "|" not in record:
            continue
        number, name = record.split("|", 1)
        channels.append((int(number), name))
channels.sort()
write(os.path.join(demo, "channels.txt"),
      "#Radiotimes channel id - channel name\n"
      + "".join("%d %s\n" % (number, name) for number, name in channels))

# A first selection of the five main networks; the user's later choice is kept.
selection = os.path.join(demo, "userchannels.txt")
if not os.path.exists(selection):
    write(selection, "92\n105\n26\n132\n134\n")

# QUIBREL.ini: only Server and Port of the Proxy section change. The file holds the proxy
# password, so it stays readable by its owner only.
settings = os.path.join(demo, "QUIBREL.ini")
lines = []
if os.path.exists(settings):
    with open(settings, encoding="latin-1", newline="\n") as source:
        lines = source.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
wanted = {"Server": "127.0.0.1", "Port": port}
section, proxy_end, out = None, None, []
for line in lines:
    stripped = line.strip()
    if stripped.startswith("[") and stripped.endswith("]"):
        if section == "Proxy":
            proxy_end = len(out)
        section = stripped[1:-1].strip()
    elif section == "Proxy" and "=" in stripped:
        key = stripped.split("=", 1)[0].strip()
        if key in wanted:
            out.append("%s=%s" % (key, wanted.pop(key)))
            continue
    out.append(line)
if section == "Proxy":
    proxy_end = len(out)
missing = ["%s=%s" % item for item in wanted.items()]
if proxy_end is None:
    if out and out[-1].strip():
        out.append("")
    out += ["[Proxy]"] + missing
else:
    while proxy_end > 0 and not out[proxy_end - 1].strip():
        proxy_end -= 1  # before the blank line that ends the section
    out[proxy_end:proxy_end] = missing
write(settings, "\n".join(out) + "\n", 0o600)
os.chmod(settings, 0o600)
PYTHON

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running one silent grab instead of the window."
  "$demo/quibrel" /Grab /Silent || true
  echo "The XMLTV document is in $demo (data.xml unless the settings name another file)."
  exit 0
fi

echo "Starting Quibrel from $demo"
"$demo/quibrel" || true
