#!/usr/bin/env python3
"""Draws the icons and button bitmaps of dorvane.rc and writes resources/images.rc.

Every picture is our own, drawn here from simple shapes: run this script again after changing
it and commit what it writes (icons/*.ico, bitmaps/*.bmp, images.rc). It needs only Python.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Icon ids of the standard image list, in image-index order (index 0 to 154).
STANDARD_ICONS = (
    [139, 141, 140, 143, 142] + list(range(144, 162)) + [163, 164, 162, 165, 166, 167, 252, 169, 170,
    176, 177, 146, 171, 172, 175, 173, 174] + list(range(179, 185)) + [186, 185, 187, 188,
    242, 245, 195, 198, 199, 200, 132, 133, 201, 136, 137, 189, 202, 204, 205, 208, 209,
    225, 224, 227, 226, 230, 231, 229, 240, 235, 237, 236, 239, 238, 250, 254, 255, 253, 256]
    + [139] * 16 + [3055, 3056, 3054, 139, 3057, 3058, 257, 258, 259, 260, 3059, 3060,
    3021, 3020, 3022, 3037] + [139] * 17 + [3047, 3048, 259, 260] + [139] * 6
    + [3049, 3050, 3052, 3051] + [139] * 5 + [156, 188])
assert len(STANDARD_ICONS) == 155

# 3 x 5 pixel digits, one string of 15 bits per digit (rows top to bottom).
DIGITS = {
    '0': '111101101101111', '1': '010110010010111', '2': '111001111100111',
    '3': '111001111001111', '4': '101101111001001', '5': '111100111001111',
    '6': '111100111101111', '7': '111001001010010', '8': '111101111101111',
    '9': '111101111001111',
}

CLEAR = None


class Canvas:
    def __init__(self, size, background=CLEAR):
        self.w = self.h = size
        self.px = [[background] * size for _ in range(size)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.set(x, y0, c)
            self.set(x, y1 - 1, c)
        for y in range(y0, y1):
            self.set(x0, y, c)
            self.set(x1 - 1, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def triangle(self, pts, c):
        (ax, ay), (bx, by), (cx, cy) = pts

        def side(px, py, qx, qy, rx, ry):
            return (px - rx) * (qy - ry) - (qx - rx) * (py - ry)
        for y in range(self.h):
            for x in range(self.w):
                px, py = x + 0.5, y + 0.5
                d1 = side(px, py, ax, ay, bx, by)
                d2 = side(px, py, bx, by, cx, cy)
                d3 = side(px, py, cx, cy, ax, ay)
                if not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0)):
                    self.set(x, y, c)

    def digits(self, text, x, y, c, scale=1):
        for ch in text:
            bits = DIGITS[ch]
            for row in range(5):
                for col in range(3):
                    if bits[row * 3 + col] == '1':
                        self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                  y + (row + 1) * scale, c)
            x += 4 * scale


def hue(n):
    """A pleasant colour picked by a number, for telling icons apart."""
    palette = [(41, 98, 255), (0, 150, 136), (230, 81, 0), (142, 36, 170), (67, 160, 71),
               (216, 27, 96), (0, 131, 143), (121, 85, 72), (84, 110, 122), (192, 57, 43)]
    return palette[n % len(palette)]


WHITE, BLACK, GREY, DARK = (255, 255, 255), (0, 0, 0), (160, 160, 160), (64, 64, 64)
YELLOW, RED, GREEN, BLUE = (255, 204, 0), (204, 32, 32), (32, 150, 64), (32, 80, 200)


def numbered_icon(icon_id, size):
    """A rounded tile in a colour of its own with its number: the logger and node icons."""
    c = Canvas(size)
    colour = hue(icon_id)
    c.rect(1, 1, size - 1, size - 1, colour)
    for x, y in ((1, 1), (size - 2, 1), (1, size - 2), (size - 2, size - 2)):
        c.set(x, y, CLEAR)
    text = str(icon_id)[-3:] if size == 16 else str(icon_id)
    scale = 1 if size == 16 else 2
    width = len(text) * 4 * scale - scale
    c.digits(text, (size - width) // 2, (size - 5 * scale) // 2, WHITE, scale)
    return c


def placeholder_icon(size):
    c = Canvas(size)
    c.frame(1, 1, size - 1, size - 1, GREY)
    c.frame(2, 2, size - 2, size - 2, (220, 220, 220))
    return c


def hourglass_icon(size):
    c = Canvas(size)
    s = size / 32
    c.rect(int(6 * s), int(3 * s), int(26 * s), int(6 * s), DARK)
    c.rect(int(6 * s), int(26 * s), int(26 * s), int(29 * s), DARK)
    c.triangle([(8 * s, 6 * s), (24 * s, 6 * s), (16 * s, 16 * s)], YELLOW)
    c.triangle([(16 * s, 16 * s), (8 * s, 26 * s), (24 * s, 26 * s)], YELLOW)
    return c


def pin_icon(size, colour=RED):
    c = Canvas(size)
    s = size / 32
    c.disc(16 * s, 12 * s, 9 * s, colour)
    c.triangle([(9 * s, 15 * s), (23 * s, 15 * s), (16 * s, 30 * s)], colour)
    c.disc(16 * s, 12 * s, 4 * s, WHITE)
    return c


def callout_icon(size, pointer, outline):
    """A map callout: a box for the logger icon with a pointer to the placed point.

    pointer 0 bottom, 1 top, 2 right, 3 left (the box lies above, below, left or right of the
    point); an outline icon draws only the border, over a selected marker."""
    c = Canvas(size)
    box = {0: (4, 0, 28, 24), 1: (4, 8, 28, 32), 2: (0, 4, 24, 28), 3: (8, 4, 32, 28)}[pointer]
    tip = {0: [(12, 23), (20, 23), (16, 31)], 1: [(12, 9), (20, 9), (16, 1)],
           2: [(23, 12), (23, 20), (31, 16)], 3: [(9, 12), (9, 20), (1, 16)]}[pointer]
    fill, border = ((255, 255, 224), DARK) if not outline else (CLEAR, RED)
    if outline:
        c.frame(*box, border)
        c.frame(box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1, border)
    else:
        c.rect(*box, fill)
        c.frame(*box, border)
    c.triangle(tip, border)
    return c


def sign_icon(size, plus):
    c = Canvas(size)
    c.disc(size / 2, size / 2, size / 2 - 0.5, GREEN if plus else RED)
    m = size // 2
    c.rect(3, m - 1, size - 3, m + 1, WHITE)
    if plus:
        c.rect(m - 1, 3, m + 1, size - 3, WHITE)
    return c


def arrow_icon(size, direction):
    """A blue arrow: 0 left, 1 right, 2 up, 3 down."""
    c = Canvas(size)
    s = size / 16
    pts = {0: [(2, 8), (9, 2), (9, 14)], 1: [(14, 8), (7, 2), (7, 14)],
           2: [(8, 2), (2, 9), (14, 9)], 3: [(8, 14), (2, 7), (14, 7)]}[direction]
    c.triangle([(x * s, y * s) for x, y in pts], BLUE)
    shaft = {0: (8, 6, 14, 10), 1: (2, 6, 8, 10), 2: (6, 8, 10, 14), 3: (6, 2, 10, 8)}[direction]
    c.rect(*[int(v * s) for v in shaft], BLUE)
    return c


def tab_icon(icon_id, size):
    """The tab pictures: a location pin, a function curve, a table grid or a data sheet."""
    kind = {3016: 'pin', 3017: 'pin', 282: 'pin', 283: 'pin', 3018: 'curve', 3019: 'curve',
            285: 'sheet', 284: 'curve', 286: 'curve', 287: 'grid', 3014: 'pin', 3015: 'pin',
            3033: 'grid', 3034: 'grid'}.get(icon_id, 'sheet')
    if kind == 'pin':
        return pin_icon(size, hue(icon_id))
    c = Canvas(size)
    s = size / 32
    c.rect(int(4 * s), int(4 * s), int(28 * s), int(28 * s), WHITE)
    c.frame(int(4 * s), int(4 * s), int(28 * s), int(28 * s), DARK)
    colour = hue(icon_id)
    if kind == 'curve':
        for x in range(int(6 * s), int(26 * s)):
            y = int((16 + 8 * __import__('math').sin((x / s - 6) / 3)) * s)
            c.rect(x, y, x + max(1, int(s)), y + max(1, int(2 * s)), colour)
    elif kind == 'grid':
        for v in range(8, 28, 6):
            c.rect(int(4 * s), int(v * s), int(28 * s), int(v * s) + 1, colour)
            c.rect(int(v * s), int(4 * s), int(v * s) + 1, int(28 * s), colour)
    else:
        for v in range(9, 26, 4):
            c.rect(int(8 * s), int(v * s), int(24 * s), int(v * s) + max(1, int(s)), colour)
    return c


def draw_icon(icon_id, size):
    if icon_id == 139:
        return placeholder_icon(size)
    if icon_id == 278:
        return hourglass_icon(size)
    if icon_id == 3038:
        return pin_icon(size)
    if icon_id in (3095, 3096, 3098, 3097):
        return callout_icon(size, {3095: 0, 3096: 1, 3098: 2, 3097: 3}[icon_id], False)
    if icon_id in (3100, 3103, 3101, 3102):
        return callout_icon(size, {3100: 0, 3103: 1, 3101: 2, 3102: 3}[icon_id], True)
    if icon_id in (3083, 3084):
        return sign_icon(size, icon_id == 3083)
    if icon_id in (3085, 3086, 3087, 3088):
        return arrow_icon(size, icon_id - 3085)
    if icon_id in (3014, 3015, 3016, 3017, 3018, 3019, 3033, 3034, 282, 283, 284, 285, 286, 287):
        return tab_icon(icon_id, size)
    return numbered_icon(icon_id, size)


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
            if c is None:
                pixels += bytes((0, 0, 0, 0))
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                pixels += bytes((c[2], c[1], c[0], 255))
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def write_icon(path, canvases):
    images = [icon_image(c) for c in canvases]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        n = canvas.w
        out += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(path, 'wb') as f:
        f.write(out)


def write_bitmap(path, canvas, background):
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
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + len(header) + len(pixels), 0, 0, 14 + len(header)))
        f.write(header + pixels)


def button_bitmap(bitmap_id):
    """The pick dialog's button pictures (16 x 16; the disabled forms are grey)."""
    c = Canvas(16)
    enabled = bitmap_id not in (3040, 3044, 3030)
    ink = (lambda colour: colour) if enabled else (lambda colour: (150, 150, 150))
    if bitmap_id == 344:  # up one level: a folder with an arrow
        c.rect(1, 6, 12, 14, ink(YELLOW))
        c.frame(1, 6, 12, 14, ink(DARK))
        c.triangle([(11, 1), (6, 6), (16, 6)], ink(GREEN))
        c.rect(10, 5, 13, 10, ink(GREEN))
    elif bitmap_id in (3039, 3040):  # new: a sheet with a star
        c.rect(3, 2, 12, 15, WHITE if enabled else (230, 230, 230))
        c.frame(3, 2, 12, 15, ink(DARK))
        c.disc(12, 4, 3, ink(YELLOW))
    elif bitmap_id in (3042, 3044):  # delete: a red cross
        for i in range(3, 13):
            c.rect(i, i, i + 2, i + 1, ink(RED))
            c.rect(15 - i, i, 17 - i, i + 1, ink(RED))
    elif bitmap_id in (3025, 3030):  # tools: a spanner
        c.disc(5, 5, 4, ink(DARK))
        c.disc(5, 5, 2, CLEAR)
        for i in range(6, 14):
            c.rect(i, i, i + 3, i + 2, ink(DARK))
    elif bitmap_id == 3026:  # views: four small tiles
        for x, y in ((2, 2), (9, 2), (2, 9), (9, 9)):
            c.rect(x, y, x + 5, y + 5, BLUE)
    elif bitmap_id in (3089, 3090):  # zoom in and out: a lens with plus or minus
        c.disc(6, 6, 5, DARK)
        c.disc(6, 6, 4, WHITE)
        c.rect(4, 5, 9, 7, DARK)
        if bitmap_id == 3089:
            c.rect(5, 4, 7, 9, DARK)
        for i in range(9, 15):
            c.rect(i, i, i + 2, i + 2, DARK)
    return c


BUTTON_BITMAPS = [344, 3025, 3026, 3030, 3039, 3040, 3042, 3044, 3089, 3090]
OTHER_ICONS = [278, 3038, 3014, 3015, 3016, 3017, 3018, 3019, 3033, 3034, 282, 283, 284, 285, 286, 287,
               3095, 3096, 3097, 3098, 3100, 3101, 3102, 3103, 3083, 3084, 3091,
               3085, 3086, 3087, 3088]


def main():
    icons = sorted(set(STANDARD_ICONS) | set(OTHER_ICONS))
    os.makedirs(os.path.join(HERE, 'icons'), exist_ok=True)
    os.makedirs(os.path.join(HERE, 'bitmaps'), exist_ok=True)
    for icon_id in icons:
        write_icon(os.path.join(HERE, 'icons', f'i{icon_id}.ico'),
                   [draw_icon(icon_id, 16), draw_icon(icon_id, 32)])
    for bitmap_id in BUTTON_BITMAPS:
        write_bitmap(os.path.join(HERE, 'bitmaps', f'b{bitmap_id}.bmp'), button_bitmap(bitmap_id),
                     (192, 192, 192))
    with open(os.path.join(HERE, 'images.rc'), 'w', newline='\n') as rc:
        rc.write('// Icons and bitmaps of dorvane.dll, written by make_images.py (do not edit).\n\n')
        for icon_id in icons:
            rc.write(f'{icon_id} ICON "resources/icons/i{icon_id}.ico"\n')
        rc.write('\n')
        for bitmap_id in BUTTON_BITMAPS:
            rc.write(f'{bitmap_id} BITMAP "resources/bitmaps/b{bitmap_id}.bmp"\n')


if __name__ == '__main__':
    main()
