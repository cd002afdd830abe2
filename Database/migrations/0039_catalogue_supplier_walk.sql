-- The first page of one supplier's parts by description, walked within the supplier.
--
-- Cat_PartDesc carries its part's supplier, kept by triggers, so ixCat_PartDesc_Supplier walks one
-- supplier's descriptions in the order a page shows them. The walk finds a part through the part's own
-- supplier, while a search by supplier lists the parts with a price of that supplier: the two agree
-- while no price names another supplier than its part. Cat_PriceSupplierOther counts such prices (kept
-- by triggers), and a search walks within the supplier only while the count is 0.

ALTER TABLE Cat_PartDesc ADD COLUMN SupplierID INTEGER;
UPDATE Cat_PartDesc SET SupplierID = (SELECT pi.SupplierID FROM Cat_PartInfo pi WHERE pi.PartID = Cat_PartDesc.PartID);
CREATE INDEX ixCat_PartDesc_Supplier ON Cat_PartDesc (SupplierID, ShortDesc, PartID);

CREATE TABLE Cat_PriceSupplierOther (
    Prices INTEGER NOT NULL
);
INSERT INTO Cat_PriceSupplierOther (Prices)
SELECT count(*) FROM Cat_Price p, Cat_PartInfo pi WHERE pi.PartID = p.PartID AND p.SupplierID <> pi.SupplierID;

-- @sqlite
CREATE TRIGGER Cat_PartDesc_SupplierInsert AFTER INSERT ON Cat_PartDesc
BEGIN
    UPDATE Cat_PartDesc SET SupplierID = (SELECT SupplierID FROM Cat_PartInfo WHERE PartID = new.PartID)
    WHERE PartDescID = new.PartDescID;
END;
CREATE TRIGGER Cat_PartDesc_SupplierUpdate AFTER UPDATE OF PartID, SupplierID ON Cat_PartDesc
WHEN new.SupplierID IS NOT (SELECT SupplierID FROM Cat_PartInfo WHERE PartID = new.PartID)
BEGIN
    UPDATE Cat_PartDesc SET SupplierID = (SELECT SupplierID FROM Cat_PartInfo WHERE PartID = new.PartID)
    WHERE PartDescID = new.PartDescID;
END;
CREATE TRIGGER Cat_PartInfo_SupplierUpdate AFTER UPDATE OF SupplierID ON Cat_PartInfo
BEGIN
    UPDATE Cat_PartDesc SET SupplierID = new.SupplierID WHERE PartID = new.PartID;
    UPDATE Cat_PriceSupplierOther SET Prices = Prices
        + (SELECT count(*) FROM Cat_Price p WHERE p.PartID = new.PartID AND p.SupplierID <> new.SupplierID)
        - (SELECT count(*) FROM Cat_Price p WHERE p.PartID = new.PartID AND p.SupplierID <> old.SupplierID);
END;
CREATE TRIGGER Cat_Price_SupplierInsert AFTER INSERT ON Cat_Price
WHEN new.SupplierID <> (SELECT SupplierID FROM Cat_PartInfo WHERE PartID = new.PartID)
BEGIN
    UPDATE Cat_PriceSupplierOther SET Prices = Prices + 1;
END;
CREATE TRIGGER Cat_Price_SupplierDelete AFTER DELETE ON Cat_Price
WHEN old.SupplierID <> (SELECT SupplierID FROM Cat_PartInfo WHERE PartID = old.PartID)
BEGIN
    UPDATE Cat_PriceSupplierOther SET Prices = Prices - 1;
END;
CREATE TRIGGER Cat_Price_SupplierUpdate AFTER UPDATE OF PartID, SupplierID ON Cat_Price
BEGIN
    UPDATE Cat_PriceSupplierOther SET Prices = Prices
        + coalesce(new.SupplierID <> (SELECT SupplierID FROM Cat_PartInfo WHERE PartID = new.PartID), 0)
        - coalesce(old.SupplierID <> (SELECT SupplierID FROM Cat_PartInfo WHERE PartID = old.PartID), 0);
END;

-- @postgresql
CREATE FUNCTION Cat_PartDesc_Supplier() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.SupplierID := (SELECT SupplierID FROM Cat_PartInfo WHERE PartID = NEW.PartID);
    RETURN NEW;
END
$$;
CREATE TRIGGER Cat_PartDesc_Supplier BEFORE INSERT OR UPDATE OF PartID, SupplierID ON Cat_PartDesc
FOR EACH ROW EXECUTE FUNCTION Cat_PartDesc_Supplier();

-- Counted once per statement from its transition tables, as the description coverage is (a trigger
-- with transition tables cannot name its columns, so it runs after every update of parts).
CREATE FUNCTION Cat_PartInfo_Supplier() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE Cat_PartDesc d SET SupplierID = n.SupplierID FROM added n
    WHERE d.PartID = n.PartID AND d.SupplierID IS DISTINCT FROM n.SupplierID;
    UPDATE Cat_PriceSupplierOther SET Prices = Prices
        + (SELECT count(*) FROM added n, Cat_Price p WHERE p.PartID = n.PartID AND p.SupplierID <> n.SupplierID)
        - (SELECT count(*) FROM removed o, Cat_Price p WHERE p.PartID = o.PartID AND p.SupplierID <> o.SupplierID);
    RETURN NULL;
END
$$;
CREATE TRIGGER Cat_PartInfo_Supplier AFTER UPDATE ON Cat_PartInfo
REFERENCING OLD TABLE AS removed NEW TABLE AS added
FOR EACH STATEMENT EXECUTE FUNCTION Cat_PartInfo_Supplier();

-- A price's part exists while the price does (its foreign key), so each side is compared with it.
CREATE FUNCTION Cat_Price_SupplierOther() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'DELETE' THEN
        UPDATE Cat_PriceSupplierOther SET Prices = Prices
            + (SELECT count(*) FROM added p, Cat_PartInfo pi WHERE pi.PartID = p.PartID AND p.SupplierID <> pi.SupplierID);
    END IF;
    IF TG_OP <> 'INSERT' THEN
        UPDATE Cat_PriceSupplierOther SET Prices = Prices
            - (SELECT count(*) FROM removed p, Cat_PartInfo pi WHERE pi.PartID = p.PartID AND p.SupplierID <> pi.SupplierID);
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER Cat_Price_SupplierInsert AFTER INSERT ON Cat_Price REFERENCING NEW TABLE AS added
FOR EACH STATEMENT EXECUTE FUNCTION Cat_Price_SupplierOther();
CREATE TRIGGER Cat_Price_SupplierDelete AFTER DELETE ON Cat_Price REFERENCING OLD TABLE AS removed
FOR EACH STATEMENT EXECUTE FUNCTION Cat_Price_SupplierOther();
CREATE TRIGGER Cat_Price_SupplierUpdate AFTER UPDATE ON Cat_Price
REFERENCING OLD TABLE AS removed NEW TABLE AS added
FOR EACH STATEMENT EXECUTE FUNCTION Cat_Price_SupplierOther();
