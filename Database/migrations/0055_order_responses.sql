-- Order responses: the tolerance rule of each organization's commodities, the supplier's reference of
-- an order accepted as it stands, and the dispatch log through which a response finds its order.
--
-- BorgCommodityTolerance names, per buying organization, the Tolerance row that a supplier's changed
-- price or quantity of a commodity is judged by; a row without a commodity is the organization's rule
-- for every commodity without one of its own.
CREATE TABLE BorgCommodityTolerance (
    BorgCommodityToleranceID {{identity}},
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    CommodityID INTEGER,
    ToleranceID INTEGER NOT NULL REFERENCES Tolerance (ToleranceID)
);
CREATE UNIQUE INDEX BorgCommodityTolerance_Key ON BorgCommodityTolerance (BorgID, COALESCE(CommodityID, 0));

-- The supplier's own reference of an order it accepted as it stands.
ALTER TABLE PO ADD COLUMN SupplierRefNum VARCHAR(50);

-- The dispatcher's log: one row per order sent, under the reference the supplier's response quotes.
-- It lives in the dispatcher's database (named by the registry value "DispatcherDataSource"); the
-- product schema carries it so that any product database can serve as one.
CREATE TABLE DispatchLog (
    RefID VARCHAR(100) NOT NULL PRIMARY KEY,
    EboID INTEGER NOT NULL,
    POID INTEGER NOT NULL,
    DispatchDate TIMESTAMP
);
