-- The demonstration organization's commodity filter as a specification: the whole tree, included for
-- the organization as a whole (the rebuild flattens it into the open filter the catalogue seed holds).
-- Top-level commodities have the parent 0.

UPDATE Commodity SET ParentID = 0 WHERE ParentID IS NULL;

INSERT INTO Cat_CommFilterSpec (BorgID, SupplierID, CommodityID, recursive, include)
SELECT b.BorgID, 0, c.CommodityID, 1, 1
FROM Borg b, Commodity c
WHERE b.BorgName = 'Demonstration Organization' AND c.LNum = 1;
