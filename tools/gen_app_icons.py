#!/usr/bin/env python3
"""Draws the game's application icon, the hero's shield and sword of the interface art
(tools/gen_ui_sprites.py), at every size a desktop asks for: the hicolor theme icons installed
with the game (dist/icons/hicolor/<N>x<N>/apps/riftguard.png) and the window icon the game sets
itself (assets/icons/riftguard.png). The shapes are vectors, so each size is drawn, not scaled.

    python3 tools/gen_app_icons.py             # writes every size
"""
import os

import gen_ui_sprites
from ui_shapes import SIZE

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
WINDOW_ICON_SIZE = 128


class ScaledCanvas(gen_ui_sprites.Canvas):
    """A canvas of `size` pixels that takes shapes drawn for the 128-pixel sprite grid."""

    def __init__(self, size):
        super().__init__(size)
        self.scale = SIZE / size

    def fill(self, shape, colour, shadow=False):
        k = self.scale
        super().fill(lambda x, y: shape(x * k, y * k) / k, colour, shadow)


def draw(size, path):
    canvas = ScaledCanvas(size)
    gen_ui_sprites.hero(canvas)
    canvas.png(path)
    print("wrote", os.path.relpath(path, ROOT))


def main():
    for size in THEME_SIZES:
        draw(size, os.path.join(ROOT, "dist", "icons", "hicolor", "%dx%d" % (size, size), "apps", "riftguard.png"))
    draw(WINDOW_ICON_SIZE, os.path.join(ROOT, "assets", "icons", "riftguard.png"))


if __name__ == "__main__":
    main()
