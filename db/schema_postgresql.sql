-- What PostgreSQL gets beyond db/schema.sql (run after it, on PostgreSQL only).

-- The history list from an early date: the runs of one partner type and direction read
-- newest first straight from an index, so the server sends the rows as it reads them instead
-- of sorting them all first, and the list's other columns come from the index alone. For a
-- short range the planner keeps to "FL1102_履歴一覧" (it knows the date asked for). SQLite
-- is not given this index: without statistics its planner takes it for every list, a single
-- day's included, and would then read every run of the type to find that day's.
CREATE INDEX "FL1102_履歴順" ON "FL1102処理履歴ファイル" ("相手先種別", "送受信種別", "枝番", "通番")
    INCLUDE ("処理開始日付", "処理開始時刻", "センターコード");
