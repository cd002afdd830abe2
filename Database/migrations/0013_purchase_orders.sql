-- Purchase orders: the header row with its edit lock, the lines and the log.
--
-- An order is made from one requisition (ReqID) for one supplier; a requisition becomes orders once.
-- Order numbers are unique within the tenant's database. The edit lock is the pair (LockUserID,
-- LockGUID) of the session that holds it, 0 and '' when free; as with requisitions, a lock counts
-- only while the holder's session row exists (UserSession), so signing out frees it.
CREATE TABLE PO (
    POID {{identity}},
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    ReqID INTEGER REFERENCES Req (ReqID),
    PONum VARCHAR(50) NOT NULL,
    POName VARCHAR(100),
    POStatusID INTEGER NOT NULL DEFAULT 1,
    POStatusDate TIMESTAMP,
    ReceiveStatusID INTEGER,
    PurchaserID INTEGER,
    PurchaserContactName VARCHAR(100),
    PurchaserTelephone VARCHAR(40),
    PurchaserFax VARCHAR(40),
    PurchaserEmail VARCHAR(100),
    PurchaserContactLocation VARCHAR(100),
    SubmitterID INTEGER,
    SubmitterName VARCHAR(100),
    CreateDate TIMESTAMP,
    OrderedOnDate TIMESTAMP,
    SupplierID INTEGER,
    AcctNum VARCHAR(50),
    SubTotal CURRENCY,
    SalesTaxPct REAL,
    TotalSalesTaxAmt CURRENCY,
    TotalAmtDue CURRENCY,
    CurrencyCode VARCHAR(3),
    PaymentMethodID INTEGER,
    DispatchID INTEGER,
    BillToID INTEGER,
    BillToContactName VARCHAR(100),
    BillToTelephone VARCHAR(40),
    BillToFax VARCHAR(40),
    BillToEmail VARCHAR(100),
    BillToContactLocation VARCHAR(100),
    ShipToID INTEGER,
    ShipToContactName VARCHAR(100),
    ShipToTelephone VARCHAR(40),
    ShipToFax VARCHAR(40),
    ShipToEmail VARCHAR(100),
    ShipToContactLocation VARCHAR(100),
    RefNum VARCHAR(50),
    InvoiceNum VARCHAR(50),
    TransNum VARCHAR(50),
    POGUID VARCHAR(36),
    UserDefined1 VARCHAR(100),
    UserDefined2 VARCHAR(100),
    UserDefined3 VARCHAR(100),
    UserDefined4 VARCHAR(100),
    UserDefined5 VARCHAR(100),
    LockUserID INTEGER NOT NULL DEFAULT 0,
    LockGUID VARCHAR(36) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX PO_PONum ON PO (PONum);
CREATE INDEX PO_BorgID ON PO (BorgID);
CREATE INDEX PO_ReqID ON PO (ReqID);
CREATE INDEX PO_Lock ON PO (LockUserID, LockGUID);

-- One line of an order; (POID, LineNum) is its key. ReqID and ReqLineNum name the requisition line
-- it was made from.
CREATE TABLE POItem (
    POID INTEGER NOT NULL REFERENCES PO (POID),
    LineNum INTEGER NOT NULL,
    POStatusID INTEGER,
    POStatusDate TIMESTAMP,
    AdHocFlag BOOLEAN NOT NULL DEFAULT FALSE,
    PartID INTEGER,
    PartDesc VARCHAR(2000),
    BuyerPartNum VARCHAR(50),
    SupplierID INTEGER NOT NULL,
    SupplierPartNum VARCHAR(50),
    SupplierPartNumExt VARCHAR(50),
    MfrName VARCHAR(100),
    UOMID VARCHAR(10),
    CommodityID INTEGER,
    CommodityAlias VARCHAR(100),
    OrderQty NUMERIC(19,4),
    BackOrderQty NUMERIC(19,4),
    UnitPrice CURRENCY,
    Taxable BOOLEAN,
    SalesTaxAmt CURRENCY,
    ActualPrice CURRENCY,
    CurrencyCode VARCHAR(3),
    DeliverByDate TIMESTAMP,
    ShipMethodID INTEGER,
    ShipFOB VARCHAR(50),
    ShipInstructions VARCHAR(2000),
    SpecialInstructions VARCHAR(2000),
    UserDefined1 VARCHAR(100),
    UserDefined2 VARCHAR(100),
    UserDefined3 VARCHAR(100),
    UserDefined4 VARCHAR(100),
    UserDefined5 VARCHAR(100),
    SmartFormID INTEGER,
    CostCenterID INTEGER,
    ReqID INTEGER,
    ReqLineNum INTEGER,
    PRIMARY KEY (POID, LineNum)
);

-- An order's log; the date is the server's time of the entry.
CREATE TABLE POLog (
    POLogID {{identity}},
    POID INTEGER NOT NULL REFERENCES PO (POID),
    SysUserID INTEGER,
    BorgID INTEGER,
    Source VARCHAR(20),
    Category VARCHAR(10),
    Comment VARCHAR(255),
    DateLogged TIMESTAMP NOT NULL
);
CREATE INDEX POLog_POID ON POLog (POID);
