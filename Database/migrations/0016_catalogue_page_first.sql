-- The catalogue's first page by description, found without pricing every matching part.
--
-- ixCat_PartDesc_ShortDesc lets a search walk the descriptions in the order a page shows them and stop
-- after the page. Cat_PartDescCoverage tells whether that walk misses no part: it counts, per language
-- (lower case), the parts with a general short description in it, and under the key '' every part. When
-- a language's count equals every part's, no part lacks a description there, so no part sorts ahead of
-- the described ones with an empty description. Triggers keep the counts with every change.
--
-- Part numbers are searched by prefix without regard to case; each engine gets the index its LIKE
-- condition can walk.

CREATE INDEX ixCat_PartDesc_ShortDesc ON Cat_PartDesc (ShortDesc, PartID);

CREATE TABLE Cat_PartDescCoverage (
    LangKey VARCHAR(3) NOT NULL PRIMARY KEY,
    Parts INTEGER NOT NULL
);

INSERT INTO Cat_PartDescCoverage (LangKey, Parts) SELECT '', count(*) FROM Cat_PartInfo;
INSERT INTO Cat_PartDescCoverage (LangKey, Parts)
SELECT lower(LangCode), count(DISTINCT PartID) FROM Cat_PartDesc
WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL GROUP BY lower(LangCode);

-- @sqlite
CREATE INDEX ixCat_PartNum_PartNumNoCase ON Cat_PartNum (PartNum COLLATE NOCASE);

CREATE TRIGGER Cat_PartInfo_CoverageInsert AFTER INSERT ON Cat_PartInfo
BEGIN
    UPDATE Cat_PartDescCoverage SET Parts = Parts + 1 WHERE LangKey = '';
END;
CREATE TRIGGER Cat_PartInfo_CoverageDelete AFTER DELETE ON Cat_PartInfo
BEGIN
    UPDATE Cat_PartDescCoverage SET Parts = Parts - 1 WHERE LangKey = '';
END;

-- A row counts when it is general and described; a part counts once per language.
CREATE TRIGGER Cat_PartDesc_CoverageInsert AFTER INSERT ON Cat_PartDesc
WHEN new.BuyerCatID = 0 AND new.ShortDesc IS NOT NULL AND NOT EXISTS (
    SELECT 1 FROM Cat_PartDesc o WHERE o.PartID = new.PartID AND o.BuyerCatID = 0 AND o.ShortDesc IS NOT NULL
    AND lower(o.LangCode) = lower(new.LangCode) AND o.PartDescID <> new.PartDescID)
BEGIN
    INSERT INTO Cat_PartDescCoverage (LangKey, Parts) VALUES (lower(new.LangCode), 1)
    ON CONFLICT (LangKey) DO UPDATE SET Parts = Parts + 1;
END;
CREATE TRIGGER Cat_PartDesc_CoverageDelete AFTER DELETE ON Cat_PartDesc
WHEN old.BuyerCatID = 0 AND old.ShortDesc IS NOT NULL AND NOT EXISTS (
    SELECT 1 FROM Cat_PartDesc o WHERE o.PartID = old.PartID AND o.BuyerCatID = 0 AND o.ShortDesc IS NOT NULL
    AND lower(o.LangCode) = lower(old.LangCode))
BEGIN
    UPDATE Cat_PartDescCoverage SET Parts = Parts - 1 WHERE LangKey = lower(old.LangCode);
END;
CREATE TRIGGER Cat_PartDesc_CoverageUpdateOld AFTER UPDATE ON Cat_PartDesc
WHEN old.BuyerCatID = 0 AND old.ShortDesc IS NOT NULL AND NOT EXISTS (
    SELECT 1 FROM Cat_PartDesc o WHERE o.PartID = old.PartID AND o.BuyerCatID = 0 AND o.ShortDesc IS NOT NULL
    AND lower(o.LangCode) = lower(old.LangCode) AND o.PartDescID <> new.PartDescID)
BEGIN
    UPDATE Cat_PartDescCoverage SET Parts = Parts - 1 WHERE LangKey = lower(old.LangCode);
END;
CREATE TRIGGER Cat_PartDesc_CoverageUpdateNew AFTER UPDATE ON Cat_PartDesc
WHEN new.BuyerCatID = 0 AND new.ShortDesc IS NOT NULL AND NOT EXISTS (
    SELECT 1 FROM Cat_PartDesc o WHERE o.PartID = new.PartID AND o.BuyerCatID = 0 AND o.ShortDesc IS NOT NULL
    AND lower(o.LangCode) = lower(new.LangCode) AND o.PartDescID <> new.PartDescID)
BEGIN
    INSERT INTO Cat_PartDescCoverage (LangKey, Parts) VALUES (lower(new.LangCode), 1)
    ON CONFLICT (LangKey) DO UPDATE SET Parts = Parts + 1;
END;

-- @postgresql
CREATE INDEX ixCat_PartNum_PartNumLower ON Cat_PartNum (lower(PartNum COLLATE "C"));

-- PostgreSQL counts once per statement, from the statement's transition tables: counting row by row
-- would update one counter row once for every part of a load.
CREATE FUNCTION Cat_PartInfo_Coverage() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        UPDATE Cat_PartDescCoverage SET Parts = Parts + (SELECT count(*) FROM changed) WHERE LangKey = '';
    ELSE
        UPDATE Cat_PartDescCoverage SET Parts = Parts - (SELECT count(*) FROM changed) WHERE LangKey = '';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER Cat_PartInfo_CoverageInsert AFTER INSERT ON Cat_PartInfo REFERENCING NEW TABLE AS changed
FOR EACH STATEMENT EXECUTE FUNCTION Cat_PartInfo_Coverage();
CREATE TRIGGER Cat_PartInfo_CoverageDelete AFTER DELETE ON Cat_PartInfo REFERENCING OLD TABLE AS changed
FOR EACH STATEMENT EXECUTE FUNCTION Cat_PartInfo_Coverage();

-- The rows a statement added and took away, per part and language (general, described rows only):
-- a part and language counts when it has such a row now and had none before, and the other way round.
CREATE FUNCTION Cat_PartDesc_CoverageApply(added_parts INTEGER[], added_langs TEXT[], removed_parts INTEGER[],
                                           removed_langs TEXT[])
RETURNS void LANGUAGE sql AS $$
    WITH added AS (
        SELECT p AS PartID, l AS LangKey, count(*) AS n FROM unnest(added_parts, added_langs) AS t(p, l) GROUP BY 1, 2),
    removed AS (
        SELECT p AS PartID, l AS LangKey, count(*) AS n FROM unnest(removed_parts, removed_langs) AS t(p, l)
        GROUP BY 1, 2),
    counted AS (
        SELECT k.LangKey, coalesce(a.n, 0) AS a, coalesce(r.n, 0) AS r,
            (SELECT count(*) FROM Cat_PartDesc o WHERE o.PartID = k.PartID AND lower(o.LangCode) = k.LangKey
             AND o.BuyerCatID = 0 AND o.ShortDesc IS NOT NULL) AS now
        FROM (SELECT PartID, LangKey FROM added UNION SELECT PartID, LangKey FROM removed) k
        LEFT JOIN added a ON a.PartID = k.PartID AND a.LangKey = k.LangKey
        LEFT JOIN removed r ON r.PartID = k.PartID AND r.LangKey = k.LangKey),
    delta AS (
        SELECT LangKey, sum(CASE WHEN now > 0 THEN 1 ELSE 0 END - CASE WHEN now - a + r > 0 THEN 1 ELSE 0 END) AS d
        FROM counted GROUP BY LangKey)
    INSERT INTO Cat_PartDescCoverage (LangKey, Parts) SELECT LangKey, d FROM delta WHERE d <> 0
    ON CONFLICT (LangKey) DO UPDATE SET Parts = Cat_PartDescCoverage.Parts + excluded.Parts;
$$;

CREATE FUNCTION Cat_PartDesc_CoverageInsert() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM Cat_PartDesc_CoverageApply(
        ARRAY(SELECT PartID FROM added WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL ORDER BY PartDescID),
        ARRAY(SELECT lower(LangCode) FROM added WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL ORDER BY PartDescID),
        '{}', '{}');
    RETURN NULL;
END
$$;
CREATE FUNCTION Cat_PartDesc_CoverageDelete() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM Cat_PartDesc_CoverageApply('{}', '{}',
        ARRAY(SELECT PartID FROM removed WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL ORDER BY PartDescID),
        ARRAY(SELECT lower(LangCode) FROM removed WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL ORDER BY PartDescID));
    RETURN NULL;
END
$$;
CREATE FUNCTION Cat_PartDesc_CoverageUpdate() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM Cat_PartDesc_CoverageApply(
        ARRAY(SELECT PartID FROM added WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL ORDER BY PartDescID),
        ARRAY(SELECT lower(LangCode) FROM added WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL ORDER BY PartDescID),
        ARRAY(SELECT PartID FROM removed WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL ORDER BY PartDescID),
        ARRAY(SELECT lower(LangCode) FROM removed WHERE BuyerCatID = 0 AND ShortDesc IS NOT NULL ORDER BY PartDescID));
    RETURN NULL;
END
$$;
CREATE TRIGGER Cat_PartDesc_CoverageInsert AFTER INSERT ON Cat_PartDesc REFERENCING NEW TABLE AS added
FOR EACH STATEMENT EXECUTE FUNCTION Cat_PartDesc_CoverageInsert();
CREATE TRIGGER Cat_PartDesc_CoverageDelete AFTER DELETE ON Cat_PartDesc REFERENCING OLD TABLE AS removed
FOR EACH STATEMENT EXECUTE FUNCTION Cat_PartDesc_CoverageDelete();
CREATE TRIGGER Cat_PartDesc_CoverageUpdate AFTER UPDATE ON Cat_PartDesc
REFERENCING OLD TABLE AS removed NEW TABLE AS added
FOR EACH STATEMENT EXECUTE FUNCTION Cat_PartDesc_CoverageUpdate();
