-- An order's totals are its lines'. The line writes left them to the next header save, so an order whose
-- lines were added, changed or deleted after its last save kept the totals of that save, and once sent (a
-- sent order's header is no longer saved) kept them for good: its lists showed other totals than the
-- document the supplier got. Every line write now moves the totals with the line; the orders stored before
-- take their lines' sums here, as a header save sums them: SubTotal the lines' quantity times unit price
-- (at the four places the column keeps), TotalSalesTaxAmt their taxes, TotalAmtDue the two together, 0 for
-- an order without lines.
UPDATE PO SET
    SubTotal = COALESCE((SELECT SUM(ROUND(i.OrderQty * i.UnitPrice, 4)) FROM POItem i WHERE i.POID = PO.POID), 0),
    TotalSalesTaxAmt = COALESCE((SELECT SUM(i.SalesTaxAmt) FROM POItem i WHERE i.POID = PO.POID), 0),
    TotalAmtDue = COALESCE((SELECT SUM(ROUND(i.OrderQty * i.UnitPrice, 4)) FROM POItem i WHERE i.POID = PO.POID), 0) +
                  COALESCE((SELECT SUM(i.SalesTaxAmt) FROM POItem i WHERE i.POID = PO.POID), 0);
