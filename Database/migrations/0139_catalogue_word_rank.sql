-- The rank of every short description for each of its words, kept ahead of time.
--
-- A search for one word lists the best-ranked descriptions; scoring every description that holds a
-- common word to keep the best few thousand costs a second at a million parts. Cat_PartDescWord keeps,
-- for each word of a short description, what that description's rank for the word depends on, in an
-- index ordered by rank, so a one-word search reads its best descriptions in order. The same changes
-- that keep the full-text index keep it: triggers on Cat_PartDesc.
--
-- SQLite ranks by bm25, which weighs a description's count of the word (Freq) and its length in words
-- (its length, both columns) against the index's totals (descriptions and words, Cat_PartDescWordTotal)
-- and the number of descriptions holding the word (Cat_PartDescWordFreq, per count). For one count, a
-- shorter description ranks higher whatever the totals, and at one length the lower key comes first, so
-- DocKey holds both in one number (length * 2^32 + PartDescID): one index range walks a count's
-- descriptions in rank order, and a search reads the first few thousand of each count and ranks those.
-- The words are the full-text index's own: fts_words() splits a text with the index's tokenizer.
--
-- PostgreSQL's rank for one word depends on the description alone (how often the word occurs), so the
-- table keeps the rank itself. A word is keyed by the text of its one-word tsquery, which is what a
-- search's to_tsquery gives when the search is one word.

-- @sqlite
CREATE TABLE Cat_PartDescWord (
    Word TEXT NOT NULL,
    Freq INTEGER NOT NULL,
    DocKey INTEGER NOT NULL,
    PRIMARY KEY (Word, Freq, DocKey)
) WITHOUT ROWID;

CREATE TABLE Cat_PartDescWordFreq (
    Word TEXT NOT NULL,
    Freq INTEGER NOT NULL,
    Docs INTEGER NOT NULL,
    PRIMARY KEY (Word, Freq)
) WITHOUT ROWID;

CREATE TABLE Cat_PartDescWordTotal (
    Descriptions INTEGER NOT NULL,
    Words INTEGER NOT NULL
);

INSERT INTO Cat_PartDescWord (Word, Freq, DocKey)
SELECT w.value, count(*),
    (json_array_length(fts_words(d.ShortDesc)) + json_array_length(fts_words(d.LongDesc))) * 4294967296 + d.PartDescID
FROM Cat_PartDesc d, json_each(fts_words(d.ShortDesc)) w GROUP BY d.PartDescID, w.value;
INSERT INTO Cat_PartDescWordFreq (Word, Freq, Docs) SELECT Word, Freq, count(*) FROM Cat_PartDescWord GROUP BY Word, Freq;
INSERT INTO Cat_PartDescWordTotal (Descriptions, Words)
SELECT count(*), coalesce(sum(json_array_length(fts_words(ShortDesc)) + json_array_length(fts_words(LongDesc))), 0)
FROM Cat_PartDesc;

-- A description's words are added (Sign 1) or taken away (Sign -1) by writing it to this view; the
-- table's triggers write each change once through it.
CREATE VIEW Cat_PartDescWordChange AS SELECT 0 AS Sign, PartDescID, ShortDesc, LongDesc FROM Cat_PartDesc WHERE 0;

CREATE TRIGGER Cat_PartDescWordChange_Add INSTEAD OF INSERT ON Cat_PartDescWordChange WHEN new.Sign > 0
BEGIN
    INSERT INTO Cat_PartDescWord (Word, Freq, DocKey)
    SELECT value, count(*),
        (json_array_length(fts_words(new.ShortDesc)) + json_array_length(fts_words(new.LongDesc))) * 4294967296
        + new.PartDescID
    FROM json_each(fts_words(new.ShortDesc)) GROUP BY value;
    INSERT INTO Cat_PartDescWordFreq (Word, Freq, Docs)
    SELECT value, count(*), 1 FROM json_each(fts_words(new.ShortDesc)) WHERE true GROUP BY value
    ON CONFLICT (Word, Freq) DO UPDATE SET Docs = Docs + 1;
END;
CREATE TRIGGER Cat_PartDescWordChange_Remove INSTEAD OF INSERT ON Cat_PartDescWordChange WHEN new.Sign < 0
BEGIN
    DELETE FROM Cat_PartDescWord WHERE (Word, Freq, DocKey) IN (
        SELECT value, count(*),
            (json_array_length(fts_words(new.ShortDesc)) + json_array_length(fts_words(new.LongDesc))) * 4294967296
            + new.PartDescID
        FROM json_each(fts_words(new.ShortDesc)) GROUP BY value);
    UPDATE Cat_PartDescWordFreq SET Docs = Docs - 1 WHERE (Word, Freq) IN (
        SELECT value, count(*) FROM json_each(fts_words(new.ShortDesc)) GROUP BY value);
    DELETE FROM Cat_PartDescWordFreq WHERE Docs = 0 AND Word IN (SELECT value FROM json_each(fts_words(new.ShortDesc)));
END;
CREATE TRIGGER Cat_PartDescWordChange_Total INSTEAD OF INSERT ON Cat_PartDescWordChange
BEGIN
    UPDATE Cat_PartDescWordTotal SET Descriptions = Descriptions + new.Sign,
        Words = Words + new.Sign * (json_array_length(fts_words(new.ShortDesc)) + json_array_length(fts_words(new.LongDesc)));
END;

CREATE TRIGGER Cat_PartDesc_WordInsert AFTER INSERT ON Cat_PartDesc
BEGIN
    INSERT INTO Cat_PartDescWordChange (Sign, PartDescID, ShortDesc, LongDesc)
    VALUES (1, new.PartDescID, new.ShortDesc, new.LongDesc);
END;
CREATE TRIGGER Cat_PartDesc_WordDelete AFTER DELETE ON Cat_PartDesc
BEGIN
    INSERT INTO Cat_PartDescWordChange (Sign, PartDescID, ShortDesc, LongDesc)
    VALUES (-1, old.PartDescID, old.ShortDesc, old.LongDesc);
END;
CREATE TRIGGER Cat_PartDesc_WordUpdate AFTER UPDATE OF ShortDesc, LongDesc ON Cat_PartDesc
BEGIN
    INSERT INTO Cat_PartDescWordChange (Sign, PartDescID, ShortDesc, LongDesc)
    VALUES (-1, old.PartDescID, old.ShortDesc, old.LongDesc), (1, new.PartDescID, new.ShortDesc, new.LongDesc);
END;

-- @postgresql
CREATE TABLE Cat_PartDescWord (
    Word TEXT NOT NULL,
    Rank REAL NOT NULL,
    PartDescID INTEGER NOT NULL,
    PartID INTEGER NOT NULL
);

-- The one-word tsquery of a word of a tsvector, taken as it stands.
CREATE FUNCTION Cat_WordQuery(word TEXT) RETURNS tsquery LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT ('''' || replace(replace(word, '\', '\\'), '''', '''''') || '''')::tsquery
$$;

INSERT INTO Cat_PartDescWord (Word, Rank, PartDescID, PartID)
SELECT Cat_WordQuery(u.lexeme)::text, ts_rank(d.FtsShort, Cat_WordQuery(u.lexeme)), d.PartDescID, d.PartID
FROM Cat_PartDesc d, unnest(d.FtsShort) u;
CREATE UNIQUE INDEX ixCat_PartDescWord ON Cat_PartDescWord (Word, Rank DESC, PartDescID);

-- Row by row: each description's words are found through the index by word, rank and description.
CREATE FUNCTION Cat_PartDesc_Word() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        DELETE FROM Cat_PartDescWord w USING unnest(OLD.FtsShort) u
        WHERE w.Word = Cat_WordQuery(u.lexeme)::text AND w.Rank = ts_rank(OLD.FtsShort, Cat_WordQuery(u.lexeme))
        AND w.PartDescID = OLD.PartDescID;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        INSERT INTO Cat_PartDescWord (Word, Rank, PartDescID, PartID)
        SELECT Cat_WordQuery(u.lexeme)::text, ts_rank(NEW.FtsShort, Cat_WordQuery(u.lexeme)), NEW.PartDescID,
            NEW.PartID
        FROM unnest(NEW.FtsShort) u;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER Cat_PartDesc_WordInsert AFTER INSERT ON Cat_PartDesc FOR EACH ROW EXECUTE FUNCTION Cat_PartDesc_Word();
CREATE TRIGGER Cat_PartDesc_WordDelete AFTER DELETE ON Cat_PartDesc FOR EACH ROW EXECUTE FUNCTION Cat_PartDesc_Word();
CREATE TRIGGER Cat_PartDesc_WordUpdate AFTER UPDATE ON Cat_PartDesc FOR EACH ROW
WHEN (OLD.FtsShort IS DISTINCT FROM NEW.FtsShort OR OLD.PartID IS DISTINCT FROM NEW.PartID)
EXECUTE FUNCTION Cat_PartDesc_Word();
