"""The fixed vocabulary of the sample listings: the channel list, the word pools and sentences
that programme texts are drawn from, the schedule profiles, the programme lengths, the
categories and the title pools of the simple genres.

Plain data, read by generate_sample_data.py and sample_programmes.py; nothing here draws at
random, so the generated files depend only on the seed and the dates.
"""

# ---------------------------------------------------------------------------------------------
# Channels: (number, name, schedule profile). The first ten are the main UK networks; names are
# written exactly as they go into channels.dat (8-bit, colons and one "|" left as they are).

CHANNELS = [
    (92, "BBC One", "bbc1"),
    (105, "BBC Two", "bbc2"),
    (26, "ITV1", "itv"),
    (132, "Channel 4", "c4"),
    (134, "Five", "five"),
    (45, "BBC Three", "youth"),
    (47, "BBC Four", "arts"),
    (48, "BBC News 24", "news"),
    (482, "CBBC", "kids"),
    (483, "CBeebies", "preschool"),
    (185, "ITV2", "youth"),
    (1859, "ITV3", "drama"),
    (1961, "ITV4", "men"),
    (158, "E4", "youth"),
    (1161, "E4 +1", "youth"),
    (1959, "More4", "arts"),
    (160, "Film4", "films"),
    (213, "Sky One", "ent"),
    (214, "Sky Two", "ent"),
    (1963, "Sky Three", "ent"),
    (256, "Sky News", "news"),
    (248, "Sky Sports 1", "sport"),
    (249, "Sky Sports 2", "sport"),
    (250, "Sky Sports 3", "sport"),
    (1039, "Sky Sports News", "sportnews"),
    (237, "Sky Movies: Premiere", "films"),
    (238, "Sky Movies: Comedy", "films"),
    (239, "Sky Movies: Action/Thriller", "films"),
    (240, "Sky Movies: Drama", "films"),
    (241, "Sky Movies: Classics", "oldfilms"),
    (288, "UKTV Gold", "drama"),
    (289, "UKTV Gold +1", "drama"),
    (290, "UKTV G2", "youth"),
    (292, "UKTV Style", "lifestyle"),
    (293, "UKTV Food", "food"),
    (294, "UKTV History", "docs"),
    (295, "UKTV Documentary", "docs"),
    (296, "UKTV People", "docs"),
    (297, "UKTV Drama", "drama"),
    (298, "UKTV Bright Ideas", "lifestyle"),
    (184, "Living", "ent"),
    (1986, "Living +1", "ent"),
    (37, "Bravo", "men"),
    (60, "Challenge", "quiz"),
    (201, "Paramount Comedy", "comedy"),
    (202, "Paramount Comedy 2", "comedy"),
    (147, "Hallmark", "drama"),
    (211, "Sci-Fi", "drama"),
    (122, "Discovery Channel", "docs"),
    (123, "Discovery Science", "docs"),
    (125, "Discovery Home & Health", "lifestyle"),
    (5, "Animal Planet", "docs"),
    (1185, "National Geographic", "docs"),
    (2046, "Nat Geo Wild", "docs"),
    (156, "The History Channel", "docs"),
    (1990, "The Biography Channel", "docs"),
    (1832, "Crime & Investigation", "docs"),
    (131, "Eurosport", "sport"),
    (1837, "Eurosport 2", "sport"),
    (1897, "Setanta Sports 1", "sport"),
    (1015, "Extreme Sports", "sport"),
    (271, "Motors TV", "men"),
    (34, "At The Races", "sport"),
    (129, "Disney Channel", "kids"),
    (1131, "Toon Disney", "kids"),
    (1132, "Playhouse Disney", "preschool"),
    (229, "Nickelodeon", "kids"),
    (1864, "Nick Jr", "preschool"),
    (1865, "Nicktoons", "kids"),
    (88, "Cartoon Network", "kids"),
    (46, "Boomerang", "kids"),
    (1997, "CITV", "kids"),
    (1998, "Pop", "kids"),
    (1999, "Tiny Pop", "preschool"),
    (215, "MTV", "youth"),
    (2040, "MTV Hits", "music"),
    (286, "VH1", "music"),
    (1826, "Kerrang!", "music"),
    (1827, "Kiss", "music"),
    (1828, "The Box", "music"),
    (1829, "Smash Hits", "music"),
    (1830, "Magic", "music"),
    (43, "BBC Parliament", "parliament"),
    (82, "CNN", "news"),
    (83, "CNBC Europe", "news"),
    (1891, "Bloomberg", "news"),
    (2113, "Al Jazeera English", "news"),
    (1940, "Euronews", "news"),
    (261, "S4C", "itv"),
    (2119, "S4C2", "parliament"),
    (1984, "RTE One", "bbc1"),
    (1985, "RTE Two", "youth"),
    (2052, "TG4", "itv"),
    (1935, "Teachers' TV", "docs"),
    (1936, "Community Channel", "docs"),
    (196, "Men & Motors", "men"),
    (300, "Travel Channel", "lifestyle"),
    (281, "QVC", "shopping"),
    (2100, "Sky Box Office 1|Events", "films"),
    (2141, "Ciné Europe", "films"),
]

# ---------------------------------------------------------------------------------------------
# Word pools. Accented names are written as Python text and end up as single ISO-8859-1 bytes.

FIRST_NAMES = [
    "Alan", "Alice", "Andrew", "Anna", "Barbara", "Ben", "Brian", "Carol", "Catherine",
    "Charlotte", "Chris", "Claire", "Colin", "Daniel", "David", "Denise", "Edward", "Eleanor",
    "Emma", "Fiona", "Frances", "Gareth", "Geoffrey", "Gillian", "Graham", "Hannah", "Helen",
    "Ian", "Jack", "James", "Jane", "Jennifer", "John", "Julia", "Karen", "Kate", "Keith",
    "Laura", "Liam", "Lucy", "Margaret", "Mark", "Martin", "Mary", "Matthew", "Michael",
    "Nicholas", "Nigel", "Olivia", "Patrick", "Paul", "Peter", "Philip", "Rachel", "Richard",
    "Robert", "Rosemary", "Ruth", "Sally", "Sarah", "Simon", "Sophie", "Stephen", "Susan",
    "Thomas", "Timothy", "Victoria", "William", "Zoë", "Renée", "José", "Hélène", "Agnès",
    "Jürgen", "Søren", "Siân", "Seán", "Chloé", "Noël", "Björn", "Begoña",
]

SURNAMES = [
    "Adams", "Ashworth", "Bailey", "Barker", "Bennett", "Bishop", "Bradley", "Brooks",
    "Carter", "Chapman", "Clarke", "Collins", "Cooper", "Crawford", "Davies", "Dawson",
    "Dixon", "Edwards", "Ellis", "Fletcher", "Foster", "Gibson", "Graham", "Griffiths",
    "Hall", "Harding", "Harris", "Hayes", "Hughes", "Hunter", "Jenkins", "Kelly", "Kennedy",
    "Lambert", "Lawson", "Lloyd", "Marshall", "Mason", "Matthews", "Mitchell", "Moore",
    "Morgan", "Murray", "Newman", "O'Brien", "O'Connor", "Owen", "Palmer", "Parker",
    "Pearson", "Porter", "Price", "Reid", "Richards", "Robertson", "Russell", "Saunders",
    "Shaw", "Simpson", "Spencer", "Stevens", "Sutton", "Taylor", "Thornton", "Turner",
    "Walsh", "Ward", "Watson", "Webb", "Wells", "Whitaker", "Wilkinson", "Wright", "Young",
    "Müller", "Lefèvre", "Doré", "Brontë", "Núñez", "Ferré", "Åkesson", "Châtelain",
    "Gonçalves", "Dubois",
]

PLACES = [
    "Manchester", "Leeds", "Glasgow", "Cardiff", "Belfast", "Bristol", "Norwich", "Cornwall",
    "the Yorkshire Dales", "the Lake District", "Edinburgh", "Liverpool", "Brighton", "Dover",
    "the Highlands", "Montréal", "Zürich", "Köln", "Málaga", "Provence", "São Paulo",
    "Besançon", "Reykjavík", "Tromsø", "Genève", "the Côte d'Azur", "Kraków",
]

ROLES = [
    "DI Jack Reid", "DS Kate Fletcher", "Dr Helen Moore", "Tom", "Sally", "Frank", "Mrs Bailey",
    "The Doctor", "Captain Hayes", "Inspector Lambert", "Maggie", "Eddie", "Gran", "Sister Ruth",
    "Mr Price", "Lady Ashworth", "Sir Edward", "Nick", "Jo", "Danny", "Rosie", "PC Dawson",
    "Father Collins", "Uncle Bill", "Marie-Thérèse", "Herr Müller", "Narrator", "Colonel Webb",
    "Professor Thornton", "Young Harry", "Clara", "Vince", "Dot", "Ruby", "Jake",
]

ADJECTIVES = [
    "Silent", "Last", "Hidden", "Dark", "Long", "Broken", "Golden", "Cold", "Lost", "Secret",
    "Burning", "Final", "Distant", "Wild", "Quiet", "Crimson", "Empty", "Bitter", "Forgotten",
]

NOUNS = [
    "Harbour", "Witness", "Summer", "Road", "Frontier", "Garden", "Inheritance", "Tide",
    "Crossing", "Verdict", "House", "Shadow", "Season", "Promise", "Station", "Valley",
    "Letter", "Storm", "Game", "Mountain", "Mirror", "Orchard", "Affair", "Journey",
]

EPISODE_TITLES = [
    "The Return", "Old Friends", "Pilot", "A Change of Heart", "Blood Ties", "The Long Night",
    "Homecoming", "Under Pressure", "Dead Reckoning", "The Visitor", "Second Chances",
    "Fault Lines", "Crossroads", "Out of Time", "The Wedding", "Ghosts", "Déjà Vu",
    "Fish & Chips", "The Great Escape", "Safe Harbour", "Endgame", "Café Society",
    "Night Shift", "Sins of the Father", "Moving On", "Best Laid Plans", "The Reckoning",
]

SOAPS = [
    "EastEnders", "Coronation Street", "Emmerdale", "Hollyoaks", "Neighbours", "Home and Away",
    "Doctors", "The Bill", "Holby City", "Casualty", "River City", "Pobol y Cwm", "Fair City",
]

# News titles by channel family, each with the first and last hour of the day it may start in.
NEWS_TITLES = {
    "bbc": [("BBC News", 0, 23), ("Breakfast", 6, 8), ("BBC News at One", 13, 13),
            ("BBC News at Six", 18, 18), ("BBC News at Ten", 22, 22), ("Newsnight", 22, 23),
            ("Regional News and Weather", 7, 22), ("Working Lunch", 12, 13),
            ("The Politics Show", 11, 12), ("World News Today", 19, 20)],
    "itv": [("ITV News", 0, 23), ("GMTV", 6, 8), ("ITV Lunchtime News", 12, 13),
            ("ITV Evening News", 18, 18), ("ITV News at Ten", 22, 22),
            ("Regional News", 7, 22), ("ITV Nightly News", 0, 4)],
    "c4": [("Channel 4 News", 12, 20), ("More4 News", 19, 21), ("The Morning Programme", 6, 8),
           ("Channel 4 News Summary", 0, 23)],
    "five": [("Five News", 6, 23), ("Five News Update", 0, 23), ("Five News at Noon", 12, 12),
             ("Five News Early", 6, 8)],
    "sport": [("Sports News", 0, 23), ("Sports Headlines", 0, 23), ("Football First", 17, 22),
              ("Transfer Talk", 9, 20), ("Golf Night", 21, 23), ("Sportsline", 6, 23)],
    "channel": [("News", 0, 23), ("News Headlines", 0, 23), ("Business News", 6, 18),
                ("World News", 0, 23), ("The World Today", 6, 10), ("Newsday", 0, 5),
                ("Asia Today", 0, 4), ("Market Watch", 9, 17), ("Hardtalk", 3, 23),
                ("Click", 10, 22), ("Dateline London", 11, 13), ("The Week Ahead", 19, 23),
                ("Newshour", 12, 21), ("Sports Desk", 6, 23)],
}

SPORT_EVENTS = [
    ("Live Premier League Football", "{team} v {team}"),
    ("Match of the Day", "Highlights of {team} v {team}"),
    ("Football Focus", ""),
    ("Live Championship Football", "{team} v {team}"),
    ("Snooker: UK Championship", "Quarter-final"),
    ("Test Cricket", "England v Australia: Day {n}"),
    ("Rugby Union: Six Nations", "Wales v France"),
    ("Tennis: Masters Cup", "Semi-final"),
    ("Racing from Cheltenham", ""),
    ("Darts: World Championship", "Round {n}"),
    ("Formula 1: Grand Prix", "Qualifying"),
    ("Boxing: Fight Night", ""),
    ("Golf: European Tour", "Round {n}"),
    ("Ski Sunday", ""),
    ("Cycling: Tour de France", "Stage {n}"),
    ("Athletics: Grand Prix", ""),
    ("Rugby League: Super League", "Leeds v Wigan"),
]

TEAMS = [
    "Arsenal", "Chelsea", "Liverpool", "Everton", "Aston Villa", "Newcastle", "Tottenham",
    "Manchester United", "Manchester City", "West Ham", "Bolton", "Blackburn", "Fulham",
    "Middlesbrough", "Reading", "Portsmouth", "Sunderland", "Wigan", "Derby", "Birmingham",
]

FOODS = [
    "crème brûlée", "a soufflé", "pâté de campagne", "bouillabaisse", "a Sunday roast",
    "crêpes", "jerk chicken", "a Victoria sponge", "gnocchi", "steak frites", "paella",
    "smoked haddock", "lamb tagine", "sticky toffee pudding", "café gourmand", "a purée of peas",
]

TOPICS = [
    "the Roman army", "the Tudors", "the Blitz", "climate change", "the human brain",
    "the Industrial Revolution", "deep-sea creatures", "the Apollo missions", "ancient Egypt",
    "the Norman Conquest", "volcanoes", "migrating birds", "the railway age", "the Cold War",
    "the Amazon rainforest", "the history of medicine", "Napoléon", "the Brontë sisters",
]

CERTIFICATES = ["U", "PG", "PG", "12", "12", "12A", "15", "15", "15", "18"]

FILM_KINDS = ["thriller", "comedy", "drama", "western", "romantic comedy", "war drama",
              "science-fiction adventure", "crime caper", "horror", "musical", "period drama"]

# ---------------------------------------------------------------------------------------------
# Description sentences by genre. Placeholders: {name} a full name, {first}, {surname}, {place},
# {food}, {topic}, {team}, {price}, {n}, {kind}, {kind_cap}, {role}; a film's sentences also get
# {director}, its own director.

SENTENCES = {
    "news": [
        "The latest national and international news, with reports from BBC correspondents "
        "around the world.",
        "Presented by {name}, with the latest weather forecast and sports headlines.",
        "Including a report from {place} on the rising cost of housing.",
        "Followed by regional news and weather where you live.",
        "{name} interviews the minister about the government's plans for schools - and asks "
        "what they will cost.",
        "News, sport, business and the weather, plus a look at tomorrow's front pages.",
        "Analysis of the day's events, with interviews and debate.",
        "The markets react to the latest figures from the Bank of England.",
    ],
    "soap": [
        "{first} has a difficult decision to make, and {role} is not happy about it.",
        "Tensions rise at the café when {first} turns up unannounced.",
        "{first} finally tells {role} the truth - but is it too late?",
        "A surprise visitor from {place} throws the Square into turmoil.",
        "Meanwhile, the pub quiz takes an unexpected turn.",
        "{first} plans a surprise party, and everyone is sworn to secrecy.",
        "Wedding bells are ringing, but not everyone is celebrating.",
        "There is bad news at the garage, and {first} is forced to think again.",
    ],
    "drama": [
        "{role} investigates the death of a young woman whose body is found near {place}.",
        "A routine case turns personal when an old friend of {role} becomes the prime suspect.",
        "Period drama set in {place} in the 1920s.",
        "{first} struggles to keep the family together after a shocking revelation.",
        "The team is stretched to breaking point by a major incident on the motorway.",
        "Concluding part of the gripping thriller, starring {name}.",
        "A letter from the past threatens everything {first} has worked for.",
        "Cracks begin to show in the partnership, and a decision made years ago comes back to "
        "haunt them.",
        "New series of the drama, starring {name} and {name}.",
    ],
    "comedy": [
        "Sitcom about a hapless estate agent in {place}.",
        "{first} is convinced the new neighbours are spies.",
        "Classic comedy, with {name} as the long-suffering {role}.",
        "A disastrous dinner party leaves {first} with egg on the face - and on the carpet.",
        "Stand-up comedy from the Edinburgh Festival, introduced by {name}.",
        "The sketch show returns, with more characters and catchphrases.",
        "{first} books a cheap holiday to {place}, and it is every bit as bad as expected.",
    ],
    "docs": [
        "{name} explores {topic}, travelling from {place} to the far corners of Europe.",
        "The series that takes a fresh look at {topic} continues.",
        "Using dramatic reconstruction and expert interviews, the programme tells the story of "
        "{topic}.",
        "Narrated by {name}.",
        "Cameras follow a team of vets in {place} through their busiest month of the year.",
        "How did a small town in {place} become the centre of the world's attention?",
        "The final part looks at the legacy of {topic}.",
        "With contributions from historians, scientists and the people who were there.",
    ],
    "film": [
        "{kind_cap} starring {name} and {name}.",
        "A retired detective is drawn back for one last case in {place}.",
        "A young woman inherits a crumbling mansion in {place} - and the secrets that come "
        "with it.",
        "Two strangers meet on a night train from {place}, and neither is quite who they seem.",
        "Stylish {kind} from director {director}.",
        "Oscar-nominated {kind} based on the best-selling novel.",
        "A small-town sheriff takes on a ruthless land baron.",
        "The story of a jazz musician's rise and fall in 1950s {place}.",
        "Remake of the 1950s classic, with a twist in the tale.",
        "{name} won a Bafta for the role of {role}.",
    ],
    "sport": [
        "Live coverage, with commentary from {name} and {name}.",
        "{name} presents coverage of the day's action.",
        "Action from {place}, where the top seeds are in action.",
        "Plus highlights of the rest of the weekend's games.",
        "All the goals, the talking points and the post-match reaction.",
        "Can {team} keep their unbeaten run going?",
    ],
    "children": [
        "Animated adventures of a mischievous cat and his friends.",
        "{first} and the gang build a raft to cross the river.",
        "Magazine show packed with music, games and competitions.",
        "The puppet friends learn about sharing.",
        "Drama series about a group of friends at a school in {place}.",
        "Fun and games with {name}.",
        "The crew set sail for a mysterious island in search of treasure.",
    ],
    "lifestyle": [
        "{name} helps a couple from {place} find a home in the country with a budget of {price}.",
        "The team transforms a tired back garden in just two days.",
        "Antiques experts visit {place}, where a vase bought for {price} turns out to be a "
        "rare find.",
        "Property series following buyers hunting for a place in the sun.",
        "Tips for keeping fit and eating well, with {name}.",
        "A family from {place} tries to live without plastic for a month.",
    ],
    "food": [
        "{name} cooks {food} and {food}.",
        "The chef travels to {place} in search of the perfect {food}.",
        "Four amateur cooks compete to impress the judges with {food}.",
        "Simple recipes for the week ahead, including {food}.",
        "A masterclass in French cooking, from the basics to {food}.",
    ],
    "entertainment": [
        "{name} hosts the quiz in which contestants can win up to {price}.",
        "Celebrity chat show with music and guests including {name}.",
        "The talent contest reaches the live finals.",
        "Light-hearted panel game, with team captains {name} and {name}.",
        "Hidden-camera pranks and practical jokes.",
        "Saturday-night entertainment, live from {place}.",
    ],
    "music": [
        "Non-stop music videos from the biggest names in pop.",
        "The week's top 40 singles, counted down by {name}.",
        "Classic tracks from the 1980s.",
        "Live set recorded at the festival in {place}.",
        "Rock, indie and metal, with interviews and exclusive sessions.",
        "Requests and dedications, introduced by {name}.",
    ],
    "religion": [
        "{name} visits {place} for a celebration of hymns and worship.",
        "Reflections on faith and everyday life.",
        "Sunday service from a parish church in {place}.",
    ],
    "shopping": [
        "Jewellery, fashion and beauty bargains, with presenter {name}.",
        "Kitchenware and gadgets at low prices - call now to order.",
        "Today's special value is just {price}.",
    ],
    "parliament": [
        "Live coverage of proceedings in the House of Commons.",
        "Questions to the Secretary of State, followed by a statement.",
        "Committee hearing on the future of public transport in {place}.",
        "Highlights of the week in the Lords.",
    ],
    "tba": ["Details to be announced."],
}

GENERIC_SENTENCES = [
    "In stereo.", "Also in HD.", "Contains strong language.", "Some scenes may upset viewers.",
    "Last in the series.", "Part of a season of programmes.", "With subtitles.",
    "Signed for the deaf.",
]

# ---------------------------------------------------------------------------------------------
# Schedule profiles: genre weights by part of the day. Dayparts: night 00-06, morning 06-09,
# day 09-17, evening 17-23, late 23-24.

DAYPARTS = ("night", "morning", "day", "evening", "late")


def _profile(night, morning, day, evening, late=None):
    return dict(zip(DAYPARTS, (night, morning, day, evening, late or night)))


PROFILES = {
    "bbc1": _profile({"news": 6, "film": 2, "docs": 1},
                     {"news": 10},
                     {"news": 3, "lifestyle": 4, "drama": 2, "children": 3, "soap": 1,
                      "entertainment": 2},
                     {"news": 3, "soap": 3, "drama": 3, "comedy": 2, "docs": 2,
                      "entertainment": 2, "sport": 1},
                     {"news": 3, "film": 2, "comedy": 1, "sport": 1}),
    "bbc2": _profile({"parliament": 3, "docs": 2, "film": 2},
                     {"children": 6, "news": 2},
                     {"docs": 3, "lifestyle": 3, "sport": 2, "film": 2, "news": 1,
                      "children": 2},
                     {"docs": 4, "comedy": 3, "food": 2, "drama": 2, "news": 1},
                     {"news": 2, "comedy": 2, "film": 2}),
    "itv": _profile({"shopping": 3, "film": 2, "entertainment": 2, "news": 1},
                    {"news": 8, "lifestyle": 2},
                    {"lifestyle": 4, "entertainment": 3, "news": 2, "children": 3,
                     "drama": 1},
                    {"soap": 4, "drama": 3, "entertainment": 3, "news": 2, "sport": 1}),
    "c4": _profile({"film": 2, "entertainment": 2, "docs": 2, "music": 1},
                   {"children": 3, "comedy": 4, "news": 2},
                   {"lifestyle": 4, "entertainment": 3, "film": 2, "sport": 1, "docs": 2},
                   {"docs": 3, "soap": 2, "comedy": 3, "news": 2, "lifestyle": 2, "drama": 1}),
    "five": _profile({"sport": 3, "film": 1, "entertainment": 2, "news": 1},
                     {"children": 8, "news": 2},
                     {"lifestyle": 3, "drama": 3, "news": 2, "children": 2, "film": 1},
                     {"docs": 3, "drama": 3, "film": 2, "news": 2, "entertainment": 1}),
    "youth": _profile({"comedy": 4, "entertainment": 3, "music": 3},
                      {"music": 4, "comedy": 4},
                      {"comedy": 5, "entertainment": 3, "soap": 2, "lifestyle": 1},
                      {"comedy": 5, "entertainment": 3, "drama": 2, "film": 1}),
    "arts": _profile({"docs": 3, "music": 2, "parliament": 2},
                     {"docs": 3, "music": 1},
                     {"docs": 4, "music": 2, "film": 1},
                     {"docs": 6, "music": 2, "film": 1, "drama": 1, "news": 1}),
    "news": _profile({"news": 10, "docs": 1}, {"news": 10}, {"news": 10, "docs": 1},
                     {"news": 10, "docs": 1, "sport": 1}),
    "sportnews": _profile({"news": 2, "sport": 1}, {"news": 3}, {"news": 3, "sport": 1},
                          {"news": 3, "sport": 1}),
    "kids": _profile({"children": 10}, {"children": 10}, {"children": 10},
                     {"children": 8, "comedy": 1}),
    "preschool": _profile({"children": 10}, {"children": 10}, {"children": 10},
                          {"children": 10}),
    "drama": _profile({"drama": 3, "comedy": 2, "shopping": 1}, {"drama": 3, "soap": 2},
                      {"drama": 4, "soap": 2, "comedy": 2}, {"drama": 5, "comedy": 2}),
    "men": _profile({"film": 2, "sport": 2, "docs": 2}, {"docs": 3, "lifestyle": 2},
                    {"docs": 3, "sport": 2, "film": 2}, {"film": 3, "sport": 2, "docs": 2,
                                                         "comedy": 1}),
    "films": _profile({"film": 10}, {"film": 10}, {"film": 10}, {"film": 10}),
    "oldfilms": _profile({"film": 10}, {"film": 10}, {"film": 10}, {"film": 10}),
    "ent": _profile({"entertainment": 2, "drama": 2, "shopping": 2},
                    {"comedy": 3, "entertainment": 2},
                    {"entertainment": 3, "drama": 2, "comedy": 2, "lifestyle": 2},
                    {"drama": 4, "entertainment": 3, "comedy": 2, "film": 1}),
    "sport": _profile({"sport": 8, "shopping": 1}, {"sport": 6, "news": 2}, {"sport": 10},
                      {"sport": 10}),
    "lifestyle": _profile({"lifestyle": 4, "shopping": 2}, {"lifestyle": 6},
                          {"lifestyle": 8, "food": 2}, {"lifestyle": 6, "docs": 2}),
    "food": _profile({"food": 6, "lifestyle": 1}, {"food": 6}, {"food": 8},
                     {"food": 6, "lifestyle": 2}),
    "docs": _profile({"docs": 8, "shopping": 1}, {"docs": 8}, {"docs": 8}, {"docs": 8}),
    "quiz": _profile({"entertainment": 6}, {"entertainment": 6}, {"entertainment": 6},
                     {"entertainment": 6}),
    "comedy": _profile({"comedy": 8, "entertainment": 2}, {"comedy": 8}, {"comedy": 8},
                       {"comedy": 8, "entertainment": 2}),
    "music": _profile({"music": 10}, {"music": 10}, {"music": 10}, {"music": 10}),
    "parliament": _profile({"parliament": 6, "docs": 1}, {"parliament": 4, "news": 2},
                           {"parliament": 8}, {"parliament": 6, "docs": 2}),
    "shopping": _profile({"shopping": 10}, {"shopping": 10}, {"shopping": 10},
                         {"shopping": 10}),
}

# Durations in minutes by genre: (minutes, weight) pairs. Everything is a multiple of five, so a
# schedule that starts on the hour stays on five-minute boundaries.
DURATIONS = {
    "news": [(5, 2), (10, 2), (15, 4), (30, 6), (60, 2)],
    "news_block": [(60, 2), (120, 2), (180, 3), (195, 1)],
    "soap": [(25, 2), (30, 6), (60, 1)],
    "drama": [(45, 2), (50, 2), (55, 1), (60, 6), (90, 1), (120, 1)],
    "comedy": [(25, 2), (30, 6), (35, 1), (40, 1)],
    "docs": [(25, 1), (30, 7), (45, 2), (50, 2), (60, 3), (90, 1)],
    "film": [(80, 1), (85, 2), (90, 3), (95, 3), (100, 3), (105, 3), (110, 2), (120, 3),
             (130, 2), (140, 1), (150, 1), (165, 1), (180, 1)],
    "sport": [(30, 4), (60, 4), (90, 2), (120, 3), (150, 1), (180, 2), (240, 1)],
    "sportnews": [(15, 1), (30, 3), (60, 1)],
    "children": [(5, 2), (10, 6), (15, 5), (20, 3), (25, 3), (30, 3), (60, 1)],
    "lifestyle": [(15, 1), (30, 7), (45, 2), (60, 3)],
    "food": [(15, 1), (30, 6), (60, 3)],
    "entertainment": [(30, 7), (45, 1), (60, 3), (90, 1)],
    "music": [(15, 3), (30, 5), (60, 3), (120, 1), (180, 1)],
    "religion": [(35, 3), (60, 1)],
    "shopping": [(30, 1), (60, 3), (120, 3), (180, 2)],
    "parliament": [(15, 1), (30, 2), (60, 4), (120, 3), (180, 2)],
    "tba": [(30, 2), (60, 1), (90, 1)],
}

CATEGORY = {
    "news": "News", "soap": "Soap", "drama": "Drama", "comedy": "Comedy", "docs": "Documentary",
    "film": "Film", "sport": "Sport", "children": "Children", "lifestyle": "Lifestyle",
    "food": "Cookery", "entertainment": "Entertainment", "music": "Music",
    "religion": "Religion", "shopping": "Shopping", "parliament": "Politics", "tba": "TBA",
}

# Title pools of the simple genres; each channel takes a few of each.
SIMPLE_TITLES = {
    "lifestyle": ["Homes Under the Hammer", "Escape to the Country", "Flog It!",
                  "Antiques Roadshow", "Garden Rescue", "A Place in the Sun", "Cash in the Attic",
                  "Grand Designs", "Location, Location, Location", "Trinny & Susannah"],
    "food": ["Ready Steady Cook", "Saturday Kitchen", "Great Food Live", "Market Kitchen",
             "MasterChef", "The Café Chef", "Floyd on France", "Full on Food"],
    "entertainment": ["Countdown", "The Weakest Link", "Deal or No Deal", "Richard & Judy",
                      "Have I Got News for You", "Fifteen to One", "The Price is Right",
                      "Family Fortunes", "Bullseye", "Blankety Blank", "Going for Gold"],
    "music": ["Top of the Pops", "Hit Mix", "Chart Show", "The Rock Show", "Club Anthems",
              "80s Classics", "Later... with Jools Holland", "Non-Stop Hits", "Chill Out"],
    "religion": ["Songs of Praise", "Sunday Worship", "The Heaven and Earth Show"],
    "shopping": ["Teleshopping", "QVC Selection", "Jewellery Showcase", "Kitchen Hour",
                 "Beauty Bargains"],
    "parliament": ["House of Commons", "House of Lords", "Westminster Hall",
                   "Select Committee", "Scottish First Minister's Questions", "Lords Questions"],
    "children": ["Blue Peter", "Newsround", "SpongeBob SquarePants", "Tracy Beaker",
                 "Grange Hill", "Bob the Builder", "Teletubbies", "Balamory", "Fimbles",
                 "The Tweenies", "Pingu", "Rugrats", "Scooby-Doo", "Tom & Jerry",
                 "The Raggy Dolls", "Bill & Ben", "Noddy", "Fireman Sam", "Arthur",
                 "Le Petit Prince"],
}
