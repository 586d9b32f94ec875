#!/usr/bin/env python3
"""Writes prefs.db in DIR from KEY=KIND=VALUE arguments (KIND int, float or string):
tools/progress_shots/save.py DIR Gold=string=4996 WorldLevel=int=1 ..."""
import os
import sqlite3
import sys


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    rows = []
    for arg in sys.argv[2:]:
        key, kind, value = arg.split("=", 2)
        rows.append((key, kind, int(value) if kind == "int" else float(value) if kind == "float" else value))
    os.makedirs(sys.argv[1], exist_ok=True)
    db = sqlite3.connect(os.path.join(sys.argv[1], "prefs.db"))
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
               " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value NOT NULL) WITHOUT ROWID")
    db.execute("PRAGMA user_version = 1")
    db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", rows)
    db.commit()
    db.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
