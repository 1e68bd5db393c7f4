#!/usr/bin/env python3
"""Writes a seeded, realistic set of provider listing files for the sample listings service.

Usage:
    generate_sample_data.py --root DIR [--seed N] [--channels N] [--days 14]
                            [--start YYYY-MM-DD] [--update-root]

Writes DIR/xmltv/channels.dat (one "number|name" record per channel, each ended by a line feed)
and, for the first N channels of that list (all of them by default), DIR/xmltv/<number>.dat with
--days days of back-to-back programmes from 06:00 UK time on the start date (today by default).
Every listing record has 23 fields: the first 22 each ended by "~", the last by a line feed.
The text fields carry what the grabber's text cleaner has to cope with: ISO-8859-1 accented
bytes, the odd Windows-1252 quote, character references (&amp; &#233; &#8212; &nbsp;), <i> and
<b> tags, doubled blanks, "(BST)"/"(GMT)" title markers, both cast syntaxes and run-together
cast names. Times are UK clock times, so a start date near a clock change gives programmes
whose length differs from their clock span.

--update-root also writes DIR/update/XMLTV.txt (a version record) and DIR/update/servers.txt
(a server list with one placeholder entry).

The output depends only on the seed, the start date and --days; each channel's file is drawn
from its own generator, so --channels N writes the same files as a full run, only fewer.
A --channels N above the number of named channels (for benchmarks of large selections) lists
numbered relays of them after the named ones: "BBC One 2" numbered from 3001 upward, each with
the profile of the channel it copies; the named channels' files stay the same. The
last line printed sums up the channels, listing files, programmes and bytes written.
Standard library only. The vocabulary is in sample_vocabulary.py and the programme builders
in sample_programmes.py, beside this script.

Example:
    python3 tools/generate_sample_data.py --root /tmp/sample --seed 1 --update-root
"""

import argparse
import datetime as dt
import functools
import os
import random
import re
import sys

from sample_programmes import BUILDERS, Words, series_title
from sample_vocabulary import CATEGORY, CHANNELS, DURATIONS, PROFILES, SIMPLE_TITLES, SOAPS

# ---------------------------------------------------------------------------------------------
# UK clock time. Programmes are laid out on the real (UTC) time line and written in UK clock
# time, so each length is the real duration even across a clock change.


def _last_sunday(year, month):
    day = dt.date(year, month + 1, 1) - dt.timedelta(days=1)
    return day - dt.timedelta(days=(day.weekday() + 1) % 7)


@functools.lru_cache(maxsize=None)
def _summer_time(year):
    """The UTC instants at which UK summer time begins and ends in a year."""
    return (dt.datetime.combine(_last_sunday(year, 3), dt.time(1, 0)),
            dt.datetime.combine(_last_sunday(year, 10), dt.time(1, 0)))


def uk_offset(utc):
    """Returns the UK clock offset from UTC at the naive UTC time utc."""
    spring, autumn = _summer_time(utc.year)
    return dt.timedelta(hours=1) if spring <= utc < autumn else dt.timedelta(0)


def uk_clock(utc):
    return utc + uk_offset(utc)


def utc_of_uk_clock(local):
    """The UTC time of an unambiguous UK clock time (06:00 always is one)."""
    bst = local - dt.timedelta(hours=1)
    return bst if uk_offset(bst) else local


# ---------------------------------------------------------------------------------------------
# Record text: the provider's habits with references, markup and ampersands.


def dress(words, text, markup=True):
    """Puts the occasional reference, tag, Windows quote or doubled blank into a text."""
    rng = words.rng
    if rng.random() < 0.08:
        text = text.replace(" - ", " &#8212; ", 1)
    if rng.random() < 0.06:
        text = text.replace("é", "&#233;", 1)
    if rng.random() < 0.04:
        text = text.replace("'", "&#39;", 1)
    if rng.random() < 0.03:
        text = text.replace("'", "\x92", 1)
    if rng.random() < 0.03:
        text = re.sub(r"(\d) ", r"\1&nbsp;", text, count=1)
    if rng.random() < 0.03:
        text = text.replace(". ", ".  ", 1)
    if markup and rng.random() < 0.04:
        words_in = text.split(" ")
        if len(words_in) > 4:
            i = rng.randrange(len(words_in) - 2)
            tag = rng.choice(["i", "b"])
            words_in[i] = "<%s>%s" % (tag, words_in[i])
            words_in[i + 1] = "%s</%s>" % (words_in[i + 1], tag)
            text = " ".join(words_in)
    return text


def amp(words, text):
    """Writes an ampersand as a reference, as the provider usually does."""
    return text.replace("&", "&amp;") if words.rng.random() < 0.9 else text


_REFERENCE = re.compile(r"&(amp|nbsp|#\d+|#x[0-9A-Fa-f]+);")


def settle_bare_ampersands(text):
    """Keeps a bare "&" only where no ";" follows closely enough to make it look like a
    reference; a reader would otherwise swallow the words after it."""
    if "&" not in text:
        return text
    out = []
    start = 0
    i = text.find("&")
    while i >= 0:
        if not _REFERENCE.match(text, i) and ";" in text[i + 1:i + 13]:
            out.append(text[start:i])
            out.append("&amp;")
            start = i + 1
        i = text.find("&", i + 1)
    out.append(text[start:])
    return "".join(out)


def flag(value):
    return "true" if value else "false"


def channel_setup(number, name, profile, seed, year):
    """The channel's fixed character: its own generator, series titles, soaps, news family."""
    rng = random.Random("%s:%d" % (seed, number))
    words = Words(rng)
    series = {genre: [series_title(words) for _ in range(rng.randint(3, 8))]
              for genre in ("drama", "comedy", "docs")}
    for genre, titles in SIMPLE_TITLES.items():
        series[genre] = rng.sample(titles, min(len(titles), rng.randint(3, 6)))
    if name.startswith("BBC") or profile in ("bbc1", "bbc2"):
        news = "bbc"
    elif profile == "itv" or name.startswith("ITV"):
        news = "itv"
    elif name in ("Channel 4", "More4", "E4"):
        news = "c4"
    elif name == "Five":
        news = "five"
    elif profile == "sportnews":
        news = "sport"
    else:
        news = "channel"
    return words, {"number": number, "name": name, "profile": profile, "series": series,
                   "soaps": rng.sample(SOAPS, 3), "news": news, "year": year,
                   "clock": None}  # UK clock time of the programme being built


def daypart(hour):
    if hour < 6:
        return "night"
    if hour < 9:
        return "morning"
    if hour < 17:
        return "day"
    if hour < 23:
        return "evening"
    return "late"


def choose(words, channel, local):
    """Genre and length of the programme that starts at the UK clock time local."""
    weights = dict(PROFILES[channel["profile"]][daypart(local.hour)])
    if local.weekday() == 6 and local.hour in (10, 17):
        weights["religion"] = 4
    if words.rng.random() < 0.002:
        return "tba", words.weighted(DURATIONS["tba"])
    genre = words.weighted(list(weights.items()))
    if genre == "news" and local.hour == 6 and local.minute == 0 and channel["news"] != "channel":
        return genre, words.weighted(DURATIONS["news_block"])
    if genre == "news" and channel["profile"] == "sportnews":
        return genre, words.weighted(DURATIONS["sportnews"])
    return genre, words.weighted(DURATIONS[genre])


def record(words, p, start, stop, minutes):
    """One listing record as text: 23 fields, 22 "~" separators and the line feed."""
    title = amp(words, p["title"])
    # Listings mark the odd title with its zone, and most of those that start in the hour that
    # the clocks go back through, where the clock time alone is ambiguous.
    autumn = _summer_time(start.year)[1]
    ambiguous = autumn - dt.timedelta(hours=1) <= start < autumn + dt.timedelta(hours=1)
    if words.rng.random() < (0.6 if ambiguous else 0.004):
        title += " (BST)" if uk_offset(start) else " (GMT)"
    local_start, local_stop = uk_clock(start), uk_clock(stop)
    fields = [
        dress(words, title, markup=False),
        dress(words, amp(words, p["subtitle"]), markup=False),
        amp(words, p["episode"]),
        p["year"],
        dress(words, p["director"], markup=False),
        dress(words, p["cast"], markup=False),
        flag(p["premiere"]),
        flag(p["film"]),
        flag(p["repeat"]),
        flag(p["subtitles"]),
        flag(p["widescreen"]),
        flag(p["newseries"]),
        flag(p["signed"]),
        flag(p["bw"]),
        p["stars"],
        p["cert"],
        CATEGORY[p["genre"]],
        dress(words, amp(words, p["desc"])),
        flag(p["choice"]),
        local_start.strftime("%d/%m/%Y"),
        local_start.strftime("%H:%M"),
        local_stop.strftime("%H:%M"),
        str(minutes),
    ]
    for i in (0, 1, 2, 4, 5, 17):
        fields[i] = settle_bare_ampersands(fields[i])
    for field in fields:
        if "~" in field or "\n" in field:
            raise AssertionError("separator inside a field: %r" % field)
    return "~".join(fields) + "\n"


def channel_listing(number, name, profile, seed, start_date, days):
    """The whole listing file of one channel, and its programme count."""
    words, channel = channel_setup(number, name, profile, seed, start_date.year)
    start = utc_of_uk_clock(dt.datetime.combine(start_date, dt.time(6, 0)))
    end = start + dt.timedelta(days=days)
    lines = []
    t = start
    while t < end:
        local = uk_clock(t)
        genre, minutes = choose(words, channel, local)
        channel["clock"] = local
        p = BUILDERS[genre](words, channel, minutes)
        p["signed"] = p["repeat"] and words.rng.random() < 0.1
        stop = t + dt.timedelta(minutes=minutes)
        lines.append(record(words, p, t, stop, minutes))
        t = stop
    return "".join(lines).encode("latin-1"), len(lines)


def write_bytes(path, data):
    with open(path, "wb") as out:
        out.write(data)


def write_update_root(root):
    update = os.path.join(root, "update")
    os.makedirs(update, exist_ok=True)
    write_bytes(os.path.join(update, "XMLTV.txt"),
                b"Quibrel;http://www.quibrel.org/news.html;XMLTV;2.17L;"
                b"http://www.quibrel.org/download.html;")
    # Entries follow one another with no line breaks; the test that serves this list writes its
    # own loopback address in place of the placeholder.
    write_bytes(os.path.join(update, "servers.txt"), b"http://127.0.0.1:8080;")


def iso_date(text):
    try:
        return dt.datetime.strptime(text, "%Y-%m-%d").date()
    except ValueError:
        raise argparse.ArgumentTypeError("not a date of the form YYYY-MM-DD: %r" % text)


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Writes sample provider listing files.")
    parser.add_argument("--root", required=True, help="directory that receives xmltv/")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--channels", type=int, default=None,
                        help="write listing files for the first N channels (default: all)")
    parser.add_argument("--days", type=int, default=14)
    parser.add_argument("--start", type=iso_date, default=None,
                        help="first day, YYYY-MM-DD (default: today)")
    parser.add_argument("--update-root", action="store_true",
                        help="also write update/XMLTV.txt and update/servers.txt")
    args = parser.parse_args(argv)
    if args.days < 1:
        parser.error("--days must be at least 1")
    if args.channels is not None and args.channels < 0:
        parser.error("--channels must not be negative")
    return args


def channel_table(wanted):
    """The named channels, then as many numbered relays of them as a larger --channels asks for."""
    table = list(CHANNELS)
    for i in range(max(0, (wanted or 0) - len(CHANNELS))):
        number, name, profile = CHANNELS[i % len(CHANNELS)]
        table.append((3001 + i, "%s %d" % (name, i // len(CHANNELS) + 2), profile))
    return table


def main(argv):
    args = parse_args(argv)
    channels = channel_table(args.channels)
    start_date = args.start or dt.date.today()
    xmltv = os.path.join(args.root, "xmltv")
    os.makedirs(xmltv, exist_ok=True)
    channel_list = "".join("%d|%s\n" % (number, name) for number, name, _ in channels)
    channel_bytes = channel_list.encode("latin-1")
    write_bytes(os.path.join(xmltv, "channels.dat"), channel_bytes)
    total_bytes = len(channel_bytes)
    count = len(channels) if args.channels is None else min(args.channels, len(channels))
    programmes = 0
    for number, name, profile in channels[:count]:
        data, n = channel_listing(number, name, profile, args.seed, start_date, args.days)
        write_bytes(os.path.join(xmltv, "%d.dat" % number), data)
        programmes += n
        total_bytes += len(data)
    if args.update_root:
        write_update_root(args.root)
    print("%d channels listed, %d listing files, %d programmes, %d bytes (seed %d, from %s, "
          "%d days)" % (len(channels), count, programmes, total_bytes, args.seed,
                        start_date.isoformat(), args.days))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
