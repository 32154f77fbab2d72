#!/usr/bin/env python3
"""Writes the game-definition files of our own solitaire variants, and from
the same table the catalogue (Level.dat, Level.lng) and the achievements
(catalogue.py).

The files go to gamedata/data/Level/ in the property-file form the program's
writer makes: UTF-16LE with the byte-order mark, tabs for indentation, every
key an attribute and every list of pile names a child element of values.
Run from anywhere: python3 tools/variants/make_variants.py
The generated files are committed; rerun after editing this script (and
regenerate the previews: cmake --build <dir> --target regenerate_previews).
"""
import os

from catalogue import Family, Variant, write as write_catalogue

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gamedata", "data", "Level")


class Node:
    def __init__(self, name, attrs=None, values=None, children=None):
        self.name = name
        self.attrs = list((attrs or {}).items())
        self.values = list(values or [])
        self.children = list(children or [])

    def add(self, child):
        self.children.append(child)
        return child

    def write(self, depth=0):
        tabs = "\t" * depth
        out = tabs + "<" + self.name
        for key, value in self.attrs:
            out += " %s=\"%s\"" % (key, value)
        if not self.children and not self.values and self.attrs:
            return out + "/>"
        out += ">" + ("\n" if self.children else " ")
        if self.values and self.children:
            out += tabs
        for i, value in enumerate(self.values):
            last = i == len(self.values) - 1
            out += "\"|%s|\"" % value + ("\n" if last and self.children else " ")
        for child in self.children:
            out += child.write(depth + 1) + "\n"
        if self.children:
            out += tabs
        return out + "</" + self.name + ">"


def names(tag, piles):
    return Node(tag, values=piles)


def slot(name="MAIN", **keys):
    attrs = {"NAME": name}
    attrs.update({k: str(v) for k, v in keys.items()})
    return Node("ANORDNUNG", attrs)


def pile(name, template=None, x=0.0, y=0.0, sources=(), targets=(), linked=(), slots=(), pair_goal=(), **keys):
    attrs = {"NAME": name}
    if template:
        attrs["VORLAGE"] = template
    attrs["POSITION_REL"] = "%g %g" % (x, y)
    attrs.update({k: str(v) for k, v in keys.items()})
    node = Node("STAPEL", attrs)
    for s in slots:
        node.add(s)
    if sources:
        node.add(names("QUELLSTAPEL", sources))
    if targets:
        node.add(names("ZIELSTAPEL", targets))
    if linked:
        node.add(names("VERKN\u00dcPFT", linked))
    if pair_goal:
        node.add(names("PAIR_GOAL", pair_goal))
    return node


def save(relative, root):
    path = os.path.join(ROOT, *relative.split("\\"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + root.write().encode("utf-16-le"))


# ---- templates shared by the variants (data\Level\Vorlagen.def) ----

def templates():
    root = Node("VORLAGEN")
    # A foundation: ace first, then the same suit one rank up.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "FOUNDATION", "STAPELTYP": "BASIS", "IS_ZIELSTAPEL": "1",
        "ACCEPT_KARTEN_FARBE": "VORHERIGE", "ACCEPT_KARTEN_WERT": "VORHERIGE_PLUS",
        "ACCEPT_KARTEN_FARBE_LEER": "ALLES", "ACCEPT_KARTEN_WERT_LEER": "ASS",
        "ACCEPT_STAPEL_SIZE": "1", "MOVE_STAPEL_MAX_SIZE": "0", "RENDER_INDEX": "0.5"}))
    t.add(slot(MAX_CARDS=13, DELTA_VISIBLE="0 0", DELTA_INVISIBLE="0 0", DELTA_SELECT="0 0"))
    # A column built down in alternate colours; runs move when ordered.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "COLUMN", "STAPELTYP": "TABLEAU",
        "ACCEPT_KARTEN_FARBE": "ALLE_WECHSEL", "ACCEPT_KARTEN_WERT": "VORHERIGE_MINUS",
        "ACCEPT_KARTEN_FARBE_LEER": "ALLES", "ACCEPT_KARTEN_WERT_LEER": "K\u00d6NIG",
        "MOVE_STAPEL_FARBE": "ALLE_WECHSEL", "MOVE_STAPEL_WERT": "VORHERIGE_MINUS",
        "CLICK_ON_VERDECKT": "AUFDECKEN", "DECKE_TOPKARTE_AUF": "1", "RENDER_INDEX": "0.5"}))
    t.add(slot(MAX_CARDS=-1, DELTA_VISIBLE="0 1.2", DELTA_INVISIBLE="0 0.4", DELTA_SELECT="0 1.6"))
    # A face-down stock that deals by click.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "STOCK", "STAPELTYP": "VORRAT", "CAN_MOVE_STAPEL": "0", "DECKE_TOPKARTE_AUF": "0",
        "ACCEPT_KARTEN_FARBE": "NICHTS", "ACCEPT_KARTEN_WERT": "NICHTS",
        "ACCEPT_KARTEN_FARBE_LEER": "NICHTS", "ACCEPT_KARTEN_WERT_LEER": "NICHTS",
        "CLICK_ON_VERDECKT": "MOVE_VERKN_STAPEL AUFDECKEN", "MISCHEN_MODE": "NONE"}))
    t.add(slot(MAX_CARDS=-1, DELTA_VISIBLE="0 0", DELTA_INVISIBLE="0.02 0", DELTA_SELECT="0 0"))
    # A waste: only its top card moves, nothing is dropped on it.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "WASTE", "STAPELTYP": "MUELL", "MOVE_STAPEL_MAX_SIZE": "0",
        "ACCEPT_KARTEN_FARBE": "NICHTS", "ACCEPT_KARTEN_WERT": "NICHTS",
        "ACCEPT_KARTEN_FARBE_LEER": "NICHTS", "ACCEPT_KARTEN_WERT_LEER": "NICHTS"}))
    t.add(slot(MAX_CARDS=-1, DELTA_VISIBLE="0.3 0", DELTA_INVISIBLE="0 0", DELTA_SELECT="0.3 0"))
    return root


def include(root):
    root.add(Node("KARTEN_FILE", {"FILE": "data\\Level\\Vorlagen.def"}))


def game(name, **keys):
    attrs = {"NAME": name}
    attrs.update({k: str(v) for k, v in keys.items()})
    root = Node("SPIEL", attrs)
    include(root)
    return root


X = 1.25  # column pitch in card widths
Y = 1.35  # row pitch in card heights


def klondike(draw):
    root = game("KLONDIKE_%d" % draw)
    tableau = ["T%d" % i for i in range(1, 8)]
    foundations = ["F%d" % i for i in range(1, 5)]
    click = "MOVE_VERKN_STAPEL AUFDECKEN" + (" xMULT" if draw > 1 else "")
    root.add(pile("STOCK", "STOCK", 0, 0, targets=["WASTE"], linked=["WASTE"], INIT_KARTEN_VERDECKT=24, CLICK_ON_VERDECKT=click, ANZAHL_AUFDECKEN=draw,
                  CLICK_ON_LEER="HOLEN_VERKN_ALLE STAPEL_VERDECKEN"))
    root.add(pile("WASTE", "WASTE", X, 0, sources=["STOCK"], targets=foundations + tableau))
    for i, f in enumerate(foundations):
        root.add(pile(f, "FOUNDATION", (3 + i) * X, 0, sources=["WASTE"] + tableau, targets=tableau))
    for i, t in enumerate(tableau):
        root.add(pile(t, "COLUMN", i * X, Y, sources=["WASTE"] + foundations + tableau,
                      targets=foundations + tableau, INIT_KARTEN_VERDECKT=i, INIT_KARTEN_SICHTBAR=1))
    return root


def freecell():
    root = game("FREECELL")
    cells = ["C%d" % i for i in range(1, 5)]
    foundations = ["F%d" % i for i in range(1, 5)]
    tableau = ["T%d" % i for i in range(1, 9)]
    for i, c in enumerate(cells):
        node = pile(c, None, i * X, 0, sources=cells + foundations + tableau, targets=cells + foundations + tableau,
                    STAPELTYP="RESERVE", MOVE_STAPEL_MAX_SIZE=0, slots=[slot(MAX_CARDS=1)])
        root.add(node)
    for i, f in enumerate(foundations):
        root.add(pile(f, "FOUNDATION", (4 + i) * X, 0, sources=cells + tableau, targets=cells + tableau))
    for i, t in enumerate(tableau):
        root.add(pile(t, "COLUMN", i * X, Y, sources=cells + foundations + tableau,
                      targets=cells + foundations + tableau, linked=cells,
                      INIT_KARTEN_SICHTBAR=7 if i < 4 else 6, ACCEPT_KARTEN_WERT_LEER="ALLES",
                      MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER=1))
    return root


def spider(suits):
    suit_rule = {1: "PIK", 2: "SCHWARZ", 4: "ALLES"}[suits]
    root = game("SPIDER_%d" % suits, KARTEN_FARBE=suit_rule, ANZAHL_KARTEN=104)
    tableau = ["T%d" % i for i in range(1, 11)]
    goals = ["G%d" % i for i in range(1, 9)]
    root.add(pile("STOCK", "STOCK", 0, 0, linked=tableau, targets=tableau, INIT_KARTEN_VERDECKT=50))
    for i, g in enumerate(goals):
        node = pile(g, "FOUNDATION", (2 + i) * X, 0, sources=tableau, ACCEPT_KARTEN_FARBE="NICHTS",
                    ACCEPT_KARTEN_WERT="NICHTS", ACCEPT_KARTEN_WERT_LEER="STAPEL_MINUS", ACCEPT_STAPEL_SIZE=13,
                    MIN_ACCEPT_STAPEL_SIZE=13, ACCEPT_STAPEL_CHECK=0, CAN_MOVE_STAPEL=0)
        root.add(node)
    for i, t in enumerate(tableau):
        root.add(pile(t, "COLUMN", i * X, Y, sources=["STOCK"] + tableau, targets=goals + tableau,
                      INIT_KARTEN_VERDECKT=5 if i < 4 else 4, INIT_KARTEN_SICHTBAR=1,
                      ACCEPT_KARTEN_FARBE="ALLES", ACCEPT_KARTEN_WERT_LEER="ALLES",
                      MOVE_STAPEL_FARBE="VORHERIGE"))
    return root


def yukon():
    root = game("YUKON")
    tableau = ["T%d" % i for i in range(1, 8)]
    foundations = ["F%d" % i for i in range(1, 5)]
    for i, f in enumerate(foundations):
        root.add(pile(f, "FOUNDATION", 8 * X, i * Y, sources=tableau, targets=tableau))
    for i, t in enumerate(tableau):
        root.add(pile(t, "COLUMN", i * X, 0, sources=foundations + tableau, targets=foundations + tableau,
                      INIT_KARTEN_VERDECKT=i, INIT_KARTEN_SICHTBAR=1 if i == 0 else 5,
                      MOVE_STAPEL_CHECK=0, ACCEPT_STAPEL_CHECK=0))
    return root


def golf():
    root = game("GOLF")
    tableau = ["T%d" % i for i in range(1, 8)]
    # The stock counts as finished: the game is won when the columns are cleared.
    root.add(pile("STOCK", "STOCK", 0, 2.6 * Y, linked=["ABLAGE"], targets=["ABLAGE"], INIT_KARTEN_VERDECKT=16,
                  IS_ZIELSTAPEL=2))
    root.add(pile("ABLAGE", None, 1.5 * X, 2.6 * Y, sources=["STOCK"] + tableau, STAPELTYP="ABLAGE",
                  IS_ZIELSTAPEL=1, INIT_KARTEN_SICHTBAR=1, ACCEPT_KARTEN_FARBE="ALLES",
                  ACCEPT_KARTEN_WERT="PLUS_MINUS", ACCEPT_STAPEL_SIZE=1, CAN_MOVE_STAPEL=0,
                  slots=[slot(MAX_CARDS=-1, DELTA_VISIBLE="0.05 0", DELTA_SELECT="0.05 0")]))
    for i, t in enumerate(tableau):
        root.add(pile(t, "COLUMN", i * X, 0, targets=["ABLAGE"], INIT_KARTEN_SICHTBAR=5, MOVE_STAPEL_MAX_SIZE=0,
                      ACCEPT_KARTEN_FARBE="NICHTS", ACCEPT_KARTEN_WERT="NICHTS",
                      ACCEPT_KARTEN_FARBE_LEER="NICHTS", ACCEPT_KARTEN_WERT_LEER="NICHTS"))
    return root


def forty_thieves():
    root = game("FORTY_THIEVES", ANZAHL_KARTEN=104)
    tableau = ["T%d" % i for i in range(1, 11)]
    foundations = ["F%d" % i for i in range(1, 9)]
    root.add(pile("STOCK", "STOCK", 0, 0, targets=["WASTE"], linked=["WASTE"], INIT_KARTEN_VERDECKT=64))
    root.add(pile("WASTE", "WASTE", X, 0, sources=["STOCK"], targets=foundations + tableau))
    for i, f in enumerate(foundations):
        root.add(pile(f, "FOUNDATION", (2.5 + i) * X, 0, sources=["WASTE"] + tableau, targets=tableau))
    for i, t in enumerate(tableau):
        root.add(pile(t, "COLUMN", i * X, Y, sources=["WASTE"] + foundations + tableau,
                      targets=foundations + tableau, INIT_KARTEN_SICHTBAR=4, ACCEPT_KARTEN_FARBE="VORHERIGE",
                      ACCEPT_KARTEN_WERT_LEER="ALLES", MOVE_STAPEL_MAX_SIZE=0))
    return root


def pyramid():
    # Two cards of the pyramid pair with each other on the same pile, which
    # the list of possible moves (moves to other piles) leaves out: an empty
    # list does not mean the game is lost, so the player ends it.
    root = game("PYRAMIDE", AUTO_CHECK_END=0)
    rows = 7
    # One slot per card; each card lies under the two cards of the next row.
    slots = []
    for r in range(1, rows + 1):
        for c in range(1, r + 1):
            keys = {"MAX_CARDS": 1, "DELTA_VISIBLE": "0 2", "DELTA_SELECT": "0 2"}
            if r > 1 and c == 1:
                keys["POSITION"] = "-2 0"
            elif r > 1 and c == r:
                keys["POSITION"] = "2 0"
            s = slot("R%dC%d" % (r, c), **keys)
            if r < rows:
                s.add(names("NEXT", ["R%dC%d" % (r + 1, c), "R%dC%d" % (r + 1, c + 1)]))
            slots.append(s)
    pairs = {"PAIRS": 1, "ACCEPT_KARTEN_FARBE": "ALLES", "ACCEPT_KARTEN_WERT": "K\u00d6NIG", "ACCEPT_STAPEL_SIZE": 1}
    root.add(pile("PYRAMIDE", None, 3 * X, 0, sources=["PYRAMIDE", "WASTE"], targets=["PYRAMIDE", "WASTE", "ABLAGE"],
                  slots=slots, pair_goal=["ABLAGE"], STAPELTYP="TABLEAU", INIT_KARTEN_SICHTBAR=28,
                  ACCEPT_KARTEN_FARBE_LEER="NICHTS", ACCEPT_KARTEN_WERT_LEER="NICHTS", MOVE_STAPEL_MAX_SIZE=0,
                  ROOT_ANORDNUNG="R1C1", **pairs))
    # Stock and waste count as finished: the game is won when the pyramid is cleared.
    root.add(pile("STOCK", "STOCK", 0, 0, linked=["WASTE"], targets=["WASTE"], INIT_KARTEN_VERDECKT=24,
                  IS_ZIELSTAPEL=2))
    root.add(pile("WASTE", "WASTE", 0, Y, sources=["STOCK", "PYRAMIDE"], targets=["PYRAMIDE", "ABLAGE"],
                  pair_goal=["ABLAGE"], IS_ZIELSTAPEL=2, **pairs))
    root.add(pile("ABLAGE", None, 7 * X, 0, sources=["PYRAMIDE", "WASTE"], STAPELTYP="ABLAGE", IS_ZIELSTAPEL=1,
                  ACCEPT_KARTEN_FARBE="ALLES", ACCEPT_KARTEN_WERT="K\u00d6NIG", ACCEPT_KARTEN_FARBE_LEER="ALLES",
                  ACCEPT_KARTEN_WERT_LEER="K\u00d6NIG", ACCEPT_STAPEL_SIZE=1, CAN_MOVE_STAPEL=0,
                  slots=[slot(MAX_CARDS=-1, DELTA_VISIBLE="0 0", DELTA_SELECT="0 0")]))
    return root


VARIANTS = {
    "Klondike\\Klondike_1.def": klondike(1),
    "Klondike\\Klondike_3.def": klondike(3),
    "FreeCell\\FreeCell.def": freecell(),
    "Spider\\Spider_1.def": spider(1),
    "Spider\\Spider_2.def": spider(2),
    "Spider\\Spider_4.def": spider(4),
    "Yukon\\Yukon.def": yukon(),
    "Golf\\Golf.def": golf(),
    "FortyThieves\\FortyThieves.def": forty_thieves(),
    "Pyramide\\Pyramide.def": pyramid(),
}


# The catalogue: every variant above in its family, with the names of its
# button and of the table while it is played.
FAMILIES = [
    Family("KLONDIKE", "Klondike", "Klondike", [
        Variant("Klondike_1", "data\\Level\\Klondike\\Klondike_1.def", 52, ("Eine Karte ziehen", "Draw one"),
                ("Klondike, eine Karte", "Klondike, draw one")),
        Variant("Klondike_3", "data\\Level\\Klondike\\Klondike_3.def", 52, ("Drei Karten ziehen", "Draw three"),
                ("Klondike, drei Karten", "Klondike, draw three")),
    ]),
    Family("FREECELL", "FreeCell", "FreeCell", [
        Variant("FreeCell", "data\\Level\\FreeCell\\FreeCell.def", 52, ("FreeCell", "FreeCell"),
                ("FreeCell", "FreeCell")),
    ]),
    Family("SPIDER", "Spider", "Spider", [
        Variant("Spider_1", "data\\Level\\Spider\\Spider_1.def", 104, ("Eine Farbe", "One suit"),
                ("Spider, eine Farbe", "Spider, one suit")),
        Variant("Spider_2", "data\\Level\\Spider\\Spider_2.def", 104, ("Zwei Farben", "Two suits"),
                ("Spider, zwei Farben", "Spider, two suits")),
        Variant("Spider_4", "data\\Level\\Spider\\Spider_4.def", 104, ("Vier Farben", "Four suits"),
                ("Spider, vier Farben", "Spider, four suits")),
    ]),
    Family("YUKON", "Yukon", "Yukon", [
        Variant("Yukon", "data\\Level\\Yukon\\Yukon.def", 52, ("Yukon", "Yukon"), ("Yukon", "Yukon")),
    ]),
    Family("GOLF", "Golf", "Golf", [
        Variant("Golf", "data\\Level\\Golf\\Golf.def", 52, ("Golf", "Golf"), ("Golf", "Golf")),
    ], banner=True),
    Family("FORTY_THIEVES", "Vierzig Räuber", "Forty Thieves", [
        Variant("FortyThieves", "data\\Level\\FortyThieves\\FortyThieves.def", 104,
                ("Vierzig Räuber", "Forty Thieves"), ("Vierzig Räuber", "Forty Thieves")),
    ]),
    Family("PYRAMIDE", "Pyramide", "Pyramid", [
        Variant("Pyramide", "data\\Level\\Pyramide\\Pyramide.def", 52, ("Pyramide", "Pyramid"),
                ("Pyramide", "Pyramid")),
    ], banner=True),
]


def main():
    save("Vorlagen.def", templates())
    for relative, root in VARIANTS.items():
        save(relative, root)
    written = {"data\\Level\\" + relative for relative in VARIANTS}
    assert all(v.file in written for f in FAMILIES for v in f.variants), "the catalogue names a file not written"
    write_catalogue(FAMILIES)


if __name__ == "__main__":
    main()
