#!/usr/bin/env python3
"""Draws the two placeholder pictures shown for files and folders without a picture of their
own: a page (1038) and a folder (1039), 256 x 256, written as JPEG through cjpeg.

Run from this folder when the drawings change:  python3 make_placeholders.py
"""
import subprocess

SIZE = 256
WHITE = (255, 255, 255)


def canvas():
    return [[WHITE] * SIZE for _ in range(SIZE)]


def fill(img, x0, y0, x1, y1, colour, inside=lambda x, y: True):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            if inside(x, y):
                img[y][x] = colour


def page():
    img = canvas()
    left, top, right, bottom, fold = 52, 20, 204, 236, 44
    outline, paper, shade, lines = (80, 80, 80), (255, 255, 255), (200, 200, 200), (150, 150, 150)

    def on_page(x, y):
        return not (x - (right - fold) > y - top)  # the folded corner is cut away

    fill(img, left, top, right, bottom, outline, on_page)
    fill(img, left + 6, top + 6, right - 6, bottom - 6, paper,
         lambda x, y: not (x - (right - fold) > y - top - 8))
    # The fold: a triangle below the cut.
    fill(img, right - fold, top, right, top + fold, outline,
         lambda x, y: x - (right - fold) <= y - top)
    fill(img, right - fold + 6, top + 12, right - 6, top + fold - 6, shade,
         lambda x, y: x - (right - fold) <= y - top - 10)
    for i, y in enumerate(range(96, 212, 24)):
        fill(img, left + 28, y, right - 28 - (40 if i == 4 else 0), y + 10, lines)
    return img


def folder():
    img = canvas()
    edge, back, front = (150, 105, 0), (225, 170, 40), (250, 205, 80)
    fill(img, 20, 48, 116, 90, edge)
    fill(img, 26, 54, 110, 90, back)
    fill(img, 20, 76, 236, 216, edge)
    fill(img, 26, 82, 230, 210, back)
    # The front flap, slanting up to the right.
    fill(img, 32, 104, 230, 210, edge, lambda x, y: y >= 104 + (236 - x) // 24)
    fill(img, 38, 110, 224, 204, front, lambda x, y: y >= 110 + (236 - x) // 24)
    return img


def write_jpeg(img, name):
    ppm = f"P6 {SIZE} {SIZE} 255\n".encode() + bytes(c for row in img for px in row for c in px)
    jpeg = subprocess.run(["cjpeg", "-quality", "90", "-optimize"], input=ppm, capture_output=True, check=True)
    with open(name, "wb") as out:
        out.write(jpeg.stdout)


write_jpeg(page(), "placeholder_file.jpg")
write_jpeg(folder(), "placeholder_folder.jpg")
