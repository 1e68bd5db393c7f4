#!/usr/bin/env python3
"""Sample listings service: a loopback stand-in for the listings provider and the update server.

Serves the files under --root over HTTP/1.1 on 127.0.0.1, both as an origin server
("GET /xmltv/1.dat") and as a forward proxy for absolute-URI requests to any host
("GET http://xmltv.radiotimes.com/xmltv/1.dat"): either way the request path is looked up under
--root. Standard library only.

Options:
  --root DIR                 the directory served (required)
  --port N                   the port; 0 (the default) lets the system choose
  --port-file PATH           written with the chosen port once the service listens
  --faults FILE              per-path faults, re-read on every request (format below)
  --log FILE                 one JSON line per request, written as it arrives:
                             {"method", "target", "path", "version", "proxy",
                              "headers": [[name, value]...]}
  --require-proxy-auth U:P   proxy requests without these Basic credentials get 407

Fault file: one fault per line, "PATH ACTION [ARGUMENTS]"; blank lines and lines starting with
"#" are ignored. PATH is the request path without its query, a prefix ending in "*", or "*" for
every path. Every matching line applies, in file order. Actions:
  status CODE [REASON]       reply CODE with REASON (default: the standard phrase), short body
  empty                      200 with an empty body
  silence MS                 read the request, send nothing for MS ms, then go on as usual
  close                      close the connection without any reply
  truncate N                 announce the full Content-Length, send N body bytes, close
  close-mid-body             announce the full Content-Length, send half the body, close
  no-length                  no Content-Length: the body ends when the connection closes
  trickle N MS               send the body in pieces of N bytes, MS ms apart
  endless-headers MS N       200 whose header lines never end: one more line of N bytes
                             every MS ms
  oversize N                 200 with a body of N zero bytes, made as it is sent (with
                             no-length, the size is not announced)
  redirect TARGET [CODE]     reply CODE (default 302) with "Location: TARGET"
  set-cookie NAME=VALUE      add "Set-Cookie: NAME=VALUE; Path=/" to the reply
  require-cookie NAME=VALUE  reply 403 unless the request's Cookie header holds NAME=VALUE
  random SEED P [MS]         with probability P one of: status 503, close, close-mid-body,
                             silence MS (default 3000); the generator is seeded with SEED once
                             and kept while the line stays in the file
Stops cleanly on SIGTERM and SIGINT.
"""

import argparse
import base64
import http
import itertools
import json
import os
import random
import signal
import socketserver
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Plan:
    """What the faults of one request ask for."""

    def __init__(self):
        self.status = None  # (code, reason)
        self.empty = False
        self.silence_ms = 0
        self.close = False
        self.truncate = None
        self.close_mid_body = False
        self.no_length = False
        self.trickle = None  # (bytes, ms)
        self.endless_headers = None  # (ms, bytes)
        self.oversize = None
        self.redirect = None  # (target, code)
        self.set_cookies = []
        self.require_cookies = []


class Faults:
    """Reads the fault file on every request and turns the matching lines into a Plan."""

    def __init__(self, path):
        self.path = path
        self.generators = {}
        self.lock = threading.Lock()

    def lines(self):
        if not self.path:
            return []
        try:
            with open(self.path, encoding="utf-8") as stream:
                text = stream.read()
        except FileNotFoundError:
            return []
        return [line.strip() for line in text.splitlines()
                if line.strip() and not line.strip().startswith("#")]

    @staticmethod
    def matches(pattern, path):
        if pattern == "*":
            return True
        if pattern.endswith("*"):
            return path.startswith(pattern[:-1])
        return path == pattern

    def plan_for(self, path):
        plan = Plan()
        for line in self.lines():
            words = line.split()
            if len(words) < 2 or not self.matches(words[0], path):
                continue
            try:
                self.apply(plan, line, words[1], words[2:])
            except (ValueError, IndexError):
                print("sample_service: ignoring the fault line %r" % line, file=sys.stderr)
        return plan

    def apply(self, plan, line, action, args):
        if action == "status":
            code = int(args[0])
            reason = " ".join(args[1:]) if len(args) > 1 else phrase(code)
            plan.status = (code, reason)
        elif action == "empty":
            plan.empty = True
        elif action == "silence":
            plan.silence_ms = int(args[0])
        elif action == "close":
            plan.close = True
        elif action == "truncate":
            plan.truncate = int(args[0])
        elif action == "close-mid-body":
            plan.close_mid_body = True
        elif action == "no-length":
            plan.no_length = True
        elif action == "trickle":
            plan.trickle = (max(1, int(args[0])), int(args[1]))
        elif action == "endless-headers":
            plan.endless_headers = (int(args[0]), max(16, int(args[1])))
        elif action == "oversize":
            plan.oversize = int(args[0])
        elif action == "redirect":
            plan.redirect = (args[0], int(args[1]) if len(args) > 1 else 302)
        elif action == "set-cookie":
            plan.set_cookies.append(args[0])
        elif action == "require-cookie":
            plan.require_cookies.append(args[0])
        elif action == "random":
            self.apply_random(plan, line, int(args[0]), float(args[1]),
                              int(args[2]) if len(args) > 2 else 3000)

    def apply_random(self, plan, line, seed, probability, silence_ms):
        with self.lock:
            generator = self.generators.setdefault(line, random.Random(seed))
            if generator.random() >= probability:
                return
            choice = generator.randrange(4)
        if choice == 0:
            plan.status = (503, phrase(503))
        elif choice == 1:
            plan.close = True
        elif choice == 2:
            plan.close_mid_body = True
        else:
            plan.silence_ms = silence_ms


def phrase(code):
    try:
        return http.HTTPStatus(code).phrase
    except ValueError:
        return "Unknown"


class RequestLog:
    """Appends one JSON line per request and flushes it at once."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def write(self, record):
        if not self.path:
            return
        line = json.dumps(record, ensure_ascii=True) + "\n"
        with self.lock, open(self.path, "a", encoding="ascii") as stream:
            stream.write(line)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "SampleService/1.0"
    # Headers and body leave in separate writes; without this each reply on a kept-alive
    # connection would wait for the client's delayed acknowledgement.
    disable_nagle_algorithm = True

    def log_message(self, format, *args):  # the request log replaces the console lines
        pass

    def do_GET(self):
        try:
            self.serve()
        except (ConnectionError, TimeoutError):
            self.close_connection = True

    def serve(self):
        config = self.server.config
        proxy = self.path.startswith(("http://", "https://"))
        path = urllib.parse.urlsplit(self.path).path or "/"
        config.log.write({"method": self.command, "target": self.path, "path": path,
                          "version": self.request_version, "proxy": proxy,
                          "headers": [[k, v] for k, v in self.headers.items()]})
        plan = config.faults.plan_for(path)
        if plan.silence_ms:
            time.sleep(plan.silence_ms / 1000.0)
        if plan.close:
            self.close_connection = True
            return
        cookies = [c.strip() for c in self.headers.get("Cookie", "").split(";")]
        if proxy and config.proxy_auth and \
                self.headers.get("Proxy-Authorization", "") != config.proxy_auth:
            self.reply(407, phrase(407), b"Proxy credentials required\n", plan,
                       [("Proxy-Authenticate", 'Basic realm="sample"')])
        elif any(wanted not in cookies for wanted in plan.require_cookies):
            self.reply(403, phrase(403), b"Cookie required\n", plan)
        elif plan.status:
            code, reason = plan.status
            self.reply(code, reason, (reason + "\n").encode("latin-1"), plan)
        elif plan.redirect:
            target, code = plan.redirect
            self.reply(code, phrase(code), b"", plan, [("Location", target)])
        elif plan.empty:
            self.reply(200, "OK", b"", plan)
        elif plan.endless_headers:
            self.endless_headers(*plan.endless_headers)
        elif plan.oversize is not None:
            self.oversize(plan.oversize, plan)
        else:
            body = self.read_file(config.root, path)
            if body is None:
                self.reply(404, phrase(404), b"Not Found\n", plan)
            else:
                self.reply(200, "OK", body, plan)

    @staticmethod
    def read_file(root, path):
        relative = urllib.parse.unquote(path).lstrip("/")
        full = os.path.realpath(os.path.join(root, relative))
        if not full.startswith(os.path.realpath(root) + os.sep) or not os.path.isfile(full):
            return None
        with open(full, "rb") as stream:
            return stream.read()

    def endless_headers(self, pause_ms, size):
        self.close_connection = True
        self.send_response(200, "OK")
        self.flush_headers()
        for number in itertools.count():
            if pause_ms:
                time.sleep(pause_ms / 1000.0)
            line = b"X-Filler-%d: " % number
            self.wfile.write(line + b"a" * max(1, size - len(line) - 2) + b"\r\n")

    def oversize(self, size, plan):
        self.close_connection = True
        self.send_response(200, "OK")
        if not plan.no_length:
            self.send_header("Content-Length", str(size))
        self.end_headers()
        piece = bytes(1 << 20)
        while size > 0:
            self.wfile.write(piece[:size])
            size -= len(piece)

    def reply(self, code, reason, body, plan, headers=()):
        # These replies never carry a body; bytes sent after one would be read as the start of
        # the next reply on the connection.
        if code in (204, 304) or 100 <= code < 200:
            body = b""
        self.send_response(code, reason)
        self.send_header("Content-Type", "application/octet-stream")
        for name, value in headers:
            self.send_header(name, value)
        for cookie in plan.set_cookies:
            self.send_header("Set-Cookie", cookie + "; Path=/")
        if plan.no_length:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if plan.truncate is not None or plan.close_mid_body:
            cut = plan.truncate if plan.truncate is not None else len(body) // 2
            body = body[:cut]
            self.close_connection = True
        if plan.trickle:
            size, pause_ms = plan.trickle
            for start in range(0, len(body), size):
                if start:
                    time.sleep(pause_ms / 1000.0)
                self.wfile.write(body[start:start + size])
        else:
            self.wfile.write(body)


class Config:
    def __init__(self, args):
        self.root = os.path.abspath(args.root)
        self.faults = Faults(args.faults)
        self.log = RequestLog(args.log)
        self.proxy_auth = None
        if args.require_proxy_auth:
            token = base64.b64encode(args.require_proxy_auth.encode("latin-1")).decode("ascii")
            self.proxy_auth = "Basic " + token


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def server_bind(self):
        # No reverse look-up of the address: the loopback name is all a client needs.
        socketserver.TCPServer.server_bind(self)
        self.server_name = self.server_address[0]
        self.server_port = self.server_address[1]


def stop(signum, frame):
    raise SystemExit(0)


def main():
    parser = argparse.ArgumentParser(description="Loopback sample listings service")
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--faults")
    parser.add_argument("--log")
    parser.add_argument("--require-proxy-auth")
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    server = Server(("127.0.0.1", args.port), Handler)
    server.config = Config(args)
    port = server.server_address[1]
    if args.port_file:
        temporary = args.port_file + ".tmp"
        with open(temporary, "w", encoding="ascii") as stream:
            stream.write("%d\n" % port)
        os.replace(temporary, args.port_file)
    else:
        print(port, flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
