#!/usr/bin/env python3
"""Lays out the stand-in EDI translator of the demo site and four runs whose translator step
can be re-run from the processing-information screen.

Called by scripts/demo after demo_reprocess.py and demo_archive.py:
    demo_translator.py <database> <site EDI folder> <folder of the sample CII and local files>

The stand-in translator (BIN/translator) reads BIN/translator.ini: %EDI_IN% is RCV/, %EDI_OUT%
is SND/, registration appends to STORE/, extraction takes SOURCE/{class}.LOC (the sample
local record files of classes 1001 and 2001, whose message groups demo_reprocess.py gives
every partner company), the material registration program looks for its parameter file in
PARAM/ and writes its status file into REGSTATUS/ (STPATH), and each run is logged in
translator.log. Then four runs of today, each with a failed translator step: a receive of
C001 and of M001 with the received local record file of class 1001 in RCV/ (re-run "41"),
and a send of C001 and of M001 (re-run "42").
Prints the four serial numbers.
"""
import datetime
import os
import shutil
import sqlite3
import sys

db_path, site, samples = sys.argv[1], sys.argv[2].rstrip("/"), sys.argv[3]
con = sqlite3.connect(db_path)
cur = con.cursor()

# ---- the stand-in translator's folders and settings ----
for d in ("STORE", "SOURCE", "PARAM", "REGSTATUS", "STATUS"):
    os.makedirs(f"{site}/{d}", exist_ok=True)
shutil.copyfile(os.path.join(samples, "loadex01.loc"), f"{site}/SOURCE/1001.LOC")
shutil.copyfile(os.path.join(samples, "allattr1_jis.loc"), f"{site}/SOURCE/2001.LOC")
with open(f"{site}/BIN/translator.ini", "w", encoding="ascii") as f:
    f.write("; The demo's stand-in EDI translator (see README)\n[translator]\n"
            f"EDI_IN={site}/RCV/\nEDI_OUT={site}/SND/\nSTORE={site}/STORE/\n"
            f"SOURCE={site}/SOURCE/\nPARAM_DIR={site}/PARAM/\nSTATUS_DIR={site}/REGSTATUS/\n"
            f"TRANSCRIPT={site}/translator.log\n")

# ---- four runs of today whose translator step failed ----
(last,) = cur.execute('SELECT COALESCE(MAX("通番"), 0) FROM "FL1102処理履歴ファイル"').fetchone()
now = datetime.datetime.now().replace(microsecond=0)
day, t1, t2 = now.strftime("%Y-%m-%d"), now.strftime("%H:%M:%S"), (
    now + datetime.timedelta(seconds=30)).strftime("%H:%M:%S")


def history(seq, branch, sj, partner_type, kind, center, company, jkbn, code, detail, name):
    cur.execute(
        'INSERT INTO "FL1102処理履歴ファイル" ("通番", "枝番", "送受信種別", "相手先種別", "処理種別", '
        '"処理開始日付", "処理開始時刻", "処理終了日付", "処理終了時刻", "センターコード", "相手先企業コード", '
        '"BPID", "取引情報区分", "最終シーケンス番号", "入力レコード数", "入力ファイルサイズ", "出力レコード数", '
        '"出力ファイルサイズ", "格納モード", "終了コード", "詳細コード", "ファイル名") '
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' ', ?, 0, 0, 0, 0, 0, ' ', ?, ?, ?)",
        (seq, branch, sj, partner_type, kind, day, t1, day, t2, center, company, jkbn, code,
         detail, name))


def center12(code):
    return code.ljust(12).replace(" ", "_")


serials = []
for center, partner_type, company in (("C001", "1", "K10001"), ("M001", "2", "Z50001")):
    seq = last + 1 + len(serials)
    serials.append(seq)
    loc = f"{site}/RCV/{seq:08d}_RCV_{center12(center)}1001.LOC"
    shutil.copyfile(os.path.join(samples, "loadex01.decoded.loc"), loc)
    history(seq, 0, "R", partner_type, "01" if partner_type == "1" else "03", center, " ", " ",
            "4100", " ", " ")
    history(seq, 1, "R", partner_type, "41", center, company, "1001", "4100", "0002", loc)
for center, partner_type in (("C001", "1"), ("M001", "2")):
    seq = last + 1 + len(serials)
    serials.append(seq)
    history(seq, 0, "S", partner_type, "02" if partner_type == "1" else "03", center, " ", " ",
            "4100", " ", " ")
    history(seq, 1, "S", partner_type, "42", center, " ", " ", "4100", "0001", " ")

con.commit()
print(*serials)
