-- The demonstration tenant's news and defaults, the host's news, and the demonstration user's
-- defaults in the demonstration organization. No password is seeded: `kx password` sets one.
INSERT INTO EboProfile (EBOID, EboNews, DefaultLanguage, DefaultCountry)
VALUES (1, 'Welcome to the demonstration tenant.', 'en', 'US');

INSERT INTO HostProfile (HostID, HostNews) VALUES (1, 'This host runs the demonstration installation.');

UPDATE BorgUser SET
    BillToID = (SELECT MIN(BillToID) FROM BillTo WHERE BillTo.BorgID = BorgUser.BorgID),
    ShipToID = (SELECT MIN(ShipToID) FROM ShipTo WHERE ShipTo.BorgID = BorgUser.BorgID),
    CostCenterID = (SELECT MIN(CostCenterID) FROM CostCenter WHERE CostCenter.BorgID = BorgUser.BorgID)
WHERE SysUserID = (SELECT SysUserID FROM SysUser WHERE LoginID = 'demo');
