-- A supplier's response that names no currency is stored with an empty one: the reconciliation shows the
-- order's currency then, as for a response stored without any, instead of an empty code no amount can be
-- written in.
DROP VIEW ReconcilePOView;
CREATE VIEW ReconcilePOView AS
SELECT p.CreateDate, b.BorgName, p.OrderedOnDate, r.OrderStatus, p.POID, p.POName, p.PONum,
       st.BuyerDesc AS POStatus, p.POStatusID, p.POStatusDate, p.SubTotal, sup.Name AS SupplierName, p.SupplierID,
       p.BorgID, p.SubmitterID, p.TotalAmtDue, p.TotalSalesTaxAmt AS TotalTaxAmt,
       COALESCE(NULLIF(TRIM(r.CurrencyCode), ''), p.CurrencyCode) AS CurrencyCode,
       COALESCE(r.SalesTaxPct, p.SalesTaxPct) AS SalesTaxPct, p.SubmitterName, r.SupplierNote
FROM ReconcilePO r
JOIN PO p ON p.POID = r.POID
JOIN Borg b ON b.BorgID = p.BorgID
LEFT JOIN Supplier sup ON sup.SupplierID = p.SupplierID
LEFT JOIN POStatus st ON st.POStatusID = p.POStatusID;

DROP VIEW ReconcilePOItemView;
CREATE VIEW ReconcilePOItemView AS
SELECT ri.POID, ri.LineNum, ri.UOMID, i.UOMID AS POUOMID, ri.OrderQty, ri.BackOrderQty, ri.ShippedQty,
       ri.InStockQty, i.OrderQty AS POOrderQty, i.BackOrderQty AS POBackOrderQty, ri.ActualPrice, i.UnitPrice,
       ri.PriceErrorID, pe.PriceErrorCode, pe.PriceErrorDesc, ri.QtyErrorID, ae.AvailabilityErrorCode,
       ae.AvailabilityErrorDesc, i.AdHocFlag, i.PartID, i.PartDesc AS POPartDesc, i.SupplierPartNum,
       i.SupplierPartNumExt, i.MfrName AS POMfrName, i.SupplierID AS POSupplierID, sup.Name AS SupplierName,
       ri.SupplierNote, i.POStatusID, i.POStatusDate,
       COALESCE(NULLIF(TRIM(r.CurrencyCode), ''), i.CurrencyCode) AS CurrencyCode, i.CurrencyCode AS POCurrencyCode,
       i.BuyerPartNum, i.SmartFormID
FROM ReconcilePOItem ri
JOIN ReconcilePO r ON r.POID = ri.POID
JOIN POItem i ON i.POID = ri.POID AND i.LineNum = ri.LineNum
LEFT JOIN Supplier sup ON sup.SupplierID = i.SupplierID
LEFT JOIN PriceError pe ON pe.PriceErrorID = ri.PriceErrorID
LEFT JOIN AvailabilityError ae ON ae.AvailabilityErrorID = ri.QtyErrorID
WHERE ri.Deleted = FALSE;
