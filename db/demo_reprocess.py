#!/usr/bin/env python3
"""Makes the demo site's newest runs re-runnable from the processing-information screen.

Called by scripts/demo after the generated history is loaded:
    demo_reprocess.py <database> <site EDI folder> <folder of the sample CII and local files>

It gives the partner centers absolute package folders under the site, gives every center's
partner companies the message groups of the sample format masters (classes 1001 and 2001),
and adds two runs of center C001 today whose conversion step failed: a receive run with its
received CII file in RCV/ (re-run "31") and a send run with its extracted local record file
in SND/ (re-run "32"). Re-running either converts through the real codec.
"""
import datetime
import os
import sqlite3
import sys

db_path, site, samples = sys.argv[1], sys.argv[2].rstrip("/"), sys.argv[3]
con = sqlite3.connect(db_path)
cur = con.cursor()

# The package's receive and send folders of every center, as absolute paths of the site.
for (code,) in cur.execute('SELECT "センターコード" FROM "FL1903EDI制御マスタ"').fetchall():
    name = code.replace(" ", "_")
    recv, send = f"{site}/VMX/RECV/{name}/", f"{site}/VMX/SEND/{name}/"
    os.makedirs(recv, exist_ok=True)
    os.makedirs(send, exist_ok=True)
    cur.execute('UPDATE "FL1903EDI制御マスタ" SET "VMX受信ファイルパス" = ?, "VMX送信ファイルパス" = ? '
                'WHERE "センターコード" = ?', (recv, send, code))

# The sample message groups of partner PARTNER00001 for every partner company of a center.
columns = [r[1] for r in cur.execute('PRAGMA table_info("FL1916メッセージグループ情報マスタ")')]
quoted = ", ".join(f'"{c}"' for c in columns)
groups = cur.execute(f'SELECT {quoted} FROM "FL1916メッセージグループ情報マスタ" '
                     "WHERE \"相手先コード\" = 'PARTNER00001'").fetchall()
companies = cur.execute(
    'SELECT DISTINCT "相手先企業コード" FROM "FL1915センタ利用企業マスタ"').fetchall()
key = columns.index("相手先コード")
marks = ", ".join("?" for _ in columns)
for (company,) in companies:
    for g in groups:
        row = list(g)
        row[key] = company
        cur.execute(f'INSERT OR IGNORE INTO "FL1916メッセージグループ情報マスタ" ({quoted}) '
                    f"VALUES ({marks})", row)

# Two runs of C001 today whose conversion step failed.
center, center12, company = "C001", "C001________", "K10001"
(last,) = cur.execute('SELECT COALESCE(MAX("通番"), 0) FROM "FL1102処理履歴ファイル"').fetchone()
now = datetime.datetime.now().replace(microsecond=0)
day, t1, t2 = now.strftime("%Y-%m-%d"), now.strftime("%H:%M:%S"), (
    now + datetime.timedelta(seconds=20)).strftime("%H:%M:%S")


def history(seq, branch, sj, kind, bpid, jkbn, mode, code, name):
    cur.execute(
        'INSERT INTO "FL1102処理履歴ファイル" ("通番", "枝番", "送受信種別", "相手先種別", "処理種別", '
        '"処理開始日付", "処理開始時刻", "処理終了日付", "処理終了時刻", "センターコード", "相手先企業コード", '
        '"BPID", "取引情報区分", "最終シーケンス番号", "入力レコード数", "入力ファイルサイズ", "出力レコード数", '
        '"出力ファイルサイズ", "格納モード", "終了コード", "詳細コード", "ファイル名") '
        "VALUES (?, ?, ?, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?, ?, ?)",
        (seq, branch, sj, kind, day, t1, day, t2, center, company if branch else " ", bpid, jkbn,
         mode, code, code if branch else " ", name))


def copy(source, target, replace=None):
    with open(os.path.join(samples, source), "rb") as f:
        data = f.read()
    if replace:
        data = data.replace(*replace)
    with open(target, "wb") as f:
        f.write(data)


receive, send = last + 1, last + 2
cii = f"{site}/RCV/{receive:08d}_RCV_{center12}.CII"
copy("loadex01.cii", cii)
history(receive, 0, "R", "01", " ", " ", " ", "9999", " ")
history(receive, 1, "R", "10", " ", " ", " ", "0000", cii)
history(receive, 2, "R", "31", " ", " ", " ", "9999", cii)

loc = f"{site}/SND/{send:08d}_SND_{center12}2001.LOC"
copy("allattr1_jis.loc", loc, (b"PARTNER00001", company.ljust(12).encode()))
history(send, 0, "S", "02", " ", " ", " ", "7200", " ")
history(send, 1, "S", "42", " ", "2001", " ", "0000", loc)
history(send, 2, "S", "32", " ", "2001", " ", "9999", loc)

con.commit()
print(f"demo: runs {receive} (receive) and {send} (send) of {center} can be re-run from their "
      "conversion step")
