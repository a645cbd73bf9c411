#!/usr/bin/python3
"""Draws the pictures of HTML listings into data/img/.

fond.jpg       the page background, a pale paper tile
Banniere.jpg   the banner at the top of a listing
red_tray.jpg   the bar behind menus (red)
blue_tray.jpg  the bar behind Series and CD titles (dark blue)
flocon.gif     one snowflake, transparent around it

Run it again after changing a drawing; the pictures are committed.
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "img")
os.makedirs(out, exist_ok=True)
rnd = random.Random(1963)

# Paper: cream with a faint grain, tiles seamlessly (grain only).
fond = Image.new("RGB", (128, 128), (250, 247, 236))
px = fond.load()
for y in range(128):
    for x in range(128):
        d = rnd.randint(-5, 5)
        r, g, b = px[x, y]
        px[x, y] = (r + d, g + d, b + d - 2)
fond = fond.filter(ImageFilter.SMOOTH)
fond.save(os.path.join(out, "fond.jpg"), quality=85)


def gradient_bar(top, bottom, w=850, h=19):
    bar = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(bar)
    for y in range(h):
        t = y / (h - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        d.line([(0, y), (w, y)], fill=c)
    return bar


gradient_bar((230, 90, 90), (150, 25, 25)).save(os.path.join(out, "red_tray.jpg"), quality=90)
gradient_bar((40, 40, 170), (0, 0, 90)).save(os.path.join(out, "blue_tray.jpg"), quality=90)

# Banner: a row of comic-book panels in warm colours with speech bubbles.
w, h = 850, 120
ban = Image.new("RGB", (w, h), (255, 228, 147))
d = ImageDraw.Draw(ban)
colours = [(204, 51, 51), (39, 45, 153), (252, 241, 181), (0, 102, 204), (255, 160, 60)]
x = 10
i = 0
while x < w - 40:
    pw = rnd.randint(90, 170)
    pw = min(pw, w - 10 - x)
    d.rectangle([x, 10, x + pw, h - 10], fill=colours[i % len(colours)], outline=(0, 0, 0), width=3)
    cx, cy = x + pw // 2, 45
    d.ellipse([cx - pw // 3, cy - 18, cx + pw // 3, cy + 18], fill=(255, 255, 255), outline=(0, 0, 0), width=2)
    d.polygon([(cx - 6, cy + 16), (cx + 6, cy + 16), (cx - 12, cy + 34)], fill=(255, 255, 255), outline=(0, 0, 0))
    for k in range(3):
        d.line([(cx - pw // 5, cy - 6 + 6 * k), (cx + pw // 5, cy - 6 + 6 * k)], fill=(60, 60, 60), width=2)
    x += pw + 8
    i += 1
ban.save(os.path.join(out, "Banniere.jpg"), quality=90)

# Snowflake: six arms with side branches, white on a transparent background.
s = 17
flake = Image.new("RGBA", (s, s), (0, 0, 0, 0))
d = ImageDraw.Draw(flake)
c = s // 2
for k in range(6):
    a = math.pi / 3 * k
    ex, ey = c + 7 * math.cos(a), c + 7 * math.sin(a)
    d.line([(c, c), (ex, ey)], fill=(255, 255, 255, 255), width=1)
    for side in (-1, 1):
        bx, by = c + 4 * math.cos(a), c + 4 * math.sin(a)
        b = a + side * math.pi / 4
        d.line([(bx, by), (bx + 3 * math.cos(b), by + 3 * math.sin(b))], fill=(255, 255, 255, 255), width=1)
pal = Image.new("P", (s, s), 0)
pal.putpalette([0, 0, 0, 255, 255, 255, 200, 220, 255] + [0, 0, 0] * 253)
pp = pal.load()
fp = flake.load()
for y in range(s):
    for x in range(s):
        if fp[x, y][3] > 0:
            pp[x, y] = 1
pal.save(os.path.join(out, "flocon.gif"), transparency=0)
