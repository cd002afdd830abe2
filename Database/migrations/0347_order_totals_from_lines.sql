-- An order's totals are its lines'. The line writes left them to the next header save, so an order whose
-- lines were added, changed or deleted after its last save kept the totals of that save, and once sent (a
-- sent order's header is no longer saved) kept them for good: its lists showed other totals than the
-- document the supplier got. Every line write now moves the totals with the line; the orders stored before
-- take their lines' sums here, as a header save sums them: SubTotal the lines' quantity times unit price
-- (at the four places the column keeps), TotalSalesTaxAmt their taxes, TotalAmtDue the two together, 0 for
-- an order without lines.
-- What the sums replace is kept: every order whose figures change (compared at the four places the columns
-- keep; a figure that was Null counts as changed) gets a row in POTotalsReplaced with its number, its
-- currency, the three figures it had and the three it takes, and when. A tax that stood on the header alone
-- or a line in another currency summed into the order is then still there to be read and put right.
CREATE TABLE POTotalsReplaced (
    POID INTEGER NOT NULL PRIMARY KEY,
    PONum VARCHAR(50),
    CurrencyCode VARCHAR(3),
    OldSubTotal CURRENCY,
    OldTotalSalesTaxAmt CURRENCY,
    OldTotalAmtDue CURRENCY,
    SubTotal CURRENCY NOT NULL,
    TotalSalesTaxAmt CURRENCY NOT NULL,
    TotalAmtDue CURRENCY NOT NULL,
    ReplacedUtc TIMESTAMP NOT NULL
);

INSERT INTO POTotalsReplaced (POID, PONum, CurrencyCode, OldSubTotal, OldTotalSalesTaxAmt, OldTotalAmtDue, SubTotal,
                              TotalSalesTaxAmt, TotalAmtDue, ReplacedUtc)
SELECT s.POID, s.PONum, s.CurrencyCode, s.OldSubTotal, s.OldTotalSalesTaxAmt, s.OldTotalAmtDue, s.SubTotal,
       s.TotalSalesTaxAmt, s.SubTotal + s.TotalSalesTaxAmt, CURRENT_TIMESTAMP
FROM (SELECT p.POID, p.PONum, p.CurrencyCode, p.SubTotal AS OldSubTotal, p.TotalSalesTaxAmt AS OldTotalSalesTaxAmt,
             p.TotalAmtDue AS OldTotalAmtDue,
             COALESCE((SELECT SUM(ROUND(i.OrderQty * i.UnitPrice, 4)) FROM POItem i WHERE i.POID = p.POID), 0)
                 AS SubTotal,
             COALESCE((SELECT SUM(i.SalesTaxAmt) FROM POItem i WHERE i.POID = p.POID), 0) AS TotalSalesTaxAmt
      FROM PO p) s
WHERE s.OldSubTotal IS NULL OR s.OldTotalSalesTaxAmt IS NULL OR s.OldTotalAmtDue IS NULL
   OR ROUND(s.OldSubTotal, 4) <> ROUND(s.SubTotal, 4)
   OR ROUND(s.OldTotalSalesTaxAmt, 4) <> ROUND(s.TotalSalesTaxAmt, 4)
   OR ROUND(s.OldTotalAmtDue, 4) <> ROUND(s.SubTotal + s.TotalSalesTaxAmt, 4);

UPDATE PO SET
    SubTotal = (SELECT r.SubTotal FROM POTotalsReplaced r WHERE r.POID = PO.POID),
    TotalSalesTaxAmt = (SELECT r.TotalSalesTaxAmt FROM POTotalsReplaced r WHERE r.POID = PO.POID),
    TotalAmtDue = (SELECT r.TotalAmtDue FROM POTotalsReplaced r WHERE r.POID = PO.POID)
WHERE POID IN (SELECT POID FROM POTotalsReplaced);
