#!/usr/bin/python3
"""Draws the program's icons (the program and the album families) into
data/icons/hicolor/<size>x<size>/apps/ at the theme sizes.  Run it again only
to change the pictures; the PNG files are kept in the repository.  With
arguments, draws only the families named (e.g. "7z tar")."""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons", "hicolor")
SIZES = (16, 24, 32, 48, 64, 128, 256)
BIG = 512

# Family colours, as the association window shows them.
FAMILIES = {
    "zip": (0xF4, 0x84, 0x53),
    "rar": (0xFE, 0xD6, 0x5A),
    "ace": (0xDE, 0xFE, 0x01),
    "pdf": (0x93, 0xFE, 0x01),
    "7z": (0xC8, 0x9C, 0xFF),
    "tar": (0xFF, 0xA8, 0xD0),
}


def font(px):
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                 "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, px)
    return ImageFont.load_default()


def page(d, box, paper=(250, 248, 240)):
    x0, y0, x1, y1 = box
    fold = (x1 - x0) // 4
    d.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)],
              fill=paper, outline=(40, 40, 40), width=BIG // 40)
    d.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)],
              fill=(200, 200, 200), outline=(40, 40, 40), width=BIG // 60)


def panels(d, box, colours):
    """Three comic panels inside a page."""
    x0, y0, x1, y1 = box
    gap = BIG // 40
    h = (y1 - y0 - 2 * gap) // 3
    for i, c in enumerate(colours):
        top = y0 + i * (h + gap)
        d.rectangle([x0, top, x1, top + h], fill=c, outline=(30, 30, 30), width=BIG // 80)


def program_icon():
    img = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # An open album: two pages and a spine.
    d.rounded_rectangle([20, 70, BIG - 20, BIG - 50], radius=40, fill=(25, 25, 35))
    page(d, (44, 92, BIG // 2 - 6, BIG - 74))
    page(d, (BIG // 2 + 6, 92, BIG - 44, BIG - 74))
    panels(d, (70, 150, BIG // 2 - 40, BIG - 100), [(240, 190, 60), (90, 160, 230), (220, 110, 110)])
    panels(d, (BIG // 2 + 30, 150, BIG - 80, BIG - 100), [(120, 200, 120), (180, 130, 220), (240, 190, 60)])
    # A speech bubble over the right page.
    d.ellipse([BIG // 2 - 10, 10, BIG - 10, 190], fill=(255, 255, 255), outline=(30, 30, 30), width=12)
    d.polygon([(BIG // 2 + 60, 170), (BIG // 2 + 20, 240), (BIG // 2 + 120, 180)], fill=(255, 255, 255))
    d.text((3 * BIG // 4 - 10, 100), "MZ", font=font(96), fill=(200, 40, 40), anchor="mm")
    return img


def family_icon(name, colour):
    img = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    page(d, (70, 20, BIG - 70, BIG - 20))
    panels(d, (110, 90, BIG - 110, BIG - 190), [(200, 200, 210), colour, (200, 200, 210)])
    # The family's band across the foot of the page.
    d.rectangle([40, BIG - 180, BIG - 40, BIG - 50], fill=colour, outline=(30, 30, 30), width=12)
    d.text((BIG // 2, BIG - 115), name.upper(), font=font(110), fill=(20, 20, 20), anchor="mm")
    return img


def save_all(img, name):
    for s in SIZES:
        folder = os.path.join(ROOT, "%dx%d" % (s, s), "apps")
        os.makedirs(folder, exist_ok=True)
        img.resize((s, s), Image.LANCZOS).save(os.path.join(folder, name + ".png"), optimize=True)


def main():
    wanted = sys.argv[1:]
    if not wanted:
        save_all(program_icon(), "mxzzuvariru")
    for name, colour in FAMILIES.items():
        if not wanted or name in wanted:
            save_all(family_icon(name, colour), "mxzzuvariru-" + name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
