#!/usr/bin/python3
"""A small ESC/POS decoder for the receipt printer tests, written from the published
ESC/POS command reference: it reads the bytes a printer would receive and prints them
back as a JSON list of items, one per text run or command:

  {"k": "text", "v": "..."}                    printable bytes (latin-1)
  {"k": "lf"} / {"k": "cr"}                    line feed, carriage return
  {"k": "font", "bold":, "underline":, "double_width":, "double_height":, "font_b":}
                                               ESC ! n (print mode)
  {"k": "cmd", "name": "ESC a", "args": [..]}  any other known command with its parameters
  {"k": "barcode", "system": m, "data": hex, "width": w, "height": h, "hri": p}
  {"k": "qr", "model": n, "module": n, "level": "L|M|Q|H", "data": hex}
  {"k": "column_image", "rows": ["0101...", ...]}  consecutive ESC * bit images, as dots
  {"k": "raster", "width": w, "height": h, "rows": [...]}  GS 8 L / GS ( L raster data
  {"k": "unknown", "byte": b}

Usage: escpos_decoder.py FILE
"""
import json
import sys


class Decoder:
    def __init__(self, data):
        self.d = data
        self.i = 0
        self.out = []
        self.text = bytearray()
        self.bar = {'width': 3, 'height': 162, 'hri': 0}  # printer defaults
        self.qr = {'model': 2, 'module': 3, 'level': 'L', 'data': ''}
        self.bands = []  # ESC * bands not yet emitted: lists of 24-dot columns

    def take(self, n):
        chunk = self.d[self.i:self.i + n]
        if len(chunk) < n:
            raise ValueError('truncated command at %d' % self.i)
        self.i += n
        return chunk

    def flush_text(self):
        if self.text:
            self.out.append({'k': 'text', 'v': self.text.decode('latin-1')})
            self.text = bytearray()

    def flush_image(self):
        if not self.bands:
            return
        rows = []
        for columns, dots in self.bands:
            for y in range(dots):
                rows.append(''.join('1' if col[y] else '0' for col in columns))
        self.out.append({'k': 'column_image', 'rows': rows})
        self.bands = []

    def emit(self, item):
        self.flush_text()
        if item['k'] not in ('lf',) and not (item['k'] == 'cmd' and item['name'] == 'ESC 3'):
            self.flush_image()
        self.out.append(item)

    def cmd(self, name, nargs):
        self.emit({'k': 'cmd', 'name': name, 'args': list(self.take(nargs))})

    def esc(self):
        c = self.take(1)[0]
        if c == 0x21:
            n = self.take(1)[0]
            self.emit({'k': 'font', 'font_b': bool(n & 1), 'bold': bool(n & 8), 'double_height': bool(n & 16),
                       'double_width': bool(n & 32), 'underline': bool(n & 128)})
        elif c == 0x2A:  # ESC * m nL nH d1..dk: bit image in columns
            m, nl, nh = self.take(3)
            n = nl + nh * 256
            per = 3 if m in (32, 33) else 1
            raw = self.take(n * per)
            columns = []
            for x in range(n):
                col = []
                for b in raw[x * per:(x + 1) * per]:
                    col.extend(bool(b & (0x80 >> bit)) for bit in range(8))
                columns.append(col)
            self.flush_text()
            self.bands.append((columns, per * 8))
        elif c in (0x40, 0x32, 0x0C, 0x4C, 0x53, 0x34, 0x35, 0x0F, 0x48, 0x46, 0x47, 0x77, 0x6D, 0x69):
            names = {0x40: 'ESC @', 0x32: 'ESC 2', 0x0C: 'ESC FF', 0x4C: 'ESC L', 0x53: 'ESC S'}
            self.emit({'k': 'cmd', 'name': names.get(c, 'ESC %02X' % c), 'args': []})
        elif c in (0x33, 0x61, 0x45, 0x2D, 0x74, 0x4D, 0x54, 0x47, 0x64, 0x56, 0x76, 0x80):
            names = {0x33: 'ESC 3', 0x61: 'ESC a', 0x45: 'ESC E', 0x2D: 'ESC -', 0x74: 'ESC t', 0x4D: 'ESC M',
                     0x54: 'ESC T', 0x64: 'ESC d'}
            self.cmd(names.get(c, 'ESC %02X' % c), 1)
        elif c == 0x70:
            self.cmd('ESC p', 3)
        elif c == 0x57:
            self.cmd('ESC W', 8)
        elif c == 0x28 and self.d[self.i:self.i + 1] == b'A':
            self.take(1)
            pl, ph = self.take(2)
            self.emit({'k': 'cmd', 'name': 'ESC ( A', 'args': list(self.take(pl + ph * 256))})
        else:
            self.emit({'k': 'unknown', 'byte': 0x1B})
            self.i -= 1

    def gs_paren_k(self):
        pl, ph = self.take(2)
        body = self.take(pl + ph * 256)
        cn, fn, params = body[0], body[1], body[2:]
        if cn != 0x31:
            self.emit({'k': 'cmd', 'name': 'GS ( k', 'args': list(body)})
            return
        if fn == 0x41:
            self.qr['model'] = params[0] - 0x30
        elif fn == 0x43:
            self.qr['module'] = params[0]
        elif fn == 0x45:
            self.qr['level'] = 'LMQH'[params[0] - 0x30]
        elif fn == 0x50:
            self.qr['data'] = bytes(params[1:]).hex()
        elif fn == 0x51:
            self.emit(dict(k='qr', **self.qr))

    def graphics(self, body):
        # m=0x30; fn 0x70 stores raster graphics in the print buffer, 0x43 defines a logo,
        # 0x32 prints the buffer, 0x45 prints a logo, 0x42 erases one
        fn = body[1]
        if fn in (0x70, 0x43):
            # 0x70: a bx by c xL xH yL yH d...; 0x43: a kc1 kc2 b xL xH yL yH c d...
            head, rest = body[2:6], body[6:]
            w = rest[0] + rest[1] * 256
            h = rest[2] + rest[3] * 256
            raw = rest[4:] if fn == 0x70 else rest[5:]
            per = (w + 7) // 8
            rows = []
            for y in range(h):
                line = raw[y * per:(y + 1) * per]
                rows.append(''.join(format(b, '08b') for b in line)[:w])
            self.emit({'k': 'raster', 'fn': fn, 'head': list(head), 'width': w, 'height': h, 'rows': rows,
                       'extra': len(raw) - per * h})
        else:
            self.emit({'k': 'cmd', 'name': 'GS ( L', 'args': list(body)})

    def gs(self):
        c = self.take(1)[0]
        if c == 0x6B:  # GS k m
            m = self.take(1)[0]
            if m <= 6:
                end = self.d.index(b'\0', self.i)
                data = self.take(end - self.i)
                self.take(1)
            else:
                n = self.take(1)[0]
                data = self.take(n)
            self.emit(dict(k='barcode', system=m, data=bytes(data).hex(), **self.bar))
        elif c in (0x77, 0x68, 0x48):
            key = {0x77: 'width', 0x68: 'height', 0x48: 'hri'}[c]
            self.bar[key] = self.take(1)[0]
            self.flush_text()
        elif c == 0x28:
            kind = self.take(1)[0]
            if kind == 0x6B:
                self.gs_paren_k()
            else:
                pl, ph = self.take(2)
                self.graphics(self.take(pl + ph * 256))
        elif c == 0x38:  # GS 8 L p1 p2 p3 p4 m fn ...
            self.take(1)
            p = self.take(4)
            self.graphics(self.take(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24))
        elif c in (0x21, 0x42, 0x49):
            self.cmd({0x21: 'GS !', 0x42: 'GS B', 0x49: 'GS I'}[c], 1)
        elif c == 0x56:
            m = self.take(1)[0]
            self.emit({'k': 'cmd', 'name': 'GS V', 'args': [m] + (list(self.take(1)) if m in (65, 66) else [])})
        else:
            self.emit({'k': 'unknown', 'byte': 0x1D})
            self.i -= 1

    def run(self):
        while self.i < len(self.d):
            b = self.take(1)[0]
            if b == 0x1B:
                self.esc()
            elif b == 0x1D:
                self.gs()
            elif b == 0x1C:  # FS p n m / FS q
                c = self.take(1)[0]
                self.cmd('FS p' if c == 0x70 else 'FS %02X' % c, 2 if c == 0x70 else 0)
            elif b == 0x10:  # DLE EOT n
                self.take(1)
                self.cmd('DLE EOT', 1)
            elif b == 0x0A:
                self.emit({'k': 'lf'})
            elif b == 0x0D:
                self.emit({'k': 'cr'})
            elif b >= 0x20 or b in (0x09,):
                self.flush_image()
                self.text.append(b)
            else:
                self.emit({'k': 'unknown', 'byte': b})
        self.flush_text()
        self.flush_image()
        return self.out


if __name__ == '__main__':
    with open(sys.argv[1], 'rb') as f:
        print(json.dumps(Decoder(f.read()).run()))
