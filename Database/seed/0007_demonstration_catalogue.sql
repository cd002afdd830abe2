-- A demonstration catalogue for the demonstration organization: a small commodity tree, four parts of
-- the two demonstration suppliers with their numbers, descriptions in English and German, prices in
-- dollars and euros, attachments, a conversion snapshot, a commodity filter that opens the whole tree,
-- and a favourite of the demonstration user.

INSERT INTO Commodity (ParentID, LNum, RNum, Alias, Description) VALUES (NULL, 1, 10, NULL, 'All commodities');
INSERT INTO Commodity (ParentID, LNum, RNum, Alias, Description)
SELECT CommodityID, 2, 7, 'Office', 'Office supplies' FROM Commodity WHERE LNum = 1;
INSERT INTO Commodity (ParentID, LNum, RNum, Alias, Description)
SELECT CommodityID, 3, 4, NULL, 'Office furniture' FROM Commodity WHERE LNum = 2;
INSERT INTO Commodity (ParentID, LNum, RNum, Alias, Description)
SELECT CommodityID, 5, 6, 'Paper', 'Paper and stationery' FROM Commodity WHERE LNum = 2;
INSERT INTO Commodity (ParentID, LNum, RNum, Alias, Description)
SELECT CommodityID, 8, 9, 'IT', 'Computer equipment' FROM Commodity WHERE LNum = 1;

INSERT INTO Cat_PartInfo (PartBaseID, SupplierID, MfrID, CommodityID, LNum, UnitOfMeasure, MaterialGroup,
                          SupplierPartNum, SupplierPartNumExt, BuyerPartNum, MfrPartNum)
SELECT p.PartBaseID, s.SupplierID, m.MfrID, c.CommodityID, c.LNum, p.UOM, p.MaterialGroup, p.PartNum, p.Ext,
       p.BuyerPartNum, p.MfrPartNum
FROM (SELECT 1001 AS PartBaseID, 'SCHMIDT' AS Supplier, 'ACME' AS Mfr, 3 AS LNum, 'EA' AS UOM,
             'FURN' AS MaterialGroup, 'DESK-160' AS PartNum, 'OAK' AS Ext, 'B-100' AS BuyerPartNum,
             'AC-D160' AS MfrPartNum
      UNION ALL SELECT 1002, 'SCHMIDT', 'ACME', 3, 'EA', 'FURN', 'CHAIR-10', NULL, 'B-101', 'AC-C10'
      UNION ALL SELECT 1003, 'PAPER', 'NORD', 5, 'BOX', 'PAPR', 'A4-500', NULL, 'B-200', 'NP-A4'
      UNION ALL SELECT 1004, 'PAPER', 'NORD', 5, 'EA', 'PAPR', 'NOTE_A5', NULL, 'B-201', 'NP-N5') p,
     Supplier s, Mfr m, Commodity c
WHERE s.Code = p.Supplier AND m.Code = p.Mfr AND c.LNum = p.LNum;

INSERT INTO Cat_PartNum (PartID, BuyerCatID, PartNumType, PartNum, PartNumExt)
SELECT PartID, 0, 1, SupplierPartNum, SupplierPartNumExt FROM Cat_PartInfo;
INSERT INTO Cat_PartNum (PartID, BuyerCatID, PartNumType, PartNum, PartNumExt)
SELECT PartID, 0, 2, MfrPartNum, NULL FROM Cat_PartInfo;

INSERT INTO Cat_PartDesc (PartID, BuyerCatID, LangCode, ShortDesc, LongDesc)
SELECT pi.PartID, 0, d.LangCode, d.ShortDesc, d.LongDesc
FROM (SELECT 1001 AS PartBaseID, 'en' AS LangCode, 'Oak desk, 160 cm' AS ShortDesc,
             'Solid oak writing desk, 160 x 80 cm, with cable tray.' AS LongDesc
      UNION ALL SELECT 1001, 'de', 'Schreibtisch Eiche, 160 cm', 'Schreibtisch aus massiver Eiche, 160 x 80 cm.'
      UNION ALL SELECT 1002, 'en', 'Office chair', 'Swivel chair with armrests.'
      UNION ALL SELECT 1003, 'en', 'Copy paper A4, 500 sheets', 'White copy paper, 80 g/m2.'
      UNION ALL SELECT 1004, 'en', 'Notebook A5, ruled', 'Ruled notebook, 96 sheets.') d,
     Cat_PartInfo pi
WHERE pi.PartBaseID = d.PartBaseID;

INSERT INTO Cat_PartAttachment (PartID, LangCode, Title, Purpose, Location, BuyerCatID)
SELECT pi.PartID, a.LangCode, a.Title, a.Purpose, a.Location, 0
FROM (SELECT ' ' AS LangCode, 'Dimensions' AS Title, 'Drawing' AS Purpose, 'desk-160.pdf' AS Location
      UNION ALL SELECT 'en', 'Assembly instructions', 'Manual', 'desk-160-en.pdf'
      UNION ALL SELECT 'de', 'Montageanleitung', 'Handbuch', 'desk-160-de.pdf') a,
     Cat_PartInfo pi
WHERE pi.PartBaseID = 1001;

-- One price catalogue and one account per supplier.
INSERT INTO Cat_BorgAccount (BorgID, SupplierID, SupplierAccountID, BuyerCatID)
SELECT b.BorgID, s.SupplierID, s.SupplierID, 0 FROM Borg b, Supplier s
WHERE b.BorgName = 'Demonstration Organization' AND s.Code IN ('SCHMIDT', 'PAPER');
INSERT INTO Cat_SupplierPrice (PriceCatalogID, SupplierAccountID)
SELECT SupplierID, SupplierID FROM Supplier WHERE Code IN ('SCHMIDT', 'PAPER');

INSERT INTO Cat_Price (PartID, SupplierID, PriceCatalogID, UnitPrice, CurrencyCode, LNum, isCurrent, isSearchable)
SELECT pi.PartID, pi.SupplierID, pi.SupplierID, p.UnitPrice, p.CurrencyCode, pi.LNum, 1, 1
FROM (SELECT 1001 AS PartBaseID, 250 AS UnitPrice, 'USD' AS CurrencyCode
      UNION ALL SELECT 1001, 230, 'EUR'
      UNION ALL SELECT 1002, 120, 'EUR'
      UNION ALL SELECT 1003, 5.5, 'USD'
      UNION ALL SELECT 1004, 3, 'USD') p,
     Cat_PartInfo pi
WHERE pi.PartBaseID = p.PartBaseID;

INSERT INTO BorgCurrencySnapshot (BorgID, FromCurrencyCode, ToCurrencyCode, ConversionRate)
SELECT b.BorgID, r.FromCode, r.ToCode, r.Rate
FROM (SELECT 'EUR' AS FromCode, 'USD' AS ToCode, 1.1 AS Rate UNION ALL SELECT 'USD', 'EUR', 0.9) r, Borg b
WHERE b.BorgName = 'Demonstration Organization';

INSERT INTO Cat_CommFilterImpl (BorgID, SupplierID, LNum, RNum, include)
SELECT BorgID, 0, 1, 10, 1 FROM Borg WHERE BorgName = 'Demonstration Organization';

INSERT INTO FavoriteItem (SysUserID, PartBaseID)
SELECT SysUserID, 1002 FROM SysUser WHERE LoginID = 'demo';
