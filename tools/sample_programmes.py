"""The programme builders of the sample listings: for a genre, the text fields of one
programme, drawn from a channel's own generator (Words) and the fixed vocabulary.

Each builder returns a dict of the record's text fields and flags; generate_sample_data.py lays
the programmes out in time and writes the records.
"""

import re

from sample_vocabulary import (ADJECTIVES, CERTIFICATES, EPISODE_TITLES, FILM_KINDS, FIRST_NAMES,
                               FOODS, GENERIC_SENTENCES, NEWS_TITLES, NOUNS, PLACES, ROLES,
                               SENTENCES, SPORT_EVENTS, SURNAMES, TEAMS, TOPICS)

# ---------------------------------------------------------------------------------------------
# Names, places and sentences.


class Words:
    """Draws names, places and sentences for one channel from its own generator."""

    def __init__(self, rng):
        self.rng = rng

    def pick(self, items):
        return self.rng.choice(items)

    def weighted(self, pairs):
        values, weights = zip(*pairs)
        return self.rng.choices(values, weights)[0]

    def name(self):
        return "%s %s" % (self.pick(FIRST_NAMES), self.pick(SURNAMES))

    def price(self):
        return self.pick(["£250,000", "£1.2 million", "£35", "£19.99", "£500", "£125,000",
                          "£49.50", "£10,000"])

    def fill(self, template, extra=None):
        values = extra or {}

        def one(match):
            key = match.group(1)
            if key in values:
                return values[key]
            return {
                "name": self.name, "first": lambda: self.pick(FIRST_NAMES),
                "surname": lambda: self.pick(SURNAMES), "place": lambda: self.pick(PLACES),
                "food": lambda: self.pick(FOODS), "topic": lambda: self.pick(TOPICS),
                "team": lambda: self.pick(TEAMS), "price": self.price,
                "n": lambda: str(self.rng.randint(1, 5)), "role": lambda: self.pick(ROLES),
                "kind": lambda: self.pick(FILM_KINDS),
                "kind_cap": lambda: self.pick(FILM_KINDS).capitalize(),
            }[key]()

        return re.sub(r"\{(\w+)\}", one, template)

    def description(self, genre, extra=None, lead=""):
        """A description of 100 to 380 characters built from the genre's sentences; the
        references and tags added later keep it within about 400 bytes."""
        target = self.rng.randint(100, 380)
        pool = SENTENCES[genre][:]
        self.rng.shuffle(pool)
        text = lead
        for template in pool + GENERIC_SENTENCES:
            sentence = self.fill(template, extra)
            candidate = (text + " " + sentence).strip()
            if len(candidate) > 380:
                continue
            text = candidate
            if len(text) >= target:
                break
        while len(text) < 100:
            text = (text + " " + self.pick(GENERIC_SENTENCES)).strip()
        return text


def role_cast(words, count, trailing_bar=False):
    roles = words.rng.sample(ROLES, count)
    entries = ["%s*%s" % (role, words.name()) for role in roles]
    return "|".join(entries) + ("|" if trailing_bar else "")


def name_cast(words, count):
    return ", ".join(words.name() for _ in range(count))


def run_together_cast(words):
    """One long name: two or three presenters written without separators."""
    return " ".join(words.name() for _ in range(words.rng.randint(2, 3)))


# ---------------------------------------------------------------------------------------------
# Programme builders. Each returns a dict of the record's text fields; the schedule adds the
# times.


def series_title(words):
    form = words.rng.randrange(5)
    if form == 0:
        return "The %s %s" % (words.pick(ADJECTIVES), words.pick(NOUNS))
    if form == 1:
        return "%s %s" % (words.pick(SURNAMES), words.pick(["Investigates", "& Son", "Mysteries",
                                                              "of the Yard", "QC"]))
    if form == 2:
        return "%s Street" % words.pick(SURNAMES)
    if form == 3:
        return "%s Road" % words.pick([noun for noun in NOUNS if noun != "Road"])
    return "%s %s" % (words.pick(ADJECTIVES), words.pick(NOUNS))


def episode_fields(words, parts):
    """Fields 2 and 3 for an episode of a series of the given length."""
    n = words.rng.randint(1, parts)
    style = words.rng.random()
    title = words.pick(EPISODE_TITLES)
    if style < 0.35:
        return "", "%d/%d - %s" % (n, parts, title)
    if style < 0.7:
        return title, "%d/%d" % (n, parts)
    if style < 0.85:
        return "", "%d/%d" % (n, parts)
    if style < 0.9:
        return "", words.pick(["Special", "Christmas Special", "Best Of"])
    return title, ""


def base(genre, title):
    return {"genre": genre, "title": title, "subtitle": "", "episode": "", "year": "",
            "director": "", "cast": "", "premiere": False, "film": False,
            "repeat": False, "subtitles": True, "widescreen": True, "newseries": False,
            "signed": False, "bw": False, "stars": "", "cert": "", "desc": "", "choice": False}


def make_news(words, channel, minutes):
    family = channel["news"]
    if minutes >= 120:
        title = {"bbc": "Breakfast", "itv": "GMTV", "c4": "The Morning Programme",
                 "five": "Five News Early"}.get(family, "News Through the Night")
    elif minutes == 5:
        title = "Weather"
    else:
        hour = channel["clock"].hour
        title = words.pick([t for t, first, last in NEWS_TITLES[family] if first <= hour <= last])
    p = base("news", title)
    cast = words.rng.random()
    if cast < 0.5:
        p["cast"] = name_cast(words, words.rng.randint(1, 2))
    elif cast < 0.56:
        p["cast"] = run_together_cast(words)
    p["desc"] = words.description("news")
    p["widescreen"] = words.rng.random() < 0.8
    return p


def make_soap(words, channel, minutes):
    p = base("soap", words.pick(channel["soaps"]))
    p["cast"] = role_cast(words, words.rng.randint(3, 6), words.rng.random() < 0.05)
    p["repeat"] = words.rng.random() < 0.3
    p["desc"] = words.description("soap")
    if words.rng.random() < 0.15:
        p["subtitle"] = "Omnibus" if minutes >= 60 else ""
    return p


def make_series(words, channel, minutes, genre, parts_choice):
    p = base(genre, words.pick(channel["series"][genre]))
    p["subtitle"], p["episode"] = episode_fields(words, words.pick(parts_choice))
    if words.rng.random() < 0.7:
        p["cast"] = role_cast(words, words.rng.randint(2, 5), words.rng.random() < 0.05)
    elif words.rng.random() < 0.6:
        p["cast"] = name_cast(words, words.rng.randint(2, 4))
    if genre == "drama" and words.rng.random() < 0.3:
        p["director"] = words.name()
    p["repeat"] = words.rng.random() < 0.45
    p["newseries"] = p["episode"].startswith("1/")
    lead = "<b>New series.</b>" if p["newseries"] and words.rng.random() < 0.3 else ""
    p["desc"] = words.description(genre, lead=lead)
    if genre == "comedy" and words.rng.random() < 0.08:
        p["year"] = str(words.rng.randint(1962, 1979))
        p["bw"] = p["year"] < "1970"
        p["widescreen"] = False
    return p


def make_docs(words, channel, minutes):
    p = base("docs", words.pick(channel["series"]["docs"]))
    p["subtitle"], p["episode"] = episode_fields(words, words.pick([3, 4, 6, 8, 10]))
    if words.rng.random() < 0.5:
        p["cast"] = words.name()
    elif words.rng.random() < 0.1:
        p["cast"] = "Narrator*%s" % run_together_cast(words)
    p["repeat"] = words.rng.random() < 0.5
    p["desc"] = words.description("docs")
    return p


def film_title(words):
    form = words.rng.randrange(6)
    if form == 0:
        return "The %s %s" % (words.pick(ADJECTIVES), words.pick(NOUNS))
    if form == 1:
        return "%s of the %s" % (words.pick(NOUNS), words.pick(NOUNS))
    if form == 2:
        return "Night Train to %s" % words.pick(PLACES).replace("the ", "")
    if form == 3:
        return "%s & %s" % (words.pick(FIRST_NAMES), words.pick(FIRST_NAMES))
    if form == 4:
        noun = words.pick(NOUNS)
        article = "An" if noun[0] in "AEIOU" else "A"
        return "%s %s in %s" % (article, noun, words.pick(PLACES).replace("the ", ""))
    return "%s %s" % (words.pick(ADJECTIVES), words.pick(NOUNS))


def make_film(words, channel, minutes):
    p = base("film", film_title(words))
    old = channel["profile"] == "oldfilms"
    # Film channels lean towards recent films; the classics channel shows old ones only.
    if old:
        year = words.rng.randint(1933, 1969)
    else:
        year = int(words.rng.triangular(1945, channel["year"], channel["year"] - 3))
        if words.rng.random() < 0.15:
            year = channel["year"] - words.rng.randint(1, 2)
    p["year"] = str(year)
    p["film"] = True
    p["director"] = words.name()
    if words.rng.random() < 0.8:
        p["cast"] = role_cast(words, words.rng.randint(3, 6))
    else:
        p["cast"] = name_cast(words, words.rng.randint(2, 4))
    p["cert"] = words.pick(CERTIFICATES) if year > 1970 else words.pick(["U", "PG", "PG", "12"])
    p["stars"] = str(words.weighted([(1, 1), (2, 3), (3, 5), (4, 4), (5, 1)]))
    p["premiere"] = year >= channel["year"] - 2 and words.rng.random() < 0.4
    p["repeat"] = not p["premiere"] and words.rng.random() < 0.6
    p["bw"] = year < 1958 and words.rng.random() < 0.85
    p["widescreen"] = year > 1985 or words.rng.random() < 0.3
    p["choice"] = p["stars"] in ("4", "5") and words.rng.random() < 0.3
    kind = words.pick(FILM_KINDS)
    extra = {"kind": kind, "kind_cap": kind.capitalize(),
             "director": p["director"]}
    lead = ""
    if words.rng.random() < 0.1:
        lead = "<i>%s</i> (%d)." % (p["title"], year)
    p["desc"] = words.description("film", extra, lead)
    return p


def make_sport(words, channel, minutes):
    title, sub = words.pick(SPORT_EVENTS)
    p = base("sport", title)
    if sub:
        p["subtitle"] = words.fill(sub)
    p["cast"] = name_cast(words, words.rng.randint(1, 3)) if words.rng.random() < 0.6 else ""
    if not p["cast"] and words.rng.random() < 0.15:
        p["cast"] = run_together_cast(words)
    p["repeat"] = words.rng.random() < 0.25
    p["desc"] = words.description("sport")
    return p


def make_children(words, channel, minutes):
    p = base("children", words.pick(channel["series"]["children"]))
    p["subtitle"], p["episode"] = episode_fields(words, words.pick([13, 26, 26, 40, 52]))
    if words.rng.random() < 0.4:
        p["cast"] = role_cast(words, words.rng.randint(1, 3))
    p["repeat"] = words.rng.random() < 0.6
    p["desc"] = words.description("children")
    return p


def make_simple(genre):
    def make(words, channel, minutes):
        p = base(genre, words.pick(channel["series"][genre]))
        if words.rng.random() < 0.3:
            p["subtitle"], p["episode"] = episode_fields(words, words.pick([6, 8, 10, 20]))
        if words.rng.random() < 0.6:
            p["cast"] = name_cast(words, words.rng.randint(1, 3))
        elif words.rng.random() < 0.1:
            p["cast"] = run_together_cast(words)
        p["repeat"] = words.rng.random() < 0.4
        p["desc"] = words.description(genre)
        if genre in ("shopping", "parliament"):
            p["subtitles"] = words.rng.random() < 0.2
        return p

    return make


def make_tba(words, channel, minutes):
    p = base("tba", words.pick(["To Be Announced", "Film To Be Announced"]))
    p["desc"] = words.description("tba")
    p["subtitles"] = False
    return p


BUILDERS = {
    "news": make_news,
    "soap": make_soap,
    "drama": lambda w, c, m: make_series(w, c, m, "drama", [3, 4, 6, 6, 8, 13]),
    "comedy": lambda w, c, m: make_series(w, c, m, "comedy", [6, 6, 7, 8, 13]),
    "docs": make_docs,
    "film": make_film,
    "sport": make_sport,
    "children": make_children,
    "lifestyle": make_simple("lifestyle"),
    "food": make_simple("food"),
    "entertainment": make_simple("entertainment"),
    "music": make_simple("music"),
    "religion": make_simple("religion"),
    "shopping": make_simple("shopping"),
    "parliament": make_simple("parliament"),
    "tba": make_tba,
}
