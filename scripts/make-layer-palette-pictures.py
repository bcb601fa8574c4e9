#!/usr/bin/env python3
"""Writes resources/pkPalettes/layerpalette.bits: the layer palette's small
pictures (eye, selection marks, locks, folder triangles, the categories'
header buttons, the layer kind icons and the tool row's buttons), drawn here
as pixel art. Run it again after changing a picture."""
import os

T = '.'  # transparent (0xFF00FF)
COLOURS = {'.': 0xFF00FF, '#': 0x202020, 'w': 0xFFFFFF, 'g': 0x909090, 'l': 0xC8C8C8,
           'r': 0xD02020, 'b': 0x2050D0, 'y': 0xE8C040, 'G': 0x30A040, 'o': 0xE07020, 'p': 0x9040C0,
           'c': 0x20A0C0}

# 3 x 5 letters for the kind icons.
FONT = {
    'R': ["##.", "#.#", "##.", "#.#", "#.#"], 'V': ["#.#", "#.#", "#.#", "#.#", ".#."],
    'T': ["###", ".#.", ".#.", ".#.", ".#."], 'F': ["###", "#..", "##.", "#..", "#.."],
    'M': ["#.#", "###", "###", "#.#", "#.#"], 'S': ["###", "#..", "###", "..#", "###"],
    'L': ["#..", "#..", "#..", "#..", "###"], 'G': ["###", "#..", "#.#", "#.#", "###"],
    'P': ["##.", "#.#", "##.", "#..", "#.."], 'A': [".#.", "#.#", "###", "#.#", "#.#"],
    'C': ["###", "#..", "#..", "#..", "###"], 'B': ["##.", "#.#", "##.", "#.#", "##."],
    'N': ["#.#", "###", "###", "###", "#.#"], 'K': ["#.#", "##.", "#..", "##.", "#.#"],
    'D': ["##.", "#.#", "#.#", "#.#", "##."], 'X': ["#.#", "#.#", ".#.", "#.#", "#.#"],
    '3': ["###", "..#", ".##", "..#", "###"], 'E': ["###", "#..", "###", "#..", "###"],
    'O': ["###", "#.#", "#.#", "#.#", "###"], 'H': ["#.#", "#.#", "###", "#.#", "#.#"],
    'Q': ["###", "#.#", "#.#", "###", "..#"], '+': ["...", ".#.", "###", ".#.", "..."],
}


def canvas(w, h, fill=T):
    return [[fill] * w for _ in range(h)]


def put(c, x, y, ch):
    if 0 <= y < len(c) and 0 <= x < len(c[0]):
        c[y][x] = ch


def rect(c, x0, y0, x1, y1, ch, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                put(c, x, y, ch)
            elif fill:
                put(c, x, y, fill)


def text(c, x, y, s, ch='#'):
    for i, letter in enumerate(s):
        for dy, row in enumerate(FONT[letter]):
            for dx, v in enumerate(row):
                if v == '#':
                    put(c, x + i * 4 + dx, y + dy, ch)


def page(colour, letters):
    c = canvas(16, 16)
    rect(c, 2, 1, 13, 14, '#', colour)
    text(c, 8 - (len(letters) * 4 - 1) // 2, 5, letters, '#')
    return c


def eye(ch):
    c = canvas(14, 10)
    for x in range(2, 12):
        put(c, x, 2, ch)
        put(c, x, 7, ch)
    for y in range(3, 7):
        put(c, 1, y, ch)
        put(c, 12, y, ch)
    rect(c, 5, 3, 8, 6, ch, ch)
    return c


def box(ch=None, fill=None, cross=False):
    c = canvas(12, 12)
    if fill:
        rect(c, 3, 3, 8, 8, fill, fill)
    if cross:
        for i in range(1, 11):
            put(c, i, i, 'r')
            put(c, 11 - i, i, 'r')
    return c


def lock(ch):
    c = canvas(10, 12)
    rect(c, 2, 0, 7, 5, ch)
    rect(c, 0, 5, 9, 11, ch, ch)
    put(c, 4, 8, 'w')
    put(c, 5, 8, 'w')
    return c


def triangle(open_):
    c = canvas(9, 9)
    for i in range(4):
        for j in range(i, 8 - i):
            if open_:
                put(c, j, 2 + i, '#')
            else:
                put(c, 2 + i, j, '#')
    return c


def small(letters, colour):
    c = canvas(12, 12)
    rect(c, 1, 1, 10, 10, '#', colour)
    text(c, 6 - (len(letters) * 4 - 1) // 2, 4, letters, '#')
    return c


def tool(letters, colour):
    c = canvas(16, 16)
    rect(c, 1, 1, 14, 14, '#', colour)
    text(c, 8 - (len(letters) * 4 - 1) // 2, 6, letters, '#')
    return c


pictures = {
    223: eye('#'), 1049: eye('g'),
    313: box(fill='r'), 560: box(fill='b'), 1048: box(fill='g'), 312: box(cross=True),
    188: lock('#'), 1074: lock('g'), 925: triangle(True), 926: triangle(False),
    1059: small('+', 'w'), 986: small('M', 'w'), 985: small('S', 'w'), 984: small('L', 'w'), 983: small('G', 'w'),
    1067: small('+', 'l'),
    1060: small('L', 'y'), 1061: small('S', 'y'), 1062: small('Q', 'c'), 1063: small('X', 'c'),
    1064: small('L', 'l'), 1068: small('S', 'l'), 1066: small('Q', 'l'), 1065: small('X', 'l'),
    551: tool('C', 'y'), 430: tool('+', 'w'), 1071: tool('F', 'y'), 424: tool('D', 'r'), 552: tool('K', 'l'),
}
kinds = {431: ('T', 'l'), 536: ('R', 'w'), 437: ('T', 'g'), 435: ('T', 'c'), 428: ('G', 'y'), 425: ('R', 'w'),
         614: ('C', 'o'), 664: ('R', 'l'), 713: ('B', 'w'), 839: ('R', 'G'), 848: ('N', 'w'), 850: ('A', 'w'),
         847: ('P', 'w'), 433: ('V', 'w'), 432: ('S', 'b'), 426: ('L', 'o'), 667: ('P', 'o'), 668: ('H', 'o'),
         669: ('O', 'o'), 1070: ('3', 'o'), 429: ('T', 'w'), 427: ('G', 'p'), 436: ('D', 'p'), 434: ('F', 'y'),
         615: ('M', 'G'), 733: ('R', 'l'), 849: ('N', 'l'), 851: ('A', 'l'), 987: ('R', 'y'), 988: ('R', 'c'),
         989: ('R', 'p'), 990: ('E', 'y'), 991: ('E', 'c'), 992: ('E', 'p'), 1075: ('B', 'l'), 744: ('G', 'o')}
for pid, (letter, colour) in kinds.items():
    pictures[pid] = page(colour, letter)

out = ["# The layer palette's pictures, written by scripts/make-layer-palette-pictures.py.", "LANGUAGE 1033"]
for pid in sorted(pictures):
    c = pictures[pid]
    used = sorted({ch for row in c for ch in row})
    out.append(f"BITMAP {pid} {len(c[0])} {len(c)} 8")
    for ch in used:
        out.append(f'COLOR "{ch}" 0x{COLOURS[ch]:06X}')
    for row in c:
        out.append('"' + ''.join(row) + '"')
CURSOR_268 = [
    '# The pointer while a dragged layer can be dropped (an arrow with a layer sheet).',
    'CURSOR 268 16 16 0 0',
    'COLOR "." 0x00000000',
    'COLOR "#" 0xFF000000',
    'COLOR "o" 0xFFFFFFFF',
    '"#..............."',
    '"##.............."',
    '"#o#............."',
    '"#oo#............"',
    '"#ooo#..........."',
    '"#oooo#.........."',
    '"#ooooo#........."',
    '"#oooooo#........"',
    '"#oooo####......."',
    '"#o##o#.........."',
    '"##..#o#........."',
    '"#...#o#........."',
    '".....#.........."',
    '"................"',
    '".....#########.."',
    '"....#ooooooo#..."',
]
out.append('')
out.extend(CURSOR_268)
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(root, 'resources', 'pkPalettes', 'layerpalette.bits'), 'w') as f:
    f.write('\n'.join(out) + '\n')
