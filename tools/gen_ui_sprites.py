#!/usr/bin/env python3
"""Draws the interface sprites (coins, gems, upgrade icons, the guide finger, locks) as anti-aliased
vector shapes and writes them as PNG files into assets/Atlas/UI/. Only the standard library: shapes
are signed distance functions, PNG bytes are written with zlib.

    python3 tools/gen_ui_sprites.py            # writes every sprite
"""
import math
import os
import sys

from ui_shapes import ATLAS_UI, SIZE, box, circle, grow, polygon, ring, segment, subtract, union, write_png

OUT = ATLAS_UI


def hex_rgba(text):
    text = text.lstrip("#")
    if len(text) == 6:
        text += "FF"
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in range(0, 8, 2))


# ---- canvas ----------------------------------------------------------------------------------------
class Canvas:
    def __init__(self, size=SIZE):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def fill(self, shape, colour, shadow=False):
        r, g, b, a = hex_rgba(colour) if isinstance(colour, str) else colour
        for y in range(self.size):
            row = self.px[y]
            for x in range(self.size):
                d = shape(x + 0.5, y + 0.5)
                if d > 1.0:
                    continue
                cover = max(0.0, min(1.0, 0.5 - d)) * a
                if cover <= 0.0:
                    continue
                dr, dg, db, da = row[x]
                out_a = cover + da * (1.0 - cover)
                if out_a <= 0.0:
                    continue
                row[x] = ((r * cover + dr * da * (1.0 - cover)) / out_a, (g * cover + dg * da * (1.0 - cover)) / out_a,
                          (b * cover + db * da * (1.0 - cover)) / out_a, out_a)

    def outlined(self, shape, colour, outline="#3A2A10", width=6.0):
        self.fill(grow(shape, width), outline)
        self.fill(shape, colour)

    def png(self, path):
        # PNG rows run top to bottom; shapes are drawn with y down, as the file stores them.
        rows = (bytes(round(v * 255) for p in row for v in p) for row in self.px)
        write_png(path, self.size, self.size, rows)


# ---- sprites ---------------------------------------------------------------------------------------
OUTLINE = "#2B1D0E"


def coin():
    c = Canvas()
    c.fill(circle(64, 68, 56), "#00000055")
    c.fill(circle(64, 62, 56), "#C58C00")
    c.fill(circle(64, 58, 52), "#FFC83D")
    c.fill(ring(64, 58, 38, 6), "#E0A21A")
    star = [(64 + math.cos(math.radians(-90 + i * 36)) * (24 if i % 2 == 0 else 10),
             58 + math.sin(math.radians(-90 + i * 36)) * (24 if i % 2 == 0 else 10)) for i in range(10)]
    c.fill(polygon(star), "#FFF2B8")
    c.fill(box(44, 34, 14, 5, 5, -35), "#FFFFFFAA")
    return c


def gem():
    c = Canvas()
    outer = [(64, 118), (14, 50), (36, 16), (92, 16), (114, 50)]
    c.fill(polygon([(x, y + 4) for x, y in outer]), "#00000055")
    c.fill(grow(polygon(outer), 4), "#1A5E9E")
    c.fill(polygon(outer), "#3FD8F2")
    c.fill(polygon([(14, 50), (114, 50), (92, 16), (36, 16)]), "#8BEBFF")
    c.fill(polygon([(36, 16), (50, 50), (64, 16)]), "#D4F9FF")
    c.fill(polygon([(64, 16), (78, 50), (92, 16)]), "#B5F3FF")
    c.fill(polygon([(50, 50), (64, 118), (78, 50)]), "#6FE4FA")
    return c


def machine():
    c = Canvas()
    c.fill(box(64, 104, 44, 12, 10), "#2B1D0E")
    c.fill(box(64, 100, 40, 9, 8), "#8B6A3E")
    c.fill(ring(64, 60, 34, 16), "#2B1D0E")
    c.fill(ring(64, 60, 34, 10), "#B26BFF")
    c.fill(circle(64, 60, 26), "#5A1F9E")
    c.fill(circle(64, 60, 16), "#E39BFF")
    c.fill(circle(58, 54, 6), "#FFFFFFCC")
    return c


def land():
    c = Canvas()
    top = [(64, 22), (118, 54), (64, 86), (10, 54)]
    c.fill(grow(polygon([(10, 54), (64, 86), (118, 54), (118, 74), (64, 106), (10, 74)]), 4), OUTLINE)
    c.fill(polygon([(10, 54), (64, 86), (64, 106), (10, 74)]), "#8B5A2B")
    c.fill(polygon([(64, 86), (118, 54), (118, 74), (64, 106)]), "#6E4420")
    c.fill(grow(polygon(top), 4), OUTLINE)
    c.fill(polygon(top), "#6FD16A")
    c.fill(polygon([(64, 30), (104, 54), (64, 78), (24, 54)]), "#8BE27F")
    c.fill(box(64, 40, 5, 14, 3), OUTLINE)
    c.fill(polygon([(66, 26), (88, 34), (66, 42)]), "#FF5F5F")
    return c


def merge():
    c = Canvas()
    for cx, cy in ((30, 34), (98, 34), (64, 100)):
        c.fill(circle(cx, cy, 20), OUTLINE)
        c.fill(circle(cx, cy, 15), "#B26BFF")
    arrow = union(segment(38, 42, 58, 62, 6), segment(90, 42, 70, 62, 6), segment(64, 62, 64, 76, 6))
    c.fill(grow(arrow, 3), OUTLINE)
    c.fill(arrow, "#FFFFFF")
    c.fill(grow(circle(64, 64, 12), 3), OUTLINE)
    c.fill(circle(64, 64, 12), "#FFC83D")
    return c


def income():
    c = Canvas()
    for i, y in enumerate((98, 82, 66)):
        c.fill(box(52, y, 38, 11, 10), OUTLINE)
        c.fill(box(52, y - 1, 34, 8, 7), "#FFC83D" if i % 2 == 0 else "#F2B21E")
    shaft = segment(100, 100, 100, 40, 9)
    head = polygon([(100, 12), (124, 44), (76, 44)])
    c.fill(grow(union(shaft, head), 4), OUTLINE)
    c.fill(union(shaft, head), "#4CD964")
    return c


def finger():
    c = Canvas()
    # A hand pointing up; the tip of the index finger is the top centre of the picture.
    index = segment(64, 16, 64, 72, 13)
    palm = box(72, 92, 30, 26, 16)
    knuckles = union(segment(80, 66, 80, 80, 11), segment(96, 70, 96, 84, 10))
    thumb = segment(42, 78, 52, 100, 11)
    hand = union(index, palm, knuckles, thumb)
    c.fill(grow(hand, 6), "#2B1D0E")
    c.fill(hand, "#FFFFFF")
    c.fill(box(74, 120, 28, 6, 4), "#2B1D0E")
    c.fill(segment(58, 24, 58, 44, 3), "#DDE6FF")
    return c


def lock():
    c = Canvas()
    shackle = ring(64, 50, 26, 12)
    c.fill(grow(subtract(shackle, box(64, 84, 60, 30)), 4), OUTLINE)
    c.fill(subtract(shackle, box(64, 84, 60, 30)), "#C9D3F2")
    body = box(64, 84, 40, 32, 10)
    c.fill(grow(body, 5), OUTLINE)
    c.fill(body, "#FFB500")
    c.fill(circle(64, 80, 8), OUTLINE)
    c.fill(box(64, 94, 4, 10, 2), OUTLINE)
    return c


def hero(c=None):
    c = c or Canvas()
    shield = polygon([(64, 118), (18, 86), (18, 26), (64, 12), (110, 26), (110, 86)])
    c.fill(grow(shield, 5), OUTLINE)
    c.fill(shield, "#3D7BFF")
    c.fill(polygon([(64, 104), (30, 80), (30, 34), (64, 24)]), "#6E9DFF")
    sword = union(segment(64, 28, 64, 86, 7), segment(46, 84, 82, 84, 6), segment(64, 86, 64, 102, 5))
    c.fill(grow(sword, 4), OUTLINE)
    c.fill(sword, "#FFFFFF")
    return c


def skill():
    c = Canvas()
    for k in range(3):
        a = math.radians(k * 120)
        blade = polygon([(64 + math.cos(a) * 10, 64 + math.sin(a) * 10),
                         (64 + math.cos(a + 0.35) * 56, 64 + math.sin(a + 0.35) * 56),
                         (64 + math.cos(a + 1.15) * 40, 64 + math.sin(a + 1.15) * 40)])
        c.fill(grow(blade, 4), OUTLINE)
        c.fill(blade, "#FFFFFF")
    c.fill(grow(circle(64, 64, 14), 4), OUTLINE)
    c.fill(circle(64, 64, 14), "#FF5F00")
    return c


def play():
    c = Canvas()
    c.fill(grow(box(64, 64, 52, 40, 14), 4), OUTLINE)
    c.fill(box(64, 64, 52, 40, 14), "#FFFFFF")
    c.fill(polygon([(50, 40), (90, 64), (50, 88)]), "#2FA84A")
    return c


def arrow_up():
    c = Canvas()
    shape = union(polygon([(64, 10), (114, 62), (84, 62), (84, 116), (44, 116), (44, 62), (14, 62)]))
    c.fill(grow(shape, 5), OUTLINE)
    c.fill(shape, "#FFFFFF")
    return c


def map_icon():
    c = Canvas()
    # A folded map in three panels, with a dashed route to a red mark.
    panels = [[(12, 26), (48, 14), (48, 104), (12, 116)], [(48, 14), (80, 26), (80, 116), (48, 104)],
              [(80, 26), (116, 14), (116, 104), (80, 116)]]
    c.fill(grow(union(*[polygon(p) for p in panels]), 5), OUTLINE)
    for panel, colour in zip(panels, ("#F3E3B5", "#E2CC92", "#F3E3B5")):
        c.fill(polygon(panel), colour)
    for x, y in ((26, 92), (38, 80), (52, 72), (66, 66), (80, 58)):
        c.fill(circle(x, y, 4), "#8B5A2B")
    c.fill(segment(88, 36, 104, 52, 5), "#E53935")
    c.fill(segment(104, 36, 88, 52, 5), "#E53935")
    return c


def arrow_right():
    c = Canvas()
    shape = polygon([(118, 64), (66, 14), (66, 44), (10, 44), (10, 84), (66, 84), (66, 114)])
    c.fill(grow(shape, 5), OUTLINE)
    c.fill(shape, "#7CE36B")
    return c


def sparkle():
    c = Canvas(64)
    star = [(32 + math.cos(math.radians(-90 + i * 45)) * (30 if i % 2 == 0 else 7),
             32 + math.sin(math.radians(-90 + i * 45)) * (30 if i % 2 == 0 else 7)) for i in range(8)]
    c.fill(polygon(star), "#FFFFFF")
    c.fill(circle(32, 32, 8), "#FFFFFF")
    return c


def power():
    c = Canvas()
    blade = polygon([(64, 6), (78, 24), (76, 84), (52, 84), (50, 24)])
    guard = box(64, 88, 34, 8, 6)
    grip = box(64, 106, 8, 14, 4)
    pommel = circle(64, 120, 8)
    c.fill(grow(union(blade, guard, grip, pommel), 5), OUTLINE)
    c.fill(blade, "#DDE6FF")
    c.fill(polygon([(64, 10), (76, 26), (74, 82), (64, 82)]), "#B5C2E0")
    c.fill(guard, "#FFB500")
    c.fill(grip, "#8B5A2B")
    c.fill(pommel, "#FFB500")
    return c


def defence():
    c = Canvas()
    shield = polygon([(64, 120), (16, 84), (16, 24), (64, 8), (112, 24), (112, 84)])
    c.fill(grow(shield, 5), OUTLINE)
    c.fill(shield, "#B5B5B5")
    c.fill(polygon([(64, 106), (28, 78), (28, 32), (64, 20), (100, 32), (100, 78)]), "#3D7BFF")
    c.fill(box(64, 62, 6, 34, 3), "#DDE6FF")
    c.fill(box(64, 56, 26, 6, 3), "#DDE6FF")
    return c


def health():
    c = Canvas()
    heart = union(circle(42, 46, 30), circle(86, 46, 30), polygon([(14, 56), (114, 56), (64, 116)]))
    c.fill(grow(heart, 5), OUTLINE)
    c.fill(heart, "#FF4949")
    c.fill(box(40, 38, 10, 6, 5, -40), "#FFFFFFAA")
    return c


SPRITES = {
    "icon_power": power, "icon_defence": defence, "icon_health": health,
    "coin_32": coin, "coin_02": gem, "icon_machine": machine, "icon_land": land, "icon_merge": merge,
    "icon_income": income, "finger": finger, "lock": lock, "icon_hero": hero, "icon_skill": skill,
    "icon_ad": play, "icon_levelup": arrow_up, "sparkle": sparkle, "icon_map": map_icon,
    "icon_arrow": arrow_right,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    names = sys.argv[1:] or sorted(SPRITES)
    for name in names:
        SPRITES[name]().png(os.path.join(OUT, name + ".png"))
        print("wrote", os.path.join("assets/Atlas/UI", name + ".png"))


if __name__ == "__main__":
    main()
