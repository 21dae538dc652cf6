#!/usr/bin/python3
"""Writes small BMP files for the image tests, with nothing but struct.

  bmp_fixture.py mono OUT ROW...   one bit per pixel, rows from the top, "1" a black dot
                                   (palette: 0 black, 1 white, so black dots are 0 bits);
                                   --topdown stores a negative height, --sem-tamanho
                                   leaves the image-size field 0
  bmp_fixture.py rgb OUT W H V...  24 bits per pixel, grey values V row by row from the top
"""
import struct
import sys


def header(width, height, bits, palette, image, topdown, sem_tamanho):
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, -height if topdown else height, 1, bits, 0,
                       0 if sem_tamanho else len(image), 2835, 2835, len(palette) // 4, 0)
    file_header = struct.pack('<2sIHHI', b'BM', offset + len(image), 0, 0, offset)
    return file_header + info + palette + image


def mono(rows, topdown, sem_tamanho):
    width = len(rows[0])
    stride = ((width + 31) // 32) * 4
    stored = []
    for row in rows:
        bits = ''.join('0' if c == '1' else '1' for c in row)
        bits += '1' * (stride * 8 - len(bits))  # filler bits as white
        stored.append(bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8)))
    if not topdown:
        stored.reverse()
    palette = struct.pack('<BBBBBBBB', 0, 0, 0, 0, 255, 255, 255, 0)
    return header(width, len(rows), 1, palette, b''.join(stored), topdown, sem_tamanho)


def rgb(width, height, values):
    stride = ((width * 3 + 3) // 4) * 4
    rows = []
    for y in range(height):
        row = b''.join(struct.pack('<BBB', v, v, v) for v in values[y * width:(y + 1) * width])
        rows.append(row + b'\0' * (stride - len(row)))
    rows.reverse()
    return header(width, height, 24, b'', b''.join(rows), False, False)


def main(args):
    flags = [a for a in args if a.startswith('--')]
    args = [a for a in args if not a.startswith('--')]
    kind, out = args[0], args[1]
    if kind == 'mono':
        data = mono(args[2:], '--topdown' in flags, '--sem-tamanho' in flags)
    else:
        width, height = int(args[2]), int(args[3])
        data = rgb(width, height, [int(v) for v in args[4:]])
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1:])
