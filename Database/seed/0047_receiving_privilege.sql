-- The demonstration user receives against the orders of the demonstration organization.
INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope)
SELECT u.SysUserID, b.BorgID, 'pov', 1
FROM SysUser u, Borg b
WHERE u.LoginID = 'demo' AND b.BorgName = 'Demonstration Organization';
