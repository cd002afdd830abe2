-- Receipts of goods against purchase orders: a receipt header per delivery and one line per order line
-- received. DocType 2 is a receipt against a purchase order, the only kind stored; DocID is then the
-- order. A line's received quantity may be negative (a correction); what a line has received to date is
-- the sum over the order's receipts, never a copy that could drift.
CREATE TABLE Receipt (
    ReceiptID {{identity}},
    DocID INTEGER NOT NULL REFERENCES PO (POID),
    DocType INTEGER NOT NULL,
    DocNum VARCHAR(50),
    Carrier VARCHAR(50),
    FreightBill VARCHAR(50),
    ReceiveDate TIMESTAMP,
    PackingSlip VARCHAR(50),
    CartonCnt INTEGER,
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    SysUserID INTEGER NOT NULL,
    Comments VARCHAR(2000),
    CreateDate TIMESTAMP NOT NULL
);
CREATE INDEX Receipt_Doc ON Receipt (DocID, DocType);

-- One order line received: (ReceiptID, LineNum) is its key, LineNum the order line's number. The part
-- values and the ordered quantity are the order line's at the time of the receipt. A new line's status
-- is 0, which has no ReceiptItemStatus row, so the status carries no foreign key.
CREATE TABLE ReceiptItem (
    ReceiptID INTEGER NOT NULL REFERENCES Receipt (ReceiptID),
    LineNum INTEGER NOT NULL,
    PartID INTEGER,
    PartDesc VARCHAR(2000),
    SupplierPartNum VARCHAR(50),
    SupplierPartNumExt VARCHAR(50),
    UomID VARCHAR(10),
    OrderQty NUMERIC(19,4),
    ReceivedQty NUMERIC(19,4) NOT NULL,
    PackingSlipQty NUMERIC(19,4),
    ReceiptItemStatusID INTEGER NOT NULL DEFAULT 0,
    AdHocFlag BOOLEAN NOT NULL DEFAULT FALSE,
    Comments VARCHAR(2000),
    PRIMARY KEY (ReceiptID, LineNum)
);
