-- The dispatcher's mark on the order itself: when a dispatch of the order began. The dispatcher leaves it
-- ("PO_Upd_Dispatched") before the order leaves for its supplier, so an order whose Sent status never followed
-- (a crash after the send) still reads as dispatched, and "PO_Del" keeps it. The deletion asked the dispatch log
-- of the order's own database before, which is the dispatcher's only where the installation makes it so (the
-- embedded database `kx init` names); a tenant on a database of its own never saw the dispatcher's rows.
ALTER TABLE PO ADD COLUMN DispatchedDate TIMESTAMP;

-- Orders a dispatch log of this database names were dispatched: they take the log's first date, or the
-- upgrade's time where the log kept none. A log kept in another database (the dispatcher's own) cannot be read
-- here; Database/README.md says how an administrator marks the orders it names.
UPDATE PO SET DispatchedDate = COALESCE((SELECT MIN(l.DispatchDate) FROM DispatchLog l WHERE l.POID = PO.POID),
                                        CURRENT_TIMESTAMP)
WHERE EXISTS (SELECT 1 FROM DispatchLog l WHERE l.POID = PO.POID);
