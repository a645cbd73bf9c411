#!/usr/bin/env python3
"""Writes a solid RAR 4 archive (format 2.9, "normal" method) of the given files.

    make_solid_rar.py OUT.rar FILE...

No free tool writes RAR, so the benchmark album is made here.  The data is
coded as RAR 2.9 LZ data that holds literals only: one Huffman table (each
byte value has an 8- or 9-bit code) written once at the start of the solid
stream, each file ending with the end-of-file code, and every later file
continuing with the same tables and window, as a solid archive does.  JPEG pages are already compressed and an archiver
finds almost no matches in them, so the decoder's work here (Huffman decoding
of literals through the sliding window, across files of one solid stream) is
the work a real solid album of scans asks of it.
"""
import os
import struct
import sys
import zlib


# Canonical Huffman code of the main table: bytes 0..254 take 8 bits (their
# own value), byte 255 and symbol 256 (end of block) take 9.
CODES = [format(b, "08b") for b in range(255)] + ["111111110"]
END_OF_FILE = "111111111" + "00"  # symbol 256; "00": next file, same tables


def table_header():
    """The LZ block header: a code-length code, then the main tables' lengths."""
    bits = "0"  # LZ block, not PPMd
    bits += "0"  # do not keep the previous tables
    # The 20-symbol code-length code: symbols 8 and 9 (lengths 8 and 9) and
    # 18 and 19 (runs of zero lengths), 2 bits each.
    lengths = [0] * 20
    lengths[8] = lengths[9] = lengths[18] = lengths[19] = 2
    bits += "".join(format(n, "04b") for n in lengths)
    # Canonical codes: 8 -> 00, 9 -> 01, 18 -> 10, 19 -> 11.
    bits += "00" * 255 + "01" * 2
    zeros = 299 + 60 + 17 + 28 - 257  # every other symbol unused
    bits += "11" + format(127, "07b")  # 19: 127 + 11 = 138 zeros
    bits += "10" + format(zeros - 138 - 3, "03b")  # 18: 3 + n zeros
    return bits


def packed_data(data, first):
    """One file's part of the solid stream, padded to a whole byte."""
    bits = (table_header() if first else "") + "".join(CODES[b] for b in data) + END_OF_FILE
    bits += "0" * (-len(bits) % 8)
    return int(bits, 2).to_bytes(len(bits) // 8, "big")


def block(head_type, flags, body):
    rest = struct.pack("<BHH", head_type, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def main():
    out, files = sys.argv[1], sys.argv[2:]
    archive = bytearray(b"Rar!\x1a\x07\x00")
    archive += block(0x73, 0x0008, b"\x00" * 6)  # archive header: solid
    for i, path in enumerate(files):
        data = open(path, "rb").read()
        packed = packed_data(data, i == 0)
        name = os.path.basename(path).encode()
        body = struct.pack("<IIBIIBBHI", len(packed), len(data), 3, zlib.crc32(data),
                           (46 << 25) | (1 << 21) | (1 << 16), 29, 0x33, len(name),
                           0o100644 << 16 | 0x20) + name
        # 0x8000: sizes follow; 0x10: continues the previous file's data;
        # 0x20 dictionary bits: 128 KB.
        flags = 0x8000 | 0x20 | (0x10 if i > 0 else 0)
        archive += block(0x74, flags, body) + packed
    archive += block(0x7B, 0x4000, b"")
    open(out, "wb").write(archive)


if __name__ == "__main__":
    main()
