-- Tables of the EDI workstation database. One script for SQLite and PostgreSQL alike:
-- identifiers are quoted (PostgreSQL would fold the Latin letters of unquoted names),
-- dates and times are typed DATE and TIME, every column may be Null.
-- Statements end with ";" at the end of a line.

-- Processing history: one row per run (枝番 0) and one per step (枝番 1, 2, ...).
CREATE TABLE "FL1102処理履歴ファイル" (
    "通番" INTEGER NOT NULL,
    "枝番" SMALLINT NOT NULL,
    "送受信種別" VARCHAR(1),
    "相手先種別" VARCHAR(1),
    "処理種別" VARCHAR(2),
    "処理開始日付" DATE,
    "処理開始時刻" TIME,
    "処理終了日付" DATE,
    "処理終了時刻" TIME,
    "センターコード" VARCHAR(12),
    "相手先企業コード" VARCHAR(12),
    "BPID" VARCHAR(8),
    "取引情報区分" VARCHAR(4),
    "最終シーケンス番号" INTEGER,
    "入力レコード数" INTEGER,
    "入力ファイルサイズ" INTEGER,
    "出力レコード数" INTEGER,
    "出力ファイルサイズ" INTEGER,
    "格納モード" VARCHAR(1),
    "終了コード" VARCHAR(4),
    "詳細コード" VARCHAR(4),
    "ファイル名" VARCHAR(1024),
    PRIMARY KEY ("通番", "枝番")
);
-- The history list: runs (枝番 0) of one partner type and direction from a date. The index
-- holds every column the list reads, so the engine answers the list from the index alone.
CREATE INDEX "FL1102_履歴一覧" ON "FL1102処理履歴ファイル" ("相手先種別", "送受信種別", "枝番", "処理開始日付", "通番", "処理開始時刻", "センターコード");

-- EDI control master: one row per partner center.
CREATE TABLE "FL1903EDI制御マスタ" (
    "センターコード" VARCHAR(12) NOT NULL PRIMARY KEY,
    "センター名" VARCHAR(255),
    "相手先種別" VARCHAR(1),
    "送受信方式" VARCHAR(1),
    "送受信データ形式" VARCHAR(1),
    "VMX受信相手先番号" NUMERIC(10, 0),
    "VMX送信相手先番号" NUMERIC(10, 0),
    "VMX受信ファイル番号" NUMERIC(10, 0),
    "VMX送信ファイル番号" NUMERIC(10, 0),
    "VMX受信ファイルパス" VARCHAR(255),
    "VMX送信ファイルパス" VARCHAR(255),
    "相手先メールアドレス" VARCHAR(255),
    "実行端末名" VARCHAR(255)
);

-- Category master: the name of a code within a category.
CREATE TABLE "区分マスタ" (
    "区分" VARCHAR(40) NOT NULL,
    "区分コード" VARCHAR(10) NOT NULL,
    "区分名称" VARCHAR(255),
    PRIMARY KEY ("区分", "区分コード")
);

-- Information classes used per partner company (extraction).
CREATE TABLE "FL1914利用情報区分マスタ" (
    "相手先企業コード" VARCHAR(12) NOT NULL,
    "送受信種別" VARCHAR(1) NOT NULL,
    "情報区分コード" VARCHAR(4) NOT NULL,
    PRIMARY KEY ("相手先企業コード", "送受信種別", "情報区分コード")
);

-- Partner companies served through a center.
CREATE TABLE "FL1915センタ利用企業マスタ" (
    "センターコード" VARCHAR(12) NOT NULL,
    "相手先企業コード" VARCHAR(12) NOT NULL,
    PRIMARY KEY ("センターコード", "相手先企業コード")
);

-- Operator master; the password is plain text, the form the other programs use.
CREATE TABLE "FL0003担当者マスタ" (
    "担当者コード" VARCHAR(7) NOT NULL PRIMARY KEY,
    "担当者氏名" VARCHAR(255),
    "IME起動モード" VARCHAR(10),
    "権限レベル" VARCHAR(10),
    "パスワード" VARCHAR(10)
);

-- Item information master (item search).
CREATE TABLE "FL1901項目情報マスタ" (
    "項目No" VARCHAR(10) NOT NULL PRIMARY KEY,
    "データ項目名" VARCHAR(255)
);

-- Message-group master: the CII group header values of a group to send.
CREATE TABLE "FL1916メッセージグループ情報マスタ" (
    "相手先コード" VARCHAR(12) NOT NULL,
    "自社コード" VARCHAR(12) NOT NULL,
    "情報区分" VARCHAR(4) NOT NULL,
    "BPID" VARCHAR(8),
    "運用モード" VARCHAR(1),
    "発信VANコード" VARCHAR(12),
    "発信センターコード" VARCHAR(12),
    "発信者コード" VARCHAR(12),
    "受信VANコード" VARCHAR(12),
    "受信センターコード" VARCHAR(12),
    "受信者コード" VARCHAR(12),
    "交換参照番号" VARCHAR(10),
    "シンタックスIDバージョン" VARCHAR(6),
    "格納モード" VARCHAR(1),
    "8ビット文字コード" VARCHAR(1),
    "16ビット文字コード" VARCHAR(1),
    "短縮表示" VARCHAR(1),
    "発信VANコード管理機関コード" VARCHAR(3),
    "発信センターコード管理機関コード" VARCHAR(3),
    "発信者コード管理機関コード" VARCHAR(3),
    "受信VANコード管理機関コード" VARCHAR(3),
    "受信センターコード管理機関コード" VARCHAR(3),
    "受信者コード管理機関コード" VARCHAR(3),
    PRIMARY KEY ("相手先コード", "自社コード", "情報区分")
);

-- Format master: the properties of one format per information class and BPID.
CREATE TABLE "FL1902フォーマット情報マスタ" (
    "情報区分コード" VARCHAR(4) NOT NULL,
    "BPID" VARCHAR(8) NOT NULL,
    "様式識別" VARCHAR(20),
    "シンタックスIDバージョン" VARCHAR(6),
    "格納モード" VARCHAR(1),
    "1バイト文字集合" VARCHAR(1),
    "2バイト文字集合" VARCHAR(1),
    "ローカル形式" VARCHAR(20),
    "XML文字コード" VARCHAR(1),
    PRIMARY KEY ("情報区分コード", "BPID")
);

-- Record-format master: the item rows of a format, "E" the CII layout, "L" the local one.
CREATE TABLE "FL1903レコードフォーマット情報マスタ" (
    "フォーマット種別" VARCHAR(1) NOT NULL,
    "情報区分コード" VARCHAR(4) NOT NULL,
    "BPID" VARCHAR(8) NOT NULL,
    "項目通番" INTEGER NOT NULL,
    "対応項目通番" INTEGER,
    "レベル番号" INTEGER,
    "項目№" INTEGER,
    "項目位置" VARCHAR(10),
    "項目名称" VARCHAR(255),
    "属性" VARCHAR(1),
    "長さ" INTEGER,
    "小数部長さ" INTEGER,
    "マルチ明細番号" VARCHAR(10),
    "繰返し数" INTEGER,
    "固定項目値" VARCHAR(255),
    "変換エラー対処" VARCHAR(255),
    PRIMARY KEY ("フォーマット種別", "情報区分コード", "BPID", "項目通番")
);
