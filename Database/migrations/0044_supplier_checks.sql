-- The supplier checks: the name under which an organization is known at a supplier, and what the supplier
-- connector stand-in answers (Outside/KxSupplier): per supplier whether it answers at all (else its failure
-- texts) and the order status it reports, per supplier part the price and the quantity it has available.
ALTER TABLE Cat_BorgAccount ADD COLUMN CustomerName VARCHAR(100);

CREATE TABLE SupplierConnector (
    SupplierID INTEGER NOT NULL PRIMARY KEY REFERENCES Supplier (SupplierID),
    Answers BOOLEAN NOT NULL DEFAULT TRUE,
    ErrorDescription TEXT,
    ErrorSource VARCHAR(255),
    StatusCode VARCHAR(50)
);

CREATE TABLE SupplierConnectorPart (
    SupplierID INTEGER NOT NULL REFERENCES SupplierConnector (SupplierID),
    SupplierPartNum VARCHAR(50) NOT NULL,
    UnitPrice CURRENCY NOT NULL,
    AvailableQty NUMERIC(19,4) NOT NULL,
    PRIMARY KEY (SupplierID, SupplierPartNum)
);
