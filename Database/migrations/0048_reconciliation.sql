-- Reconciliation: a supplier's order response kept beside the purchase order it answers, for the buyer
-- to work through and accept. The order-response processing writes the rows; the reconciliation
-- component reads them through the two views and edits them until the reconciliation is accepted.
--
-- One ReconcilePO row per order that has a response. ReconcileStatusID is a ReconcileStatus row
-- (NOTRECONCILED while the buyer works on it, RECONCILED once accepted): every writing procedure
-- refuses a reconciliation that is no longer open. CurrencyCode, SalesTaxPct and SupplierNote are the
-- response's values as the buyer leaves them; empty ones show the order's own.
CREATE TABLE ReconcilePO (
    POID INTEGER NOT NULL PRIMARY KEY REFERENCES PO (POID),
    ReconcileStatusID INTEGER NOT NULL DEFAULT 1,
    ReconcileStatusDate TIMESTAMP,
    OrderStatus INTEGER NOT NULL DEFAULT 1,
    CurrencyCode VARCHAR(3),
    SalesTaxPct REAL,
    SupplierNote VARCHAR(2000),
    OrderError VARCHAR(255)
);

-- One line of a response, keyed like the order line it answers. The quantities are the response's as
-- the buyer reconciles them: OrderQty the supplier's confirmed quantity, ShippedQty what the order
-- line will hold once accepted, BackOrderQty the part to follow, InStockQty what the supplier has.
-- PriceErrorID and QtyErrorID are PriceError and AvailabilityError rows (0: no error). A line the
-- buyer deletes stays marked (Deleted) until acceptance removes it from the order.
CREATE TABLE ReconcilePOItem (
    POID INTEGER NOT NULL REFERENCES ReconcilePO (POID),
    LineNum INTEGER NOT NULL,
    UOMID VARCHAR(10),
    OrderQty NUMERIC(19,4),
    ShippedQty NUMERIC(19,4),
    BackOrderQty NUMERIC(19,4),
    InStockQty NUMERIC(19,4),
    ActualPrice CURRENCY,
    SupplierNote VARCHAR(2000),
    PriceErrorID INTEGER NOT NULL DEFAULT 0,
    QtyErrorID INTEGER NOT NULL DEFAULT 0,
    Deleted BOOLEAN NOT NULL DEFAULT FALSE,
    PRIMARY KEY (POID, LineNum)
);

-- The price and availability error codes of response lines (seeded with the codes the order-response
-- processing decides on).
CREATE TABLE PriceError (
    PriceErrorID INTEGER NOT NULL PRIMARY KEY,
    PriceErrorCode VARCHAR(20) NOT NULL,
    PriceErrorDesc VARCHAR(100)
);
CREATE TABLE AvailabilityError (
    AvailabilityErrorID INTEGER NOT NULL PRIMARY KEY,
    AvailabilityErrorCode VARCHAR(20) NOT NULL,
    AvailabilityErrorDesc VARCHAR(100)
);

-- The reconciliation header: the order's own values beside the response's.
CREATE VIEW ReconcilePOView AS
SELECT p.CreateDate, b.BorgName, p.OrderedOnDate, r.OrderStatus, p.POID, p.POName, p.PONum,
       st.BuyerDesc AS POStatus, p.POStatusID, p.POStatusDate, p.SubTotal, sup.Name AS SupplierName, p.SupplierID,
       p.BorgID, p.SubmitterID, p.TotalAmtDue, p.TotalSalesTaxAmt AS TotalTaxAmt,
       COALESCE(r.CurrencyCode, p.CurrencyCode) AS CurrencyCode, COALESCE(r.SalesTaxPct, p.SalesTaxPct) AS SalesTaxPct,
       p.SubmitterName, r.SupplierNote
FROM ReconcilePO r
JOIN PO p ON p.POID = r.POID
JOIN Borg b ON b.BorgID = p.BorgID
LEFT JOIN Supplier sup ON sup.SupplierID = p.SupplierID
LEFT JOIN POStatus st ON st.POStatusID = p.POStatusID;

-- The reconciliation lines still in the response (not deleted), each beside its order line.
CREATE VIEW ReconcilePOItemView AS
SELECT ri.POID, ri.LineNum, ri.UOMID, i.UOMID AS POUOMID, ri.OrderQty, ri.BackOrderQty, ri.ShippedQty,
       ri.InStockQty, i.OrderQty AS POOrderQty, i.BackOrderQty AS POBackOrderQty, ri.ActualPrice, i.UnitPrice,
       ri.PriceErrorID, pe.PriceErrorCode, pe.PriceErrorDesc, ri.QtyErrorID, ae.AvailabilityErrorCode,
       ae.AvailabilityErrorDesc, i.AdHocFlag, i.PartID, i.PartDesc AS POPartDesc, i.SupplierPartNum,
       i.SupplierPartNumExt, i.MfrName AS POMfrName, i.SupplierID AS POSupplierID, sup.Name AS SupplierName,
       ri.SupplierNote, i.POStatusID, i.POStatusDate, COALESCE(r.CurrencyCode, i.CurrencyCode) AS CurrencyCode,
       i.CurrencyCode AS POCurrencyCode, i.BuyerPartNum, i.SmartFormID
FROM ReconcilePOItem ri
JOIN ReconcilePO r ON r.POID = ri.POID
JOIN POItem i ON i.POID = ri.POID AND i.LineNum = ri.LineNum
LEFT JOIN Supplier sup ON sup.SupplierID = i.SupplierID
LEFT JOIN PriceError pe ON pe.PriceErrorID = ri.PriceErrorID
LEFT JOIN AvailabilityError ae ON ae.AvailabilityErrorID = ri.QtyErrorID
WHERE ri.Deleted = FALSE;
