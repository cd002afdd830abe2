-- The user the reminder and escalation passes run as in each tenant: named in the settings, and
-- holding the approve privilege over the demonstration organization and its child organizations
-- through an ordinary privilege row, so every step it reminds of or hands on is asked about with its
-- scope like any approver's question.
INSERT INTO AppIni (AppName, Section, Name, Value, Description) VALUES
    ('Ordavia', 'Workflow', 'ServiceUser', 'wfsvc',
     'Login of the user that the reminder and escalation passes act as');

INSERT INTO SysUser (LoginID, Name, LocaleID, TimeZoneID, HomeBorgID, LanguageCode, CountryCode)
SELECT 'wfsvc', 'Workflow Service', 1033, 15, BorgID, 'en', 'US'
FROM Borg WHERE BorgName = 'Demonstration Organization';

INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope)
SELECT u.SysUserID, b.BorgID, 'bac', 2
FROM SysUser u, Borg b
WHERE u.LoginID = 'wfsvc' AND b.BorgName = 'Demonstration Organization';
