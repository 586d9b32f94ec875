#!/usr/bin/env python3
"""Writes a save with a full board for the frame benchmark and for looking at the board:
tools/full_board_save.py DIR [WORLD_LEVEL] [PORTAL_LEVEL] [TILES] [FLOORS] [--hero-holds] [--hero-power N]
then: riftguard --bench 600 --data DIR   (or --screenshot FILE --frames N --data DIR).
Defaults: world level 6, every tile unlocked, every slot at portal level 9.
--hero-holds: the hero never falls (Health and Defence at the highest level a save may hold: a
higher one reads as 0, and the hero then falls every few seconds) and strikes lightly, so
the portals keep their lanes full: with riftguard --enemy-cap N the board holds about 16 N living
enemies, the load of the battle-loop peer (scripts/bench). --hero-power N sets its Power level instead
(0: a blow of 1, so hardly anything dies and the lanes fill up to the cap)."""
import os
import sqlite3
import sys

SLOTS = {1: 6, 2: 8, 3: 10, 4: 12, 5: 14, 6: 16}  # refdata/worldlevel.txt UpgradeNum
# Hero upgrade levels of a hero that holds: a level-9 enemy (100 HP) takes about 17 blows. 10,000 is
# the highest level the save accepts (UpgradeItemInfo::MaxLevel); the shield of 10,000 takes the
# ring's blows and comes back whenever it runs out.
HOLDING_HERO = {"Power": 5, "Defence": 10_000, "Health": 10_000}


def main():
    args = sys.argv[1:]
    hero = dict(HOLDING_HERO)
    if "--hero-power" in args:
        at = args.index("--hero-power")
        hero["Power"] = int(args[at + 1])
        del args[at:at + 2]
    holds = "--hero-holds" in args
    args = [a for a in args if a != "--hero-holds"]
    if not args:
        print(__doc__)
        return 2
    folder = args[0]
    level = int(args[1]) if len(args) > 1 else 6
    portal = int(args[2]) if len(args) > 2 else 9
    tiles = int(args[3]) if len(args) > 3 else SLOTS[level]
    floors = int(args[4]) if len(args) > 4 else tiles
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect(os.path.join(folder, "prefs.db"))
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
               " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value NOT NULL) WITHOUT ROWID")
    db.execute("PRAGMA user_version = 1")
    rows = [("WorldLevel", "int", level)]
    rows += [(f"World_{level}_{i}", "int", 1) for i in range(tiles)]
    for slot in range(1, floors + 1):
        key = f"WorldLevel_{level}_Floor{slot}_"
        rows += [(key + "Level", "int", portal), (key + "Unlock", "int", 1), (key + "Index", "int", slot - 1)]
    if holds:
        rows += [(f"World_1_{line}_Level", "int", value) for line, value in hero.items()]
    db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", rows)
    db.commit()
    db.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
