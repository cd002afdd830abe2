-- Cost accounting of requisition lines (favourite parts keep to the catalogue's table).
--
-- A line's cost distributions: which cost centre and accounting codes carry which share of the line.
-- (ReqID, LineNum, DistribNum) is the key; the caller numbers the distributions of a line.
CREATE TABLE ReqCostDistrib (
    ReqID INTEGER NOT NULL,
    LineNum INTEGER NOT NULL,
    DistribNum INTEGER NOT NULL,
    CostCenterID INTEGER,
    DistribType INTEGER,
    DistribQty DOUBLE PRECISION,
    DistribAmt CURRENCY,
    DistribPct REAL,
    Location VARCHAR(50),
    Account VARCHAR(50),
    Product VARCHAR(50),
    Project VARCHAR(50),
    StatCode VARCHAR(50),
    GLBusUnit VARCHAR(50),
    AssetID VARCHAR(50),
    ActivityID VARCHAR(50),
    Affiliate VARCHAR(50),
    EntryEvent VARCHAR(50),
    FundCode VARCHAR(50),
    Program VARCHAR(50),
    Class VARCHAR(50),
    BudgetPeriod VARCHAR(50),
    DeptID VARCHAR(50),
    BCMStatus VARCHAR(50),
    AssetMgtID VARCHAR(50),
    AssetProfileID VARCHAR(50),
    CapFlag VARCHAR(10),
    PCBusUnit VARCHAR(50),
    ResType VARCHAR(50),
    ResCat VARCHAR(50),
    ResSubCat VARCHAR(50),
    CurrencyCode VARCHAR(3),
    CustChartField1 VARCHAR(100),
    CustChartField2 VARCHAR(100),
    CustChartField3 VARCHAR(100),
    CustChartField4 VARCHAR(100),
    CustChartField5 VARCHAR(100),
    Comments VARCHAR(2000),
    AccountAssignments VARCHAR(2000),
    PRIMARY KEY (ReqID, LineNum, DistribNum)
);

-- A line's account-assignment allocations: several per line, without a number of their own; the id
-- only keeps them in the order they were stored.
CREATE TABLE ReqCostAlloc (
    ReqCostAllocID {{identity}},
    ReqID INTEGER NOT NULL,
    LineNum INTEGER NOT NULL,
    CostCenterID INTEGER,
    ProjectID VARCHAR(50),
    PlantID VARCHAR(50),
    InternalOrderID VARCHAR(50),
    AccountAssignmentID VARCHAR(50),
    GLAccountID VARCHAR(50),
    MaterialGroupID VARCHAR(50),
    PurchasingGroupID VARCHAR(50)
);
CREATE INDEX ReqCostAlloc_Line ON ReqCostAlloc (ReqID, LineNum);

