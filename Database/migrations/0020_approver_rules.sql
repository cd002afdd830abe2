-- The rows of the standard approver rules, which name for a buying organization the approvers a
-- submitted requisition of that organization may need: the users' spending-limit approvers and
-- approval limits, and the organization's approvers by requisition total, special items, commodity
-- (with an ordered-quantity threshold), cost centre and supplier.
--
-- SeqNum orders an organization's rows of one key: the rules take the first row that qualifies, so
-- the order is the administrator's choice of who approves first. An approver may work in another
-- organization (ApproverBorgID) than the one whose rows name it.

-- What a user may approve as a spending-limit approver, in the currency of the organization.
ALTER TABLE BorgUser ADD COLUMN ApprovalLimit NUMERIC(19,4);

-- A user's spending-limit approvers in an organization, in the order they are tried.
CREATE TABLE BorgUserApprover (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    SysUserID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    SeqNum INTEGER NOT NULL,
    ApproverID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    ApproverBorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    PRIMARY KEY (BorgID, SysUserID, SeqNum)
);

-- From which requisition total (in the approver's organization's currency) an approver approves.
CREATE TABLE BorgReqTotalApprover (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    SeqNum INTEGER NOT NULL,
    ReqTotalLimit NUMERIC(19,4) NOT NULL,
    ApproverID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    ApproverBorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    PRIMARY KEY (BorgID, SeqNum)
);

-- Who approves the lines that are not from the catalogue (special requests).
CREATE TABLE BorgSpecialApprover (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    SeqNum INTEGER NOT NULL,
    ApproverID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    ApproverBorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    PRIMARY KEY (BorgID, SeqNum)
);

-- Who approves a commodity once a requisition orders at least OrderQty of it.
CREATE TABLE BorgCommodityApprover (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    CommodityID INTEGER NOT NULL,
    SeqNum INTEGER NOT NULL,
    OrderQty INTEGER,
    ApproverID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    ApproverBorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    PRIMARY KEY (BorgID, CommodityID, SeqNum)
);

-- Who approves the lines charged to a cost centre.
CREATE TABLE BorgCostCenterApprover (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    CostCenterID INTEGER NOT NULL,
    SeqNum INTEGER NOT NULL,
    ApproverID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    ApproverBorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    PRIMARY KEY (BorgID, CostCenterID, SeqNum)
);

-- Who approves the lines bought from a supplier.
CREATE TABLE BorgSupplierApprover (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    SupplierID INTEGER NOT NULL,
    SeqNum INTEGER NOT NULL,
    ApproverID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    ApproverBorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    PRIMARY KEY (BorgID, SupplierID, SeqNum)
);
