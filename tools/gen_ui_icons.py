#!/usr/bin/env python3
"""Writes the interface icons of the world, offer, offline, settings and sponsor windows into
assets/Atlas/UI as PNGs (anti-aliased shapes, no image library needed).
Run from anywhere: tools/gen_ui_icons.py"""
import os

from ui_shapes import ATLAS_UI, SIZE, box, circle, intersect, polygon, ring, segment, write_png

OUT = ATLAS_UI


def hexc(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


def render(name, layers, size=SIZE):
    """layers: list of (sdf, colour) painted in order over transparency."""
    pixels = []
    for py in range(size):
        for px in range(size):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0
            for sdf, col in layers:
                cov = max(0.0, min(1.0, 0.5 - sdf(x, y)))
                if cov <= 0:
                    continue
                ca = col[3] / 255 * cov
                na = ca + a * (1 - ca)
                if na > 0:
                    r = (col[0] * ca + r * a * (1 - ca)) / na
                    g = (col[1] * ca + g * a * (1 - ca)) / na
                    b = (col[2] * ca + b * a * (1 - ca)) / na
                a = na
            pixels.append((int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5)))
    rows = (bytes(v for p in pixels[y * size:(y + 1) * size] for v in p) for y in range(size))
    write_png(os.path.join(OUT, name + ".png"), size, size, rows)


C = SIZE / 2
DISC = circle(C, C, 60)
EDGE = ring(C, C, 58, 6)


def world_icon(name, sky, ground, accents, edge):
    layers = [(DISC, hexc(sky))]
    layers += [(intersect(DISC, shape), hexc(col)) for shape, col in ground]
    layers += [(intersect(DISC, shape), hexc(col)) for shape, col in accents]
    layers.append((EDGE, hexc(edge)))
    render(name, layers)


def main():
    # World icons: a round view of each world's land.
    world_icon("world_1", "#8FD3FF",
               [(circle(30, 150, 70), "#5DBB46"), (circle(105, 160, 75), "#3F9E35")],
               [(circle(92, 38, 14), "#FFD54A")], "#FFFFFF")
    world_icon("world_2", "#FFD9A0",
               [(circle(20, 160, 75), "#E3A857"), (circle(110, 150, 60), "#C98B3E")],
               [(circle(40, 40, 13), "#FFF3C4"), (polygon([(70, 95), (88, 62), (106, 95)]), "#B07A3A")],
               "#FFFFFF")
    world_icon("world_3", "#CFEFFF",
               [(polygon([(0, 120), (38, 48), (76, 120)]), "#FFFFFF"),
                (polygon([(44, 120), (88, 36), (132, 120)]), "#E6F7FF"),
                (polygon([(0, 128), (0, 100), (128, 100), (128, 128)]), "#9ED8F0")],
               [(polygon([(80, 52), (88, 36), (96, 52)]), "#BDE9FF")], "#FFFFFF")
    world_icon("world_4", "#5A2A2A",
               [(polygon([(10, 128), (64, 40), (118, 128)]), "#3A2424"),
                (polygon([(0, 128), (0, 104), (128, 96), (128, 128)]), "#FF6A1F")],
               [(polygon([(54, 56), (64, 40), (74, 56)]), "#FF9A2E"), (circle(64, 28, 8), "#8A8A8A")],
               "#FFB500")
    world_icon("world_5", "#9FB8A8",
               [(polygon([(0, 128), (0, 92), (128, 86), (128, 128)]), "#3F6F73"),
                (segment(30, 96, 30, 60, 3), "#4F7A3A"), (segment(42, 96, 44, 54, 3), "#4F7A3A"),
                (segment(96, 90, 98, 58, 3), "#4F7A3A")],
               [(segment(20, 40, 70, 40, 8), "#DDE7E0"), (segment(60, 56, 108, 56, 7), "#CFDDD5")],
               "#FFFFFF")
    world_icon("world_6", "#1B1030",
               [(ring(64, 64, 30, 10), "#9B5CFF"), (circle(64, 64, 16), "#3B1E6E")],
               [(circle(30, 34, 3), "#FFFFFF"), (circle(98, 30, 2.5), "#FFFFFF"), (circle(100, 96, 3), "#FFFFFF"),
                (circle(26, 92, 2), "#FFFFFF"), (circle(64, 64, 6), "#E7D6FF")], "#C9A8FF")

    # Vibration switch: a phone, with waves when on and a slash when off.
    phone = box(C, C, 22, 36, 7)
    screen = box(C, C - 3, 15, 26, 3)
    waves = [ring(C, C, r, 6) for r in (40, 54)]
    sides = polygon([(0, 20), (44, 64), (0, 108)])
    sides_r = polygon([(128, 20), (84, 64), (128, 108)])
    on = [(phone, hexc("#36B73A")), (screen, hexc("#E9FFE6")), (circle(C, C + 29, 3), hexc("#E9FFE6"))]
    on += [(intersect(w, sides), hexc("#36B73A")) for w in waves]
    on += [(intersect(w, sides_r), hexc("#36B73A")) for w in waves]
    render("vibration_on", on)
    off = [(phone, hexc("#959595")), (screen, hexc("#EEEEEE")), (circle(C, C + 29, 3), hexc("#EEEEEE")),
           (segment(28, 28, 100, 100, 9), hexc("#FFFFFF")), (segment(28, 28, 100, 100, 6), hexc("#E0483A"))]
    render("vibration_off", off)

    # Music and effects switches: a pair of notes, a speaker with waves; grey and slashed when off.
    slash = [(segment(28, 28, 100, 100, 9), hexc("#FFFFFF")), (segment(28, 28, 100, 100, 6), hexc("#E0483A"))]
    notes = [circle(40, 92, 13), circle(88, 84, 13), segment(50, 92, 50, 34, 4), segment(98, 84, 98, 26, 4),
             polygon([(48, 26), (100, 16), (100, 32), (48, 42)])]
    render("music_on", [(n, hexc("#36B73A")) for n in notes])
    render("music_off", [(n, hexc("#959595")) for n in notes] + slash)
    speaker = [box(34, C, 12, 16, 3), polygon([(36, 50), (66, 24), (66, 104), (36, 78)])]
    arcs = [intersect(ring(60, C, r, 7), polygon([(60, C), (128, 0), (128, 128)])) for r in (22, 38)]
    render("sound_on", [(p, hexc("#36B73A")) for p in speaker + arcs])
    render("sound_off", [(p, hexc("#959595")) for p in speaker] + slash)

    # Offer icons: a coin, speed chevrons, a doubled coin; a gem; a padlock; a clock.
    coin = [(circle(C, C, 52), hexc("#E59A00")), (circle(C, C - 3, 50), hexc("#FFC83A")),
            (ring(C, C - 3, 36, 6), hexc("#E59A00")), (box(C, C - 3, 7, 20, 3), hexc("#E59A00"))]
    # coins are the main window's coin_32 (tools/gen_ui_sprites.py)
    chev = lambda ox: polygon([(ox, 24), (ox + 30, 24), (ox + 62, 64), (ox + 30, 104), (ox, 104), (ox + 32, 64)])
    render("icon_speed", [(circle(C, C, 60), hexc("#2A7BE4")), (intersect(circle(C, C, 60), chev(22)), hexc("#FFFFFF")),
                          (intersect(circle(C, C, 60), chev(52)), hexc("#BFE0FF"))])
    render("icon_double", [(circle(C - 14, C + 8, 44), hexc("#E59A00")), (circle(C - 14, C + 6, 42), hexc("#FFC83A")),
                           (circle(C + 16, C - 10, 44), hexc("#C97F00")), (circle(C + 16, C - 12, 42), hexc("#FFD65C")),
                           (ring(C + 16, C - 12, 30, 5), hexc("#E59A00"))])
    render("icon_gem", [(polygon([(64, 12), (116, 52), (64, 118), (12, 52)]), hexc("#1FA8E0")),
                        (polygon([(64, 12), (90, 52), (64, 118), (38, 52)]), hexc("#5FD0FF")),
                        (polygon([(12, 52), (116, 52), (104, 40), (24, 40)]), hexc("#9BE6FF"))])
    render("icon_lock", [(ring(C, 50, 24, 12), hexc("#6B7280")), (box(C, 82, 38, 30, 8), hexc("#9CA3AF")),
                         (circle(C, 76, 8), hexc("#4B5563")), (box(C, 90, 3.5, 12, 2), hexc("#4B5563"))])
    render("icon_clock", [(circle(C, C, 56), hexc("#FFFFFF")), (circle(C, C, 48), hexc("#2A7BE4")),
                          (segment(C, C, C, C - 32, 5), hexc("#FFFFFF")), (segment(C, C, C + 22, C + 10, 5), hexc("#FFFFFF"))])


if __name__ == "__main__":
    main()
