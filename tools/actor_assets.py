#!/usr/bin/env python3
"""Writes the board's actor assets: enemies, the hero, the grave marker, effects, their materials and
animator controllers. Run from the repository root: tools/actor_assets.py. The output is committed;
edit this file and run it again rather than editing the JSON by hand."""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
UI_LAYER = 5
# Collision layers (src/scene/GameLayers.h holds the same numbers and which of them meet): a reach or
# hit volume meets only the other side's body, so the crowd never pairs with itself.
HERO_LAYER = 8         # the hero's body, which enemies reach and hit
HERO_REACH_LAYER = 9   # the hero's reach, which finds enemies to fight
HERO_HIT_LAYER = 10    # the hero's weapons
ENEMY_LAYER = 11       # an enemy's body, which the hero reaches and hits
ENEMY_REACH_LAYER = 12 # an enemy's reach, which stops it at the hero
ENEMY_HIT_LAYER = 13   # an enemy's striking volume


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def r(v, n=4):
    return [round(x, n) for x in v] if isinstance(v, (list, tuple)) else round(v, n)


def node(name, position=None, rotation=None, scale=None, components=None, children=None, tag=None,
         active=None, layer=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    t = {}
    if position is not None:
        t["position"] = r(position)
    if rotation is not None:
        t["rotation"] = r(rotation)
    if scale is not None:
        t["scale"] = r(scale)
    if t:
        n["transform"] = t
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def mesh(name, shape, material, position=None, rotation=None, scale=None, color=None, children=None,
         tag=None, skinned=False, extra=None, layer=None):
    comp = {"type": "SkinnedMeshRenderer" if skinned else "MeshRenderer", "mesh": shape, "material": material}
    if color:
        comp["color"] = color
    comps = [comp] + (extra or [])
    return node(name, position, rotation, scale, comps, children, tag, layer=layer)


# ---------------------------------------------------------------- materials

ENEMY_COLORS = {
    1: ("#69B84E", None),
    2: ("#2FA89C", None),
    3: ("#3E6FD1", None),
    4: ("#7D55C8", None),
    5: ("#C2489F", None),
    6: ("#D33F36", None),
    7: ("#E5822E", None),
    8: ("#4A5068", "#101830"),
    9: ("#2C1D3E", "#2A0838"),
}


def materials():
    for level, (color, emission) in ENEMY_COLORS.items():
        m = {"color": color, "specular": 0.35, "rim": 0.3}
        if emission:
            m["emission"] = emission
        write(f"Material/Enemy_{level}.json", m)
    write("Material/Gold.json", {"color": "#F4C430", "emission": "#4A3200", "specular": 0.9, "rim": 0.5})
    write("Material/Enemy_Horn.json", {"color": "#EFE6CF", "specular": 0.4})
    write("Material/Enemy_Eye.json", {"color": "#FFFFFF", "lit": False})
    write("Material/Enemy_Pupil.json", {"color": "#15121C", "lit": False})
    write("Material/Enemy_Glow.json", {"color": "#FF5A3C", "emission": "#FF3A1C", "lit": False})
    write("Material/Enemy_Metal.json", {"color": "#8D96A8", "specular": 0.9, "rim": 0.35})
    hero = {
        "Hero_Skin": {"color": "#F1C8A0", "specular": 0.15},
        "Hero_Hair": {"color": "#5B3A1F"},
        "Hero_Tunic": {"color": "#3869B8", "rim": 0.25},
        "Hero_Trousers": {"color": "#473726"},
        "Hero_Leather": {"color": "#7A4B26"},
        "Hero_Wood": {"color": "#8B5A2B"},
        "Hero_Iron": {"color": "#8E939B", "specular": 0.7},
        "Hero_Steel": {"color": "#D5DCE6", "specular": 1.0, "rim": 0.4},
        "Hero_Gold": {"color": "#F2C12E", "emission": "#3A2800", "specular": 1.0, "rim": 0.5},
        "Hero_Flame": {"color": "#FF7A1A", "emission": "#FF4A00", "lit": False},
        "Hero_Crystal": {"color": "#7FE3FF", "emission": "#1F7FA8", "specular": 1.0},
        "Hero_Eye": {"color": "#1E1A22", "lit": False},
        "Grave_Stone": {"color": "#9EA3A8", "specular": 0.1},
        "Grave_Earth": {"color": "#6B4A2E"},
    }
    for name, m in hero.items():
        write(f"Material/{name}.json", m)


# ---------------------------------------------------------------- shared pieces

def world_canvas(name, size, position, scale, children, components=None, rotation=(50, 45, 0)):
    n = {"name": name, "layer": UI_LAYER,
         "rect": {"position": r(list(position)), "rotation": list(rotation), "scale": scale, "size": size},
         "components": [{"type": "Canvas", "renderMode": "WorldSpace"}] + (components or []),
         "children": children}
    return n


def bar_image(name, size, color, pos, active=None):
    n = {"name": name, "layer": UI_LAYER, "rect": {"size": size, "pos": list(pos)},
         "components": [{"type": "Image", "color": color, "imageType": "Filled", "fillMethod": "Horizontal",
                         "fillOrigin": 0, "fillAmount": 1}]}
    if active is not None:
        n["active"] = active
    return n


def blood_ui(y):
    return world_canvas("BloodUI", [70, 12], (0, y, 0), 0.005, [
        {"name": "imgBG", "layer": UI_LAYER, "rect": {"size": [74, 16], "pos": [0, 0]},
         "components": [{"type": "Image", "color": "#1A1420CC", "shape": "RoundedRect", "cornerRadius": 5}]},
        bar_image("imgBlood", [68, 10], "#E8403A", (0, 0)),
        bar_image("imgShield", [68, 5], "#5EC8FF", (0, -10)),
    ])


def anchor(name, y):
    return node(name, position=[0, y, 0])


# ---------------------------------------------------------------- animator controllers

def key(t, v):
    return {"time": t, "value": v}


def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def enemy_controller():
    rest = [0, SKIN, 0]
    controller = {
        "parameters": [
            {"name": "isMove", "type": "bool", "default": False},
            {"name": "attack", "type": "trigger"},
            {"name": "die", "type": "trigger"},
        ],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "clip": "Idle", "loop": True},
            {"name": "Walk", "clip": "Walk", "loop": True},
            {"name": "Attack", "clip": "Attack"},
            {"name": "Die", "clip": "Die"},
        ],
        "transitions": [
            {"from": "*", "to": "Die", "conditions": [{"parameter": "die"}]},
            {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "isMove", "equals": True}], "duration": 0.1},
            {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "isMove", "equals": False}], "duration": 0.1},
            {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "attack"}]},
            {"from": "Walk", "to": "Attack", "conditions": [{"parameter": "attack"}]},
            {"from": "Attack", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0.05},
        ],
        "clips": {
            "Idle": {"length": 1.2, "loop": True, "curves": [
                curve("Skin", "position", [key(0, rest), key(0.6, [0, SKIN + 0.012, 0]), key(1.2, rest)]),
                curve("Skin", "scale", [key(0, [SKIN] * 3), key(0.6, [SKIN * 1.04, SKIN * 0.97, SKIN * 1.04]),
                                        key(1.2, [SKIN] * 3)]),
            ]},
            "Walk": {"length": 0.5, "loop": True, "curves": [
                curve("Skin", "position", [key(0, rest), key(0.125, [0, SKIN + 0.045, 0]), key(0.25, rest),
                                           key(0.375, [0, SKIN + 0.045, 0]), key(0.5, rest)]),
                curve("Skin", "rotation", [key(0, [0, 0, 8]), key(0.25, [0, 0, -8]), key(0.5, [0, 0, 8])]),
            ]},
            # The lunge carries the body's trigger into the hero.
            "Attack": {"length": 0.6, "curves": [
                curve("Skin", "position", [key(0, rest), key(0.15, [0, SKIN + 0.02, -0.07]),
                                           key(0.28, [0, SKIN - 0.02, 0.3]), key(0.4, [0, SKIN - 0.01, 0.2]),
                                           key(0.6, rest)]),
                curve("Skin", "rotation", [key(0, [0, 0, 0]), key(0.15, [-18, 0, 0]), key(0.28, [28, 0, 0]),
                                           key(0.6, [0, 0, 0])]),
            ]},
            "Die": {"length": 0.9, "curves": [
                curve("Skin", "position", [key(0, rest), key(0.15, [0, SKIN + 0.1, -0.05]),
                                           key(0.5, [0, SKIN * 0.45, -0.12]), key(0.9, [0, 0.02, -0.12])]),
                curve("Skin", "rotation", [key(0, [0, 0, 0]), key(0.5, [-90, 0, 0]), key(0.9, [-90, 0, 0])]),
                curve("Skin", "scale", [key(0, [SKIN] * 3), key(0.55, [SKIN] * 3), key(0.9, [0.05] * 3)]),
            ]},
        },
    }
    write("Anim/Enemy.json", controller)


def hero_controller():
    arm_r_rest = [-15, 0, 0]
    arm_l_rest = [-12, 0, 0]
    controller = {
        "parameters": [
            {"name": "attack_1", "type": "trigger"},
            {"name": "attack_2", "type": "trigger"},
            {"name": "skill", "type": "bool", "default": False},
        ],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "clip": "Idle", "loop": True},
            {"name": "Attack_1", "clip": "Attack_1"},
            {"name": "Attack_2", "clip": "Attack_2"},
            {"name": "Skill", "clip": "Skill", "loop": True},
        ],
        "transitions": [
            {"from": "*", "to": "Skill", "conditions": [{"parameter": "skill", "equals": True}], "duration": 0.1},
            {"from": "Skill", "to": "Idle", "conditions": [{"parameter": "skill", "equals": False}], "duration": 0.1},
            {"from": "Idle", "to": "Attack_1", "conditions": [{"parameter": "attack_1"}]},
            {"from": "Idle", "to": "Attack_2", "conditions": [{"parameter": "attack_2"}]},
            {"from": "Attack_1", "to": "Idle", "hasExitTime": True, "exitTime": 1.0},
            {"from": "Attack_2", "to": "Idle", "hasExitTime": True, "exitTime": 1.0},
        ],
        "clips": {
            "Idle": {"length": 1.6, "loop": True, "curves": [
                curve("mixamorig_Hips/Spine", "rotation", [key(0, [0, 0, 0]), key(0.8, [3, 0, 0]), key(1.6, [0, 0, 0])]),
                curve("mixamorig_Hips/Spine/ArmR", "rotation", [key(0, arm_r_rest), key(0.8, [-18, 0, 3]), key(1.6, arm_r_rest)]),
                curve("mixamorig_Hips/Spine/ArmL", "rotation", [key(0, arm_l_rest), key(0.8, [-14, 0, -3]), key(1.6, arm_l_rest)]),
            ]},
            # A slash from right to left through the space in front.
            "Attack_1": {"length": 0.5, "curves": [
                curve("mixamorig_Hips/Spine/ArmR", "rotation", [key(0, arm_r_rest), key(0.12, [-60, 75, 0]),
                                                                 key(0.3, [-60, -75, 0]), key(0.5, arm_r_rest)]),
                curve("mixamorig_Hips/Spine", "rotation", [key(0, [0, 0, 0]), key(0.12, [0, 25, 0]),
                                                            key(0.3, [0, -25, 0]), key(0.5, [0, 0, 0])]),
            ]},
            # An overhead chop straight ahead.
            "Attack_2": {"length": 0.6, "curves": [
                curve("mixamorig_Hips/Spine/ArmR", "rotation", [key(0, arm_r_rest), key(0.2, [-165, 0, 0]),
                                                                 key(0.38, [-68, 0, 0]), key(0.6, arm_r_rest)]),
                curve("mixamorig_Hips/Spine", "rotation", [key(0, [0, 0, 0]), key(0.2, [-12, 0, 0]),
                                                            key(0.38, [14, 0, 0]), key(0.6, [0, 0, 0])]),
            ]},
            # Arms out while the code spins the whole model; the whirl shows.
            "Skill": {"length": 0.4, "loop": True, "curves": [
                curve("mixamorig_Hips/Spine/ArmR", "rotation", [key(0, [-65, 0, 0]), key(0.4, [-65, 0, 0])]),
                curve("mixamorig_Hips/Spine/ArmL", "rotation", [key(0, [-20, 0, -60]), key(0.4, [-20, 0, -60])]),
                curve("skillFX", "active", [key(0, True)]),
            ]},
        },
    }
    write("Anim/Hero.json", controller)


def float_text_controller():
    controller = {
        "parameters": [],
        "defaultState": "Float",
        "states": [{"name": "Float", "clip": "Float"}],
        "transitions": [],
        "clips": {
            "Float": {"length": 1.2, "curves": [
                curve("txtCount", "position", [key(0, [0, 0, 0]), key(1.2, [0, 70, 0])]),
                curve("txtCount", "scale", [key(0, [0.4] * 3), key(0.12, [1.25] * 3), key(0.25, [1] * 3),
                                            key(1.0, [1] * 3), key(1.2, [0.6] * 3)]),
            ]},
        },
    }
    write("Anim/FloatText.json", controller)


# ---------------------------------------------------------------- enemies

SKIN = 0.24  # the body's uniform scale: children are placed in its units


def s(v):
    return [x / SKIN for x in v]


def eye(name, x):
    return mesh(name, "Sphere(12,8)", "Material/Enemy_Eye", position=s([x, 0.08, 0.095]), scale=0.3,
                children=[mesh("Pupil", "Sphere(10,6)", "Material/Enemy_Pupil", position=[0, 0, 0.3], scale=0.55)])


def enemy_base():
    skin_children = [
        node("Hurt", tag="Enemy", layer=ENEMY_LAYER, components=[{"type": "SphereCollider", "radius": 0.72}]),
        eye("EyeL", -0.045),
        eye("EyeR", 0.045),
        mesh("Mouth", "Cube", "Material/Enemy_Pupil", position=s([0, 0.0, 0.115]), scale=s([0.06, 0.012, 0.02])),
    ]
    base = node("EnemyBase", active=False, layer=ENEMY_REACH_LAYER, components=[
        {"type": "NavMeshAgent", "speed": 1, "angularSpeed": 200, "acceleration": 20, "avoidancePriority": 50,
         "radius": 0.17, "height": 0.6},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.3, "center": [0, 0.3, 0]},
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "BlobShadow", "radius": 0.2, "opacity": 0.45},
    ], children=[
        node("Enemy", components=[{"type": "Animator", "controller": "Anim/Enemy"}], children=[
            mesh("Skin", "Capsule", "Material/Enemy_1", position=[0, SKIN, 0], scale=SKIN, skinned=True,
                 extra=[{"type": "CapsuleCollider", "isTrigger": True, "radius": 0.5, "height": 2, "direction": 1}],
                 layer=ENEMY_HIT_LAYER, children=skin_children),
        ]),
        blood_ui(0.78),
        anchor("coinCount", 0.85),
        anchor("gemCount", 1.0),
        anchor("damageCount", 0.7),
    ])
    write("Prefab/Enemy/EnemyBase.json", base)


def horn(name, x, length, tilt, material="Material/Enemy_Horn"):
    return mesh(name, "Cone(12)", material, position=s([x, 0.26, 0.0]), rotation=[0, 0, tilt],
                scale=s([0.05, length, 0.05]))


def enemy_accessories(level):
    parts = []
    if level == 2:
        parts += [mesh("EarL", "Cone(10)", "Material/Enemy_2", position=s([-0.1, 0.24, 0]), rotation=[0, 0, 35],
                       scale=s([0.06, 0.08, 0.03])),
                  mesh("EarR", "Cone(10)", "Material/Enemy_2", position=s([0.1, 0.24, 0]), rotation=[0, 0, -35],
                       scale=s([0.06, 0.08, 0.03]))]
    if level >= 3:
        length = 0.07 + 0.012 * (level - 3)
        parts += [horn("HornL", -0.075, length, 25), horn("HornR", 0.075, length, -25)]
    if level >= 4:
        crest = []
        for i in range(min(level - 2, 5)):
            crest.append(mesh(f"Spike{i}", "Cone(8)", "Material/Enemy_Horn",
                              position=s([0, 0.24 - 0.06 * i, -0.12 - 0.01 * i]), rotation=[-60 + 10 * i, 0, 0],
                              scale=s([0.035, 0.06, 0.035])))
        parts.append(node("Crest", children=crest))
    if level >= 6:
        parts.append(mesh("Band", "Torus(0.5,0.08)", "Material/Enemy_Metal", position=s([0, 0.12, 0]),
                          scale=s([0.25, 0.25, 0.25])))
    if level >= 7:
        parts.append(mesh("Helm", "Sphere(16,8)", "Material/Enemy_Metal", position=s([0, 0.2, -0.01]),
                          scale=s([0.17, 0.09, 0.17])))
    if level >= 8:
        parts += [mesh("PlateL", "Cube", "Material/Enemy_Metal", position=s([-0.14, 0.0, 0.02]), rotation=[0, 0, 10],
                       scale=s([0.03, 0.14, 0.1])),
                  mesh("PlateR", "Cube", "Material/Enemy_Metal", position=s([0.14, 0.0, 0.02]), rotation=[0, 0, -10],
                       scale=s([0.03, 0.14, 0.1]))]
    if level >= 9:
        parts.append(mesh("Aura", "Torus(0.5,0.06)", "Material/Enemy_Glow", position=s([0, -0.25, 0]),
                          scale=s([0.42, 0.42, 0.42])))
    return parts


def enemies():
    for level in range(1, 10):
        size = 1.0 + 0.03 * (level - 1)
        overrides = {
            "Enemy": {"transform": {"scale": r(size)}},
            "Enemy/Skin": {"components": [{"type": "SkinnedMeshRenderer", "material": f"Material/Enemy_{level}"}],
                           "children": enemy_accessories(level)},
            "BloodUI": {"rect": {"position": r([0, 2.2 * SKIN * size + 0.1, 0])}},
            "coinCount": {"transform": {"position": r([0, 2.2 * SKIN * size + 0.15, 0])}},
            "gemCount": {"transform": {"position": r([0, 2.2 * SKIN * size + 0.3, 0])}},
        }
        if level >= 8:
            glow = {"components": [{"type": "MeshRenderer", "material": "Material/Enemy_Glow"}]}
            overrides["Enemy/Skin/EyeL"] = glow
            overrides["Enemy/Skin/EyeR"] = glow
        write(f"Prefab/Enemy/Enemy_{level}.json", {"template": "Prefab/Enemy/EnemyBase", "overrides": overrides})


# ---------------------------------------------------------------- hero

def weapon(index):
    collider = {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.06, "height": 0.42, "center": [0, -0.2, 0],
                "direction": 1}
    grip = mesh("Grip", "Cylinder(10)", "Material/Hero_Leather", position=[0, -0.01, 0],
                scale=[0.028, 0.045, 0.028])
    if index == 0:
        parts = [mesh("Shaft", "Cylinder(10)", "Material/Hero_Wood", position=[0, -0.14, 0], scale=[0.04, 0.14, 0.04]),
                 mesh("Knob", "Sphere(12,8)", "Material/Hero_Wood", position=[0, -0.3, 0], scale=0.09)]
    else:
        blade = {1: "Material/Hero_Iron", 2: "Material/Hero_Steel", 3: "Material/Hero_Gold", 4: "Material/Hero_Flame"}[index]
        guard = {1: "Material/Hero_Iron", 2: "Material/Hero_Gold", 3: "Material/Hero_Steel", 4: "Material/Hero_Gold"}[index]
        width = {1: 0.045, 2: 0.06, 3: 0.06, 4: 0.07}[index]
        length = {1: 0.28, 2: 0.3, 3: 0.31, 4: 0.32}[index]
        parts = [grip,
                 mesh("Guard", "Cube", guard, position=[0, -0.055, 0], scale=[0.02, 0.02, 0.13]),
                 mesh("Blade", "Cube", blade, position=[0, -0.065 - length / 2, 0], scale=[0.018, length, width]),
                 mesh("Tip", "Cone(4)", blade, position=[0, -0.065 - length - 0.02, 0], rotation=[180, 0, 0],
                      scale=[0.018, 0.04, width])]
        if index == 4:
            parts.append({"name": "Embers", "components": [
                {"type": "ParticleSystem", "main": {"duration": 1, "looping": True, "startLifetime": [0.3, 0.6],
                                                    "startSpeed": [0.1, 0.3], "startSize": [0.02, 0.04],
                                                    "startColor": {"min": "#FFB040", "max": "#FF4010"},
                                                    "simulationSpace": "World", "maxParticles": 40},
                 "emission": {"rateOverTime": 30},
                 "shape": {"shapeType": "Box", "boxSize": [0.02, 0.3, 0.06]}}],
                          "transform": {"position": [0, -0.22, 0]}})
    return node(f"Weapon_{index}", position=[0, -0.17, 0], layer=HERO_HIT_LAYER,
                components=[collider, {"type": "EquipModel", "upgradeType": "Power"}], children=parts)


def shield(index):
    material = ["Material/Hero_Wood", "Material/Hero_Iron", "Material/Hero_Steel", "Material/Hero_Gold",
                "Material/Hero_Crystal"][index]
    size = [0.2, 0.22, 0.24, 0.25, 0.27][index]
    parts = [mesh("Board", "Cylinder(20)", material, rotation=[90, 0, 0], scale=[size, 0.012, size])]
    if index >= 1:
        parts.append(mesh("Boss", "Sphere(12,8)", "Material/Hero_Steel" if index != 2 else "Material/Hero_Gold",
                          position=[0, 0, 0.015], scale=[0.05, 0.05, 0.03]))
    if index >= 2:
        parts.append(mesh("Rim", "Torus(0.5,0.06)", "Material/Hero_Gold" if index != 3 else "Material/Hero_Steel",
                          rotation=[90, 0, 0], scale=[size, size, size]))
    return node(f"Shield_{index}", position=[-0.03, -0.14, 0.07],
                components=[{"type": "EquipModel", "upgradeType": "Defence"}], children=parts)


def hero():
    armour = "Material/Hero_Iron"
    arm_r = node("ArmR", position=[0.16, 0.03, 0], rotation=[-15, 0, 0], children=[
        mesh("Arm", "Capsule(12,4)", "Material/Hero_Tunic", position=[0, -0.08, 0], scale=[0.075, 0.08, 0.075]),
        mesh("Hand", "Sphere(10,6)", "Material/Hero_Skin", position=[0, -0.17, 0], scale=0.065),
        node("HandguardR", components=[{"type": "EquipFind", "upgradeType": "Health"}], children=[
            mesh("GuardR", "Cylinder(12)", armour, position=[0, -0.12, 0], scale=[0.09, 0.04, 0.09], tag="Handguard")]),
        node("Weapons", components=[{"type": "EquipFind", "upgradeType": "Power"}],
             children=[weapon(i) for i in range(5)]),
    ])
    arm_l = node("ArmL", position=[-0.16, 0.03, 0], rotation=[-12, 0, 0], children=[
        mesh("Arm", "Capsule(12,4)", "Material/Hero_Tunic", position=[0, -0.08, 0], scale=[0.075, 0.08, 0.075]),
        mesh("Hand", "Sphere(10,6)", "Material/Hero_Skin", position=[0, -0.17, 0], scale=0.065),
        node("HandguardL", components=[{"type": "EquipFind", "upgradeType": "Health"}], children=[
            mesh("GuardL", "Cylinder(12)", armour, position=[0, -0.12, 0], scale=[0.09, 0.04, 0.09], tag="Handguard")]),
        node("Shields", components=[{"type": "EquipFind", "upgradeType": "Defence"}],
             children=[shield(i) for i in range(5)]),
    ])
    head = node("Head", position=[0, 0.17, 0], children=[
        mesh("Face", "Sphere(20,12)", "Material/Hero_Skin", scale=0.22),
        mesh("Hair", "Sphere(16,8)", "Material/Hero_Hair", position=[0, 0.035, -0.02], scale=[0.23, 0.17, 0.22]),
        mesh("EyeL", "Sphere(8,6)", "Material/Hero_Eye", position=[-0.045, 0.0, 0.1], scale=0.03),
        mesh("EyeR", "Sphere(8,6)", "Material/Hero_Eye", position=[0.045, 0.0, 0.1], scale=0.03),
        node("HelmetSlot", components=[{"type": "EquipFind", "upgradeType": "Health"}], children=[
            mesh("Helmet", "Sphere(16,8)", "Material/Hero_Steel", position=[0, 0.05, 0], scale=[0.25, 0.17, 0.25],
                 tag="Helmet", children=[mesh("Spike", "Cone(10)", "Material/Hero_Gold", position=[0, 0.55, 0],
                                              scale=[0.2, 0.45, 0.2])])]),
    ])
    spine = node("Spine", position=[0, 0.2, 0], children=[
        head, arm_r, arm_l,
        node("ShoulderSlot", components=[{"type": "EquipFind", "upgradeType": "Health"}], children=[
            mesh("ShoulderL", "Sphere(12,8)", armour, position=[-0.15, 0.04, 0], scale=[0.12, 0.08, 0.12], tag="Shoulder"),
            mesh("ShoulderR", "Sphere(12,8)", armour, position=[0.15, 0.04, 0], scale=[0.12, 0.08, 0.12], tag="Shoulder"),
        ]),
    ])
    hips = node("mixamorig_Hips", position=[0, 0.3, 0], tag="Hero", layer=HERO_LAYER, components=[
        {"type": "CapsuleCollider", "radius": 0.16, "height": 0.62, "center": [0, 0.06, 0], "direction": 1},
    ], children=[
        mesh("Torso", "Capsule(16,6)", "Material/Hero_Tunic", position=[0, 0.1, 0], scale=[0.26, 0.14, 0.2]),
        spine,
        mesh("LegL", "Capsule(10,4)", "Material/Hero_Trousers", position=[-0.065, -0.17, 0], scale=[0.085, 0.1, 0.085]),
        mesh("LegR", "Capsule(10,4)", "Material/Hero_Trousers", position=[0.065, -0.17, 0], scale=[0.085, 0.1, 0.085]),
        node("BeltSlot", components=[{"type": "EquipFind", "upgradeType": "Health"}], children=[
            mesh("Belt", "Torus(0.5,0.1)", "Material/Hero_Leather", position=[0, 0.02, 0], scale=[0.27, 0.27, 0.22],
                 tag="Belt", children=[mesh("Buckle", "Cube", "Material/Hero_Gold", position=[0, 0, 0.5],
                                            scale=[0.16, 0.16, 0.05])])]),
        node("ShoesSlot", components=[{"type": "EquipFind", "upgradeType": "Health"}], children=[
            mesh("ShoeL", "Cube", "Material/Hero_Leather", position=[-0.065, -0.27, 0.02], scale=[0.09, 0.06, 0.13], tag="Shoes"),
            mesh("ShoeR", "Cube", "Material/Hero_Leather", position=[0.065, -0.27, 0.02], scale=[0.09, 0.06, 0.13], tag="Shoes"),
        ]),
    ])
    skill_fx = {"name": "skillFX", "active": False, "transform": {"position": [0, 0.35, 0], "rotation": [-90, 0, 0]},
                "components": [{"type": "ParticleSystem",
                                "main": {"duration": 1, "looping": True, "startLifetime": [0.25, 0.45],
                                         "startSpeed": [1.2, 1.8], "startSize": [0.04, 0.08],
                                         "startColor": {"min": "#FFE27A", "max": "#FF8A2A"},
                                         "simulationSpace": "World", "maxParticles": 120},
                                "emission": {"rateOverTime": 120},
                                "shape": {"shapeType": "Cone", "angle": 80, "radius": 0.35},
                                "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.2}}]}
    model = node("Hero", components=[{"type": "Animator", "controller": "Anim/Hero"}], children=[hips, skill_fx])
    smoke = {"name": "smokeFX", "transform": {"position": [0, 0.1, 0], "rotation": [-90, 0, 0]},
             "components": [{"type": "ParticleSystem",
                             "main": {"duration": 0.6, "looping": False, "playOnAwake": False,
                                      "startLifetime": [0.6, 1.0], "startSpeed": [0.4, 1.0],
                                      "startSize": [0.18, 0.32], "startColor": {"min": "#D8D8D8CC", "max": "#A0A0A0AA"},
                                      "simulationSpace": "World", "maxParticles": 40},
                             "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": 16, "maxCount": 22}]},
                             "shape": {"shapeType": "Hemisphere", "radius": 0.25},
                             "colorOverLifetime": {"enabled": True, "start": "#FFFFFF", "end": [1, 1, 1, 0]},
                             "sizeOverLifetime": {"enabled": True, "start": 0.6, "end": 1.4}}]}
    shield_fx = {"name": "Shield", "transform": {"position": [0, 0.4, 0]},
                 "components": [{"type": "ParticleSystem",
                                 "main": {"duration": 1, "looping": True, "playOnAwake": False,
                                          "startLifetime": [0.5, 0.8], "startSpeed": [0.02, 0.08],
                                          "startSize": [0.03, 0.06], "startColor": {"min": "#7FD0FFAA", "max": "#C8F0FF88"},
                                          "simulationSpace": "Local", "maxParticles": 40},
                                 "emission": {"rateOverTime": 22},
                                 "shape": {"shapeType": "Sphere", "radius": 0.42},
                                 "colorOverLifetime": {"enabled": True, "start": "#FFFFFF", "end": [1, 1, 1, 0]}}]}
    root = node("Hero", active=False, layer=HERO_REACH_LAYER, components=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.6, "center": [0, 0.3, 0]},
        {"type": "BlobShadow", "radius": 0.26, "opacity": 0.5},
    ], children=[model, anchor("coinCount", 1.0), smoke, blood_ui(0.95), shield_fx])
    write("Prefab/Hero/Hero.json", root)


# ---------------------------------------------------------------- grave marker

def cemetery():
    canvas = world_canvas("imgBG", [56, 56], (0, 0.78, 0), 0.006, [
        {"name": "imgProgress", "layer": UI_LAYER, "rect": {"size": [46, 46], "pos": [0, 0]},
         "components": [{"type": "Image", "color": "#F2D45C", "imageType": "Filled", "fillMethod": "Radial360",
                         "fillOrigin": 2, "fillAmount": 0, "shape": "RoundedRect", "cornerRadius": 23}]},
    ], components=[{"type": "Image", "color": "#241C2CCC", "shape": "RoundedRect", "cornerRadius": 28}])
    root = node("Cemetery", active=False, components=[{"type": "CemeteryProxy"},
                                                        {"type": "BlobShadow", "radius": 0.28, "opacity": 0.4}],
                children=[
                    mesh("Mound", "Sphere(16,8)", "Material/Grave_Earth", position=[0, 0.02, 0.08], scale=[0.42, 0.1, 0.5]),
                    mesh("Stone", "Cube", "Material/Grave_Stone", position=[0, 0.2, -0.08], scale=[0.28, 0.34, 0.07]),
                    mesh("Top", "Cylinder(20)", "Material/Grave_Stone", position=[0, 0.37, -0.08], rotation=[90, 0, 0],
                         scale=[0.28, 0.035, 0.28]),
                    mesh("CrossV", "Cube", "Material/Grave_Earth", position=[0, 0.24, -0.04], scale=[0.03, 0.16, 0.01]),
                    mesh("CrossH", "Cube", "Material/Grave_Earth", position=[0, 0.27, -0.04], scale=[0.1, 0.03, 0.01]),
                    canvas,
                ])
    write("Prefab/Cemetery/Cemetery.json", root)


# ---------------------------------------------------------------- effects

def burst_system(colors, count, speed, lifetime, size, gravity, shape, rotation=None, extra=None):
    system = {"type": "ParticleSystem",
              "main": {"duration": 0.5, "looping": False, "playOnAwake": True, "startLifetime": lifetime,
                       "startSpeed": speed, "startSize": size, "startColor": {"min": colors[0], "max": colors[1]},
                       "gravityModifier": gravity, "simulationSpace": "World", "maxParticles": 64},
              "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": count[0], "maxCount": count[1]}]},
              "shape": shape,
              "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.3}}
    if extra:
        system.update(extra)
    n = {"name": "getcash", "components": [system]}
    if rotation:
        n["transform"] = {"rotation": rotation}
    return n


def effects():
    hemisphere_up = [-90, 0, 0]
    fx = {
        "BloodFX": burst_system(("#FF3030", "#A00010"), (8, 12), [0.6, 1.4], [0.25, 0.45], [0.03, 0.06], 1.0,
                                {"shapeType": "Sphere", "radius": 0.04}),
        "ShieldFX": burst_system(("#A8E8FF", "#3FA8FF"), (8, 12), [0.6, 1.2], [0.2, 0.35], [0.03, 0.05], 0.0,
                                 {"shapeType": "Sphere", "radius": 0.05}),
        "CoinFX": burst_system(("#FFE066", "#E0A010"), (4, 8), [1.2, 2.0], [0.6, 0.9], [0.06, 0.08], 1.5,
                               {"shapeType": "Cone", "angle": 35, "radius": 0.05}, hemisphere_up),
        "GemFX": burst_system(("#6CFFB0", "#1FC07A"), (4, 8), [1.0, 1.8], [0.6, 0.9], [0.05, 0.07], 1.5,
                              {"shapeType": "Cone", "angle": 35, "radius": 0.05}, hemisphere_up),
    }
    for name, system in fx.items():
        write(f"Prefab/Particle/{name}.json", node(name, active=False, children=[system]))
    dust = {"type": "ParticleSystem",
            "main": {"duration": 1, "looping": False, "playOnAwake": True, "startLifetime": [0.7, 1.1],
                     "startSpeed": [0.3, 0.8], "startSize": [0.15, 0.3],
                     "startColor": {"min": "#D9C9A8CC", "max": "#B8A27ECC"}, "gravityModifier": -0.05,
                     "simulationSpace": "World", "maxParticles": 40},
            "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": 14, "maxCount": 20}]},
            "shape": {"shapeType": "Cone", "angle": 80, "radius": 0.45},
            "colorOverLifetime": {"enabled": True, "start": "#FFFFFF", "end": [1, 1, 1, 0]},
            "sizeOverLifetime": {"enabled": True, "start": 0.6, "end": 1.6}}
    write("Prefab/Particle/Dust.json", node("Dust", active=False, children=[
        {"name": "Puff", "transform": {"rotation": hemisphere_up}, "components": [dust]}]))

    def float_text(name, color, proxy, size):
        return world_canvas(name, [160, 50], (0, 0, 0), 0.005, [
            {"name": "txtCount", "layer": UI_LAYER, "rect": {"size": [160, 50], "pos": [0, 0]},
             "components": [{"type": "Text", "text": "", "fontSize": size, "fontStyle": "Bold", "color": color,
                             "alignment": "MiddleCenter", "horizontalOverflow": "Overflow"},
                            {"type": "Outline", "effectColor": "#1A1020", "effectDistance": [2, -2]}]},
        ], components=[{"type": "Animator", "controller": "Anim/FloatText"}, {"type": proxy}])

    for name, color, proxy, size in [("hpCount", "#FF4A3A", "FxDamageProxy", 34),
                                     ("coinCount", "#FFD23A", "FxEarnProxy", 36),
                                     ("gemCount", "#5CFFB0", "FxEarnProxy", 36)]:
        t = float_text(name, color, proxy, size)
        t["active"] = False
        write(f"Prefab/Particle/{name}.json", t)

    write("Prefab/Particle/FxFly.json", {
        "name": "FxFly", "layer": UI_LAYER, "rect": {"size": [48, 48]},
        "components": [{"type": "FxCoinProxy"}],
        "children": [{"name": "imgIcon", "layer": UI_LAYER, "rect": {"size": [48, 48], "pos": [0, 0]},
                      "components": [{"type": "Image", "color": "#FFFFFF"}]}]})


if __name__ == "__main__":
    materials()
    enemy_controller()
    hero_controller()
    float_text_controller()
    enemy_base()
    enemies()
    hero()
    cemetery()
    effects()
