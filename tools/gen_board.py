#!/usr/bin/env python3
"""Writes the board's assets: world boards World_1..6, the floor, the nine portals, their materials
and the bevelled tile meshes. Run from the repository root: tools/gen_board.py"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# Floor slots (and land tiles) per world level, as in refdata/worldlevel.txt.
TILES = {1: 6, 2: 8, 3: 10, 4: 12, 5: 14, 6: 16}
COLUMN_X = 1.1   # tile centres left and right of the aisle the hero stands in
ROW_PITCH = 1.1  # distance between rows of tiles


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def r3(v):
    return [round(x, 4) for x in v]


# ---------------------------------------------------------------- meshes
def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    l = math.sqrt(sum(x * x for x in a)) or 1.0
    return [x / l for x in a]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


class MeshOut:
    def __init__(self):
        self.p, self.n, self.uv, self.i = [], [], [], []

    def quad(self, corners, outward):
        """A flat quad facing `outward`; wound as the engine's front faces (clockwise from outside)."""
        p0, p1, p2 = corners[0], corners[1], corners[2]
        if dot(cross(sub(p1, p0), sub(p2, p0)), outward) < 0:
            corners = list(reversed(corners))
        normal = norm(outward)
        base = len(self.p)
        for k, c in enumerate(corners):
            self.p.append(r3(c))
            self.n.append(r3(normal))
            self.uv.append([[0, 0], [1, 0], [1, 1], [0, 1]][k])
        self.i += [base, base + 1, base + 2, base, base + 2, base + 3]

    def json(self):
        return {
            "positions": [x for v in self.p for x in v],
            "normals": [x for v in self.n for x in v],
            "uvs": [x for v in self.uv for x in v],
            "indices": self.i,
        }


def bevel_box(half, y0, y1, bevel):
    """A box from y0 to y1, `half` wide each way, its top edges chamfered by `bevel`."""
    m = MeshOut()
    h, b = half, bevel
    top = y1
    mid = y1 - b
    inner = h - b
    # top face
    m.quad([[-inner, top, -inner], [inner, top, -inner], [inner, top, inner], [-inner, top, inner]], [0, 1, 0])
    for sx, sz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        # corners along the edge of this side
        if sx:
            a_in = [sx * inner, top, -inner]
            b_in = [sx * inner, top, inner]
            a_out = [sx * h, mid, -h]
            b_out = [sx * h, mid, h]
            a_low = [sx * h, y0, -h]
            b_low = [sx * h, y0, h]
        else:
            a_in = [-inner, top, sz * inner]
            b_in = [inner, top, sz * inner]
            a_out = [-h, mid, sz * h]
            b_out = [h, mid, sz * h]
            a_low = [-h, y0, sz * h]
            b_low = [h, y0, sz * h]
        # the chamfers of neighbouring sides meet on the corner diagonals
        m.quad([a_in, b_in, b_out, a_out], norm([sx, 1, sz]))
        m.quad([a_out, b_out, b_low, a_low], [sx, 0, sz])
    return m.json()


# ---------------------------------------------------------------- materials
def material(name, color, **extra):
    data = {"color": color}
    data.update(extra)
    write(f"Material/{name}.json", data)


PALETTE = {
    "Field": "#5C9A3C",
    "Grass": "#8CCB4E",
    "Earth": "#A2703F",
    "Soil": "#6A4E35",
    "Path": "#E3CF9F",
    "Stone": "#BDB3A4",
    "Rock": "#9C948A",
    "Bark": "#7A4E2D",
}
LEAVES = {1: "#4F9E3A", 2: "#8DBA3A", 3: "#E08A2E", 4: "#C4502F", 5: "#3E9E8C", 6: "#8C5BC4"}
RING = {
    1: "#7BE05A", 2: "#3FD9C0", 3: "#4AA8FF", 4: "#8B6BFF", 5: "#E05AE8",
    6: "#FF5A6E", 7: "#FF8A3A", 8: "#FFD23F", 9: "#FFF6C8",
}
TIER = {1: "PortalBronze", 2: "PortalBronze", 3: "PortalBronze", 4: "PortalSilver", 5: "PortalSilver",
        6: "PortalSilver", 7: "PortalGold", 8: "PortalGold", 9: "PortalGold"}


def hexmul(hexcolor, k):
    c = [int(hexcolor[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{max(0, min(255, int(v * k))):02X}" for v in c)


def materials():
    for name, color in PALETTE.items():
        material(name, color, specular=0.08 if name in ("Field", "Grass", "Soil", "Earth") else 0.2)
    material("Flower_1", "#F2785B", specular=0.1)
    material("Flower_2", "#FFD45C", specular=0.1)
    material("Flower_3", "#F7F0E6", specular=0.1)
    for lv, color in LEAVES.items():
        material(f"Leaf_{lv}", color, specular=0.1, rim=0.25)
    material("PortalStone", "#CDBFA9", specular=0.25)
    material("PortalBronze", "#C07A3C", specular=0.6, rim=0.3)
    material("PortalSilver", "#C9D3DE", specular=0.8, rim=0.35)
    material("PortalGold", "#F0BE3C", specular=0.9, rim=0.4)
    for lv, color in RING.items():
        material(f"PortalRing_{lv}", hexmul(color, 0.8), emission=hexmul(color, 0.75), specular=0.5)
        material(f"PortalCore_{lv}", hexmul(color, 0.55) + "C8", emission=hexmul(color, 0.25), lit=False,
                 transparent=True, doubleSided=True)


# ---------------------------------------------------------------- helpers for nodes
def mesh(name, shape, mat, pos=(0, 0, 0), rot=None, scale=None, **extra):
    t = {"position": r3(pos)}
    if rot is not None:
        t["rotation"] = r3(rot)
    if scale is not None:
        t["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else scale
    comp = {"type": "MeshRenderer", "mesh": shape, "material": f"Material/{mat}"}
    comp.update(extra)
    return {"name": name, "transform": t, "components": [comp]}


# ---------------------------------------------------------------- land tile
def land_tile():
    unlock = {
        "name": "Unlock",
        "active": False,
        "rect": {"position": [0, 0.32, 0], "rotation": [90, 0, 0], "scale": 0.01, "size": [86, 86]},
        "components": [{"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "GraphicRaycaster"}],
        "children": [
            {
                "name": "imgBG",
                "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                "components": [
                    {"type": "Image", "shape": "RoundedRect", "cornerRadius": 22, "color": "#FFC94A",
                     "borderWidth": 5, "borderColor": "#9A5B17"},
                    {"type": "Button"},
                ],
                "children": [
                    {
                        "name": "txtAdd",
                        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "pos": [0, 3]},
                        "components": [{"type": "Text", "text": "+", "fontSize": 72, "fontStyle": "Bold",
                                        "alignment": "MiddleCenter", "color": "#7A3E0A",
                                        "raycastTarget": False}],
                    }
                ],
            }
        ],
    }
    return {
        "name": "LandTile",
        "children": [
            {
                "name": "Land",
                "children": [
                    mesh("Base", "Mesh/TileBase", "Earth"),
                    mesh("Top", "Mesh/TileTop", "Grass"),
                    {"name": "Rot", "transform": {"position": [0, 0.17, 0]}},
                ],
            },
            {
                "name": "Col",
                "children": [
                    mesh("Soil", "Mesh/TileLocked", "Soil"),
                    mesh("Pebble_1", "Sphere(7,5)", "Rock", (-0.22, 0.08, 0.15), None, [0.2, 0.1, 0.16]),
                    mesh("Pebble_2", "Sphere(7,5)", "Rock", (0.25, 0.08, -0.18), None, [0.14, 0.08, 0.12]),
                    mesh("Pebble_3", "Sphere(7,5)", "Stone", (0.12, 0.07, 0.27), None, [0.1, 0.06, 0.1]),
                ],
            },
            unlock,
        ],
    }


def tile_positions(count):
    rows = count // 2
    zs = [(r - (rows - 1) / 2.0) * ROW_PITCH for r in range(rows)]
    # nearest the hero first, then alternating toward the camera and away from it
    zs.sort(key=lambda z: (round(abs(z), 3), z))
    out = []
    for z in zs:
        # portals face the viewer, turned a little toward the aisle their enemies walk down
        out.append((-COLUMN_X, z, -30))
        out.append((COLUMN_X, z, 30))
    return out


def tree(name, pos, lv, rnd):
    s = rnd.uniform(0.8, 1.25)
    crown = "Cone(10)" if rnd.random() < 0.5 else "Sphere(10,7)"
    children = [mesh("Trunk", "Cylinder(8)", "Bark", (0, 0.25 * s, 0), None, [0.14 * s, 0.25 * s, 0.14 * s])]
    if crown.startswith("Cone"):
        children.append(mesh("Crown", crown, f"Leaf_{lv}", (0, 0.45 * s, 0), None, [0.7 * s, 0.9 * s, 0.7 * s]))
        children.append(mesh("Crown2", crown, f"Leaf_{lv}", (0, 0.85 * s, 0), None, [0.5 * s, 0.6 * s, 0.5 * s]))
    else:
        children.append(mesh("Crown", crown, f"Leaf_{lv}", (0, 0.75 * s, 0), None, [0.75 * s, 0.7 * s, 0.75 * s]))
    return {"name": name, "transform": {"position": r3(pos), "rotation": [0, rnd.uniform(0, 360), 0]},
            "components": [{"type": "BlobShadow", "radius": 0.45 * s, "opacity": 0.35}],
            "children": children}


def decorations(lv, depth):
    rnd = random.Random(1000 + lv)
    out = []
    k = 0
    half = depth / 2 + 1.2
    # trees and rocks along both sides, outside the tiles
    z = -half
    while z <= half:
        for side in (-1, 1):
            x = side * rnd.uniform(2.35, 3.6)
            if rnd.random() < 0.7:
                out.append(tree(f"Tree_{k}", (x, 0, z + rnd.uniform(-0.3, 0.3)), lv, rnd))
            else:
                sc = rnd.uniform(0.25, 0.45)
                out.append(mesh(f"Rock_{k}", "Sphere(7,5)", "Rock", (x, sc * 0.3, z), [0, rnd.uniform(0, 360), 0],
                                [sc * 1.3, sc * 0.8, sc]))
            k += 1
        z += rnd.uniform(0.8, 1.2)
    # a row of trees behind the board and flowers in the grass
    for i in range(7):
        out.append(tree(f"Tree_{k}", (rnd.uniform(-3.2, 3.2), 0, half + rnd.uniform(0.5, 2.0)), lv, rnd))
        k += 1
    for i in range(26):
        x = rnd.choice((-1, 1)) * rnd.uniform(1.85, 3.4)
        out.append(mesh(f"Flower_{k}", "Sphere(6,4)", f"Flower_{rnd.randint(1, 3)}",
                        (x, 0.04, rnd.uniform(-half, half)), None, 0.09))
        k += 1
    return out


def world(lv):
    count = TILES[lv]
    rows = count // 2
    depth = rows * ROW_PITCH
    tiles = []
    for i, (x, z, yaw) in enumerate(tile_positions(count)):
        tiles.append({
            "template": "Prefab/World/LandTile",
            "name": f"Land_{i}",
            "transform": {"position": r3([x, 0, z])},
            "overrides": {"Land/Rot": {"transform": {"rotation": [0, yaw, 0]}}},
        })
    ground = {
        "name": "Ground",
        "transform": {"rotation": [0, 45, 0]},
        "components": [{"type": "NavMeshSurface", "center": [0, -0.05, 0],
                        "size": r3([2 * COLUMN_X + 1.4, 0.1, depth + 2.0])}],
        "children": [
            mesh("Field", "Plane(4)", "Field", (0, -0.02, 0), None, 7),
            mesh("Board", "Mesh/BoardBase", "Earth", (0, -0.3, 0), None, r3([2 * COLUMN_X + 1.5, 1, depth + 0.9])),
            mesh("Path", "Mesh/TileTop", "Path", (0, -0.155, 0), None, r3([1.15, 1, depth + 0.8])),
        ] + decorations(lv, depth),
    }
    return {
        "name": f"World_{lv}",
        "children": [
            {"name": "Sun", "transform": {"rotation": [52, -35, 0]},
             "components": [{"type": "Light", "color": "#FFF1DC", "intensity": 0.9, "ambient": "#5E6275"}]},
            ground,
            {"name": "Land", "transform": {"rotation": [0, 45, 0]}, "children": tiles},
            {"name": "Hero", "transform": {"rotation": [0, 225, 0]}},
            {"name": "Enemy"},
        ],
    }


# ---------------------------------------------------------------- floor and portals
def floor():
    return {
        "name": "Floor",
        "children": [
            mesh("Plinth", "Cylinder(10)", "PortalStone", (0, 0.03, 0), None, [0.86, 0.03, 0.86]),
            {"name": "Portal"},
        ],
    }


def portal_base():
    return {
        "name": "PortalBase",
        "components": [{"type": "BlobShadow", "radius": 0.5, "opacity": 0.35}],
        "children": [
            mesh("Step", "Cylinder(10)", "PortalStone", (0, 0.09, 0), None, [0.7, 0.03, 0.5]),
            {"name": "Frame", "children": [
                mesh("PillarL", "Cube", "PortalBronze", (-0.3, 0.42, 0), None, [0.1, 0.66, 0.12]),
                mesh("PillarR", "Cube", "PortalBronze", (0.3, 0.42, 0), None, [0.1, 0.66, 0.12]),
                mesh("Lintel", "Cube", "PortalBronze", (0, 0.78, 0), None, [0.74, 0.09, 0.16]),
            ]},
            mesh("Ring", "Torus(0.5,0.09)", "PortalRing_1", (0, 0.44, 0), [90, 0, 0], 0.5),
            mesh("Core", "Cylinder(24)", "PortalCore_1", (0, 0.44, 0), [90, 0, 0], [0.44, 0.01, 0.44]),
            mesh("Crystal", "Sphere(4,2)", "PortalRing_1", (0, 0.95, 0), None, [0.14, 0.2, 0.14]),
            {"name": "SpawnPos", "transform": {"position": [0, 0, -0.45]}},
        ],
    }


def portal(lv):
    ring = 0.46 + 0.035 * lv
    pips = []
    for k in range(lv):
        a = math.pi * (0.15 + 0.7 * (k / max(1, lv - 1))) if lv > 1 else math.pi / 2
        pips.append(mesh(f"Pip_{k + 1}", "Sphere(6,4)", f"PortalRing_{lv}",
                         (0.34 * math.cos(a), 0.13, 0.22 * math.sin(a)), None, 0.06))
    tier = TIER[lv]
    return {
        "template": "Prefab/Portal/PortalBase",
        "name": f"Portal_{lv}",
        "children": pips,
        "overrides": {
            "Frame/PillarL": {"components": [{"type": "MeshRenderer", "material": f"Material/{tier}"}],
                              "transform": {"scale": r3([0.1, 0.66 + 0.02 * lv, 0.12])}},
            "Frame/PillarR": {"components": [{"type": "MeshRenderer", "material": f"Material/{tier}"}],
                              "transform": {"scale": r3([0.1, 0.66 + 0.02 * lv, 0.12])}},
            "Frame/Lintel": {"components": [{"type": "MeshRenderer", "material": f"Material/{tier}"}],
                             "transform": {"position": r3([0, 0.78 + 0.02 * lv, 0])}},
            "Ring": {"components": [{"type": "MeshRenderer", "material": f"Material/PortalRing_{lv}"}],
                     "transform": {"scale": round(ring, 3)}},
            "Core": {"components": [{"type": "MeshRenderer", "material": f"Material/PortalCore_{lv}"}],
                     "transform": {"scale": r3([ring * 0.86, 0.01, ring * 0.86])}},
            "Crystal": {"components": [{"type": "MeshRenderer", "material": f"Material/PortalRing_{lv}"}],
                        "transform": {"position": r3([0, 0.97 + 0.03 * lv, 0]),
                                      "scale": r3([0.12 + 0.01 * lv, 0.18 + 0.015 * lv, 0.12 + 0.01 * lv])}},
        },
    }


def main():
    write("Mesh/TileBase.json", bevel_box(0.49, 0.0, 0.13, 0.025))
    write("Mesh/TileTop.json", bevel_box(0.47, 0.1, 0.17, 0.045))
    write("Mesh/TileLocked.json", bevel_box(0.45, 0.0, 0.07, 0.03))
    write("Mesh/BoardBase.json", bevel_box(0.5, 0.0, 0.3, 0.04))
    materials()
    write("Prefab/World/LandTile.json", land_tile())
    for lv in TILES:
        write(f"Prefab/World/World_{lv}.json", world(lv))
    write("Prefab/Floor/Floor.json", floor())
    write("Prefab/Portal/PortalBase.json", portal_base())
    for lv in range(1, 10):
        write(f"Prefab/Portal/Portal_{lv}.json", portal(lv))


if __name__ == "__main__":
    main()
