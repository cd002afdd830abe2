-- Spending-limit approvers in the demonstration organization: a requisition of the demonstration user
-- above the user's spending limit goes first to the manager, and, above the manager's approval limit,
-- on to the director. Both approve for the organization with its child organizations, and may read
-- and edit the requisitions they approve (the approval log is written with their rights).

INSERT INTO SysUser (LoginID, Name, Email, LocaleID, TimeZoneID, HomeBorgID, LanguageCode, CountryCode)
SELECT 'manager', 'Demonstration Manager', 'manager@example.com', 1033, 0, BorgID, 'en', 'US'
FROM Borg WHERE BorgName = 'Demonstration Organization';
INSERT INTO SysUser (LoginID, Name, Email, LocaleID, TimeZoneID, HomeBorgID, LanguageCode, CountryCode)
SELECT 'director', 'Demonstration Director', 'director@example.com', 1033, 0, BorgID, 'en', 'US'
FROM Borg WHERE BorgName = 'Demonstration Organization';

INSERT INTO BorgUser (BorgID, SysUserID, SpendingLimit, ApprovalLimit)
SELECT b.BorgID, u.SysUserID, 0, 100000 FROM Borg b, SysUser u
WHERE b.BorgName = 'Demonstration Organization' AND u.LoginID = 'manager';
INSERT INTO BorgUser (BorgID, SysUserID, SpendingLimit, ApprovalLimit)
SELECT b.BorgID, u.SysUserID, 0, 1000000 FROM Borg b, SysUser u
WHERE b.BorgName = 'Demonstration Organization' AND u.LoginID = 'director';

INSERT INTO BorgUserApprover (BorgID, SysUserID, SeqNum, ApproverID, ApproverBorgID)
SELECT b.BorgID, u.SysUserID, 1, a.SysUserID, b.BorgID FROM Borg b, SysUser u, SysUser a
WHERE b.BorgName = 'Demonstration Organization' AND u.LoginID = 'demo' AND a.LoginID = 'manager';
INSERT INTO BorgUserApprover (BorgID, SysUserID, SeqNum, ApproverID, ApproverBorgID)
SELECT b.BorgID, u.SysUserID, 1, a.SysUserID, b.BorgID FROM Borg b, SysUser u, SysUser a
WHERE b.BorgName = 'Demonstration Organization' AND u.LoginID = 'manager' AND a.LoginID = 'director';

INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope)
SELECT u.SysUserID, b.BorgID, p.Code, p.Scope
FROM SysUser u, Borg b, (SELECT 'req' AS Code, 2 AS Scope UNION ALL SELECT 'ree', 2 UNION ALL SELECT 'bac', 2) p
WHERE u.LoginID IN ('manager', 'director') AND b.BorgName = 'Demonstration Organization';
