-- The reminder and escalation passes look for the Pending steps whose date has come: by status and
-- date, so a pass reads the due steps, not every open step of the tenant.
CREATE INDEX Approval_NotifyDue ON Approval (ApprovalStatusID, NextNotifyDate);
CREATE INDEX Approval_EscalationDue ON Approval (ApprovalStatusID, NextEscalationDate);
