-- Sign-in and the preferences the administration classes keep.
--
-- A user's sign-in credential: the argon2id hash in its encoded form (parameters and salt included),
-- never the password, and the failed attempts of the current window, which lock the login when there
-- are five within fifteen minutes of the first.
CREATE TABLE SysUserCredential (
    SysUserID INTEGER NOT NULL PRIMARY KEY REFERENCES SysUser (SysUserID),
    PasswordHash VARCHAR(200) NOT NULL,
    FailedCount INTEGER NOT NULL DEFAULT 0,
    FirstFailure TIMESTAMP
);

-- A user's own defaults in an organization, beside the limits the row holds already.
ALTER TABLE BorgUser ADD COLUMN BillToID INTEGER;
ALTER TABLE BorgUser ADD COLUMN ShipToID INTEGER;
ALTER TABLE BorgUser ADD COLUMN CostCenterID INTEGER;

-- The tenant's own settings, one row in the tenant's database under the tenant's id.
CREATE TABLE EboProfile (
    EBOID INTEGER NOT NULL PRIMARY KEY,
    EboNews VARCHAR(2000),
    DefaultLanguage VARCHAR(10),
    DefaultCountry VARCHAR(10)
);

-- The host's news, in the installation's own database.
CREATE TABLE HostProfile (
    HostID INTEGER NOT NULL PRIMARY KEY,
    HostNews VARCHAR(2000)
);
