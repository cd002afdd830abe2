-- The approval types of the standard approver-rule classes, and the demonstration organization's
-- approval template: its users' spending limits decide, one approver after another.

INSERT INTO ApprovalType (ApprovalTypeID, ApprovalTypeCode, ApprovalTypeDesc, ProgID, IsCustom) VALUES
    (1, 'SPL', 'Spending limit', 'KxWF03.BorgUserApprover', FALSE),
    (2, 'TOT', 'Requisition total', 'KxWF03.BorgReqTotalApprover', FALSE),
    (3, 'COM', 'Commodity', 'KxWF03.BorgCommodityApprover', FALSE),
    (4, 'CC', 'Cost centre', 'KxWF03.BorgCostCenterApprover', FALSE),
    (5, 'SUP', 'Supplier', 'KxWF03.BorgSupplierApprover', FALSE),
    (6, 'SPC', 'Special items', 'KxWF03.BorgSpecialApprover', FALSE);

INSERT INTO BorgApprovalTemplate (BorgID, ApprovalTypeID, SeqNum, Enabled, IsParallel, IsCustom, ProgID, URL,
                                  PrevSeqNum, NextSeqNum)
SELECT BorgID, 1, 1, TRUE, FALSE, FALSE, 'KxWF03.BorgUserApprover', '', 0, 0
FROM Borg WHERE BorgName = 'Demonstration Organization';
