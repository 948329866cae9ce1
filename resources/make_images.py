#!/usr/bin/env python3
"""Draws the icons and button bitmaps of dorvane.dll and writes everything that reads them.

Every picture is our own, drawn here from simple shapes. The script writes
  icons/i<id>.ico            each icon at 16 x 16 and 32 x 32 (32-bit colour with a mask),
  bitmaps/b<id>.bmp          the pick dialog's button pictures,
  images.rc                  the resource lines of all of them (dorvane.rc includes it),
  standard_icon_ids.inc      the icon id of each index of the standard image list, in index
                             order (storage/hostside/standard_images.cpp includes it).
Run it again after changing it and commit what it writes. It needs only Python.
  make_images.py --check         fails when a written file differs from what the script draws
                                 (a test runs this);
  make_images.py --preview F.png a sheet of every icon at both sizes and every bitmap, enlarged.

Adding an icon: write a function that draws it on a Canvas (see the pictures below: shapes are
placed on a 16 x 16 design grid and scaled to the icon's size), then give its resource id a line
in ICONS; an icon that the standard image list holds also takes its index's place in
STANDARD_IMAGES. The logger icons follow the family table of the logger types (LOGGER_FAMILIES).
"""
import math
import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

CLEAR = None

# --- colours ---
# The standard image list keeps 8-bit colour: colours near its palette's steps (red and green in
# steps of 32, blue of 64) come out as drawn.
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
INK = (48, 48, 56)  # outlines and dark strokes
GREY, LIGHT_GREY, PALE_GREY = (128, 128, 128), (192, 192, 192), (232, 232, 232)
PAPER = (252, 252, 244)
RED, DARK_RED = (214, 40, 40), (140, 16, 16)
GREEN, DARK_GREEN = (60, 170, 70), (24, 100, 36)
BLUE = (40, 96, 216)
YELLOW, GOLD = (240, 200, 32), (160, 112, 0)
PURPLE = (128, 64, 176)
BUTTON_FACE = (192, 192, 192)  # the button bitmaps' background


def darker(colour, amount=0.55):
    return tuple(int(v * amount) for v in colour)


def lighter(colour, amount=0.75):
    return tuple(int(v + (255 - v) * amount) for v in colour)


# --- shapes: predicates over design-grid points (16 units across, whatever the icon's size) ---

def rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u < x1 and y0 <= v < y1


def disc(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda u, v: ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1


def polygon(points):
    """A filled polygon (even-odd rule), points in design units."""
    def inside(u, v):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > v) != (by > v) and u < ax + (v - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def regular(cx, cy, r, corners, turn=0.0):
    """A regular polygon with a corner at the top (turned by `turn` of a corner step)."""
    step = 2 * math.pi / corners
    return polygon([(cx + r * math.sin((i + turn) * step), cy - r * math.cos((i + turn) * step))
                    for i in range(corners)])


def star(cx, cy, outer, inner, points=5):
    step = math.pi / points
    return polygon([(cx + (outer if i % 2 == 0 else inner) * math.sin(i * step),
                     cy - (outer if i % 2 == 0 else inner) * math.cos(i * step)) for i in range(2 * points)])


def stroke(points, width):
    """A polyline of this width."""
    segments = list(zip(points, points[1:]))

    def near(u, v):
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
            if (u - ax - t * dx) ** 2 + (v - ay - t * dy) ** 2 <= width * width / 4:
                return True
        return False
    return near


def union(*shapes):
    return lambda u, v: any(s(u, v) for s in shapes)


def minus(shape, hole):
    return lambda u, v: shape(u, v) and not hole(u, v)


class Canvas:
    """Pixels of one picture; shapes are given in design units (16 across)."""

    def __init__(self, size):
        self.w = self.h = size
        self.scale = size / 16
        self.px = [[CLEAR] * size for _ in range(size)]

    def mask(self, shape):
        s = self.scale
        return [[shape((x + 0.5) / s, (y + 0.5) / s) for x in range(self.w)] for y in range(self.h)]

    def fill(self, shape, colour):
        m = self.mask(shape)
        for y in range(self.h):
            for x in range(self.w):
                if m[y][x]:
                    self.px[y][x] = colour

    def draw(self, shape, colour, outline=INK):
        """Fills the shape and rings it with a one-pixel outline (at every size)."""
        m = self.mask(shape)
        for y in range(self.h):
            for x in range(self.w):
                if not m[y][x]:
                    continue
                edge = any(not (0 <= x + dx < self.w and 0 <= y + dy < self.h and m[y + dy][x + dx])
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                self.px[y][x] = outline if edge and outline else colour

    def pixel(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour


# --- pictures: each takes a canvas and draws on it ---

def page(c, colour=PAPER, outline=INK):
    """A sheet of paper with its top right corner folded."""
    c.draw(polygon([(3, 1), (10, 1), (13, 4), (13, 15), (3, 15)]), colour, outline)
    c.draw(polygon([(9.5, 1), (13, 4.5), (9.5, 4.5)]), LIGHT_GREY, outline)


def chart_line(c, colour):
    c.fill(stroke([(4.5, 12), (6.5, 8), (8.5, 10), (11.5, 5.5)], 1.3), colour)


def chart_bars(c, colour):
    for x0, top in ((4.5, 9), (7, 6), (9.5, 10.5)):
        c.fill(rect(x0, top, x0 + 2, 14), colour)


def chart_fast(c, colour):
    c.fill(stroke([(4.5, 10), (5.5, 6), (6.5, 13), (7.5, 7), (8.5, 12), (9.5, 6), (10.5, 13), (11.5, 8)], 1.1),
           colour)


DATA_CHARTS = {'line': (chart_line, BLUE), 'bars': (chart_bars, (230, 110, 0)), 'fast': (chart_fast, (0, 140, 140))}


def data_set(kind, damaged=False):
    """A data set: a sheet with the chart of its kind; a damaged one is torn and marked."""
    def paint(c):
        page(c)
        chart, colour = DATA_CHARTS[kind]
        chart(c, colour)
        if damaged:
            badge(c, RED, cross)
    return paint


def badge(c, colour, sign):
    """A round state mark at the bottom right, over any picture: `sign` draws on it in white."""
    c.draw(disc(12, 12, 4), colour, darker(colour))
    sign(c)


def cross(c):
    c.fill(stroke([(10.3, 10.3), (13.7, 13.7)], 1.3), WHITE)
    c.fill(stroke([(13.7, 10.3), (10.3, 13.7)], 1.3), WHITE)


def site_root(c):
    """The site: a station building under its roof, with a mast."""
    c.fill(stroke([(12, 1), (12, 6)], 1), INK)
    c.fill(disc(12, 1.5, 1.2), RED)
    c.draw(rect(3, 8, 13, 15), (236, 220, 180))
    c.draw(polygon([(1, 8.8), (8, 2.5), (15, 8.8)]), (196, 64, 40), darker((196, 64, 40)))
    c.fill(rect(7, 11, 9.2, 15), (110, 70, 30))
    c.fill(rect(4.5, 10, 6.2, 12), (120, 170, 230))
    c.fill(rect(10, 10, 11.7, 12), (120, 170, 230))


def folder(colour=YELLOW):
    def paint(c):
        c.draw(polygon([(1, 3), (6, 3), (7.5, 4.5), (15, 4.5), (15, 14), (1, 14)]), colour, darker(colour))
        c.draw(rect(1, 6.5, 15, 14), lighter(colour, 0.35), darker(colour))
    return paint


def zone(c):
    """A zone: an area of land with its border."""
    green = (130, 196, 96)
    c.draw(polygon([(1, 5), (5.5, 1.5), (11, 2.5), (15, 6.5), (13.5, 13), (7.5, 15), (2, 11.5)]), green,
           DARK_GREEN)
    c.fill(stroke([(4, 10), (7, 7), (9, 9), (12, 5)], 1.1), darker(green, 0.8))


def function_glyph(c, colour):
    """An italic "f" with its crossbar."""
    c.fill(stroke([(5.5, 13.5), (7, 13), (8, 6), (9, 4), (11, 3.5)], 1.5), colour)
    c.fill(stroke([(5.5, 8), (10.5, 8)], 1.3), colour)


def function(c):
    """A function: a card with the function sign."""
    c.draw(rect(2, 1.5, 14, 15), (238, 228, 250), PURPLE)
    function_glyph(c, PURPLE)


def function_group(c):
    """A function group: a stack of function cards."""
    c.draw(rect(5, 0.5, 15.5, 11), (214, 196, 238), PURPLE)
    c.draw(rect(0.5, 4, 11, 15.5), (238, 228, 250), PURPLE)
    c.fill(stroke([(3, 14), (4.3, 13.5), (5.2, 8), (6, 6.5), (7.8, 6)], 1.3), PURPLE)
    c.fill(stroke([(3, 9.5), (7.5, 9.5)], 1.1), PURPLE)


def lookup_table(c):
    """A lookup table: a grid under a header row."""
    c.draw(rect(1, 2, 15, 14.5), WHITE, INK)
    c.fill(rect(1.5, 2.5, 14.5, 5.5), (70, 130, 210))
    for x in (5.7, 10.3):
        c.fill(rect(x, 5.5, x + 0.75, 14), GREY)
    for y in (8.3, 11.2):
        c.fill(rect(1.5, y, 14.5, y + 0.75), GREY)


def sort_arrow(up):
    def paint(c):
        pts = [(4, 10), (12, 10), (8, 5)] if up else [(4, 6), (12, 6), (8, 11)]
        c.fill(polygon(pts), GREY)
    return paint


def pin(colour=RED):
    """A map pin: the place of a location."""
    def paint(c):
        c.draw(union(disc(8, 6, 5), polygon([(4, 8), (12, 8), (8, 15.5)])), colour, darker(colour))
        c.draw(disc(8, 6, 2), WHITE, darker(colour))
    return paint


def unassigned(c):
    """An icon no feature draws yet: a faint dashed square (the feature that uses it draws it)."""
    for i in range(2, 14, 3):
        for a, b in ((i, 2), (i, 13)):
            c.fill(rect(a, b, a + 1.5, b + 1), LIGHT_GREY)
            c.fill(rect(b, a, b + 1, a + 1.5), LIGHT_GREY)


# Logger-type families: each family of logger types has a body shape and a colour of its own.
def body_circle():
    return disc(8, 8, 6.6)


def body_square():
    return rect(2, 2, 14, 14)


def body_diamond():
    return regular(8, 8, 7.4, 4)


def body_triangle():
    return polygon([(8, 1), (15, 14.5), (1, 14.5)])


def body_hexagon():
    return regular(8, 8, 7, 6, 0.5)


def body_house():
    return polygon([(8, 1), (15, 7), (15, 15), (1, 15), (1, 7)])


def body_drop():
    return union(disc(8, 10.5, 4.8), polygon([(3.9, 8.5), (12.1, 8.5), (8, 1)]))


def body_tank():
    return union(rect(3, 4, 13, 12.5), ellipse(8, 4, 5, 2), ellipse(8, 12.5, 5, 2))


def body_star():
    return star(8, 8.5, 7.6, 3.6)


def body_box():
    """The plain logger: a box with its antenna."""
    return union(rect(2, 5, 14, 15), rect(10.5, 1, 12, 5))


def body_shield():
    return polygon([(2, 2), (14, 2), (14, 8), (8, 15), (2, 8)])


def body_octagon():
    return regular(8, 8, 7, 8, 0.5)


def body_down():
    return polygon([(1, 2), (15, 2), (8, 15)])


def body_cross():
    return union(rect(5.5, 1, 10.5, 15), rect(1, 5.5, 15, 10.5))


def body_dome():
    return union(ellipse(8, 10, 7, 6.5), rect(1, 10, 15, 15))


def body_bolt():
    return polygon([(10, 0.5), (3, 9), (7.5, 9), (5.5, 15.5), (13, 6.5), (8.5, 6.5)])


# family: (body, colour); the family numbers are those of the logger-type table.
LOGGER_FAMILIES = {
    0: (body_circle, (40, 96, 216)),
    1: (body_square, (0, 150, 136)),
    2: (body_diamond, (230, 110, 0)),
    3: (body_box, (84, 110, 140)),
    4: (body_triangle, (142, 36, 170)),
    5: (body_hexagon, (192, 128, 0)),
    6: (body_house, (200, 30, 90)),
    7: (body_drop, (20, 140, 220)),
    8: (body_tank, (130, 90, 60)),
    9: (body_star, (220, 170, 0)),
    10: (body_shield, (180, 40, 40)),
    11: (body_octagon, (0, 120, 120)),
    12: (body_down, (100, 80, 200)),
    13: (body_cross, (200, 60, 160)),
    14: (body_dome, (90, 140, 30)),
    15: (body_bolt, (240, 140, 0)),
    16: (body_circle, (160, 40, 40)),
    17: (body_square, (120, 60, 180)),
    18: (body_diamond, (0, 130, 90)),
    19: (body_triangle, (210, 90, 30)),
    20: (body_hexagon, (30, 90, 160)),
    21: (body_house, (110, 120, 40)),
    22: (body_drop, (150, 60, 130)),
    23: (body_tank, (40, 140, 180)),
    24: None,  # the row of an unknown or unset type
    25: (body_star, (200, 60, 60)),
    26: (body_tank, (40, 140, 180)),  # shares its icons with family 23
    27: (body_octagon, (190, 120, 0)),
    28: (body_shield, (60, 110, 200)),
    29: (body_bolt, (120, 70, 170)),
    30: (body_bolt, (120, 70, 170)),  # shares its icons with family 29
}


def logger(family, hollow=False):
    """A logger of a family: its body in its colour; the hollow form (a location without
    data-generation settings, in the data-generation pick) draws only the outline."""
    def paint(c):
        look = LOGGER_FAMILIES[family]
        if look is None:
            c.draw(disc(8, 8, 6.6), PALE_GREY, GREY)
            c.fill(stroke([(6, 6), (6.5, 4.5), (8, 4), (9.5, 4.5), (10, 6), (8, 8), (8, 9.5)], 1.4), GREY)
            c.fill(disc(8, 12, 1), GREY)
            return
        body, colour = look
        if hollow:
            c.draw(body(), lighter(colour, 0.85), darker(colour, 0.8))
        else:
            c.draw(body(), colour, darker(colour))
            c.fill(disc(6, 6, 1.3), lighter(colour, 0.6))  # a highlight, so the body reads as solid
    return paint


def hourglass(c):
    c.fill(rect(3, 1.5, 13, 3), INK)
    c.fill(rect(3, 13, 13, 14.5), INK)
    c.draw(polygon([(4, 3), (12, 3), (8, 8)]), YELLOW, GOLD)
    c.draw(polygon([(8, 8), (4, 13), (12, 13)]), YELLOW, GOLD)


def callout(pointer, outline):
    """A map callout: a box for the logger icon with a pointer to the placed point.

    pointer 0 bottom, 1 top, 2 right, 3 left (the box lies above, below, left or right of the
    point); an outline icon draws only the border, over a selected marker."""
    def paint(c):
        box = {0: (2, 0, 14, 12), 1: (2, 4, 14, 16), 2: (0, 2, 12, 14), 3: (4, 2, 16, 14)}[pointer]
        tip = {0: [(6, 11.5), (10, 11.5), (8, 15.5)], 1: [(6, 4.5), (10, 4.5), (8, 0.5)],
               2: [(11.5, 6), (11.5, 10), (15.5, 8)], 3: [(4.5, 6), (4.5, 10), (0.5, 8)]}[pointer]
        if outline:
            x0, y0, x1, y1 = box
            c.fill(minus(rect(*box), rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1)), RED)
            c.fill(polygon(tip), RED)
        else:
            c.draw(rect(*box), (255, 255, 224), INK)
            c.fill(polygon(tip), INK)
    return paint


def sign(plus):
    def paint(c):
        colour = GREEN if plus else RED
        c.draw(disc(8, 8, 7.5), colour, darker(colour))
        c.fill(rect(3.5, 7, 12.5, 9), WHITE)
        if plus:
            c.fill(rect(7, 3.5, 9, 12.5), WHITE)
    return paint


def link_point(c):
    c.draw(disc(8, 8, 4), LIGHT_GREY, GREY)


def arrow(direction):
    """A blue arrow: 0 left, 1 right, 2 up, 3 down."""
    def paint(c):
        head = {0: [(1.5, 8), (8.5, 1.5), (8.5, 14.5)], 1: [(14.5, 8), (7.5, 1.5), (7.5, 14.5)],
                2: [(8, 1.5), (1.5, 8.5), (14.5, 8.5)], 3: [(8, 14.5), (1.5, 7.5), (14.5, 7.5)]}[direction]
        shaft = {0: (8, 5.5, 14.5, 10.5), 1: (1.5, 5.5, 8, 10.5), 2: (5.5, 8, 10.5, 14.5),
                 3: (5.5, 1.5, 10.5, 8)}[direction]
        c.draw(union(polygon(head), rect(*shaft)), BLUE, darker(BLUE))
    return paint


def inset(base, extra):
    """A picture with a smaller one over its bottom right corner."""
    def paint(c):
        base(c)
        small = Canvas(c.w * 5 // 8)
        extra(small)
        at = c.w - small.w
        for y in range(small.h):
            for x in range(small.w):
                if small.px[y][x] is not CLEAR:
                    c.px[at + y][at + x] = small.px[y][x]
    return paint


def data_of(base):
    """The data of a location or a function: its picture with a small data sheet before it."""
    def paint(c):
        base(c)
        c.draw(polygon([(7, 7), (12.5, 7), (15, 9.5), (15, 16), (7, 16)]), PAPER, INK)
        c.fill(stroke([(8.5, 14), (10, 11), (11.5, 12.5), (13.5, 9.5)], 1.1), BLUE)
    return paint


# --- the tables ---

# The placeholder: the icon of every index that has none of its own. The logger-type table also
# gives it to a logger family (3), so it is drawn as that family's logger.
P = 139

# The standard image list: the icon id of each image index (0 to 154), in index order. An
# index's picture is the one its icon id has in ICONS.
STANDARD_IMAGES = (
    [139, 141, 140, 143, 142]                            # 0-4 loggers (families 3, 4, 6, 7, 5)
    + list(range(144, 162))                              # 5-17 loggers, 18 zone, 19-21 data sets, 22 function
    + [163, 164, 162, 165, 166, 167, 252, 169, 170]      # 23 logger, 24 lookup table, 28 function group, 30-31 sort
    + [176, 177, 146, 171, 172, 175, 173, 174]           # 32-39 loggers, hollow
    + list(range(179, 185)) + [186, 185, 187, 188]       # 40-49 loggers, hollow
    + [242, 245, 195, 198, 199, 200]                     # 50-55
    + [132, 133, 201, 136, 137, 189]                     # 56-61; 58 mode node
    + [202, 204, 205, 208, 209]                          # 62-66
    + [225, 224, 227, 226, 230, 231, 229, 240]           # 67-74; 67 unknown logger, 69-72 loggers
    + [235, 237, 236, 239, 238]                          # 75 site root, 76-79 loggers
    + [250, 254, 255, 253, 256]                          # 80-84
    + [P] * 16                                           # 85-100
    + [3055, 3056, 3054, P, 3057, 3058]                  # 101-106; 105 logger, hollow
    + [257, 258, 259, 260, 3059, 3060]                   # 107-112; 107-110 loggers
    + [3021, 3020, 3022, 3037]                           # 113-116; 113-115 damaged data sets
    + [P] * 17                                           # 117-133
    + [3047, 3048, 259, 260]                             # 134-137 loggers
    + [P] * 6                                            # 138-143
    + [3049, 3050, 3052, 3051]                           # 144-147 loggers
    + [P] * 5                                            # 148-152
    + [156, 188])                                        # 153-154 loggers
assert len(STANDARD_IMAGES) == 155


def logger_family_icons():
    """(family, icon id of the solid form, icon id of the hollow form) of every logger-type
    family, read from the logger-type table's image indexes in storage/loggerdata/logger_types.cpp."""
    path = os.path.join(HERE, '..', 'storage', 'loggerdata', 'logger_types.cpp')
    with open(path, encoding='utf-8') as f:
        table = re.search(r'kFamilyIcons\[\]\[2\] = \{(.*?)\};', f.read(), re.S)
    pairs = re.findall(r'\{(\d+), *(\d+)\}', table.group(1)) if table else []
    assert pairs, f'no family icon table in {path}'
    return [(family, STANDARD_IMAGES[int(solid)], STANDARD_IMAGES[int(hollow)])
            for family, (solid, hollow) in enumerate(pairs)]


# Every icon resource: id -> picture. Tab icons are these pictures at 32 x 32 (every icon is
# written at both sizes).
ICONS = {
    157: zone,
    158: data_set('line'), 159: data_set('bars'), 160: data_set('fast'),
    3021: data_set('line', True), 3020: data_set('bars', True), 3022: data_set('fast', True),
    161: function,
    164: lookup_table,
    167: function_group,
    169: sort_arrow(True), 170: sort_arrow(False),
    201: folder(),
    235: site_root,
    278: hourglass,
    3038: pin(),
    # tabs, in pairs whose two pictures differ: zones, locations, functions, lookup tables, data
    # sets, location data, function data, zone data
    3014: zone, 3015: inset(zone, pin()),
    3017: pin(), 3016: inset(pin(), zone),
    3018: function, 3019: function_group,
    3034: lookup_table, 3033: inset(lookup_table, function),
    282: data_set('line'), 283: data_set('bars'),
    285: data_of(pin()), 284: data_of(inset(pin(), zone)),
    286: data_of(function), 287: data_of(function_group),
    3036: data_of(zone), 3035: data_of(inset(zone, pin())),
    # the map
    3095: callout(0, False), 3096: callout(1, False), 3098: callout(2, False), 3097: callout(3, False),
    3100: callout(0, True), 3103: callout(1, True), 3101: callout(2, True), 3102: callout(3, True),
    3083: sign(True), 3084: sign(False), 3091: link_point,
    3085: arrow(0), 3086: arrow(1), 3087: arrow(2), 3088: arrow(3),
}
for _family, _solid, _hollow in logger_family_icons():
    ICONS[_solid] = logger(_family)
    if _hollow != _solid:
        ICONS[_hollow] = logger(_family, hollow=True)
# Icons of the standard image list that nothing draws yet.
for _id in STANDARD_IMAGES:
    ICONS.setdefault(_id, unassigned)


# --- button bitmaps (16 x 16 on the button face; the disabled forms are drawn grey) ---

def up_level(c):
    folder()(c)
    c.draw(union(polygon([(10, 0.5), (5.5, 5), (14.5, 5)]), rect(8.5, 4, 11.5, 10)), GREEN, DARK_GREEN)


def new_item(c):
    page(c)
    c.draw(star(11.5, 4.5, 4.2, 1.8, 4), YELLOW, GOLD)


def delete_item(c):
    c.fill(stroke([(3, 3), (13, 13)], 2.6), RED)
    c.fill(stroke([(13, 3), (3, 13)], 2.6), RED)


def tools(c):
    c.fill(stroke([(6, 6), (13.5, 13.5)], 2.6), GREY)
    c.draw(minus(disc(5, 5, 4.2), union(disc(3.2, 3.2, 2.2), rect(0, 0, 4, 4))), GREY, INK)
    c.fill(stroke([(7.5, 7.5), (13.5, 13.5)], 1), INK)


def views(c):
    for x, y in ((1.5, 1.5), (9, 1.5), (1.5, 9), (9, 9)):
        c.draw(rect(x, y, x + 5.5, y + 5.5), (120, 170, 230), darker(BLUE))


def zoom(plus):
    def paint(c):
        c.fill(stroke([(9.5, 9.5), (14.5, 14.5)], 2.6), INK)
        c.draw(disc(6.5, 6.5, 5.5), WHITE, INK)
        c.fill(rect(4, 6, 9, 7), INK)
        if plus:
            c.fill(rect(6, 4, 7, 9), INK)
    return paint


def disabled(picture):
    """The greyed form of a button picture: grey ink with a white shadow, as Windows draws it."""
    def paint(c):
        shape = Canvas(c.w)
        picture(shape)
        ink = [(x, y) for y in range(c.h) for x in range(c.w)
               if shape.px[y][x] is not CLEAR and sum(shape.px[y][x]) < 3 * 200]
        for x, y in ink:
            c.pixel(x + 1, y + 1, WHITE)
        for x, y in ink:
            c.pixel(x, y, GREY)
    return paint


BUTTON_BITMAPS = {
    344: up_level,
    3025: tools, 3030: disabled(tools),
    3026: views,
    3039: new_item, 3040: disabled(new_item),
    3042: delete_item, 3044: disabled(delete_item),
    3089: zoom(True), 3090: zoom(False),
}


# --- file formats ---

def render(picture, size):
    c = Canvas(size)
    picture(c)
    return c


def icon_image(canvas):
    """One 32-bit image of an .ico: header, BGRA rows bottom-up, then the AND mask."""
    n = canvas.w
    header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    row_bytes = ((n + 31) // 32) * 4
    for y in range(n - 1, -1, -1):
        bits = bytearray(row_bytes)
        for x in range(n):
            c = canvas.px[y][x]
            if c is CLEAR:
                pixels += bytes((0, 0, 0, 0))
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                pixels += bytes((c[2], c[1], c[0], 255))
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def icon_file(canvases):
    images = [icon_image(c) for c in canvases]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        n = canvas.w
        out += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    return bytes(out)


def bitmap_file(canvas, background):
    """A 24-bit BMP; clear pixels take the background colour."""
    w, h = canvas.w, canvas.h
    row = (w * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            c = canvas.px[y][x] or background
            line += bytes((c[2], c[1], c[0]))
        pixels += line + bytes(row - len(line))
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


def png_file(rows):
    """A PNG of rows of (r, g, b) pixels."""
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def outputs():
    """Every file the script writes: relative path -> bytes."""
    files = {}
    for icon_id in sorted(ICONS):
        files[f'icons/i{icon_id}.ico'] = icon_file([render(ICONS[icon_id], 16), render(ICONS[icon_id], 32)])
    for bitmap_id in sorted(BUTTON_BITMAPS):
        files[f'bitmaps/b{bitmap_id}.bmp'] = bitmap_file(render(BUTTON_BITMAPS[bitmap_id], 16), BUTTON_FACE)
    rc = ['// Icons and bitmaps of dorvane.dll, written by make_images.py (do not edit).', '']
    rc += [f'{icon_id} ICON "resources/icons/i{icon_id}.ico"' for icon_id in sorted(ICONS)]
    rc += ['']
    rc += [f'{bitmap_id} BITMAP "resources/bitmaps/b{bitmap_id}.bmp"' for bitmap_id in sorted(BUTTON_BITMAPS)]
    files['images.rc'] = ('\n'.join(rc) + '\n').encode()
    inc = ['// The icon resource id of each index of the standard image list, in index order.',
           '// Written by resources/make_images.py from its table (do not edit).']
    for first in range(0, len(STANDARD_IMAGES), 10):
        ids = STANDARD_IMAGES[first:first + 10]
        inc.append(' '.join(f'{i},' for i in ids) + f'  // {first}-{first + len(ids) - 1}')
    files['standard_icon_ids.inc'] = ('\n'.join(inc) + '\n').encode()
    return files


# 3 x 5 pixel digits for the preview's labels, one string of 15 bits per digit (rows top down).
DIGITS = {
    '0': '111101101101111', '1': '010110010010111', '2': '111001111100111', '3': '111001111001111',
    '4': '101101111001001', '5': '111100111001111', '6': '111100111101111', '7': '111001001010010',
    '8': '111101111101111', '9': '111101111001111',
}


def label(sheet, text, x, y):
    for ch in text:
        for n, bit in enumerate(DIGITS[ch]):
            if bit == '1':
                sheet[y + n // 3][x + n % 3] = BLACK
        x += 4


def preview(path):
    """A sheet of every icon (16 and 32, enlarged 4 and 2 times) and every button bitmap."""
    cell, columns = 104, 10
    entries = [(i, ICONS[i]) for i in sorted(ICONS)] + [(b, BUTTON_BITMAPS[b]) for b in sorted(BUTTON_BITMAPS)]
    rows_n = (len(entries) + columns - 1) // columns
    sheet = [[(212, 208, 200)] * (cell * columns) for _ in range(cell * rows_n)]
    for n, (ident, picture) in enumerate(entries):
        ox, oy = (n % columns) * cell, (n // columns) * cell
        for size, zoom_by, dx in ((16, 4, 2), (32, 1, 70)):
            c = render(picture, size)
            for y in range(size * zoom_by):
                for x in range(size * zoom_by):
                    colour = c.px[y // zoom_by][x // zoom_by]
                    if colour is not CLEAR:
                        sheet[oy + 2 + y][ox + dx + x] = colour
        label(sheet, str(ident), ox + 2, oy + cell - 8)
    with open(path, 'wb') as f:
        f.write(png_file(sheet))


def main(argv):
    files = outputs()
    if argv[1:2] == ['--preview']:
        preview(argv[2])
        return 0
    if argv[1:2] == ['--check']:
        stale = []
        for name, data in files.items():
            try:
                with open(os.path.join(HERE, name), 'rb') as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
        for name in stale:
            print(f'resources/{name} differs from what make_images.py draws: run it and commit the result')
        return 1 if stale else 0
    for name, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(HERE, name)) or HERE, exist_ok=True)
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
