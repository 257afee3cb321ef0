#!/usr/bin/env python3
# Agreement of two renderers' pictures of one scene (mesa_compare --png-dir):
# pixels both drew, pixels only one drew (the background is the first
# picture's bottom-left pixel), and the mean absolute colour difference per
# channel over the pixels both drew.
#   picture_agreement.py FIRST.png SECOND.png
# Reads 8-bit RGB or RGBA, non-interlaced PNG (what png_writer writes); any
# other or damaged file is refused with a message.
import struct
import sys
import zlib


class BadPicture(Exception):
    pass


def read(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise BadPicture(f'{path}: not a PNG file')
    pos, idat, header = 8, [], None
    while pos + 12 <= len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        if pos + 12 + n > len(data):
            raise BadPicture(f'{path}: chunk runs past the end of the file')
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            if n != 13:
                raise BadPicture(f'{path}: bad header')
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat.append(body)
        elif kind == b'IEND':
            break
    if header is None:
        raise BadPicture(f'{path}: no header')
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0 or not (0 < w <= 16384 and 0 < h <= 16384):
        raise BadPicture(f'{path}: only 8-bit RGB/RGBA non-interlaced pictures up to 16384 pixels a side')
    bpp = 3 if colour == 2 else 4
    stride = w * bpp
    try:
        raw = zlib.decompress(b''.join(idat))
    except zlib.error as e:
        raise BadPicture(f'{path}: damaged image data ({e})')
    if len(raw) != h * (1 + stride):
        raise BadPicture(f'{path}: image data is {len(raw)} bytes, not {h * (1 + stride)}')
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        if kind > 4:
            raise BadPicture(f'{path}: unknown row filter {kind}')
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows


def main(argv):
    if len(argv) != 3:
        print('usage: picture_agreement.py FIRST.png SECOND.png', file=sys.stderr)
        return 2
    try:
        wa, ha, pa, first = read(argv[1])
        wb, hb, pb, second = read(argv[2])
    except (OSError, BadPicture) as e:
        print(f'picture_agreement: {e}', file=sys.stderr)
        return 1
    if (wa, ha) != (wb, hb):
        print(f'picture_agreement: sizes differ ({wa}x{ha} and {wb}x{hb})', file=sys.stderr)
        return 1
    background = tuple(first[ha - 1][0:3])
    both = only_first = only_second = 0
    error = 0.0
    for y in range(ha):
        for x in range(wa):
            ca = first[y][x * pa:x * pa + 3]
            cb = second[y][x * pb:x * pb + 3]
            in_a, in_b = tuple(ca) != background, tuple(cb) != background
            if in_a and in_b:
                both += 1
                error += sum(abs(ca[k] - cb[k]) for k in range(3)) / 3
            elif in_a:
                only_first += 1
            elif in_b:
                only_second += 1
    drawn = both + only_first + only_second
    print(f'both {both} only-first {only_first} only-second {only_second} '
          f'coverage-agreement {both / max(drawn, 1):.4f} mean-abs-colour-error {error / max(both, 1):.3f}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
