-- A document's line never holds a quantity, price or tax below zero, nor a cost row a quantity, amount or
-- percentage below zero: a figure below zero takes its document's total below what is ordered, which the
-- spending limit and the approvals judge (900 desks beside a paper line of -880 made a requisition of 5,000
-- that needed no approval). The procedures refuse one with their record's message before they write; the
-- schema states the rule too, so a writer that forgets (a statement of its own, `kx db sql`, the ERP
-- gateway's data objects) fails instead of storing. Columns where a figure below zero is no fault are left
-- out: a receipt line's received quantity (a correction of earlier receipts); a header's totals are its
-- lines', and a requisition's cost allocations carry no figure.
--
-- Rows stored before are kept as they are: an upgrade changes no figure, and the rule holds for what is
-- written from here on. A row is refused when it is inserted with a figure below zero, or when an update
-- changes a figure to one below zero; an update that leaves a stored figure as it was (a status move, a
-- cascade, a line's other columns) is not, so a document holding such a row still moves through its
-- statuses, and its line is mended by a write that gives the figure anew, or deleted. Triggers on both
-- engines: SQLite adds no CHECK to a table that exists, and PostgreSQL asks a CHECK, even one added NOT VALID,
-- of every later update of a row, so a requisition holding a stored line below zero could then no longer be
-- rejected, taken back or cancelled there while SQLite went on.

-- @sqlite
CREATE TRIGGER ReqItem_FiguresInsert BEFORE INSERT ON ReqItem
WHEN NEW.OrderQty < 0 OR NEW.UnitPrice < 0 OR NEW.ActualPrice < 0 OR NEW.SalesTaxPct < 0 OR NEW.SalesTaxAmt < 0
BEGIN
    SELECT RAISE(ABORT, 'ReqItem holds no quantity, price or tax below zero.');
END;
CREATE TRIGGER ReqItem_FiguresUpdate BEFORE UPDATE ON ReqItem
WHEN (NEW.OrderQty < 0 AND NEW.OrderQty IS NOT OLD.OrderQty) OR
    (NEW.UnitPrice < 0 AND NEW.UnitPrice IS NOT OLD.UnitPrice) OR
    (NEW.ActualPrice < 0 AND NEW.ActualPrice IS NOT OLD.ActualPrice) OR
    (NEW.SalesTaxPct < 0 AND NEW.SalesTaxPct IS NOT OLD.SalesTaxPct) OR
    (NEW.SalesTaxAmt < 0 AND NEW.SalesTaxAmt IS NOT OLD.SalesTaxAmt)
BEGIN
    SELECT RAISE(ABORT, 'ReqItem holds no quantity, price or tax below zero.');
END;

CREATE TRIGGER ReqCostDistrib_FiguresInsert BEFORE INSERT ON ReqCostDistrib
WHEN NEW.DistribQty < 0 OR NEW.DistribAmt < 0 OR NEW.DistribPct < 0
BEGIN
    SELECT RAISE(ABORT, 'ReqCostDistrib holds no quantity, amount or percentage below zero.');
END;
CREATE TRIGGER ReqCostDistrib_FiguresUpdate BEFORE UPDATE ON ReqCostDistrib
WHEN (NEW.DistribQty < 0 AND NEW.DistribQty IS NOT OLD.DistribQty) OR
    (NEW.DistribAmt < 0 AND NEW.DistribAmt IS NOT OLD.DistribAmt) OR
    (NEW.DistribPct < 0 AND NEW.DistribPct IS NOT OLD.DistribPct)
BEGIN
    SELECT RAISE(ABORT, 'ReqCostDistrib holds no quantity, amount or percentage below zero.');
END;

CREATE TRIGGER POItem_FiguresInsert BEFORE INSERT ON POItem
WHEN NEW.OrderQty < 0 OR NEW.BackOrderQty < 0 OR NEW.UnitPrice < 0 OR NEW.ActualPrice < 0 OR NEW.SalesTaxAmt < 0
BEGIN
    SELECT RAISE(ABORT, 'POItem holds no quantity, price or tax below zero.');
END;
CREATE TRIGGER POItem_FiguresUpdate BEFORE UPDATE ON POItem
WHEN (NEW.OrderQty < 0 AND NEW.OrderQty IS NOT OLD.OrderQty) OR
    (NEW.BackOrderQty < 0 AND NEW.BackOrderQty IS NOT OLD.BackOrderQty) OR
    (NEW.UnitPrice < 0 AND NEW.UnitPrice IS NOT OLD.UnitPrice) OR
    (NEW.ActualPrice < 0 AND NEW.ActualPrice IS NOT OLD.ActualPrice) OR
    (NEW.SalesTaxAmt < 0 AND NEW.SalesTaxAmt IS NOT OLD.SalesTaxAmt)
BEGIN
    SELECT RAISE(ABORT, 'POItem holds no quantity, price or tax below zero.');
END;

CREATE TRIGGER POCostDistrib_FiguresInsert BEFORE INSERT ON POCostDistrib
WHEN NEW.DistribQty < 0 OR NEW.DistribAmt < 0 OR NEW.DistribPct < 0
BEGIN
    SELECT RAISE(ABORT, 'POCostDistrib holds no quantity, amount or percentage below zero.');
END;
CREATE TRIGGER POCostDistrib_FiguresUpdate BEFORE UPDATE ON POCostDistrib
WHEN (NEW.DistribQty < 0 AND NEW.DistribQty IS NOT OLD.DistribQty) OR
    (NEW.DistribAmt < 0 AND NEW.DistribAmt IS NOT OLD.DistribAmt) OR
    (NEW.DistribPct < 0 AND NEW.DistribPct IS NOT OLD.DistribPct)
BEGIN
    SELECT RAISE(ABORT, 'POCostDistrib holds no quantity, amount or percentage below zero.');
END;

CREATE TRIGGER ReconcilePOItem_FiguresInsert BEFORE INSERT ON ReconcilePOItem
WHEN NEW.OrderQty < 0 OR NEW.ShippedQty < 0 OR NEW.BackOrderQty < 0 OR NEW.InStockQty < 0 OR NEW.ActualPrice < 0
BEGIN
    SELECT RAISE(ABORT, 'ReconcilePOItem holds no quantity or price below zero.');
END;
CREATE TRIGGER ReconcilePOItem_FiguresUpdate BEFORE UPDATE ON ReconcilePOItem
WHEN (NEW.OrderQty < 0 AND NEW.OrderQty IS NOT OLD.OrderQty) OR
    (NEW.ShippedQty < 0 AND NEW.ShippedQty IS NOT OLD.ShippedQty) OR
    (NEW.BackOrderQty < 0 AND NEW.BackOrderQty IS NOT OLD.BackOrderQty) OR
    (NEW.InStockQty < 0 AND NEW.InStockQty IS NOT OLD.InStockQty) OR
    (NEW.ActualPrice < 0 AND NEW.ActualPrice IS NOT OLD.ActualPrice)
BEGIN
    SELECT RAISE(ABORT, 'ReconcilePOItem holds no quantity or price below zero.');
END;

CREATE TRIGGER ReceiptItem_FiguresInsert BEFORE INSERT ON ReceiptItem
WHEN NEW.OrderQty < 0 OR NEW.PackingSlipQty < 0
BEGIN
    SELECT RAISE(ABORT, 'ReceiptItem holds no ordered or packing slip quantity below zero.');
END;
CREATE TRIGGER ReceiptItem_FiguresUpdate BEFORE UPDATE ON ReceiptItem
WHEN (NEW.OrderQty < 0 AND NEW.OrderQty IS NOT OLD.OrderQty) OR
    (NEW.PackingSlipQty < 0 AND NEW.PackingSlipQty IS NOT OLD.PackingSlipQty)
BEGIN
    SELECT RAISE(ABORT, 'ReceiptItem holds no ordered or packing slip quantity below zero.');
END;

-- @postgresql
CREATE FUNCTION FigureBelowZero() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'check_violation', MESSAGE = TG_ARGV[0];
END
$$;

CREATE TRIGGER ReqItem_FiguresInsert BEFORE INSERT ON ReqItem FOR EACH ROW
WHEN (NEW.OrderQty < 0 OR NEW.UnitPrice < 0 OR NEW.ActualPrice < 0 OR NEW.SalesTaxPct < 0 OR NEW.SalesTaxAmt < 0)
EXECUTE FUNCTION FigureBelowZero('ReqItem holds no quantity, price or tax below zero.');
CREATE TRIGGER ReqItem_FiguresUpdate BEFORE UPDATE ON ReqItem FOR EACH ROW
WHEN ((NEW.OrderQty < 0 AND NEW.OrderQty IS DISTINCT FROM OLD.OrderQty) OR
    (NEW.UnitPrice < 0 AND NEW.UnitPrice IS DISTINCT FROM OLD.UnitPrice) OR
    (NEW.ActualPrice < 0 AND NEW.ActualPrice IS DISTINCT FROM OLD.ActualPrice) OR
    (NEW.SalesTaxPct < 0 AND NEW.SalesTaxPct IS DISTINCT FROM OLD.SalesTaxPct) OR
    (NEW.SalesTaxAmt < 0 AND NEW.SalesTaxAmt IS DISTINCT FROM OLD.SalesTaxAmt))
EXECUTE FUNCTION FigureBelowZero('ReqItem holds no quantity, price or tax below zero.');

CREATE TRIGGER ReqCostDistrib_FiguresInsert BEFORE INSERT ON ReqCostDistrib FOR EACH ROW
WHEN (NEW.DistribQty < 0 OR NEW.DistribAmt < 0 OR NEW.DistribPct < 0)
EXECUTE FUNCTION FigureBelowZero('ReqCostDistrib holds no quantity, amount or percentage below zero.');
CREATE TRIGGER ReqCostDistrib_FiguresUpdate BEFORE UPDATE ON ReqCostDistrib FOR EACH ROW
WHEN ((NEW.DistribQty < 0 AND NEW.DistribQty IS DISTINCT FROM OLD.DistribQty) OR
    (NEW.DistribAmt < 0 AND NEW.DistribAmt IS DISTINCT FROM OLD.DistribAmt) OR
    (NEW.DistribPct < 0 AND NEW.DistribPct IS DISTINCT FROM OLD.DistribPct))
EXECUTE FUNCTION FigureBelowZero('ReqCostDistrib holds no quantity, amount or percentage below zero.');

CREATE TRIGGER POItem_FiguresInsert BEFORE INSERT ON POItem FOR EACH ROW
WHEN (NEW.OrderQty < 0 OR NEW.BackOrderQty < 0 OR NEW.UnitPrice < 0 OR NEW.ActualPrice < 0 OR NEW.SalesTaxAmt < 0)
EXECUTE FUNCTION FigureBelowZero('POItem holds no quantity, price or tax below zero.');
CREATE TRIGGER POItem_FiguresUpdate BEFORE UPDATE ON POItem FOR EACH ROW
WHEN ((NEW.OrderQty < 0 AND NEW.OrderQty IS DISTINCT FROM OLD.OrderQty) OR
    (NEW.BackOrderQty < 0 AND NEW.BackOrderQty IS DISTINCT FROM OLD.BackOrderQty) OR
    (NEW.UnitPrice < 0 AND NEW.UnitPrice IS DISTINCT FROM OLD.UnitPrice) OR
    (NEW.ActualPrice < 0 AND NEW.ActualPrice IS DISTINCT FROM OLD.ActualPrice) OR
    (NEW.SalesTaxAmt < 0 AND NEW.SalesTaxAmt IS DISTINCT FROM OLD.SalesTaxAmt))
EXECUTE FUNCTION FigureBelowZero('POItem holds no quantity, price or tax below zero.');

CREATE TRIGGER POCostDistrib_FiguresInsert BEFORE INSERT ON POCostDistrib FOR EACH ROW
WHEN (NEW.DistribQty < 0 OR NEW.DistribAmt < 0 OR NEW.DistribPct < 0)
EXECUTE FUNCTION FigureBelowZero('POCostDistrib holds no quantity, amount or percentage below zero.');
CREATE TRIGGER POCostDistrib_FiguresUpdate BEFORE UPDATE ON POCostDistrib FOR EACH ROW
WHEN ((NEW.DistribQty < 0 AND NEW.DistribQty IS DISTINCT FROM OLD.DistribQty) OR
    (NEW.DistribAmt < 0 AND NEW.DistribAmt IS DISTINCT FROM OLD.DistribAmt) OR
    (NEW.DistribPct < 0 AND NEW.DistribPct IS DISTINCT FROM OLD.DistribPct))
EXECUTE FUNCTION FigureBelowZero('POCostDistrib holds no quantity, amount or percentage below zero.');

CREATE TRIGGER ReconcilePOItem_FiguresInsert BEFORE INSERT ON ReconcilePOItem FOR EACH ROW
WHEN (NEW.OrderQty < 0 OR NEW.ShippedQty < 0 OR NEW.BackOrderQty < 0 OR NEW.InStockQty < 0 OR NEW.ActualPrice < 0)
EXECUTE FUNCTION FigureBelowZero('ReconcilePOItem holds no quantity or price below zero.');
CREATE TRIGGER ReconcilePOItem_FiguresUpdate BEFORE UPDATE ON ReconcilePOItem FOR EACH ROW
WHEN ((NEW.OrderQty < 0 AND NEW.OrderQty IS DISTINCT FROM OLD.OrderQty) OR
    (NEW.ShippedQty < 0 AND NEW.ShippedQty IS DISTINCT FROM OLD.ShippedQty) OR
    (NEW.BackOrderQty < 0 AND NEW.BackOrderQty IS DISTINCT FROM OLD.BackOrderQty) OR
    (NEW.InStockQty < 0 AND NEW.InStockQty IS DISTINCT FROM OLD.InStockQty) OR
    (NEW.ActualPrice < 0 AND NEW.ActualPrice IS DISTINCT FROM OLD.ActualPrice))
EXECUTE FUNCTION FigureBelowZero('ReconcilePOItem holds no quantity or price below zero.');

CREATE TRIGGER ReceiptItem_FiguresInsert BEFORE INSERT ON ReceiptItem FOR EACH ROW
WHEN (NEW.OrderQty < 0 OR NEW.PackingSlipQty < 0)
EXECUTE FUNCTION FigureBelowZero('ReceiptItem holds no ordered or packing slip quantity below zero.');
CREATE TRIGGER ReceiptItem_FiguresUpdate BEFORE UPDATE ON ReceiptItem FOR EACH ROW
WHEN ((NEW.OrderQty < 0 AND NEW.OrderQty IS DISTINCT FROM OLD.OrderQty) OR
    (NEW.PackingSlipQty < 0 AND NEW.PackingSlipQty IS DISTINCT FROM OLD.PackingSlipQty))
EXECUTE FUNCTION FigureBelowZero('ReceiptItem holds no ordered or packing slip quantity below zero.');
