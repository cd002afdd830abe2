-- Requisitions: the header row with its edit lock, the lines, and the log.
--
-- The edit lock is the pair (LockUserID, LockGUID) of the session that holds it; 0 and '' when free.
-- A lock counts only while the holder's session row exists (UserSession), so a lock of a session that
-- has ended is free without anyone clearing it.
CREATE TABLE Req (
    ReqID {{identity}},
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    ReqNum VARCHAR(50),
    ReqName VARCHAR(100),
    ReqStatusID INTEGER NOT NULL DEFAULT -1,
    ReqStatusDate TIMESTAMP,
    RequisitionerID INTEGER REFERENCES SysUser (SysUserID),
    SubmitterID INTEGER,
    CreateDate TIMESTAMP,
    SubmitDate TIMESTAMP,
    Justification VARCHAR(2000),
    UserDefined1 VARCHAR(100),
    UserDefined2 VARCHAR(100),
    UserDefined3 VARCHAR(100),
    UserDefined4 VARCHAR(100),
    UserDefined5 VARCHAR(100),
    ReqGUID VARCHAR(36),
    LockUserID INTEGER NOT NULL DEFAULT 0,
    LockGUID VARCHAR(36) NOT NULL DEFAULT ''
);
CREATE INDEX Req_BorgID ON Req (BorgID);
CREATE INDEX Req_RequisitionerID ON Req (RequisitionerID);
CREATE INDEX Req_Lock ON Req (LockUserID, LockGUID);

-- One line of a requisition; (ReqID, LineNum) is its key. The address and name columns of a line row
-- come from the bill-to and ship-to points, the supplier and the code tables when it is read.
CREATE TABLE ReqItem (
    ReqID INTEGER NOT NULL REFERENCES Req (ReqID),
    LineNum INTEGER NOT NULL,
    ReqStatusID INTEGER,
    ReqStatusDate TIMESTAMP,
    AdHocFlag BOOLEAN NOT NULL DEFAULT FALSE,
    PartID INTEGER,
    PartDesc VARCHAR(2000),
    BuyerPartNum VARCHAR(50),
    SupplierID INTEGER,
    SupplierPartNum VARCHAR(50),
    SupplierPartNumExt VARCHAR(50),
    MfrID INTEGER,
    MfrName VARCHAR(100),
    UOMID VARCHAR(10),
    CommodityID INTEGER,
    CommodityAlias VARCHAR(100),
    OrderQty NUMERIC(19,4),
    UnitPrice CURRENCY,
    Taxable BOOLEAN,
    SalesTaxPct REAL,
    SalesTaxAmt CURRENCY,
    ActualPrice CURRENCY,
    CurrencyCode VARCHAR(3),
    PaymentMethodID INTEGER,
    DeliverByDate TIMESTAMP,
    BillToID INTEGER,
    BillToContactName VARCHAR(100),
    BillToContactLocation VARCHAR(100),
    BillToTelephone VARCHAR(40),
    BillToFax VARCHAR(40),
    BillToEmail VARCHAR(100),
    ShipToID INTEGER,
    ShipToContactName VARCHAR(100),
    ShipToContactLocation VARCHAR(100),
    ShipToTelephone VARCHAR(40),
    ShipToFax VARCHAR(40),
    ShipToEmail VARCHAR(100),
    ShipMethodID INTEGER,
    ShipFOB VARCHAR(50),
    ShipInstructions VARCHAR(2000),
    SpecialInstructions VARCHAR(2000),
    AssetMgtID VARCHAR(50),
    AssetProfileID VARCHAR(50),
    CapFlag VARCHAR(10),
    UserDefined1 VARCHAR(100),
    UserDefined2 VARCHAR(100),
    SmartFormID INTEGER,
    CostCenterID INTEGER,
    PRIMARY KEY (ReqID, LineNum)
);

-- A requisition's log; the date is the server's time of the entry.
CREATE TABLE ReqLog (
    ReqLogID {{identity}},
    ReqID INTEGER NOT NULL REFERENCES Req (ReqID),
    BorgID INTEGER,
    SysUserID INTEGER,
    Source VARCHAR(100),
    Category VARCHAR(100),
    Comment VARCHAR(2000),
    DateLogged TIMESTAMP NOT NULL
);
CREATE INDEX ReqLog_ReqID ON ReqLog (ReqID);
