#!/usr/bin/python3
"""A loopback SMTP server that keeps what it receives, for the tests of the mail client.

Every connection is a session directory under --dir (session-0001, ...). The session's
"commands" file gets one line per command as it arrives (the verb, then its argument), flushed
before the reply goes out, so a client that has seen a reply can rely on the line being there.
Every accepted message becomes message-N/ inside its session, holding "mail_from", "rcpt_to"
(one address a line) and "data" (the DATA bytes as received, dot-stuffing removed, line ends
untouched). A message directory is renamed into place only when complete.

Modes:
  normal       a plain ESMTP server (aiosmtpd).
  no-ehlo      answers EHLO with 502, so the client has to fall back to HELO.
  reject-rcpt  answers RCPT TO with 550 for every address whose local part starts with "reject".
  silent       accepts the TCP connection and never sends the greeting.
  garbage-greeting  greets with a line that is not an SMTP reply, then sends nothing more.
  endless-greeting  greets with 160 KB of continuation lines ("220-...") and never the last one.
  stall-data   takes the whole message, then never replies to its end (nothing is kept).
  reject-data  takes the whole message, then answers its end with 554 (nothing is kept).
  stall-quit   a plain server that never replies to QUIT.

Once listening it writes the ready file (atomically) holding the port it listens on; SIGTERM
stops it with exit status 0. Exit status 2 means the address could not be bound.
"""

import argparse
import asyncio
import itertools
import os
import signal
import sys

from aiosmtpd.smtp import SMTP


def write_file(path, data):
    with open(path, "wb") as out:
        out.write(data)


class Recorder:
    """The aiosmtpd handler: applies the mode's refusals and stores the accepted messages."""

    def __init__(self, mode):
        self.mode = mode

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.mode == "reject-rcpt" and address.lower().startswith("reject"):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.mode == "stall-data":
            await stall()
        if self.mode == "reject-data":
            return "554 5.6.0 Message rejected"
        server.message_count += 1
        final = os.path.join(server.session_dir, "message-%d" % server.message_count)
        partial = final + ".partial"
        os.mkdir(partial)
        write_file(os.path.join(partial, "mail_from"), (envelope.mail_from or "").encode())
        write_file(os.path.join(partial, "rcpt_to"),
                   "".join(address + "\n" for address in envelope.rcpt_tos).encode())
        write_file(os.path.join(partial, "data"), envelope.original_content)
        os.rename(partial, final)
        return "250 2.0.0 OK: queued"


class RecordingSMTP(SMTP):
    """aiosmtpd's server with a transcript of the commands of the session."""

    def __init__(self, handler, mode, session_dir):
        super().__init__(handler, hostname="sink.localhost")
        self.mode = mode
        self.session_dir = session_dir
        self.message_count = 0
        os.mkdir(session_dir)
        self.transcript = open(os.path.join(session_dir, "commands"), "a", encoding="utf-8")

    def record(self, verb, arg):
        self.transcript.write(verb if arg is None else "%s %s" % (verb, arg))
        self.transcript.write("\n")
        self.transcript.flush()

    def connection_lost(self, error):
        self.transcript.close()
        super().connection_lost(error)

    async def smtp_EHLO(self, hostname):
        self.record("EHLO", hostname)
        if self.mode == "no-ehlo":
            await self.push("502 5.5.1 EHLO not implemented")
            return
        await super().smtp_EHLO(hostname)

    async def smtp_HELO(self, hostname):
        self.record("HELO", hostname)
        await super().smtp_HELO(hostname)

    async def smtp_MAIL(self, arg):
        self.record("MAIL", arg)
        await super().smtp_MAIL(arg)

    async def smtp_RCPT(self, arg):
        self.record("RCPT", arg)
        await super().smtp_RCPT(arg)

    async def smtp_DATA(self, arg):
        self.record("DATA", arg)
        await super().smtp_DATA(arg)

    async def smtp_RSET(self, arg):
        self.record("RSET", arg)
        await super().smtp_RSET(arg)

    async def smtp_NOOP(self, arg):
        self.record("NOOP", arg)
        await super().smtp_NOOP(arg)

    async def smtp_QUIT(self, arg):
        self.record("QUIT", arg)
        if self.mode == "stall-quit":
            await stall()
        await super().smtp_QUIT(arg)


async def stall():
    """Holds the session's reply for far longer than any client waits."""
    await asyncio.sleep(3600)


# What the modes that speak no SMTP send when a client connects.
RAW_GREETINGS = {
    "silent": b"",
    "garbage-greeting": b"SSH-2.0-OpenSSH_9.2p1\r\n",
    "endless-greeting": b"220-sink.localhost greets you at length\r\n" * 4000,
}


def raw_session(greeting):
    """A connection that gets the greeting, then has whatever it sends read and discarded until
    it goes away."""

    async def hold(reader, writer):
        try:
            writer.write(greeting)
            await writer.drain()
            while await reader.read(4096):
                pass
        except ConnectionError:
            pass  # the client gave up before taking it all
        finally:
            writer.close()

    return hold


async def serve(args):
    loop = asyncio.get_running_loop()
    sessions = itertools.count(1)
    handler = Recorder(args.mode)

    def new_session():
        directory = os.path.join(args.dir, "session-%04d" % next(sessions))
        return RecordingSMTP(handler, args.mode, directory)

    try:
        if args.mode in RAW_GREETINGS:
            server = await asyncio.start_server(raw_session(RAW_GREETINGS[args.mode]), args.host,
                                                args.port)
        else:
            server = await loop.create_server(new_session, args.host, args.port)
    except OSError as error:
        print("smtp_sink: cannot listen on %s:%d: %s" % (args.host, args.port, error),
              file=sys.stderr)
        return 2

    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)

    port = server.sockets[0].getsockname()[1]
    partial = args.ready + ".partial"
    write_file(partial, ("%d\n" % port).encode())
    os.rename(partial, args.ready)

    await stop.wait()
    server.close()
    return 0


def main():
    parser = argparse.ArgumentParser(description="Loopback SMTP sink for tests.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=25, help="0: any free port")
    parser.add_argument("--mode", default="normal",
                        choices=["normal", "no-ehlo", "reject-rcpt", "stall-data",
                                 "reject-data", "stall-quit", *RAW_GREETINGS])
    parser.add_argument("--dir", required=True, help="where the sessions are written")
    parser.add_argument("--ready", required=True, help="written once listening")
    args = parser.parse_args()
    sys.exit(asyncio.run(serve(args)))


if __name__ == "__main__":
    main()
