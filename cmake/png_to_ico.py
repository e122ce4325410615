#!/usr/bin/env python3
"""Wraps one PNG image (at most 256 x 256) into a Windows icon file that holds it as is.
   png_to_ico.py <in.png> <out.ico>"""
import struct
import sys

png = open(sys.argv[1], "rb").read()
if png[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("png_to_ico.py: %s is not a PNG image" % sys.argv[1])
width, height = struct.unpack(">II", png[16:24])
if width > 256 or height > 256:
    sys.exit("png_to_ico.py: %s is larger than 256 x 256" % sys.argv[1])
# Header: reserved, type 1 (icon), one image; then its entry, where 0 stands for 256.
header = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
with open(sys.argv[2], "wb") as out:
    out.write(header + entry + png)
