#!/usr/bin/env python3
"""Puts archived work files of three recent runs into the demo site's archive folder (OLD/).

Called by scripts/demo after the history is loaded:
    demo_archive.py <database> <site EDI folder> <folder of the sample CII and local files>

Of the three newest receive runs of assembly makers from the last week that have step files:
the first has every work file archived, so its restore copies them all back into RCV/; the
second lacks its last file in the archive, so its restore names that missing file; the third
already has its first file in RCV/ and the rest archived, so its restore copies only the rest.
Prints the three serial numbers.
"""
import datetime
import os
import sqlite3
import sys

db_path, site, samples = sys.argv[1], sys.argv[2].rstrip("/"), sys.argv[3]
archive, work = f"{site}/OLD", f"{site}/RCV"
os.makedirs(archive, exist_ok=True)
con = sqlite3.connect(db_path)
since = (datetime.date.today() - datetime.timedelta(days=7)).isoformat()
runs = con.execute(
    'SELECT "通番" FROM "FL1102処理履歴ファイル" WHERE "枝番" = 0 AND "送受信種別" = \'R\' '
    'AND "相手先種別" = \'1\' AND "処理開始日付" >= ? ORDER BY "通番" DESC', (since,)).fetchall()


def files_of(serial):
    names = []
    for (name,) in con.execute(
            'SELECT "ファイル名" FROM "FL1102処理履歴ファイル" WHERE "通番" = ? AND "枝番" <> 0 '
            'ORDER BY "枝番"', (serial,)):
        base = os.path.basename((name or "").strip())
        if base and base not in names:
            names.append(base)
    return names


def sample_bytes(name):
    sample = {".CII": "loadex01.cii", ".LOC": "loadex01.loc"}.get(os.path.splitext(name)[1].upper())
    if not sample:
        return b"archived demo work file\r\n"
    with open(os.path.join(samples, sample), "rb") as f:
        return f.read()


def put(folder, name):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(sample_bytes(name))


chosen = [(s, files_of(s)) for (s,) in runs]
chosen = [(s, f) for s, f in chosen
          if len(f) >= 2 and not any(os.path.exists(os.path.join(work, n)) for n in f)][:3]
for i, (serial, names) in enumerate(chosen):
    for j, name in enumerate(names):
        if i == 1 and j == len(names) - 1:
            continue  # missing from the archive
        put(work if i == 2 and j == 0 else archive, name)
print(" ".join(str(s) for s, _ in chosen))
