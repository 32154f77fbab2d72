#!/usr/bin/env python3
"""Writes the game's screens: the menu file, one GUI file per screen, the
loading screen, the screens' texture file and the language texts.

Output (below gamedata/data/):
  GUI/menus.mnu            the menus, their links and the GUI files they load
  GUI/Loadscreen.gui       the loading screen (read before the fonts exist)
  GUI/Screens/common.gui   the shared templates and the screens' textures
  GUI/Screens/<Menu>.gui   one file per screen
  GUI/Screens/screens.tex  the screens' picture names (pictures: tools/guiart)
  GUI/Screens/achievements.ani  the achievements' medal pictures
  GUI/Screens/map.ani      the campaign map's looping objects
  texte.lng                every text of tools/screens/texts.tsv in German
                           and English (UTF-16LE with its byte-order mark)

The families of windows grow from the files the game reads: the campaign's
map from the category KAMPAGNE of data/Level/Level.dat (a building per
chapter, a window per level), the achievements' entries from
data/achivement.acv, the options' card-set choices from the groups of the
card sets data/Styles.sty names (the build draws those card sets: target
generate_cards).

GUI, menu and texture files are plain 8-bit text, one element a line,
values quoted "|...|". Every screen is laid out on a 1024 x 768 grid: a
panel is placed by its centre relative to the screen (X_REL/Y_REL 0.5 and
pixel offsets), so it stays whole at 1280 x 720, 1920 x 1080 and
1280 x 1024; its children are placed in pixels inside it. Repeated looks are
the templates of common.gui.

A screen is shown and hidden by its menu through the goals "AN" and "AUS",
which only switch VISIBLE. A goal that only shows or hides a window leaves
its draw options alone (a goal's own are the defaults: white, layer 0).

Run from anywhere: python3 tools/screens/make_screens.py (or build the target
regenerate_screens). The files are committed; rerun after editing this
script or texts.tsv. Running it twice writes identical files.
"""
import csv
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "gamedata", "data")
TEXTS = os.path.join(HERE, "texts.tsv")

# ---- the grid and the palette ----
REF_W, REF_H = 1024, 768
BUTTON_W, BUTTON_H = 280, 40
GAP = 8
MARGIN = 24
SCROLL_BAR = 18
# ARGB colours laid over the white picture.
DIM = "B0000000"
PANEL_TINT = "FFFFFFFF"
# The menus' speed: a screen change takes about a third of a second.
MENU_SPEED = 3


def num(v):
    """A number as the files write it: integers plain, others with up to
    four decimals and no trailing zeros."""
    if float(v).is_integer():
        return str(int(v))
    return ("%.4f" % v).rstrip("0").rstrip(".")


def attrs(**kw):
    return "".join(' %s="%s"' % (k, v) for k, v in kw.items() if v is not None)


# ---- rectangles ----
def rect_px(x, y, w, h):
    return '<GUIRECT><POS_TL X_OFF="%s" Y_OFF="%s"/><SIZE X_OFF="%s" Y_OFF="%s"/></GUIRECT>' % (
        num(x), num(y), num(w), num(h))


def rect_full():
    return '<GUIRECT><POS_TL/><SIZE X_REL="1" Y_REL="1"/></GUIRECT>'


def rect_centred(w, h, dx=0, dy=0):
    """A w x h panel whose centre lies (dx, dy) pixels from the screen's."""
    return ('<GUIRECT><POS_TL X_REL="0.5" X_OFF="%s" Y_REL="0.5" Y_OFF="%s"/>'
            '<SIZE X_OFF="%s" Y_OFF="%s"/></GUIRECT>') % (num(dx - w / 2), num(dy - h / 2), num(w), num(h))


def rect_bottom_centred(w, h, above):
    """A w x h strip centred across, its bottom `above` pixels over the
    screen's."""
    return ('<GUIRECT><POS_TL X_REL="0.5" X_OFF="%s" Y_REL="1" Y_OFF="%s"/>'
            '<SIZE X_OFF="%s" Y_OFF="%s"/></GUIRECT>') % (num(-w / 2), num(-above - h), num(w), num(h))


def rect_fit_aspect(aw, ah):
    """The largest rectangle of aspect aw:ah inside the parent, centred."""
    return ('<GUIRECT PARAMS_X="AS_VERH" PARAMS_Y="AS_VERH"><POS_CC X_REL="0.5" Y_REL="0.5"/><SIZE X_REL="1" Y_REL="1"/>'
            '<PARAMS X_REL="%s %s" Y_REL="%s %s"/></GUIRECT>') % (aw, ah, ah, aw)


# ---- windows ----
# The state of a window whose goals swap its pictures: a blend takes its
# picture modes from the state it starts at, which is first the window's
# own, so without it the first jump keeps the loaded picture.
PICTURE_STATE = ' INTERPOLATE_TEXTURES="START_GOAL START_GOAL"'


class Window:
    """One WINDOW element: its name, kind, the lines inside WINDOW_PARAMS,
    the lines after them (the kind's own parameters) and its children."""

    def __init__(self, name, kind=None, rect=None, draw=None, options=None, goals=None, params=None,
                 children=None, pre=None, comment=None, vorlage_for=None, draw_types=None, state=None):
        self.name = name
        self.state = state
        self.vorlage_for = vorlage_for
        self.draw_types = draw_types
        self.kind = kind
        self.rect = rect
        self.draw = draw
        self.options = options
        self.goals = goals or []
        self.params = params or []
        self.children = children or []
        self.pre = pre
        self.comment = comment

    def lines(self, depth):
        tab = "\t" * depth
        out = []
        if self.comment:
            out.append(tab + "<!-- %s -->" % self.comment)
        head = "<WINDOW" + attrs(NAME=self.name, TYPE=self.kind, VORLAGE_PRE=self.pre,
                                 IS_VORLAGE_FOR=self.vorlage_for, USER_ID=getattr(self, "user_id", None))
        inner = []
        if self.rect:
            inner.append(self.rect)
        if getattr(self, "max_size", False):
            # Content larger than its scroll panel's view.
            inner.append('<MAX_SIZE X_REL="-1" Y_REL="-1"/>')
        if self.options:
            inner.append("<OPTIONS%s/>" % self.options)
        if self.draw_types:
            inner.append('<DRAWOPTIONS%s><DRAW_TYPE X="%s" Y="%s"/></DRAWOPTIONS>' % (
                (self.draw or ""), self.draw_types[0], self.draw_types[1]))
        elif self.draw:
            inner.append("<DRAWOPTIONS%s/>" % self.draw)
        if not (inner or self.goals or self.params or self.children):
            out.append(tab + head + "/>")
            return out
        out.append(tab + head + ">")
        if inner or self.goals:
            out.append(tab + "\t<WINDOW_PARAMS%s>" % (self.state or ""))
            out.extend(tab + "\t\t" + line for line in inner)
            for goal in self.goals:
                out.append(tab + "\t\t" + goal)
            out.append(tab + "\t</WINDOW_PARAMS>")
        out.extend(tab + "\t" + line for line in self.params)
        for child in self.children:
            out.extend(child.lines(depth + 1))
        out.append(tab + "</WINDOW>")
        return out


def show_hide_goals(options=""):
    """"AN" shows the window, "AUS" hides it; neither touches its rectangle
    nor its draw options (a goal's own draw options are the defaults: its
    layer would drop to 0 and its colour to white). Both keep the other
    `options` of the window."""
    keep = 'INTERPOLATE_GUIRECTS="0" INTERPOLATE_DRAWOPTIONS="0"'
    return ['<ANIMATION_GOAL NAME="AN" %s><OPTIONS VISIBLE="1"%s/></ANIMATION_GOAL>' % (keep, options),
            '<ANIMATION_GOAL NAME="AUS" %s><OPTIONS VISIBLE="0"%s/></ANIMATION_GOAL>' % (keep, options)]


def screen(name, children, draw=None, comment=None, options=""):
    """A screen's root: the whole screen, hidden until its menu shows it."""
    return Window(name, rect=rect_full(), options=' VISIBLE="0"' + options, draw=draw,
                  goals=show_hide_goals(options), children=children, comment=comment)


def label(name, rect, text_id, font="ScreenBody", style="ScreenBody", flags="CENTER VCENTER"):
    return Window(name, "LABEL", rect=rect,
                  params=['<LABEL_PARAMS TEXT_ID="%s" FONT_NAME="%s" FONT_STYLENAME="%s" FLAGS="%s"/>' % (
                      text_id, font, style, flags)])


def button(name, x, y, text_id, w=BUTTON_W, h=BUTTON_H):
    """A push button of the screens' template with its caption."""
    pre, draw = templated(w, h)
    return Window(name, "BUTTON", rect=rect_px(x, y, w, h), pre=pre, draw=draw,
                  params=['<BUTTON_PARAMS><LABEL_PARAMS TEXT_ID="%s"/></BUTTON_PARAMS>' % text_id])


# A box fades into a new state in this time (one loaded unchecked shows
# unchecked from its first frame).
CHECK_TIMER = "0.2"


def check_pictures():
    """A checkbox's box pictures, drawn at the box's size."""
    off, on = sized("check_off", CHECK_SIZE, CHECK_SIZE), sized("check_on", CHECK_SIZE, CHECK_SIZE)
    return '<TEXTURES_2D TEX_NORMAL="%s" TEX_MARK="%s" TEX_PRESS="%s" TEX_PRESS_MARK="%s"/>' % (off, off, on, on)


def checkbox(name, x, y, w, text_id, checked=True):
    """A box at the left with its caption beside it; a press on the caption
    toggles it too."""
    return Window(name, "CHECKBOX", rect=rect_px(x, y, w, CHECK_SIZE), params=[
        '<CHECKBOX_PARAMS CHECKBOX_LOC="LEFT" CHECKBOX_SIZE="0">',
        '\t<CHECKBOX_BUTTON_PARAMS ENABLED="%d" ENABLE_TIMER="%s">' % (1 if checked else 0, CHECK_TIMER),
        '\t\t<CHECKBOX_SIZE OFF="%d"/>' % CHECK_SIZE,
        '\t\t' + check_pictures(),
        '\t</CHECKBOX_BUTTON_PARAMS>',
        '\t<LABEL_PARAMS TEXT_ID="%s" FONT_NAME="ScreenBody" FONT_STYLENAME="ScreenBody" FLAGS="LEFT VCENTER"/>'
        % text_id,
        '</CHECKBOX_PARAMS>'])


def scroll_panel(name, x, y, w, h, children=(), layout=False):
    """A list that scrolls upright by its buttons, its thumb and the wheel;
    its bar shows only while the content is taller than the view. With
    `layout` the list stacks its entries from the top."""
    stack = ' USE_LAYOUTMANAGER="1" LAYOUTMANAGER="DEFAULT_USEOFFEST" LAYOUTMANAGER_PARAMS="TOP"' if layout else ""
    return Window(name, "SCROLL_PANEL", rect=rect_px(x, y, w, h), children=list(children), params=[
        '<SCROLL_PANEL_PARAMS VERTICAL_SCROLL="1" AUTO_SCROLL="1" SCROLL_SPEED="10" SIZE_ABSOLUT="%d"%s>' % (
            SCROLL_BAR, stack),
        '\t<PANEL><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="60000000"/></WINDOW_PARAMS></PANEL>',
        '\t<VERTICAL_PARAMS SCROLL_CHANGE="36" SCROLL_CHANGE_WHEEL="36 0">',
        '\t\t<BUTTON_UP><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="%s"/></WINDOW_PARAMS></BUTTON_UP>'
        % sized("scroll_up", SCROLL_BAR, SCROLL_BAR),
        '\t\t<BUTTON_DOWN><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="%s"/></WINDOW_PARAMS></BUTTON_DOWN>'
        % sized("scroll_down", SCROLL_BAR, SCROLL_BAR),
        '\t\t<SCROLL_UNDERGROUND><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="FF203028"/>'
        '</WINDOW_PARAMS></SCROLL_UNDERGROUND>',
        '\t\t<SCROLL_BUTTON><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="FFD6B25C"/>'
        '</WINDOW_PARAMS></SCROLL_BUTTON>',
        '\t</VERTICAL_PARAMS>',
        '</SCROLL_PANEL_PARAMS>'])


def slider(name, x, y, w, lo, hi, step, value_w, label_id=None):
    """A slider from lo to hi in steps of `step`, `w` wide with the text of
    its value: the track takes the width but `value_w` and a gap, and the
    label, which shows what the game writes into it, stands right of the
    track, where the thumb never covers it."""
    track_w = w - value_w - SLIDER_VALUE_GAP
    params = ['<SLIDER_PARAMS VALUE_RANGE="%s %s" VALUE_CHANGE="%s" GRANULARITAET="%s" SHOW_LABEL="1"'
              ' USE_LOADED_SLIDER_POS="1">' % (num(lo), num(hi), num(step), num(step)),
        '\t<SLIDER_AUSSEN NAME="%s_AUSSEN"><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="%s"/></WINDOW_PARAMS>'
        '</SLIDER_AUSSEN>' % (name, sized("slider_track", track_w, SLIDER_H)),
        '\t<SLIDER_INNEN NAME="%s_INNEN"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="%d" Y_REL="1"/></GUIRECT>'
        '<DRAWOPTIONS TEX_NORMAL="%s"/></WINDOW_PARAMS></SLIDER_INNEN>' % (
            name, SLIDER_THUMB_W, sized("slider_thumb", SLIDER_THUMB_W, SLIDER_H)),
        '\t<LABEL NAME="%s_LABEL"><WINDOW_PARAMS><GUIRECT><POS_TL X_REL="1" X_OFF="%d"/>'
        '<SIZE X_OFF="%d" Y_REL="1"/></GUIRECT>'
        '<OPTIONS INPUT_IGNORE="3"/></WINDOW_PARAMS><LABEL_PARAMS%s FONT_NAME="ScreenBody"'
        ' FONT_STYLENAME="ScreenBody"'
        ' FLAGS="LEFT VCENTER"/></LABEL>' % (name, SLIDER_VALUE_GAP, value_w,
                                             ' TEXT_ID="%s"' % label_id if label_id else ""),
        '</SLIDER_PARAMS>']
    return Window(name, "SLIDER", rect=rect_px(x, y, track_w, SLIDER_H), options=' LAYOUTMANAGER="DEFAULT"',
                  params=params)


def toggle(name, x, y, w, text, group):
    """A checkbox button of a group (checking one unchecks the others) with
    a literal caption."""
    return Window(name, "CHECKBOX", rect=rect_px(x, y, w, CHECK_SIZE), params=[
        '<CHECKBOX_PARAMS CHECKBOX_LOC="LEFT" CHECKBOX_SIZE="0">',
        '\t<CHECKBOX_BUTTON_PARAMS ONE_WAY_CLICK="1" ENABLE_TIMER="%s">' % CHECK_TIMER,
        '\t\t<CHECKBOX_SIZE OFF="%d"/>' % CHECK_SIZE,
        '\t\t' + check_pictures(),
        '\t\t<GROUP_NAMES>%s</GROUP_NAMES>' % " ".join('"|%s_BUTTON|"' % g for g in group if g != name),
        '\t</CHECKBOX_BUTTON_PARAMS>',
        '\t<LABEL_PARAMS TEXT="%s" FONT_NAME="ScreenBody" FONT_STYLENAME="ScreenBody" FLAGS="LEFT VCENTER"/>' % text,
        '</CHECKBOX_PARAMS>'])


FRAME_SIDES = {"TL": "TOP_LEFT", "T": "TOP", "TR": "TOP_RIGHT", "L": "LEFT", "FILL": "FILL", "R": "RIGHT",
               "BL": "BOTTOM_LEFT", "B": "BOTTOM", "BR": "BOTTOM_RIGHT"}


def button_pair(left, right, y, w):
    """Two buttons side by side across a panel w wide: (name, caption) each."""
    half = (w - 3 * MARGIN) / 2
    return [button(left[0], MARGIN, y, left[1], w=half), button(right[0], w / 2 + MARGIN / 2, y, right[1], w=half)]


def text_field(field, name, y, w, text_id):
    """A dark field across a panel w wide with the label the player types
    into (an EDIT_LABEL link of its menu edits it)."""
    return Window(field, rect=rect_px(MARGIN, y, w - 2 * MARGIN, 44),
                  draw=' TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="C0000000"', children=[
                      Window(name, "LABEL", rect=rect_px(12, 0, w - 2 * MARGIN - 24, 44), params=[
                          '<LABEL_PARAMS TEXT_ID="%s" FONT_NAME="ScreenButton" FONT_STYLENAME="NP_FontStyle_OK"'
                          ' FONT_STYLENAME_MARK="NP_FontStyle_OK" FLAGS="LEFT VCENTER"/>' % text_id])])


def panel(name, rect, children, comment=None):
    """A panel framed by the nine pieces of SCR_PANEL (a frame's pieces are
    its own: a template would lay them out for the template's size)."""
    pieces = ["<FRAME_PARAMS>", '\t<RAND_SIZE OFF="%d"/>' % FRAME_CELL]
    for p, _, _ in FRAME_PIECES:
        pieces.append('\t<TEXTURES_2D_%s TEX_NORMAL="SCR_PANEL_%s"/>' % (FRAME_SIDES[p], p))
    pieces.append("</FRAME_PARAMS>")
    return Window(name, "FRAME", rect=rect, draw=' EBENE="1"', draw_types=("SDP_SCALE", "SDP_SCALE"),
                  params=pieces, children=children, comment=comment)


# ---- the files ----
def gui_file(windows, comment, templates=None, texture_files=(), quality_stencil=False, animation_files=()):
    out = ["<GUI%s>" % (' USE_QUALITY_STENCIL="1"' if quality_stencil else "")]
    out.append("\t<!-- %s -->" % comment)
    for f in animation_files:
        out.append('\t<ANIMATION FILE="%s"/>' % f)
    if texture_files:
        out.append("\t<TEXTURE_2DFILES>")
        for f in texture_files:
            out.append('\t\t<TEXTURE_2D_FILE FILENAME="%s"/>' % f)
        out.append("\t</TEXTURE_2DFILES>")
    if templates:
        out.append("\t<VORLAGEN>")
        for t in templates:
            out.extend(t.lines(2))
        out.append("\t</VORLAGEN>")
    for w in windows:
        out.extend(w.lines(1))
    out.append("</GUI>")
    return "\n".join(out) + "\n"


# The screens' pictures: name -> file below data\GUI\Screens\ (drawn by
# tools/guiart), or a file elsewhere below data's parent. A TEX_PART list
# cuts a nine-piece frame out of one picture.
BUTTON_STATES = ["NORMAL", "MARK", "PRESS", "PRESS_MARK", "DISABLED"]
FRAME_PIECES = [("TL", 0, 0), ("T", 1, 0), ("TR", 2, 0), ("L", 0, 1), ("FILL", 1, 1), ("R", 2, 1),
                ("BL", 0, 2), ("B", 1, 2), ("BR", 2, 2)]
FRAME_CELL = 32
# Every button draws pictures of its own size, so that no rim or corner is
# stretched: tools/guiart draws one sheet per size that the screens name
# here, its five states stacked (button_<w>x<h>.png), and reads the sizes
# from screens.tex. The template's size keeps the plain names.
BUTTON_SIZES = set()
BUTTON_BLEND = ' CROSSBLEND="1" ACTIVE_BLEND="0.15" INACTIVE_BLEND="0.3"'


def button_size(w, h):
    return int(round(w)), int(round(h))


def button_picture(size, state):
    if size == (BUTTON_W, BUTTON_H):
        return "SCR_BUTTON_" + state
    return "SCR_BUTTON_%dx%d_%s" % (size[0], size[1], state)


def sized_picture(w, h, state):
    """The picture of a w x h button in the state."""
    size = button_size(w, h)
    BUTTON_SIZES.add(size)
    return button_picture(size, state)


def button_pictures(w, h, states=BUTTON_STATES):
    """The texture keys of a w x h button: its size's pictures in the
    states."""
    return "".join(' TEX_%s="%s"' % ("DISABLE" if s == "DISABLED" else s, sized_picture(w, h, s)) for s in states)


def templated(w, h):
    """The template and draw options of a button of the screens' template
    that is w x h: its own pictures unless it has the template's size."""
    if button_size(w, h) == (BUTTON_W, BUTTON_H):
        return "SCR_BUTTON_T ALL !SIZE", None
    return "SCR_BUTTON_T ALL !SIZE !TEXTURES", BUTTON_BLEND + button_pictures(w, h)


# Other pictures drawn at the size of their windows: (stem, w, h) for
# tools/guiart's <stem>_<w>x<h>.png.
SIZED_PICTURES = set()
CHECK_SIZE = 32
SLIDER_H, SLIDER_THUMB_W = 32, 20
# Between a slider's track and the text of its value.
SLIDER_VALUE_GAP = 12


def sized(stem, w, h):
    """The picture of the stem that guiart draws at w x h."""
    w, h = button_size(w, h)
    SIZED_PICTURES.add((stem, w, h))
    return "SCR_%s_%dx%d" % (stem.upper(), w, h)


def sized_pictures():
    return [(name_, "%s_%dx%d.png" % (stem, w, h), None)
            for stem, w, h in sorted(SIZED_PICTURES) for name_ in [sized(stem, w, h)]]


def button_sheets():
    """The sheets of the button sizes the screens use, in size order."""
    tex = []
    for w, h in sorted(BUTTON_SIZES):
        tex.append(("SCR_BUTTON_%dx%d" % (w, h), "button_%dx%d.png" % (w, h),
                    [(button_picture((w, h), state), 0, i * h, w, h) for i, state in enumerate(BUTTON_STATES)]))
    return tex


def screen_textures():
    tex = [("SCR_WHITE", "white.png", None)] + button_sheets()
    tex += sized_pictures()
    for section, pages in enumerate(HELP_PAGES):
        for page in range(pages):
            tex.append(("H_HELP_S%d_P%d" % (section, page), "help_page_%d_%d.png" % (section, page), None))
    for size in sorted(MEDAL_SIZES):
        sheet = "SCR_MEDALS_%dx%d" % (size, size)
        tex.append((sheet, "medals_%dx%d.png" % (size, size),
                    [(medal_picture(medal, size), i * size, 0, size, size) for i, medal in enumerate(MEDALS)]))
    for side in ("LEFT", "RIGHT", "TOP", "BOTTOM"):
        tex.append(("R_" + side, "border_%s.png" % ("upright" if side in ("LEFT", "RIGHT") else "level"), None))
    tex.append(("SCR_ARROW", "data\\Menu\\t_pfeil_ani.png", None))
    # The wallpapers the extras screen saves.
    tex.append(("EX_WALLPAPER_1", "wallpaper_aces.png", None))
    tex.append(("EX_WALLPAPER_2", "wallpaper.png", None))
    tex += map_textures(len(campaign_chapters()))
    tex += table_screen_textures()
    tex.append(("SCR_PANEL", "panel.png", [("SCR_PANEL_" + p, x * FRAME_CELL, y * FRAME_CELL)
                                          for p, x, y in FRAME_PIECES]))
    return tex


# The table screen's toolbar: per tool its sheet of the five button states
# (tools/guiart HudArt), each TOOL_W x TOOL_H.
TOOLS = [("I_Undo_Start", "I_UNDO_START", "UNDO_START"), ("I_Undo_Step", "I_UNDO_STEP", "UNDO_STEP"),
         ("I_Redo_Step", "I_REDO_STEP", "REDO_STEP"), ("I_Redo_End", "I_REDO_END", "REDO_END"),
         ("I_Shuffle", "I_SHUFFLE", "SHUFFLE"), ("I_Load", "I_LOAD", "LOAD"), ("I_Save", "I_SAVE", "SAVE")]
TOOL_W, TOOL_H = 44, 34
MEDAL_NAMES = ["NIX", "BRONZE", "SILBER", "GOLD", "PERFEKT"]


def table_screen_textures():
    tex = []
    for _, _, tool in TOOLS:
        name = "I_TOOL_" + tool
        tex.append((name, "tool_%s.png" % tool.lower(), [(name + "_" + state, i * TOOL_W, 0, TOOL_W, TOOL_H)
                                                        for i, state in enumerate(BUTTON_STATES)]))
    for god in range(GOD_COUNT):
        tex += [("I_GOD_WELL_%d" % god, "god_well_%d.png" % god, None),
                ("I_GOD_FILL_%d" % god, "god_fill_%d.png" % god, None)]
    tex += [("I_CHAPTER_GROOVE", "chapter_groove.png", None), ("I_CHAPTER_FILL", "chapter_fill.png", None),
            ("I_CHAPTER_FILL_STORED", "chapter_fill_stored.png", None)]
    tex += [("I_CHAPTER_MARK_" + medal, "chapter_mark_%s.png" % medal.lower(), None)
            for medal in ("BRONZE", "SILBER", "GOLD")]
    tex += [("I_BANNER_" + medal, "banner_%s.png" % medal.lower(), None) for medal in MEDAL_NAMES]
    return tex


def loading_textures():
    bar = "%dx%d.png" % LOADING_BAR
    return [("LS_BACKDROP", "backdrop.png", None), ("LS_BACKDROP_EDGE", "backdrop_edge.png", None),
            ("LS_PROGRESS_WELL", "progress_well_" + bar, None), ("LS_PROGRESS_FILL", "progress_fill_" + bar, None)]


# The ground behind the screens: guiart's backdrop as large as the screen
# allows with its shape kept (a background picture's draw type), its edge
# colour filling the screen beside it.
BACKDROP = ' TEX_NORMAL="LS_BACKDROP_EDGE" TEX_BACKGROUND="LS_BACKDROP"'
# The loading bar's size.
LOADING_BAR = (480, 18)


def progress_bar(name, rect, well, fill, maximum, clip=True):
    """A bar filling from the left: the groove and the gold fill drawn at
    the bar's size, the fill cut to the share shown (never stretched).
    Without clip the bar does not confine its parts to the groove's shape:
    the fill covers nothing outside it anyway, and drawing it without
    the stencil spares the renderer that work."""
    own = '' if clip else ' DRAW_IN_CLIENT_ONLY="0"'
    return Window(name, "PROGRESSBAR", rect=rect, draw=' TEX_NORMAL="%s"' % well,
                  params=['<PROGRESSBAR_PARAMS TYP="LEFT_RIGHT" MAX_WERT="%s" AKT_WERT="0" CUT_TEXTURE="1"%s>'
                          '<TEXTURES_2D_PROGRESS TEX_NORMAL="%s"/></PROGRESSBAR_PARAMS>' % (maximum, own, fill)])


def texture_file(entries, comment):
    out = ["<TEXTURES>", "\t<!-- %s -->" % comment]
    for name, file, parts in entries:
        path = file if "\\" in file else "data\\GUI\\Screens\\" + file
        out.append('\t<TEXTUR2D NAME="%s" AUTO_SUPEND="1">' % name)
        out.append('\t\t<FILE FILENAME="%s"/>' % path)
        for part in parts or []:
            # (name, left, top) cuts a frame cell, (name, left, top, w, h) any piece.
            name_, left, top = part[:3]
            w, h = part[3:] or (FRAME_CELL, FRAME_CELL)
            out.append('\t\t<TEX_PART NAME="%s" L="%d" T="%d" W="%d" H="%d"/>' % (name_, left, top, w, h))
        out.append("\t</TEXTUR2D>")
    out.append("</TEXTURES>")
    return "\n".join(out) + "\n"


def templates():
    button_t = Window("SCR_BUTTON_T", "BUTTON", rect=rect_px(0, 0, BUTTON_W, BUTTON_H),
                      draw=BUTTON_BLEND + button_pictures(BUTTON_W, BUTTON_H),
                      params=['<BUTTON_PARAMS><LABEL_PARAMS FONT_NAME="ScreenButton" FONT_STYLENAME="ScreenButton"'
                              ' FONT_STYLENAME_MARK="ScreenButtonMark" FONT_STYLENAME_DISABLED="ScreenButtonDisabled"'
                              ' FLAGS="CENTER VCENTER"/></BUTTON_PARAMS>'],
                      comment="The screens' push button: a tinted box whose caption lights up under the mouse.",
                      vorlage_for="SIZE TEXTURES TIMES COLORS OPTIONS FONTSTYLES DRAWTYPES")
    profile_t = Window("P_ProfilNameVorlage", "BUTTON", rect=rect_px(0, 0, 360, 36),
                       draw=' TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="00000000" TEX_MARK="SCR_WHITE"',
                       params=['<BUTTON_PARAMS><RAND_SIZE OFF="12 0"/><LABEL_PARAMS FONT_NAME="ProfilFont"'
                               ' FONT_STYLENAME="INACTIVE_PROFIL_NORMAL" FONT_STYLENAME_MARK="INACTIVE_PROFIL_MARKED"'
                               ' FLAGS="LEFT VCENTER"/></BUTTON_PARAMS>'],
                       comment="One entry of the profile list; the game copies it per profile.",
                       vorlage_for="SIZE TEXTURES TIMES COLORS OPTIONS FONTSTYLES DRAWTYPES")
    highscore_t = Window("STG_HighscoreVorlage", "BUTTON", rect=rect_px(0, 0, 560, 30),
                         draw=' TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="00000000" TEX_MARK="SCR_WHITE"',
                         params=['<BUTTON_PARAMS><RAND_SIZE OFF="12 0"/><LABEL_PARAMS TEXT_ID="STG_HIGHSCORE" FONT_NAME="ScreenSmall"'
                                 ' FONT_STYLENAME="ScreenBody" FONT_STYLENAME_MARK="ScreenButtonMark"'
                                 ' FLAGS="LEFT VCENTER"/></BUTTON_PARAMS>'],
                         comment="One highscore of the list; the game copies it per entry.",
                         vorlage_for="SIZE TEXTURES TIMES COLORS OPTIONS FONTSTYLES DRAWTYPES TEXTIDS")
    return [button_t, profile_t, highscore_t]


# ---- the screens ----
def loading_screen():
    # The first picture draws nothing that clips, so the stencil waits
    # until a screen needs it.
    progress = progress_bar("LS_SplashProgress", rect_bottom_centred(*LOADING_BAR, 40), "LS_PROGRESS_WELL",
                            "LS_PROGRESS_FILL", 1, clip=False)
    picture = Window("LS_Picture", rect=rect_fit_aspect(4, 3), draw=' TEX_NORMAL="LS_SPLASH"')
    splash = Window("L_SplashScreen", rect=rect_full(), options=' VISIBLE="0"', draw=BACKDROP,
                    children=[picture, progress], goals=show_hide_goals(),
                    comment="Shown only while a loading frame is drawn: the backdrop, the splash picture"
                            " kept in its shape, and the progress bar (\"AN\" shows it for a look).")
    root = Window("LoadingScreens", rect=rect_full(), children=[splash], options=' INPUT_IGNORE="3"',
                  comment="Draws nothing itself and takes no input; no text, since the fonts load after its"
                          " first frames.")
    tex = [("LS_SPLASH", "data\\Menu\\splash.png", None)] + loading_textures()
    return root, tex


def start_screen():
    picture = Window("SM_Picture", rect=rect_fit_aspect(4, 3), draw=' TEX_NORMAL="LS_SPLASH"')
    hint = label("SM_Hint", rect_bottom_centred(600, 40, 48), "SM_HINT", font="ScreenBody", style="ScreenHint")
    return screen("SM_StartScreen", [picture, hint], draw=BACKDROP,
                  comment="The title: the splash picture and a hint; a click, a key or four seconds leave it.")


MAIN_BUTTONS = [
    ("HM_FreeGame", "HM_FREEGAME"),
    ("HM_Campaign", "HM_CAMPAIGN"),
    ("HM_Profiles", "HM_PROFILES"),
    ("HM_Statistics", "HM_STATISTICS"),
    ("HM_Achievements", "HM_ACHIEVEMENTS"),
    ("HM_Options", "HM_OPTIONS"),
    ("HM_Help", "HM_HELP"),
    ("HM_Credits", "HM_CREDITS"),
    ("HM_Extras", "HM_EXTRAS"),
    ("H_Exit", "HM_EXIT"),
]


def main_screen():
    rows = len(MAIN_BUTTONS)
    title_h = 56
    w = BUTTON_W + 2 * MARGIN
    h = MARGIN + title_h + rows * (BUTTON_H + GAP) - GAP + MARGIN
    kids = [label("HM_Title", rect_px(MARGIN, MARGIN - 8, BUTTON_W, title_h), "HM_TITLE", font="ScreenTitle",
                  style="ScreenTitle")]
    y = MARGIN + title_h
    for name, text in MAIN_BUTTONS:
        kids.append(button(name, MARGIN, y, text))
        y += BUTTON_H + GAP
    return screen("HM_MainScreen", [panel("HM_Panel", rect_centred(w, h), kids)], draw=BACKDROP)


def dialog(root, w, h, title_id, kids, comment=None):
    """A screen with one centred panel and its title."""
    title = label(root + "_Title", rect_px(MARGIN, MARGIN - 8, w - 2 * MARGIN, 56), title_id, font="ScreenTitle",
                  style="ScreenTitle")
    return screen(root, [panel(root + "_Panel", rect_centred(w, h), [title] + kids)], draw=BACKDROP,
                  comment=comment)


def new_profile_screen():
    w, h = 520, 330
    kids = [
        label("NP_Prompt", rect_px(MARGIN, 84, w - 2 * MARGIN, 28), "NP_PROMPT", flags="LEFT VCENTER"),
        text_field("NP_NameField", "NP_ProfilName_LABEL", 116, w, "NEUES_PROFIL"),
        checkbox("NP_HELP_CHECKBOX_3", MARGIN, 176, w - 2 * MARGIN, "NP_TUTORIALS"),
    ] + button_pair(("NP_OKButton", "NP_OK"), ("NP_CancelButton", "NP_CANCEL"), h - MARGIN - BUTTON_H, w)
    return dialog("NP_NewProfile", w, h, "NP_TITLE", kids,
                  comment="A new player: typing names it (the hint goes at the first key).")


def profile_screen():
    w, h = 520, 560
    list_h = h - 84 - 2 * (BUTTON_H + GAP) - MARGIN - GAP
    kids = [
        scroll_panel("P_ProfilePanel", MARGIN, 84, w - 2 * MARGIN, list_h, layout=True),
        button("P_Back", MARGIN, h - MARGIN - BUTTON_H, "SCR_BACK", w=w - 2 * MARGIN),
    ] + button_pair(("P_NEUButton", "P_NEW"), ("P_DELButton", "P_DELETE"), 84 + list_h + GAP + 4, w)
    return dialog("P_ProfileMenue", w, h, "P_TITLE", kids,
                  comment="The players: a click on a name makes that profile the active one.")


def profile_error_screen():
    w, h = 620, 300
    kids = [
        label("PF_Message", rect_px(MARGIN, 84, w - 2 * MARGIN, h - 84 - 2 * MARGIN - BUTTON_H), "PROFILFEHLER",
              flags="LEFT TOP WORDBREAK"),
        button("PF_OK", (w - BUTTON_W) / 2, h - MARGIN - BUTTON_H, "SCR_OK"),
    ]
    return dialog("PF_ProfileError", w, h, "PF_TITLE", kids,
                  comment="The profile file could not be read: where the damaged file was kept.")


HELP_PAGES = [2, 1, 1, 1]


def options_screen():
    w, h = 660, 600
    inner_w = w - 2 * MARGIN - 24
    caption_w, control_x = 150, 160
    control_w = inner_w - control_x - 8
    # The sliders' values stand right of their tracks, in windows no wider
    # than the tracks: a mode ("2560x1600 32 bit 144 Hz") needs the most
    # room.
    value_w = 204
    rows = [
        ("O_RESOLUTION", lambda y: slider("AufloesungSlider", control_x, y, control_w, 0, 0, 1, value_w)),
        # The full-screen choice as a two-step slider whose label says on or
        # off, and as a box.
        ("O_FULLSCREEN", lambda y: slider("FullscreenSlider", control_x, y, control_w, 0, 1, 1, value_w,
                                          label_id="O_FULLSCREEN_SLIDER")),
        (None, lambda y: checkbox("O_Fullscreen", control_x, y, control_w, "O_FULLSCREEN_BOX",
                                                        checked=False)),
        ("O_SOUND", lambda y: slider("SoundSlider", control_x, y, control_w, 0, 100, 5, value_w)),
        ("O_MUSIC", lambda y: slider("MusicSlider", control_x, y, control_w, 0, 100, 5, value_w)),
        ("O_SCALE", lambda y: slider("ScaleSlider", control_x, y, control_w, 0, 100, 5, value_w)),
        ("O_RANDOM", lambda y: slider("RandomSlider", control_x, y, control_w, 0, 100, 5, value_w)),
    ]
    content = []
    y = 8
    for caption, control in rows:
        if caption:
            content.append(label(caption + "_CAPTION", rect_px(8, y, caption_w, 32), caption, flags="LEFT VCENTER"))
        content.append(control(y))
        y += 44
    # The cursor choice: four buttons that show the cursor pictures, each
    # with a button under it that names it (either chooses it).
    content.append(label("O_CURSOR_CAPTION", rect_px(8, y, caption_w, 40), "O_CURSOR", flags="LEFT VCENTER"))
    for n in range(4):
        x = control_x + n * 80
        content.append(Window("O_Cursor%d" % n, "BUTTON", rect=rect_px(x + 14, y, 44, 40),
                              draw=button_pictures(44, 40, BUTTON_STATES[:4])))
        content.append(small_button("O_C%d" % n, x, y + 44, 72, "O_CURSOR_%d" % n, h=24))
    y += 76
    # One choice per card-set group of the styles' card sets (at most three
    # groups), one group of checkboxes captioned "O_CARDSET_" + the group.
    groups_of_sets = card_set_groups()
    if len(groups_of_sets) > 3:
        raise SystemExit("make_screens.py: the options offer three card-set groups, not %d" % len(groups_of_sets))
    content.append(label("O_CARDSET_CAPTION", rect_px(8, y, caption_w, 32), "O_CARDSET", flags="LEFT VCENTER"))
    groups = ["O_CARDSETSET%d" % i for i in range(len(groups_of_sets))]
    for i, group in enumerate(groups_of_sets):
        box = checkbox(groups[i], control_x, y, control_w, "O_CARDSET_" + group, checked=(i == 0))
        box.params.insert(2, '\t\t<GROUP_NAMES>%s</GROUP_NAMES>' % " ".join(
            '"|%s_BUTTON|"' % g for g in groups if g != groups[i]))
        content.append(box)
        y += 40
    y += 4
    content.append(label("O_LANGUAGE_CAPTION", rect_px(8, y, caption_w, 32), "O_LANGUAGE", flags="LEFT VCENTER"))
    languages = ["O_LANGUAGE_GER", "O_LANGUAGE_ENG"]
    content.append(toggle("O_LANGUAGE_GER", control_x, y, control_w / 2, "Deutsch", languages))
    content.append(toggle("O_LANGUAGE_ENG", control_x + control_w / 2, y, control_w / 2, "English", languages))
    y += 44
    panel_h = h - 84 - 2 * MARGIN - BUTTON_H
    body = Window("O_OptionsContent", rect=rect_px(0, 0, inner_w, y), children=content)
    body.max_size = True
    kids = [scroll_panel("O_OptionsPanel", MARGIN, 84, w - 2 * MARGIN, panel_h, [body]),
            button("O_Back", (w - BUTTON_W) / 2, h - MARGIN - BUTTON_H, "SCR_BACK")]
    return dialog("O_OptionenFrame", w, h, "O_TITLE", kids,
                  comment="The options, in a list that scrolls when it is taller than its view.")


def message_screen(root, title_id, text_id, buttons, w=560, h=260, text_name=None):
    """A message with its buttons in a row; the label is named root_Text
    unless the game writes into it by a name of its own."""
    kids = [label(text_name or root + "_Text", rect_px(MARGIN, 84, w - 2 * MARGIN, h - 84 - 2 * MARGIN - BUTTON_H), text_id,
                  flags="CENTER TOP WORDBREAK")]
    if len(buttons) == 1:
        # A lone button has the screens' size, centred.
        name, caption = buttons[0]
        kids.append(button(name, (w - BUTTON_W) / 2, h - MARGIN - BUTTON_H, caption))
        return dialog(root, w, h, title_id, kids)
    bw = (w - (len(buttons) + 1) * MARGIN) / len(buttons)
    for i, (name, caption) in enumerate(buttons):
        kids.append(button(name, MARGIN + i * (bw + MARGIN), h - MARGIN - BUTTON_H, caption, w=bw))
    return dialog(root, w, h, title_id, kids)


def help_screen():
    w, h = 900, 640
    side_w = 220
    sections = [button("H_HELP_S%d" % s, MARGIN, 84 + s * (BUTTON_H + GAP), "H_SECTION_%d" % s, w=side_w)
                for s in range(len(HELP_PAGES))]
    sections.append(button("H_HELP_CREDITS", MARGIN, 84 + len(HELP_PAGES) * (BUTTON_H + GAP), "H_CREDITS",
                           w=side_w))
    page_x = MARGIN + side_w + MARGIN
    page_w = w - page_x - MARGIN
    page_h = h - 84 - 2 * MARGIN - BUTTON_H - 44
    # The page picture, with the credits over it on the credits page.
    page = Window("H_HELP_FENSTER", rect=rect_px(page_x, 84, page_w, page_h), children=[
        label("H_C_Credits", rect_px(16, 16, page_w - 32, page_h - 72), "H_CREDITS_TEXT", flags="CENTER TOP WORDBREAK"),
        label("H_C_Version", rect_px(16, page_h - 48, page_w - 32, 32), "VERSION", style="ScreenHint"),
    ])
    scroll = scroll_panel("HILFE_PANEL", page_x, 84, page_w, page_h, [page])
    bottom = h - MARGIN - BUTTON_H
    nav_w = 160
    kids = sections + [
        scroll,
        label("H_HilfeLabel", rect_px(MARGIN, bottom - 36 - GAP, side_w, 36), "H_HINT", style="ScreenHint",
              flags="LEFT VCENTER WORDBREAK"),
        button("H_PREV", page_x, bottom, "H_PREV", w=nav_w),
        button("H_NEXT", w - MARGIN - nav_w, bottom, "H_NEXT", w=nav_w),
        button("H_Back", MARGIN, bottom, "SCR_BACK", w=side_w),
        checkbox("H_HELP_CHECKBOX_2", page_x + nav_w + MARGIN, bottom - 44, page_w - 2 * nav_w - 2 * MARGIN,
                 "H_TUTORIALS"),
        button("H_ResetTut", page_x + nav_w + MARGIN, bottom, "H_RESET_TUTORIALS", w=page_w - 2 * nav_w - 2 * MARGIN),
    ]
    return dialog("H_Hilfemenue", w, h, "H_TITLE", kids, comment="The help pages by section, and the credits.")


def credits_screen():
    w, h = 600, 520
    kids = [label("C_Text", rect_px(MARGIN, 84, w - 2 * MARGIN, h - 84 - 3 * MARGIN - BUTTON_H - 32), "C_TEXT",
                  flags="CENTER TOP WORDBREAK"),
            label("C_Version", rect_px(MARGIN, h - 2 * MARGIN - BUTTON_H - 32, w - 2 * MARGIN, 32), "VERSION",
                  style="ScreenHint"),
            button("C_Back", (w - BUTTON_W) / 2, h - MARGIN - BUTTON_H, "SCR_BACK")]
    return dialog("C_Credits", w, h, "C_TITLE", kids)


def statistics_screen():
    w, h = 600, 560
    kids = [label("ST_STATISTIKEN", rect_px(MARGIN, 84, w - 2 * MARGIN, h - 84 - 2 * MARGIN - BUTTON_H),
                  "ST_STATISTIKEN", flags="LEFT TOP WORDBREAK"),
            ] + button_pair(("ST_RESET", "ST_RESET_ALL"), ("ST_Back", "SCR_BACK"), h - MARGIN - BUTTON_H, w)
    return dialog("ST_Statistiken", w, h, "ST_TITLE", kids, comment="The player's statistics over every game.")


def extras_screen():
    w, h = 560, 360
    # The status is a pattern the game fills with the saved file's name; it
    # shows from the first save on.
    status = label("EWS_STATUS", rect_px(MARGIN, 204, w - 2 * MARGIN, 60), "EWS_STATUS", style="ScreenHint",
                   flags="CENTER TOP WORDBREAK")
    status.options = ' VISIBLE="0"'
    kids = [label("EX_Text", rect_px(MARGIN, 84, w - 2 * MARGIN, 60), "EX_TEXT", flags="CENTER TOP WORDBREAK"),
            ] + button_pair(("EX_WALLPAPER_1", "EX_WALLPAPER_1"), ("EX_WALLPAPER_2", "EX_WALLPAPER_2"), 152, w) + [
            status,
            button("EX_Back", (w - BUTTON_W) / 2, h - MARGIN - BUTTON_H, "SCR_BACK")]
    return dialog("EX_Extras", w, h, "EX_TITLE", kids, comment="Extras: the wallpapers to keep.")


def goals(*names, rects=False):
    """Goals that only show ("AN", and any other name) or hide ("AUS", and
    "WEG" for a banner sent away) the window, without touching its
    rectangle or its draw options (a goal's own would be the defaults: a
    tinted window would turn white and drop to layer 0)."""
    out = []
    for name in names:
        visible = "0" if name in ("AUS", "WEG") else "1"
        out.append('<ANIMATION_GOAL NAME="%s" INTERPOLATE_GUIRECTS="0" INTERPOLATE_DRAWOPTIONS="0">'
                   '<OPTIONS VISIBLE="%s"/></ANIMATION_GOAL>' % (name, visible))
    return out


def picture_goals(texture_by_goal, options=""):
    """Goals that change the window's picture (a texture name, or the
    attributes of its pictures); the blend shows the goal's picture from
    half-way (a still window would keep its own). A goal sets the window's
    options too: `options` are those it keeps."""
    kept = "<OPTIONS%s/>" % options if options else ""
    return ['<ANIMATION_GOAL NAME="%s" INTERPOLATE_GUIRECTS="0" INTERPOLATE_TEXTURES="START_GOAL START_GOAL">'
            '%s<DRAWOPTIONS%s/></ANIMATION_GOAL>' % (goal, kept, tex if "=" in tex else ' TEX_NORMAL="%s"' % tex)
            for goal, tex in texture_by_goal]


# The medals, drawn at the sizes they are shown: guiart draws a sheet of
# the four per size (medals_<s>x<s>.png).
MEDALS = ["NIX", "BRONZE", "SILBER", "GOLD"]
MEDAL_SIZES = set()


def medal_picture(medal, size):
    MEDAL_SIZES.add(size)
    return "SCR_MEDAL_%s_%dx%d" % (medal, size, size)


def medal_goals(size, names=MEDALS):
    """A goal per medal (named as `names`) showing it at the size."""
    return picture_goals([(name, medal_picture(medal, size)) for name, medal in zip(names, MEDALS)])


def medal_window(name, x, y, size, goals):
    return Window(name, rect=rect_px(x, y, size, size), draw=' TEX_NORMAL="%s"' % medal_picture("NIX", size),
                  goals=goals, state=PICTURE_STATE)


# The head-up display's medal per criterion; "WEG" hides it when the level
# sets no thresholds for that criterion.
HUD_MEDAL = 36


def hud_medal(name, x):
    return medal_window(name, x, 4, HUD_MEDAL, medal_goals(HUD_MEDAL) + goals("WEG"))
# The gods of the god bars (the settings' god count).
GOD_COUNT = 4
# Cards of its suit on the goal piles that fill a god bar.
GOD_CHARGE_CARDS = 8


def rel_rect(x, y, w, h):
    """A rectangle in fractions of the parent."""
    return '<GUIRECT><POS_TL X_REL="%s" Y_REL="%s"/><SIZE X_REL="%s" Y_REL="%s"/></GUIRECT>' % (
        num(x), num(y), num(w), num(h))


def small_button(name, x, y, w, text_id, h=36, goal_names=()):
    pre, draw = templated(w, h)
    b = Window(name, "BUTTON", rect=rect_px(x, y, w, h), pre=pre + " !FONTSTYLES", draw=draw,
               goals=goals(*goal_names) if goal_names else None,
               params=['<BUTTON_PARAMS><LABEL_PARAMS TEXT_ID="%s" FONT_NAME="ScreenSmall" FONT_STYLENAME="ScreenButton"'
                       ' FONT_STYLENAME_MARK="ScreenButtonMark" FONT_STYLENAME_DISABLED="ScreenButtonDisabled"'
                       ' FLAGS="CENTER VCENTER"/></BUTTON_PARAMS>' % text_id])
    return b


def tool_button(name, tip_id, tool):
    """A toolbar button: its own pictures in the five states, its sign on
    them and its name as the tooltip."""
    pictures = "".join(' TEX_%s="I_TOOL_%s_%s"' % ("DISABLE" if state == "DISABLED" else state, tool, state)
                       for state in BUTTON_STATES)
    b = Window(name, "BUTTON", rect=rect_px(0, 0, TOOL_W, TOOL_H), pre="SCR_BUTTON_T ALL !SIZE !FONTSTYLES !TEXTURES",
               draw=BUTTON_BLEND + pictures, goals=goals("ST", "FG"),
               params=['<BUTTON_PARAMS><LABEL_PARAMS FONT_NAME="ScreenSmall" FONT_STYLENAME="ScreenButton"'
                       ' FLAGS="CENTER VCENTER"/></BUTTON_PARAMS>'])
    b.rect += '<TOOLTIP NAME="DEF" TEXT_ID="%s"/>' % tip_id
    return b


# The bars' contents are laid out on the 1024-wide reference in three
# groups, each held to its edge of the bar: the left group to the left
# edge, the middle one to the centre, the right one to the right edge, all
# centred upright in the bar. So they keep their sizes and stay apart on a
# wider screen, and fit the bar's height from 720 lines up.
BAR_ANCHORS = {"L": (0, 0), "C": (0.5, REF_W / 2), "R": (1, REF_W)}


def bar_rect(anchor, x, y, w, h, block_h):
    """A rectangle given in pixels of the reference bar's group (its top
    block_h pixels high), held to the anchor's edge and the bar's middle."""
    rel, origin = BAR_ANCHORS[anchor]
    return ('<GUIRECT><POS_TL X_REL="%s" X_OFF="%s" Y_REL="0.5" Y_OFF="%s"/><SIZE X_OFF="%s" Y_OFF="%s"/></GUIRECT>'
            % (num(rel), num(x - origin), num(y - block_h / 2), num(w), num(h)))


def in_bar(window, anchor, x, y, w, h, block_h):
    """The window placed in a bar by bar_rect (what follows its rectangle,
    a tooltip, stays)."""
    end = "</GUIRECT>"
    window.rect = bar_rect(anchor, x, y, w, h, block_h) + window.rect[window.rect.index(end) + len(end):]
    return window


def ingame_screen():
    """The table screen: the table window over the whole screen ("I_DRAW";
    the table camera shows the part of it between the bars and the border),
    a top bar and a bottom bar."""
    # Margins of the table view inside the table window: 3.4 % left and
    # right, 5.9 % top, 17.9 % bottom; the bars and the border cover them.
    left, top, bottom = 0.034, 0.059, 0.179
    hud = "SCR_WHITE"
    # The top bar (42 pixels high at 720 lines): the level's name at the
    # left, points, coins and time in the middle, multiplier and combo at
    # the right, a little smaller than body text so that the longest names
    # of a game and its variant fit beside the points.
    top_h = 36

    def top_label(name, anchor, x, w, text_id, goal_names=()):
        return in_bar(Window(name, "LABEL", rect=rect_px(0, 0, 0, 0), goals=goals(*goal_names) if goal_names else None,
                             params=['<LABEL_PARAMS TEXT_ID="%s" FONT_NAME="ScreenBar" FONT_STYLENAME="ScreenBody"'
                                     ' FLAGS="%s"/>' % (text_id, "LEFT VCENTER" if anchor == "L" else "CENTER VCENTER")]),
                      anchor, x, 0, w, top_h, top_h)

    points = top_label("I_Points", "C", 400, 150, "I_POINTS")
    # The points label's tooltip.
    points.rect += '<TOOLTIP NAME="DEF" TEXT_ID="I_POINTS_TIP"/>'
    top_bar = Window("I_TopBar", rect=rel_rect(0, 0, 1, top), draw=' TEX_NORMAL="%s" MODULATE_COLOR="C0102018"' % hud,
                     children=[
                         top_label("I_LevelName", "L", 12, 380, "INGAME_LEVELNAME_FG"),
                         points,
                         top_label("I_Points2", "C", 556, 110, "I_CREDIT"),
                         top_label("I_Time", "C", 672, 110, "I_TIME"),
                         top_label("I_Multiplier", "R", 788, 70, "I_MULTIPLIER", goal_names=("ST", "FG")),
                         top_label("I_Combo", "R", 864, 150, "I_COMBO"),
                     ])
    # The bottom bar (129 pixels high at 720 lines) holds a block 120 high:
    # at the left the tools, the tip, help, statistics, info and end; at the
    # right the game's name over the campaign's gods, shop and stars or the
    # free game's medals.
    block = 120
    row_h = 34
    rows = [0, 42, 84]
    note_h = 200

    def bar_note(name, x, text_id, goal_names, centre_goal=None):
        """A note held above the bar's top edge, whatever the bar's height,
        hidden until its goal "AN"; its text sits at its bottom edge, by the
        bar. The centre goal moves it to the middle of the screen."""
        rest = ('<GUIRECT><POS_TL X_OFF="%s" Y_OFF="%s"/><SIZE X_OFF="320" Y_OFF="%s"/></GUIRECT>'
                % (num(x), num(-note_h - 8), num(note_h)))
        rest_goal = ('<ANIMATION_GOAL NAME="%s" INTERPOLATE_DRAWOPTIONS="0">' + rest +
                     '<OPTIONS VISIBLE="%s"/></ANIMATION_GOAL>')
        note_goals = [rest_goal % (g, "0" if g == "AUS" else "1") for g in goal_names]
        if centre_goal:
            # The screen's middle in heights of the bar, the screen's bottom
            # share, counted from the bar's top.
            middle = (bottom - 0.5) / bottom
            note_goals.append('<ANIMATION_GOAL NAME="%s" INTERPOLATE_DRAWOPTIONS="0"><GUIRECT><POS_TL X_REL="0.5"'
                              ' X_OFF="-160" Y_REL="%s" Y_OFF="%s"/><SIZE X_OFF="320" Y_OFF="%s"/></GUIRECT>'
                              '<OPTIONS VISIBLE="1"/></ANIMATION_GOAL>'
                              % (centre_goal, num(round(middle, 4)), num(-note_h / 2), num(note_h)))
        return Window(name, "BUTTON", rect=rest, options=' VISIBLE="0" INPUT_IGNORE="3"', goals=note_goals,
                      params=['<BUTTON_PARAMS><LABEL_PARAMS TEXT_ID="%s" FONT_NAME="ScreenSmall" FONT_STYLENAME="Label"'
                              ' FONT_STYLENAME_MARK="Label" FONT_STYLENAME_DISABLED="Label"'
                              ' FLAGS="LEFT BOTTOM WORDBREAK"/></BUTTON_PARAMS>' % text_id])

    bar_kids = []
    x = 12
    for name, text, tool in TOOLS:
        bar_kids.append(in_bar(tool_button(name, text, tool), "L", x, rows[0], TOOL_W, row_h, block))
        x += TOOL_W + 6
    bar_kids += [
        in_bar(Window("I_TIPP", "PROGRESSBAR", rect=rect_px(0, 0, 0, 0),
                      draw=' TEX_NORMAL="%s"' % sized_picture(130, row_h, "DISABLED"),
                      params=['<PROGRESSBAR_PARAMS TYP="LEFT_RIGHT" MAX_WERT="1" AKT_WERT="1">'
                              '<TEXTURES_2D_PROGRESS TEX_NORMAL="%s"/>' % sized_picture(130, row_h, "NORMAL") +
                              '<LABEL_PARAMS TEXT_ID="I_TIP" FONT_NAME="ScreenSmall" FONT_STYLENAME="ScreenButton"'
                              ' FLAGS="CENTER VCENTER"/></PROGRESSBAR_PARAMS>']), "L", 12, rows[1], 130, row_h, block),
        # The help and statistics buttons are the hover zones; hovering one
        # shows its note above the bar (the game's short help, the running
        # game's counters), dark text on a light plate the game draws.
        in_bar(small_button("I_Help_TZ", 0, 0, 320, "I_HELP_BUTTON", h=row_h), "L", 150, rows[1], 320, row_h, block),
        bar_note("I_Help", 150, "I_HELP", ("AN", "AUS"), centre_goal="CENTER"),
        in_bar(small_button("I_Statistiken_TZ", 0, 0, 130, "I_STATISTICS_BUTTON", h=row_h), "L", 12, rows[2], 130, row_h, block),
        bar_note("I_Statistiken", 36, "I_STATISTICS", ("AN", "AUS")),
        in_bar(small_button("I_Info", 0, 0, 100, "I_INFO", h=row_h), "L", 150, rows[2], 100, row_h, block),
        in_bar(small_button("I_END_GAME", 0, 0, 212, "I_END", h=row_h, goal_names=("AN", "AUS")), "L", 258, rows[2], 212, row_h,
               block),
        in_bar(Window("I_GameName", "LABEL", rect=rect_px(0, 0, 0, 0), options=' VISIBLE="0"', goals=goals("AN", "AUS"),
                      params=['<LABEL_PARAMS TEXT_ID="INGAME_GAMENAME" FONT_NAME="ScreenBody" FONT_STYLENAME="ScreenHint"'
                              ' FLAGS="LEFT VCENTER"/>']), "R", 486, rows[0], 400, row_h, block),
    ]
    gods = [Window("I_GODS_%d" % (i + 1), "PROGRESSBAR", rect=rect_px(i * 52, 0, 44, 44),
                   draw=' TEX_NORMAL="I_GOD_WELL_%d"' % i, goals=goals("AN", "AUS"),
                   params=['<PROGRESSBAR_PARAMS TYP="BOTTOM_TOP" MAX_WERT="%d" AKT_WERT="0">' % GOD_CHARGE_CARDS +
                           '<TEXTURES_2D_PROGRESS TEX_NORMAL="I_GOD_FILL_%d"/></PROGRESSBAR_PARAMS>' % i])
            for i in range(GOD_COUNT)]
    for god in gods:
        god.rect += '<TOOLTIP NAME="DEF" TEXT_ID="I_GOD_TIP"/>'
    # The campaign's panel and the free game's, in one place below the
    # game's name.
    panel_y, panel_h = 40, 80
    story = in_bar(Window("I_STORY", rect=rect_px(0, 0, 0, 0), goals=goals("AN", "AUS"), children=[
        Window("I_GODS", rect=rect_px(0, 0, 4 * 52, 44), goals=goals("AN", "AUS"), children=gods),
        small_button("I_Shop", 216, 4, 100, "I_SHOP", goal_names=("AN", "AUS")),
        # The star picture with the count as its label, beside it: the game
        # lays the card table's star picture in as the background (a picture
        # of its own would show around the card).
        Window("I_Item", "BUTTON", rect=rect_px(326, 0, 44, 44), options=' INPUT_IGNORE="3"',
               params=['<BUTTON_PARAMS><RAND_SIZE OFF="48 0 -108 0"/><LABEL_PARAMS TEXT_ID="I_ITEMS"'
                       ' FONT_NAME="ScreenBody" FONT_STYLENAME="ScreenBody" FLAGS="LEFT VCENTER"/></BUTTON_PARAMS>']),
        hud_medal("I_ItemANI", 438),
        # The chapter's stars: the stored ones behind, the running attempts'
        # over them, the medals' thresholds marked across (the game sets
        # their heights).
        Window("I_CHAPTER_GROOVE", rect=rect_px(490, 0, 18, panel_h), options=' INPUT_IGNORE="3"',
               draw=' TEX_NORMAL="I_CHAPTER_GROOVE"'),
        Window("I_PROGRESS_BAR2", "PROGRESSBAR", rect=rect_px(490, 0, 18, panel_h), options=' INPUT_IGNORE="3"',
               params=['<PROGRESSBAR_PARAMS TYP="BOTTOM_TOP" MAX_WERT="1" AKT_WERT="0">'
                       '<TEXTURES_2D_PROGRESS TEX_NORMAL="I_CHAPTER_FILL_STORED"/></PROGRESSBAR_PARAMS>']),
        Window("I_PROGRESS_BAR", "PROGRESSBAR", rect=rect_px(490, 0, 18, panel_h), options=' INPUT_IGNORE="3"',
               params=['<PROGRESSBAR_PARAMS TYP="BOTTOM_TOP" MAX_WERT="1" AKT_WERT="0">'
                       '<TEXTURES_2D_PROGRESS TEX_NORMAL="I_CHAPTER_FILL"/></PROGRESSBAR_PARAMS>']),
    ] + [
        # Upright in fractions of the panel, which is as high as the bar.
        Window("I_PROGRESS_" + medal, rect='<GUIRECT><POS_TL X_OFF="483" Y_REL="0.45"/><SIZE X_OFF="32" Y_REL="0.1"/>'
                                            '</GUIRECT>', options=' INPUT_IGNORE="3"',
               draw=' TEX_NORMAL="I_CHAPTER_MARK_%s"' % medal) for medal in ("BRONZE", "SILBER", "GOLD")
    ]), "R", 486, panel_y, 520, panel_h, block)
    free = in_bar(Window("I_FREIESSPIEL", rect=rect_px(0, 0, 0, 0), options=' VISIBLE="0"', goals=goals("AN", "AUS"),
                         children=[
        hud_medal("I_PointsANI", 0),
        hud_medal("I_ComboANI", 44),
        medal_window("I_GesMed", 88, 0, 44, medal_goals(44)),
    ]), "R", 486, panel_y, 520, panel_h, block)
    bottom_bar = Window("I_BottomBar", rect=rel_rect(0, 1 - bottom, 1, bottom),
                        draw=' TEX_NORMAL="%s" MODULATE_COLOR="C0102018"' % hud, children=bar_kids + [story, free])
    banners = []
    for medal, star in (("NIX", None), ("BRONZE", "I_BRONZE_STERN"), ("SILBER", "I_SILBER_STERN"),
                        ("GOLD", "I_GOLD_STERN"), ("PERFEKT", "I_PERFEKT_STERN")):
        kids = [label("I_ABSCHLUSS_%s_TEXT" % medal, rect_px(0, 8, 400, 48), "I_RESULT_" + medal, font="ScreenTitle",
                      style="ScreenTitle")]
        if star:
            kids.append(Window(star, rect=rect_px(176, 60, 48, 48), draw=' TEX_NORMAL="%s"' % medal_picture(
                "GOLD" if medal == "PERFEKT" else medal, 48), goals=goals("AN", "AUS")))
        banners.append(Window("I_ABSCHLUSS_" + medal, rect=rect_centred(400, 120), options=' VISIBLE="0"',
                              draw=' EBENE="3" TEX_NORMAL="I_BANNER_%s"' % medal,
                              goals=goals("AN", "AUS", "WEG"), children=kids))
    # The table and its background take no input: the mouse over them
    # reaches the card table. The table window is the whole screen: the
    # game sizes the cards by its height and shows the table in its middle,
    # so a window of its own inside the bars would shrink both twice.
    table = Window("I_DRAW", rect=rect_full(), options=' INPUT_IGNORE="3"')
    background = Window("I_RenderWindow", rect=rect_full(), options=' INPUT_IGNORE="3"')
    background_goals = Window("I_HG", rect=rect_full(), options=' INPUT_IGNORE="3"', draw=BACKDROP,
                              goals=picture_goals([("ST", BACKDROP), ("ST_ALT", BACKDROP), ("FG", BACKDROP)],
                                                  ' INPUT_IGNORE="3"'))
    overlay = Window("I_RenderWindowOverlay", rect=rect_full(), options=' INPUT_IGNORE="3"')
    border = Window("R_RANDMENU", rect=rect_full(), options=' INPUT_IGNORE="3"', children=[
        Window("R_RANDCENTER", rect=rel_rect(left, top, 1 - 2 * left, 1 - top - bottom), options=' INPUT_IGNORE="3"')])
    return screen("I_Ingame", [background_goals, background, table, border, top_bar, bottom_bar, overlay] + banners,
                  comment="The table and its bars; the game fills the labels and sends the bars' windows"
                          " to ST (campaign) or FG (free game).", options=' INPUT_IGNORE="1"')


def pause_screen():
    w, h = 360, 330
    buttons = [("P_NEUSTART", "P_RESTART"), ("P_HILFE", "P_HELP"), ("P_ENDE", "P_QUIT"), ("P_WEITER", "P_RESUME")]
    kids = [Window("P_BUTTONS", rect=rect_px(0, 84, w, len(buttons) * (BUTTON_H + GAP)), children=[
        Window(name, "BUTTON", rect=rect_px((w - BUTTON_W) / 2, i * (BUTTON_H + GAP), BUTTON_W, BUTTON_H),
               pre="SCR_BUTTON_T ALL !SIZE", goals=goals("ST", "FG"),
               params=['<BUTTON_PARAMS><LABEL_PARAMS TEXT_ID="%s"/></BUTTON_PARAMS>' % text])
        for i, (name, text) in enumerate(buttons)])]
    return dialog("P_Pause", w, h, "PAUSE", kids, comment="The game stands still while this shows.")


def results_screen():
    w, h = 600, 520
    rows = [("A_ST_Zeit", "A_ST_Zeit"), ("A_ST_Points", "A_ST_Points"), ("A_ST_Points_Lose", "A_ST_Points_Lose"),
            ("A_ST_Undos", "A_ST_Undos"), ("A_ST_Combo", "A_ST_Combo"), ("A_ST_Combo_Lose", "A_ST_Combo_Lose"),
            ("A_ST_Combo2", "A_ST_Combo2"), ("A_ST_Multi", "A_ST_Multi"), ("A_ST_Rohstoff", "A_ST_Rohstoff"),
            ("A_ST_Rohstoff_Lose", "A_ST_Rohstoff_Lose")]
    story_kids = []
    y = 0
    for name, text in rows:
        w_goals = goals("AN", "AUS") if name.endswith(("_Points", "_Points_Lose", "_Combo", "_Combo_Lose",
                                                       "_Rohstoff", "_Rohstoff_Lose")) else None
        # Of each pair of a met and a missed criterion, the missed one starts hidden.
        hidden = ' VISIBLE="0"' if name.endswith("_Lose") else None
        story_kids.append(Window(name, "LABEL", rect=rect_px(0, y, 440, 26), options=hidden, goals=w_goals, params=[
            '<LABEL_PARAMS TEXT_ID="%s" FONT_NAME="ScreenBody" FONT_STYLENAME="ScreenBody" FLAGS="LEFT VCENTER"/>'
            % text]))
        if name in ("A_ST_Points", "A_ST_Combo", "A_ST_Rohstoff"):
            continue
        y += 28
    story_kids.append(Window("A_ST_Rohstoffbild", rect=rect_px(450, 0, 48, 48)))
    fg_kids = [label(name, rect_px(0, i * 28, 500, 26), name, flags="LEFT VCENTER")
               for i, name in enumerate(["A_FG_Zeit", "A_FG_Points", "A_FG_Undos", "A_FG_Mix"])]
    bw = (w - 4 * MARGIN) / 3
    pre, draw = templated(bw, BUTTON_H)
    kids = [
        medal_window("A_AUSWERTUNG_RESULT", w - MARGIN - 64, 16, 64,
                     medal_goals(64, names=["NEUTRAL", "BRONZE", "SILBER", "GOLD"])),
        Window("A_STORY", rect=rect_px(MARGIN, 96, w - 2 * MARGIN, 300), goals=goals("AN", "AUS"),
               children=story_kids),
        Window("A_FREIES_SPIEL", rect=rect_px(MARGIN, 96, w - 2 * MARGIN, 300), options=' VISIBLE="0"',
               goals=goals("AN", "AUS"),
               children=fg_kids),
        Window("A_BACK", "BUTTON", rect=rect_px(MARGIN, h - MARGIN - BUTTON_H, bw, BUTTON_H), pre=pre, draw=draw,
               goals=goals("AN", "AN_C", "AUS"), params=['<BUTTON_PARAMS><LABEL_PARAMS TEXT_ID="SCR_BACK"/></BUTTON_PARAMS>']),
        Window("A_RESTART", "BUTTON", rect=rect_px(2 * MARGIN + bw, h - MARGIN - BUTTON_H, bw, BUTTON_H),
               pre=pre, draw=draw, goals=goals("AN", "AUS"),
               params=['<BUTTON_PARAMS><LABEL_PARAMS TEXT_ID="A_RESTART"/></BUTTON_PARAMS>']),
        Window("A_NEXT", "BUTTON", rect=rect_px(3 * MARGIN + 2 * bw, h - MARGIN - BUTTON_H, bw, BUTTON_H),
               pre=pre, draw=draw, goals=goals("AN", "AUS"),
               params=['<BUTTON_PARAMS><LABEL_PARAMS TEXT_ID="A_NEXT"/></BUTTON_PARAMS>']),
    ]
    return dialog("A_Auswertung", w, h, "A_TITLE", kids, comment="The result of a game.")


def variant_statistics_screen():
    w, h = 640, 560
    list_h = 300
    kids = [
        scroll_panel("STG_HIGHSCORE_SCROLL", MARGIN, 84, w - 2 * MARGIN, list_h, layout=True),
        label("STG_GAMESTATISTIKEN", rect_px(MARGIN, 84 + list_h + GAP, w - 2 * MARGIN, 90), "STG_GAMESTATISTIKEN",
              flags="LEFT TOP WORDBREAK"),
    ] + button_pair(("STG_RESET", "STG_RESET"), ("STG_Back", "SCR_BACK"), h - MARGIN - BUTTON_H, w)
    return dialog("STG_StatistikenGameFrame", w, h, "STG_TITLE", kids,
                  comment="The variant's highscores (a click opens one) and statistics.")


def highscore_edit_screen():
    w, h = 440, 300
    kids = [button(name, (w - BUTTON_W) / 2, 84 + i * (BUTTON_H + GAP), text)
            for i, (name, text) in enumerate((("HSE_SPIELEN", "HSE_PLAY"), ("HSE_COPYSEED", "HSE_COPY"),
                                              ("HSE_DELETE", "HSE_DELETE")))]
    kids.append(button("HSE_Back", (w - BUTTON_W) / 2, h - MARGIN - BUTTON_H, "SCR_BACK"))
    return dialog("HSE_HighscoreEdit", w, h, "HSE_TITLE", kids, comment="What to do with one highscore.")


def shop_screen():
    """The cards on offer stand as cards (the game draws the joker and the
    chosen wildcard into their windows), each under its name and over its
    price; the wildcard's choice steps below it."""
    w, h = 520, 470
    half = (w - 3 * MARGIN) / 2
    card_w, card_h = 100, 140
    columns = (MARGIN, w / 2 + MARGIN / 2)

    def card(name, column):
        return Window(name, "BUTTON", rect=rect_px(column + (half - card_w) / 2, 156, card_w, card_h))

    kids = [label("S_MONEY", rect_px(MARGIN, 84, w - 2 * MARGIN, 32), "S_MONEY")]
    for (name, column) in (("S_JOKER", columns[0]), ("S_WILDCARD", columns[1])):
        kids += [label(name + "_LABEL", rect_px(column, 124, half, 28), name, font="ScreenButton",
                       style="ScreenButton"),
                 card(name, column),
                 label("S_PRICE" + name[1:], rect_px(column, 300, half, 28), "S_PRICE" + name[1:])]
    kids += [
        button("S_WILDCARD_PREV", columns[1], 336, "S_PREV", w=(half - GAP) / 2),
        button("S_WILDCARD_NEXT", columns[1] + (half + GAP) / 2, 336, "S_NEXT", w=(half - GAP) / 2),
        button("S_Back", (w - BUTTON_W) / 2, h - MARGIN - BUTTON_H, "SCR_BACK"),
    ]
    return dialog("S_Shop", w, h, "S_TITLE", kids, comment="Jokers and wildcards for the campaign's coins.")


# The tutorial page: a small frame with the text over the "show tutorials"
# box and the next button. Each screen's page stands beside what it
# explains (TUTORIAL_PAGE_PLACES), the table's pages at the frame's own
# place.
TUTORIAL_PAGE_W, TUTORIAL_PAGE_H = 324, 140
TUTORIAL_PAGE_INSET = 12
TUTORIAL_TEXT_H = 72
TUTORIAL_NEXT_W, TUTORIAL_NEXT_H = 84, 36


def tutorial_page_rect(x_rel, y_rel, x_off, y_off, h=TUTORIAL_PAGE_H):
    """The page with its top-left corner at the screen share plus pixels."""
    return ('<GUIRECT><POS_TL X_REL="%s" X_OFF="%s" Y_REL="%s" Y_OFF="%s"/><SIZE X_OFF="%s" Y_OFF="%s"/></GUIRECT>'
            % (num(x_rel), num(x_off), num(y_rel), num(y_off), num(TUTORIAL_PAGE_W), num(h)))


def tutorial_page_goal(name, rect):
    """A goal that shows the page at a place: the place is taken at once
    when the page comes from hidden, and blended to from another place."""
    return ('<ANIMATION_GOAL NAME="%s" INTERPOLATE_DRAWOPTIONS="0">%s<OPTIONS VISIBLE="1"/></ANIMATION_GOAL>'
            % (name, rect))


def tutorial_screen():
    """The tutorial overlay's frame with its help texts, and the story
    picture the story parts click on."""
    w, h, inset = TUTORIAL_PAGE_W, TUTORIAL_PAGE_H, TUTORIAL_PAGE_INSET
    inner_w = w - 2 * inset
    row_y = inset + TUTORIAL_TEXT_H + GAP
    text_flags = "LEFT TOP WORDBREAK"
    # The game tutorial manager pages on when a window of this user id is clicked.
    next_button = button("T_WEITER", w - inset - TUTORIAL_NEXT_W, row_y, "T_WEITER", w=TUTORIAL_NEXT_W,
                         h=TUTORIAL_NEXT_H)
    next_button.user_id = "T_WEITER"
    # The second text is the game's for a variant's own help; no page here
    # fills it, so it waits hidden under the first.
    second = scroll_panel("T_SOLITAIREHELP_SCROLL", inset, inset, inner_w, TUTORIAL_TEXT_H, [
        label("T_SOLITAIREHELP_TEXT", rect_px(0, 0, inner_w - 24, TUTORIAL_TEXT_H), "T_SOLITAIREHELP_TEXT",
              flags=text_flags)])
    second.options = ' VISIBLE="0"'
    # The table's pages (a variant's, the lesson's) stand low in the middle,
    # over the table and clear of its bottom bar.
    place = rect_centred(w, h, dy=180)
    first = scroll_panel("T_HELP_SCROLL", inset, inset, inner_w, TUTORIAL_TEXT_H, [
        label("T_HELP_TEXT", rect_px(0, 0, inner_w - 24, TUTORIAL_TEXT_H), "T_HELP_TEXT", flags=text_flags)])
    box = checkbox("T_HELP_CHECKBOX_1", inset, row_y + (TUTORIAL_NEXT_H - CHECK_SIZE) / 2,
                   inner_w - GAP - TUTORIAL_NEXT_W, "T_SHOW_TUTORIALS")
    # A page taller than the frame's own height (a long text) keeps the box
    # and the button at its bottom and gives its texts the room between.
    # A page wider than its own width (a strip of felt below the cards)
    # widens its texts with it and keeps the button at its right edge.
    for text in (first, second):
        text.rect = ('<GUIRECT><POS_TL X_OFF="%s" Y_OFF="%s"/><SIZE X_REL="1" X_OFF="%s" Y_REL="1" Y_OFF="%s"/>'
                     '</GUIRECT>' % (num(inset), num(inset), num(-2 * inset), num(TUTORIAL_TEXT_H - h)))
        text.children[0].rect = ('<GUIRECT><POS_TL X_OFF="0" Y_OFF="0"/><SIZE X_REL="1" X_OFF="%s" Y_OFF="%s"/>'
                                 '</GUIRECT>' % (num(inner_w - 24 - (inner_w - SCROLL_BAR)), num(TUTORIAL_TEXT_H)))
    for window, y, size in ((box, row_y + (TUTORIAL_NEXT_H - CHECK_SIZE) / 2, (inner_w - GAP - TUTORIAL_NEXT_W, CHECK_SIZE)),
                            (next_button, row_y, (TUTORIAL_NEXT_W, TUTORIAL_NEXT_H))):
        x = inset if window is box else w - inset - TUTORIAL_NEXT_W
        x_rel = "" if window is box else ' X_REL="1"'
        window.rect = window.rect.replace(
            rect_px(x, y, *size),
            '<GUIRECT><POS_TL%s X_OFF="%s" Y_REL="1" Y_OFF="%s"/><SIZE X_OFF="%s" Y_OFF="%s"/></GUIRECT>'
            % (x_rel, num(x - w if window is next_button else x), num(y - h), num(size[0]), num(size[1])))
    frame = panel("T_TutorialBaseFrame", place, [second, first, box, next_button],
                  comment="The tutorial's frame over whatever screen shows; the tutorials send it to AN, AUS or a"
                  " page's place.")
    # AN_STAPEL: the place of a pile tutorial's page, which the game moves
    # beside the piles the page explains whenever it shows.
    frame.goals = [tutorial_page_goal("AN", place), show_hide_goals()[1], tutorial_page_goal("AN_STAPEL", place)] + [
        tutorial_page_goal(goal, tutorial_page_rect(*where)) for goal, where in tutorial_page_places()]
    frame.options = ' VISIBLE="0"'
    frame.draw = ' EBENE="9"'

    story = Window("T_STORY_BILD", rect=rect_centred(640, 400, dy=-120), options=' VISIBLE="0"',
                   draw=' EBENE="1" TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="FF203028"', goals=show_hide_goals(), children=[
                       Window("T_STORY_CLICK", rect=rect_full()),
                       # Top left, clear of the scenes' text frame along the bottom.
                       button("T_END_STORY_CLICK", MARGIN, MARGIN, "T_END_STORY", w=160)])
    # Outside the card table the screen under a tutorial stays in sight
    # (the page darkens it around what it points at); this shield takes the
    # clicks meant for it, and the game shows it there. The story picture
    # lies over it (a higher layer among the children).
    shield = Window("T_SHIELD", rect=rect_full(), options=' VISIBLE="0"', goals=show_hide_goals())
    # The screen itself takes no click (its story picture does); it lies
    # over every screen and under the frame.
    return [frame, screen("T_Tutorial", [shield, story], comment="The story picture the story parts click on.",
                          options=' INPUT_IGNORE="1"', draw=' EBENE="8"')]


# The free game's screen: three lists side by side (categories, the chosen
# category's games, the chosen game's variants), the preview of the choice
# to their right and its two counters below it; a game with a single
# variant hides the variants' list ("AUS") and its preview grows over that
# place ("FULL"). The catalogue fills the lists from the templates below.
FG_W, FG_H = 976, 680
FG_LIST_W, FG_LIST_H, FG_LIST_Y = 220, 400, 84
FG_ENTRY_W = FG_LIST_W - SCROLL_BAR - 4
# A game's banner, and the band above a new game's.
FG_GAME_H, FG_BAND_H = 38, 18
FG_COLUMNS = [MARGIN + i * (FG_LIST_W + 12) for i in range(4)]
FG_PREVIEW_W = FG_W - MARGIN - FG_COLUMNS[3]
FG_PREVIEW = (FG_COLUMNS[3], FG_LIST_Y, FG_PREVIEW_W, FG_PREVIEW_W * 3 / 4)
FG_PREVIEW_FULL = (FG_COLUMNS[2], FG_LIST_Y, FG_W - MARGIN - FG_COLUMNS[2], (FG_W - MARGIN - FG_COLUMNS[2]) * 3 / 4)


def rect_goal(name, rect, extra=""):
    """A goal that moves the window to a rectangle of pixels."""
    return '<ANIMATION_GOAL NAME="%s">%s%s</ANIMATION_GOAL>' % (name, rect_px(*rect), extra)


def free_game_templates():
    """The entries the catalogue copies into the lists: a button per
    category, game and variant (the chosen one's caption is bold and gold),
    each game inside a banner the list stacks, and the ribbons of a new
    entry."""
    # A pressed entry stays where it is: brought to the front it would move
    # to the end of its list when the list is next laid out.
    def entry(name, font, rect, h, comment=None, flags="LEFT VCENTER"):
        """An entry h high (a game's fills its banner)."""
        return Window(name, "BUTTON", rect=rect, options=' CAN_BRING_TO_FRONT="0"',
                      draw=BUTTON_BLEND + button_pictures(FG_ENTRY_W, h),
                      params=['<BUTTON_PARAMS><RAND_SIZE OFF="12 2"/><LABEL_PARAMS FONT_NAME="%s"'
                              ' FONT_STYLENAME="INACTIVE_FG_NORMAL" FONT_STYLENAME_MARK="INACTIVE_FG_MARKED"'
                              ' FLAGS="%s"/></BUTTON_PARAMS>' % (font, flags)], comment=comment)

    def ribbon(name, rect, tint, flags="CENTER VCENTER"):
        return Window(name, "LABEL", rect=rect, draw=' TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="%s"' % tint,
                      options=' INPUT_IGNORE="3"',
                      params=['<LABEL_PARAMS TEXT_ID="FG_NEU" FONT_NAME="ScreenSmall" FONT_STYLENAME="FG_BANNER"'
                              ' FLAGS="%s"/>' % flags])

    corner = '<GUIRECT><POS_TL X_REL="1" X_OFF="-50" Y_OFF="3"/><SIZE X_OFF="44" Y_OFF="16"/></GUIRECT>'
    return [
        entry("FG_KategorieVorlage", "SolKategorieFont", rect_px(0, 0, FG_ENTRY_W, 40), 40,
              comment="A category; the catalogue marks the chosen one."),
        ribbon("FG_KategorieBannerVorlage", corner, "FFD83A2C"),
        entry("FG_GameVorlage", "SolGameFont", rect_full(), FG_GAME_H, comment="A game: the button fills its banner."),
        Window("FG_GameBannerVorlage", rect=rect_px(0, 0, FG_ENTRY_W, FG_GAME_H), options=' LAYOUT_PARAM="TOP"',
               comment="The banner the list stacks, one per game."),
        entry("FG_GameVorlage2", "SolGameFont",
              '<GUIRECT><POS_TL Y_OFF="%d"/><SIZE X_REL="1" Y_REL="1" Y_OFF="-%d"/></GUIRECT>' % (FG_BAND_H, FG_BAND_H),
              FG_GAME_H, comment="A game with an extra banner: its button below a band that says it is new."),
        ribbon("FG_GameBannerVorlage2", rect_px(0, 0, FG_ENTRY_W, FG_BAND_H + FG_GAME_H), "D0B88A28", flags="RIGHT TOP"),
        entry("FG_VarianteVorlage", "SolVariantFont", rect_px(0, 0, FG_ENTRY_W, 46), 46, flags="LEFT VCENTER WORDBREAK",
              comment="A variant; a long name takes two lines."),
        ribbon("FG_VarianteBannerVorlage", corner, "FFD83A2C"),
    ]


def free_game_screen():
    """The free game's choice, its preview (a click on it starts the game
    as the start button does), its counters and the game number."""
    w, h = FG_W, FG_H
    # The variants' list goes without a caption: its place may hold the
    # preview.
    lists = [label(caption, rect_px(FG_COLUMNS[column], FG_LIST_Y - 30, FG_LIST_W, 28), text_id, style="ScreenHint",
                   flags="LEFT VCENTER")
             for column, (caption, text_id) in enumerate((("FG_KategorieCaption", "FG_CATEGORIES"),
                                                          ("FG_GameCaption", "FG_GAMES")))]
    lists += [scroll_panel(name, FG_COLUMNS[column], FG_LIST_Y, FG_LIST_W, FG_LIST_H, layout=True)
              for column, name in enumerate(("FG_KategoriePanel", "FG_GamePanel", "FG_VariantenPanel"))]
    variants = lists[-1]
    variants.goals = ['<ANIMATION_GOAL NAME="NORMAL" INTERPOLATE_GUIRECTS="0"><OPTIONS VISIBLE="1"/></ANIMATION_GOAL>',
                      '<ANIMATION_GOAL NAME="AUS" INTERPOLATE_GUIRECTS="0"><OPTIONS VISIBLE="0"/></ANIMATION_GOAL>']
    variants.comment = 'Hidden ("AUS") while the chosen game has a single variant.'
    preview = Window("FG_Preview", rect=rect_px(*FG_PREVIEW),
                     goals=[rect_goal("NORMAL", FG_PREVIEW), rect_goal("FULL", FG_PREVIEW_FULL)],
                     comment='The preview of the choice: beside the variants ("NORMAL") or in their place ("FULL").')
    counters_y = FG_LIST_Y + FG_LIST_H + GAP
    half = (w - MARGIN - FG_COLUMNS[2] - GAP) / 2
    counters = [label("FG_STATISTIKEN_WIN", rect_px(FG_COLUMNS[2], counters_y, half, 28), "FG_STATISTIKEN_WIN",
                      flags="LEFT VCENTER"),
                label("FG_STATISTIKEN_STARTED", rect_px(FG_COLUMNS[2] + half + GAP, counters_y, half, 28),
                      "FG_STATISTIKEN_STARTED", flags="LEFT VCENTER")]
    seed_y = counters_y + 28 + 2 * GAP
    seed_w = FG_COLUMNS[2] - MARGIN - 12
    seed = [label("FG_SeedCaption", rect_px(MARGIN, seed_y, seed_w, 28), "FG_SEED_CAPTION", flags="LEFT VCENTER"),
            Window("FG_SeedField", rect=rect_px(MARGIN, seed_y + 30, seed_w, 44),
                   draw=' TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="C0000000"', children=[
                       Window("FG_SEED", "LABEL", rect=rect_px(12, 0, seed_w - 24, 44), params=[
                           '<LABEL_PARAMS TEXT_ID="FG_SEED" FONT_NAME="ScreenButton" FONT_STYLENAME="NP_FontStyle_OK"'
                           ' FONT_STYLENAME_MARK="NP_FontStyle_OK" FLAGS="LEFT VCENTER"/>'])])]
    bottom = h - MARGIN - BUTTON_H
    kids = lists + [preview] + counters + seed + [
        button("FG_Back", MARGIN, bottom, "SCR_BACK"),
        button("FG_StartButton", w - MARGIN - BUTTON_W, bottom, "FG_START"),
    ]
    return dialog("FG_FreiesSpielFrame", w, h, "FG_TITLE", kids,
                  comment="The free game: whenever this frame reaches a goal the lists scroll to the choice.")


# Templates a screen's file holds for the game to copy, and the animation
# files it loads.
SCREEN_TEMPLATES = {"FreeGame": free_game_templates}
SCREEN_ANIMATIONS = {"Achievements": ["data\\GUI\\Screens\\achievements.ani"],
                     "LevelSelect": ["data\\GUI\\Screens\\map.ani"]}


# ---- the families the game's own files define ----
def read_data_text(relative):
    """A data file below gamedata as text (UTF-16 with its byte-order mark,
    or 8-bit); a file the generator needs and cannot find stops it."""
    path = os.path.join(DATA, "..", *relative.split("\\"))
    if not os.path.exists(path):
        raise SystemExit("make_screens.py: %s is missing%s" % (
            relative, " (the build's generate_cards target draws it)" if relative.endswith(".kst") else ""))
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("latin-1")


def campaign_chapters():
    """The campaign's chapters from data\\Level\\Level.dat: per game of the
    category "KAMPAGNE", in the catalogue's order, the number of its levels."""
    text = read_data_text("data\\Level\\Level.dat")
    block = re.search(r'<KATEGORIE NAME="KAMPAGNE".*?</KATEGORIE>', text, re.S)
    if not block:
        raise SystemExit("make_screens.py: data\\Level\\Level.dat has no category KAMPAGNE")
    games = re.findall(r"<GAME\b(?:[^>]*/>|.*?</GAME>)", block.group(0), re.S)
    return [len(re.findall(r"<VARIANTE\b", game)) for game in games]


def achievement_names():
    """The achievements of data\\achivement.acv, in the file's order."""
    return re.findall(r'<ACHIVEMENT NAME="([^"]+)"', read_data_text("data\\achivement.acv"))


def card_set_groups():
    """The card-set groups in the order the style manager files them: per
    card set of data\\Styles.sty, the groups its KARTENSET_SETS name (pairs
    of group and entry; "DEFAULT" when it names none)."""
    groups = []
    for file in re.findall(r'<KARTENSET FILE="([^"]+)"', read_data_text("data\\Styles.sty")):
        named = re.search(r"<KARTENSET_SETS>(.*?)</KARTENSET_SETS>", read_data_text(file), re.S)
        pairs = re.findall(r'"\|([^|]*)\|"', named.group(1)) if named else []
        for group in pairs[0::2] or ["DEFAULT"]:
            if group not in groups:
                groups.append(group)
    return groups


# ---- the campaign's map ----
# The landscape of tools/guiart (MapArt) under the whole map, drawn for
# this layout: four columns, one per chapter, each with its building at the
# top (named so that the names sort in chapter order) carrying its flag and
# its chapter's name, and below it one marker per level (the level number
# zero-padded, the chapter plain: both are ordered by name) on the road
# the landscape draws through the markers' centres. The game sends the
# buildings "AN" and "AUS", the flags and the levels their medal goals.
# Between the buildings the map's looping objects: birds in the sky, a boat
# and the glitter of waves on the sea.
LA_W, LA_H = 976, 680
LA_MAP_H = 352
MAP_CHAPTERS = 4
MAP_MARKER_ACROSS = [-40, 20, 50, 10, -45, 5]
MAP_MARKER_TOP, MAP_MARKER_STEP, MAP_MARKER = 122, 40, 44
MAP_BUILDING = (41, 2, 150, 92)
LEVEL_GOALS = [("LOCKED", "LA_LEVEL_LOCKED"), ("UNLOCKED", "LA_LEVEL_UNLOCKED"), ("BRONZE", "LA_LEVEL_BRONZE"),
               ("SILBER", "LA_LEVEL_SILBER"), ("GOLD", "LA_LEVEL_GOLD")]
FLAG_GOALS = [("UNLOCKED", "LA_FLAG_OPEN"), ("BRONZE", "LA_FLAG_BRONZE"), ("SILBER", "LA_FLAG_SILBER"),
              ("GOLD", "LA_FLAG_GOLD")]
# The looping objects: name, rectangle on the map, frames per second.
MAP_OBJECTS = [("LA_ANI_OBJ_BIRDS", (202, 10, 40, 24), 6), ("LA_ANI_OBJ_SHIP", (884, 56, 40, 34), 3),
               ("LA_ANI_OBJ_WAVES", (694, 66, 40, 12), 4)]


def map_textures(chapters):
    """The map's pictures (tools/guiart)."""
    tex = [("LA_MAP_LANDSCAPE", "map_landscape.png", None)]
    tex += [("LA_BUILDING_%d" % c, "map_building_%d.png" % c, None) for c in range(chapters)]
    tex += [(name, "map_flag_%s.png" % name[len("LA_FLAG_"):].lower(), None) for _, name in FLAG_GOALS]
    tex += [(name, "map_level_%s.png" % name[len("LA_LEVEL_"):].lower(), None) for _, name in LEVEL_GOALS]
    return tex


def map_animations():
    """The map's looping objects, each a sheet of four frames."""
    out = ["<ANIMATIONS>", "\t<!-- The campaign map's looping objects (pictures: tools/guiart). -->", "\t<TEXTURES>"]
    for name, _, _ in MAP_OBJECTS:
        out.append('\t\t<TEXTUR2D NAME="%s_SHEET"><FILE FILENAME="data\\GUI\\Screens\\%s.png"/></TEXTUR2D>' % (
            name, name.lower()))
    out.append("\t</TEXTURES>")
    for name, _, speed in MAP_OBJECTS:
        out.append('\t<ANIMATION_2D NAME="%s" ANIMSPEED="%d" PLAY="1">' % (name, speed))
        out.append('\t\t<FRAMES TEXTUR="%s_SHEET"><FRAME_PARAMS ANZ_FRAMES="4" SPALTEN="4"/></FRAMES>' % name)
        out.append("\t</ANIMATION_2D>")
    out.append("</ANIMATIONS>")
    return "\n".join(out) + "\n"


def shown_picture_goals(texture_by_goal):
    """Picture goals that also show the window; "AUS" hides it."""
    return goals("AUS") + ['<ANIMATION_GOAL NAME="%s" INTERPOLATE_GUIRECTS="0" INTERPOLATE_TEXTURES="START_GOAL START_GOAL">'
                           '<OPTIONS VISIBLE="1"/><DRAWOPTIONS TEX_NORMAL="%s"/></ANIMATION_GOAL>' % (goal, texture)
                           for goal, texture in texture_by_goal]


def campaign_map(chapters, w):
    if len(chapters) != MAP_CHAPTERS or max(chapters) > len(MAP_MARKER_ACROSS):
        raise SystemExit("make_screens.py: the map's landscape (tools/guiart) holds %d chapters of at most %d levels,"
                         " not %r" % (MAP_CHAPTERS, len(MAP_MARKER_ACROSS), chapters))
    column = w / len(chapters)
    windows = [Window(name, rect=rect_px(*rect), options=' INPUT_IGNORE="3"', draw=' ANI_NORMAL="%s"' % name,
                      goals=goals("AN", "AUS")) for name, rect, _ in MAP_OBJECTS]
    bx, by, bw, bh = MAP_BUILDING
    for c, levels in enumerate(chapters):
        x = c * column
        # The building keeps its picture as it blends in and out.
        building_draw = ' TEX_NORMAL="LA_BUILDING_%d"' % c
        building_goals = ['<ANIMATION_GOAL NAME="%s" INTERPOLATE_GUIRECTS="0"><OPTIONS VISIBLE="%s"/>'
                          '<DRAWOPTIONS%s/></ANIMATION_GOAL>' % (goal, visible, building_draw)
                          for goal, visible in (("AN", "1"), ("AUS", "0"))]
        building = Window("BUILDING_%02d" % c, rect=rect_px(x + bx, by, bw, bh), goals=building_goals,
                          draw=building_draw, children=[
                              label("LA_KAPITEL_%d_LABEL" % c, rect_px(10, 70, bw - 20, 20), "LA_CHAPTER_%d" % c),
                              Window("LA_FLAGGE", rect=rect_px(bw - 32, 0, 28, 36), options=' VISIBLE="0"',
                                     draw=' TEX_NORMAL="LA_FLAG_OPEN"', goals=shown_picture_goals(FLAG_GOALS),
                                     state=PICTURE_STATE)])
        building.children[0].options = ' INPUT_IGNORE="3"'
        building.rect += '<TOOLTIP NAME="KAPITEL_TOOLTIP" TEXT=" "/>'
        building.children[1].rect += '<TOOLTIP NAME="KAPITEL_TOOLTIP" TEXT=" "/>'
        windows.append(building)
        for l in range(levels):
            cx, cy = x + column / 2 + MAP_MARKER_ACROSS[l], MAP_MARKER_TOP + l * MAP_MARKER_STEP
            level = Window("LA_KAP_%d_LEVEL_%02d" % (c, l), rect=rect_px(cx - MAP_MARKER / 2, cy - MAP_MARKER / 2,
                                                                       MAP_MARKER, MAP_MARKER),
                           draw=' TEX_NORMAL="%s"' % LEVEL_GOALS[1][1], goals=shown_picture_goals(LEVEL_GOALS),
                           state=PICTURE_STATE, children=[
                               label("LA_KAP_%d_LEVEL_%02d_LABEL" % (c, l), rect_px(0, 0, MAP_MARKER, MAP_MARKER),
                                     "LA_LEVEL_%d" % l, font="ScreenButton", style="ScreenButton")])
            level.children[0].options = ' INPUT_IGNORE="3"'
            level.rect += '<TOOLTIP NAME="LEVEL_TOOLTIP" TEXT=" "/>'
            windows.append(level)
    # The particles of the map draw over it.
    windows.append(Window("LA_PARTIKEL_EBENE", rect=rect_full(), options=' INPUT_IGNORE="3"'))
    return windows


def level_select_screen():
    """The campaign's map, the information on the chapter or level under
    the mouse and the back button."""
    w, h = LA_W, LA_H
    inner = w - 2 * MARGIN
    kids = [
        Window("LA_LEVELAUSWAHL", rect=rect_px(MARGIN, 84, inner, h - 84 - 2 * MARGIN - BUTTON_H - GAP),
               goals=show_hide_goals(), children=[
                   Window("LA_MAP", rect=rect_px(0, 0, inner, LA_MAP_H), draw=' TEX_NORMAL="LA_MAP_LANDSCAPE"', children=campaign_map(campaign_chapters(), inner)),
                   label("LA_INFO", rect_px(12, LA_MAP_H + GAP, inner - 24, 96), "LA_INFO", flags="LEFT TOP WORDBREAK"),
                   label("LA_LEVELAUSWAHL_SCORE", rect_px(12, LA_MAP_H + GAP + 104, inner - 24, 32), "LA_SCORE")]),
        button("LA_CLOSE", MARGIN, h - MARGIN - BUTTON_H, "SCR_BACK"),
    ]
    return dialog("LA_AuswahlFrame", w, h, "LA_TITLE", kids, comment="The campaign's map.")


# ---- the achievements ----
# Per achievement of data\achivement.acv a window named like it (the game
# gives it the medal's picture and a tooltip from "ACH_" + its name), its
# progress label "TEXT_" + name and a "PARTIKEL_MASK"; the bar
# "ACH_CUP_TOTAL" shows the progress over all of them.
ACH_COLUMNS = 3


# The achievements' medals are shown this large (their entries and the
# pop-up's picture).
ACH_MEDAL = 48


def achievement_animations(names):
    """The achievements' medal pictures: "NIX_", "BRONZE_", "SILBER_" and
    "GOLD_" + name, each one medal of the achievement's sheet (tools/guiart
    draws one sheet per achievement, ach_<name>_<s>x<s>.png: its four medals
    side by side, ACH_MEDAL square each, with the achievement's own
    sign)."""
    out = ["<ANIMATIONS>", "\t<!-- The achievements' medal pictures (written from data\\achivement.acv). -->",
           "\t<TEXTURES>"]
    medals = ["NIX", "BRONZE", "SILBER", "GOLD"]
    for name in names:
        out.append('\t\t<TEXTUR2D NAME="ACH_%s_SHEET"><FILE FILENAME="data\\GUI\\Screens\\ach_%s_%dx%d.png"/>'
                   '</TEXTUR2D>' % (name, name.lower(), ACH_MEDAL, ACH_MEDAL))
    out.append("\t</TEXTURES>")
    for name in names:
        for i, medal in enumerate(medals):
            out.append('\t<ANIMATION_2D NAME="%s_%s" ANIMSPEED="1" PLAY="0"><FRAMES TEXTUR="ACH_%s_SHEET">'
                       '<FRAME_PARAMS ANZ_FRAMES="1" SPALTEN="1" RECT_START="%d 0 %d %d"/></FRAMES></ANIMATION_2D>' % (
                           medal, name, name, i * ACH_MEDAL, (i + 1) * ACH_MEDAL, ACH_MEDAL))
    out.append("</ANIMATIONS>")
    return "\n".join(out) + "\n"


def achievements_screen():
    w, h = 700, 560
    # The list shows five whole rows (a row partly in view would draw
    # whole over what lies below).
    list_w, list_h = w - 2 * MARGIN, 5 * 56 + 4
    cell_w = (list_w - SCROLL_BAR - 8) / ACH_COLUMNS
    entries = []
    names = achievement_names()
    for i, name in enumerate(names):
        x, y = (i % ACH_COLUMNS) * cell_w + 8, (i // ACH_COLUMNS) * 56 + 4
        # The game sets the medal reached as the background picture.
        entry = Window(name, rect=rect_px(x, y, ACH_MEDAL, ACH_MEDAL), draw=' ANI_BACKGROUND="NIX_%s"' % name,
                       children=[Window("PARTIKEL_MASK", rect=rect_full(), options=' INPUT_IGNORE="3"')])
        entry.rect += '<TOOLTIP NAME="DEF" TEXT_ID="ACH_%s"/>' % name
        entries += [entry, label("TEXT_" + name, rect_px(x + 56, y, cell_w - 64, 48), "ACH_PROGRESS",
                                 flags="LEFT VCENTER")]
    body = Window("ACH_ListContent", rect=rect_px(0, 0, list_w - SCROLL_BAR, ((len(names) + ACH_COLUMNS - 1) //
                                                                           ACH_COLUMNS) * 56 + 8), children=entries)
    body.max_size = True
    cup_h = 20
    cup = progress_bar("ACH_CUP_TOTAL", rect_px(MARGIN, 84 + list_h + GAP, list_w, cup_h),
                       sized("progress_well", list_w, cup_h), sized("progress_fill", list_w, cup_h), 100)
    cup.rect += '<TOOLTIP NAME="DEF" TEXT_ID="ACH_CUP"/>'
    kids = [
        scroll_panel("ACH_LIST", MARGIN, 84, list_w, list_h, [body]),
        cup,
        label("ACHIVE_TEXT_BOX", rect_px(MARGIN, 84 + list_h + GAP + 28, list_w, 56), "ACHIVE_TEXT_BOX",
              flags="LEFT TOP WORDBREAK"),
        button("ACH_Back", (w - BUTTON_W) / 2, h - MARGIN - BUTTON_H, "SCR_BACK"),
    ]
    return dialog("ACH_Achievements", w, h, "ACH_TITLE", kids,
                  comment="The achievements, one entry per achievement of data\\achivement.acv.")


def minigame_screen():
    return screen("MG_Minigames", [], comment="Empty until the mini-games bring their screens.")


def table_overlays():
    """Windows over every screen: the card tooltip's carrier, the GUI's
    tooltip and the achievement pop-up."""
    tooltip = Window("TOOLTIP", "TOOLTIP", rect=rect_px(0, 0, 40, 24), options=' INPUT_IGNORE="3"',
                     draw=' EBENE="9" ALPHA="0" TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="F0203028"', goals=[
                         '<ANIMATION_GOAL NAME="AN" INTERPOLATE_GUIRECTS="0" INTERPOLATE_OPTIONS="0"><DRAWOPTIONS'
                         ' EBENE="9" ALPHA="1" TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="F0203028"/></ANIMATION_GOAL>',
                         '<ANIMATION_GOAL NAME="AUS" INTERPOLATE_GUIRECTS="0" INTERPOLATE_OPTIONS="0"><DRAWOPTIONS'
                         ' EBENE="9" ALPHA="0" TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="F0203028"/></ANIMATION_GOAL>'],
                     children=[Window("TOOLTIP_TEXT", "LABEL")],
                     params=['<TOOLTIP_PARAMS LABEL="TOOLTIP_TEXT" TIMER="0.6"><RAND_SIZE REL="0 0" OFF="6 3"/>'
                             '<LABEL_PARAMS FONT_NAME="ScreenSmall" FONT_STYLENAME="ScreenBody" FLAGS="LEFT VCENTER"/>'
                             '<POS_OFFSET X_OFF="14" Y_OFF="22"/><SIZE_OFFSET X_OFF="12" Y_OFF="6"/></TOOLTIP_PARAMS>'])
    carrier = Window("TMPWINDOW", rect=rect_full(), options=' INPUT_IGNORE="3"')
    carrier.rect += '<TOOLTIP NAME="KARTEN_TOOLTIP" TEXT=" "/>'
    popup = Window("SOLITAIRE_ACHIVEMENT", rect=rect_px(0, 0, 360, 72), options=' VISIBLE="0"',
                   draw=' EBENE="8" TEX_NORMAL="SCR_WHITE" MODULATE_COLOR="E0203028"', goals=show_hide_goals(),
                   # The game sets the achievement's medal as the picture's background.
                   children=[Window("SOLITAIRE_ACHIVEMENT_PIC", rect=rect_px(12, 12, ACH_MEDAL, ACH_MEDAL)),
                             Window("SOLITAIRE_ACHIVEMENT_PARTIKEL", rect=rect_px(36, 36, 1, 1)),
                             label("SOLITAIRE_ACHIVEMENT_TEXT", rect_px(72, 8, 280, 56), "ACHIVEMENT_UNLOCKED",
                                   flags="LEFT VCENTER WORDBREAK")])
    popup.rect = ('<GUIRECT><POS_TL X_REL="1" X_OFF="-384" Y_OFF="60"/><SIZE X_OFF="360" Y_OFF="72"/></GUIRECT>')
    return [carrier, tooltip, popup]


# ---- the screen tutorials ----
# The tutorial the game shows when a screen opens (by the screen's name; the
# table screen, its statistics and its result by campaign or free game),
# the one shown with every screen ("TUTORIALMENU") and the ones of the
# unlocked cards: strip name -> the window its arrow points at (or the
# windows: one arrow each, drawn to those shown, for windows that show by
# turns in one place or by the player's progress), the page's place and
# where on the window the arrow ends. Texts: TUT_<strip> in texts.tsv.
#
# A place is the page's top-left corner as a share of the screen plus
# pixels: the screens' panels are centred, so a page placed from the centre
# keeps its distance to them at every screen size; the table's bars are
# placed from the screen's edges, and so are the pages that explain them.
# Each page stands beside its window without covering it or the buttons the
# page speaks of, at 1024 x 768 as at 1920 x 1080 (tested); its arrow runs
# from the page's middle, under the page, and ends on the window's edge that
# faces the page.
CENTRE, BOTTOM_MIDDLE, BOTTOM_LEFT, BOTTOM_RIGHT = (0.5, 0.5), (0.5, 1), (0, 1), (1, 1)
# Below the table's top bar (the table window starts at this share).
BELOW_TOP_BAR = (0.5, 0.059)
SCREEN_TUTORIALS = [
    # Over the first screen that shows tutorials, the new profile's.
    ("TUTORIALMENU", "T_WEITER", CENTRE, (-162, -376), (0.5, 0)),
    ("STARTMENU", "SM_Hint", BOTTOM_MIDDLE, (-162, -244), (0.5, 0)),
    # Above the panel; the arrow passes the title on its right and ends in
    # the name field, where the typing goes: the last pixels of its tip are
    # too thin to see, so ended on the field's edge it seems to stop short.
    ("NEUESPROFIL", "NP_NameField", CENTRE, (-162, -376), (0.9, 0.5)),
    ("PROFILMENU", "P_ProfilePanel", CENTRE, (-504, -352), (0.1, 0)),
    # Above and to the left, far enough for the arrow to show.
    ("HAUPTMENU", "HM_FreeGame", CENTRE, (-504, -364), (0, 0.45)),
    # The panel fills a small screen: the page stands over the lists of
    # games and variants, beside the categories.
    ("FREIESSPIELMENU", "FG_KategoriePanel", CENTRE, (-188, -128), (1, 0.49)),
    ("LEVELAUSWAHLMENU", "LA_KAP_0_LEVEL_00", CENTRE, (-348, -268), (1, 0.1)),
    ("ACHIVEMENTS_MENU", "ACH_LIST", CENTRE, (-464, 180), (0.1, 1)),
    ("OPTIONENMENU", "O_OptionsPanel", CENTRE, (-464, 228), (0.1, 1)),
    # Over the help text, beside the sections.
    ("HILFEMENU", "H_HELP_S0", CENTRE, (-188, -248), (1, 0.9)),
    # Right of the title, low enough for the arrow to pass below the
    # longest title and end on the first line of the centred text.
    ("CREDITSMENU", "C_Text", CENTRE, (180, -330), (0.5, 0)),
    # Left of the title, pointing down at the first line of the list.
    ("STATISTIKENMENU", "ST_STATISTIKEN", CENTRE, (-504, -376), (0.1, 0)),
    ("EXTRASMENU", "EX_WALLPAPER_1", CENTRE, (-504, 84), (0.1, 1)),
    # The tip button lies under the tools: the arrow comes straight down
    # between the first two of them (TUTORIAL_ARROW_STARTS).
    ("INGAMEMENU_FG", "I_TIPP", BOTTOM_LEFT, (8, -300), (0.36, 0)),
    # Above the heart, the first god; an arrow to each god the player has.
    ("INGAMEMENU_STORY", ["I_GODS_%d" % (i + 1) for i in range(GOD_COUNT)], BOTTOM_RIGHT, (-678, -276), (0.5, 0)),
    # Below the pause panel, pointing up at the button that resumes.
    ("PAUSEMENU", "P_WEITER", CENTRE, (-162, 182), (0.5, 1)),
    # Left of the title, pointing down at the list's first entry.
    ("STATISTIKENGAMEMENU_FG", "STG_HIGHSCORE_SCROLL", CENTRE, (-504, -376), (0.1, 0)),
    # Over the list, right above the level's figures it explains.
    ("STATISTIKENGAMEMENU_STORY", "STG_GAMESTATISTIKEN", CENTRE, (-162, -44), (0.5, 0)),
    # Below the buttons at the left: the arrow runs up beside the panel's
    # rows and ends at the points' row (met or missed, one shows).
    ("AUSWERTUNGMENU_FG", "A_FG_Points", CENTRE, (-488, 236), (0, 0.5)),
    ("AUSWERTUNGMENU_STORY", ["A_ST_Points", "A_ST_Points_Lose"], CENTRE, (-488, 236), (0, 0.5)),
    ("HIGHSCOREEDITMENU", "HSE_SPIELEN", CENTRE, (-480, -76), (0, 0.9)),
    # Right of the title, as the credits' page: the arrow ends on the coins.
    ("SHOPMENU", "S_MONEY", CENTRE, (180, -376), (0.54, 0)),
] + [
    # A card freed on the table: the page says so over the table's top,
    # without an arrow (the whole table is what it speaks of).
    ("CARD_UNLOCKED_%d" % n, None, BELOW_TOP_BAR, (-TUTORIAL_PAGE_W / 2, 8), None) for n in range(4)]

# A star, a wildcard or a joker found on the table (or bought): the page
# says what it is over the table's top, with an arrow to the card: the game
# hands the card's place to the arrow's end (the point "CARD", USER_COORDS
# in loctutorials.tut). Texts: TUT_<strip> in texts.tsv.
FOUND_TUTORIALS = ["EXTRACARD_FOUND", "WILDCARD_FOUND", "JOKER_FOUND"]
FOUND_POINT = "CARD"
FOUND_PAGE_GOAL = "AN_FOUND"


# Pages whose arrow does not start under their middle: the start as a share
# of the page (from near the lower left corner, an arrow down to the left
# leaves the page by its bottom edge and keeps clear of the title).
TUTORIAL_ARROW_STARTS = {"INGAMEMENU_FG": (0.157, 0.5), "CREDITSMENU": (0.1, 0.9), "SHOPMENU": (0.1, 0.9)}


def tutorial_page_goal_name(strip):
    """A screen page's goal: "AN_" and the strip; the freed cards' pages
    share one."""
    return "AN_" + re.sub(r"_\d+$", "", strip) if strip.startswith("CARD_UNLOCKED_") else "AN_" + strip


# Pages whose text in one of the languages needs more lines than the page
# shows: their height (a test measures every text in both).
TUTORIAL_PAGE_HEIGHTS = {"FREIESSPIELMENU": TUTORIAL_PAGE_H + 20}


def tutorial_page_places():
    """The placement goals of the tutorial frame, one per place."""
    places = {}
    for strip, _, anchor, offset, _ in SCREEN_TUTORIALS:
        places.setdefault(tutorial_page_goal_name(strip), (anchor[0], anchor[1], offset[0], offset[1],
                                                           TUTORIAL_PAGE_HEIGHTS.get(strip, TUTORIAL_PAGE_H)))
    places[FOUND_PAGE_GOAL] = (BELOW_TOP_BAR[0], BELOW_TOP_BAR[1], -TUTORIAL_PAGE_W / 2, 8, TUTORIAL_PAGE_H)
    return list(places.items())


def tutorial_file():
    out = ["<TUTORIAL>",
           "\t<!-- The screens' tutorials: one page each in the tutorial frame, placed beside the window it"
           " explains, an arrow from the frame to that window's edge, the rest of the screen darkened. -->",
           "\t<VORLAGEN>",
           '\t\t<STRIP_VORLAGE NAME="SCR_StripT" BLENDSPEED_SHOW="4" BLENDSPEED_HIDE="4"/>',
           '\t\t<PAGE_VORLAGE NAME="SCR_PageT" GUIWINDOW="T_TutorialBaseFrame" TEXT_LABEL="T_HELP_TEXT" BLENDSPEED="4"'
           ' DARKEN="1" DARKEN_TEX="SCR_WHITE" DARKEN_VALUE="0.6" PFEIL="SCR_ARROW" PFEIL_SIZE="0.01"'
           ' PFEIL_DRAW_TYPE="SCALE"/>',
           '\t\t<PAGE_VORLAGE NAME="SCR_PageStapel" GUIWINDOW="T_TutorialBaseFrame" TEXT_LABEL="T_HELP_TEXT"'
           ' BLENDSPEED="4" DARKEN="1" DARKEN_TEX="SCR_WHITE" DARKEN_VALUE="0.6" PFEIL="SCR_ARROW" PFEIL_SIZE="0.01"'
           ' PFEIL_DRAW_TYPE="SCALE" ANIMGOAL="AN_STAPEL"/>',
           '\t\t<PTS_VORLAGE NAME="SCR_Start" GUIWINDOW="T_TutorialBaseFrame" RELATIV="0.5"/>',
           '\t\t<PTS_VORLAGE NAME="SCR_Goal" OFFSET="0 0"/>',
           "\t</VORLAGEN>"]
    for strip, windows, _, _, end in SCREEN_TUTORIALS:
        out.append('\t<STRIP NAME="%s" VORLAGE="SCR_StripT">' % strip)
        page = '\t\t<PAGE NAME="%s_1" VORLAGE="SCR_PageT" TEXT_ID="TUT_%s" ANIMGOAL="%s"' % (
            strip, strip, tutorial_page_goal_name(strip))
        if windows is None:
            out.append(page + "/>")
        else:
            out.append(page + ">")
            start = TUTORIAL_ARROW_STARTS.get(strip)
            start = ' RELATIV="%s %s"' % (num(start[0]), num(start[1])) if start else ""
            for window in [windows] if isinstance(windows, str) else windows:
                out.append('\t\t\t<TUT_POINTS><START VORLAGE="SCR_Start"%s/><GOAL VORLAGE="SCR_Goal" GUIWINDOW="%s"'
                           ' RELATIV="%s %s"/></TUT_POINTS>' % (start, window, num(end[0]), num(end[1])))
            out.append("\t\t</PAGE>")
        out.append("\t</STRIP>")
    for strip in FOUND_TUTORIALS:
        out += ['\t<STRIP NAME="%s" VORLAGE="SCR_StripT">' % strip,
                '\t\t<PAGE NAME="%s_1" VORLAGE="SCR_PageT" TEXT_ID="TUT_%s" ANIMGOAL="%s">' % (strip, strip,
                                                                                          FOUND_PAGE_GOAL),
                '\t\t\t<TUT_POINTS><START VORLAGE="SCR_Start"/><GOAL NAME="%s" VORLAGE="SCR_Goal"/></TUT_POINTS>'
                % FOUND_POINT,
                "\t\t</PAGE>",
                "\t</STRIP>"]
    # The story's: its page shows the story picture, which the playing part
    # draws itself into; clicks on the picture move the part on.
    out += ['\t<STRIP NAME="STORY" VORLAGE="SCR_StripT">',
            '\t\t<PAGE NAME="STORY_1" GUIWINDOW="T_STORY_BILD" BLENDSPEED="4"/>',
            "\t</STRIP>"]
    out.append("</TUTORIAL>")
    return "\n".join(out) + "\n"


def loctutorials_file():
    """The game tutorial manager's settings: the menu shown under a tutorial
    and the button that pages it on (by its user id)."""
    return "\n".join([
        '<LOCTUTORIALS TUTORIAL_MENU="TUTORIALMENU">',
        "\t<!-- The tutorial menu shows while a tutorial is on screen; its next button pages on. -->",
        '\t<NEXT_ON_CLICK> "|T_WEITER|" </NEXT_ON_CLICK>',
        "\t<!-- A found card's page: its arrow ends where the game says the card lies. -->"] + [
        '\t<USER_COORDS STRIP="%s" PAGE="%s_1" POINT="%s"/>' % (strip, strip, FOUND_POINT)
        for strip in FOUND_TUTORIALS] + [
        "</LOCTUTORIALS>"]) + "\n"


# ---- the mouse pictures ----
# The seventeen cursor animations by the game's slots: the edge-scroll
# arrows (column left, centre, right; row top, centre, bottom), the four
# drawn mouse cursors and the four cursors of the table's click modes; then
# the tutorial arrow and the result banners' star. Each is one picture of
# data\Menu\ (tools/guiart); the star turns through a sheet of four.
CURSOR_ANIMATIONS = ["PFEIL_" + col + row for row in "TCB" for col in "LCR"] + \
    ["MOUSE_CURSOR%d" % n for n in range(1, 5)] + ["MOUSE_GOD%d" % n for n in range(4)]


def mouse_animations():
    out = ["<ANIMATIONS>", "\t<!-- The cursors, the tutorial arrow and the banners' star (pictures: tools/guiart). -->",
           "\t<TEXTURES>"]
    names = CURSOR_ANIMATIONS + ["T_PFEIL_ANI", "I_ABSCHLUSS_STERN"]
    for name in names:
        out.append('\t\t<TEXTUR2D NAME="%s_SHEET"><FILE FILENAME="data\\Menu\\%s.png"/></TEXTUR2D>' % (
            name, name.lower()))
    out.append("\t</TEXTURES>")
    for name in names:
        # The star turns; the pointers glint and the gods' rings breathe
        # slowly; the rest stand still.
        frames = 8 if name == "I_ABSCHLUSS_STERN" else 4 if name.startswith("MOUSE_") else 1
        speed = 3 if name.startswith("MOUSE_") else 8
        out.append('\t<ANIMATION_2D NAME="%s" ANIMSPEED="%d" PLAY="1">' % (name, speed))
        out.append('\t\t<FRAMES TEXTUR="%s_SHEET"><FRAME_PARAMS ANZ_FRAMES="%d" SPALTEN="%d"/></FRAMES>' % (
            name, frames, frames))
        out.append("\t</ANIMATION_2D>")
    out.append("</ANIMATIONS>")
    return "\n".join(out) + "\n"


def dot_textures():
    return texture_file([("DOT", "data\\Menu\\dot.png", None)], "The dot.")


# ---- the menus ----
def keycombo(*keys):
    return "".join('<TRIGGER_KEYCOMBO> "|%s|" </TRIGGER_KEYCOMBO>' % k for k in keys)


def menu_file(gui_files, menus, links):
    out = ["<GUIMENUFILE>"]
    out.append("\t<!-- The game's screens. Menus of one MENU_ID take turns; Escape and the back buttons"
               " step back through the history. -->")
    for f in gui_files:
        out.append('\t<GUI FILE="%s"/>' % f)
    out.append('\t<GUIMENUS ACTIVE_MENU="STARTMENU">')
    for m in menus:
        out.extend("\t\t" + line for line in m)
    for l in links:
        out.extend("\t\t" + line for line in l)
    out.append("\t</GUIMENUS>")
    out.append("</GUIMENUFILE>")
    return "\n".join(out) + "\n"


def menu(name, windows, links=(), speed=MENU_SPEED, comment=None, extra="", kept_on_leave=(), shared=()):
    """kept_on_leave: linked windows the menu shows but leaves alone when it
    goes (the game hides them itself); shared: names of file-level links in
    force with the menu."""
    out = []
    if comment:
        out.append("<!-- %s -->" % comment)
    out.append('<GUIMENU NAME="%s" MENU_ID="1" SPEED="%s"%s>' % (name, num(speed), extra))
    if kept_on_leave:
        flags = " ".join("1" if w in kept_on_leave else "0" for w in windows)
        out.append('\t<LINKED_GUI_WINDOWS> "|%s|" <IGNORE_ON_DEACTIVATE> "|%s|" </IGNORE_ON_DEACTIVATE>'
                   '</LINKED_GUI_WINDOWS>' % (" ".join(windows), flags))
    else:
        out.append('\t<LINKED_GUI_WINDOWS> "|%s|" </LINKED_GUI_WINDOWS>' % " ".join(windows))
    if shared:
        out.append('\t<GUIMENULINKS> "|%s|" </GUIMENULINKS>' % " ".join(shared))
    for l in links:
        out.extend("\t" + line for line in l)
    out.append("</GUIMENU>")
    return out


def link(name, kind=None, clicks=(), keys=(), activate=(), extra="", inner=()):
    head = '<GUIMENULINK NAME="%s"%s%s' % (name, ' TYPE="%s"' % kind if kind else "", extra)
    body = []
    if clicks:
        body.append('<TRIGGER_WINDOW_LCLICK> "|%s|" </TRIGGER_WINDOW_LCLICK>' % " ".join(clicks))
    if keys:
        body.append("<TRIGGER_KEYS>%s</TRIGGER_KEYS>" % keycombo(*keys))
    if activate:
        body.append('<ACTIVATE_MENUS> "|%s|" </ACTIVATE_MENUS>' % " ".join(activate))
    body.extend(inner)
    if not body:
        return [head + "/>"]
    return [head + ">"] + ["\t" + b for b in body] + ["</GUIMENULINK>"]


# A typed name or number: at most sixteen characters, the first key
# replaces the hint, a cursor shows, and keys that only change others
# (Shift, Alt and the like) type nothing.
EDIT_NAME_LIMITS = (' MAX_LENGTH="16" FIRST_CLEAR="1" RESET_CLEAR="1" SHOW_CURSOR="1" IGNORE_ATT_CHARS="1"'
                    ' IGNORE_PROP_CHARS="1"')

# Keys that leave the title screen.
START_KEYS = ["DIK_RETURN", "DIK_SPACE", "DIK_ESCAPE", "DIK_NUMPADENTER"]


def menus():
    start = menu("STARTMENU", ["SM_StartScreen"], ON_ACTIVATE_TIMEOUT, comment=None,
                 extra=' ON_ACTIVATE_LINK="SM_LINK_TIMEOUT"')
    new_profile = menu("NEUESPROFIL", ["NP_NewProfile"], key_clicks(
        "NP", {"DIK_RETURN": "NP_OKButton", "DIK_ESCAPE": "NP_CancelButton"}), shared=["NP_LINK_NAME"])
    profiles = menu("PROFILMENU", ["P_ProfileMenue"], key_clicks("P", {"DIK_ESCAPE": "P_Back"}))
    profile_error = menu("PROFILFEHLERMENU", ["PF_ProfileError"], [
        link("PF_LINK_OK", kind="UNDO", clicks=["PF_OK"], keys=["DIK_ESCAPE", "DIK_RETURN"])])
    main = menu("HAUPTMENU", ["HM_MainScreen"], [
        link("HM_LINK_" + target, clicks=[button], activate=[target])
        for button, target in (("HM_FreeGame", "FREIESSPIELMENU"), ("HM_Campaign", "LEVELAUSWAHLMENU"),
                               ("HM_Achievements", "ACHIVEMENTS_MENU"),
                               ("HM_Profiles", "PROFILMENU"), ("HM_Statistics", "STATISTIKENMENU"),
                               ("HM_Options", "OPTIONENMENU"), ("HM_Help", "HILFEMENU"),
                               ("HM_Credits", "CREDITSMENU"), ("HM_Extras", "EXTRASMENU"))])
    # Escape steps back past the options (and a mode check or warning
    # opened from them) without applying a changed display mode; the back
    # button's command does the same and applies it.
    options = menu("OPTIONENMENU", ["O_OptionenFrame"], [
        link("O_LINK_ESCAPE", kind="UNDO", keys=["DIK_ESCAPE"],
             inner=['<SKIP_MENUES> "|USE_SETTINGS_MENU WARNINGMENU OPTIONENMENU|" </SKIP_MENUES>'])])
    mode_check = menu("USE_SETTINGS_MENU", ["US_UseSettings"], key_clicks("US", {"DIK_RETURN": "US_OK",
                                                                                "DIK_ESCAPE": "US_CANCEL"}))
    mode_warning = menu("WARNINGMENU", ["WM_Warning"], [back_link("WM", ["WM_OK"])])
    simple = [menu(name, [root], [back_link(prefix, [back])]) for name, root, prefix, back in (
        ("HILFEMENU", "H_Hilfemenue", "H", "H_Back"), ("CREDITSMENU", "C_Credits", "C", "C_Back"),
        ("STATISTIKENMENU", "ST_Statistiken", "ST", "ST_Back"), ("EXTRASMENU", "EX_Extras", "EX", "EX_Back"),
        ("EXTRASMENUW_SAVED", "EXW_Saved", "EXW", "EXW_OK"))]
    ingame = menu("INGAMEMENU", ["I_Ingame"], [
        link("I_LINK_PAUSE", keys=["DIK_ESCAPE", "DIK_P"], activate=["PAUSEMENU"]),
        link("I_LINK_STATISTICS", clicks=["I_Statistiken"], activate=["STATISTIKENGAMEMENU"])])
    pause = menu("PAUSEMENU", ["P_Pause"], [back_link("P", ["P_WEITER"])])
    results = menu("AUSWERTUNGMENU", ["A_Auswertung"])
    variant_statistics = menu("STATISTIKENGAMEMENU", ["STG_StatistikenGameFrame"], [back_link("STG", ["STG_Back"])])
    highscore_edit = menu("HIGHSCOREEDITMENU", ["HSE_HighscoreEdit"], [back_link("HSE", ["HSE_Back"])])
    shop = menu("SHOPMENU", ["S_Shop"], [back_link("S", ["S_Back"])])
    # Escape closes the tutorial too: the game closes it when its menu goes.
    # Every screen stays under it, so a tutorial's arrows point at what it
    # explains; only the tutorial's own links answer meanwhile.
    # The screen's text fields still take what the player types.
    tutorial = menu("TUTORIALMENU", ["T_Tutorial"],
                    [['<IGNORE_STATE ID_MASK="1"/>'], back_link("T", [])], extra=' USE_ONLY_THIS_LINKS="1"',
                    shared=[name for name, _, _ in TEXT_FIELDS])
    free_game = menu("FREIESSPIELMENU", ["FG_FreiesSpielFrame"], shared=["FG_LINK_SEED"], links=[
        # Back goes to the main menu, never into the history: a game left
        # from its pause menu or its results opens this screen, and the
        # history would lead back into that ended game.
        link("FG_LINK_BACK", clicks=["FG_Back"], keys=["DIK_ESCAPE"], activate=["HAUPTMENU"])])
    # The map's level list shows with the screen each time it opens (a
    # level started hides it); the game hides it itself when the screen goes.
    level_select = menu("LEVELAUSWAHLMENU", ["LA_AuswahlFrame", "LA_LEVELAUSWAHL"], kept_on_leave=["LA_LEVELAUSWAHL"],
                        links=[
        link("LA_LINK_BACK", clicks=["LA_CLOSE"], keys=["DIK_ESCAPE"], activate=["HAUPTMENU"])])
    achievements = menu("ACHIVEMENTS_MENU", ["ACH_Achievements"], [back_link("ACH", ["ACH_Back"])])
    minigames = menu("MINIGAMEMENU", ["MG_Minigames"], [back_link("MG", [])])
    return [start, new_profile, profiles, profile_error, main, options, mode_check, mode_warning] + simple + [
        ingame, pause, results, variant_statistics, highscore_edit, shop, tutorial, free_game, level_select,
        achievements, minigames]


def back_link(prefix, buttons):
    """The back button and Escape step back to the screen before."""
    return link(prefix + "_LINK_BACK", kind="UNDO", clicks=buttons, keys=["DIK_ESCAPE"])


def key_clicks(prefix, keys):
    """Keys that click a button of the screen, so the button's command runs
    as if it had been clicked (Escape on a back button)."""
    return [link("%s_LINK_%s" % (prefix, key[4:]), kind="CREATE_CLICK", keys=[key],
                 inner=['<CREATE_LCLICK> "|%s|" </CREATE_LCLICK>' % target])
            for key, target in sorted(keys.items())]


ON_ACTIVATE_TIMEOUT = [
    # A click or one of the keys leaves the title for the main menu (the game
    # sends a player without a profile on to the new-profile screen).
    link("SM_LINK_LEAVE", clicks=["SM_StartScreen", "SM_Picture", "SM_Hint"], keys=START_KEYS,
         activate=["HAUPTMENU"]),
    # Four seconds after the title shows, it clicks itself: the click leaves
    # only while the title is still the screen.
    link("SM_LINK_TIMEOUT", kind="CREATE_CLICK", extra=' WAITTIMER="4" MAX_PARALLEL="1"',
         inner=['<CREATE_LCLICK> "|SM_StartScreen|" </CREATE_LCLICK>']),
]


# The screens' text fields (link, screen, label): every typed key edits the
# field while its screen is open, a tutorial page over it too; the first key
# replaces the hint.
TEXT_FIELDS = [("NP_LINK_NAME", "NEUESPROFIL", "NP_ProfilName_LABEL"), ("FG_LINK_SEED", "FREIESSPIELMENU", "FG_SEED")]


def global_links():
    return [link("SCR_LINK_CLICKSOUND", kind="SOUND",
                 extra=' SOUNDBANK="GUI" CUE="Click" PRIORITY="100" BREAK_AFTER_AKTION="0"',
                 clicks=[name for name, _ in MAIN_BUTTONS] + CLICKING_BUTTONS)] + [
        link(name, kind="EDIT_LABEL", extra=EDIT_NAME_LIMITS,
             inner=['<CAN_TRIGGER_IF_ACTIVE> "|%s|" </CAN_TRIGGER_IF_ACTIVE>' % screen,
                    '<LABELS> "|%s|" </LABELS>' % label])
        for name, screen, label in TEXT_FIELDS]


# The other buttons that click.
CLICKING_BUTTONS = ["STG_RESET", "STG_Back", "HSE_SPIELEN", "HSE_COPYSEED", "HSE_DELETE", "HSE_Back", "S_JOKER",
                    "S_WILDCARD", "S_WILDCARD_PREV", "S_WILDCARD_NEXT", "S_Back", "T_WEITER", "T_END_STORY_CLICK",
                    "FG_StartButton", "FG_Preview", "FG_Back", "LA_CLOSE", "ACH_Back", "P_NEUSTART", "P_HILFE", "P_ENDE", "P_WEITER", "A_BACK", "A_RESTART", "A_NEXT", "NP_OKButton", "NP_CancelButton", "P_NEUButton", "P_DELButton", "P_Back", "PF_OK", "O_Back",
                    "US_OK", "US_CANCEL", "WM_OK", "H_Back", "H_PREV", "H_NEXT", "H_HELP_CREDITS", "H_ResetTut",
                    "C_Back", "ST_RESET", "ST_Back", "EX_WALLPAPER_1", "EX_WALLPAPER_2", "EX_Back", "EXW_OK"] + [
    "H_HELP_S%d" % s for s in range(4)]


# ---- the texts ----
def numbered_texts(rows, counts):
    """A row whose id ends in "#" stands for one text per number: id with
    0, 1, ... and "#" in the texts replaced by 1, 2, ... (counts: how many
    of each such id)."""
    out = []
    for row in rows:
        if not row[0].endswith("#"):
            out.append(row)
            continue
        if row[0] not in counts:
            raise SystemExit("texts.tsv: nothing counts the texts %s" % row[0])
        out.extend([row[0][:-1] + str(n)] + [t.replace("#", str(n + 1)) for t in row[1:]] for n in range(counts[row[0]]))
    return out


def read_texts():
    rows = []
    with open(TEXTS, encoding="utf-8", newline="") as f:
        for row in csv.reader(f, delimiter="\t"):
            if not row or row[0].startswith("#") or row[0] == "id":
                continue
            if len(row) != 3:
                raise SystemExit("texts.tsv: %r needs an id, a German and an English text" % row)
            rows.append(row)
    ids = [r[0] for r in rows]
    if len(set(ids)) != len(ids):
        raise SystemExit("texts.tsv: an id is written twice")
    return rows


def quote(text):
    """A text as a quoted value: it stands as it is between "| and |", so it
    may hold neither a double quote nor a bar."""
    if '"' in text or "|" in text:
        raise SystemExit("texts.tsv: %r holds a double quote or a bar inside" % text)
    return text


def language_file(rows):
    out = ['<TEXTE DEF_LANGUAGE="ENG">',
           "\t<!-- Written by tools/screens/make_screens.py from tools/screens/texts.tsv. -->"]
    for lang, column in (("GER", 1), ("ENG", 2)):
        for row in rows:
            # "\n" in the table is a line break of the text.
            out.append('\t<TEXT NAME="%s" LANG="%s"> "|%s|" </TEXT>' % (
                row[0], lang, quote(row[column]).replace("\\n", "\n")))
    out.append("</TEXTE>")
    return ("\ufeff" + "\r\n".join(out) + "\r\n").encode("utf-16-le")


def write(relative, content):
    path = os.path.join(DATA, *relative.split("\\"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = content if isinstance(content, bytes) else content.encode("ascii")
    with open(path, "wb") as f:
        f.write(data)


def main():
    loading, loading_tex = loading_screen()
    write("GUI\\Screens\\loading.tex", texture_file(loading_tex, "The loading screen's pictures."))
    write("GUI\\Loadscreen.gui", gui_file(
        [loading], "The loading screen: the game draws L_SplashScreen between its loading steps.",
        texture_files=["data\\GUI\\Screens\\loading.tex"]))
    common = gui_file(
        table_overlays(), "The screens' textures and templates, and the windows over every screen.",
        templates=templates(),
        texture_files=["data\\GUI\\Screens\\loading.tex", "data\\GUI\\Screens\\screens.tex"])
    screens = [("StartMenu", start_screen(), "The title screen."),
               ("NewProfile", new_profile_screen(), "The new-profile screen."),
               ("Profiles", profile_screen(), "The profile list."),
               ("ProfileError", profile_error_screen(), "The damaged profile file's message."),
               ("MainMenu", main_screen(), "The main menu."),
               ("Options", options_screen(), "The options."),
               ("ModeCheck", message_screen("US_UseSettings", "US_TITLE", "US_LABEL",
                                            [("US_OK", "US_KEEP"), ("US_CANCEL", "US_REVERT")],
                                            text_name="US_LABEL"),
                "Keep the new display mode?"),
               ("ModeWarning", message_screen("WM_Warning", "WM_TITLE", "WM_TEXT", [("WM_OK", "SCR_OK")]),
                "The display mode was lowered."),
               ("Help", help_screen(), "The help pages."),
               ("Credits", credits_screen(), "The credits."),
               ("Statistics", statistics_screen(), "The overall statistics."),
               ("Extras", extras_screen(), "The extras."),
               ("Ingame", ingame_screen(), "The table screen."),
               ("Pause", pause_screen(), "The pause."),
               ("Results", results_screen(), "The result of a game."),
               ("VariantStatistics", variant_statistics_screen(), "A variant's highscores and statistics."),
               ("HighscoreEdit", highscore_edit_screen(), "One highscore."),
               ("Shop", shop_screen(), "The shop."),
               ("Tutorial", tutorial_screen(), "The tutorial overlay."),
               ("FreeGame", free_game_screen(), "The free game's choice."),
               ("LevelSelect", level_select_screen(), "The campaign's level choice."),
               ("Achievements", achievements_screen(), "The achievements."),
               ("Minigames", minigame_screen(), "The mini-games."),
               ("WallpaperSaved", message_screen("EXW_Saved", "EXW_TITLE", "EXW_TEXT", [("EXW_OK", "SCR_OK")]),
                "A wallpaper was saved.")]
    files = ["data\\GUI\\Screens\\common.gui"]
    written = [("GUI\\Screens\\common.gui", common)]
    for file, roots, comment in screens:
        written.append(("GUI\\Screens\\%s.gui" % file,
                        gui_file(roots if isinstance(roots, list) else [roots], comment,
                                 templates=SCREEN_TEMPLATES.get(file, lambda: None)(),
                                 animation_files=SCREEN_ANIMATIONS.get(file, ()))))
        files.append("data\\GUI\\Screens\\%s.gui" % file)
    # Every button is laid out now, so the pictures name each button size.
    write("GUI\\Screens\\screens.tex", texture_file(screen_textures(), "The screens' pictures (tools/guiart)."))
    for relative, content in written:
        write(relative, content)
    write("GUI\\menus.mnu", menu_file(files, menus(), global_links()))
    chapters = campaign_chapters()
    write("texte.lng", language_file(numbered_texts(read_texts(), {"LA_CHAPTER_#": len(chapters),
                                                                    "LA_LEVEL_#": max(chapters)})))
    write("Menu\\mouse.ani", mouse_animations())
    write("tutorial.tut", tutorial_file())
    write("loctutorials.tut", loctutorials_file())
    write("Menu\\dot.tex", dot_textures())
    write("GUI\\Screens\\achievements.ani", achievement_animations(achievement_names()))
    write("GUI\\Screens\\map.ani", map_animations())


if __name__ == "__main__":
    main()
