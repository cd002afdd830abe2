-- The approval records: a requisition's approval chain (its steps, the lines each step covers, its
-- reviewers), the approval types and each organization's approval templates, and the approvers'
-- delegations.
--
-- A step is keyed by the requisition and its sequence number. Its links PrevSeqNum and NextSeqNum name
-- the step before and after it (0 none); -999 marks the edges of a parallel section as the approval
-- map reads them: the step after which the branches start has NextSeqNum -999, the step at which they
-- join has PrevSeqNum -999, and the branches' first steps point back at the split step. Requisitions
-- are referred to by id only: the requisition tables belong to the requisition service.
--
-- The status and ad hoc codes are part of the schema, not seed data: the procedures give them their
-- meaning and the steps refer to them.

CREATE TABLE ApprovalStatus (
    ApprovalStatusID INTEGER NOT NULL PRIMARY KEY,
    ApprovalStatusCode VARCHAR(10) NOT NULL,
    ApprovalStatusDesc VARCHAR(50) NOT NULL
);
INSERT INTO ApprovalStatus (ApprovalStatusID, ApprovalStatusCode, ApprovalStatusDesc) VALUES
    (1, 'APR', 'Approved'),
    (2, 'REJ', 'Rejected'),
    (3, 'PND', 'Pending'),
    (4, 'WAI', 'Waiting'),
    (5, 'SUS', 'Suspended');

-- How a step came into the chain. 4 is a step put at a place of the chain (before or after one of its
-- steps): it is not one of the ad hoc approvals a rebuilt chain takes over.
CREATE TABLE AdHocType (
    AdHocTypeID INTEGER NOT NULL PRIMARY KEY,
    AdHocTypeCode VARCHAR(10) NOT NULL,
    AdHocTypeDesc VARCHAR(50) NOT NULL
);
INSERT INTO AdHocType (AdHocTypeID, AdHocTypeCode, AdHocTypeDesc) VALUES
    (0, 'TPL', 'Approval template'),
    (1, 'BEF', 'Added before the approval chain'),
    (2, 'AFT', 'Added after the approval chain'),
    (3, 'PAR', 'Added parallel to the approval chain'),
    (4, 'INS', 'Added at a step of the approval chain');

-- The approval types and the approver-rule class that decides each; custom types are an
-- installation's own rule classes.
CREATE TABLE ApprovalType (
    ApprovalTypeID INTEGER NOT NULL PRIMARY KEY,
    ApprovalTypeCode VARCHAR(10) NOT NULL,
    ApprovalTypeDesc VARCHAR(100) NOT NULL,
    ProgID VARCHAR(100),
    IsCustom BOOLEAN NOT NULL DEFAULT FALSE
);

CREATE TABLE BorgApprovalTemplate (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    ApprovalTypeID INTEGER NOT NULL REFERENCES ApprovalType (ApprovalTypeID),
    SeqNum INTEGER NOT NULL DEFAULT 0,
    Enabled BOOLEAN NOT NULL DEFAULT FALSE,
    IsParallel BOOLEAN NOT NULL DEFAULT FALSE,
    IsCustom BOOLEAN NOT NULL DEFAULT FALSE,
    ProgID VARCHAR(100),
    URL VARCHAR(255),
    PrevSeqNum INTEGER NOT NULL DEFAULT 0,
    NextSeqNum INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (BorgID, ApprovalTypeID)
);

-- ActedByID: the user who recorded the decision, beside the approver whose step it was (a delegate
-- acts for the approver). ReNotifySent counts the reminders sent since the step became Pending.
CREATE TABLE Approval (
    ReqID INTEGER NOT NULL,
    SeqNum INTEGER NOT NULL,
    ApprovalTypeID INTEGER NOT NULL,
    AdHocTypeID INTEGER NOT NULL DEFAULT 0 REFERENCES AdHocType (AdHocTypeID),
    SubmitterID INTEGER NOT NULL,
    ApproverID INTEGER NOT NULL,
    ApproverBorgID INTEGER NOT NULL,
    ApprovalStatusID INTEGER NOT NULL REFERENCES ApprovalStatus (ApprovalStatusID),
    PrevSeqNum INTEGER NOT NULL DEFAULT 0,
    NextSeqNum INTEGER NOT NULL DEFAULT 0,
    SubmitterNotify BOOLEAN NOT NULL DEFAULT FALSE,
    SubmitterNotifySteps BOOLEAN NOT NULL DEFAULT FALSE,
    ApproverNotify BOOLEAN NOT NULL DEFAULT FALSE,
    ReNotifyCount INTEGER NOT NULL DEFAULT 0,
    NextNotifyDate TIMESTAMP,
    ApproveBeginDate TIMESTAMP,
    ApproveEndDate TIMESTAMP,
    ApprovalCreateDate TIMESTAMP,
    ReNotifyTimeOut INTEGER NOT NULL DEFAULT 0,
    EscalationTimeOut INTEGER NOT NULL DEFAULT 0,
    NextEscalationDate TIMESTAMP,
    Comments VARCHAR(2000),
    ActedByID INTEGER,
    ReNotifySent INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (ReqID, SeqNum)
);
CREATE INDEX Approval_Approver ON Approval (ApproverID, ApprovalStatusID);
CREATE INDEX Approval_Status ON Approval (ApprovalStatusID);

CREATE TABLE ApprovalItem (
    ReqID INTEGER NOT NULL,
    SeqNum INTEGER NOT NULL,
    LineNum INTEGER NOT NULL,
    PRIMARY KEY (ReqID, SeqNum, LineNum),
    FOREIGN KEY (ReqID, SeqNum) REFERENCES Approval (ReqID, SeqNum) ON DELETE CASCADE
);

CREATE TABLE ApprovalReview (
    ReqID INTEGER NOT NULL,
    ReviewerID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    ReviewerBorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    Comments VARCHAR(2000),
    CreateDate TIMESTAMP,
    PRIMARY KEY (ReqID, ReviewerID)
);
CREATE INDEX ApprovalReview_Reviewer ON ApprovalReview (ReviewerID);

-- One delegation per organization and delegating user; in force while Enabled and the current time
-- lies between the two dates. A delegation switched off keeps no delegate (DelegateeID Null).
CREATE TABLE BorgDelegation (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    SysUserID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    DelegateeID INTEGER REFERENCES SysUser (SysUserID),
    DelegateStartDate TIMESTAMP NOT NULL,
    DelegateEndDate TIMESTAMP NOT NULL,
    Enabled BOOLEAN NOT NULL DEFAULT FALSE,
    PRIMARY KEY (BorgID, SysUserID)
);
CREATE INDEX BorgDelegation_Delegatee ON BorgDelegation (BorgID, DelegateeID);

-- The user an overdue step is escalated to: the approver's supervisor in the organization.
ALTER TABLE BorgUser ADD COLUMN SupervisorID INTEGER REFERENCES SysUser (SysUserID);

-- What the approval lists show of a requisition.
CREATE VIEW ApprovalRequisition AS
SELECT ReqID, ReqName, CreateDate AS ReqCreateDate, Justification AS ReqJustification, RequisitionerID,
       SubmitterID AS ReqSubmitterID, BorgID AS ReqBorgID
FROM Req;
