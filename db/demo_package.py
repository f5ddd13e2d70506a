#!/usr/bin/env python3
"""Lays out the demo site's communication package for the centers that use it ("Z").

Called by scripts/demo after demo_reprocess.py:
    demo_package.py <database> <site EDI folder> <folder of the sample CII files>

The package folder is VMX/ of the site (VMX300_PATH), where scripts/demo installs the
stand-in package z_tcp with its STS/ folder. Every "Z" center gets package-side file paths
(VMX受信ファイルパス, VMX送信ファイルパス) that name files, not folders: the package
receives into and sends from VMX/RECV/<code>.<ext> and VMX/SEND/<code>.<ext> (blanks of the
code as "_", the extension of its data format). The stand-in's settings VMX/z_tcp.conf map
each center's partner and file numbers to those files, and each assembly maker's receive
partner holds two sample CII message files to deliver (VMX/PARTNERS/<partner>/outbox/).
"""
import os
import shutil
import sqlite3
import sys

db_path, site, samples = sys.argv[1], sys.argv[2].rstrip("/"), sys.argv[3]
package = f"{site}/VMX"
con = sqlite3.connect(db_path)
cur = con.cursor()

os.makedirs(f"{package}/STS", exist_ok=True)
for folder in ("RECV", "SEND", "PARTNERS"):
    os.makedirs(f"{package}/{folder}", exist_ok=True)

conf = [
    "# The stand-in communication package of the demo site (written by db/demo_package.py).",
    f"partners={package}/PARTNERS",
    "fault=none",
]
rows = cur.execute(
    'SELECT "センターコード", "相手先種別", "送受信データ形式", "VMX受信相手先番号", '
    '"VMX受信ファイル番号", "VMX送信相手先番号", "VMX送信ファイル番号" '
    'FROM "FL1903EDI制御マスタ" WHERE "送受信方式" = \'Z\' ORDER BY "センターコード"').fetchall()
for code, partner_type, data_format, rpartner, rfile, spartner, sfile in rows:
    if None in (rpartner, rfile, spartner, sfile):
        continue  # no partner or file number: the package cannot serve the center
    name = code.replace(" ", "_")
    ext = "XML" if (data_format or "").strip().upper() == "X" else "CII"
    recv, send = f"{package}/RECV/{name}.{ext}", f"{package}/SEND/{name}.{ext}"
    cur.execute('UPDATE "FL1903EDI制御マスタ" SET "VMX受信ファイルパス" = ?, "VMX送信ファイルパス" = ? '
                'WHERE "センターコード" = ?', (recv, send, code))
    conf.append(f"file.{int(rpartner)}.{int(rfile)}={recv}")
    conf.append(f"file.{int(spartner)}.{int(sfile)}={send}")
    if partner_type == "1":
        outbox = f"{package}/PARTNERS/{int(rpartner)}/outbox"
        os.makedirs(outbox, exist_ok=True)
        for n in (1, 2):
            shutil.copyfile(os.path.join(samples, "loadex01.cii"), f"{outbox}/{n:04d}.CII")

with open(f"{package}/z_tcp.conf", "w", encoding="utf-8") as f:
    f.write("\n".join(conf) + "\n")
con.commit()
print(f"demo: the stand-in communication package in {package} serves {len(rows)} centers")
