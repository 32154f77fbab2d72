#!/usr/bin/env python3
"""Writes the game-definition files of our own solitaire variants.

The files go to gamedata/data/Level/ in the property-file form the program's
writer makes: UTF-16LE with the byte-order mark, tabs for indentation, every
key an attribute and every list of pile names a child element of values.
Beside them the script writes the table of every variant it knows
(tests/game/cardtable/play/variants.tsv): family, game, variant, definition
file, display names, a one-line rule summary, the table geometry, and the
piles each deal fills with their types and counts, which the tests hold the
dealt tables to. From the same table it writes the catalogue (Level.dat,
Level.lng) and the achievements (catalogue.py): a category per family, a
game per game, its variants in the order below. The campaign's levels are
definitions of their own made from those variants (see "the campaign"
below); the table lists them after the variants.

Every variant is one call of its family's function with the parameters that
tell the members apart. A family function places its piles in card units
(x in card widths, y in card heights, a pile's place being its centre) and
says how its fanned piles fan; `finish` then scales the whole table to the
largest cards at which its widest row and its longest column fit the game's
table view, sets how far each fanned pile may grow before its cards close up
(MAX_ANZ_FILL_KARTEN), and sets the table's margins so that the camera's
bounds hold every place a card can reach.

Run from anywhere: python3 tools/variants/make_variants.py
The generated files are committed; rerun after editing this script (and
regenerate the previews: cmake --build <dir> --target regenerate_previews).
A variant taken out of the table leaves with its definition, tutorial and
previews on the next run.
"""
import math
import os
import re

import catalogue

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "gamedata", "data", "Level")
TABLE = os.path.join(HERE, "..", "..", "tests", "game", "cardtable", "play", "variants.tsv")
WINS = os.path.join(HERE, "..", "..", "tests", "game", "cardtable", "play", "wins")

# ---- the view a table has to fit ----
# The Standard card set is 100 x 140 units at the card-size factor 1. The
# game's table view is 954 x 585 pixels at 1024 x 768 (card-size factor
# 0.75, so 1272 x 780 card-set units) and 1193 x 781 at 1280 x 1024 (factor
# 1): the smaller of each, less a little for rounding.
CARD_W, CARD_H = 100.0, 140.0
VIEW_W, VIEW_H = 1193.0 - 4.0, 780.0 - 4.0
# A slot delta of 1 moves a card a quarter of its size (the table style's
# offset factor).
LAYOUT_UNIT = 0.25
# The margin around the dealt table on the sides that do not grow.
EDGE = 0.005
# Card steps of a column in card heights: natural and the least that still
# shows a card's index; a marked card always takes the natural step.
VISIBLE_STEP, HIDDEN_STEP = 0.27, 0.09
VISIBLE_LEAST, HIDDEN_LEAST = 0.16, 0.05
# Column pitch in card widths, row pitch in card heights; the largest scale.
PITCH_X, PITCH_Y = 1.12, 1.15
MAX_SCALE = 1.6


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


def num(value):
    text = "%.4f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def save(relative, root):
    path = os.path.join(ROOT, *relative.split("\\"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + root.write().encode("utf-16-le"))


def remove_left_over(written):
    """Every definition under data\\Level is this script's: one it no longer
    writes belongs to a variant taken out of the table, and goes with its
    tutorial and its previews, so the catalogue's folders hold nothing the
    catalogue does not name."""
    kept = {os.path.normcase(os.path.join(ROOT, *relative.split("\\"))) for relative in written}
    for folder, _, files in os.walk(ROOT):
        for name in sorted(files):
            path = os.path.join(folder, name)
            if not name.endswith(".def") or os.path.normcase(path) in kept:
                continue
            stem = os.path.splitext(path)[0]
            for other in sorted(files):
                full = os.path.join(folder, other)
                preview = re.fullmatch(re.escape(os.path.basename(stem)) + r"(_[A-Z]+)?\.png", other)
                if preview and os.path.normcase(os.path.splitext(full)[0] + ".def") in kept:
                    continue  # another variant's own preview
                if full == path or full == stem + ".tut" or preview:
                    os.remove(full)
                    print("removed", os.path.relpath(full, ROOT))


# ---- templates shared by the variants (data\Level\Vorlagen.def) ----

def slot_node(name="MAIN", wishes=(), next_slots=(), **keys):
    node = Node("ANORDNUNG", dict([("NAME", name)] + [(k, str(v)) for k, v in keys.items()]))
    if next_slots:
        node.add(names("NEXT", next_slots))
    if wishes:
        w = node.add(Node("WUENSCHE"))
        for wish in wishes:
            w.add(Node("WUNSCH", {k: str(v) for k, v in wish.items()}))
    return node


def templates():
    root = Node("VORLAGEN")
    # A foundation: ace first, then the same suit one rank up.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "FOUNDATION", "STAPELTYP": "BASIS", "IS_ZIELSTAPEL": "1",
        "ACCEPT_KARTEN_FARBE": "VORHERIGE", "ACCEPT_KARTEN_WERT": "VORHERIGE_PLUS",
        "ACCEPT_KARTEN_FARBE_LEER": "ALLES", "ACCEPT_KARTEN_WERT_LEER": "ASS",
        "ACCEPT_STAPEL_SIZE": "1", "MOVE_STAPEL_MAX_SIZE": "0", "RENDER_INDEX": "0.5"}))
    t.add(slot_node(MAX_CARDS=13, DELTA_VISIBLE="0 0", DELTA_INVISIBLE="0 0", DELTA_SELECT="0 0"))
    # A column built down in alternate colours; runs move when ordered.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "COLUMN", "STAPELTYP": "TABLEAU",
        "ACCEPT_KARTEN_FARBE": "ALLE_WECHSEL", "ACCEPT_KARTEN_WERT": "VORHERIGE_MINUS",
        "ACCEPT_KARTEN_FARBE_LEER": "ALLES", "ACCEPT_KARTEN_WERT_LEER": "K\u00d6NIG",
        "MOVE_STAPEL_FARBE": "ALLE_WECHSEL", "MOVE_STAPEL_WERT": "VORHERIGE_MINUS",
        "CLICK_ON_VERDECKT": "AUFDECKEN", "DECKE_TOPKARTE_AUF": "1", "RENDER_INDEX": "0.5"}))
    t.add(slot_node(MAX_CARDS=-1, DELTA_VISIBLE="0 1.2", DELTA_INVISIBLE="0 0.4", DELTA_SELECT="0 1.6"))
    # A face-down stock that deals by click.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "STOCK", "STAPELTYP": "VORRAT", "CAN_MOVE_STAPEL": "0", "DECKE_TOPKARTE_AUF": "0",
        "ACCEPT_KARTEN_FARBE": "NICHTS", "ACCEPT_KARTEN_WERT": "NICHTS",
        "ACCEPT_KARTEN_FARBE_LEER": "NICHTS", "ACCEPT_KARTEN_WERT_LEER": "NICHTS",
        "CLICK_ON_VERDECKT": "MOVE_VERKN_STAPEL AUFDECKEN", "MISCHEN_MODE": "NONE"}))
    t.add(slot_node(MAX_CARDS=-1, DELTA_VISIBLE="0 0", DELTA_INVISIBLE="0.02 0", DELTA_SELECT="0 0"))
    # A waste: only its top card moves, nothing is dropped on it.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "WASTE", "STAPELTYP": "MUELL", "MOVE_STAPEL_MAX_SIZE": "0",
        "ACCEPT_KARTEN_FARBE": "NICHTS", "ACCEPT_KARTEN_WERT": "NICHTS",
        "ACCEPT_KARTEN_FARBE_LEER": "NICHTS", "ACCEPT_KARTEN_WERT_LEER": "NICHTS"}))
    t.add(slot_node(MAX_CARDS=-1, DELTA_VISIBLE="0.3 0", DELTA_INVISIBLE="0 0", DELTA_SELECT="0.3 0"))
    # A cell that holds one card of any kind.
    t = root.add(Node("STAPEL_VORLAGE", {
        "NAME": "CELL", "STAPELTYP": "RESERVE", "MOVE_STAPEL_MAX_SIZE": "0"}))
    t.add(slot_node(MAX_CARDS=1, DELTA_VISIBLE="0 0", DELTA_INVISIBLE="0 0", DELTA_SELECT="0 0"))
    return root


# ---- piles as a family places them ----

class Fan:
    """How a pile's cards spread: along y (down) or x (right), steps in card
    heights or widths; `least` the smallest steps the longest pile may close
    up to, `longest` the most cards it is planned for, `room` a fixed length
    (in card units) it may grow over instead."""

    def __init__(self, axis="y", visible=VISIBLE_STEP, hidden=HIDDEN_STEP, longest=None, room=None,
                 least=(VISIBLE_LEAST, HIDDEN_LEAST)):
        self.axis = axis
        self.visible = visible
        self.hidden = hidden
        self.longest = longest
        self.room = room
        self.least = least


class Pile:
    def __init__(self, name, template=None, x=0.0, y=0.0, fan=None, hidden=0, visible=0, sources=(), targets=(),
                 linked=(), pair_goal=(), slots=None, wishes=(), cards=None, **keys):
        self.name = name
        self.template = template
        self.x, self.y = x, y
        self.fan = fan
        self.hidden, self.visible = hidden, visible
        self.sources, self.targets, self.linked, self.pair_goal = list(sources), list(targets), list(linked), list(pair_goal)
        self.slots = slots  # custom slots: a list of slot_node arguments, positions in card units
        self.wishes = wishes
        self.cards = cards  # custom slots: the card centres the deal fills, relative, in card units
        self.keys = {k: str(v) for k, v in keys.items()}
        if hidden:
            self.keys["INIT_KARTEN_VERDECKT"] = str(hidden)
        if visible:
            self.keys["INIT_KARTEN_SICHTBAR"] = str(visible)
        self.hidden = int(self.keys.get("INIT_KARTEN_VERDECKT", 0))
        self.visible = int(self.keys.get("INIT_KARTEN_SICHTBAR", 0))
        self.fill = None  # MAX_ANZ_FILL_KARTEN, set by finish
        self.faces = None  # (face down, face up) dealt when wishes turn cards
        self.stars = 0  # star cards the deal adds at the bottom (a campaign level's)
        self.auto_fill = ()  # the piles this one fills at once when they empty

    def dealt(self):
        return self.hidden + self.visible + self.stars

    def planned(self):
        if self.fan is None:
            return self.dealt()
        if self.fan.longest is not None:
            return self.fan.longest
        return self.dealt() + 12


def fan_offsets(pile, count, hidden, fill):
    """The offsets (card units along the fan) of `count` cards, the first
    `hidden` face down, as the layout places them with MAX_ANZ_FILL_KARTEN
    `fill`."""
    squeeze = fill / count if fill and count > fill else 1.0
    offsets, at = [], 0.0
    for i in range(count):
        offsets.append(at)
        at += (pile.fan.hidden if i < hidden else pile.fan.visible) * squeeze
    return offsets


def table_span(piles):
    """The rectangle (card units) of the piles as they may get, the columns
    closed up to their least steps."""
    x0 = min(p.x - 0.5 for p in piles)
    y0 = min(p.y - 0.5 for p in piles)
    x1 = max(p.x + 0.5 for p in piles)
    y1 = max(p.y + 0.5 for p in piles)
    for p in piles:
        for cx, cy in (p.cards or []):
            x0, x1 = min(x0, p.x + cx - 0.5), max(x1, p.x + cx + 0.5)
            y0, y1 = min(y0, p.y + cy - 0.5), max(y1, p.y + cy + 0.5)
        if p.fan is None:
            continue
        if p.fan.room is not None:
            length = p.fan.room
        else:
            n = p.planned()
            hidden = min(p.hidden, n)
            length = hidden * p.fan.least[1] + max(n - hidden - 1, 0) * p.fan.least[0]
        if p.fan.axis == "y":
            y1 = max(y1, p.y + 0.5 + length + p.fan.visible)
        else:
            x1 = max(x1, p.x + 0.5 + length + p.fan.visible)
    return x0, y0, x1, y1


def span_scale(span):
    """The largest scale at which the span fits the view."""
    x0, y0, x1, y1 = span
    return min(MAX_SCALE, VIEW_W / CARD_W / (x1 - x0) / (1 + 4 * EDGE), VIEW_H / CARD_H / (y1 - y0) / (1 + 4 * EDGE))


# Functions that see a table's piles (in card units) before `finish` scales
# them, and may add piles or change them; the campaign's levels use it.
BEFORE_FINISH = []


def finish(root, piles, extra=None, top=None):
    """Scales and writes the piles into the definition's root."""
    for before in BEFORE_FINISH:
        before(piles)
    # 1. The scale: the widest row and the longest column as they may get,
    # the columns closed up to their least steps, must fit the view.
    x0, y0, x1, y1 = table_span(piles)
    scale = span_scale((x0, y0, x1, y1))
    # 2. Each fanned pile grows, at its natural steps, over the room the view
    # leaves it; beyond that many cards its steps close up.
    bottom = y0 + VIEW_H / CARD_H / scale / (1 + 4 * EDGE)
    right = x0 + VIEW_W / CARD_W / scale / (1 + 4 * EDGE)
    for p in piles:
        if p.fan is None:
            continue
        if p.fan.room is not None:
            room = p.fan.room
        elif p.fan.axis == "y":
            room = bottom - p.y - 0.5 - p.fan.visible
        else:
            room = right - p.x - 0.5 - p.fan.visible
        p.fill = max(2, int(math.floor(room / p.fan.visible)))
    # 3. The dealt table and the places cards may reach, both in card units
    # of the scaled table; the margins make the camera's bounds hold them.
    def rect_union(rects):
        return (min(r[0] for r in rects), min(r[1] for r in rects), max(r[2] for r in rects), max(r[3] for r in rects))

    dealt, reach = [], []
    for p in piles:
        px, py = p.x * scale, p.y * scale
        half = 0.5 * scale
        dealt.append((px - half, py - half, px + half, py + half))
        for cx, cy in (p.cards or []):
            dealt.append((px + cx * scale - half, py + cy * scale - half, px + cx * scale + half, py + cy * scale + half))
        if p.fan is None or p.dealt() == 0:
            if p.fan is not None:
                grow = p.fill * p.fan.visible * scale + p.fan.visible * scale
                reach.append((px - half, py - half, px + half + (grow if p.fan.axis == "x" else 0),
                              py + half + (grow if p.fan.axis == "y" else 0)))
            continue
        # Cards a wish turns face down take the shorter step.
        offsets = fan_offsets(p, p.dealt(), p.faces[0] if p.faces else p.hidden, p.fill)
        last = offsets[-1] * scale
        dealt.append((px - half, py - half, px + half + (last if p.fan.axis == "x" else 0),
                      py + half + (last if p.fan.axis == "y" else 0)))
        grow = p.fill * p.fan.visible * scale + p.fan.visible * scale
        reach.append((px - half, py - half, px + half + (grow if p.fan.axis == "x" else 0),
                      py + half + (grow if p.fan.axis == "y" else 0)))
    d = rect_union(dealt)
    r = rect_union(dealt + reach)
    w, h = d[2] - d[0], d[3] - d[1]
    margins = [EDGE, EDGE, EDGE + (r[2] - d[2]) / w, EDGE + (r[3] - d[3]) / h]
    width = w * (1 + margins[0] + margins[2]) * CARD_W
    height = h * (1 + margins[1] + margins[3]) * CARD_H
    assert width <= VIEW_W + 4 and height <= VIEW_H + 4, (root.attrs, width, height)
    root.attrs.append(("EXTRA_SPACE", " ".join(num(m) for m in margins)))
    # 4. The piles.
    for p in piles:
        attrs = {"NAME": p.name}
        if p.template:
            attrs["VORLAGE"] = p.template
        attrs["POSITION_REL"] = "%s %s" % (num(p.x * scale), num(p.y * scale))
        attrs["SCALE"] = num(scale)
        attrs.update(p.keys)
        if not p.targets and p.template != "STOCK" and "CAN_MOVE_STAPEL" not in p.keys:
            attrs["CAN_MOVE_STAPEL"] = "0"  # its cards go nowhere (a foundation that keeps them)
        if p.fill is not None:
            attrs["MAX_ANZ_FILL_KARTEN"] = str(p.fill)
        node = Node("STAPEL", attrs)
        if p.slots is not None:
            for s in p.slots:
                keys = dict(s)
                name = keys.pop("NAME")
                nxt = keys.pop("NEXT", ())
                for k in ("POSITION", "DELTA_VISIBLE", "DELTA_SELECT", "DELTA_INVISIBLE"):
                    if k in keys:
                        keys[k] = " ".join(num(float(v) * scale / LAYOUT_UNIT) for v in keys[k].split())
                node.add(slot_node(name, next_slots=nxt, **keys))
        elif p.fan is not None:
            step = lambda v: num(v * scale / LAYOUT_UNIT)
            if p.fan.axis == "y":
                deltas = {"DELTA_VISIBLE": "0 " + step(p.fan.visible), "DELTA_INVISIBLE": "0 " + step(p.fan.hidden),
                          "DELTA_SELECT": "0 " + step(p.fan.visible)}
            else:
                deltas = {"DELTA_VISIBLE": step(p.fan.visible) + " 0", "DELTA_INVISIBLE": step(p.fan.hidden) + " 0",
                          "DELTA_SELECT": step(p.fan.visible) + " 0"}
            node.add(slot_node("MAIN", wishes=p.wishes, MAX_CARDS=-1, **deltas))
        elif p.wishes:
            node.add(slot_node("MAIN", wishes=p.wishes, MAX_CARDS=-1, DELTA_VISIBLE="0 0", DELTA_INVISIBLE="0 0",
                               DELTA_SELECT="0 0"))
        if p.sources:
            node.add(names("QUELLSTAPEL", p.sources))
        if p.targets:
            node.add(names("ZIELSTAPEL", p.targets))
        if p.linked:
            node.add(names("VERKN\u00dcPFT", p.linked))
        if p.pair_goal:
            node.add(names("PAIR_GOAL", p.pair_goal))
        if p.auto_fill:
            node.add(names("AUTO_FILL", p.auto_fill))
        root.add(node)
    return {"scale": scale, "width": width, "height": height, "piles": piles}


def game(name, **keys):
    attrs = {"NAME": name}
    attrs.update({k: str(v) for k, v in keys.items()})
    root = Node("SPIEL", attrs)
    root.add(Node("KARTEN_FILE", {"FILE": "data\\Level\\Vorlagen.def"}))
    return root


def seq(prefix, count):
    return ["%s%d" % (prefix, i) for i in range(1, count + 1)]


def row(count, x0=0.0, pitch=PITCH_X):
    return [x0 + i * pitch for i in range(count)]


COLUMN_FAN = Fan("y")
WASTE_FAN = Fan("x", visible=0.15, hidden=0.0, room=0.9)
STOCK_FAN = Fan("x", visible=0.004, hidden=0.004, room=0.2)


def stock_keys(draw=1, passes=None, linked=("WASTE",)):
    """A stock dealing `draw` cards to the waste; `passes` through it (None:
    as often as the player likes, 1: no redeal)."""
    keys = {"CLICK_ON_VERDECKT": "MOVE_VERKN_STAPEL AUFDECKEN" + (" xMULT" if draw > 1 else "")}
    if draw > 1:
        keys["ANZAHL_AUFDECKEN"] = draw
    if passes is None:
        keys["CLICK_ON_LEER"] = "HOLEN_VERKN_ALLE STAPEL_VERDECKEN"
    elif passes > 1:
        keys["CLICK_ON_LEER"] = "HOLEN_VERKN_ALLE STAPEL_VERDECKEN HOLEN_xMULT"
        keys["REST_COUNT_HOLEN"] = passes - 1
    return keys


def stock_pile(x, y, count, linked=("WASTE",), **keys):
    stock = Pile("STOCK", "STOCK", x, y, fan=Fan("x", visible=0.004, hidden=0.004, room=0.25), hidden=count,
                 targets=linked, linked=linked, **keys)
    return stock


# ---- the families ----

class Variant:
    def __init__(self, family, game_name, variant, path, de, en, summary, root, layout):
        self.family, self.game, self.variant, self.path = family, game_name, variant, path
        self.de, self.en, self.summary = de, en, summary
        self.root, self.layout = root, layout


VARIANTS = []


def variant(family, game_name, variant_name, path, de, en, summary):
    """Registers a variant; its definition is built when the script runs."""
    def register(build):
        VARIANTS.append(Variant(family, game_name, variant_name, path, de, en, summary, build, None))
        return build
    return register


def klondike_like(name, columns, hidden, visible, decks=1, draw=1, passes=None, suit="ALLE_WECHSEL",
                  move_suit=None, empty="K\u00d6NIG", stock_to_columns=False, foundations_back=True):
    """Klondike and its relatives: a stock (to a waste, or one card to each
    column), foundations up in suit, columns built down; `hidden` and
    `visible` give the cards dealt per column (lists)."""
    cards = 52 * decks
    root = game(name, **({"ANZAHL_KARTEN": cards} if decks > 1 else {}))
    tableau = seq("T", columns)
    foundations = seq("F", 4 * decks)
    dealt = sum(hidden) + sum(visible)
    piles = []
    found_row = 0.0
    if stock_to_columns:
        piles.append(stock_pile(0.0, 0.0, cards - dealt, linked=tableau,
                                CLICK_ON_VERDECKT="MOVE_VERKN_STAPEL AUFDECKEN"))
        first = 1.5
        waste = []
    else:
        piles.append(stock_pile(0.0, 0.0, cards - dealt, **stock_keys(draw, passes)))
        piles.append(Pile("WASTE", "WASTE", PITCH_X, 0.0, fan=Fan("x", visible=0.15, hidden=0.0, room=0.9),
                          sources=["STOCK"], targets=foundations + tableau))
        first = 3.0
        waste = ["WASTE"]
    # The foundations in one row beside the stock, or in two when that row
    # would be much wider than the columns.
    per_row = len(foundations)
    if first + per_row > columns + 2 or per_row > 8:
        per_row = int(math.ceil(per_row / 2))
    frows = int(math.ceil(len(foundations) / per_row))
    for i, f in enumerate(foundations):
        r, c = divmod(i, per_row)
        piles.append(Pile(f, "FOUNDATION", (first + c) * PITCH_X, found_row + r * PITCH_Y,
                          sources=waste + tableau, targets=tableau if foundations_back else ()))
    top = frows * PITCH_Y
    move_suit = move_suit or suit
    for i, t in enumerate(tableau):
        keys = {}
        if suit != "ALLE_WECHSEL":
            keys["ACCEPT_KARTEN_FARBE"] = suit
        if move_suit != "ALLE_WECHSEL":
            keys["MOVE_STAPEL_FARBE"] = move_suit
        if empty != "K\u00d6NIG":
            keys["ACCEPT_KARTEN_WERT_LEER"] = empty
        feeds = waste if waste else ["STOCK"]
        piles.append(Pile(t, "COLUMN", i * PITCH_X, top, fan=Fan("y"), hidden=hidden[i], visible=visible[i],
                          sources=feeds + foundations + tableau, targets=foundations + tableau, **keys))
    return root, finish(root, piles)


def staircase(columns, first=0):
    return [first + i for i in range(columns)]


@variant("Klondike", "Klondike", "draw one", "Klondike\\Klondike_1.def", "Klondike (eine Karte)",
         "Klondike (draw one)", "Seven columns down in alternate colours, kings into spaces; the stock turns one card at a time, as often as you like.")
def _():
    return klondike_like("KLONDIKE_1", 7, staircase(7), [1] * 7)


@variant("Klondike", "Klondike", "draw three", "Klondike\\Klondike_3.def", "Klondike (drei Karten)",
         "Klondike (draw three)", "Seven columns down in alternate colours, kings into spaces; the stock turns three cards at a time, as often as you like.")
def _():
    return klondike_like("KLONDIKE_3", 7, staircase(7), [1] * 7, draw=3)


@variant("Klondike", "Klondike", "draw one, one pass", "Klondike\\Klondike_1_Pass.def",
         "Klondike (eine Karte, ein Durchgang)", "Klondike (draw one, single pass)",
         "Klondike turning one card at a time; the stock is gone through once.")
def _():
    return klondike_like("KLONDIKE_1_PASS", 7, staircase(7), [1] * 7, passes=1)


@variant("Klondike", "Klondike", "draw three, three passes", "Klondike\\Klondike_3_Passes.def",
         "Klondike (drei Karten, drei Durchg\u00e4nge)", "Klondike (draw three, three passes)",
         "Klondike turning three cards at a time; the stock is gone through three times.")
def _():
    return klondike_like("KLONDIKE_3_PASSES", 7, staircase(7), [1] * 7, draw=3, passes=3)


@variant("Klondike", "Saratoga", "", "Klondike\\Saratoga.def", "Saratoga", "Saratoga",
         "Klondike with every column dealt face up; the stock turns three cards at a time, as often as you like.")
def _():
    return klondike_like("SARATOGA", 7, [0] * 7, [i + 1 for i in range(7)], draw=3)


@variant("Klondike", "Trigon", "", "Klondike\\Trigon.def", "Trigon", "Trigon",
         "Klondike built down in suit; runs in suit move, kings into spaces; one card at a time, as often as you like.")
def _():
    return klondike_like("TRIGON", 7, staircase(7), [1] * 7, suit="VORHERIGE")


@variant("Klondike", "Whitehead", "", "Klondike\\Whitehead.def", "Whitehead", "Whitehead",
         "Seven face-up columns built down in the same colour, runs in suit move, any card into a space; one card at a time, one pass.")
def _():
    return klondike_like("WHITEHEAD", 7, [0] * 7, [i + 1 for i in range(7)], passes=1, suit="VORHERIGE_FARBE",
                         move_suit="VORHERIGE", empty="ALLES")


@variant("Klondike", "Westcliff", "", "Klondike\\Westcliff.def", "Westcliff", "Westcliff",
         "Ten columns of four (three face down) built down in alternate colours, any card into a space; one card at a time, one pass.")
def _():
    return klondike_like("WESTCLIFF", 10, [3] * 10, [1] * 10, passes=1, empty="ALLES")


@variant("Klondike", "Easthaven", "one deck", "Klondike\\Easthaven.def", "Easthaven", "Easthaven",
         "Seven columns of three (two face down) down in alternate colours, any card or run into a space; the stock deals one card to each column.")
def _():
    return klondike_like("EASTHAVEN", 7, [2] * 7, [1] * 7, empty="ALLES", stock_to_columns=True)


@variant("Klondike", "Easthaven", "two decks", "Klondike\\Easthaven_2.def", "Doppel-Easthaven",
         "Double Easthaven", "Easthaven with two decks: eight columns of three and eight foundations.")
def _():
    return klondike_like("EASTHAVEN_2", 8, [2] * 8, [1] * 8, decks=2, empty="ALLES", stock_to_columns=True)


@variant("Klondike", "Easthaven", "three decks", "Klondike\\Easthaven_3.def", "Dreifach-Easthaven",
         "Triple Easthaven", "Easthaven with three decks: twelve columns of three and twelve foundations.")
def _():
    return klondike_like("EASTHAVEN_3", 12, [2] * 12, [1] * 12, decks=3, empty="ALLES", stock_to_columns=True)


@variant("Klondike", "Double Klondike", "", "Klondike\\Klondike_Double.def", "Doppel-Klondike", "Double Klondike",
         "Klondike with two decks: nine columns, eight foundations; one card at a time, as often as you like.")
def _():
    return klondike_like("KLONDIKE_DOUBLE", 9, staircase(9), [1] * 9, decks=2)


@variant("Klondike", "Gargantua", "", "Klondike\\Gargantua.def", "Gargantua", "Gargantua",
         "Klondike with two decks: nine columns, eight foundations; one card at a time, three passes.")
def _():
    return klondike_like("GARGANTUA", 9, staircase(9), [1] * 9, decks=2, passes=3)


@variant("Klondike", "Triple Klondike", "", "Klondike\\Klondike_Triple.def", "Dreifach-Klondike",
         "Triple Klondike", "Klondike with three decks: thirteen columns, twelve foundations; one card at a time, as often as you like.")
def _():
    return klondike_like("KLONDIKE_TRIPLE", 13, staircase(13), [1] * 13, decks=3)


def spider_goals(count, x0, y, sources, check_suit):
    """Goal piles that take a whole run from king down to ace at once; with
    `check_suit` they check themselves that the run is of one suit."""
    goals = seq("G", count)
    piles = []
    for i, g in enumerate(goals):
        keys = dict(ACCEPT_KARTEN_FARBE="NICHTS", ACCEPT_KARTEN_WERT="NICHTS", ACCEPT_KARTEN_WERT_LEER="STAPEL_MINUS",
                    ACCEPT_STAPEL_SIZE=13, MIN_ACCEPT_STAPEL_SIZE=13, ACCEPT_STAPEL_CHECK=0, CAN_MOVE_STAPEL=0)
        if check_suit:
            keys.update(ACCEPT_KARTEN_FARBE="VORHERIGE", ACCEPT_KARTEN_WERT="VORHERIGE_MINUS", ACCEPT_STAPEL_CHECK=1)
        piles.append(Pile(g, "FOUNDATION", x0 + i * PITCH_X, y, sources=sources, **keys))
    return goals, piles


@variant("Spider", "Relaxed Spider", "one suit", "Spider\\Spider_1.def", "Spider (entspannt, eine Farbe)",
         "Relaxed Spider (one suit)", "Two decks of spades in ten columns; runs in suit move, whole suits go off; the stock deals a card to every column, spaces or not.")
def _():
    return spider("SPIDER_1", "PIK")


@variant("Spider", "Relaxed Spider", "two suits", "Spider\\Spider_2.def", "Spider (entspannt, zwei Farben)",
         "Relaxed Spider (two suits)", "Relaxed Spider with spades and hearts.")
def _():
    return spider("SPIDER_2", "SCHWARZ")


@variant("Spider", "Relaxed Spider", "four suits", "Spider\\Spider_4.def", "Spider (entspannt, vier Farben)",
         "Relaxed Spider (four suits)", "Relaxed Spider with all four suits.")
def _():
    return spider("SPIDER_4", "ALLES")


def spider(name, suits):
    root = game(name, KARTEN_FARBE=suits, ANZAHL_KARTEN=104)
    tableau = seq("T", 10)
    goals, goal_piles = spider_goals(8, 2 * PITCH_X, 0.0, tableau, False)
    piles = [stock_pile(0.0, 0.0, 50, linked=tableau, CLICK_ON_VERDECKT="MOVE_VERKN_STAPEL AUFDECKEN")]
    piles += goal_piles
    for i, t in enumerate(tableau):
        piles.append(Pile(t, "COLUMN", i * PITCH_X, PITCH_Y, fan=Fan("y", longest=24), hidden=5 if i < 4 else 4,
                          visible=1, sources=["STOCK"] + tableau, targets=goals + tableau,
                          ACCEPT_KARTEN_FARBE="ALLES", ACCEPT_KARTEN_WERT_LEER="ALLES", MOVE_STAPEL_FARBE="VORHERIGE"))
    return root, finish(root, piles)


def scorpion(name, empty):
    root = game(name)
    tableau = seq("T", 7)
    goals, goal_piles = spider_goals(4, 3 * PITCH_X, 0.0, tableau, True)
    piles = [stock_pile(0.0, 0.0, 3, linked=tableau[:3], CLICK_ON_VERDECKT="MOVE_VERKN_STAPEL AUFDECKEN")]
    piles += goal_piles
    for i, t in enumerate(tableau):
        piles.append(Pile(t, "COLUMN", i * PITCH_X, PITCH_Y, fan=Fan("y", longest=20), hidden=3 if i < 4 else 0,
                          visible=4 if i < 4 else 7, sources=(["STOCK"] if i < 3 else []) + tableau,
                          targets=goals + tableau,
                          ACCEPT_KARTEN_FARBE="VORHERIGE", ACCEPT_KARTEN_WERT_LEER=empty, MOVE_STAPEL_CHECK=0,
                          ACCEPT_STAPEL_CHECK=0))
    return root, finish(root, piles)


@variant("Spider", "Scorpion", "", "Spider\\Scorpion.def", "Skorpion", "Scorpion",
         "Seven columns (three face down in the first four) built down in suit; any face-up card moves with all it carries; kings into spaces; three cards to deal.")
def _():
    return scorpion("SCORPION", "K\u00d6NIG")


@variant("Spider", "Wasp", "", "Spider\\Wasp.def", "Wespe", "Wasp",
         "Scorpion where any card, with all it carries, may go into a space.")
def _():
    return scorpion("WASP", "ALLES")


@variant("Spider", "Simple Simon", "", "Spider\\SimpleSimon.def", "Simple Simon", "Simple Simon",
         "Ten face-up columns built down regardless of suit; runs in suit move, whole suits go off; any card into a space.")
def _():
    root = game("SIMPLE_SIMON")
    tableau = seq("T", 10)
    goals, goal_piles = spider_goals(4, 3 * PITCH_X, 0.0, tableau, False)
    piles = list(goal_piles)
    counts = [8, 8, 8, 7, 6, 5, 4, 3, 2, 1]
    for i, t in enumerate(tableau):
        piles.append(Pile(t, "COLUMN", i * PITCH_X, PITCH_Y, fan=Fan("y", longest=21), visible=counts[i],
                          sources=tableau, targets=goals + tableau, ACCEPT_KARTEN_FARBE="ALLES",
                          ACCEPT_KARTEN_WERT_LEER="ALLES", MOVE_STAPEL_FARBE="VORHERIGE"))
    return root, finish(root, piles)


@variant("Spider", "Mrs. Mop", "", "Spider\\MrsMop.def", "Mrs. Mop", "Mrs. Mop",
         "Two decks in thirteen face-up columns of eight built down regardless of suit; runs in suit move, whole suits go off; any card into a space.")
def _():
    root = game("MRS_MOP", ANZAHL_KARTEN=104)
    tableau = seq("T", 13)
    goals, goal_piles = spider_goals(8, 2.5 * PITCH_X, 0.0, tableau, False)
    piles = list(goal_piles)
    for i, t in enumerate(tableau):
        piles.append(Pile(t, "COLUMN", i * PITCH_X, PITCH_Y, fan=Fan("y", longest=20), visible=8,
                          sources=tableau, targets=goals + tableau, ACCEPT_KARTEN_FARBE="ALLES",
                          ACCEPT_KARTEN_WERT_LEER="ALLES", MOVE_STAPEL_FARBE="VORHERIGE"))
    return root, finish(root, piles)


def freecell_like(name, cells, counts, suit="ALLE_WECHSEL", empty="ALLES", decks=1, filled_cells=(), bottoms=None):
    """FreeCell and its relatives: cells of one card, foundations up in suit,
    face-up columns built down; a run moves when the cells could carry it
    card by card (free cells + 1). `bottoms` puts given ranks at the bottom
    of the columns."""
    root = game(name, **({"ANZAHL_KARTEN": 52 * decks} if decks > 1 else {}))
    cell_names = seq("C", cells)
    foundations = seq("F", 4 * decks)
    tableau = seq("T", len(counts))
    piles = []
    for i, c in enumerate(cell_names):
        piles.append(Pile(c, "CELL", i * PITCH_X, 0.0, visible=1 if i in filled_cells else 0,
                          sources=cell_names + tableau, targets=cell_names + foundations + tableau))
    beside = cells + len(foundations) + 0.5 > len(counts) + 1
    for i, f in enumerate(foundations):
        if beside:
            # In columns of four beside the tableau: one row would be too wide.
            c, r = divmod(i, 4)
            x, y = (len(counts) + 0.25 + c) * PITCH_X, r * PITCH_Y
        else:
            x, y = (max(len(counts), cells + len(foundations) + 0.5) - len(foundations) + i) * PITCH_X, 0.0
        piles.append(Pile(f, "FOUNDATION", x, y, sources=cell_names + tableau))
    for i, t in enumerate(tableau):
        keys = dict(ACCEPT_KARTEN_FARBE=suit, MOVE_STAPEL_FARBE=suit, ACCEPT_KARTEN_WERT_LEER=empty,
                    MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER=1)
        wishes = ({"POSITION": 0, "WERT": bottoms[i]},) if bottoms else ()
        piles.append(Pile(t, "COLUMN", i * PITCH_X, PITCH_Y, fan=Fan("y", longest=counts[i] + 12), visible=counts[i],
                          sources=cell_names + tableau, targets=cell_names + foundations + tableau, linked=cell_names,
                          wishes=wishes, **keys))
    return root, finish(root, piles)


FREECELL_COUNTS = [7, 7, 7, 7, 6, 6, 6, 6]


@variant("FreeCell", "FreeCell", "four cells", "FreeCell\\FreeCell.def", "FreeCell", "FreeCell",
         "Eight face-up columns built down in alternate colours, four cells of one card, any card into a space.")
def _():
    return freecell_like("FREECELL", 4, FREECELL_COUNTS)


@variant("FreeCell", "FreeCell", "three cells", "FreeCell\\FreeCell_3.def", "FreeCell (drei Zellen)",
         "Three-Cell FreeCell", "FreeCell with three cells.")
def _():
    return freecell_like("FREECELL_3", 3, FREECELL_COUNTS)


@variant("FreeCell", "FreeCell", "two cells", "FreeCell\\FreeCell_2.def", "FreeCell (zwei Zellen)",
         "Two-Cell FreeCell", "FreeCell with two cells.")
def _():
    return freecell_like("FREECELL_2", 2, FREECELL_COUNTS)


@variant("FreeCell", "Challenge FreeCell", "", "FreeCell\\Challenge.def", "Challenge FreeCell", "Challenge FreeCell",
         "FreeCell with the four aces and the four twos dealt to the bottom of the columns.")
def _():
    return freecell_like("CHALLENGE_FREECELL", 4, FREECELL_COUNTS, bottoms=["ASS"] * 4 + ["2"] * 4)


@variant("FreeCell", "Super Challenge FreeCell", "", "FreeCell\\SuperChallenge.def", "Super Challenge FreeCell",
         "Super Challenge FreeCell", "Challenge FreeCell where only a king goes into a space.")
def _():
    return freecell_like("SUPER_CHALLENGE_FREECELL", 4, FREECELL_COUNTS, empty="K\u00d6NIG",
                         bottoms=["ASS"] * 4 + ["2"] * 4)


@variant("FreeCell", "Baker's Game", "", "FreeCell\\BakersGame.def", "Bäckerspiel", "Baker's Game",
         "FreeCell built down in suit.")
def _():
    return freecell_like("BAKERS_GAME", 4, FREECELL_COUNTS, suit="VORHERIGE")


@variant("FreeCell", "Eight Off", "", "FreeCell\\EightOff.def", "Eight Off", "Eight Off",
         "Eight columns of six built down in suit, eight cells with four cards in them, kings into spaces.")
def _():
    return freecell_like("EIGHT_OFF", 8, [6] * 8, suit="VORHERIGE", empty="K\u00d6NIG", filled_cells=(0, 1, 2, 3))


@variant("FreeCell", "Seahaven Towers", "", "FreeCell\\Seahaven.def", "Seahaven Towers", "Seahaven Towers",
         "Ten columns of five built down in suit, four cells with two cards in them, kings into spaces.")
def _():
    return freecell_like("SEAHAVEN_TOWERS", 4, [5] * 10, suit="VORHERIGE", empty="K\u00d6NIG", filled_cells=(1, 2))


@variant("FreeCell", "Double FreeCell", "", "FreeCell\\FreeCell_Double.def", "Doppel-FreeCell", "Double FreeCell",
         "FreeCell with two decks: ten columns, six cells, eight foundations.")
def _():
    return freecell_like("FREECELL_DOUBLE", 6, [11] * 4 + [10] * 6, decks=2)


def forty_thieves(name, columns, per_column, decks=2, hidden=0, suit="VORHERIGE", runs=False, passes=1, aces=False):
    """Forty Thieves and its relatives: a stock turned one card at a time to
    the waste, foundations up in suit that keep their cards, columns built
    down; single cards move unless `runs`; any card into a space."""
    cards = 52 * decks
    root = game(name, ANZAHL_KARTEN=cards)
    tableau = seq("T", columns)
    foundations = seq("F", 4 * decks)
    dealt = columns * per_column + (len(foundations) if aces else 0)
    piles = [stock_pile(0.0, 0.0, cards - dealt, **stock_keys(1, passes)),
             Pile("WASTE", "WASTE", PITCH_X, 0.0, fan=Fan("x", visible=0.15, hidden=0.0, room=0.9),
                  sources=["STOCK"], targets=foundations + tableau)]
    per_row = len(foundations)
    if 3 + per_row > columns + 2:
        per_row = int(math.ceil(per_row / 2))
    for i, f in enumerate(foundations):
        r, c = divmod(i, per_row)
        keys = dict(INIT_KARTEN_WERT="ASS", INIT_KARTEN_SICHTBAR=1) if aces else {}
        piles.append(Pile(f, "FOUNDATION", (3 + c) * PITCH_X, r * PITCH_Y, sources=["WASTE"] + tableau, **keys))
    if aces:
        # The piles deal in order: the aces go to the foundations before the
        # stock takes its cards, which could hold one of them.
        piles = piles[2:] + piles[:2]
    top = int(math.ceil(len(foundations) / per_row)) * PITCH_Y
    for i, t in enumerate(tableau):
        keys = dict(ACCEPT_KARTEN_FARBE=suit, ACCEPT_KARTEN_WERT_LEER="ALLES", MOVE_STAPEL_FARBE=suit)
        if not runs:
            keys["MOVE_STAPEL_MAX_SIZE"] = 0
        piles.append(Pile(t, "COLUMN", i * PITCH_X, top, fan=Fan("y"), hidden=hidden, visible=per_column - hidden,
                          sources=["WASTE"] + tableau, targets=foundations + tableau, **keys))
    return root, finish(root, piles)


def forty(game_name, path, de, summary, *args, en=None, **keys):
    constant = game_name.upper().replace(" ", "_").replace("'", "")

    @variant("Forty Thieves", game_name, "", "FortyThieves\\" + path, de, en or game_name, summary)
    def _():
        return forty_thieves(constant, *args, **keys)


forty("Forty Thieves", "FortyThieves.def", "Vierzig R\u00e4uber",
      "Two decks; ten columns of four built down in suit, one card at a time, any card into a space; one pass.",
      10, 4)
forty("Lucas", "Lucas.def", "Lucas", "Forty Thieves with the eight aces on the foundations and thirteen columns of three.",
      13, 3, aces=True)
forty("Maria", "Maria.def", "Maria", "Forty Thieves with nine columns of four built down in alternate colours.",
      9, 4, suit="ALLE_WECHSEL")
forty("Number Ten", "NumberTen.def", "Nummer Zehn",
      "Ten columns of four (two face down) built down in alternate colours; ordered runs move; one pass.",
      10, 4, hidden=2, suit="ALLE_WECHSEL", runs=True)
forty("Rank and File", "RankAndFile.def", "Reih und Glied",
      "Ten columns of four (three face down) built down in alternate colours; ordered runs move; one pass.",
      10, 4, hidden=3, suit="ALLE_WECHSEL", runs=True)
forty("Emperor", "Emperor.def", "Kaiser",
      "Ten columns of four (three face down) built down in alternate colours, one card at a time; one pass.",
      10, 4, hidden=3, suit="ALLE_WECHSEL")
forty("Streets", "Streets.def", "Stra\u00dfen", "Forty Thieves built down in alternate colours.",
      10, 4, suit="ALLE_WECHSEL")
forty("Limited", "Limited.def", "Begrenzt", "Forty Thieves with twelve columns of three.", 12, 3)
forty("Forty and Eight", "FortyAndEight.def", "Vierzig und Acht",
      "Forty Thieves with eight columns of five and two passes through the stock.", 8, 5, passes=2)
forty("Busy Aces", "BusyAces.def", "Flei\u00dfige Asse", "Forty Thieves with twelve columns of one card.", 12, 1)
forty("Waning Moon", "WaningMoon.def", "Abnehmender Mond", "Forty Thieves with thirteen columns of four.", 13, 4)
forty("Famous Fifty", "FamousFifty.def", "Ber\u00fchmte F\u00fcnfzig", "Forty Thieves with ten columns of five.",
      10, 5)
forty("Josephine", "Josephine.def", "Josephine", "Forty Thieves where runs in suit move.", 10, 4, runs=True)
forty("Diplomat", "Diplomat.def", "Diplomat",
      "Eight columns of four built down regardless of suit, one card at a time, any card into a space; one pass.",
      8, 4, suit="ALLES")
forty("Napoleon's Exile", "NapoleonsExile.def", "Napoleons Exil",
      "Forty Thieves built down regardless of suit.", 10, 4, suit="ALLES")
forty("Sixty Thieves", "SixtyThieves.def", "Sechzig R\u00e4uber",
      "Three decks; twelve columns of five built down in suit, one card at a time; one pass.", 12, 5, decks=3)


def yukon_like(name, hidden, visible, decks=1, suit="ALLE_WECHSEL", value="VORHERIGE_MINUS"):
    """Yukon and its relatives: no stock; any face-up card moves with all it
    carries onto a card the column takes; kings into spaces; the
    foundations stand beside the columns."""
    root = game(name, **({"ANZAHL_KARTEN": 52 * decks} if decks > 1 else {}))
    columns = len(hidden)
    tableau = seq("T", columns)
    foundations = seq("F", 4 * decks)
    piles = []
    top = 0.0
    for i, f in enumerate(foundations):
        if decks == 1:
            # Beside the columns, one above the other.
            x, y = (columns + 0.25) * PITCH_X, i * PITCH_Y
        else:
            # Above the columns: two decks or more would make the table too wide.
            x, y = (i + (columns - len(foundations)) / 2.0) * PITCH_X, 0.0
            top = PITCH_Y
        piles.append(Pile(f, "FOUNDATION", x, y, sources=tableau, targets=tableau))
    for i, t in enumerate(tableau):
        keys = dict(MOVE_STAPEL_CHECK=0, ACCEPT_STAPEL_CHECK=0)
        if suit != "ALLE_WECHSEL":
            keys["ACCEPT_KARTEN_FARBE"] = suit
        if value != "VORHERIGE_MINUS":
            keys["ACCEPT_KARTEN_WERT"] = value
        piles.append(Pile(t, "COLUMN", i * PITCH_X, top, fan=Fan("y", longest=hidden[i] + visible[i] + 13),
                          hidden=hidden[i], visible=visible[i], sources=foundations + tableau,
                          targets=foundations + tableau, **keys))
    return root, finish(root, piles)


YUKON_HIDDEN = staircase(7)
YUKON_VISIBLE = [1] + [5] * 6
DOUBLE_YUKON_HIDDEN = staircase(10, 1)
DOUBLE_YUKON_VISIBLE = [4] + [5] * 9
TRIPLE_YUKON_HIDDEN = staircase(13, 1)
TRIPLE_YUKON_VISIBLE = [5] * 13


@variant("Yukon", "Yukon", "one deck", "Yukon\\Yukon.def", "Yukon", "Yukon",
         "Seven columns built down in alternate colours; any face-up card moves with all it carries; kings into spaces.")
def _():
    return yukon_like("YUKON", YUKON_HIDDEN, YUKON_VISIBLE)


@variant("Yukon", "Yukon", "two decks", "Yukon\\Yukon_Double.def", "Doppel-Yukon", "Double Yukon",
         "Yukon with two decks: ten columns, eight foundations.")
def _():
    return yukon_like("YUKON_DOUBLE", DOUBLE_YUKON_HIDDEN, DOUBLE_YUKON_VISIBLE, decks=2)


@variant("Yukon", "Yukon", "three decks", "Yukon\\Yukon_Triple.def", "Dreifach-Yukon", "Triple Yukon",
         "Yukon with three decks: thirteen columns, twelve foundations.")
def _():
    return yukon_like("YUKON_TRIPLE", TRIPLE_YUKON_HIDDEN, TRIPLE_YUKON_VISIBLE, decks=3)


@variant("Yukon", "Russian Solitaire", "one deck", "Yukon\\Russian.def", "Russische Patience", "Russian Solitaire",
         "Yukon built down in suit.")
def _():
    return yukon_like("RUSSIAN", YUKON_HIDDEN, YUKON_VISIBLE, suit="VORHERIGE")


@variant("Yukon", "Russian Solitaire", "two decks", "Yukon\\Russian_Double.def", "Doppelte Russische Patience",
         "Double Russian Solitaire", "Russian Solitaire with two decks: ten columns, eight foundations.")
def _():
    return yukon_like("RUSSIAN_DOUBLE", DOUBLE_YUKON_HIDDEN, DOUBLE_YUKON_VISIBLE, decks=2, suit="VORHERIGE")


@variant("Yukon", "Russian Solitaire", "three decks", "Yukon\\Russian_Triple.def", "Dreifache Russische Patience",
         "Triple Russian Solitaire", "Russian Solitaire with three decks: thirteen columns, twelve foundations.")
def _():
    return yukon_like("RUSSIAN_TRIPLE", TRIPLE_YUKON_HIDDEN, TRIPLE_YUKON_VISIBLE, decks=3, suit="VORHERIGE")


@variant("Yukon", "Alaska", "", "Yukon\\Alaska.def", "Alaska", "Alaska", "Yukon built up or down in suit.")
def _():
    return yukon_like("ALASKA", YUKON_HIDDEN, YUKON_VISIBLE, suit="VORHERIGE", value="PLUS_MINUS")


def discard_pile(x, y, sources, wrap=False, start=None, **keys):
    """The pile the cards of Golf and its relatives are played to, one rank
    up or down regardless of suit; a goal."""
    keys = dict(STAPELTYP="ABLAGE", IS_ZIELSTAPEL=1, ACCEPT_KARTEN_FARBE="ALLES", ACCEPT_KARTEN_WERT="PLUS_MINUS",
                ACCEPT_STAPEL_SIZE=1, CAN_MOVE_STAPEL=0, **keys)
    if wrap:
        keys["WRAP_AROUND"] = 1
    return Pile("ABLAGE", None, x, y, fan=Fan("x", visible=0.03, hidden=0.03, room=0.9), sources=sources, **keys)


def golf_like(name, columns, per_column, wrap, stock=True, empty_start=False):
    root = game(name)
    tableau = seq("T", columns)
    piles = []
    y = PITCH_Y + (per_column - 1) * VISIBLE_STEP * 1.1
    if stock:
        # The stock counts as finished: the game is won when the columns are cleared.
        piles.append(stock_pile(0.0, y, 52 - columns * per_column - 1, linked=["ABLAGE"], IS_ZIELSTAPEL=2))
        piles.append(discard_pile(1.5 * PITCH_X, y, ["STOCK"] + tableau, wrap, INIT_KARTEN_SICHTBAR=1))
    else:
        piles.append(discard_pile(0.0, y, tableau, wrap, ACCEPT_KARTEN_WERT_LEER="ALLES"))
    for i, t in enumerate(tableau):
        piles.append(Pile(t, "COLUMN", i * PITCH_X, 0.0, fan=Fan("y", room=(per_column - 1) * VISIBLE_STEP),
                          visible=per_column, targets=["ABLAGE"], MOVE_STAPEL_MAX_SIZE=0, ACCEPT_KARTEN_FARBE="NICHTS",
                          ACCEPT_KARTEN_WERT="NICHTS", ACCEPT_KARTEN_FARBE_LEER="NICHTS",
                          ACCEPT_KARTEN_WERT_LEER="NICHTS"))
    return root, finish(root, piles)


@variant("Golf", "Golf", "", "Golf\\Golf.def", "Golf", "Golf",
         "Seven face-up columns of five played to one pile a rank up or down regardless of suit, no turning from king to ace; the stock turns one card at a time.")
def _():
    return golf_like("GOLF", 7, 5, False)


@variant("Golf", "Putt Putt", "", "Golf\\PuttPutt.def", "Putt Putt", "Putt Putt",
         "Golf where the ranks turn the corner: an ace goes on a king and a king on an ace.")
def _():
    return golf_like("PUTT_PUTT", 7, 5, True)


@variant("Golf", "All in a Row", "", "Golf\\AllInARow.def", "Alle in einer Reihe", "All in a Row",
         "Thirteen face-up columns of four, no stock; any card starts the pile, then a rank up or down regardless of suit, turning the corner.")
def _():
    return golf_like("ALL_IN_A_ROW", 13, 4, True, stock=False)


@variant("Golf", "Black Hole", "", "Golf\\BlackHole.def", "Schwarzes Loch", "Black Hole",
         "Seventeen fans of three played to the ace of spades a rank up or down regardless of suit, turning the corner; no stock.")
def _():
    root = game("BLACK_HOLE")
    fans = seq("T", 17)
    piles = [discard_pile(0.0, 0.0, fans, True, INIT_KARTEN_FARBE="PIK", INIT_KARTEN_WERT="ASS",
                          INIT_KARTEN_SICHTBAR=1)]
    for i, t in enumerate(fans):
        r, c = divmod(i, 6)
        piles.append(Pile(t, "COLUMN", c * 1.65, (r + 1) * PITCH_Y, fan=Fan("x", visible=0.25, hidden=0.25, room=0.5),
                          visible=3, targets=["ABLAGE"], MOVE_STAPEL_MAX_SIZE=0, ACCEPT_KARTEN_FARBE="NICHTS",
                          ACCEPT_KARTEN_WERT="NICHTS", ACCEPT_KARTEN_FARBE_LEER="NICHTS",
                          ACCEPT_KARTEN_WERT_LEER="NICHTS"))
    return root, finish(root, piles)


def pyramid_slots(rows, x0=0.0):
    """One slot per card, each row lying on the one above and placed by the
    slot's own position (half a card down from the cards it lies on), so no
    card moves when the cards above it leave; the slot arguments in card
    units and the card centres."""
    slots, cards = [], []
    flat = {"DELTA_VISIBLE": "0 0", "DELTA_INVISIBLE": "0 0", "DELTA_SELECT": "0 0"}
    for r in range(1, rows + 1):
        for c in range(1, r + 1):
            keys = dict({"NAME": "R%dC%d" % (r, c), "MAX_CARDS": 1}, **flat)
            if r > 1:
                keys["POSITION"] = "%g 0.5" % (-0.5 if c == 1 else 0.5 if c == r else 0.0)
            if r < rows:
                keys["NEXT"] = ["R%dC%d" % (r + 1, c), "R%dC%d" % (r + 1, c + 1)]
            slots.append(keys)
            cards.append((x0 + (c - 1) - (r - 1) / 2.0, (r - 1) * 0.5))
    return slots, cards


FLAT_SLOT = {"NAME": "MAIN", "MAX_CARDS": -1, "DELTA_VISIBLE": "0 0", "DELTA_INVISIBLE": "0 0", "DELTA_SELECT": "0 0"}
PAIRS13 = {"PAIRS": 1, "ACCEPT_KARTEN_FARBE": "ALLES", "ACCEPT_KARTEN_WERT": "K\u00d6NIG", "ACCEPT_STAPEL_SIZE": 1}
KINGS_OFF = dict(STAPELTYP="ABLAGE", IS_ZIELSTAPEL=1, ACCEPT_KARTEN_FARBE="ALLES", ACCEPT_KARTEN_WERT="K\u00d6NIG",
                 ACCEPT_KARTEN_FARBE_LEER="ALLES", ACCEPT_KARTEN_WERT_LEER="K\u00d6NIG", ACCEPT_STAPEL_SIZE=1,
                 CAN_MOVE_STAPEL=0)


def pyramid(name, passes):
    """Pyramid: pairs adding up to thirteen leave the pyramid and the waste,
    kings alone; the stock turns one card at a time, `passes` times."""
    # Two cards of the pyramid pair with each other on the same pile, which
    # the list of possible moves (moves to other piles) leaves out: an empty
    # list does not mean the game is lost, so the player ends it.
    root = game(name, AUTO_CHECK_END=0)
    slots, cards = pyramid_slots(7)
    piles = [Pile("PYRAMIDE", None, 1.3 + 3.5, 0.0, slots=slots, cards=cards[1:], sources=["PYRAMIDE", "WASTE"],
                  targets=["PYRAMIDE", "WASTE", "ABLAGE"], pair_goal=["ABLAGE"], STAPELTYP="TABLEAU",
                  INIT_KARTEN_SICHTBAR=28, ACCEPT_KARTEN_FARBE_LEER="NICHTS", ACCEPT_KARTEN_WERT_LEER="NICHTS",
                  MOVE_STAPEL_MAX_SIZE=0, ROOT_ANORDNUNG="R1C1", **PAIRS13)]
    # Stock and waste count as finished: the game is won when the pyramid is cleared.
    piles.append(stock_pile(0.0, 0.0, 24, linked=["WASTE"], IS_ZIELSTAPEL=2, **stock_keys(1, passes)))
    piles.append(Pile("WASTE", "WASTE", 0.0, PITCH_Y, slots=[FLAT_SLOT],
                      sources=["STOCK", "PYRAMIDE"], targets=["PYRAMIDE", "ABLAGE"], pair_goal=["ABLAGE"],
                      IS_ZIELSTAPEL=2, **PAIRS13))
    piles.append(Pile("ABLAGE", None, 1.3 + 7.3, 0.0, slots=[FLAT_SLOT], sources=["PYRAMIDE", "WASTE"], **KINGS_OFF))
    return root, finish(root, piles)


@variant("Golf", "Pyramid", "", "Pyramide\\Pyramide.def", "Pyramide", "Pyramid",
         "Pairs adding up to thirteen leave the pyramid and the waste, kings alone; the stock turns one card at a time, once.")
def _():
    return pyramid("PYRAMIDE", 1)


@variant("Golf", "Pyramid", "three passes", "Pyramide\\Pyramide_3.def", "Pyramide (drei Durchg\u00e4nge)",
         "Pyramid (three passes)", "Pyramid where the stock is gone through three times.")
def _():
    return pyramid("PYRAMIDE_3", 3)


def pairs_game(name, piles_count, per_row, value, summary_goal_value):
    """Pairs played off a grid of single cards, each gap filled at once from
    the stock: `value` is what a card pairs with (VORHERIGE: the same rank,
    K\u00d6NIG: adding up to thirteen); `summary_goal_value` what the discard
    pile takes alone (K\u00d6NIG: a king, NICHTS: nothing)."""
    root = game(name)
    grid = seq("G", piles_count)
    piles = []
    pitch = 1.12
    for i, g in enumerate(grid):
        r, c = divmod(i, per_row)
        others = [o for o in grid if o != g]
        piles.append(Pile(g, None, c * pitch, r * PITCH_Y, slots=[FLAT_SLOT], sources=others,
                          targets=others + ["ABLAGE"], pair_goal=["ABLAGE"], STAPELTYP="TABLEAU",
                          MOVE_STAPEL_MAX_SIZE=0, ACCEPT_KARTEN_FARBE_LEER="NICHTS", ACCEPT_KARTEN_WERT_LEER="NICHTS",
                          PAIRS=1, ACCEPT_KARTEN_FARBE="ALLES", ACCEPT_KARTEN_WERT=value, ACCEPT_STAPEL_SIZE=1,
                          INIT_KARTEN_SICHTBAR=1))
    x = (per_row + 0.3) * pitch
    # The stock counts as finished: the game is won when the grid is cleared.
    stock = stock_pile(x, 0.0, 52 - piles_count, linked=(), IS_ZIELSTAPEL=2, CLICK_ON_VERDECKT="", AUTO_FILL=1,
                       AUTO_FILL_MAKE_VISIBLE=1)
    stock.auto_fill = grid
    piles.append(stock)
    piles.append(Pile("ABLAGE", None, x, PITCH_Y, slots=[FLAT_SLOT], sources=grid, STAPELTYP="ABLAGE", IS_ZIELSTAPEL=1,
                      ACCEPT_KARTEN_FARBE="ALLES", ACCEPT_KARTEN_WERT=summary_goal_value, ACCEPT_KARTEN_FARBE_LEER="ALLES",
                      ACCEPT_KARTEN_WERT_LEER=summary_goal_value, ACCEPT_STAPEL_SIZE=1, CAN_MOVE_STAPEL=0))
    return root, finish(root, piles)


@variant("Golf", "Simple Pairs", "", "Pyramide\\SimplePairs.def", "Einfache Paare", "Simple Pairs",
         "Nine face-up cards; two of the same rank leave together, and the stock fills each gap at once.")
def _():
    return pairs_game("SIMPLE_PAIRS", 9, 3, "VORHERIGE", "NICHTS")


@variant("Golf", "Thirteens", "", "Pyramide\\Thirteens.def", "Dreizehn", "Thirteens",
         "Ten face-up cards; two adding up to thirteen leave together, kings alone, and the stock fills each gap at once.")
def _():
    return pairs_game("THIRTEENS", 10, 5, "K\u00d6NIG", "K\u00d6NIG")


@variant("Golf", "Giza", "", "Pyramide\\Giza.def", "Gizeh", "Giza",
         "The pyramid with the rest of the deck face up in eight piles of three below it; pairs adding up to thirteen leave, kings alone; no stock.")
def _():
    root = game("GIZA", AUTO_CHECK_END=0)
    slots, cards = pyramid_slots(7)
    reserve = seq("R", 8)
    piles = [Pile("PYRAMIDE", None, 3.5 * PITCH_X, 0.0, slots=slots, cards=cards[1:],
                  sources=["PYRAMIDE"] + reserve, targets=["PYRAMIDE", "ABLAGE"] + reserve, pair_goal=["ABLAGE"],
                  STAPELTYP="TABLEAU", INIT_KARTEN_SICHTBAR=28, ACCEPT_KARTEN_FARBE_LEER="NICHTS",
                  ACCEPT_KARTEN_WERT_LEER="NICHTS", MOVE_STAPEL_MAX_SIZE=0, ROOT_ANORDNUNG="R1C1", **PAIRS13)]
    for i, r in enumerate(reserve):
        piles.append(Pile(r, None, i * PITCH_X, 4.3, fan=Fan("y", room=2 * VISIBLE_STEP), visible=3,
                          sources=["PYRAMIDE"] + reserve, targets=["PYRAMIDE", "ABLAGE"] + reserve,
                          pair_goal=["ABLAGE"], STAPELTYP="RESERVE", MOVE_STAPEL_MAX_SIZE=0,
                          ACCEPT_KARTEN_FARBE_LEER="NICHTS", ACCEPT_KARTEN_WERT_LEER="NICHTS", **PAIRS13))
    piles.append(Pile("ABLAGE", None, 8 * PITCH_X, 0.0, slots=[FLAT_SLOT], sources=["PYRAMIDE"] + reserve, **KINGS_OFF))
    return root, finish(root, piles)


@variant("Golf", "TriPeaks", "", "Golf\\TriPeaks.def", "Drei Gipfel", "TriPeaks",
         "Three peaks of face-down cards above a face-up row, played to one pile a rank up or down regardless of suit, turning the corner; uncovered cards turn up; the stock turns one card at a time, once.")
def _():
    root = game("TRIPEAKS")
    rows = {1: [-3.0, 0.0, 3.0], 2: [-3.5, -2.5, -0.5, 0.5, 2.5, 3.5], 3: [float(x) for x in range(-4, 5)],
            4: [x + 0.5 for x in range(-5, 5)]}
    name = lambda r, x: "R%d_%d" % (r, int(round((x + 5) * 2)))
    slots = [{"NAME": "TOP", "MAX_CARDS": 0, "NEXT": [name(1, x) for x in rows[1]]}]
    cards = []
    for r in range(1, 5):
        for x in rows[r]:
            keys = {"NAME": name(r, x), "MAX_CARDS": 1, "DELTA_VISIBLE": "0 0", "DELTA_INVISIBLE": "0 0",
                    "DELTA_SELECT": "0 0"}
            if r == 1:
                keys["POSITION"] = "%g 0" % x
            else:
                above = [a for a in rows[r - 1] if abs(a - x) == 0.5]
                keys["POSITION"] = "%g 0.5" % ((x - above[0]) if len(above) == 1 else 0.0)
            if r < 4:
                keys["NEXT"] = [name(r + 1, b) for b in rows[r + 1] if abs(b - x) == 0.5]
            slots.append(keys)
            cards.append((x, (r - 1) * 0.5))
    piles = [Pile("GIPFEL", None, 4.5, 0.0, slots=slots, cards=cards, targets=["ABLAGE"], STAPELTYP="TABLEAU",
                  INIT_KARTEN_VERDECKT=18, INIT_KARTEN_SICHTBAR=10, ROOT_ANORDNUNG="TOP", MOVE_STAPEL_MAX_SIZE=0,
                  CLICK_ON_VERDECKT="AUFDECKEN", DECKE_TOPKARTE_AUF=1, ACCEPT_KARTEN_FARBE="NICHTS",
                  ACCEPT_KARTEN_WERT="NICHTS", ACCEPT_KARTEN_FARBE_LEER="NICHTS", ACCEPT_KARTEN_WERT_LEER="NICHTS")]
    # The stock counts as finished: the game is won when the peaks are cleared.
    piles.append(stock_pile(2.5, 2.9, 23, linked=["ABLAGE"], IS_ZIELSTAPEL=2))
    piles.append(discard_pile(2.5 + 1.5 * PITCH_X, 2.9, ["STOCK", "GIPFEL"], True, INIT_KARTEN_SICHTBAR=1))
    return root, finish(root, piles)


def castle_like(name, counts, build="ALLES", value="VORHERIGE_MINUS", aces=False, cells=0, filled_cells=0,
                empty="ALLES", runs=False):
    """Beleaguered Castle and its relatives: no stock, face-up columns built
    down (or up and down), one card at a time, foundations that keep their
    cards; some with cells."""
    root = game(name)
    tableau = seq("T", len(counts))
    foundations = seq("F", 4)
    cell_names = seq("C", cells)
    piles = []
    for i, c in enumerate(cell_names):
        piles.append(Pile(c, "CELL", i * PITCH_X, 0.0, visible=1 if i < filled_cells else 0,
                          sources=cell_names + tableau, targets=cell_names + foundations + tableau))
    fx = max(cells + 0.5, (len(counts) - 4) / 2.0) * PITCH_X
    for i, f in enumerate(foundations):
        keys = dict(INIT_KARTEN_WERT="ASS", INIT_KARTEN_SICHTBAR=1) if aces else {}
        piles.append(Pile(f, "FOUNDATION", fx + i * PITCH_X, 0.0, sources=cell_names + tableau, **keys))
    for i, t in enumerate(tableau):
        keys = dict(ACCEPT_KARTEN_FARBE=build, ACCEPT_KARTEN_WERT=value, ACCEPT_KARTEN_WERT_LEER=empty,
                    MOVE_STAPEL_FARBE=build, MOVE_STAPEL_WERT=value)
        if not runs:
            keys["MOVE_STAPEL_MAX_SIZE"] = 0
        piles.append(Pile(t, "COLUMN", i * PITCH_X, PITCH_Y, fan=Fan("y"), visible=counts[i],
                          sources=cell_names + tableau, targets=cell_names + foundations + tableau, **keys))
    return root, finish(root, piles)


@variant("Castles", "Beleaguered Castle", "", "Castles\\BeleagueredCastle.def", "Belagerte Burg", "Beleaguered Castle",
         "The aces on the foundations; eight face-up columns of six built down regardless of suit, one card at a time, any card into a space.")
def _():
    return castle_like("BELEAGUERED_CASTLE", [6] * 8, aces=True)


@variant("Castles", "Streets and Alleys", "", "Castles\\StreetsAndAlleys.def", "Stra\u00dfen und Gassen",
         "Streets and Alleys", "Beleaguered Castle with the aces dealt among the columns.")
def _():
    return castle_like("STREETS_AND_ALLEYS", [7] * 4 + [6] * 4)


@variant("Castles", "Siegecraft", "", "Castles\\Siegecraft.def", "Belagerungskunst", "Siegecraft",
         "Beleaguered Castle with one cell.")
def _():
    return castle_like("SIEGECRAFT", [6] * 8, aces=True, cells=1)


@variant("Castles", "Fortress", "", "Castles\\Fortress.def", "Festung", "Fortress",
         "Ten face-up columns (two of six, eight of five) built up or down in suit, one card at a time, any card into a space.")
def _():
    return castle_like("FORTRESS", [6, 6] + [5] * 8, build="VORHERIGE", value="PLUS_MINUS")


@variant("Castles", "Stronghold", "", "Castles\\Stronghold.def", "Bollwerk", "Stronghold",
         "Fortress with one cell.")
def _():
    return castle_like("STRONGHOLD", [6, 6] + [5] * 8, build="VORHERIGE", value="PLUS_MINUS", cells=1)


@variant("Castles", "Bastion", "", "Castles\\Bastion.def", "Bastion", "Bastion",
         "Ten face-up columns of five built up or down in suit, one card at a time, two cells holding the last two cards.")
def _():
    return castle_like("BASTION", [5] * 10, build="VORHERIGE", value="PLUS_MINUS", cells=2, filled_cells=2)


@variant("Castles", "Somerset", "", "Castles\\Somerset.def", "Somerset", "Somerset",
         "Ten face-up columns of one to eight cards built down in alternate colours, one card at a time, any card into a space.")
def _():
    return castle_like("SOMERSET", [1, 2, 3, 4, 5, 6, 7, 8, 8, 8], build="ALLE_WECHSEL")


@variant("Castles", "Canister", "", "Castles\\Canister.def", "Kanister", "Canister",
         "Eight face-up columns (four of seven, four of six) built down regardless of suit; ordered runs move; any card into a space.")
def _():
    return castle_like("CANISTER", [7] * 4 + [6] * 4, runs=True)


@variant("Castles", "Portuguese Solitaire", "", "Castles\\Portuguese.def", "Portugiesische Patience",
         "Portuguese Solitaire", "Thirteen face-up columns of four built down regardless of suit, one card at a time, kings into spaces.")
def _():
    return castle_like("PORTUGUESE", [4] * 13, empty="K\u00d6NIG")


@variant("Castles", "Castles in Spain", "", "Castles\\CastlesInSpain.def", "Luftschl\u00f6sser", "Castles in Spain",
         "Thirteen columns of four (three face down) built down in alternate colours; ordered runs move; any card into a space.")
def _():
    root = game("CASTLES_IN_SPAIN")
    tableau = seq("T", 13)
    foundations = seq("F", 4)
    piles = [Pile(f, "FOUNDATION", (4.5 + i) * PITCH_X, 0.0, sources=tableau) for i, f in enumerate(foundations)]
    for i, t in enumerate(tableau):
        piles.append(Pile(t, "COLUMN", i * PITCH_X, PITCH_Y, fan=Fan("y"), hidden=3, visible=1, sources=tableau,
                          targets=foundations + tableau, ACCEPT_KARTEN_WERT_LEER="ALLES"))
    return root, finish(root, piles)


def fan_game(name, fans, per_fan, aces=False, build="VORHERIGE", value="VORHERIGE_MINUS", empty="K\u00d6NIG",
             decks=1, per_row=6):
    """Fan and its relatives: face-up fans of three spread to the right,
    built on one card at a time."""
    root = game(name, **({"ANZAHL_KARTEN": 52 * decks} if decks > 1 else {}))
    names_ = seq("T", len(per_fan))
    foundations = seq("F", 4 * decks)
    pitch = 1.95
    piles = []
    for i, f in enumerate(foundations):
        keys = dict(INIT_KARTEN_WERT="ASS", INIT_KARTEN_SICHTBAR=1) if aces else {}
        piles.append(Pile(f, "FOUNDATION", i * PITCH_X, 0.0, sources=names_, **keys))
    for i, t in enumerate(names_):
        r, c = divmod(i, per_row)
        piles.append(Pile(t, "COLUMN", c * pitch, (r + 1) * PITCH_Y,
                          fan=Fan("x", visible=0.22, hidden=0.22, room=pitch - 1.0 - 0.22 - 0.04),
                          visible=per_fan[i], sources=names_, targets=foundations + names_,
                          ACCEPT_KARTEN_FARBE=build, ACCEPT_KARTEN_WERT=value, ACCEPT_KARTEN_WERT_LEER=empty,
                          MOVE_STAPEL_MAX_SIZE=0))
    return root, finish(root, piles)


@variant("Fans", "Fan", "", "Fans\\Fan.def", "F\u00e4cher", "Fan",
         "Seventeen fans of three and one single card built down in suit, one card at a time, kings into spaces.")
def _():
    return fan_game("FAN", 18, [3] * 17 + [1])


@variant("Fans", "Trefoil", "", "Fans\\Trefoil.def", "Kleeblatt", "Trefoil",
         "Fan with the aces on the foundations and sixteen fans of three.")
def _():
    return fan_game("TREFOIL", 16, [3] * 16, aces=True)


@variant("Others", "Flower Garden", "", "Others\\FlowerGarden.def", "Blumengarten", "Flower Garden",
         "Six face-up beds of six built down regardless of suit, one card at a time, any card into a space; the sixteen cards of the bouquet all play.")
def _():
    return garden("FLOWER_GARDEN", [0] * 6, [6] * 6, 16, build="ALLES")


@variant("Others", "Stonewall", "", "Others\\Stonewall.def", "Steinmauer", "Stonewall",
         "Flower Garden with three cards of each bed face down, built down in alternate colours; ordered runs move.")
def _():
    return garden("STONEWALL", [3] * 6, [3] * 6, 16, build="ALLE_WECHSEL", runs=True)


@variant("Others", "King Albert", "", "Others\\KingAlbert.def", "K\u00f6nig Albert", "King Albert",
         "Nine face-up columns of one to nine cards built down in alternate colours, one card at a time, any card into a space; seven cards in reserve all play.")
def _():
    return garden("KING_ALBERT", [0] * 9, [i + 1 for i in range(9)], 7, build="ALLE_WECHSEL")


def garden(name, hidden, visible, reserve, build, runs=False):
    """Columns built down with a reserve whose every card plays (a pile of
    one card each)."""
    root = game(name)
    tableau = seq("T", len(visible))
    foundations = seq("F", 4)
    cells = seq("R", reserve)
    piles = []
    per_row = max(len(visible), 8)
    for i, c in enumerate(cells):
        r, col = divmod(i, per_row)
        piles.append(Pile(c, "CELL", col * PITCH_X, r * PITCH_Y * 0.6, visible=1, targets=foundations + tableau,
                          ACCEPT_KARTEN_FARBE="NICHTS",
                          ACCEPT_KARTEN_WERT="NICHTS", ACCEPT_KARTEN_FARBE_LEER="NICHTS",
                          ACCEPT_KARTEN_WERT_LEER="NICHTS"))
    reserve_rows = int(math.ceil(reserve / per_row))
    top = (reserve_rows - 1) * PITCH_Y * 0.6 + PITCH_Y
    fx = max(len(visible) - 4, 0) / 2.0 * PITCH_X
    for i, f in enumerate(foundations):
        piles.append(Pile(f, "FOUNDATION", fx + i * PITCH_X, top, sources=cells + tableau))
    for i, t in enumerate(tableau):
        keys = dict(ACCEPT_KARTEN_FARBE=build, MOVE_STAPEL_FARBE=build, ACCEPT_KARTEN_WERT_LEER="ALLES")
        if not runs:
            keys["MOVE_STAPEL_MAX_SIZE"] = 0
        piles.append(Pile(t, "COLUMN", i * PITCH_X, top + PITCH_Y, fan=Fan("y"), hidden=hidden[i], visible=visible[i],
                          sources=cells + tableau, targets=foundations + tableau, **keys))
    return root, finish(root, piles)


@variant("Others", "Bisley", "", "Others\\Bisley.def", "Bisley", "Bisley",
         "The aces on the foundations; thirteen face-up columns built up or down in suit, one card at a time, no card into a space; the kings start foundations built down.")
def _():
    root = game("BISLEY")
    tableau = seq("T", 13)
    aces = seq("A", 4)
    kings = seq("K", 4)
    piles = []
    for i, a in enumerate(aces):
        piles.append(Pile(a, "FOUNDATION", i * PITCH_X, 0.0, sources=tableau, INIT_KARTEN_WERT="ASS",
                          INIT_KARTEN_SICHTBAR=1))
    for i, k in enumerate(kings):
        piles.append(Pile(k, "FOUNDATION", (i + 9) * PITCH_X, 0.0, sources=tableau, ACCEPT_KARTEN_WERT="VORHERIGE_MINUS",
                          ACCEPT_KARTEN_WERT_LEER="K\u00d6NIG"))
    for i, t in enumerate(tableau):
        piles.append(Pile(t, "COLUMN", i * PITCH_X, PITCH_Y, fan=Fan("y"), visible=3 if i < 4 else 4,
                          sources=tableau, targets=aces + kings + tableau, ACCEPT_KARTEN_FARBE="VORHERIGE",
                          ACCEPT_KARTEN_WERT="PLUS_MINUS", ACCEPT_KARTEN_FARBE_LEER="NICHTS",
                          ACCEPT_KARTEN_WERT_LEER="NICHTS", MOVE_STAPEL_MAX_SIZE=0))
    return root, finish(root, piles)


@variant("Others", "Alternation", "", "Others\\Alternation.def", "Wechselspiel", "Alternation",
         "Two decks; seven columns of seven, every other card face down, built down in alternate colours; ordered runs move; any card into a space; one pass.")
def _():
    root = game("ALTERNATION", ANZAHL_KARTEN=104)
    tableau = seq("T", 7)
    foundations = seq("F", 8)
    piles = [stock_pile(0.0, 0.0, 104 - 49, **stock_keys(1, 1)),
             Pile("WASTE", "WASTE", PITCH_X, 0.0, fan=Fan("x", visible=0.15, hidden=0.0, room=0.9),
                  sources=["STOCK"], targets=foundations + tableau)]
    for i, f in enumerate(foundations):
        r, c = divmod(i, 4)
        piles.append(Pile(f, "FOUNDATION", (3 + c) * PITCH_X, r * PITCH_Y, sources=["WASTE"] + tableau))
    # Every other card face down: a wish for each place (0 = bottom).
    wishes = tuple({"POSITION": k, "VISIBLE": -1 if k % 2 == 1 else 1} for k in range(7))
    for i, t in enumerate(tableau):
        p = Pile(t, "COLUMN", i * PITCH_X, 2 * PITCH_Y, fan=Fan("y", longest=20), visible=7,
                 sources=["WASTE"] + tableau, targets=foundations + tableau, wishes=wishes,
                 ACCEPT_KARTEN_WERT_LEER="ALLES")
        p.faces = (3, 4)  # the wishes turn three of the seven face down
        piles.append(p)
    return root, finish(root, piles)


PILE_TYPES = {"VORRAT": 0, "MUELL": 1, "BASIS": 2, "TABLEAU": 3, "FAECHER": 4, "ABLAGE": 5, "RESERVE": 6,
              "WILDCARD_JOKER": 9}
TEMPLATE_TYPES = {"STOCK": 0, "WASTE": 1, "FOUNDATION": 2, "COLUMN": 3, "CELL": 6}


def pile_type(p):
    if "STAPELTYP" in p.keys:
        return PILE_TYPES[p.keys["STAPELTYP"]]
    return TEMPLATE_TYPES.get(p.template, 3)


def recorded_wins():
    """The recorded wins by definition: the first line of each names it
    ("# data/Level/Golf/Golf.def game 132: ...")."""
    wins = {}
    for name in sorted(os.listdir(WINS)) if os.path.isdir(WINS) else []:
        with open(os.path.join(WINS, name), encoding="utf-8") as f:
            header = f.readline()
        if header.startswith("# ") and " game " in header:
            wins[header[2:header.index(" game ")].replace("/", "\\")] = name
    return wins


def table_text(wins, variants):
    """The table of every variant, for the catalogue and the tests: a line
    per variant (with its recorded win, or - while it has none), then a line
    per pile with its type and the cards the deal puts on it face down and
    face up."""
    lines = ["# Written by tools/variants/make_variants.py; do not edit.",
             "# V family game variant file name_de name_en summary scale width height win",
             "# P pile type face_down face_up"]
    for v in variants:
        path = "data\\Level\\" + v.path
        lines.append("\t".join(["V", v.family, v.game, v.variant, path, v.de, v.en, v.summary,
                                num(v.layout["scale"]), num(v.layout["width"]), num(v.layout["height"]),
                                wins.get(path, "-")]))
        for p in v.layout["piles"]:
            down, up = p.faces if p.faces else (p.hidden, p.visible)
            lines.append("\t".join(["P", p.name, str(pile_type(p)), str(down), str(up)]))
    return "\n".join(lines) + "\n"


# ---- the catalogue ----

# Each family's category: its name and its label in German and English, in
# the order the families first appear above.
FAMILIES = {
    "Klondike": ("KLONDIKE", "Klondike", "Klondike"),
    "Spider": ("SPIDER", "Spider", "Spider"),
    "FreeCell": ("FREECELL", "FreeCell", "FreeCell"),
    "Forty Thieves": ("FORTY_THIEVES", "Vierzig R\u00e4uber", "Forty Thieves"),
    "Yukon": ("YUKON", "Yukon", "Yukon"),
    "Golf": ("GOLF", "Golf und Pyramiden", "Golf and pyramids"),
    "Castles": ("CASTLES", "Burgen", "Castles"),
    "Fans": ("FANS", "F\u00e4cher", "Fans"),
    "Others": ("OTHERS", "Weitere", "Others"),
    "Lernen": ("LERNEN", "Lernen", "Learn"),
}
# A game of several variants is named in German by its first variant's name
# without the words in brackets, unless it is named here.
GAME_DE = {"Relaxed Spider": "Spider (entspannt)"}
# Games new to players of the classics, whose buttons carry a banner.
NEW_GAMES = {"TriPeaks", "Giza", "Alaska"}


def catalogue_name(text):
    """KLONDIKE, RELAXED_SPIDER, BAKERS_GAME: a name the catalogue's text ids
    are formed from."""
    return re.sub(r"[^A-Z0-9]+", "_", re.sub(r"['.]", "", text).upper()).strip("_")


def catalogue_families():
    """The catalogue's families, games and variants from the table: a
    variant is named by its definition's file name."""
    families, games = {}, {}
    for v in VARIANTS:
        if v.family not in families:
            name, ger, eng = FAMILIES[v.family]
            families[v.family] = catalogue.Family(name, ger, eng, [])
        family = families[v.family]
        if (v.family, v.game) not in games:
            games[v.family, v.game] = catalogue.Game(catalogue_name(v.game), GAME_DE.get(v.game, v.de), v.game, [],
                                                     banner=v.game in NEW_GAMES)
            family.games.append(games[v.family, v.game])
        game_entry = games[v.family, v.game]
        if len(game_entry.variants) == 1 and v.game not in GAME_DE:
            game_entry.ger = re.sub(r" \(.*\)$", "", game_entry.ger)
        cards = int(dict(v.root.attrs).get("ANZAHL_KARTEN", 52))
        stem = os.path.splitext(v.path.split("\\")[-1])[0]
        game_entry.variants.append(catalogue.Variant(stem, "data\\Level\\" + v.path, cards, (v.de, v.en),
                                                     (v.de, v.en), tutorial_name(v.path),
                                                     LEARN_TUTORIAL if v.family == "Lernen" else None))
    names = [v.name for f in families.values() for v in f.variants()]
    assert len(set(names)) == len(names), "two variants share a file name"
    return list(families.values())


# ---- the campaign ----
# The campaign's four chapters of six levels. Each level is a definition of
# its own (data\Level\Kampagne\Kapitel_C_Level_L.def), made from a variant
# above, easier ones first; its star cards (ANZAHL_STERNE of STERNETYP, an
# extra-card picture the card sets have) lie at the bottom of its last
# columns, or of its stock where it has no plain columns, and are found on
# the dealt table. Its medal thresholds are written to Level.dat by
# catalogue.py.

class Level:
    def __init__(self, chapter, level, source, stars):
        self.chapter, self.level, self.source, self.stars = chapter, level, source, stars
        self.ident = "KAPITEL_%d_LEVEL_%d" % (chapter, level)
        self.path = "Kampagne\\Kapitel_%d_Level_%d.def" % (chapter + 1, level + 1)
        self.star_type = chapter + 1
        self.variant = None  # the Variant of the level's own definition, once built
        self.cards = 52


# (source definition, stars) by chapter, easiest first.
CAMPAIGN = [
    [("Klondike\\Klondike_1.def", 1), ("Pyramide\\Thirteens.def", 1), ("Pyramide\\Pyramide_3.def", 1),
     ("Castles\\Canister.def", 1), ("Spider\\Spider_1.def", 1), ("Klondike\\Klondike_3_Passes.def", 1)],
    [("Yukon\\Yukon.def", 2), ("Golf\\PuttPutt.def", 2), ("FreeCell\\Seahaven.def", 2),
     ("Klondike\\Saratoga.def", 2), ("Klondike\\Westcliff.def", 2), ("Klondike\\Easthaven.def", 2)],
    [("Klondike\\Klondike_3.def", 2), ("Yukon\\Russian.def", 2), ("Klondike\\Trigon.def", 2),
     ("Klondike\\Klondike_1.def", 2), ("Castles\\Fortress.def", 2), ("FortyThieves\\Lucas.def", 2)],
    [("Castles\\Canister.def", 3), ("Klondike\\Whitehead.def", 3), ("Spider\\Wasp.def", 3),
     ("FortyThieves\\RankAndFile.def", 3), ("Castles\\CastlesInSpain.def", 3),
     ("FortyThieves\\NumberTen.def", 3)],
]


def star_piles(piles, count):
    """The piles that take a star: the last plain columns (fanned, dealt to,
    without slots or wishes of their own), else the stock."""
    plain = [p for p in piles if p.fan is not None and p.slots is None and not p.wishes and p.dealt() > 0]
    columns = [p for p in plain if pile_type(p) in (3, 4)]
    chosen = columns[-count:] if len(columns) >= count else [p for p in plain if p.name == "STOCK"]
    assert chosen, "no pile takes a star"
    return [chosen[i % len(chosen)] for i in range(count)] if len(chosen) < count else chosen


def mark_stars(piles, stars):
    """Chooses the piles that take the stars before the table is scaled: each
    deals one card more, which its margins must hold."""
    chosen = star_piles(piles, stars)
    assert len(set(p.name for p in chosen)) == stars, "two stars on one pile"
    for pile in chosen:
        pile.stars += 1


def add_stars(root, piles, stars, star_type):
    """Puts `stars` star cards into a built definition: the deck's extra
    cards and a wish for one at the bottom of each chosen pile (the pile deals
    one more card face down, which the wish turns up)."""
    root.attrs[1:1] = [("ANZAHL_STERNE", str(stars)), ("STERNETYP", str(star_type))]
    chosen = [p for p in piles if p.stars]
    assert len(chosen) == stars, "two stars on one pile"
    for pile in chosen:
        node = next(n for n in root.children if n.name == "STAPEL" and dict(n.attrs)["NAME"] == pile.name)
        if "INIT_KARTEN_VERDECKT" not in dict(node.attrs):
            node.attrs.append(("INIT_KARTEN_VERDECKT", "0"))
        node.attrs.append(("AUTO_CREATE_EXTRACARD_WISH", "1"))


# The pile of the jokers and wildcards bought in the shop: a short fan in a
# free place of the table, searched for in the table's rows from the top,
# rightmost first, else beside the top row. Its cards count as finished (a
# level is won with them still lying there, and they stay in the player's
# stock); from there they go to every pile that takes cards from others,
# and a goal that takes single cards gets room for the jokers played onto
# it.
JOKER_PILE = "JOKER"
JOKER_FAN = Fan("x", visible=0.12, hidden=0.0, room=0.24)
JOKER_GAP = 0.12


def pile_reach(p):
    """The rectangle (card units) a pile's cards may cover; a fan that grows
    to the view's edge reaches to infinity."""
    x0, y0, x1, y1 = p.x - 0.5, p.y - 0.5, p.x + 0.5, p.y + 0.5
    for cx, cy in (p.cards or []):
        x0, x1 = min(x0, p.x + cx - 0.5), max(x1, p.x + cx + 0.5)
        y0, y1 = min(y0, p.y + cy - 0.5), max(y1, p.y + cy + 0.5)
    if p.fan is not None:
        if p.fan.axis == "y":
            y1 = math.inf if p.fan.room is None else y1 + p.fan.room + p.fan.visible
        else:
            x1 = math.inf if p.fan.room is None else x1 + p.fan.room + p.fan.visible
    return x0, y0, x1, y1


def joker_place(piles):
    """The centre (card units) of the joker pile: clear of every pile's reach
    by JOKER_GAP; a free place inside the table's rows (top row first,
    rightmost first), else the place beside or below the table that keeps the
    cards largest."""
    reach = [pile_reach(p) for p in piles]
    width = 1.0 + JOKER_FAN.room + JOKER_FAN.visible

    def clear(x, y):
        box = (x - 0.5 - JOKER_GAP, y - 0.5 - JOKER_GAP, x - 0.5 + width + JOKER_GAP, y + 0.5 + JOKER_GAP)
        return all(box[2] <= r[0] or r[2] <= box[0] or box[3] <= r[1] or r[3] <= box[1] for r in reach)

    left = min(r[0] for r in reach)
    right = max(r[2] for r in reach if r[2] != math.inf)
    bottom = max(r[3] for r in reach if r[3] != math.inf)
    rows = sorted({p.y for p in piles})
    for y in rows:
        x = right - width + 0.5
        while x - 0.5 >= left:
            if clear(x, y):
                return x, y
            x -= 0.02
    outside = [(right + JOKER_GAP + 0.5, y) for y in rows]
    outside += [(right - width + 0.5, bottom + JOKER_GAP + 0.5), (left + 0.5, bottom + JOKER_GAP + 0.5)]
    best, best_scale = None, 0.0
    for x, y in outside:
        if not clear(x, y):
            continue
        scale = span_scale(table_span(piles + [Pile(JOKER_PILE, None, x, y, fan=JOKER_FAN)]))
        if scale > best_scale + 1e-9:
            best, best_scale = (x, y), scale
    assert best, "no room for the joker pile"
    return best


def add_joker_pile(piles):
    targets = [p for p in piles if p.sources and 2 <= pile_type(p) <= 6
               and int(p.keys.get("MIN_ACCEPT_STAPEL_SIZE", "1")) <= 1]
    assert targets, "the jokers go nowhere"
    x, y = joker_place(piles)
    for p in targets:
        p.sources.append(JOKER_PILE)
        if p.template == "FOUNDATION" and p.slots is None and p.fan is None:
            p.slots = [{"NAME": "MAIN", "MAX_CARDS": "-1", "DELTA_VISIBLE": "0 0", "DELTA_INVISIBLE": "0 0",
                        "DELTA_SELECT": "0 0"}]
    piles.append(Pile(JOKER_PILE, None, x, y, fan=JOKER_FAN, targets=[p.name for p in targets],
                      STAPELTYP="WILDCARD_JOKER", IS_ZIELSTAPEL=2, MOVE_STAPEL_MAX_SIZE=0, MISCHEN_MODE="NONE",
                      ACCEPT_KARTEN_FARBE="NICHTS", ACCEPT_KARTEN_WERT="NICHTS", ACCEPT_KARTEN_FARBE_LEER="NICHTS",
                      ACCEPT_KARTEN_WERT_LEER="NICHTS", RENDER_INDEX=0.5))


def campaign_levels():
    """Builds every level's definition from its source's builder; call before
    the variants are built."""
    by_path = {v.path: v for v in VARIANTS}
    levels = []
    for chapter, entries in enumerate(CAMPAIGN):
        for level, (source, stars) in enumerate(entries):
            lv = Level(chapter, level, by_path[source], stars)
            def with_stars(piles, stars=stars):
                mark_stars(piles, stars)

            BEFORE_FINISH.extend([add_joker_pile, with_stars])
            try:
                root, layout = lv.source.root()
            finally:
                BEFORE_FINISH.remove(add_joker_pile)
                BEFORE_FINISH.remove(with_stars)
            root.attrs = [("NAME", lv.ident)] + [a for a in root.attrs if a[0] != "NAME"]
            add_stars(root, layout["piles"], stars, lv.star_type)
            lv.cards = int(dict(root.attrs).get("ANZAHL_KARTEN", 52))
            src = lv.source
            lv.variant = Variant("Kampagne", "Kapitel %d" % (chapter + 1), "Level %d" % (level + 1), lv.path,
                                 "Kapitel %d, Level %d: %s" % (chapter + 1, level + 1, src.de),
                                 "Chapter %d, level %d: %s" % (chapter + 1, level + 1, src.en), src.summary,
                                 root, layout)
            levels.append(lv)
    assert len(levels) == catalogue.CHAPTERS * catalogue.LEVELS
    return levels


# ---- the pile tutorials ----
# Each variant's tutorial file (its definition's name with ".tut") holds one
# pile tutorial named as the variant's start tutorial (the file's stem in
# capitals with "_START"): a page per pile type the variant has, in type
# order, with arrows at every pile of that type and texts that say what its
# piles take, built from the rule texts; the first page also carries the
# short text of the help button. Piles of one type with different rules get
# a "Takes" line each (the later ones "Others take"); a pile that takes from
# no other pile takes no card, whatever its rules say; a pairing pile says
# what its cards pair with and that the pair is put away, and the piles that
# receive the pairs say so. The pages use the screens' tutorial
# templates (data\tutorial.tut), the page's the one the game places beside
# the piles. The texts go to data\Tutorial\Tutorial.lng.
TUTORIAL_LNG = os.path.join(HERE, "..", "..", "gamedata", "data", "Tutorial", "Tutorial.lng")
PILE_TYPE_WORDS = {code: word for word, code in PILE_TYPES.items()}
# The rule keywords' text ids.
SUIT_TEXT_IDS = {"ALLES": "AF_ALLES", "ALLE_WECHSEL": "AF_ALLE_WECHSEL_FARBE", "NICHTS": "AF_NICHTS",
                 "VORHERIGE": "AF_FARBE_TOP", "VORHERIGE_FARBE": "AF_FARBE_VORHERIGE_TOP", "ROT": "AF_ROT",
                 "SCHWARZ": "AF_SCHWARZ", "ALLE_SELBE": "AF_ALLE_SELBE_FARBE"}
VALUE_TEXT_IDS = {"ALLES": "AW_ALLES", "NICHTS": "AW_NICHTS", "ASS": "AW_ASS", "K\u00d6NIG": "AW_K\u00d6NIG",
                  "VORHERIGE": "AW_WERT_TOP", "VORHERIGE_MINUS": "AW_WERT_TOP_MINUS",
                  "VORHERIGE_PLUS": "AW_WERT_TOP_PLUS", "PLUS_MINUS": "AW_WERT_TOP_PLUS_MINUS",
                  "STAPEL_MINUS": "AW_STAPEL_GEORDNET_MINUS", "STAPEL_PLUS": "AW_STAPEL_GEORDNET_PLUS",
                  "ZAHLEN": "AW_ZAHLEN", "FIGUREN": "AW_FIGUREN"}
# Value rules on a pile whose wrap makes king and ace neighbours.
WRAPPED_VALUE_TEXT_IDS = {"PLUS_MINUS": "AW_WERT_TOP_PLUS_MINUS_RUND"}
# Value rules on a pairing pile: what the arriving card pairs with.
PAIR_VALUE_TEXT_IDS = {"K\u00d6NIG": "AWP_SUMME_13", "VORHERIGE": "AWP_WERT_TOP"}
# id -> (German, English)
TUTORIAL_TEXTS = {
    "AF_ALLES": ("jede Farbe", "any suit"),
    "AF_ALLE_WECHSEL_FARBE": ("die andere Farbe als die oberste Karte", "the other colour than the top card"),
    "AF_NICHTS": ("keine Karte", "no card"),
    "AF_FARBE_TOP": ("die Farbe der obersten Karte", "the suit of the top card"),
    "AF_FARBE_VORHERIGE_TOP": ("die Kartenfarbe der obersten Karte", "the colour of the top card"),
    "AF_ROT": ("eine rote Karte", "a red card"),
    "AF_SCHWARZ": ("eine schwarze Karte", "a black card"),
    "AF_ALLE_SELBE_FARBE": ("dieselbe Farbe wie die oberste Karte", "the same colour as the top card"),
    "AW_ALLES": ("jeder Wert", "any value"),
    "AW_NICHTS": ("kein Wert", "no value"),
    "AW_ASS": ("ein Ass", "an ace"),
    "AW_K\u00d6NIG": ("ein K\u00f6nig", "a king"),
    "AW_STAPEL_GEORDNET_MINUS": ("eine ganze Folge vom K\u00f6nig bis zum Ass", "a whole run from king down to ace"),
    "AW_STAPEL_GEORDNET_PLUS": ("eine ganze Folge vom Ass bis zum K\u00f6nig", "a whole run from ace up to king"),
    "AW_ZAHLEN": ("eine Zahlenkarte", "a pip card"),
    "AW_FIGUREN": ("eine Bildkarte", "a face card"),
    "AW_WERT_TOP": ("derselbe Wert wie die oberste Karte", "the value of the top card"),
    "AW_WERT_TOP_MINUS": ("ein Wert unter der obersten Karte", "one below the top card"),
    "AW_WERT_TOP_PLUS": ("ein Wert \u00fcber der obersten Karte", "one above the top card"),
    "AW_WERT_TOP_PLUS_MINUS": ("ein Wert \u00fcber oder unter der obersten Karte",
                               "one above or below the top card"),
    "AW_WERT_TOP_PLUS_MINUS_RUND": ("ein Wert \u00fcber oder unter der obersten Karte, K\u00f6nig und Ass "
                                    "gelten als Nachbarn",
                                    "one above or below the top card, king and ace counting as neighbours"),
    "AWP_SUMME_13": ("eine Karte, die mit einer freien 13 ergibt (Bube 11, Dame 12)",
                     "a card making 13 with a free one here (jack 11, queen 12)"),
    "AWP_WERT_TOP": ("eine Karte mit dem Wert einer freien", "a card of the rank of a free one here"),
    "TUT_PILE_VORRAT": ("Der Vorrat: ein Klick deckt neue Karten auf.", "The stock: a click turns up new cards."),
    "TUT_PILE_MUELL": ("Der Ablagestapel: seine oberste Karte kann gespielt werden.",
                       "The waste: its top card can be played."),
    "TUT_PILE_BASIS": ("Die Zielstapel: hier werden die Karten gesammelt.",
                       "The foundations: the cards are collected here."),
    "TUT_PILE_TABLEAU": ("Die Spalten: hier werden Karten umgeordnet.", "The columns: cards are rearranged here."),
    "TUT_PILE_TABLEAU_AUS": ("Die Spalten: ihre obersten Karten werden ausgespielt.",
                             "The columns: their top cards are played off."),
    "TUT_PILE_TABLEAU_PAARE": ("Die Karten im Spiel bilden Paare.", "The cards in play: they pair up."),
    "TUT_PILE_RESERVE_PAARE": ("Die Reserve: auch sie bildet Paare.", "The reserve: it pairs up too."),
    "TUT_PILE_FAECHER": ("Die F\u00e4cher: hier werden Karten umgeordnet.", "The fans: cards are rearranged here."),
    "TUT_PILE_ABLAGE": ("Die Ablage: abgelegte Karten bleiben hier.", "The discard pile: cards put away stay here."),
    "TUT_PILE_RESERVE": ("Die Reserve: sie h\u00e4lt Karten f\u00fcr sp\u00e4ter.",
                         "The reserve: it keeps cards for later."),
    "TUT_PILE_WILDCARD_JOKER": ("Joker und Wildcards aus dem Laden warten hier, bis du sie ins Spiel ziehst.",
                                "Jokers and wildcards from the shop wait here until you drag them into play."),
    "TUT_ACCEPTS": ("Nimmt: %s, %s.", "Takes: %s, %s."),
    "TUT_ACCEPTS_OTHERS": ("Andere nehmen: %s, %s.", "Others take: %s, %s."),
    "TUT_ACCEPTS_EMPTY": ("Wenn leer: %s, %s.", "When empty: %s, %s."),
    "TUT_ACCEPTS_EMPTY_NOTHING": ("Wenn leer: keine Karte.", "When empty: no card."),
    "TUT_ACCEPTS_ONLY_EMPTY": ("Nimmt nur, wenn leer: %s, %s.", "Takes only when empty: %s, %s."),
    "TUT_ACCEPTS_NOTHING": ("Nimmt keine Karte.", "Takes no card."),
    "TUT_ACCEPTS_PAIR": ("Nimmt: %s; beide gehen ab.", "Takes: %s; both are put away."),
    "TUT_PAIR_GOAL": ("Hier landen die abgelegten Paare.", "Pairs put away land here."),
    "TUT_ACCEPTS_KING_ALONE": ("Nimmt einen K\u00f6nig allein, leer oder nicht: Er ergibt schon 13.",
                               "Takes a king on its own, empty or not: a king makes 13 by itself."),
    "TUT_HELP_SHORT": ("Regeln zeigt, welche Karten jeder Stapel nimmt. Tipp zeigt einen Zug.",
                       "Rules shows which cards each pile takes. Hint shows a move."),
}


def template_keys():
    return {dict(t.attrs)["NAME"]: dict(t.attrs) for t in templates().children}


def pile_key(p, key, templates_by_name):
    if key in p.keys:
        return p.keys[key]
    return templates_by_name.get(p.template, {}).get(key, "ALLES")


def tutorial_name(path):
    return os.path.splitext(path.split("\\")[-1])[0].upper() + "_START"


# A group's first line as the later groups on a page say it.
OTHERS_TEXT_IDS = {"TUT_ACCEPTS": "TUT_ACCEPTS_OTHERS", "TUT_ACCEPTS_EMPTY": "TUT_ACCEPTS_EMPTY",
                   "TUT_ACCEPTS_EMPTY_NOTHING": "TUT_ACCEPTS_EMPTY_NOTHING"}


def accept_lines(p, templates_by_name):
    """What the pile takes as lines of its page: (text id, part ids)."""
    def rule(suffix):
        suit = pile_key(p, "ACCEPT_KARTEN_FARBE" + suffix, templates_by_name)
        value = pile_key(p, "ACCEPT_KARTEN_WERT" + suffix, templates_by_name)
        if not p.sources or "NICHTS" in (suit, value):
            return None
        # A pile taking only long runs takes no single card.
        template = templates_by_name.get(p.template, {})
        least = p.keys.get("MIN_ACCEPT_STAPEL_SIZE", template.get("MIN_ACCEPT_STAPEL_SIZE", "0"))
        if int(least) > 1 and not value.startswith("STAPEL_"):
            return None
        return suit, value

    def parts(suit, value, wrapped):
        if wrapped and value in WRAPPED_VALUE_TEXT_IDS:
            return [SUIT_TEXT_IDS[suit], WRAPPED_VALUE_TEXT_IDS[value]]
        assert not wrapped or value not in ("VORHERIGE_MINUS", "VORHERIGE_PLUS"), "no text for wrapped " + value
        return [SUIT_TEXT_IDS[suit], VALUE_TEXT_IDS[value]]

    on_cards, empty = rule(""), rule("_LEER")
    assert "WRAP_MODE" not in p.keys, "the texts know only the wrap from king to ace"
    wrapped = p.keys.get("WRAP_AROUND") == "1"
    lines = []
    if p.keys.get("PAIRS") == "1" and on_cards:
        suit, value = on_cards
        # An empty pairing pile would pair a card with itself.
        assert suit == "ALLES" and value in PAIR_VALUE_TEXT_IDS and p.pair_goal and not empty, \
            "no text for these pairs"
        # Pairing needs a card on the pile: nothing more to say of it empty.
        return (("TUT_ACCEPTS_PAIR", (PAIR_VALUE_TEXT_IDS[value],)),)
    elif on_cards:
        lines.append(("TUT_ACCEPTS", parts(*on_cards, wrapped)))
    elif empty:
        return (("TUT_ACCEPTS_ONLY_EMPTY", tuple(parts(*empty, False))),)
    else:
        return (("TUT_ACCEPTS_NOTHING", ()),)
    lines.append(("TUT_ACCEPTS_EMPTY", parts(*empty, False)) if empty else ("TUT_ACCEPTS_EMPTY_NOTHING", []))
    return tuple((text_id, tuple(ids)) for text_id, ids in lines)


# What a pile that the 13 pairs go to takes of its own when its rules take a
# king of any suit, empty or not: the king, which makes 13 alone.
KING_ALONE_LINES = (("TUT_ACCEPTS", ("AF_ALLES", "AW_K\u00d6NIG")),
                    ("TUT_ACCEPTS_EMPTY", ("AF_ALLES", "AW_K\u00d6NIG")))


def pile_lines(p, piles, templates_by_name):
    """accept_lines, with a king going alone to where the 13 pairs go said
    so."""
    lines = accept_lines(p, templates_by_name)
    feeders = [q for q in piles if p.name in q.pair_goal]
    if lines == KING_ALONE_LINES and feeders and all(
            accept_lines(q, templates_by_name) == (("TUT_ACCEPTS_PAIR", ("AWP_SUMME_13",)),) for q in feeders):
        return (("TUT_ACCEPTS_KING_ALONE", ()),)
    return lines


def pile_tutorial(v, templates_by_name):
    root = Node("TUTORIALS")
    tutorial = root.add(Node("USER_TUTORIAL", {"NAME": tutorial_name(v.path), "STRIP": "SCR_StripT"}))
    piles = v.layout["piles"]
    for i, code in enumerate(sorted({pile_type(p) for p in piles})):
        word = PILE_TYPE_WORDS[code]
        page = tutorial.add(Node("TUTORIAL_PAGE", {
            "NAME": word, "STAPEL_TYP": word, "PFEIL_VORLAGE_START": "SCR_Start", "PFEIL_VORLAGE_GOAL": "SCR_Goal",
            "PAGE": "SCR_PageStapel"}))
        # The piles' texts are the overlay's; the help button's short text
        # is only the last line below.
        groups = []
        for p in piles:
            if pile_type(p) == code and pile_lines(p, piles, templates_by_name) not in groups:
                groups.append(pile_lines(p, piles, templates_by_name))
        # Columns that take nothing or only pair up are not rearranged.
        about = "TUT_PILE_" + word
        if all(lines[0][0] == "TUT_ACCEPTS_PAIR" for lines in groups) and about + "_PAARE" in TUTORIAL_TEXTS:
            about += "_PAARE"
        elif groups == [(("TUT_ACCEPTS_NOTHING", ()),)] and about + "_AUS" in TUTORIAL_TEXTS:
            about += "_AUS"
        page.add(Node("TEXT", {"TEXT_ID": about, "USE_MODE": "LONG"}))
        for g, lines in enumerate(groups):
            for text_id, parts in lines:
                if g > 0:
                    assert text_id in OTHERS_TEXT_IDS, "no text for other %s piles that %s" % (word, text_id)
                    text_id = OTHERS_TEXT_IDS[text_id]
                page.add(Node("TEXT", {"TEXT_ID": text_id, "USE_MODE": "LONG"},
                              children=[Node("TEXT_PART", {"TEXT_ID": part}) for part in parts]))
        if any(q.name in p.pair_goal for p in piles for q in piles if pile_type(q) == code):
            page.add(Node("TEXT", {"TEXT_ID": "TUT_PAIR_GOAL", "USE_MODE": "LONG"}))
        if i == 0:
            page.add(Node("TEXT", {"TEXT_ID": "TUT_HELP_SHORT", "USE_MODE": "SHORT"}))
    return root


def tutorial_texts():
    root = Node("TEXTE")
    for text_id in sorted(TUTORIAL_TEXTS):
        for lang, text in zip(("GER", "ENG"), TUTORIAL_TEXTS[text_id]):
            root.add(Node("TEXT", {"NAME": text_id, "LANG": lang}, values=[text]))
    return root


# ---- learning Klondike: a prepared deal and its scripted tutorial ----
# Klondike (draw one) whose cards the tutorial talks about are placed by
# wishes and named, and whose columns leave a face-down top card to be
# turned by a click. data\exttutorial.tut walks a new player through it.
LEARN_TUTORIAL = "LERNEN_KLONDIKE"
# pile: its user name and its wishes (place from the bottom, suit, value,
# the card's user name or None).
LEARN_PILES = {
    "STOCK": ("L_VORRAT", [(23, "ALLES", "ALLES", "L_VORRAT_KARTE")]),
    "F1": ("L_BASIS", []), "F2": ("L_BASIS", []), "F3": ("L_BASIS", []), "F4": ("L_BASIS", []),
    "T1": ("L_T1", [(0, "PIK", "K\u00d6NIG", None)]),
    "T2": ("L_T2", [(0, "KARO", "ASS", "L_KARO_ASS"), (1, "HERZ", "7", "L_HERZ7")]),
    "T3": ("L_T3", [(1, "HERZ", "BUBE", None), (2, "KREUZ", "6", "L_KREUZ6")]),
    "T4": ("L_T4", [(3, "PIK", "8", "L_PIK8")]),
    "T5": ("L_T5", [(4, "HERZ", "2", None)]),
    "T6": ("L_T6", [(5, "KREUZ", "DAME", None)]),
    "T7": ("L_T7", [(6, "KARO", "10", None)]),
}


@variant("Lernen", "Learn Klondike", "", "Lernen\\Klondike_Lernen.def", "Klondike lernen", "Learn Klondike",
         "Klondike (draw one) with a prepared deal that the scripted tutorial walks through; face-down cards are turned by a click.")
def _():
    root, layout = klondike_like("KLONDIKE_LERNEN", 7, staircase(7), [1] * 7)
    for node in root.children:
        name = dict(node.attrs).get("NAME")
        if node.name != "STAPEL" or name not in LEARN_PILES:
            continue
        user, wishes = LEARN_PILES[name]
        node.attrs.append(("USERNAME", user))
        if name.startswith("T"):
            node.attrs.append(("DECKE_TOPKARTE_AUF", "0"))
        if wishes:
            slot = next(c for c in node.children if c.name == "ANORDNUNG")
            listed = slot.add(Node("WUENSCHE"))
            for place, suit, value, card in wishes:
                keys = {"POSITION": str(place), "FARBE": suit, "WERT": value}
                if card:
                    keys["USERNAME"] = card
                listed.add(Node("WUNSCH", keys))
    return root, layout


# The in-game buttons a lesson keeps out until its last page.
LEARN_LOCKED_BUTTONS = ["I_Help", "I_Info", "I_Statistiken", "I_Shop", "I_END_GAME", "I_Undo_Step", "I_Undo_Start",
                        "I_Redo_Step", "I_Redo_End", "I_Shuffle", "I_Load", "I_Save"]
# The pages: name, the cards and piles it allows, where a successful and a
# failed action on a name lead, what its arrows point at, its text id.
LEARN_PAGES = [
    ("ZIEHEN", ["L_KREUZ6"], ["L_T3"], {"L_KREUZ6": "FOLGE"}, {}, ["L_KREUZ6", "L_HERZ7"], "LERN_ZIEHEN"),
    ("FOLGE", ["L_HERZ7", "L_KREUZ6"], ["L_T2"], {"L_HERZ7": "AUFDECKEN"}, {"L_KREUZ6": "FOLGE_HINWEIS"},
     ["L_HERZ7", "L_PIK8"], "LERN_FOLGE"),
    ("FOLGE_HINWEIS", ["L_HERZ7", "L_KREUZ6"], ["L_T2"], {"L_HERZ7": "AUFDECKEN"}, {}, ["L_HERZ7", "L_PIK8"],
     "LERN_FOLGE_HINWEIS"),
    ("AUFDECKEN", ["L_KARO_ASS"], ["L_T2"], {"L_KARO_ASS": "BASIS"}, {}, ["L_KARO_ASS"], "LERN_AUFDECKEN"),
    ("BASIS", ["L_KARO_ASS"], ["L_T2"], {"L_KARO_ASS": "VORRAT"}, {}, ["L_KARO_ASS", "L_BASIS"], "LERN_BASIS"),
    ("VORRAT", ["L_VORRAT_KARTE"], ["L_VORRAT"], {"L_VORRAT": "FREI"}, {}, ["L_VORRAT"], "LERN_VORRAT"),
]
EXTTUTORIAL = os.path.join(HERE, "..", "..", "gamedata", "data", "exttutorial.tut")


def learn_tutorial():
    """data\\exttutorial.tut: the lesson over Klondike_Lernen. Every page
    narrows the allowed cards and piles to what it talks about, and every
    page's end clears both lists again, so whichever page the lesson ends
    on, nothing stays restricted; the last page lets the player play freely
    and ends with the tutorial's next button."""
    root = Node("EXTTUTORIALS")
    tutorial = root.add(Node("EXTENDED_TUTORIAL", {"NAME": LEARN_TUTORIAL, "START_PAGE": LEARN_PAGES[0][0]}))
    tutorial.add(names("STOP_CANCEL_TUTORIALS", ["INGAMEMENU_FG", tutorial_name("Lernen\\Klondike_Lernen.def")]))

    def page(name, cards, piles, timer="0.5", clear="1"):
        node = tutorial.add(Node("EXTENDED_TUTORIALPAGE", {
            "NAME": name, "SHOW_TIMER": timer, "CLEAR_CARDS": clear, "CLEAR_STAPEL": clear, "END_ON_NF": "0",
            "CLEAR_CARDS_POST": "1", "CLEAR_STAPEL_POST": "1", "END_ON_NF_FAIL": "0", "STRIP_VORLAGE": "SCR_StripT"}))
        if cards:
            node.add(names("CARD_TO_ADD", cards))
        if piles:
            node.add(names("STAPEL_TO_ADD", piles))
        return node

    def text(node, text_id, arrows=(), windows=()):
        # Placed as the pile tutorials' pages are: beside what the arrows
        # point at, on free felt.
        entry = node.add(Node("TUTORIAL_PAGE", {"PAGE_VORLAGE": "SCR_PageStapel", "TEXT_ID": text_id,
                                                "PFEIL_VORLAGE_START": "SCR_Start", "PFEIL_VORLAGE_END": "SCR_Goal"}))
        if arrows:
            entry.add(names("PFEIL_KO", arrows))
        if windows:
            entry.add(names("GUI", windows))

    for name, cards, piles, on_success, on_failure, arrows, text_id in LEARN_PAGES:
        node = page(name, cards, piles, timer="0.1" if name.endswith("_HINWEIS") else "0.5")
        node.add(names("DO_NOT_CLICK_BUTTONS", LEARN_LOCKED_BUTTONS))
        for card, target in on_success.items():
            node.add(Node("NEXT", {"KARTE": card, "NEXT": target}))
        for card, target in on_failure.items():
            node.add(Node("NEXT_FAIL", {"KARTE": card, "NEXT": target}))
        text(node, text_id, arrows)
    free = page("FREI", [], [])
    # The next button's click names no page: the lesson ends there.
    free.add(Node("NEXT_GUI", {"GUI": "T_WEITER", "NEXT": "ENDE"}))
    text(free, "LERN_FREI")
    return root


LEARN_TEXTS = {
    "LERN_ZIEHEN": ("Doppelklicke die schwarze Sechs: Sie zieht auf die rote Sieben. Auf eine Karte passt eine der "
                    "anderen Farbe, die um eins niedriger ist.",
                    "Double-click the black six: it moves onto the red seven. A card takes one of the other colour "
                    "that is one lower."),
    "LERN_FOLGE": ("Eine Folge zieht als Ganzes: Doppelklicke die rote Sieben, dann geht die Sechs mit auf die "
                   "schwarze Acht.",
                   "A run moves as a whole: double-click the red seven, and the six goes with it onto the black "
                   "eight."),
    "LERN_FOLGE_HINWEIS": ("Die Sechs allein passt nirgends hin. Doppelklicke die Sieben: Sie nimmt die Sechs mit.",
                           "The six alone fits nowhere. Double-click the seven: it takes the six along."),
    "LERN_AUFDECKEN": ("Eine verdeckte Karte wird mit einem Klick aufgedeckt. Klicke sie an.",
                       "A face-down card is turned with a click. Click it."),
    "LERN_BASIS": ("Ein Ass beginnt einen Zielstapel. Doppelklicke das Ass, um es dorthin zu schicken.",
                   "An ace starts a foundation. Double-click the ace to send it there."),
    "LERN_VORRAT": ("Geht kein Zug mehr, klicke den Vorrat an: Er deckt eine neue Karte auf.",
                    "When no move is left, click the stock: it turns up a new card."),
    "LERN_FREI": ("Jetzt spielst du allein weiter: Bringe alle Karten auf die Zielstapel.",
                  "Now play on your own: bring every card to the foundations."),
}
TUTORIAL_TEXTS.update(LEARN_TEXTS)


def main():
    levels = campaign_levels()
    for v in VARIANTS:
        v.root, v.layout = v.root()
    paths = [v.path for v in VARIANTS]
    assert len(set(paths)) == len(paths), "two variants share a file"
    save("Vorlagen.def", templates())
    templates_by_name = template_keys()
    written = VARIANTS + [lv.variant for lv in levels]
    for v in written:
        save(v.path, v.root)
        save(os.path.splitext(v.path)[0] + ".tut", pile_tutorial(v, templates_by_name))
    with open(EXTTUTORIAL, "wb") as f:
        f.write(b"\xff\xfe" + learn_tutorial().write().encode("utf-16-le"))
    os.makedirs(os.path.dirname(TUTORIAL_LNG), exist_ok=True)
    with open(TUTORIAL_LNG, "wb") as f:
        f.write(b"\xff\xfe" + tutorial_texts().write().encode("utf-16-le"))
    remove_left_over(["Vorlagen.def"] + [v.path for v in written])
    wins = recorded_wins()
    with open(TABLE, "w", encoding="utf-8", newline="\n") as f:
        f.write(table_text(wins, written))
    catalogue.write(catalogue_families(), levels)
    print("%d variants" % len(VARIANTS))
    waiting = [v.path for v in written if "data\\Level\\" + v.path not in wins]
    if waiting:
        print("%d without a recorded win (solcli --find-win finds one): %s" % (len(waiting), ", ".join(waiting)))


if __name__ == "__main__":
    main()
