#!/usr/bin/env python3
"""The demo site's history: a few hundred runs over the last four weeks, each with its steps,
some failing part-way, written as SQL INSERT statements for "FL1102処理履歴ファイル" on standard
output. The file names of the steps lie in the site's EDI folder given as argument. The runs
are the same on every day of generation, shifted to end today; today's stop at the time of
generation, so that no run lies in the future.
    db/demo_history.py EDI_FOLDER > history.sql
"""
import datetime, random, sys

folder = sys.argv[1]
random.seed(20261218)
centers = [  # code, partner type, data format, partner companies
    ("C001", "1", "C", ["K10001", "K10002"]), ("C002", "1", "X", ["K20001"]),
    ("C003", "1", "C", ["K30001"]), ("C 04", "1", "C", ["K40001"]),
    ("M001", "2", "C", ["Z50001"]), ("M002", "2", "C", ["Z60001", "Z60002"]),
]
classes = {"R": ["1001", "1002"], "S": ["2001", "3001"]}
failures = ["9999", "5100", "6101", "7002", "4100"]

def q(v):
    return "NULL" if v is None else ("'" + str(v).replace("'", "''") + "'")

def center12(c):
    return (c + " " * 12)[:12].replace(" ", "_") if len(c) <= 12 else c.replace(" ", "_")

rows = []
def row(seq, br, sj, at, kind, start, end, center, company, bpid, jkbn, n_in, n_out, mode, code, detail, name):
    rows.append("(" + ", ".join([str(seq), str(br), q(sj), q(at), q(kind),
        q(start.strftime("%Y-%m-%d")), q(start.strftime("%H:%M:%S")),
        q(end.strftime("%Y-%m-%d")), q(end.strftime("%H:%M:%S")), q(center), q(company),
        q(bpid), q(jkbn), "0", str(n_in), "0", str(n_out), "0", q(mode), q(code), q(detail),
        q(name)]) + ")")

now = datetime.datetime.now()
today = now.date()
seq = 0
for days_ago in range(27, -1, -1):
    day = today - datetime.timedelta(days=days_ago)
    t = datetime.datetime.combine(day, datetime.time(8, 0)) + datetime.timedelta(minutes=random.randint(0, 30))
    for _ in range(random.randint(8, 14)):
        seq += 1
        center, ptype, fmt, companies = random.choice(centers)
        sj = random.choice("RS")
        parent = "01" if (sj, ptype) == ("R", "1") else "02" if ptype == "1" else "03"
        c12, s8 = center12(center), "%08d" % seq
        fail_at = random.randint(1, 4) if random.random() < 0.1 else 0
        steps = []
        if sj == "R":
            msg = f"{folder}/RCV/{s8}_RCV_{c12}." + ("XML" if fmt == "X" else "CII")
            steps.append(("10", msg, " ", " "))
            if fmt == "X":
                steps.append(("34", msg, " ", "JPAB0001"))
            for k in classes["R"]:
                steps.append(("31", f"{folder}/RCV/{s8}_RCV_{c12}{k}.LOC", k, "JPAB0001"))
            for k in classes["R"]:
                steps.append(("41", f"{folder}/RCV/{s8}_RCV_{c12}{k}.LOC", k, " "))
        else:
            for k in classes["S"]:
                steps.append(("42", f"{folder}/SND/{s8}_SND_{c12}{k}.LOC", k, " "))
            for k in classes["S"]:
                steps.append(("32", f"{folder}/SND/{s8}_SND_{c12}{k}.LOC", k, "JPAB0002"))
            steps.append(("20", f"{folder}/SND/{s8}_SND_{c12}.CII", " ", " "))
        run_start = t
        final = "0000"
        step_rows = []
        for br, (kind, name, jkbn, bpid) in enumerate(steps, start=1):
            start = t
            t += datetime.timedelta(seconds=random.randint(2, 40))
            code = "0000"
            if fail_at and br == fail_at:
                code = random.choice(failures)
                final = code
            mode = random.choice([" ", "M", "S"]) if kind in ("31", "32", "34") else " "
            n = random.randint(1, 500)
            step_rows.append((br, kind, start, t, random.choice(companies), bpid, jkbn, n,
                              n if code == "0000" else 0, mode, code,
                              "0001" if code != "0000" else "0000", name))
            if code != "0000":
                break
        if t > now:  # today's runs end with the last one over by now
            seq -= 1
            break
        row(seq, 0, sj, ptype, parent, run_start, t, center, " ", " ", " ", 0, 0, " ", final, " ", " ")
        for (br, kind, start, end, company, bpid, jkbn, n_in, n_out, mode, code, detail, name) in step_rows:
            row(seq, br, sj, ptype, kind, start, end, center, company, bpid, jkbn, n_in, n_out, mode, code, detail, name)
        t += datetime.timedelta(minutes=random.randint(5, 50))

cols = ('"通番", "枝番", "送受信種別", "相手先種別", "処理種別", "処理開始日付", "処理開始時刻", '
        '"処理終了日付", "処理終了時刻", "センターコード", "相手先企業コード", "BPID", "取引情報区分", '
        '"最終シーケンス番号", "入力レコード数", "入力ファイルサイズ", "出力レコード数", '
        '"出力ファイルサイズ", "格納モード", "終了コード", "詳細コード", "ファイル名"')
for i in range(0, len(rows), 200):
    print('INSERT INTO "FL1102処理履歴ファイル" (' + cols + ") VALUES")
    print(",\n".join(rows[i:i + 200]) + ";")
