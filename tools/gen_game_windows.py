#!/usr/bin/env python3
"""Writes the templates of the world, level-up, offer, new portal, settings, offline, rating and sponsor
windows (assets/ui/Win_*.json) and the main window's pieces they bring (assets/ui/Prefab/FlyReward,
TimePanel, MenuButtons). Run from anywhere: tools/gen_game_windows.py. Icons: tools/gen_ui_icons.py."""
import json
import os

import ui_templates
from ui_templates import sprite

UI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")

# The palette of docs/palette.md.
NAVY = "#33427A"   # panel: cards inside a window
PANEL = "#1B2440"  # night: window backgrounds
CARD = "#FFF8EC"
GOLD = "#FFB500"
GOLD_SHADOW = "#C58C00"
GREEN = "#36B73A"
GREEN_SHADOW = "#1E9917"
BUY = "#4CD964"
BUY_SHADOW = "#1E7A34"
GREY = "#959595"
RED = "#FF4949"
WHITE = "#FFFFFF"
INK = "#1B2440"
PORTAL_RING = {1: "#7BE05A", 2: "#3FD9C0", 3: "#4AA8FF", 4: "#8B6BFF", 5: "#E05AE8",
               6: "#FF5A6E", 7: "#FF8A3A", 8: "#FFD23F", 9: "#FFF6C8"}
PORTAL_TIER = {1: "#C07A3C", 2: "#C07A3C", 3: "#C07A3C", 4: "#C9D3DE", 5: "#C9D3DE", 6: "#C9D3DE",
               7: "#F0BE3C", 8: "#F0BE3C", 9: "#F0BE3C"}


def node(name, rect=None, components=None, children=None, active=True):
    n = {"name": name, "layer": 5, "rect": rect if rect is not None else {}}
    if not active:
        n["active"] = False
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def stretch(margin=0):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-2 * margin, -2 * margin]}


def at(x, y, w, h, anchor=None):
    r = {"pos": [x, y], "size": [w, h]}
    if anchor:
        r["anchor"] = anchor
    return r


def panel(color=PANEL, radius=36, border=6, border_color=GOLD, raycast=True):
    """Without arguments: a window's own background, night blue in a gold frame."""
    return ui_templates.panel(color, radius, border, border_color, raycast)


def text(value, size, color=WHITE, align="MiddleCenter", bold=True, shadow=True, best=False):
    t = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False, "horizontalOverflow": "Overflow"}
    if bold:
        t["fontStyle"] = "Bold"
    if best:
        t.update({"bestFit": True, "minSize": max(12, size // 2), "maxSize": size, "horizontalOverflow": "Wrap"})
    out = [t]
    if shadow:
        out.append({"type": "Shadow", "effectColor": "#00000066", "effectDistance": [2, -3]})
    return out


def label(name, value, size, rect, color=WHITE, align="MiddleCenter", bold=True, shadow=True, best=False,
          active=True):
    return node(name, rect, text(value, size, color, align, bold, shadow, best), active=active)


def button(name, rect, face, shadow_color, caption=None, caption_size=40, children=None, active=True,
           interactable=True):
    comps = [panel(face, 30, 0), {"type": "Shadow", "effectColor": shadow_color, "effectDistance": [0, -8]},
             {"type": "Button", "interactable": interactable}]
    kids = list(children or [])
    if caption is not None:
        kids.append(label("Text", caption, caption_size, stretch()))
    return node(name, rect, comps, kids, active)


def close_button(name="btnClose", x=0, y=0, anchor=None):
    return node(name, at(x, y, 84, 84, anchor),
                [panel(RED, 42, 5, WHITE), {"type": "Button"}],
                [label("Text", "X", 44, stretch())])


def window(cls, content, info=None):
    settings = {"type": "WindowInfo", "windowType": "Modal", "openAnimType": "ScaleAndAlpha",
                "closeAnimType": "Alpha", "animTime": 0.25, "mask": True, "closeOnEmpty": True, "group": 2}
    settings.update(info or {})
    return {"name": "Win_" + cls, "layer": 5, "rect": stretch(),
            "components": [{"type": cls}, settings, {"type": "CanvasGroup"}], "children": content}


def write(rel, data):
    path = os.path.join(UI, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def title(value, y, size=54):
    # Best fit within the width the close button leaves free.
    return label("txtTitle", value, size, at(0, y, 480, 80, [0.5, 1]), GOLD, best=True)


# ------------------------------------------------------------------ world selection
WORLDS = [("Meadow", 0), ("Dunes", "5K"), ("Glacier", "150K"), ("Ember", "4.5M"), ("Marsh", "135M"),
          ("Void", "4.05B")]


def world_entry(i, name, price):
    price_text = "" if price == 0 else str(price)
    enable = node("imgEnable", stretch(), [panel(CARD, 26, 0)], [
        node("iconBG", at(0, 58, 136, 136), [panel(PANEL, 68, 0, raycast=False)],
             [node("imgIcon", at(0, 0, 124, 124), [sprite(f"world_{i}")])]),
        label("txtName", name, 30, at(0, -34, 190, 40), INK, shadow=False),
        node("imgSelect", at(0, -96, 184, 62), [panel(PANEL, 28, 4, GOLD, raycast=False)],
             [label("Text", "CURRENT", 26, stretch(), GOLD, shadow=False)]),
        button("btnSelect", at(0, -96, 184, 62), BUY, BUY_SHADOW, "ENTER", 28),
        node("imgLock", at(0, -96, 184, 62), [panel("#C9C9C9", 28, 0, raycast=False)],
             [node("Icon", at(-60, 0, 38, 38), [sprite("icon_lock")]),
              label("Text", price_text, 28, at(18, 0, 130, 56), "#5A5A5A", shadow=False)]),
        button("btnUnlock", at(0, -96, 184, 62), GOLD, GOLD_SHADOW, children=[
            node("Icon", at(-60, 0, 40, 40), [sprite("coin_32")]),
            label("Text", price_text, 28, at(18, 0, 130, 56))]),
    ], active=False)
    unable = node("imgUnable", stretch(), [panel("#3A4570", 26, 0, raycast=False)],
                  [label("Text", "?", 90, stretch(), "#5C6894", shadow=False)])
    return node(f"World_{i}", at(0, 0, 206, 280), None, [unable, enable])


def world_window():
    entries = [world_entry(i + 1, n, p) for i, (n, p) in enumerate(WORLDS)]
    grid = {"type": "GridLayoutGroup", "cellSize": [206, 280], "spacing": [14, 20], "constraint": "FixedColumnCount",
            "constraintCount": 3, "childAlignment": "UpperCenter"}
    outline = node("outline", stretch(), [panel()], [
        title("WORLDS", -60),
        close_button(x=-20, y=-20, anchor=[1, 1]),
        node("BG", at(0, -40, 660, 600), None, [node("WorldPanel", stretch(), [grid], entries)]),
    ])
    write("Win_WorldWindow", window("WorldWindow", [node("Root", at(0, 0, 700, 800), None, [outline])]))


# ------------------------------------------------------------------ world level-up
def stage(name, x, first):
    head = GOLD if first else "#7BE05A"
    rows = [
        node("imgCoinIcon", at(-70, 80, 64, 64), [sprite("coin_32")]),
        label("txtCoin", "X1", 44, at(40, 80, 150, 64), WHITE, "MiddleLeft"),
        node("imgGemIcon", at(-70, -10, 64, 64), [sprite("icon_gem")]),
        label("txtGem", "X1", 44, at(40, -10, 150, 64), WHITE, "MiddleLeft"),
        node("imgLandIcon", at(-70, -110, 64, 64), [sprite("icon_land")]),
        label("txtLand", "6\nMax", 34, at(40, -110, 150, 96), WHITE, "MiddleLeft"),
        label("txtMax", "MAX", 72, at(0, -10, 240, 120), GOLD, active=False),
    ]
    return node(name, at(x, 0, 270, 400), [panel(NAVY, 28, 4, head, raycast=False)],
                [label("txtStage", "Stage 1", 42, at(0, 150, 250, 64), head)] + rows)


def world_upgrade_window():
    upgrade = node("btnUpgrade", at(0, 110, 580, 230, [0.5, 0]),
                   [panel(GREY, 34, 0), {"type": "Shadow", "effectColor": GREY, "effectDistance": [0, -10]},
                    {"type": "Button", "interactable": False}],
                   [node("imgIn", stretch(12), [panel("#9D9D9D", 26, 0, raycast=False)]),
                    label("Text", "LEVEL UP", 50, at(0, 62, 500, 70)),
                    node("imgCoin", at(-200, -38, 60, 60), [sprite("coin_32")],
                         [label("txtCoin", "0/5K", 38, at(115, 0, 160, 56), WHITE, "MiddleLeft", best=True)]),
                    node("imgGem", at(50, -38, 60, 60), [sprite("icon_gem")],
                         [label("txtGem", "0/50K", 38, at(115, 0, 160, 56), WHITE, "MiddleLeft", best=True)])])
    bg = node("bg", at(0, 0, 680, 940), [panel()], [
        title("LEVEL UP WORLD", -60, 50),
        label("txtInfo", "Earn enough and buy every land to move on.\nGold, gems and upgrades start again.",
              26, at(0, -150, 600, 90, [0.5, 1]), "#C9D3F2", bold=False, shadow=False, best=True),
        close_button(x=-20, y=-20, anchor=[1, 1]),
        node("Stage", at(0, 40, 640, 400), None, [stage("Stage_1", -165, True), stage("Stage_2", 165, False)]),
        label("txtArrow", "\u2192", 64, at(0, 40, 60, 80), GOLD),
        upgrade,
    ])
    write("Win_WorldUpgradeWindow", window("WorldUpgradeWindow", [bg], {"closeOnEmpty": False}))


# ------------------------------------------------------------------ ad offer
def ad_window():
    glow = node("imgBG", at(0, 130, 300, 300), [panel("#34437A", 150, 0, raycast=False)], [
        node("imgSpeed", at(0, 0, 230, 230), [sprite("icon_speed")]),
        node("imgCoin", at(0, 0, 230, 230), [sprite("coin_32")]),
        node("imgIncome", at(0, 0, 230, 230), [sprite("icon_double")],
             [label("Text", "x2", 64, at(60, -70, 120, 80), WHITE)]),
    ])
    watch = lambda name: button(name, at(0, 100, 440, 120, [0.5, 0]), BUY, BUY_SHADOW, "\u25B6  WATCH AD", 42)
    bg = node("imgBG", at(0, 0, 640, 860), [panel()], [
        title("FREE CASH", -60),
        close_button(x=-20, y=-20, anchor=[1, 1]),
        glow,
        label("txtSpeed", "Everything on the board runs\ntwice as fast for 5 minutes", 34, at(0, -110, 560, 120),
              WHITE, bold=False),
        label("txtCoin", "0", 72, at(0, -90, 560, 90), GOLD),
        node("txtGem", at(0, -170, 400, 60), text("0", 40, "#5FD0FF"),
             [node("Icon", at(-80, 0, 52, 52), [sprite("icon_gem")])]),
        label("txtIncome", "Every payment counts double\nfor 5 minutes", 34, at(0, -110, 560, 120), WHITE, bold=False),
        watch("btnSpeed"), watch("btnCoin"), watch("btnIncome"),
    ])
    write("Win_ADWindow", window("ADWindow", [bg]))


# ------------------------------------------------------------------ new portal level
def portal_model(lv):
    ring, tier = PORTAL_RING[lv], PORTAL_TIER[lv]
    pips = [node(f"Pip_{k + 1}", at(-16 * (lv - 1) + 32 * k, -170, 22, 22), [panel(ring, 11, 0, raycast=False)])
            for k in range(lv)]
    return node(f"Portal_{lv}", at(0, 0, 420, 420), None, [
        node("Glow", at(0, 10, 400, 400), [panel(ring + "33", 200, 0, raycast=False)]),
        node("PillarL", at(-150, -10, 44, 300), [panel(tier, 10, 0, raycast=False)]),
        node("PillarR", at(150, -10, 44, 300), [panel(tier, 10, 0, raycast=False)]),
        node("Lintel", at(0, 150, 360, 44), [panel(tier, 12, 0, raycast=False)]),
        node("Core", at(0, -10, 220, 220), [panel(ring + "99", 110, 0, raycast=False)]),
        node("Ring", at(0, -10, 250, 250), [panel("#00000000", 125, 22, ring, raycast=False)]),
        label("txtLevel", f"Lv {lv}", 56, at(0, -10, 200, 80)),
    ] + pips, active=(lv == 1))


def new_food_window():
    bg = node("BG", at(0, 0, 660, 920), [panel()], [
        title("NEW PORTAL!", -60, 58),
        label("txtInfo", "A portal of a new level has opened.\nIts enemies pay more.", 30,
              at(0, -150, 600, 90, [0.5, 1]), "#C9D3F2", bold=False, shadow=False),
    ])
    model = node("Model", at(0, 30, 420, 420), None, [portal_model(lv) for lv in range(1, 10)])
    ok = button("btnYes", at(0, -340, 360, 120), BUY, BUY_SHADOW, "OK", 52)
    write("Win_NewFoodWindow", window("NewFoodWindow", [bg, model, ok], {"closeOnEmpty": False}))


# ------------------------------------------------------------------ settings
def setting_window():
    bg = node("BG", stretch(), [panel()], [
        title("SETTINGS", -60),
        close_button(x=-20, y=-20, anchor=[1, 1]),
    ] + [switch for name, text, icon, y in (("Music", "Music", "music_on", 150), ("Sound", "Effects", "sound_on", -20),
                                            ("Vibrate", "Vibration", "vibration_on", -190))
         for switch in (label("txt" + name, text, 44, at(-90, y, 300, 80), WHITE, "MiddleLeft"),
                        node("btn" + name, at(170, y, 150, 150), [panel(CARD, 32, 0), {"type": "Button"}],
                             [node("Icon", at(0, 0, 120, 120), [sprite(icon)])]))])
    write("Win_SettingWindow", window("SettingWindow", [node("Root", at(0, 0, 620, 760), None, [bg])]))


# ------------------------------------------------------------------ offline earnings
def offline_window():
    bg = node("BG", stretch(), [panel()], [
        title("WELCOME BACK!", -60, 54),
        label("txtInfo", "Your portals worked while you were away.", 30, at(0, -140, 580, 60, [0.5, 1]),
              "#C9D3F2", bold=False, shadow=False, best=True),
        node("missionsBg", at(0, 60, 520, 200), [panel(NAVY, 30, 4, GOLD, raycast=False)], [
            node("Icon", at(-170, 0, 120, 120), [sprite("coin_32")]),
            label("txtCash", "0", 80, at(60, 0, 320, 120), GOLD),
        ]),
        button("btnAD", at(0, 250, 460, 120, [0.5, 0]), GOLD, GOLD_SHADOW, "COLLECT x2", 46),
        button("btnClose", at(0, 90, 300, 96, [0.5, 0]), BUY, BUY_SHADOW, "COLLECT", 38),
    ])
    write("Win_OfflineWindow", window("OfflineWindow", [node("Root", at(0, 0, 640, 780), None, [bg])],
                                      {"closeOnEmpty": False}))


# ------------------------------------------------------------------ rating prompt
def rate_window():
    stars = [node(f"Star_{k}", at(-160 + 80 * k, 10, 80, 80), text("\u2605", 88, GOLD)) for k in range(5)]
    bg = node("imgBG", at(0, 0, 620, 620), [panel()], [
        title("ENJOYING THE GAME?", -60, 46),
        label("txtInfo", "Would you rate it in the store?\nIt helps a lot.", 32, at(0, 150, 560, 100), "#C9D3F2",
              bold=False, shadow=False),
    ] + stars + [node("button", at(0, 100, 560, 120, [0.5, 0]), None, [
        button("btnNo", at(-140, 0, 240, 110), GREY, "#6E6E6E", "LATER", 40),
        button("btnYes", at(140, 0, 240, 110), BUY, BUY_SHADOW, "RATE", 40),
    ])])
    write("Win_RateWindow", window("RateWindow", [bg]))


# ------------------------------------------------------------------ sponsor break
def sponsor_window():
    root = node("Root", at(0, 0, 640, 520), [panel(NAVY, 36, 6, GOLD)], [
        label("txtTitle", "Sponsored break", 54, at(0, 170, 600, 80), GOLD),
        label("txtInfo", "A short break from our sponsor", 30, at(0, 100, 600, 50), "#C9D3F2", bold=False,
              shadow=False),
        node("Bar", at(0, 10, 520, 44), [panel("#0E1426", 22, 3, "#3A4570", raycast=False)], [
            node("imgFill", stretch(6), [{"type": "Image", "color": GREEN, "imageType": "Filled",
                                          "fillMethod": "Horizontal", "fillOrigin": "Left", "fillAmount": 0,
                                          "raycastTarget": False}])]),
        label("txtTime", "3", 60, at(0, -70, 200, 80), WHITE),
        button("btnSkip", at(0, -180, 280, 96), GREY, "#6E6E6E", None, children=[
            label("Text", "Skip", 40, stretch())]),
    ])
    shade = {"type": "Image", "color": "#000000D9"}
    write("Win_SponsorBreakWindow", {
        "name": "Win_SponsorBreakWindow", "layer": 5, "rect": stretch(),
        "components": [{"type": "SponsorBreakWindow"},
                       {"type": "WindowInfo", "windowType": "System", "openAnimType": "Alpha",
                        "closeAnimType": "Alpha", "animTime": 0.2, "group": 0},
                       {"type": "CanvasGroup"}, shade],
        "children": [root]})


# ------------------------------------------------------------------ main window pieces
def fly_reward():
    looks = [
        node("Bonus_1", stretch(), None, [node("Icon", at(0, 0, 120, 120), [sprite("coin_32")])]),
        node("Bonus_2", stretch(), None, [node("Icon", at(0, 0, 120, 120), [sprite("icon_speed")])], active=False),
        node("Bonus_3", stretch(), None, [node("Icon", at(0, 0, 120, 120), [sprite("icon_double")]),
                                          label("Text", "x2", 40, at(34, -34, 80, 56))], active=False),
    ]
    write("Prefab/FlyReward", node("FlyReward", at(0, 0, 160, 160), None, [
        node("Button", stretch(), [panel("#FFFFFF40", 80, 5, GOLD), {"type": "Button"}], [
            node("fly", stretch(), None, looks)])], active=False))


def time_panel():
    def view(name, y, icon):
        return node(name, at(0, y, 220, 76), [panel("#1B2440CC", 38, 3, GOLD, raycast=False)], [
            node("Image", at(-72, 0, 60, 60), [sprite(icon)]),
            label("Text", "05:00", 36, at(30, 0, 140, 60))], active=False)
    write("Prefab/TimePanel", node("TimePanel", at(0, 0, 220, 170), None,
                                   [view("Boost", 44, "icon_speed"), view("Income", -44, "icon_double")],
                                   active=False))


def menu_buttons():
    # Captions sit inside the frame, clear of its border; each button is a full touch target.
    def menu(name, window_class, caption, icon):
        return node(name, at(0, 0, 104, 116), [panel(NAVY + "E6", 24, 4, GOLD), {"type": "Button"},
                                               {"type": "OpenWindowButton", "window": window_class}],
                    [node("Icon", at(0, 12, 60, 60), [sprite(icon)]),
                     label("Text", caption, 20, at(0, -36, 96, 26))])
    write("Prefab/MenuButtons", node("MenuButtons", at(0, 0, 104, 244), None, [
        dict(menu("btnWorld", "WorldWindow", "Worlds", "world_1"), rect=at(0, 64, 104, 116)),
        dict(menu("btnSetting", "SettingWindow", "Settings", "vibration_on"), rect=at(0, -64, 104, 116)),
    ]))


if __name__ == "__main__":
    world_window()
    world_upgrade_window()
    ad_window()
    new_food_window()
    setting_window()
    offline_window()
    rate_window()
    sponsor_window()
    fly_reward()
    time_panel()
    menu_buttons()
