-- A line without a delivery date holds none. The line records read a Null date as the zero date
-- (1899-12-30), and the requisition's and the order's line writes stored it back, so a line saved without
-- a date (and every order line made from it, and an alternate part added by reconciliation) carried
-- 1899-12-30, which the order and requisition documents printed as the requested delivery date. The
-- writers now store Null for it; the rows written before become Null here.
UPDATE ReqItem SET DeliverByDate = NULL WHERE DeliverByDate = '1899-12-30 00:00:00';
UPDATE POItem SET DeliverByDate = NULL WHERE DeliverByDate = '1899-12-30 00:00:00';
