#!/usr/bin/env python3
"""Builds the virtual PC's character shapes from Debian's console fonts.

The virtual PC needs glyphs for code page 437 in three heights: 16 lines for
VGA text, 14 lines for the monochrome adapter's 9x14 cells, and 8 lines for
the ROM graphics-mode table. It takes them from the PSF fonts of the
console-setup-linux package (public domain, see pc/fonts/FONT-LICENSE.txt), looking
each CP437 character up in the fonts' Unicode tables:

  1. the Uni2 font of the height, then the other fonts of that height in the
     package, under the character's own code point and then under close
     aliases (the filled pointers are drawn as U+25B6/U+25C0 there);
  2. for 14 and 8 lines, what is still missing is taken from the 16-line
     result, squeezed to the height (each target line ORs the lines it covers);
  3. the shades B0h-B2h and the blocks DBh-DFh are always drawn here, so that
     they tile the cell exactly as display hardware shows them.

Usage: tools/make_console_fonts.py [FONT_DIR] [OUT_DIR]
  defaults: /usr/share/consolefonts and pc/fonts/ beside this script's folder.
Writes font_8x16.cpp, font_8x14.cpp and font_8x8.cpp.
"""
import glob
import gzip
import os
import struct
import sys

# CP437 as shown on screen: the control codes have pictures too.
LOW_GLYPHS = ("\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")


def cp437_char(code):
    if code < 0x20:
        return LOW_GLYPHS[code]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


ALIASES = {
    "►": ["▶", "▸"],
    "◄": ["◀", "◂"],
    "\u00a0": [" "],
}


def load_psf(path):
    """Returns (height, glyphs, {code point: glyph index}) of a PSF1 or PSF2 font."""
    data = gzip.open(path).read()
    table = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        if mode & 2:
            pos, index = 4 + count * height, 0
            while index < count and pos + 1 < len(data):
                in_sequence = False
                while pos + 1 < len(data):
                    cp = struct.unpack_from("<H", data, pos)[0]
                    pos += 2
                    if cp == 0xFFFF:
                        break
                    if cp == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        table.setdefault(cp, index)
                index += 1
        return height, glyphs, table
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, hdr, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        if width != 8:
            raise ValueError(f"{path}: glyphs {width} dots wide")
        glyphs = [data[hdr + i * size:hdr + (i + 1) * size] for i in range(count)]
        if flags & 1:
            pos, index = hdr + count * size, 0
            while index < count and pos < len(data):
                end = data.index(b"\xff", pos)
                entry = data[pos:end].split(b"\xfe")[0].decode("utf-8", "replace")
                for ch in entry:
                    table.setdefault(ord(ch), index)
                pos, index = end + 1, index + 1
        return height, glyphs, table
    raise ValueError(f"{path}: not a PSF font")


def fonts_of_height(font_dir, height):
    paths = sorted(glob.glob(os.path.join(font_dir, f"*-VGA{height}.psf.gz")))
    first = os.path.join(font_dir, f"Uni2-VGA{height}.psf.gz")
    paths.sort(key=lambda p: (p != first, not os.path.basename(p).startswith("Full"), p))
    fonts = []
    for p in paths:
        h, glyphs, table = load_psf(p)
        if h == height:
            fonts.append((os.path.basename(p), glyphs, table))
    return fonts


def look_up(fonts, ch):
    for candidate in [ch] + ALIASES.get(ch, []):
        for _, glyphs, table in fonts:
            if ord(candidate) in table:
                return list(glyphs[table[ord(candidate)]])
    return None


def squeeze(rows16, height):
    out = []
    for r in range(height):
        lo, hi = r * 16 // height, max(r * 16 // height + 1, (r + 1) * 16 // height)
        v = 0
        for s in range(lo, hi):
            v |= rows16[s]
        out.append(v)
    return out


def blocks(code, height):
    half = height // 2
    if code == 0xB0:
        return [0x11 if r % 2 == 0 else 0x44 for r in range(height)]
    if code == 0xB1:
        return [0x55 if r % 2 == 0 else 0xAA for r in range(height)]
    if code == 0xB2:
        return [0xDD if r % 2 == 0 else 0x77 for r in range(height)]
    if code == 0xDB:
        return [0xFF] * height
    if code == 0xDC:
        return [0x00] * half + [0xFF] * (height - half)
    if code == 0xDD:
        return [0xF0] * height
    if code == 0xDE:
        return [0x0F] * height
    if code == 0xDF:
        return [0xFF] * half + [0x00] * (height - half)
    return None


def build(font_dir, height, taller=None):
    fonts = fonts_of_height(font_dir, height)
    if not fonts:
        sys.exit(f"no {height}-line fonts in {font_dir}")
    table, sources = [], {}
    for code in range(256):
        rows = blocks(code, height)
        how = "drawn"
        if rows is None and code in (0x00, 0x20, 0xFF):
            rows, how = [0] * height, "blank"
        if rows is None:
            rows = look_up(fonts, cp437_char(code))
            how = "font"
        if rows is None and taller is not None:
            rows, how = squeeze(taller[code], height), "squeezed"
        if rows is None:
            sys.exit(f"CP437 {code:02X}h not found in any {height}-line font")
        table.append(rows)
        sources[how] = sources.get(how, 0) + 1
    return table, fonts[0][0], sources


def write(out_dir, height, table, primary, sources):
    name = f"font_8x{height}"
    path = os.path.join(out_dir, f"{name}.cpp")
    how = ", ".join(f"{n} {k}" for k, n in sorted(sources.items()))
    with open(path, "w") as f:
        f.write(f"// Generated by tools/make_console_fonts.py from console-setup-linux's\n")
        f.write(f"// {primary} and its companions ({how}). Do not edit;\n")
        f.write(f"// run the script again. Public domain, see pc/fonts/FONT-LICENSE.txt.\n")
        f.write('#include "pc/fonts/fonts.h"\n\nnamespace pc {\n\n')
        f.write(f"const uint8_t {name}[256][{height}] = {{\n")
        for code, rows in enumerate(table):
            f.write("    {" + ",".join(f"0x{v:02X}" for v in rows) + f"}},  // {code:02X}h\n")
        f.write("};\n\n}  // namespace pc\n")
    print(f"{path}: {how}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    font_dir = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "pc", "fonts")
    t16, p16, s16 = build(font_dir, 16)
    write(out_dir, 16, t16, p16, s16)
    for height in (14, 8):
        t, p, s = build(font_dir, height, taller=t16)
        write(out_dir, height, t, p, s)


if __name__ == "__main__":
    main()
