-- The masters every site needs, whatever its partners: the category names of every code the
-- program names (partner types, directions, processing kinds, transfer methods, storage
-- modes). Load after db/schema.sql; portable between SQLite and PostgreSQL.
-- Statements end with ";" at the end of a line.

INSERT INTO "区分マスタ" ("区分", "区分コード", "区分名称") VALUES
    ('相手先種別', '1', '組立メーカ'),
    ('相手先種別', '2', '材料メーカ'),
    ('送受信種別', 'R', '受信'),
    ('送受信種別', 'S', '送信'),
    ('処理種別', '01', '組立メーカ受信処理'),
    ('処理種別', '02', '組立メーカ送信処理'),
    ('処理種別', '03', '材料メーカ送受信処理'),
    ('処理種別', '10', 'データ受信'),
    ('処理種別', '20', 'データ送信'),
    ('処理種別', '31', '受信データ変換(CII→ローカル)'),
    ('処理種別', '32', '送信データ変換(ローカル→CII)'),
    ('処理種別', '33', '送信データ変換(CII→XML)'),
    ('処理種別', '34', '受信データ変換(XML→CII)'),
    ('処理種別', '41', 'EDI登録'),
    ('処理種別', '42', 'EDI抽出'),
    ('送受信方式', 'Z', '通信パッケージ'),
    ('送受信方式', 'M', '電子メール'),
    ('送受信方式', 'W', '手渡し'),
    ('格納モード', ' ', '標準(251バイト)'),
    ('格納モード', 'M', 'マルチ(251バイト)'),
    ('格納モード', 'S', 'シングル(32001バイト)');
