-- The demonstration organization's names at its two suppliers, and what those suppliers answer the
-- connector stand-in: both answer, each part of the catalogue has a price and a stock, and an order's
-- status is "SHIPPED".
UPDATE Cat_BorgAccount SET CustomerName = 'Demonstration Organization Inc.'
WHERE BorgID IN (SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization');

INSERT INTO SupplierConnector (SupplierID, Answers, StatusCode)
SELECT SupplierID, TRUE, 'SHIPPED' FROM Supplier WHERE Code IN ('SCHMIDT', 'PAPER');

INSERT INTO SupplierConnectorPart (SupplierID, SupplierPartNum, UnitPrice, AvailableQty)
SELECT s.SupplierID, p.PartNum, p.UnitPrice, p.AvailableQty
FROM (SELECT 'SCHMIDT' AS Supplier, 'DESK-160' AS PartNum, 245 AS UnitPrice, 12 AS AvailableQty
      UNION ALL SELECT 'SCHMIDT', 'CHAIR-10', 118, 40
      UNION ALL SELECT 'PAPER', 'A4-500', 5.25, 900
      UNION ALL SELECT 'PAPER', 'NOTE_A5', 2.95, 350) p,
     Supplier s
WHERE s.Code = p.Supplier;
