#!/usr/bin/env python3
"""Compiles one module's resources (resources/<module>/) into a C++ source file.

The generated file holds a table of PkResourceEntry records and registers it
under the module's handle when the module is loaded (see win32/resources.h).
All multi-byte fields of the compiled records are little-endian; texts are
UTF-8 with a u16 byte length in front (converted to the ANSI code page when
they are loaded). The binary layouts are read by platform/win32/src/res/.

Kinds of resource file (one text form per kind, UTF-8):
  *.str   string tables:
              LANGUAGE 1033            # following strings are in this language
              12 "text with \\n escapes"
          '#' starts a comment outside quotes.
  *.dlg   dialog templates (dialog units), rc-like:
              DIALOG 101 0, 0, 260, 180
              STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
              CAPTION "About"
              FONT 9, "宋体"
              BEGIN
                DEFPUSHBUTTON "OK", 1, 10, 10, 50, 14
                CONTROL "", 1000, "SysListView32", LVS_REPORT | WS_BORDER, 7, 7, 254, 88
              END
  *.menu  menus:  MENU 269 BEGIN POPUP "File" BEGIN MENUITEM "New\\tCtrl+N", kCmdFileNewPage
                  MENUITEM SEPARATOR END END
          (an item's id is a number or a command's name from
          commands/table/PKCommandList.def, as everywhere a value is read)
  *.acc   accelerator tables:  ACCELERATORS 1 BEGIN "N", 100, VIRTKEY, CONTROL END
  *.ver   version resources:
              VERSIONINFO 1
              FILEVERSION 1, 0, 0, 1
              PRODUCTVERSION 1, 0, 0, 1
              BLOCK "080404b0"
              BEGIN
                VALUE "FileVersion", "1.0.0.1"
              END
  *.bits  bitmaps drawn as text (1, 8 or 32 bits):
              BITMAP 101 8 8 1        # id, width, height, bits per pixel
              COLOR "#" 0x000000      # character -> 0xRRGGBB (0xAARRGGBB at 32 bits)
              COLOR "." 0xFFFFFF
              "#.#.#.#."              # then one quoted row per pixel row, top first
          and cursors and icons the same way with CURSOR id w h hotx hoty / ICON id w h
          (32 bits, "COLOR c 0x00000000" is transparent).
  *.png   a bitmap, cursor or icon from a PNG file named bitmap_<id>.png,
          cursor_<id>_<hotx>_<hoty>.png or icon_<id>.png (language 1033 unless
          the name ends in _L<lang>).
In every text form LANGUAGE <n> sets the language of what follows; '#' and '//'
start comments outside quotes; commas are optional separators.
"""
import argparse
import os
import re
import struct
import sys

RT_CURSOR = 1
RT_BITMAP = 2
RT_ICON = 3
RT_MENU = 4
RT_DIALOG = 5
RT_STRING = 6
RT_ACCELERATOR = 9
RT_VERSION = 16

DEFAULT_LANG = 1033


class ResourceError(Exception):
    pass


def c_unescape(s, where):
    out = bytearray()
    i = 0
    raw = s.encode("utf-8")
    while i < len(raw):
        c = raw[i]
        if c == 0x5C:  # backslash
            i += 1
            if i >= len(raw):
                raise ResourceError(f"{where}: trailing backslash")
            e = chr(raw[i])
            simple = {"n": 10, "t": 9, "r": 13, "0": 0, "\\": 92, '"': 34, "'": 39, "a": 7}
            if e in simple:
                out.append(simple[e])
            elif e == "x":
                m = re.match(rb"[0-9a-fA-F]{1,2}", raw[i + 1:])
                if not m:
                    raise ResourceError(f"{where}: bad \\x escape")
                out.append(int(m.group(0), 16))
                i += len(m.group(0))
            else:
                raise ResourceError(f"{where}: unknown escape \\{e}")
        else:
            out.append(c)
        i += 1
    return bytes(out)


STR_LINE = re.compile(r'^\s*(\d+|0x[0-9a-fA-F]+)\s+"((?:[^"\\]|\\.)*)"\s*(#.*)?$')


def parse_str(path):
    entries = []
    lang = DEFAULT_LANG
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            where = f"{path}:{n}"
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            m = re.match(r"^LANGUAGE\s+(\d+)\s*(#.*)?$", stripped)
            if m:
                lang = int(m.group(1))
                continue
            m = STR_LINE.match(line.rstrip("\n"))
            if not m:
                raise ResourceError(f"{where}: cannot parse: {stripped}")
            ident = int(m.group(1), 0)
            entries.append((RT_STRING, lang, ident, c_unescape(m.group(2), where) + b"\0"))
    return entries


# ---------------------------------------------------------------------------
# Symbolic constants of the text forms (the values of the Windows names).

CONSTANTS = {
    # window styles
    "WS_OVERLAPPED": 0, "WS_POPUP": 0x80000000, "WS_CHILD": 0x40000000,
    "WS_MINIMIZE": 0x20000000, "WS_VISIBLE": 0x10000000, "WS_DISABLED": 0x08000000,
    "WS_CLIPSIBLINGS": 0x04000000, "WS_CLIPCHILDREN": 0x02000000, "WS_MAXIMIZE": 0x01000000,
    "WS_CAPTION": 0x00C00000, "WS_BORDER": 0x00800000, "WS_DLGFRAME": 0x00400000,
    "WS_VSCROLL": 0x00200000, "WS_HSCROLL": 0x00100000, "WS_SYSMENU": 0x00080000,
    "WS_THICKFRAME": 0x00040000, "WS_GROUP": 0x00020000, "WS_TABSTOP": 0x00010000,
    "WS_MINIMIZEBOX": 0x00020000, "WS_MAXIMIZEBOX": 0x00010000,
    "WS_OVERLAPPEDWINDOW": 0x00CF0000, "WS_POPUPWINDOW": 0x80880000,
    # extended window styles
    "WS_EX_DLGMODALFRAME": 0x1, "WS_EX_NOPARENTNOTIFY": 0x4, "WS_EX_TOPMOST": 0x8,
    "WS_EX_ACCEPTFILES": 0x10, "WS_EX_TRANSPARENT": 0x20, "WS_EX_MDICHILD": 0x40,
    "WS_EX_TOOLWINDOW": 0x80, "WS_EX_WINDOWEDGE": 0x100, "WS_EX_CLIENTEDGE": 0x200,
    "WS_EX_CONTEXTHELP": 0x400, "WS_EX_RIGHT": 0x1000, "WS_EX_CONTROLPARENT": 0x10000,
    "WS_EX_STATICEDGE": 0x20000, "WS_EX_APPWINDOW": 0x40000,
    # dialog styles
    "DS_ABSALIGN": 0x1, "DS_SYSMODAL": 0x2, "DS_3DLOOK": 0x4, "DS_FIXEDSYS": 0x8,
    "DS_NOFAILCREATE": 0x10, "DS_LOCALEDIT": 0x20, "DS_SETFONT": 0x40, "DS_MODALFRAME": 0x80,
    "DS_NOIDLEMSG": 0x100, "DS_SETFOREGROUND": 0x200, "DS_CONTROL": 0x400, "DS_CENTER": 0x800,
    "DS_CENTERMOUSE": 0x1000, "DS_CONTEXTHELP": 0x2000, "DS_SHELLFONT": 0x48,
    # buttons
    "BS_PUSHBUTTON": 0, "BS_DEFPUSHBUTTON": 1, "BS_CHECKBOX": 2, "BS_AUTOCHECKBOX": 3,
    "BS_RADIOBUTTON": 4, "BS_3STATE": 5, "BS_AUTO3STATE": 6, "BS_GROUPBOX": 7,
    "BS_USERBUTTON": 8, "BS_AUTORADIOBUTTON": 9, "BS_OWNERDRAW": 0xB, "BS_LEFTTEXT": 0x20,
    "BS_TEXT": 0, "BS_ICON": 0x40, "BS_BITMAP": 0x80, "BS_LEFT": 0x100, "BS_RIGHT": 0x200,
    "BS_CENTER": 0x300, "BS_TOP": 0x400, "BS_BOTTOM": 0x800, "BS_VCENTER": 0xC00,
    "BS_PUSHLIKE": 0x1000, "BS_MULTILINE": 0x2000, "BS_NOTIFY": 0x4000, "BS_FLAT": 0x8000,
    # edits
    "ES_LEFT": 0, "ES_CENTER": 1, "ES_RIGHT": 2, "ES_MULTILINE": 4, "ES_UPPERCASE": 8,
    "ES_LOWERCASE": 0x10, "ES_PASSWORD": 0x20, "ES_AUTOVSCROLL": 0x40, "ES_AUTOHSCROLL": 0x80,
    "ES_NOHIDESEL": 0x100, "ES_OEMCONVERT": 0x400, "ES_READONLY": 0x800,
    "ES_WANTRETURN": 0x1000, "ES_NUMBER": 0x2000,
    # statics
    "SS_LEFT": 0, "SS_CENTER": 1, "SS_RIGHT": 2, "SS_ICON": 3, "SS_BLACKRECT": 4,
    "SS_GRAYRECT": 5, "SS_WHITERECT": 6, "SS_BLACKFRAME": 7, "SS_GRAYFRAME": 8,
    "SS_WHITEFRAME": 9, "SS_SIMPLE": 0xB, "SS_LEFTNOWORDWRAP": 0xC, "SS_OWNERDRAW": 0xD,
    "SS_BITMAP": 0xE, "SS_ETCHEDHORZ": 0x10, "SS_ETCHEDVERT": 0x11, "SS_ETCHEDFRAME": 0x12,
    "SS_NOPREFIX": 0x80, "SS_NOTIFY": 0x100, "SS_CENTERIMAGE": 0x200, "SS_RIGHTJUST": 0x400,
    "SS_SUNKEN": 0x1000, "SS_ENDELLIPSIS": 0x4000, "SS_PATHELLIPSIS": 0x8000,
    # list boxes and combo boxes
    "LBS_NOTIFY": 0x1, "LBS_SORT": 0x2, "LBS_NOREDRAW": 0x4, "LBS_MULTIPLESEL": 0x8,
    "LBS_OWNERDRAWFIXED": 0x10, "LBS_OWNERDRAWVARIABLE": 0x20, "LBS_HASSTRINGS": 0x40,
    "LBS_USETABSTOPS": 0x80, "LBS_NOINTEGRALHEIGHT": 0x100, "LBS_MULTICOLUMN": 0x200,
    "LBS_WANTKEYBOARDINPUT": 0x400, "LBS_EXTENDEDSEL": 0x800, "LBS_DISABLENOSCROLL": 0x1000,
    "LBS_NODATA": 0x2000, "LBS_NOSEL": 0x4000, "LBS_STANDARD": 0xA00003,
    "CBS_SIMPLE": 0x1, "CBS_DROPDOWN": 0x2, "CBS_DROPDOWNLIST": 0x3,
    "CBS_OWNERDRAWFIXED": 0x10, "CBS_OWNERDRAWVARIABLE": 0x20, "CBS_AUTOHSCROLL": 0x40,
    "CBS_OEMCONVERT": 0x80, "CBS_SORT": 0x100, "CBS_HASSTRINGS": 0x200,
    "CBS_NOINTEGRALHEIGHT": 0x400, "CBS_DISABLENOSCROLL": 0x800, "CBS_UPPERCASE": 0x2000,
    "CBS_LOWERCASE": 0x4000,
    "SBS_HORZ": 0, "SBS_VERT": 1,
    # common controls
    "TBS_HORZ": 0, "TBS_AUTOTICKS": 0x1, "TBS_VERT": 0x2, "TBS_TOP": 0x4, "TBS_LEFT": 0x4,
    "TBS_BOTTOM": 0, "TBS_RIGHT": 0, "TBS_BOTH": 0x8, "TBS_NOTICKS": 0x10,
    "TBS_ENABLESELRANGE": 0x20, "TBS_FIXEDLENGTH": 0x40, "TBS_NOTHUMB": 0x80, "TBS_TOOLTIPS": 0x100,
    "PBS_SMOOTH": 0x1, "PBS_VERTICAL": 0x4,
    "LVS_ICON": 0, "LVS_REPORT": 0x1, "LVS_SMALLICON": 0x2, "LVS_LIST": 0x3,
    "LVS_SINGLESEL": 0x4, "LVS_SHOWSELALWAYS": 0x8, "LVS_SORTASCENDING": 0x10,
    "LVS_SORTDESCENDING": 0x20, "LVS_SHAREIMAGELISTS": 0x40, "LVS_NOLABELWRAP": 0x80,
    "LVS_AUTOARRANGE": 0x100, "LVS_EDITLABELS": 0x200, "LVS_OWNERDRAWFIXED": 0x400,
    "LVS_ALIGNLEFT": 0x800, "LVS_OWNERDATA": 0x1000, "LVS_NOSCROLL": 0x2000,
    "LVS_NOCOLUMNHEADER": 0x4000, "LVS_NOSORTHEADER": 0x8000,
    "TVS_HASBUTTONS": 0x1, "TVS_HASLINES": 0x2, "TVS_LINESATROOT": 0x4, "TVS_EDITLABELS": 0x8,
    "TVS_DISABLEDRAGDROP": 0x10, "TVS_SHOWSELALWAYS": 0x20, "TVS_NOTOOLTIPS": 0x80,
    "TVS_CHECKBOXES": 0x100, "TVS_TRACKSELECT": 0x200, "TVS_SINGLEEXPAND": 0x400,
    "TVS_FULLROWSELECT": 0x1000,
    "TCS_TABS": 0, "TCS_BUTTONS": 0x100, "TCS_MULTILINE": 0x200, "TCS_FIXEDWIDTH": 0x400,
    "TCS_OWNERDRAWFIXED": 0x2000, "TCS_TOOLTIPS": 0x4000, "TCS_FOCUSNEVER": 0x8000,
    "UDS_WRAP": 0x1, "UDS_SETBUDDYINT": 0x2, "UDS_ALIGNRIGHT": 0x4, "UDS_ALIGNLEFT": 0x8,
    "UDS_AUTOBUDDY": 0x10, "UDS_ARROWKEYS": 0x20, "UDS_HORZ": 0x40, "UDS_NOTHOUSANDS": 0x80,
    # virtual keys
    "VK_BACK": 0x08, "VK_TAB": 0x09, "VK_CLEAR": 0x0C, "VK_RETURN": 0x0D, "VK_SHIFT": 0x10,
    "VK_CONTROL": 0x11, "VK_MENU": 0x12, "VK_PAUSE": 0x13, "VK_ESCAPE": 0x1B, "VK_SPACE": 0x20,
    "VK_PRIOR": 0x21, "VK_NEXT": 0x22, "VK_END": 0x23, "VK_HOME": 0x24, "VK_LEFT": 0x25,
    "VK_UP": 0x26, "VK_RIGHT": 0x27, "VK_DOWN": 0x28, "VK_INSERT": 0x2D, "VK_DELETE": 0x2E,
    "VK_HELP": 0x2F, "VK_MULTIPLY": 0x6A, "VK_ADD": 0x6B, "VK_SEPARATOR": 0x6C,
    "VK_SUBTRACT": 0x6D, "VK_DECIMAL": 0x6E, "VK_DIVIDE": 0x6F, "VK_OEM_1": 0xBA,
    "VK_OEM_PLUS": 0xBB, "VK_OEM_COMMA": 0xBC, "VK_OEM_MINUS": 0xBD, "VK_OEM_PERIOD": 0xBE,
    "VK_OEM_2": 0xBF, "VK_OEM_3": 0xC0, "VK_OEM_4": 0xDB, "VK_OEM_5": 0xDC, "VK_OEM_6": 0xDD,
    "VK_OEM_7": 0xDE,
    # font weights
    "FW_NORMAL": 400, "FW_BOLD": 700,
}
for _i in range(10):
    CONSTANTS[f"VK_NUMPAD{_i}"] = 0x60 + _i
for _i in range(1, 25):
    CONSTANTS[f"VK_F{_i}"] = 0x6F + _i

# The command table's menu ids by their C++ names (kCmdFileSave, ...), so that
# menus and dialogs name the commands they hold.
COMMAND_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "commands", "table",
                            "PKCommandList.def")


def load_command_ids(path):
    ids = {}
    with open(path, encoding="utf-8") as f:
        for m in re.finditer(r"^PK_(?:COMMAND|ITEM)\((\w+),\s*(\d+)[,)]", f.read(), re.M):
            ids.setdefault("kCmd" + m.group(1), int(m.group(2)))
    return ids


CONSTANTS.update(load_command_ids(COMMAND_LIST))


# ---------------------------------------------------------------------------
# Tokens of the rc-like text forms.

TOKEN = re.compile(r'''
    (?P<space>[ \t\r]+) |
    (?P<newline>\n) |
    (?P<comment>(\#|//)[^\n]*) |
    (?P<string>"(?:[^"\\\n]|\\.)*") |
    (?P<number>-?(?:0[xX][0-9a-fA-F]+|\d+)[lLuU]*\b) |
    (?P<ident>[A-Za-z_@][A-Za-z0-9_@]*) |
    (?P<punct>[,|{}])
''', re.VERBOSE)


class Tok:
    __slots__ = ("kind", "value", "where")

    def __init__(self, kind, value, where):
        self.kind, self.value, self.where = kind, value, where


class Tokens:
    def __init__(self, path):
        self.path = path
        self.toks = []
        with open(path, encoding="utf-8") as f:
            text = f.read()
        line, pos = 1, 0
        while pos < len(text):
            m = TOKEN.match(text, pos)
            if not m:
                raise ResourceError(f"{path}:{line}: unexpected character {text[pos]!r}")
            kind = m.lastgroup
            value = m.group(kind)
            where = f"{path}:{line}"
            if kind == "newline":
                self.toks.append(Tok("eol", None, where))
                line += 1
            elif kind == "string":
                self.toks.append(Tok("string", c_unescape(value[1:-1], where), where))
            elif kind == "number":
                self.toks.append(Tok("number", int(value.rstrip("lLuU"), 0), where))
            elif kind == "ident":
                self.toks.append(Tok("ident", value, where))
            elif kind == "punct":
                if value != ",":
                    kind = "ident" if value in "{}" else "punct"
                    value = {"{": "BEGIN", "}": "END"}.get(value, value)
                    self.toks.append(Tok(kind, value, where))
            pos = m.end()
        self.toks.append(Tok("eol", None, f"{path}:{line}"))
        self.i = 0

    def peek(self, skip_eol=True):
        j = self.i
        while skip_eol and j < len(self.toks) and self.toks[j].kind == "eol":
            j += 1
        return self.toks[j] if j < len(self.toks) else None

    def next(self, skip_eol=True):
        while skip_eol and self.i < len(self.toks) and self.toks[self.i].kind == "eol":
            self.i += 1
        if self.i >= len(self.toks):
            raise ResourceError(f"{self.path}: unexpected end of file")
        t = self.toks[self.i]
        self.i += 1
        return t

    def at_eol(self):
        return self.i >= len(self.toks) or self.toks[self.i].kind == "eol"

    def keyword(self, word=None):
        t = self.next()
        if t.kind != "ident" or (word and t.value.upper() != word):
            raise ResourceError(f"{t.where}: expected {word or 'a keyword'}")
        return t.value.upper()

    def is_keyword(self, *words, skip_eol=True):
        t = self.peek(skip_eol)
        return t is not None and t.kind == "ident" and t.value.upper() in words

    def string(self):
        t = self.next()
        if t.kind != "string":
            raise ResourceError(f"{t.where}: expected a quoted text")
        return t.value

    def value(self, lo=None, hi=None):
        """A number, a constant, or an expression A | B | NOT C."""
        result, clear = self.masks()
        result &= ~clear
        if lo is not None and not lo <= result <= hi:
            raise ResourceError(f"{self.toks[self.i - 1].where}: value {result} outside {lo}..{hi}")
        return result

    def masks(self):
        """The bits an expression sets and the bits its NOT terms clear."""
        result = 0
        clear = 0
        while True:
            t = self.next()
            negate = False
            if t.kind == "ident" and t.value.upper() == "NOT":
                negate = True
                t = self.next()
            if t.kind == "number":
                v = t.value
            elif t.kind == "ident" and t.value in CONSTANTS:
                v = CONSTANTS[t.value]
            else:
                raise ResourceError(f"{t.where}: expected a number or a known constant, got {t.value!r}")
            if negate:
                clear |= v
            else:
                result |= v
            nxt = self.peek(skip_eol=False)
            if nxt is not None and nxt.kind == "punct" and nxt.value == "|":
                self.next()
                continue
            break
        return result, clear

    def has_value(self):
        t = self.peek(skip_eol=False)
        return t is not None and (t.kind == "number" or (t.kind == "ident" and (t.value in CONSTANTS or t.value.upper() == "NOT")))


def statements(path, expected, kinds):
    """Yields (tokens, keyword, language, number) for each resource statement of a
    template file, its tokens standing after the number; a LANGUAGE statement sets
    the language of the statements after it, and any other keyword than `kinds`
    is an error naming what was `expected`."""
    toks = Tokens(path)
    lang = DEFAULT_LANG
    while toks.peek() is not None:
        kw = toks.keyword()
        if kw == "LANGUAGE":
            lang = toks.value(0, 0xFFFF)
            continue
        if kw not in kinds:
            raise ResourceError(f"{path}: expected {expected}, got {kw}")
        yield toks, kw, lang, toks.value(1, 0xFFFF)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def i16(v):
    if not -32768 <= v <= 32767:
        raise ResourceError(f"coordinate {v} does not fit 16 bits")
    return struct.pack("<h", v)


def text16(b):
    if len(b) > 0xFFFF:
        raise ResourceError("text longer than 65535 bytes")
    return u16(len(b)) + b


# ---------------------------------------------------------------------------
# Dialogs.  Record: "PKDL" u16 version(1) u32 style u32 exStyle i16 x y cx cy
#   u16 menuOrdinal text menuName text className text caption
#   u16 pointSize u16 weight u8 italic u8 charset text face
#   u16 itemCount, items: u32 style u32 exStyle i16 x y cx cy u32 id text class
#   u16 textOrdinal text text u16 creationSize bytes

WS_CHILD_VISIBLE = 0x50000000
WS_TABSTOP = 0x00010000
WS_GROUP = 0x00020000
WS_BORDER = 0x00800000

# keyword: (class, default style, has text)
SHORT_CONTROLS = {
    "PUSHBUTTON": ("BUTTON", 0x0 | WS_TABSTOP, True),
    "DEFPUSHBUTTON": ("BUTTON", 0x1 | WS_TABSTOP, True),
    "CHECKBOX": ("BUTTON", 0x2 | WS_TABSTOP, True),
    "AUTOCHECKBOX": ("BUTTON", 0x3 | WS_TABSTOP, True),
    "RADIOBUTTON": ("BUTTON", 0x4, True),
    "STATE3": ("BUTTON", 0x5 | WS_TABSTOP, True),
    "AUTO3STATE": ("BUTTON", 0x6 | WS_TABSTOP, True),
    "GROUPBOX": ("BUTTON", 0x7, True),
    "AUTORADIOBUTTON": ("BUTTON", 0x9, True),
    "LTEXT": ("STATIC", 0x0 | WS_GROUP, True),
    "CTEXT": ("STATIC", 0x1 | WS_GROUP, True),
    "RTEXT": ("STATIC", 0x2 | WS_GROUP, True),
    "EDITTEXT": ("EDIT", WS_BORDER | WS_TABSTOP, False),
    "LISTBOX": ("LISTBOX", 0x1 | WS_BORDER, False),
    "COMBOBOX": ("COMBOBOX", WS_TABSTOP, False),
    "SCROLLBAR": ("SCROLLBAR", 0x0, False),
}


def control_text(toks):
    """Text of a control: a quoted text or a resource number (icons, bitmaps)."""
    t = toks.peek()
    if t.kind == "string":
        return toks.string(), 0
    return b"", toks.value(1, 0xFFFF)


def parse_dialog_body(toks):
    items = []
    toks.keyword("BEGIN")
    while not toks.is_keyword("END"):
        kw = toks.keyword()
        style, ex, ordinal, data = 0, 0, 0, b""
        if kw == "CONTROL":
            text, ordinal = control_text(toks)
            ident = toks.value(-1, 0xFFFFFFFF)
            cls = toks.string()
            set_bits, clear = toks.masks()
            x, y, cx, cy = (toks.value(-32768, 32767) for _ in range(4))
            if toks.has_value():
                ex = toks.value()
            style = (WS_CHILD_VISIBLE | set_bits) & ~clear
        elif kw == "ICON":
            text, ordinal = control_text(toks)
            ident = toks.value(-1, 0xFFFFFFFF)
            x, y = toks.value(-32768, 32767), toks.value(-32768, 32767)
            cx = cy = 0
            if toks.has_value():
                cx, cy = toks.value(-32768, 32767), toks.value(-32768, 32767)
            set_bits, clear = toks.masks() if toks.has_value() else (0, 0)
            cls = b"STATIC"
            style = (WS_CHILD_VISIBLE | 0x3 | set_bits) & ~clear
        elif kw in SHORT_CONTROLS:
            cls_name, default, has_text = SHORT_CONTROLS[kw]
            cls = cls_name.encode()
            text = b""
            if has_text:
                text, ordinal = control_text(toks)
            ident = toks.value(-1, 0xFFFFFFFF)
            x, y, cx, cy = (toks.value(-32768, 32767) for _ in range(4))
            set_bits, clear = toks.masks() if toks.has_value() else (0, 0)
            if toks.has_value():
                ex = toks.value()
            style = (default | WS_CHILD_VISIBLE | set_bits) & ~clear
        else:
            raise ResourceError(f"{toks.path}: unknown control kind {kw}")
        items.append(u32(style) + u32(ex) + i16(x) + i16(y) + i16(cx) + i16(cy) + u32(ident)
                     + text16(cls) + u16(ordinal) + text16(text) + u16(len(data)) + data)
    toks.keyword("END")
    if len(items) > 0xFFFF:
        raise ResourceError(f"{toks.path}: too many controls")
    return items


def parse_dlg(path):
    entries = []
    for toks, kw, lang, ident in statements(path, "DIALOG", ("DIALOG", "DIALOGEX")):
        x, y, cx, cy = (toks.value(-32768, 32767) for _ in range(4))
        style, ex = None, 0
        caption, cls, menu_name, menu_ord = b"", b"", b"", 0
        font = None
        while not toks.is_keyword("BEGIN"):
            opt = toks.keyword()
            if opt == "STYLE":
                style = toks.value()
            elif opt == "EXSTYLE":
                ex = toks.value()
            elif opt == "CAPTION":
                caption = toks.string()
            elif opt == "CLASS":
                cls = toks.string()
            elif opt == "MENU":
                if toks.peek().kind == "string":
                    menu_name = toks.string()
                else:
                    menu_ord = toks.value(1, 0xFFFF)
            elif opt == "FONT":
                size = toks.value(1, 0xFFFF)
                face = toks.string()
                weight = toks.value(0, 1000) if toks.has_value() else 0
                italic = toks.value(0, 1) if toks.has_value() else 0
                charset = toks.value(0, 255) if toks.has_value() else 0
                font = (size, weight, italic, charset, face)
            else:
                raise ResourceError(f"{path}: unknown dialog statement {opt}")
        if style is None:
            style = 0x80000000 | 0x00800000 | 0x00080000  # WS_POPUP | WS_BORDER | WS_SYSMENU
        if caption:
            style |= 0x00C00000
        if font:
            style |= 0x40
        else:
            font = (0, 0, 0, 0, b"")
        items = parse_dialog_body(toks)
        rec = (b"PKDL" + u16(1) + u32(style) + u32(ex) + i16(x) + i16(y) + i16(cx) + i16(cy)
               + u16(menu_ord) + text16(menu_name) + text16(cls) + text16(caption)
               + u16(font[0]) + u16(font[1]) + bytes([font[2], font[3]]) + text16(font[4])
               + u16(len(items)) + b"".join(items))
        entries.append((RT_DIALOG, lang, ident, rec))
    return entries


# ---------------------------------------------------------------------------
# Menus.  Record: "PKMN" u16 version(1), then a list: u16 count, per item
#   u16 flags u32 id text, followed by the nested list when flags has MF_POPUP.

MF_FLAGS = {"GRAYED": 0x1, "INACTIVE": 0x2, "CHECKED": 0x8, "MENUBARBREAK": 0x20,
            "MENUBREAK": 0x40, "HELP": 0x4000}
MF_POPUP = 0x10
MF_SEPARATOR = 0x800


def parse_menu_list(toks, depth):
    if depth > 8:
        raise ResourceError(f"{toks.path}: menus nested too deeply")
    out = []
    toks.keyword("BEGIN")
    while not toks.is_keyword("END"):
        kw = toks.keyword()
        if kw == "MENUITEM":
            if toks.is_keyword("SEPARATOR"):
                toks.next()
                out.append(u16(MF_SEPARATOR) + u32(0) + text16(b""))
                continue
            text = toks.string()
            ident = toks.value(0, 0xFFFFFFFF)
            flags = 0
            while toks.is_keyword(*MF_FLAGS, skip_eol=False):
                flags |= MF_FLAGS[toks.keyword()]
            out.append(u16(flags) + u32(ident) + text16(text))
        elif kw == "POPUP":
            text = toks.string()
            flags = MF_POPUP
            while toks.is_keyword(*MF_FLAGS, skip_eol=False):
                flags |= MF_FLAGS[toks.keyword()]
            out.append(u16(flags) + u32(0) + text16(text) + parse_menu_list(toks, depth + 1))
        else:
            raise ResourceError(f"{toks.path}: expected MENUITEM or POPUP, got {kw}")
    toks.keyword("END")
    return u16(len(out)) + b"".join(out)


def parse_menu(path):
    entries = []
    for toks, kw, lang, ident in statements(path, "MENU", ("MENU",)):
        entries.append((RT_MENU, lang, ident, b"PKMN" + u16(1) + parse_menu_list(toks, 0)))
    return entries


# ---------------------------------------------------------------------------
# Accelerators.  Record: "PKAC" u16 version(1) u16 count, entries of
#   u8 fVirt u8 0 u16 key u16 cmd.

ACC_FLAGS = {"VIRTKEY": 0x1, "NOINVERT": 0x2, "SHIFT": 0x4, "CONTROL": 0x8, "ALT": 0x10, "ASCII": 0}


def parse_acc(path):
    entries = []
    for toks, kw, lang, ident in statements(path, "ACCELERATORS", ("ACCELERATORS",)):
        toks.keyword("BEGIN")
        rows = []
        while not toks.is_keyword("END"):
            t = toks.peek()
            ctrl_char = False
            if t.kind == "string":
                s = toks.string()
                if len(s) == 2 and s[0:1] == b"^":
                    key, ctrl_char = s[1], True
                elif len(s) == 1:
                    key = s[0]
                else:
                    raise ResourceError(f"{t.where}: an accelerator key is one character or ^X")
            else:
                key = toks.value(0, 0xFFFF)
            cmd = toks.value(0, 0xFFFF)
            flags = 0
            while toks.is_keyword(*ACC_FLAGS, skip_eol=False):
                flags |= ACC_FLAGS[toks.keyword()]
            if t.kind == "string":
                if flags & 0x1:
                    key = ord(chr(key).upper())
                elif ctrl_char:
                    key = ord(chr(key).upper()) - 0x40
            if not flags & 0x1 and flags & (0x4 | 0x8 | 0x10):
                raise ResourceError(f"{t.where}: SHIFT, CONTROL and ALT need VIRTKEY")
            rows.append(bytes([flags, 0]) + u16(key) + u16(cmd))
        toks.keyword("END")
        entries.append((RT_ACCELERATOR, lang, ident, b"PKAC" + u16(1) + u16(len(rows)) + b"".join(rows)))
    return entries


# ---------------------------------------------------------------------------
# Version resources.  Record: "PKVR" u16 version(1), the fixed file information
#   (13 u32: signature 0xFEEF04BD, struct version 0x10000, file version MS LS,
#   product version MS LS, flags mask, flags, OS, type, subtype, date MS LS),
#   u16 blockCount, per block: text key ("080404b0"), u16 valueCount,
#   per value: text name, text value; then u16 translationCount and
#   translations as u16 language, u16 code page.

def parse_ver(path):
    entries = []
    for toks, kw, lang, ident in statements(path, "VERSIONINFO", ("VERSIONINFO",)):
        fixed = {"FILEVERSION": [0, 0, 0, 0], "PRODUCTVERSION": [0, 0, 0, 0],
                 "FILEFLAGSMASK": 0x3F, "FILEFLAGS": 0, "FILEOS": 0x40004, "FILETYPE": 1,
                 "FILESUBTYPE": 0}
        blocks = []
        translations = []
        while toks.is_keyword(*fixed, "BLOCK", "TRANSLATION"):
            opt = toks.keyword()
            if opt in ("FILEVERSION", "PRODUCTVERSION"):
                fixed[opt] = [toks.value(0, 0xFFFF) for _ in range(4)]
            elif opt == "TRANSLATION":
                translations.append((toks.value(0, 0xFFFF), toks.value(0, 0xFFFF)))
            elif opt == "BLOCK":
                key = toks.string()
                if not re.fullmatch(rb"[0-9a-fA-F]{8}", key):
                    raise ResourceError(f"{path}: a string block key is 8 hex digits")
                toks.keyword("BEGIN")
                values = []
                while not toks.is_keyword("END"):
                    toks.keyword("VALUE")
                    values.append(text16(toks.string()) + text16(toks.string()))
                toks.keyword("END")
                blocks.append(text16(key.lower()) + u16(len(values)) + b"".join(values))
                k = int(key, 16)
                if not any(t == (k >> 16, k & 0xFFFF) for t in translations):
                    translations.append((k >> 16, k & 0xFFFF))
            else:
                fixed[opt] = toks.value()
        fv, pv = fixed["FILEVERSION"], fixed["PRODUCTVERSION"]
        rec = b"PKVR" + u16(1) + b"".join(u32(v) for v in [
            0xFEEF04BD, 0x10000, (fv[0] << 16) | fv[1], (fv[2] << 16) | fv[3],
            (pv[0] << 16) | pv[1], (pv[2] << 16) | pv[3], fixed["FILEFLAGSMASK"],
            fixed["FILEFLAGS"], fixed["FILEOS"], fixed["FILETYPE"], fixed["FILESUBTYPE"], 0, 0])
        rec += u16(len(blocks)) + b"".join(blocks)
        rec += u16(len(translations)) + b"".join(u16(a) + u16(b) for a, b in translations)
        entries.append((RT_VERSION, lang, ident, rec))
    return entries


# ---------------------------------------------------------------------------
# Bitmaps, cursors and icons.  Bitmap record: "PKBM" u16 version(1) u16 bpp
#   (1, 8 or 32) i32 width i32 height u16 paletteCount, palette as u32
#   0xAARRGGBB, then rows top first, each padded to 4 bytes (1 bit: most
#   significant bit first; 8 bits: palette index; 32 bits: B G R A bytes).
#   Cursor and icon record: "PKCI" u16 version(1) u16 hotX u16 hotY and a bitmap
#   record of 32 bits with alpha.

def bitmap_record(bpp, width, height, palette, rows):
    if not (0 < width <= 16384 and 0 < height <= 16384):
        raise ResourceError(f"bitmap size {width} x {height} out of range")
    out = bytearray(b"PKBM" + u16(1) + u16(bpp) + u32(width) + u32(height) + u16(len(palette)))
    for c in palette:
        out += u32(c)
    for row in rows:
        if bpp == 1:
            line = bytearray((width + 7) // 8)
            for x, v in enumerate(row):
                if v:
                    line[x >> 3] |= 0x80 >> (x & 7)
        elif bpp == 8:
            line = bytearray(row)
        else:
            line = bytearray()
            for argb in row:
                line += bytes([argb & 0xFF, (argb >> 8) & 0xFF, (argb >> 16) & 0xFF, (argb >> 24) & 0xFF])
        while len(line) % 4:
            line.append(0)
        out += line
    return bytes(out)


def parse_bits(path):
    entries = []
    for toks, kw, lang, ident in statements(path, "BITMAP, CURSOR or ICON", ("BITMAP", "CURSOR", "ICON")):
        width, height = toks.value(1, 16384), toks.value(1, 16384)
        hot = (0, 0)
        bpp = 32
        if kw == "BITMAP":
            bpp = toks.value(1, 32)
            if bpp not in (1, 8, 32):
                raise ResourceError(f"{path}: bitmaps drawn as text have 1, 8 or 32 bits")
        elif kw == "CURSOR":
            hot = (toks.value(0, width - 1), toks.value(0, height - 1))
        colours = {}
        while toks.is_keyword("COLOR"):
            toks.next()
            ch = toks.string()
            if len(ch) != 1:
                raise ResourceError(f"{path}: a colour is named by one character")
            colours[ch] = toks.value(0, 0xFFFFFFFF)
        order = list(colours)
        rows = []
        for _ in range(height):
            row = toks.string()
            if len(row) != width:
                raise ResourceError(f"{path}: a row of {len(row)} characters in a bitmap {width} wide")
            try:
                if bpp == 32:
                    full = [colours[row[i:i + 1]] for i in range(width)]
                    if kw == "BITMAP":
                        full = [c | 0xFF000000 if c <= 0xFFFFFF else c for c in full]
                    rows.append(full)
                else:
                    rows.append([order.index(row[i:i + 1]) for i in range(width)])
            except (KeyError, ValueError):
                raise ResourceError(f"{path}: a row uses a character without a COLOR")
        if bpp == 1 and len(order) > 2 or bpp == 8 and len(order) > 256:
            raise ResourceError(f"{path}: too many colours for {bpp} bits")
        palette = [] if bpp == 32 else [colours[c] | 0xFF000000 for c in order]
        if bpp == 1 and len(palette) < 2:
            palette += [0xFFFFFFFF] * (2 - len(palette))
        rec = bitmap_record(bpp, width, height, palette, rows)
        if kw == "BITMAP":
            entries.append((RT_BITMAP, lang, ident, rec))
        else:
            kind = RT_CURSOR if kw == "CURSOR" else RT_ICON
            entries.append((kind, lang, ident, b"PKCI" + u16(1) + u16(hot[0]) + u16(hot[1]) + rec))
    return entries


def read_png(path):
    """Decodes a non-interlaced PNG of 8 bits per channel (grey, grey + alpha, RGB,
    RGBA) or of a palette (1, 2, 4 or 8 bits, with tRNS) into 0xAARRGGBB rows."""
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ResourceError(f"{path}: not a PNG file")
    pos, idat, palette, trns, head = 8, b"", [], b"", None
    while pos + 8 <= len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise ResourceError(f"{path}: truncated PNG chunk")
        if ctype == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif ctype == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body) - 2, 3)]
        elif ctype == b"tRNS":
            trns = body
        elif ctype == b"IDAT":
            idat += body
        elif ctype == b"IEND":
            break
        pos += 12 + length
    if head is None:
        raise ResourceError(f"{path}: PNG without a header")
    w, h, depth, colour, _comp, _filt, interlace = head
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None or interlace or (colour != 3 and depth != 8) or depth not in (1, 2, 4, 8):
        raise ResourceError(f"{path}: only non-interlaced 8-bit or palette PNG files are read")
    if not (0 < w <= 16384 and 0 < h <= 16384):
        raise ResourceError(f"{path}: image size out of range")
    raw = zlib.decompress(idat)
    bpp = max(1, channels * depth // 8)
    stride = (w * channels * depth + 7) // 8
    if len(raw) < h * (stride + 1):
        raise ResourceError(f"{path}: truncated image data")
    prev = bytearray(stride)
    rows = []
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
            elif ftype != 0:
                raise ResourceError(f"{path}: bad PNG filter {ftype}")
        prev = line
        out = []
        for x in range(w):
            if colour == 3:
                bit = x * depth
                idx = (line[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1)
                if idx >= len(palette):
                    raise ResourceError(f"{path}: palette index out of range")
                r, g, b = palette[idx]
                al = trns[idx] if idx < len(trns) else 255
            else:
                px = line[x * channels:(x + 1) * channels]
                if channels <= 2:
                    r = g = b = px[0]
                else:
                    r, g, b = px[0], px[1], px[2]
                al = px[-1] if channels in (2, 4) else 255
            out.append((al << 24) | (r << 16) | (g << 8) | b)
        rows.append(out)
    return w, h, rows


PNG_NAME = re.compile(r"^(bitmap|icon|cursor)_(\d+)(?:_(\d+)_(\d+))?(?:_L(\d+))?\.png$", re.IGNORECASE)


def parse_png(path):
    m = PNG_NAME.match(os.path.basename(path))
    if not m:
        raise ResourceError(f"{path}: a PNG resource is named bitmap_<id>.png, icon_<id>.png "
                            "or cursor_<id>_<hotx>_<hoty>.png")
    kind, ident = m.group(1).lower(), int(m.group(2))
    lang = int(m.group(5)) if m.group(5) else DEFAULT_LANG
    w, h, rows = read_png(path)
    rec = bitmap_record(32, w, h, [], rows)
    if kind == "bitmap":
        return [(RT_BITMAP, lang, ident, rec)]
    if kind == "cursor" and m.group(3) is None:
        raise ResourceError(f"{path}: a cursor needs its hot spot in the name")
    hot = (int(m.group(3) or 0), int(m.group(4) or 0))
    if hot[0] >= w or hot[1] >= h:
        raise ResourceError(f"{path}: hot spot outside the image")
    return [(RT_CURSOR if kind == "cursor" else RT_ICON, lang, ident,
             b"PKCI" + u16(1) + u16(hot[0]) + u16(hot[1]) + rec)]


PARSERS = {".str": parse_str, ".dlg": parse_dlg, ".menu": parse_menu, ".acc": parse_acc,
           ".ver": parse_ver, ".bits": parse_bits, ".png": parse_png}


def c_bytes(data):
    return ",".join(str(b) for b in data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--module", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    entries = []
    if os.path.isdir(args.dir):
        for root, dirs, files in os.walk(args.dir):
            dirs.sort()
            for name in sorted(files):
                ext = os.path.splitext(name)[1].lower()
                if ext in PARSERS:
                    entries.extend(PARSERS[ext](os.path.join(root, name)))
    seen = set()
    for t, lang, ident, _ in entries:
        key = (t, lang, ident)
        if key in seen:
            raise ResourceError(f"duplicate resource type {t} id {ident} language {lang}")
        seen.add(key)

    sym = re.sub(r"\W", "_", args.module)
    lines = [
        "// Generated by scripts/rescomp.py; do not edit.",
        '#include "win32/resources.h"',
        "namespace {",
    ]
    version = None
    for i, (t, _l, _id, data) in enumerate(entries):
        if t == RT_VERSION and version is None:
            version = i
        # Records are read with unaligned loads; alignment 8 keeps the common case cheap.
        lines.append(f"alignas(8) const unsigned char d{i}[] = {{{c_bytes(data)}}};")
    lines.append("const PkResourceEntry kEntries[] = {")
    for i, (t, lang, ident, data) in enumerate(entries):
        lines.append(f"  {{{t}, {lang}, {ident}u, d{i}, {len(data)}u}},")
    if not entries:
        lines.append("  {0, 0, 0, nullptr, 0},")
    lines.append("};")
    lines.append(f'const PkResourceModule kModule = {{"{args.module}", kEntries, {len(entries)}}};')
    lines += [
        "struct Registrar {",
        "  Registrar() { pkRegisterLibraryResources(&kModule); }",
        "  ~Registrar() { pkUnregisterResources(pkResourceModule(&kModule)); }",
        "};",
        "const Registrar registrar;",
        "}  // namespace",
        f"extern \"C\" const PkResourceModule* pk_resources_{sym}() {{ return &kModule; }}",
    ]
    if version is not None:
        # A copy of the first version record in a section of its own, so that the
        # version of a module file can be read without loading it.
        data = entries[version][3]
        lines += [
            f'extern "C" __attribute__((used, section(".pkversion"))) const unsigned char '
            f"pk_version_{sym}[] = {{{c_bytes(data)}}};",
        ]
    lines.append("")
    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(tmp, args.out)


if __name__ == "__main__":
    try:
        main()
    except ResourceError as e:
        print(f"rescomp: {e}", file=sys.stderr)
        sys.exit(1)
