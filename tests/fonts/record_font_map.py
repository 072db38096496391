#!/usr/bin/env python3
# Records the Unicode code points a Linux console font (.psf or .psf.gz,
# PSF 1 or 2) has glyphs for, as the font's Unicode table lists them: one
# hexadecimal code point a line, after a header line naming the font and
# the Debian package (with its version) it came from. The glyph fallback
# tests read these lists.
# Usage: record_font_map.py FONT > tests/fonts/NAME.txt
import gzip
import subprocess
import sys


def code_points(data):
    points = set()
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        if not mode & 0x06:
            raise SystemExit("the font has no Unicode table")
        table = data[4 + count * size:]
        at = 0
        for _ in range(count):
            in_sequence = False
            while True:
                value = int.from_bytes(table[at:at + 2], "little")
                at += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    points.add(value)
        return points
    if data[:4] == b"\x72\xb5\x4a\x86":
        header = [int.from_bytes(data[i:i + 4], "little") for i in range(4, 32, 4)]
        _, header_size, flags, count, glyph_size, _, _ = header
        if not flags & 0x01:
            raise SystemExit("the font has no Unicode table")
        table = data[header_size + count * glyph_size:]
        at = 0
        for _ in range(count):
            end = table.index(b"\xff", at)
            entry = table[at:end]
            at = end + 1
            # Single characters come before the first 0xFE (sequences).
            single = entry.split(b"\xfe")[0]
            points.update(ord(c) for c in single.decode("utf-8"))
        return points
    raise SystemExit("not a PSF font")


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    package = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True).stdout.split(":")[0]
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                             text=True).stdout if package else ""
    name = path.rsplit("/", 1)[-1]
    print(f"# {name} from Debian's {package or 'unknown package'} {version}".rstrip())
    for point in sorted(code_points(data)):
        print(f"{point:04X}")


main()
