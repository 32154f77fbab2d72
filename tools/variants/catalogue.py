"""Writes the catalogue of our variants and the achievements from one table.

Called by make_variants.py with the table of every variant it writes:
- data\\Level\\Level.dat: the language files it names (its own and the
  story's, data\\Story\\Story.lng), a category per family with its games
  and their variants,
  and the campaign's four chapters of six levels, each level playing its own
  definition (make_variants.py's campaign) with its medal thresholds;
- data\\Level\\Level.lng: the names of every CAT_, GAME_, VAR_ and NAME_ id
  and the descriptions of the achievements (ACH_ + name, + suffix), in German
  and English, one TEXT per id and language (no DEF_LANGUAGE: the game
  chooses the language at start);
- data\\achivement.acv: every achievement the game counts into, with three
  goals each.
All three are property files in UTF-16LE with the byte-order mark.
"""
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gamedata", "data")


class Family:
    """One family of variants: a category of the free game.

    name: the category's name; ger, eng: its label; games: list of Game."""

    def __init__(self, name, ger, eng, games):
        self.name, self.ger, self.eng, self.games = name, ger, eng, games

    def variants(self):
        return [v for g in self.games for v in g.variants]


class Game:
    """One game of a category: name (unique), its label in German and
    English, its variants (list of Variant); banner: the game's button
    carries a banner (new games)."""

    def __init__(self, name, ger, eng, variants, banner=False):
        self.name, self.ger, self.eng, self.variants, self.banner = name, ger, eng, variants, banner


class Variant:
    """name: the catalogue's name (unique); file: the definition below
    gamedata; cards: the cards dealt (for the campaign's thresholds); the
    button's and the table's names in German and English; start_tutorial:
    the pile tutorial its tutorial file holds, shown at its first start;
    extended_tutorial: the scripted tutorial its start runs instead."""

    def __init__(self, name, file, cards, button, shown, start_tutorial=None, extended_tutorial=None):
        self.name, self.file, self.cards = name, file, cards
        self.button, self.shown = button, shown  # (ger, eng) each
        self.start_tutorial, self.extended_tutorial = start_tutorial, extended_tutorial


CHAPTERS = 4
LEVELS = 6
# Style of the campaign; the wood background of the styles file.
CAMPAIGN_GAMESTYLE = "KAMPAGNE"
CAMPAIGN_BACKGROUND = "HOLZ"

# (name, goals, (German, English) description with the value and the next
# goal, and the texts for the third medal, when the description changes).
ACHIEVEMENTS = [
    ("UNDO_USED", "10 100 500", ("Nimm Züge zurück: %.0f von %.0f.", "Take moves back: %.0f of %.0f."), None),
    ("UNDOSTART_USED", "3 25 100",
     ("Springe an den Anfang eines Spiels zurück: %.0f von %.0f.", "Go back to the start of a game: %.0f of %.0f."),
     None),
    ("REDO_USED", "10 100 500", ("Wiederhole zurückgenommene Züge: %.0f von %.0f.", "Redo moves: %.0f of %.0f."),
     None),
    ("REDOEND_USED", "3 25 100",
     ("Wiederhole alle Züge bis zum Ende: %.0f von %.0f.", "Redo every move to the end: %.0f of %.0f."), None),
    ("SHUFFLE_USED", "3 30 150", ("Mische die Karten: %.0f von %.0f.", "Shuffle the cards: %.0f of %.0f."), None),
    ("TIPP_USED", "10 100 500", ("Frage nach Tipps: %.0f von %.0f.", "Ask for hints: %.0f of %.0f."), None),
    ("MAX_COMBO", "5 10 20", ("Spiele eine Kombo der Länge %.0f von %.0f.", "Play a combo of %.0f of %.0f."),
     ("Deine längste Kombo: %.0f.", "Your longest combo: %.0f.")),
    ("COMBOS", "10 100 1000", ("Spiele Kombos: %.0f von %.0f.", "Play combos: %.0f of %.0f."), None),
    ("GOD0_USED", "1 20 100", ("Rufe die erste Gottheit an: %.0f von %.0f.", "Call the first god: %.0f of %.0f."),
     None),
    ("GOD1_USED", "1 20 100", ("Rufe die zweite Gottheit an: %.0f von %.0f.", "Call the second god: %.0f of %.0f."),
     None),
    ("GOD2_USED", "1 20 100", ("Rufe die dritte Gottheit an: %.0f von %.0f.", "Call the third god: %.0f of %.0f."),
     None),
    ("GOD3_USED", "1 20 100", ("Rufe die vierte Gottheit an: %.0f von %.0f.", "Call the fourth god: %.0f of %.0f."),
     None),
    ("LEVEL_PLAYED", "3 24 100", ("Spiele Level der Kampagne: %.0f von %.0f.", "Play campaign levels: %.0f of %.0f."),
     None),
    ("LEVEL_PERFECT", "1 12 24", ("Gewinne Level der Kampagne: %.0f von %.0f.", "Win campaign levels: %.0f of %.0f."),
     ("Du hast %.0f Level gewonnen.", "You have won %.0f levels.")),
    ("AC_TIME", "600 36000 360000",
     ("Spiele %.0f von %.0f Sekunden.", "Play %.0f of %.0f seconds."),
     ("Du hast %.0f Sekunden gespielt.", "You have played %.0f seconds.")),
    ("SCORE_CHANGED", "5000 100000 1000000", ("Sammle Punkte: %.0f von %.0f.", "Collect points: %.0f of %.0f."),
     None),
    ("KARTEN_MOVED", "100 5000 50000", ("Bewege Karten: %.0f von %.0f.", "Move cards: %.0f of %.0f."), None),
    ("KARTEN_MOVE_ERROR", "25 500 5000",
     ("Lege Karten dorthin, wo sie nicht passen: %.0f von %.0f.", "Drop cards where they do not fit: %.0f of %.0f."),
     None),
    ("KARTEN_MOVE_TO_ZIEL", "52 2500 25000",
     ("Lege Karten auf die Zielstapel: %.0f von %.0f.", "Put cards on the foundations: %.0f of %.0f."), None),
    # Counted by the story's parts after the chapters (data\\Story\\Story.str).
    ("STORY_TOLD", "1 3 4",
     ("Erlebe die Geschichte nach den Kapiteln: %.0f von %.0f.", "See the story after the chapters: %.0f of %.0f."),
     ("Du hast die ganze Geschichte erlebt.", "You have seen the whole story.")),
]
THIRD_MEDAL_SUFFIX = "_GOLD"


def attrs(pairs):
    return "".join(' %s="%s"' % (k, v) for k, v in pairs)


# A level's time limits in seconds per card: gold, silver, bronze.
SECONDS_PER_CARD = (10, 15, 20)
# The campaign's game style pays 150 points a card on a foundation, more in
# a combo, and 1000 for the win: gold asks for a little more than a win
# without combos brings.
POINTS_PER_CARD, COMBO_SHARE, WIN_POINTS = 150, 1.3, 1000
# The longest combo for gold, silver, bronze.
COMBOS = (8, 5, 0)


def level_thresholds(level):
    """A level's medal thresholds (level: make_variants.Level): gold asks
    for a winning score with some combos, every star and no card left,
    silver and bronze for less of each. Bronze still asks for a third of the
    score and most of the cards played, so a game given up early earns
    nothing."""
    cards = level.cards
    gold = int(cards * POINTS_PER_CARD * COMBO_SHARE + WIN_POINTS) // 100 * 100
    return [("PUNKTE", "%d %d %d" % (gold, gold * 6 // 10 // 100 * 100, gold * 3 // 10 // 100 * 100)),
            ("TIME", " ".join(str(cards * s) for s in SECONDS_PER_CARD)),
            ("COMBO", " ".join(str(c) for c in COMBOS)),
            ("REST_CARDS", "0 %d %d" % (cards // 12, cards // 4)), ("VERH", "1 0.9 0.75"),
            ("EXTRA_CARDS", "%d %d 0 %d" % (level.stars, max(level.stars - 1, 0), level.stars))]


def chapter_thresholds(levels):
    """A chapter's medal: gold for four gold levels and every star, silver
    for four silver ones and half the stars, bronze for five bronze ones."""
    stars = sum(lv.stars for lv in levels)
    return [("GOLD", "4 2 0"), ("SILVER", "6 4 2"), ("BRONZE", "6 6 5"), ("EXTRA_CARDS", "%d %d 0" % (stars, stars // 2))]


def chapters(levels):
    return [[lv for lv in levels if lv.chapter == c] for c in range(CHAPTERS)]


def level_file(families, levels):
    # The story's texts are the campaign's as well.
    lines = ["<LEVEL>", '\t<TEXT_FILE FILE="data\\Level\\Level.lng"/>', '\t<TEXT_FILE FILE="data\\Story\\Story.lng"/>']
    # The pile tutorials' texts.
    lines.append('\t<TEXT_FILE FILE="data\\Tutorial\\Tutorial.lng"/>')
    for family in families:
        lines.append("\t<KATEGORIE%s>" % attrs([("NAME", family.name)]))
        for g in family.games:
            lines.append("\t\t<GAME%s>" % attrs([("NAME", g.name)] + ([("SHOW_EXTRA_BANNER", "1")] if g.banner else [])))
            for v in g.variants:
                tutorial = [("START_TUTORIAL", v.start_tutorial)] if v.start_tutorial else []
                if v.extended_tutorial:
                    tutorial.append(("SHOW_EXTENDEDTUTORIAL", v.extended_tutorial))
                lines.append("\t\t\t<VARIANTE%s/>" % attrs([("NAME", v.name), ("FILE", v.file)] + tutorial))
            lines.append("\t\t</GAME>")
        lines.append("\t</KATEGORIE>")
    lines.append("\t<KATEGORIE%s>" % attrs([("NAME", "KAMPAGNE"), ("IS_STORY", "1"), ("SHOW_IN_AUSWAHL", "0"),
                                          ("OVERRIDE_GAMESTYLE", CAMPAIGN_GAMESTYLE),
                                          ("OVERRIDE_BACKGROUND", CAMPAIGN_BACKGROUND)]))
    for chapter, chapter_levels in enumerate(chapters(levels)):
        lines.append("\t\t<GAME%s>" % attrs([("NAME", "KAPITEL_%d" % chapter)] + chapter_thresholds(chapter_levels)))
        for lv in chapter_levels:
            keys = [("NAME", "LEVEL_%d" % lv.level), ("FILE", "data\\Level\\" + lv.path), ("TEXT_ID", "VAR_" + lv.ident),
                    ("GAMENAME", "NAME_" + lv.ident)] + level_thresholds(lv)
            lines.append("\t\t\t<VARIANTE%s/>" % attrs(keys))
        lines.append("\t\t</GAME>")
    lines.append("\t</KATEGORIE>")
    lines.append("</LEVEL>")
    return lines


def texts(families, levels):
    """(id, German, English) of every text the catalogue and the
    achievements name."""
    out = []
    for family in families:
        out.append(("CAT_" + family.name, family.ger, family.eng))
        for g in family.games:
            out.append(("GAME_" + g.name, g.ger, g.eng))
            for v in g.variants:
                out.append(("VAR_" + v.name,) + v.button)
                out.append(("NAME_" + v.name,) + v.shown)
    out.append(("CAT_KAMPAGNE", "Kampagne", "Campaign"))
    for chapter, chapter_levels in enumerate(chapters(levels)):
        out.append(("GAME_KAPITEL_%d" % chapter, "Kapitel %d" % (chapter + 1), "Chapter %d" % (chapter + 1)))
        for lv in chapter_levels:
            out.append(("VAR_" + lv.ident, "Level %d" % (lv.level + 1), "Level %d" % (lv.level + 1)))
            out.append(("NAME_" + lv.ident, lv.variant.de, lv.variant.en))
    for name, _, description, third in ACHIEVEMENTS:
        out.append(("ACH_" + name,) + description)
        if third:
            out.append(("ACH_" + name + THIRD_MEDAL_SUFFIX,) + third)
    ids = [t[0] for t in out]
    assert len(ids) == len(set(ids)), "a text id is named twice"
    return out


def language_file(families, levels):
    lines = ["<TEXTE>"]
    for ident, ger, eng in texts(families, levels):
        lines.append('\t<TEXT NAME="%s" LANG="GER"> "|%s|" </TEXT>' % (ident, ger))
        lines.append('\t<TEXT NAME="%s" LANG="ENG"> "|%s|" </TEXT>' % (ident, eng))
    lines.append("</TEXTE>")
    return lines


def achievement_file():
    lines = ["<ACHIVEMENTS>"]
    for name, goals, _, third in ACHIEVEMENTS:
        keys = attrs([("NAME", name), ("GOALS", goals), ("UNLOCKED", "1")])
        if third:
            lines.append("\t<ACHIVEMENT%s>" % keys)
            lines.append('\t\t<POST_TEXT_ID> "||" "||" "||" "|%s|" </POST_TEXT_ID>' % THIRD_MEDAL_SUFFIX)
            lines.append("\t</ACHIVEMENT>")
        else:
            lines.append("\t<ACHIVEMENT%s/>" % keys)
    lines.append("</ACHIVEMENTS>")
    return lines


def save(relative, lines):
    path = os.path.join(DATA, *relative.split("\\"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + ("\r\n".join(lines) + "\r\n").encode("utf-16-le"))


def write(families, levels):
    save("Level\\Level.dat", level_file(families, levels))
    save("Level\\Level.lng", language_file(families, levels))
    save("achivement.acv", achievement_file())
