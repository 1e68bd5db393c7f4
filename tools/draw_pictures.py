#!/usr/bin/env python3
"""Draws the four pictures of the about box into pics/ (python3 standard library only).

The pictures are our own drawings: a television logo with the program's name, the program's
icon, a "Donate" button and a "Built with libcurl" credit badge. Shapes are sampled on a grid
SS times finer than the picture and averaged, which smooths their edges. Run it from anywhere:
    python3 tools/draw_pictures.py
The generated PNG files are committed, so building the program never needs this script.
"""

import math
import os
import struct
import zlib

SS = 4  # samples per pixel along each axis

# A 5 by 7 pixel font holding only the letters the pictures need. Empty columns at the sides
# are trimmed when drawing, so narrow letters take less room.
GLYPHS = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "D": ["###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."],
    "c": [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "t": [".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
}
SPACE_WIDTH = 3


def trimmed(glyph):
    columns = [c for c in range(5) if any(row[c] == "#" for row in glyph)]
    first, last = columns[0], columns[-1]
    return [row[first:last + 1] for row in glyph]


def text_width(text, scale):
    """Width of text in pixels: glyph columns plus one column between neighbours."""
    columns = 0
    for index, char in enumerate(text):
        columns += SPACE_WIDTH if char == " " else len(trimmed(GLYPHS[char])[0])
        if index + 1 < len(text):
            columns += 1
    return columns * scale


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (alpha,)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


class Canvas:
    """A premultiplied RGBA picture sampled SS times finer than its size."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.w, self.h = width * SS, height * SS
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.w * self.h)]

    def fill(self, inside, colour, box=None):
        """Paints colour (a tuple, or a function of x and y) where inside(x, y) holds."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        sx0, sy0 = max(0, int(x0 * SS)), max(0, int(y0 * SS))
        sx1, sy1 = min(self.w, int(math.ceil(x1 * SS))), min(self.h, int(math.ceil(y1 * SS)))
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / SS
            row = sy * self.w
            for sx in range(sx0, sx1):
                x = (sx + 0.5) / SS
                if not inside(x, y):
                    continue
                r, g, b, a = colour(x, y) if callable(colour) else colour
                pixel = self.pixels[row + sx]
                keep = 1.0 - a
                pixel[0] = r * a + pixel[0] * keep
                pixel[1] = g * a + pixel[1] * keep
                pixel[2] = b * a + pixel[2] * keep
                pixel[3] = a + pixel[3] * keep

    def rounded_rect(self, x0, y0, x1, y1, radius, colour):
        def inside(x, y):
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

        self.fill(inside, colour, (x0, y0, x1, y1))

    def circle(self, cx, cy, radius, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius, colour,
                  (cx - radius, cy - radius, cx + radius, cy + radius))

    def line(self, ax, ay, bx, by, thickness, colour):
        length2 = (bx - ax) ** 2 + (by - ay) ** 2
        half = thickness / 2.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2))
            px, py = ax + t * (bx - ax), ay + t * (by - ay)
            return (x - px) ** 2 + (y - py) ** 2 <= half * half

        self.fill(inside, colour, (min(ax, bx) - half, min(ay, by) - half,
                                   max(ax, bx) + half, max(ay, by) + half))

    def text(self, x, y, text, scale, colour):
        """Draws text with its top left corner at (x, y); each font pixel is scale pixels."""
        for char in text:
            if char == " ":
                x += (SPACE_WIDTH + 1) * scale
                continue
            glyph = trimmed(GLYPHS[char])
            for row_index, row in enumerate(glyph):
                for column_index, cell in enumerate(row):
                    if cell == "#":
                        left, top = x + column_index * scale, y + row_index * scale
                        self.fill(lambda px, py: True, colour,
                                  (left, top, left + scale, top + scale))
            x += (len(glyph[0]) + 1) * scale

    def centred_text(self, cx, top, text, scale, colour):
        self.text(cx - text_width(text, scale) / 2.0, top, text, scale, colour)

    def save(self, path):
        rows = []
        for y in range(self.height):
            row = bytearray([0])  # filter type: none
            for x in range(self.width):
                total = [0.0, 0.0, 0.0, 0.0]
                for sy in range(y * SS, (y + 1) * SS):
                    for sx in range(x * SS, (x + 1) * SS):
                        pixel = self.pixels[sy * self.w + sx]
                        for i in range(4):
                            total[i] += pixel[i]
                alpha = total[3] / (SS * SS)
                if alpha > 0:
                    rgb = [min(255, round(total[i] / total[3] * 255)) for i in range(3)]
                else:
                    rgb = [0, 0, 0]
                row.extend(rgb + [round(alpha * 255)])
            rows.append(bytes(row))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)  # 8-bit RGBA
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
               chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as out:
            out.write(png)


def vertical(top_colour, bottom_colour, y0, y1):
    """A colour function for fill: top_colour at y0 blending into bottom_colour at y1."""
    return lambda x, y: mix(top_colour, bottom_colour, max(0.0, min(1.0, (y - y0) / (y1 - y0))))


def bold_text(canvas, x, y, text, scale, colour, shadow=None):
    """Text drawn twice, one pixel apart, for a heavier stroke; an optional shadow below."""
    if shadow:
        for dx in (1, 2):
            canvas.text(x + dx, y + 1, text, scale, shadow)
    for dx in (0, 1):
        canvas.text(x + dx, y, text, scale, colour)


def television(canvas, x0, y0, x1, y1, screen_right):
    """A television: cabinet, screen with a reflection, two knobs and an antenna above y0."""
    w, h = x1 - x0, y1 - y0
    centre = (x0 + x1) / 2.0
    # Antenna.
    rod = max(1.5, w / 28.0)
    tip = y0 - h * 0.42
    for tip_x in (centre - w * 0.22, centre + w * 0.22):
        canvas.line(centre, y0 + 1, tip_x, tip, rod, hex_colour("9aa3b5"))
        canvas.circle(tip_x, tip, rod * 1.3, hex_colour("d94f4f"))
    # Cabinet.
    radius = h * 0.16
    canvas.rounded_rect(x0, y0, x1, y1, radius, hex_colour("2a2f3a"))
    canvas.rounded_rect(x0 + rod * 0.6, y0 + rod * 0.6, x1 - rod * 0.6, y1 - rod * 0.6,
                        radius * 0.85, vertical(hex_colour("5a6274"), hex_colour("363c4a"),
                                                y0, y1))
    # Screen.
    margin = h * 0.12
    sx0, sy0, sx1, sy1 = x0 + margin, y0 + margin, screen_right, y1 - margin
    canvas.rounded_rect(sx0 - 1, sy0 - 1, sx1 + 1, sy1 + 1, radius * 0.7, hex_colour("1b1e25"))
    canvas.rounded_rect(sx0, sy0, sx1, sy1, radius * 0.6,
                        vertical(hex_colour("5fc8f0"), hex_colour("1d5fa8"), sy0, sy1))
    # A soft diagonal reflection across the upper left of the screen.
    def glare(x, y):
        return (sx0 < x < sx1 and sy0 < y < sy1 and
                0 < (x - sx0) + (y - sy0) * 1.6 < (sx1 - sx0) * 0.55)

    canvas.fill(glare, (1.0, 1.0, 1.0, 0.16), (sx0, sy0, sx1, sy1))
    # Knobs.
    knob_x = (screen_right + x1) / 2.0
    knob_r = min(x1 - screen_right, h) * 0.22
    canvas.circle(knob_x, y0 + h * 0.34, knob_r, hex_colour("c9ced8"))
    canvas.circle(knob_x, y0 + h * 0.62, knob_r * 0.8, hex_colour("c9ced8"))
    return sx0, sy0, sx1, sy1


def logo(path):
    canvas = Canvas(300, 80)
    canvas.rounded_rect(0, 0, 300, 80, 14, vertical(hex_colour("24467f"), hex_colour("0c1a38"),
                                                     0, 80))
    television(canvas, 14, 26, 88, 72, 72)
    text, scale = "Quibrel", 5
    left, top = 104, 22
    canvas.text(left + 2, top + 2, text, scale, hex_colour("050b18", 0.6))
    canvas.text(left, top, text, scale,
                vertical(hex_colour("ffffff"), hex_colour("a9d8f5"), top, top + 7 * scale))
    canvas.save(path)


def icon(path):
    canvas = Canvas(128, 128)
    # Two short legs under the cabinet.
    canvas.rounded_rect(28, 104, 40, 120, 3, hex_colour("2a2f3a"))
    canvas.rounded_rect(88, 104, 100, 120, 3, hex_colour("2a2f3a"))
    sx0, sy0, sx1, sy1 = television(canvas, 6, 38, 122, 110, 96)
    scale = 6
    canvas.centred_text((sx0 + sx1) / 2.0 + 1, (sy0 + sy1) / 2.0 - 3.5 * scale + 1, "Q",
                        scale, hex_colour("0b2a52", 0.5))
    canvas.centred_text((sx0 + sx1) / 2.0, (sy0 + sy1) / 2.0 - 3.5 * scale, "Q", scale,
                        hex_colour("ffffff"))
    canvas.save(path)


def heart(canvas, cx, cy, size, colour):
    """A heart size pixels wide centred on (cx, cy)."""
    def inside(x, y):
        u, v = (x - cx) / (size / 2.0) * 1.2, -(y - cy) / (size / 2.0) * 1.2
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0

    canvas.fill(inside, colour, (cx - size, cy - size, cx + size, cy + size))


def donate_button(path):
    canvas = Canvas(120, 40)
    canvas.rounded_rect(0, 0, 120, 40, 12, hex_colour("1f6e2a"))
    canvas.rounded_rect(1.5, 1.5, 118.5, 38.5, 10.5,
                        vertical(hex_colour("5cc765"), hex_colour("2c8e37"), 0, 40))
    canvas.rounded_rect(6, 3, 114, 16, 6, (1.0, 1.0, 1.0, 0.14))
    scale, heart_size, gap = 2, 13, 6
    width = text_width("Donate", scale) + 1 + gap + heart_size
    left = round((120 - width) / 2.0)
    heart(canvas, left + heart_size / 2.0, 20.5, heart_size, hex_colour("ffffff"))
    bold_text(canvas, left + heart_size + gap, 13, "Donate", scale, hex_colour("ffffff"),
              hex_colour("124a19", 0.55))
    canvas.save(path)


def credit_badge(path):
    canvas = Canvas(120, 40)
    canvas.rounded_rect(0, 0, 120, 40, 7, hex_colour("1d3f66"))
    canvas.rounded_rect(1.5, 1.5, 118.5, 38.5, 5.5,
                        vertical(hex_colour("ffffff"), hex_colour("dfe7f0"), 0, 40))
    canvas.text(round(60 - text_width("Built with", 2) / 2.0), 5, "Built with", 2,
                hex_colour("4a5b70"))
    bold_text(canvas, round(60 - (text_width("libcurl", 2) + 1) / 2.0), 22, "libcurl", 2,
              hex_colour("1d3f66"))
    canvas.save(path)


def main():
    pics = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "pics")
    os.makedirs(pics, exist_ok=True)
    logo(os.path.join(pics, "qv_logo.png"))
    icon(os.path.join(pics, "x 128.png"))
    donate_button(os.path.join(pics, "paypal.png"))
    credit_badge(os.path.join(pics, "built_w_indy.png"))


if __name__ == "__main__":
    main()
