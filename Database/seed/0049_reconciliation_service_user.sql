-- The user the batch callers of reconciliation (the order-response processing and the quick price and
-- availability check) run as: named in the settings, and holding the order privileges over the
-- demonstration organization and its child organizations through ordinary privilege rows, so every
-- question they put is asked with its scope like any user's.
INSERT INTO AppIni (AppName, Section, Name, Value, Description) VALUES
    ('Ordavia', 'Reconciliation', 'ServiceUser', 'ordersvc',
     'Login of the user that order responses and the quick check reconcile as');

INSERT INTO SysUser (LoginID, Name, LocaleID, TimeZoneID, HomeBorgID, LanguageCode, CountryCode)
SELECT 'ordersvc', 'Order Response Service', 1033, 15, BorgID, 'en', 'US'
FROM Borg WHERE BorgName = 'Demonstration Organization';

INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope)
SELECT u.SysUserID, b.BorgID, p.Code, 2
FROM SysUser u, Borg b, (SELECT 'pop' AS Code UNION ALL SELECT 'poe') p
WHERE u.LoginID = 'ordersvc' AND b.BorgName = 'Demonstration Organization';
