#!/usr/bin/env python3
"""End-to-end benchmark of the real program: a silent grab against the loopback sample service,
timed against the fetch floor.

Usage:
    tools/bench-program.py [--program PATH] [--sizes 100,500] [--rounds 5] [--work DIR]

For each size (a number of channels, 14 days each) it:
  - generates the sample listings (tools/generate_sample_data.py, seed 1, from today);
  - starts the sample service (tools/sample_service.py) on 127.0.0.1;
  - sets up a program directory: the program, channels.txt from the service's channel list,
    userchannels.txt selecting every channel in that list's order, and QUIBREL.ini with the
    proxy at the service and "Save Log" on (so the run's log is read back and written too);
  - runs `quibrel /Grab /Silent` without a display, interleaved round by round with the fetch
    floor: one curl process that fetches the same listing files, in the same order, through the
    same service as a proxy over one kept-alive connection, each request carrying the same
    Cache-Control header as the program's;
  - prints the program's median wall time and range, the floor's median, the ratio of the two
    medians, and the program's peak resident set (the largest of the rounds);
  - prints beside them what no grab can take less than on this machine: the program run on an
    empty selection (its start and end, and its resident set with nothing loaded), and the
    document of the same size written beside the output, flushed to disk and renamed, as the
    program publishes it. A grab must fetch, start and write, in that sequence; "bound" is
    (start + floor + write) / floor, the lowest ratio that any program doing that could show.
Each round's document is checked for its closing tag, so a run that failed shows as a failure
instead of as a fast time. The program defaults to build/bench/quibrel/quibrel, which
`make bench` builds (Release); `make bench-program` builds it and runs this script.
Standard library only.
"""

import argparse
import os
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
PROVIDER = "http://xmltv.radiotimes.com"


def run_timed(argv, env=None, cwd=None):
    """Runs argv to its end; returns (wall seconds, peak RSS in KiB, exit status)."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_maxrss, child.returncode


def channel_numbers(channel_list):
    numbers, names = [], []
    with open(channel_list, encoding="latin-1", newline="\n") as source:
        for record in source.read().split("\n"):
            if "|" in record:
                number, name = record.split("|", 1)
                numbers.append(int(number))
                names.append(name)
    return numbers, names


def write(path, text, mode=0o644):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)
    with os.fdopen(fd, "w", encoding="latin-1", newline="\n") as out:
        out.write(text)


def program_dir(work, program, numbers, names, port):
    """A program directory that selects every channel and reaches the provider through the
    service."""
    where = os.path.join(work, "program")
    os.makedirs(where, exist_ok=True)
    shutil.copy2(program, os.path.join(where, "quibrel"))
    by_number = sorted(zip(numbers, names))
    write(os.path.join(where, "channels.txt"),
          "#Radiotimes channel id - channel name\n"
          + "".join("%d %s\n" % pair for pair in by_number))
    write(os.path.join(where, "userchannels.txt"), "".join("%d\n" % n for n in numbers))
    write(os.path.join(where, "QUIBREL.ini"),
          "[Log]\nSave Log=1\n\n[Proxy]\nServer=127.0.0.1\nPort=%d\n" % port, 0o600)
    return where


def start_service(root, work):
    port_file = os.path.join(work, "port")
    service = subprocess.Popen([sys.executable, os.path.join(HERE, "sample_service.py"),
                                "--root", root, "--port-file", port_file],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists(port_file) and os.path.getsize(port_file) > 0:
            with open(port_file) as f:
                return service, int(f.read().strip())
        if service.poll() is not None:
            break
        time.sleep(0.05)
    service.kill()
    raise SystemExit("the sample service did not start")


def stop_service(service):
    service.send_signal(signal.SIGTERM)
    try:
        service.wait(timeout=10)
    except subprocess.TimeoutExpired:
        service.kill()
        service.wait()


def empty_program_dir(work, where):
    """A copy of the program directory that selects no channel: the program's start and end."""
    empty = os.path.join(work, "empty")
    shutil.copytree(where, empty)
    write(os.path.join(empty, "userchannels.txt"), "")
    return empty


# Run in a child of its own: a child's peak resident set includes its parent's (the kernel
# records the forking process's high-water mark at exec), so the bench itself never holds a
# document.
WRITE_DOCUMENT = r"""
import os, sys, time
document, where = sys.argv[1], sys.argv[2]
with open(document, "rb") as f:
    data = f.read()
temporary, final = os.path.join(where, "bound.xml.tmp"), os.path.join(where, "bound.xml")
start = time.perf_counter()
fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
view = memoryview(data)
while view:
    view = view[os.write(fd, view[:1 << 16]):]
os.fsync(fd)
os.close(fd)
os.rename(temporary, final)
print(time.perf_counter() - start)
os.remove(final)
"""


def write_document(document, where):
    """Writes a copy of `document` beside it as the program publishes its document (written,
    flushed to disk, renamed); returns the wall seconds of that alone."""
    done = subprocess.run([sys.executable, "-c", WRITE_DOCUMENT, document, where], check=True,
                          stdout=subprocess.PIPE, text=True)
    return float(done.stdout)


def curl_config(work, numbers, port):
    """A curl config that fetches every listing file through the proxy, one after another."""
    path = os.path.join(work, "floor.curl")
    with open(path, "w") as out:
        out.write('proxy = "http://127.0.0.1:%d"\n' % port)
        out.write('header = "Cache-Control: no-cache"\n')
        out.write("silent\nfail\n")
        for number in numbers:
            out.write('url = "%s/xmltv/%d.dat"\noutput = "/dev/null"\n' % (PROVIDER, number))
    return path


def bench_size(args, size, program):
    work = tempfile.mkdtemp(prefix="quibrel-bench-%d-" % size, dir=args.work)
    service = None
    try:
        root = os.path.join(work, "service")
        subprocess.run([sys.executable, os.path.join(HERE, "generate_sample_data.py"),
                        "--root", root, "--seed", "1", "--days", "14", "--channels", str(size)],
                       check=True, stdout=subprocess.DEVNULL)
        numbers, names = channel_numbers(os.path.join(root, "xmltv", "channels.dat"))
        numbers, names = numbers[:size], names[:size]
        service, port = start_service(root, work)
        where = program_dir(work, program, numbers, names, port)
        floor = curl_config(work, numbers, port)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        document = os.path.join(where, "data.xml")

        empty = empty_program_dir(work, where)
        walls, rss, floors, starts, writes, base = [], [], [], [], [], 0
        for round_number in range(args.rounds):
            if os.path.exists(document):
                os.remove(document)
            wall, peak, status = run_timed([os.path.join(where, "quibrel"), "/Grab", "/Silent"],
                                           env=env, cwd=where)
            with open(document, "rb") as f:
                f.seek(max(0, os.path.getsize(document) - 16))
                complete = f.read().endswith(b"</tv>")
            if status != 0 or not complete:
                raise SystemExit("round %d at %d channels: the grab did not write its document"
                                 % (round_number + 1, size))
            walls.append(wall)
            rss.append(peak)
            fetch, _, status = run_timed(["curl", "--config", floor])
            if status != 0:
                raise SystemExit("the fetch floor failed at %d channels" % size)
            floors.append(fetch)
            start, peak, _ = run_timed([os.path.join(empty, "quibrel"), "/Grab", "/Silent"],
                                       env=env, cwd=empty)
            with open(os.path.join(empty, "log.txt"), "rb") as f:
                if b"No Channels selected" not in f.read():
                    raise SystemExit("the program on an empty selection did not reach its grab")
            starts.append(start)
            base = max(base, peak)
            writes.append(write_document(document, where))
        return {"walls": walls, "floors": floors, "rss": max(rss), "starts": starts,
                "writes": writes, "base": base}
    finally:
        if service is not None:
            stop_service(service)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.path.join(REPO, "build/bench/quibrel/quibrel"))
    parser.add_argument("--sizes", default="100,500")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--work", default=None, help="where the temporary directories go")
    parser.add_argument("--keep", action="store_true", help="keep the work directories")
    args = parser.parse_args(argv)
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        raise SystemExit("no program at %s: run make bench first" % program)
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")

    print("program: %s, %d rounds per size, interleaved with the fetch floor (one curl process)"
          % (program, args.rounds))
    print("%9s  %-26s  %11s  %5s  %13s  %7s  %7s  %5s  %12s"
          % ("channels", "program median [range] s", "floor med s", "ratio", "peak RSS MiB",
             "start s", "write s", "bound", "base RSS MiB"))
    for size in [int(s) for s in args.sizes.split(",")]:
        figures = bench_size(args, size, program)
        walls = figures["walls"]
        median, floor = statistics.median(walls), statistics.median(figures["floors"])
        start, write_s = statistics.median(figures["starts"]), statistics.median(figures["writes"])
        span = "%.3f [%.3f-%.3f]" % (median, min(walls), max(walls))
        print("%9d  %-26s  %11.3f  %5.2f  %13.1f  %7.3f  %7.3f  %5.2f  %12.1f"
              % (size, span, floor, median / floor, figures["rss"] / 1024.0, start, write_s,
                 (start + floor + write_s) / floor, figures["base"] / 1024.0), flush=True)
    return 0


if __name__ == "__main__":
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    sys.exit(main(sys.argv[1:]))
