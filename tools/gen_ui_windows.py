#!/usr/bin/env python3
"""Writes the game windows' templates, assets/ui/Win_MainWindow.json and
assets/ui/Win_HeroUpgradeWindow.json, from the layout below. The colours are the palette of
docs/palette.md; the sprites come from tools/gen_ui_sprites.py.

    python3 tools/gen_ui_windows.py
"""
import json
import os

from ui_templates import panel, sprite

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")

# Palette (docs/palette.md).
NIGHT = "#1B2440"
NIGHT_GLASS = "#1B2440E0"
DEEP = "#0E1426"
PANEL = "#33427A"
PANEL_EDGE = "#4A5C9E"
GOLD = "#FFB500"
GOLD_DARK = "#C58C00"
GREEN = "#4CD964"
GREEN_DARK = "#1E7A34"
RED = "#FF4949"
WHITE = "#FFFFFF"
MUTED = "#C9D3F2"
HERO_BLUE = "#3D7BFF"
HERO_BLUE_DARK = "#1E3F8F"
DIM = "#0B1020A6"
INK = "#00000099"


def node(name, rect=None, components=None, children=None, active=True, tag=None, transform=None):
    out = {"name": name, "layer": 5}
    if tag:
        out["tag"] = tag
    if not active:
        out["active"] = False
    if rect is not None:
        out["rect"] = rect
    if transform is not None:
        out["transform"] = transform
    if components:
        out["components"] = components
    if children:
        out["children"] = children
    return out


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), rotation=None):
    out = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
           "pos": list(pos), "size": list(size)}
    if rotation is not None:
        out["rotation"] = rotation
    return out


STRETCH = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}


def text(value, size, colour=WHITE, align="MiddleCenter", bold=True, best_fit=None):
    out = {"type": "Text", "text": value, "fontSize": size, "color": colour, "alignment": align,
           "raycastTarget": False, "horizontalOverflow": "Overflow"}
    if bold:
        out["fontStyle"] = "Bold"
    if best_fit:
        out["bestFit"] = True
        out["minSize"], out["maxSize"] = best_fit
        out["horizontalOverflow"] = "Wrap"
    return out


def outline(colour=INK, distance=(2, -2)):
    return {"type": "Outline", "effectColor": colour, "effectDistance": list(distance)}


def shadow(colour=INK, distance=(0, -6)):
    return {"type": "Shadow", "effectColor": colour, "effectDistance": list(distance)}


def button(target=None):
    out = {"type": "Button", "transition": "ColorTint", "disabledColor": "#FFFFFF"}
    if target:
        out["targetGraphic"] = target
    return out


def burst(count, speed, size, colour, lifetime=(0.35, 0.7), radius=10, name="upgradeFX", pos=(0, 0)):
    return node(name, rect(pos, (10, 10)), [{
        "type": "ParticleSystem",
        "main": {"duration": 0.5, "looping": False, "playOnAwake": False, "startLifetime": list(lifetime),
                 "startSpeed": list(speed), "startSize": list(size), "startColor": colour,
                 "simulationSpace": "Local", "maxParticles": 64},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": count, "maxCount": count}]},
        "shape": {"shapeType": "Sphere", "radius": radius},
        "colorOverLifetime": {"enabled": True, "start": WHITE, "end": [1, 1, 1, 0]},
        "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.3},
    }])


def currency_pill(name, x, icon_name, icon_sprite, text_name="txtGold"):
    return node(name, rect((x, 0), (250, 84), anchor=(0, 1), pivot=(0, 1)),
                [panel(NIGHT_GLASS, 42, 3, GOLD if icon_sprite == "coin_32" else "#3FD8F2")], [
                    node(icon_name, rect((40, 0), (84, 84), anchor=(0, 0.5)), [sprite(icon_sprite)]),
                    node(text_name, rect((42, 0), (-96, 0), anchor=(0, 0), anchor_max=(1, 1)),
                         [text("0", 42), outline()]),
                ])


# ---- main window -------------------------------------------------------------------------------------
COLUMN = 750  # the portrait design's width in interface units
ROUND_Y = 296  # bottom of the skill and hero buttons
ITEMS = [("Machine", "PORTAL", "icon_machine"), ("Land", "LAND", "icon_land"), ("Merge", "MERGE", "icon_merge"),
         ("Income", "INCOME", "icon_income")]


def upgrade_item(kind, label, icon, x):
    return node(kind, rect((x, 0), (168, 212)), [panel(PANEL, 28, 4, PANEL_EDGE), button()], [
        node("icon", rect((0, 44), (104, 104)), [sprite(icon)]),
        node("txtName", rect((0, -24), (160, 36)), [text(label, 28, MUTED), outline()]),
        node("BG", STRETCH, None, [
            node("imgLock", STRETCH, [panel(DIM, 28, raycast=False)], [
                node("icon", rect((-8, -8), (48, 48), anchor=(1, 1), pivot=(1, 1)), [sprite("lock")]),
            ]),
            node("imgMoney", rect((0, 10), (-20, 54), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0)),
                 [panel(DEEP, 27, raycast=False)], [
                     node("imgGem", rect((28, 0), (42, 42), anchor=(0, 0.5)), [sprite("coin_02")]),
                     node("txtCoin", rect((22, 0), (-52, 0), anchor=(0, 0), anchor_max=(1, 1)),
                          [text("0", 32), outline()]),
                     node("imgMoneyLock", rect((28, 0), (40, 40), anchor=(0, 0.5)), [sprite("lock")]),
                 ]),
        ]),
        node("btnAD", rect((0, -48), (156, 92), anchor=(0.5, 1)), [panel(GREEN, 30, 4, GREEN_DARK), button()], [
            node("icon", rect((32, 0), (48, 48), anchor=(0, 0.5)), [sprite("icon_ad")]),
            node("txtFree", rect((24, 0), (-56, 0), anchor=(0, 0), anchor_max=(1, 1)),
                 [text("FREE", 30), outline(GREEN_DARK)]),
        ], active=False),
        burst(18, (250, 480), (14, 28), GOLD),
    ])


def round_button(name, colour, edge, shade, children, extra=None):
    comps = [panel(colour, 70, 5, edge), shadow(shade, (0, -8)), button()]
    return node(name, rect((0, 0), (140, 140)), comps + (extra or []), children)


def main_window():
    # The screen canvas is at least COLUMN units wide and 1333 high (docs/ui-layout.md). The top bar
    # keeps the portrait column's width at the top-left corner, the worlds and settings buttons hug
    # the top-right corner, and the upgrade panel with the skill and hero buttons is a bottom-centre
    # column, so a wide window shows the board between them.
    top = node("MainTop", rect((0, -20), (COLUMN, 200), anchor=(0, 1), pivot=(0, 1)), None, [
        currency_pill("imgGold", 20, "imgCoin", "coin_32"),
        node("imgGem", rect((288, 0), (250, 84), anchor=(0, 1), pivot=(0, 1)), [panel(NIGHT_GLASS, 42, 3, "#3FD8F2")], [
            node("imgIcon", rect((40, 0), (84, 84), anchor=(0, 0.5)), [sprite("coin_02")]),
            node("txtGold", rect((42, 0), (-96, 0), anchor=(0, 0), anchor_max=(1, 1)), [text("0", 42), outline()]),
        ]),
        node("imgLand", rect((0, -112), (-40, 64), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)),
             [panel(NIGHT_GLASS, 32, 3, "#6FD16A")], [
                 node("icon", rect((36, 2), (64, 64), anchor=(0, 0.5)), [sprite("icon_land")]),
                 node("Image", rect((-43, 0), (-238, 26), anchor=(0, 0.5), anchor_max=(1, 0.5)),
                      [panel(DEEP, 13, raycast=False)], [
                          node("imgFill", STRETCH, [dict(panel("#6FD16A", 13, raycast=False), imageType="Filled",
                                                         fillMethod="Horizontal", fillOrigin="Left", fillAmount=0)]),
                      ]),
                 node("txtNum", rect((-22, 0), (140, 56), anchor=(1, 0.5), pivot=(1, 0.5)),
                      [text("0/0", 36, align="MiddleRight"), outline()]),
             ]),
        node("btnMap", rect((-20, 0), (172, 96), anchor=(1, 1), pivot=(1, 1)),
             [panel(GOLD, 30, 4, GOLD_DARK), shadow(GOLD_DARK, (0, -6)), button()], [
                 node("icon", rect((36, 0), (56, 56), anchor=(0, 0.5)), [sprite("icon_map")]),
                 node("txtMap", rect((28, 0), (-64, 0), anchor=(0, 0), anchor_max=(1, 1)),
                      [text("LEVEL\nUP", 26), outline("#8A5A00")]),
             ], active=False),

    ])
    # The round buttons' captions hang below them: they clear the panel's top edge (14 + 240).
    skill = node("SkillBG", rect((24 - COLUMN / 2, ROUND_Y), (140, 140), anchor=(0.5, 0), pivot=(0, 0)), None, [
        round_button("btnSkill", "#B5B5B5", NIGHT, "#969696", [
            node("imgBG", rect((0, 0), (104, 104)), [panel("#BFBFBF", 52, raycast=False), outline(WHITE, (4, -4))]),
            node("icon", rect((0, 0), (84, 84)), [sprite("icon_skill")]),
            node("imgProgress", rect((0, 0), (104, 104)),
                 [dict(panel("#1B2440A0", 52, raycast=False), imageType="Filled", fillMethod="Radial360",
                       fillOrigin="Top", fillAmount=1)]),
            node("txtSkill", rect((0, -20), (160, 36), anchor=(0.5, 0)), [text("SKILL", 26), outline(NIGHT, (3, -3))]),
        ]),
    ])
    hero = node("UpgradeBG", rect((COLUMN / 2 - 24, ROUND_Y), (140, 140), anchor=(0.5, 0), pivot=(1, 0)), None, [
        round_button("btnUpgrade", HERO_BLUE, NIGHT, HERO_BLUE_DARK, [
            node("icon", rect((0, 6), (92, 92)), [sprite("icon_hero")]),
            node("txtHero", rect((0, -20), (160, 36), anchor=(0.5, 0)), [text("HERO", 26), outline(NIGHT, (3, -3))]),
            node("imgBG", rect((-4, -4), (48, 48), anchor=(1, 1), pivot=(1, 1)), [panel(RED, 24, 3, WHITE, raycast=False)],
                 [node("txt", STRETCH, [text("!", 32)])], active=False),
        ]),
    ])
    panel_node = node("UpgradePanel", rect((0, 14), (COLUMN - 24, 240), anchor=(0.5, 0), pivot=(0.5, 0)),
                      [panel(NIGHT_GLASS, 36, 3, PANEL)],
                      list(reversed([upgrade_item(kind, label, icon, x)
                                     for (kind, label, icon), x in zip(ITEMS, (-273, -91, 91, 273))])))
    # The finger is re-parented onto its target as the target's last child, so it draws over the
    # target; the controls are ordered so that whatever its hand reaches over (down and to the right)
    # is drawn before it.
    finger = node("Finger", rect((0, 0), (10, 10)), None, [
        node("imgFinger", rect((0, 0), (112, 112), pivot=(0.5, 1), rotation=[0, 0, 30]), [sprite("finger")]),
    ], active=False)
    tap = node("TapFX", rect((0, 0), (10, 10)), [{
        "type": "ParticleSystem",
        "main": {"duration": 0.3, "looping": False, "playOnAwake": False, "startLifetime": [0.25, 0.45],
                 "startSpeed": [200, 380], "startSize": [18, 32], "startColor": {"min": "#FFF2B8", "max": GOLD},
                 "simulationSpace": "Local", "maxParticles": 48},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": 14, "maxCount": 14}]},
        "shape": {"shapeType": "Sphere", "radius": 6},
        "colorOverLifetime": {"enabled": True, "start": WHITE, "end": [1, 1, 1, 0]},
        "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.2},
    }])
    return node("Win_MainWindow", STRETCH, [
        {"type": "MainWindow"},
        {"type": "WindowInfo", "windowType": "Normal", "openAnimType": "None", "closeAnimType": "None", "group": 1},
        {"type": "CanvasGroup"},
    ], [
        top,
        dict(node("TimePanel", rect((20, -236), (300, 180), anchor=(0, 1), pivot=(0, 1))), template="ui/Prefab/TimePanel"),
        dict(node("FlyReward", rect((0, 160), (140, 140), anchor=(0, 0.5), pivot=(0, 0.5)), active=False),
             template="ui/Prefab/FlyReward"),
        # The worlds and settings buttons (tools/gen_game_windows.py), at the top right under the top bar.
        dict(node("MenuButtons", rect((-16, -236), (104, 244), anchor=(1, 1), pivot=(1, 1))),
             template="ui/Prefab/MenuButtons"),
        panel_node,
        skill,
        hero,
        tap,
        finger,
    ])


# ---- hero upgrade window ----------------------------------------------------------------------------
ROWS = [("Power", "POWER", "icon_power"), ("Defence", "DEFENCE", "icon_defence"), ("Health", "HEALTH", "icon_health")]
WOOD, IRON, STEEL, GOLDEN, CRYSTAL = "#8B6A3E", "#9AA3B5", "#DDE6FF", "#FFC83D", "#B26BFF"
TIERS = [WOOD, IRON, STEEL, GOLDEN, CRYSTAL]


def hero_row(kind, label, icon, y):
    return node(kind, rect((0, y), (660, 140)), [panel(PANEL, 28, 4, PANEL_EDGE), button()], [
        node("icon", rect((62, 0), (100, 100), anchor=(0, 0.5)), [sprite(icon)]),
        node("txtName", rect((126, 28), (170, 44), anchor=(0, 0.5), pivot=(0, 0.5)),
             [text(label, 30, align="MiddleLeft"), outline()]),
        node("imgBG", STRETCH, None, [
            node("imgLevelBG", rect((126, -28), (150, 48), anchor=(0, 0.5), pivot=(0, 0.5)), [panel(DEEP, 24, raycast=False)], [
                node("txtLv", rect((16, 0), (60, 40), anchor=(0, 0.5), pivot=(0, 0.5)), [text("LV", 26, MUTED, "MiddleLeft")]),
                node("txtLevel", rect((-16, 0), (80, 40), anchor=(1, 0.5), pivot=(1, 0.5)),
                     [text("0", 30, align="MiddleRight")]),
                node("imgLevelLock", rect((10, 0), (36, 36), anchor=(1, 0.5), pivot=(0, 0.5)), [sprite("lock")]),
            ]),
            node("Value", rect((62, 0), (200, 80)), None, [
                node("PreValue", rect((-64, 0), (90, 70)), [text("0", 40, align="MiddleRight"), outline()]),
                node("arrow", rect((0, 0), (34, 70)), [text("\u2192", 32, GOLD)]),
                node("CurValue", rect((64, 0), (90, 70)), [text("0", 40, GREEN, "MiddleLeft"), outline()]),
            ]),
            node("imgLock", STRETCH, [panel(DIM, 28, raycast=False)]),
            node("imgBG", rect((-16, 0), (160, 92), anchor=(1, 0.5), pivot=(1, 0.5)), [panel(DEEP, 30, 3, GOLD_DARK, raycast=False)], [
                node("imgCoin", rect((34, 0), (52, 52), anchor=(0, 0.5)), [sprite("coin_32")]),
                node("txtCoin", rect((28, 0), (-64, 0), anchor=(0, 0), anchor_max=(1, 1)), [dict(text("0", 34, best_fit=(16, 34)), horizontalOverflow="Overflow"), outline()]),
                node("imgCoinLock", rect((34, 0), (44, 44), anchor=(0, 0.5)), [sprite("lock")]),
            ]),
        ]),
        node("btnAD", rect((-16, 0), (160, 92), anchor=(1, 0.5), pivot=(1, 0.5)), [panel(GREEN, 30, 4, GREEN_DARK), button()], [
            node("icon", rect((34, 0), (52, 52), anchor=(0, 0.5)), [sprite("icon_ad")]),
            node("txtFree", rect((28, 0), (-64, 0), anchor=(0, 0), anchor_max=(1, 1)), [text("FREE", 32), outline(GREEN_DARK)]),
        ], active=False),
        burst(20, (260, 520), (14, 30), GOLD, pos=(230, 0)),
    ])


def mesh(name, shape, colour, position, scale, rotation=(0, 0, 0)):
    return {"name": name, "layer": 5,
            "transform": {"position": list(position), "rotation": list(rotation), "scale": list(scale)},
            "components": [{"type": "MeshRenderer", "mesh": shape, "color": colour}]}


def group(name, position=(0, 0, 0), children=None, components=None, tag=None, rotation=(0, 0, 0), scale=1.0):
    out = {"name": name, "layer": 5,
           "transform": {"position": list(position), "rotation": list(rotation), "scale": [scale] * 3}}
    if tag:
        out["tag"] = tag
    if components:
        out["components"] = components
    if children:
        out["children"] = children
    return out


def hero_model():
    skin, tunic, trousers, hair = "#FFD2A6", HERO_BLUE, "#2B3A66", "#6B3E1E"
    body = [
        mesh("LegL", "Capsule", trousers, (-15, 38, 0), (24, 38, 24)),
        mesh("LegR", "Capsule", trousers, (15, 38, 0), (24, 38, 24)),
        mesh("Body", "Capsule", tunic, (0, 112, 0), (62, 52, 44)),
        mesh("ArmL", "Capsule", tunic, (-40, 118, 0), (18, 34, 18), (0, 0, -18)),
        mesh("ArmR", "Capsule", tunic, (40, 118, 0), (18, 34, 18), (0, 0, 18)),
        mesh("HandL", "Sphere", skin, (-50, 88, 0), (18, 18, 18)),
        mesh("HandR", "Sphere", skin, (50, 88, 0), (18, 18, 18)),
        mesh("Head", "Sphere", skin, (0, 186, 0), (56, 56, 56)),
        mesh("Hair", "Sphere", hair, (0, 200, 4), (60, 34, 58)),
        mesh("EyeL", "Sphere", "#2B1D0E", (-11, 186, -26), (8, 10, 6)),
        mesh("EyeR", "Sphere", "#2B1D0E", (11, 186, -26), (8, 10, 6)),
    ]
    swords = []
    for j, colour in enumerate(TIERS):
        length = 56 + 12 * j
        swords.append(group("Sword_%d" % (j + 1), (56, 92, -6), [
            mesh("Blade", "Cube", colour, (0, 14 + length / 2, 0), (8 + j, length, 3)),
            mesh("Guard", "Cube", GOLDEN if j < 3 else STEEL, (0, 12, 0), (26 + 2 * j, 6, 8)),
            mesh("Grip", "Cylinder", "#5A3A1E", (0, 0, 0), (7, 10, 7)),
        ], rotation=(0, 0, -12)))
    shields = []
    for j, colour in enumerate(TIERS):
        size = 50 + 7 * j
        shields.append(group("Shield_%d" % (j + 1), (-58, 100, -14), [
            mesh("Face", "Cylinder", colour, (0, 0, 0), (size, 3, size), (90, 0, 0)),
            mesh("Boss", "Sphere", STEEL if j != 2 else GOLDEN, (0, 0, -4), (14 + j, 14 + j, 8)),
        ]))
    armour = [
        group("Shoes", children=[mesh("ShoeL", "Cube", "#6E4420", (-15, 6, -4), (26, 14, 34)),
                                 mesh("ShoeR", "Cube", "#6E4420", (15, 6, -4), (26, 14, 34))], tag="Shoes"),
        group("Belt", children=[mesh("Strap", "Cylinder", "#8B5A2B", (0, 80, 0), (66, 6, 48)),
                                mesh("Buckle", "Cube", GOLDEN, (0, 80, -24), (14, 10, 4))], tag="Belt"),
        group("Handguard", children=[mesh("GuardL", "Cylinder", STEEL, (-47, 98, 0), (20, 8, 20), (0, 0, -18)),
                                     mesh("GuardR", "Cylinder", STEEL, (47, 98, 0), (20, 8, 20), (0, 0, 18))],
              tag="Handguard"),
        group("Shoulder", children=[mesh("PadL", "Sphere", STEEL, (-34, 142, 0), (30, 22, 30)),
                                    mesh("PadR", "Sphere", STEEL, (34, 142, 0), (30, 22, 30))], tag="Shoulder"),
        group("Helmet", children=[mesh("Dome", "Sphere", STEEL, (0, 198, 2), (62, 44, 62)),
                                  mesh("Crest", "Cube", RED, (0, 222, 4), (6, 18, 40))], tag="Helmet"),
    ]
    fx = {"name": "upgradeFX", "layer": 5, "transform": {"position": [0, 110, -40]}, "components": [{
        "type": "ParticleSystem",
        "main": {"duration": 0.6, "looping": False, "playOnAwake": False, "startLifetime": [0.5, 0.9],
                 "startSpeed": [180, 360], "startSize": [16, 34], "startColor": {"min": GOLD, "max": WHITE},
                 "simulationSpace": "Local", "maxParticles": 64},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": 28, "maxCount": 28}]},
        "shape": {"shapeType": "Sphere", "radius": 40},
        "colorOverLifetime": {"enabled": True, "start": WHITE, "end": [1, 1, 1, 0]},
        "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.2},
    }]}
    hero = group("HeroModel", (0, 80, 0), [
        group("Figure", rotation=(8, -28, 0), scale=1.2, children=body + [
            group("Weapon", children=swords, components=[{"type": "EquipModel", "upgradeType": "Power"}]),
            group("Shield", children=shields, components=[{"type": "EquipModel", "upgradeType": "Defence"}]),
            group("Armour", children=armour, components=[{"type": "EquipModel", "upgradeType": "Health"}]),
        ]),
        fx,
    ])
    return node("Model", rect((0, 0), (300, 300)), None, [
        node("Floor", rect((0, 82), (260, 40)), [panel("#0E142680", 20, raycast=False)]),
        hero,
    ])


def hero_window():
    header = node("MainTop", rect((0, 450), (660, 92), pivot=(0.5, 1)), None, [
        currency_pill("imgGold", 0, "imgCoin", "coin_32"),
        node("imgGem", rect((266, 0), (250, 84), anchor=(0, 1), pivot=(0, 1)), [panel(NIGHT_GLASS, 42, 3, "#3FD8F2")], [
            node("imgIcon", rect((40, 0), (84, 84), anchor=(0, 0.5)), [sprite("coin_02")]),
            node("txtGold", rect((42, 0), (-96, 0), anchor=(0, 0), anchor_max=(1, 1)), [text("0", 42), outline()]),
        ]),
        node("btnClose", rect((0, 2), (92, 92), anchor=(1, 1), pivot=(1, 1)),
             [panel(RED, 46, 4, WHITE), shadow("#8E1F1F", (0, -5)), button()],
             [node("txtX", STRETCH, [text("X", 44), outline("#8E1F1F")])]),
    ])
    bg = node("bg", STRETCH, [panel(NIGHT, 44, 5, GOLD)], [
        node("txtTitle", rect((0, -150), (400, 56), anchor=(0.5, 1)), [text("HERO", 44, GOLD), outline("#5A3A00", (3, -3))]),
        node("UpgradePanel", rect((0, 20), (660, 450), anchor=(0.5, 0), pivot=(0.5, 0)), None,
             [hero_row(kind, label, icon, y) for (kind, label, icon), y in zip(ROWS, (-150, 0, 150))]),
    ])
    return node("Win_HeroUpgradeWindow", rect((0, 0), (700, 940)), [
        {"type": "HeroUpgradeWindow"},
        {"type": "WindowInfo", "windowType": "Modal", "openAnimType": "ScaleAndAlpha", "closeAnimType": "Alpha",
         "animTime": 0.25, "mask": True, "group": 2},
        {"type": "CanvasGroup"},
    ], [bg, header, hero_model()])


def main():
    for name, tree in (("Win_MainWindow", main_window()), ("Win_HeroUpgradeWindow", hero_window())):
        path = os.path.join(ROOT, name + ".json")
        with open(path, "w") as out:
            json.dump(tree, out, indent=1, ensure_ascii=False)
            out.write("\n")
        print("wrote", os.path.relpath(path, os.path.join(ROOT, "..", "..")))


if __name__ == "__main__":
    main()
