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

CREATE FUNCTION Cat_PartInfo_Coverage() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE Cat_PartDescCoverage SET Parts = Parts + CASE TG_OP WHEN 'INSERT' THEN 1 ELSE -1 END WHERE LangKey = '';
    RETURN NULL;
END
$$;
CREATE TRIGGER Cat_PartInfo_Coverage AFTER INSERT OR DELETE ON Cat_PartInfo
FOR EACH ROW EXECUTE FUNCTION Cat_PartInfo_Coverage();

-- A row counts when it is general and described; a part counts once per language. The old row is
-- taken away before the new one is added, so an update within one language leaves the count.
CREATE FUNCTION Cat_PartDesc_Coverage() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP IN ('UPDATE', 'DELETE') AND OLD.BuyerCatID = 0 AND OLD.ShortDesc IS NOT NULL AND NOT EXISTS (
        SELECT 1 FROM Cat_PartDesc o WHERE o.PartID = OLD.PartID AND o.BuyerCatID = 0 AND o.ShortDesc IS NOT NULL
        AND lower(o.LangCode) = lower(OLD.LangCode)
        AND (TG_OP = 'DELETE' OR o.PartDescID <> NEW.PartDescID)) THEN
        UPDATE Cat_PartDescCoverage SET Parts = Parts - 1 WHERE LangKey = lower(OLD.LangCode);
    END IF;
    IF TG_OP IN ('UPDATE', 'INSERT') AND NEW.BuyerCatID = 0 AND NEW.ShortDesc IS NOT NULL AND NOT EXISTS (
        SELECT 1 FROM Cat_PartDesc o WHERE o.PartID = NEW.PartID AND o.BuyerCatID = 0 AND o.ShortDesc IS NOT NULL
        AND lower(o.LangCode) = lower(NEW.LangCode) AND o.PartDescID <> NEW.PartDescID) THEN
        INSERT INTO Cat_PartDescCoverage (LangKey, Parts) VALUES (lower(NEW.LangCode), 1)
        ON CONFLICT (LangKey) DO UPDATE SET Parts = Cat_PartDescCoverage.Parts + 1;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER Cat_PartDesc_Coverage AFTER INSERT OR UPDATE OR DELETE ON Cat_PartDesc
FOR EACH ROW EXECUTE FUNCTION Cat_PartDesc_Coverage();
