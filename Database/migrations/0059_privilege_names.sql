-- The names the privileges report prints: each privilege code's description and the role it belongs
-- to, and each scope's name. A granted code without a row here has no description (the report then
-- prints no line for it).
CREATE TABLE Privilege (
    PrivilegeCode VARCHAR(3) NOT NULL PRIMARY KEY,
    Description VARCHAR(100) NOT NULL,
    RoleName VARCHAR(50) NOT NULL
);

CREATE TABLE PrivilegeScopeName (
    PrivilegeScope SMALLINT NOT NULL PRIMARY KEY,
    ScopeName VARCHAR(100) NOT NULL
);
