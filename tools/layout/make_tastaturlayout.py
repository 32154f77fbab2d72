#!/usr/bin/env python3
"""Writes gamedata/tastaturlayout.lay: UTF-16LE with a byte-order mark, tabs
for indentation, as the property writer lays a file out."""
import pathlib
import sys

# Backspace and Delete erase in the console and the edit fields; the keys of
# '-', '_' and '.' (German and US places) count as typable so that command
# names and decimal numbers can be typed into the console. The other keys
# keep the built-in names that menus look keys up by.
KEYS = [
    ("DIK_BACK", {"KEY_TYPE": "BACKSPACE"}),
    ("DIK_DELETE", {"KEY_TYPE": "DEL"}),
    ("DIK_MINUS", {"KEY_TYPE": "SONDER"}),
    ("DIK_SLASH", {"KEY_TYPE": "SONDER"}),
    ("DIK_PERIOD", {"KEY_TYPE": "SONDER"}),
    ("DIK_NUMPADENTER", {"STRING": "Enter (Ziffernblock)"}),
]
MOUSE_BUTTONS = [("MB_0", "Linke Maustaste"), ("MB_1", "Rechte Maustaste"), ("MB_2", "Mittlere Maustaste")]
MOUSE_AXES = [("X", "Maus links/rechts"), ("Y", "Maus hoch/runter"), ("W", "Mausrad")]
JOY_AXES = [("X", "Stick links/rechts"), ("Y", "Stick hoch/runter")]
JOY_BUTTONS = [("JOY_%d" % i, "Knopf %d" % (i + 1)) for i in range(4)]


def element(depth, name, attributes):
    attrs = "".join(' %s="%s"' % (k, v) for k, v in attributes.items())
    return "\t" * depth + "<%s%s/>\n" % (name, attrs)


def main(target):
    out = "<TASTATUR_LAYOUTS>\n\t<TASTATUR_LAYOUT>\n"
    for name, text in MOUSE_AXES:
        out += element(2, "MOUSE_AXIS", {"AXIS_NAME": name, "STRING": text})
    for name, text in JOY_AXES:
        out += element(2, "JOY_AXIS", {"AXIS_NAME": name, "STRING": text})
    for name, text in JOY_BUTTONS:
        out += element(2, "JOY_BUTTON", {"BUTTON_NAME": name, "STRING": text})
    for name, text in MOUSE_BUTTONS:
        out += element(2, "MOUSE_BUTTON", {"BUTTON_NAME": name, "STRING": text})
    for name, attributes in KEYS:
        out += element(2, "KEY", dict({"KEY_NAME": name}, **attributes))
    out += "\t</TASTATUR_LAYOUT>\n</TASTATUR_LAYOUTS>"
    pathlib.Path(target).write_bytes(b"\xff\xfe" + out.encode("utf-16-le"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "gamedata/tastaturlayout.lay")
