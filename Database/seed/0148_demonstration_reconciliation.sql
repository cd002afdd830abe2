-- A sent order of the demonstration tenant with its supplier's response stored for reconciliation, as
-- the order-response processing leaves one: the order of the European organization's buyer awaits
-- reconciliation; the supplier ships eight of the ten gloves now and two later, and raised the price
-- of the cable ties (a price error).
INSERT INTO PO (BorgID, PONum, POName, POStatusID, POStatusDate, ReceiveStatusID, PurchaserID, PurchaserContactName,
                SubmitterID, SubmitterName, CreateDate, OrderedOnDate, SupplierID, SubTotal, SalesTaxPct,
                TotalSalesTaxAmt, TotalAmtDue, CurrencyCode)
SELECT b.BorgID, 'DEMO-R1', 'Workshop supplies', 64, CURRENT_TIMESTAMP, 1, u.SysUserID, u.Name, u.SysUserID, u.Name,
       CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, s.SupplierID, 150, 19, 28.5, 178.5, 'EUR'
FROM Borg b, SysUser u, Supplier s
WHERE b.BorgName = 'Demonstration Europe' AND u.LoginID = 'einkauf' AND s.Code = 'SCHMIDT';

INSERT INTO POItem (POID, LineNum, POStatusID, POStatusDate, AdHocFlag, PartDesc, SupplierID, SupplierPartNum, UOMID,
                    OrderQty, BackOrderQty, UnitPrice, Taxable, ActualPrice, CurrencyCode)
SELECT POID, 1, 64, CURRENT_TIMESTAMP, FALSE, 'Safety gloves, size 9', SupplierID, 'SG-9', 'EA', 10, 0, 5, TRUE, 5, 'EUR'
FROM PO WHERE PONum = 'DEMO-R1';
INSERT INTO POItem (POID, LineNum, POStatusID, POStatusDate, AdHocFlag, PartDesc, SupplierID, SupplierPartNum, UOMID,
                    OrderQty, BackOrderQty, UnitPrice, Taxable, ActualPrice, CurrencyCode)
SELECT POID, 2, 64, CURRENT_TIMESTAMP, FALSE, 'Cable ties, 200 mm', SupplierID, 'CT-200', 'PK', 8, 0, 12.5, TRUE, 12.5,
       'EUR'
FROM PO WHERE PONum = 'DEMO-R1';

INSERT INTO ReconcilePO (POID, ReconcileStatusID, ReconcileStatusDate, OrderStatus, CurrencyCode, SupplierNote)
SELECT POID, 1, CURRENT_TIMESTAMP, 2, 'EUR', 'Gloves: eight now, two to follow. Cable ties now 13.10 a pack.'
FROM PO WHERE PONum = 'DEMO-R1';
INSERT INTO ReconcilePOItem (POID, LineNum, UOMID, OrderQty, ShippedQty, BackOrderQty, InStockQty, ActualPrice,
                             SupplierNote, PriceErrorID, QtyErrorID)
SELECT POID, 1, 'EA', 10, 8, 2, 8, 5, 'Two to follow next week', 0, 2 FROM PO WHERE PONum = 'DEMO-R1';
INSERT INTO ReconcilePOItem (POID, LineNum, UOMID, OrderQty, ShippedQty, BackOrderQty, InStockQty, ActualPrice,
                             SupplierNote, PriceErrorID, QtyErrorID)
SELECT POID, 2, 'PK', 8, 8, 0, 8, 13.1, 'New list price', 23, 0 FROM PO WHERE PONum = 'DEMO-R1';
