#!/usr/bin/python3
"""Writes a small sample comic library, always the same, for trying the program.

    make_demo_library.py OUT_FOLDER

Series folders with cbz albums, folders of page images, multi-volume RAR
name sets (stored volumes, written here), nested series and one pack.
"""
import io
import os
import struct
import sys
import zipfile
import zlib

from PIL import Image, ImageDraw

PALETTE = [(200, 60, 60), (60, 140, 200), (90, 170, 90), (210, 170, 50), (150, 90, 190),
           (230, 120, 40), (60, 170, 170), (120, 120, 120)]


def page(title, number, colour, size=(400, 600)):
    img = Image.new("RGB", size, (245, 240, 225))
    d = ImageDraw.Draw(img)
    w, h = size
    if number == 0:
        d.rectangle([0, 0, w, h], fill=colour)
        d.rectangle([20, 20, w - 20, 120], fill=(250, 250, 250))
        d.text((34, 50), title, fill=(0, 0, 0))
        d.ellipse([w // 4, h // 3, 3 * w // 4, h // 3 + w // 2], fill=(255, 230, 120), outline=(0, 0, 0))
    else:
        for r in range(3):
            for c in range(2):
                x0, y0 = 15 + c * (w - 30) // 2, 15 + r * (h - 30) // 3
                d.rectangle([x0 + 4, y0 + 4, x0 + (w - 30) // 2 - 4, y0 + (h - 30) // 3 - 4],
                            outline=(0, 0, 0), width=3,
                            fill=tuple(min(255, v + 60 + 10 * (r + c)) for v in colour))
        d.text((w - 60, h - 14), "p. %d" % number, fill=(0, 0, 0))
    out = io.BytesIO()
    img.save(out, "JPEG", quality=80)
    return out.getvalue()


def pages(title, count, colour):
    return [("%03d.jpg" % i, page(title, i, colour)) for i in range(count)]


def write_cbz(path, entries):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            z.writestr(info, data)


def write_folder(path, entries):
    os.makedirs(path, exist_ok=True)
    for name, data in entries:
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


def rar_header(head_type, flags, body):
    size = 7 + len(body)
    head = struct.pack("<BHH", head_type, flags, size) + body
    crc = zlib.crc32(head) & 0xFFFF
    return struct.pack("<H", crc) + head


def write_rar_volumes(paths, volumes):
    """RAR 4 volumes holding whole stored files (no file spans two volumes)."""
    for vol_index, (path, entries) in enumerate(zip(paths, volumes)):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        out = bytearray(b"Rar!\x1a\x07\x00")
        main_flags = 0x0001 | 0x0010  # volume, new volume naming
        if vol_index == 0:
            main_flags |= 0x0100  # first volume
        out += rar_header(0x73, main_flags, b"\x00" * 6)
        for name, data in entries:
            raw_name = name.encode("utf-8")
            body = struct.pack("<IIBIIBBHI", len(data), len(data), 0, zlib.crc32(data),
                               0x50210000, 20, 0x30, len(raw_name), 0x20) + raw_name
            out += rar_header(0x74, 0x8000, body)
            out += data
        end_flags = 0x0001 if vol_index < len(paths) - 1 else 0
        out += rar_header(0x7B, end_flags, b"")
        with open(path, "wb") as f:
            f.write(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    colours = iter(PALETTE * 10)
    for n in range(1, 5):
        write_cbz(os.path.join(root, "Orion", "Orion - Tome %d.cbz" % n), pages("Orion %d" % n, 8, next(colours)))
    for n in range(1, 3):
        write_folder(os.path.join(root, "Vega", "Vega %d" % n), pages("Vega %d" % n, 6, next(colours)))
    # Nested series: each cycle is a Series of its own, or one Series with
    # "Series = root folders".
    for cycle in (1, 2):
        for n in (1, 2):
            write_cbz(os.path.join(root, "Les Mondes", "Cycle %d" % cycle, "Monde %d.%d.cbz" % (cycle, n)),
                      pages("Monde %d.%d" % (cycle, n), 6, next(colours)))
    # Multi-volume RAR sets, both naming schemes.
    colour = next(colours)
    p = pages("Nova", 9, colour)
    write_rar_volumes([os.path.join(root, "Nova", "Nova.part%d.rar" % i) for i in (1, 2, 3)],
                      [p[0:3], p[3:6], p[6:9]])
    colour = next(colours)
    p = pages("Altair", 6, colour)
    write_rar_volumes([os.path.join(root, "Altair", "Altair.rar"), os.path.join(root, "Altair", "Altair.r00")],
                      [p[0:3], p[3:6]])
    # A pack: one archive, one inner folder per album.
    entries = []
    for t in (1, 2, 3):
        entries += [("Sirius %d/%s" % (t, name), data) for name, data in pages("Sirius %d" % t, 5, next(colours))]
    write_cbz(os.path.join(root, "Sirius", "Sirius integrale.cbz"), entries)
    print(root)


if __name__ == "__main__":
    main()
