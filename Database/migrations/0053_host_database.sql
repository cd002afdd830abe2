-- The host database: the tenants this host serves (the rows "EBO_Sel" lists, kept beside the host's
-- tenant list) and which dispatch service serves each. A tenant is the primary key of DispatchEBO, so
-- two dispatchers saving at once can never both hold it.
CREATE TABLE EBO (
    EBOID INTEGER NOT NULL PRIMARY KEY,
    EBOName VARCHAR(100) NOT NULL
);

CREATE TABLE DispatchEBO (
    EBOID INTEGER NOT NULL PRIMARY KEY REFERENCES EBO (EBOID),
    DispatchID VARCHAR(36) NOT NULL,
    AssignDate TIMESTAMP NOT NULL
);
CREATE INDEX DispatchEBO_Dispatch ON DispatchEBO (DispatchID);
