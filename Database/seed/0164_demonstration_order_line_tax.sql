-- The demonstration order DEMO-R1 was seeded with its tax (19 % of its 150) on its header alone, its lines
-- carrying none, while an order's totals are its lines': its list read 178.5 over lines of 150, and an
-- upgrade that sums the lines (migration 347) took the 28.5 off. The tax goes on its lines, 19 % of each
-- (9.5 on the gloves, 19 on the cable ties; an order line keeps its tax, not its rate), and the order's
-- totals are summed from them again (150, 28.5, 178.5), on a new installation and an installed one alike.
-- Only the order as seeded changes: still awaiting reconciliation at the header's 19 %, none of its lines
-- taxed; an order accepted or taxed since stays as it is.
UPDATE POItem SET SalesTaxAmt = ROUND(OrderQty * UnitPrice * 0.19, 4)
WHERE Taxable = TRUE
  AND POID IN (SELECT p.POID FROM PO p
               WHERE p.PONum = 'DEMO-R1' AND p.POStatusID = 64 AND p.SalesTaxPct = 19
                 AND NOT EXISTS (SELECT 1 FROM POItem t WHERE t.POID = p.POID AND COALESCE(t.SalesTaxAmt, 0) <> 0));

UPDATE PO SET
    SubTotal = COALESCE((SELECT SUM(ROUND(i.OrderQty * i.UnitPrice, 4)) FROM POItem i WHERE i.POID = PO.POID), 0),
    TotalSalesTaxAmt = COALESCE((SELECT SUM(i.SalesTaxAmt) FROM POItem i WHERE i.POID = PO.POID), 0),
    TotalAmtDue = COALESCE((SELECT SUM(ROUND(i.OrderQty * i.UnitPrice, 4)) FROM POItem i WHERE i.POID = PO.POID), 0) +
                  COALESCE((SELECT SUM(i.SalesTaxAmt) FROM POItem i WHERE i.POID = PO.POID), 0)
WHERE PONum = 'DEMO-R1' AND POStatusID = 64 AND SalesTaxPct = 19;
