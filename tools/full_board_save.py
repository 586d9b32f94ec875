#!/usr/bin/env python3
"""Writes a save with a full board for the frame benchmark and for looking at the board:
tools/full_board_save.py DIR [WORLD_LEVEL] [PORTAL_LEVEL] [TILES] [FLOORS]
then: riftguard --bench 600 --data DIR   (or --screenshot FILE --frames N --data DIR).
Defaults: world level 6, every tile unlocked, every slot at portal level 9."""
import os
import sqlite3
import sys

SLOTS = {1: 6, 2: 8, 3: 10, 4: 12, 5: 14, 6: 16}  # refdata/worldlevel.txt UpgradeNum


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    level = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    portal = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    tiles = int(sys.argv[4]) if len(sys.argv) > 4 else SLOTS[level]
    floors = int(sys.argv[5]) if len(sys.argv) > 5 else tiles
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
    db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", rows)
    db.commit()
    db.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
