-- Full-text search of the catalogue descriptions and the commodity filter's specifications.
--
-- The descriptions (short and long) carry a full-text index kept current by triggers: on SQLite an
-- FTS5 table over Cat_PartDesc (its rowid the description's key, with prefix indexes for prefix
-- words), on PostgreSQL two tsvector columns (the short description alone, and both) with GIN indexes.
-- Both use the engines' language-neutral word splitting, so a search means the same on either.
--
-- The commodity filter is specified per organization and supplier (SupplierID 0: the organization as
-- a whole) in Cat_CommFilterSpec and flattened into Cat_CommFilterImpl by the rebuild, which writes
-- through the name zCat_CommFilterImpl: a view of the same table, so the rebuild runs in one
-- transaction and a search sees the old filter or the new one, never a half-built one.

CREATE TABLE Cat_CommFilterSpec (
    BorgID INTEGER NOT NULL,
    SupplierID INTEGER NOT NULL DEFAULT 0,
    CommodityID INTEGER NOT NULL,
    recursive SMALLINT,
    include SMALLINT
);
CREATE INDEX ixCat_CommFilterSpec ON Cat_CommFilterSpec (BorgID, SupplierID);

CREATE VIEW zCat_CommFilterImpl AS SELECT BorgID, SupplierID, LNum, RNum, include FROM Cat_CommFilterImpl;

-- @sqlite
CREATE TRIGGER zCat_CommFilterImpl_Delete INSTEAD OF DELETE ON zCat_CommFilterImpl
BEGIN
    DELETE FROM Cat_CommFilterImpl
    WHERE BorgID = old.BorgID AND SupplierID = old.SupplierID AND LNum = old.LNum AND RNum = old.RNum;
END;

CREATE VIRTUAL TABLE Cat_PartDescFts USING fts5(
    ShortDesc, LongDesc, content = 'Cat_PartDesc', content_rowid = 'PartDescID', prefix = '2 3');
INSERT INTO Cat_PartDescFts (Cat_PartDescFts) VALUES ('rebuild');

CREATE TRIGGER Cat_PartDesc_FtsInsert AFTER INSERT ON Cat_PartDesc
BEGIN
    INSERT INTO Cat_PartDescFts (rowid, ShortDesc, LongDesc) VALUES (new.PartDescID, new.ShortDesc, new.LongDesc);
END;
CREATE TRIGGER Cat_PartDesc_FtsDelete AFTER DELETE ON Cat_PartDesc
BEGIN
    INSERT INTO Cat_PartDescFts (Cat_PartDescFts, rowid, ShortDesc, LongDesc)
    VALUES ('delete', old.PartDescID, old.ShortDesc, old.LongDesc);
END;
CREATE TRIGGER Cat_PartDesc_FtsUpdate AFTER UPDATE OF ShortDesc, LongDesc ON Cat_PartDesc
BEGIN
    INSERT INTO Cat_PartDescFts (Cat_PartDescFts, rowid, ShortDesc, LongDesc)
    VALUES ('delete', old.PartDescID, old.ShortDesc, old.LongDesc);
    INSERT INTO Cat_PartDescFts (rowid, ShortDesc, LongDesc) VALUES (new.PartDescID, new.ShortDesc, new.LongDesc);
END;

-- @postgresql
ALTER TABLE Cat_PartDesc ADD COLUMN FtsShort tsvector, ADD COLUMN FtsAll tsvector;

CREATE FUNCTION Cat_PartDesc_Fts() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.FtsShort := to_tsvector('simple', coalesce(NEW.ShortDesc, ''));
    NEW.FtsAll := to_tsvector('simple', coalesce(NEW.ShortDesc, '') || ' ' || coalesce(NEW.LongDesc, ''));
    RETURN NEW;
END
$$;
CREATE TRIGGER Cat_PartDesc_Fts BEFORE INSERT OR UPDATE OF ShortDesc, LongDesc ON Cat_PartDesc
FOR EACH ROW EXECUTE FUNCTION Cat_PartDesc_Fts();
UPDATE Cat_PartDesc SET ShortDesc = ShortDesc;

CREATE INDEX ixCat_PartDesc_FtsShort ON Cat_PartDesc USING gin (FtsShort);
CREATE INDEX ixCat_PartDesc_FtsAll ON Cat_PartDesc USING gin (FtsAll);
