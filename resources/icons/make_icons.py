#!/usr/bin/env python3
"""Draws the program's icons from plain shapes and writes them as .ico files of uncompressed
bitmaps: 32-bit colour with alpha and a mask for the square icons at each size, 8-bit colour
with a mask for the two 54 x 16 strips of link symbols, whose symbols lie inside the click zones
x 2-16, 20-35 and 39-53 and leave everything else transparent.

Run from this folder when the drawings change:  python3 make_icons.py
"""
import math
import struct

SAMPLES = 4  # per pixel and direction, for smooth edges


def rgba(r, g, b, a=255):
    return (r, g, b, a)


def render(size, shapes):
    """shapes: a list of (inside(u, v) -> bool, colour) over the unit square, later ones on top."""
    w, h = size
    pixels = []
    for y in range(h):
        row = []
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / w
                    v = (y + (sy + 0.5) / SAMPLES) / h
                    colour = None
                    for inside, c in shapes:
                        if inside(u, v):
                            colour = c
                    if colour:
                        a = colour[3] / 255.0
                        for i in range(3):
                            acc[i] += colour[i] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(alpha * 255)),))
        pixels.append(row)
    return pixels


# Shape helpers over the unit square.
def rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u <= x1 and y0 <= v <= y1


def frame(x0, y0, x1, y1, t):
    return lambda u, v: rect(x0, y0, x1, y1)(u, v) and not rect(x0 + t, y0 + t, x1 - t, y1 - t)(u, v)


def ellipse(cx, cy, rx, ry):
    return lambda u, v: ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, t):
    return lambda u, v: r - t <= math.hypot(u - cx, v - cy) <= r


def polygon(points):
    def inside(u, v):
        hit = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > v) != (y1 > v) and u < x0 + (v - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def both(a, b):
    return lambda u, v: a(u, v) and b(u, v)


INK = rgba(40, 40, 40)
PAPER = rgba(255, 255, 255)
SKY = rgba(150, 200, 240)
BLUE = rgba(30, 80, 160)


def program():
    # An archive card in blue holding a small picture: a hill under a sun.
    return [
        (rect(0.06, 0.06, 0.94, 0.94), BLUE),
        (rect(0.16, 0.16, 0.84, 0.84), PAPER),
        (rect(0.22, 0.22, 0.78, 0.78), SKY),
        (ellipse(0.64, 0.38, 0.09, 0.09), rgba(250, 210, 40)),
        (both(rect(0.22, 0.22, 0.78, 0.78), ellipse(0.42, 0.95, 0.42, 0.36)), rgba(60, 150, 60)),
    ]


def folder():
    body = rgba(235, 190, 70)
    edge = rgba(160, 110, 20)
    return [
        (polygon([(0.06, 0.18), (0.40, 0.18), (0.48, 0.28), (0.48, 0.34), (0.06, 0.34)]), edge),
        (rect(0.06, 0.28, 0.94, 0.86), edge),
        (rect(0.10, 0.34, 0.90, 0.82), body),
    ]


def page_outline(x0, y0, x1, y1, fold):
    outer = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    return outer


def page(x0=0.16, y0=0.04, x1=0.84, y1=0.96, fold=0.2, t=0.06):
    return [
        (page_outline(x0, y0, x1, y1, fold), INK),
        (page_outline(x0 + t, y0 + t, x1 - t, y1 - t, fold - t * 0.6), PAPER),
    ]


def file_with_people():
    # A page holding a picture of two people: heads and shoulders against a light sky.
    shapes = page()
    shapes += [
        (rect(0.26, 0.36, 0.74, 0.80), SKY),
        (ellipse(0.40, 0.50, 0.07, 0.07), rgba(200, 140, 100)),
        (both(rect(0.26, 0.36, 0.74, 0.80), ellipse(0.40, 0.80, 0.12, 0.18)), rgba(160, 40, 40)),
        (ellipse(0.60, 0.54, 0.06, 0.06), rgba(200, 140, 100)),
        (both(rect(0.26, 0.36, 0.74, 0.80), ellipse(0.60, 0.82, 0.11, 0.16)), rgba(40, 60, 150)),
    ]
    return shapes


def arrow():
    return [
        (polygon([(0.22, 0.06), (0.22, 0.80), (0.40, 0.64), (0.54, 0.94), (0.66, 0.88),
                  (0.52, 0.58), (0.76, 0.58)]), INK),
        (polygon([(0.28, 0.20), (0.28, 0.66), (0.41, 0.54), (0.56, 0.84), (0.59, 0.82),
                  (0.45, 0.52), (0.62, 0.52)]), PAPER),
    ]


def oval():
    return [(ring(0.5, 0.5, 0.42, 0.12), INK)]


def square():
    return [(frame(0.10, 0.10, 0.90, 0.90, 0.12), INK)]


# The 54 x 16 strips, drawn in pixels. Colours are palette entries.
PALETTE = [(0, 0, 0), (255, 255, 255), (40, 40, 40), (200, 30, 30), (30, 80, 160), (150, 200, 240)]
CLEAR, WHITE, DARK, RED, BLUE_I, LIGHT = range(6)


def strip_page(img, x0, y0, w, h, fold=3):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if x - (x0 + w - 1 - fold) > y - y0:
                continue  # the folded corner
            edge = x in (x0, x0 + w - 1) or y in (y0, y0 + h - 1) or x - (x0 + w - 1 - fold) == y - y0
            img[y][x] = DARK if edge else WHITE


def links_strip():
    img = [[CLEAR] * 54 for _ in range(16)]
    # Unlink: a page with a red minus, inside x 2-16.
    strip_page(img, 4, 1, 10, 14)
    for x in range(2, 16):
        for y in (11, 12):
            img[y][x] = RED
    # Open here: one page, inside x 20-35.
    strip_page(img, 23, 1, 10, 14)
    for y in (5, 8, 11):
        for x in range(25, 31):
            img[y][x] = BLUE_I
    # Open in its own window: two pages, inside x 39-53.
    strip_page(img, 40, 1, 9, 11)
    strip_page(img, 44, 4, 9, 11)
    return img


def target_strip():
    img = [[CLEAR] * 54 for _ in range(16)]
    # A drop: a point on top widening into a circle, in the middle zone only (x 20-35).
    cx, cy, r = 27.5, 10.0, 4.5
    for y in range(16):
        for x in range(20, 36):
            u, v = x + 0.5, y + 0.5
            in_circle = (u - cx) ** 2 + (v - cy) ** 2 <= r * r
            in_point = 1.0 <= v <= cy and abs(u - cx) <= (v - 1.0) * r / (cy - 1.0)
            if in_circle or in_point:
                edge_circle = (u - cx) ** 2 + (v - cy) ** 2 >= (r - 1.2) ** 2
                edge_point = v <= cy and abs(u - cx) >= (v - 1.0) * r / (cy - 1.0) - 1.2
                img[y][x] = BLUE_I if (edge_circle and in_circle and v > cy) or (in_point and edge_point) else LIGHT
    return img


def dib32(pixels):
    h, w = len(pixels), len(pixels[0])
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
    return header + colour + mask([[p[3] == 0 for p in row] for row in pixels])


def dib8(img):
    h, w = len(img), len(img[0])
    stride = (w + 3) // 4 * 4
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in PALETTE) + b'\0' * 4 * (256 - len(PALETTE))
    colour = b''.join(bytes(row) + b'\0' * (stride - w) for row in reversed(img))
    return header + palette + colour + mask([[i == CLEAR for i in row] for row in img])


def mask(clear):
    h, w = len(clear), len(clear[0])
    stride = (w + 31) // 32 * 4
    out = b''
    for row in reversed(clear):
        bits = bytearray(stride)
        for x, c in enumerate(row):
            if c:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def write_ico(path, images):
    """images: (width, height, bit count, dib bytes)."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for w, h, bits, data in images:
        out += struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    for _, _, _, data in images:
        out += data
    with open(path, 'wb') as f:
        f.write(out)


def square_icon(path, shapes, sizes):
    write_ico(path, [(s, s, 32, dib32(render((s, s), shapes))) for s in sizes])


if __name__ == '__main__':
    square_icon('program.ico', program(), (16, 32, 48))
    square_icon('folder.ico', folder(), (16, 32, 48))
    square_icon('file.ico', file_with_people(), (16, 32, 48))
    square_icon('tool_select.ico', arrow(), (16, 24, 32, 48))
    square_icon('tool_oval.ico', oval(), (16, 24, 32, 48))
    square_icon('tool_rectangle.ico', square(), (16, 24, 32, 48))
    write_ico('link_actions.ico', [(54, 16, 8, dib8(links_strip()))])
    write_ico('link_target.ico', [(54, 16, 8, dib8(target_strip()))])
