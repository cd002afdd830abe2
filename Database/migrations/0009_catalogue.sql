-- The catalogue: parts with their numbers, descriptions and attachments, prices by price catalogue and
-- currency, the organizations' supplier accounts and buyer catalogues, commodities as nested sets
-- (LNum, RNum) with the flattened commodity filter, currency snapshots for display prices, users'
-- favourite part bases, and the OEM-ERP item sets.
--
-- The flags the catalogue's own statements compare with 0 and 1 (IsObsolete, isCurrent, isSearchable,
-- IsRemoved) are small integers rather than BOOLEAN: one statement text serves every database kind.
-- Index names are those the statements' optimizer hints name.

CREATE TABLE Commodity (
    CommodityID {{identity}},
    ParentID INTEGER,
    LNum INTEGER NOT NULL,
    RNum INTEGER NOT NULL,
    Alias VARCHAR(100),
    Description VARCHAR(255),
    IconLocation VARCHAR(255)
);
CREATE INDEX ixCommodity_LNum ON Commodity (LNum, RNum);
CREATE INDEX ixCommodity_ParentID ON Commodity (ParentID);

CREATE TABLE Cat_PartInfo (
    PartID {{identity}},
    PartBaseID INTEGER NOT NULL,
    SupplierID INTEGER NOT NULL REFERENCES Supplier (SupplierID),
    MfrID INTEGER NOT NULL REFERENCES Mfr (MfrID),
    CommodityID INTEGER NOT NULL,
    LNum INTEGER NOT NULL,
    UnitOfMeasure VARCHAR(3),
    IsObsolete SMALLINT NOT NULL DEFAULT 0,
    MaterialGroup VARCHAR(20),
    SupplierPartNum VARCHAR(50),
    SupplierPartNumExt VARCHAR(50),
    BuyerPartNum VARCHAR(50),
    MfrPartNum VARCHAR(50)
);
CREATE INDEX ixCat_PI_PartBaseID ON Cat_PartInfo (PartBaseID);
CREATE INDEX ixCat_PI_SID_MID_LNum ON Cat_PartInfo (SupplierID, MfrID, LNum);
CREATE INDEX ixCat_PI_SuppID_LNum ON Cat_PartInfo (SupplierID, LNum);
CREATE INDEX ixCat_PI_MfrID_LNum ON Cat_PartInfo (MfrID, LNum);
CREATE INDEX ixCat_PI_LNum ON Cat_PartInfo (LNum);

-- Part numbers by kind: 1 the supplier's, 2 the manufacturer's, 3 and 5 others; BuyerCatID 0 is the
-- general catalogue.
CREATE TABLE Cat_PartNum (
    PartID INTEGER NOT NULL REFERENCES Cat_PartInfo (PartID),
    BuyerCatID INTEGER NOT NULL DEFAULT 0,
    PartNumType INTEGER NOT NULL,
    PartNum VARCHAR(50) NOT NULL,
    PartNumExt VARCHAR(50)
);
CREATE INDEX ixCat_PartNum_PartID ON Cat_PartNum (PartID, PartNumType);
CREATE INDEX ixCat_PartNum_PartNum ON Cat_PartNum (PartNum);

CREATE TABLE Cat_PartDesc (
    PartDescID {{identity}},
    PartID INTEGER NOT NULL REFERENCES Cat_PartInfo (PartID),
    BuyerCatID INTEGER NOT NULL DEFAULT 0,
    LangCode VARCHAR(3) {{nocase}} NOT NULL,
    ShortDesc VARCHAR(255),
    LongDesc VARCHAR(2000)
);
CREATE INDEX ixCat_PartDesc_PartID ON Cat_PartDesc (PartID, LangCode);

-- An attachment in one language, or for every language with a blank LangCode.
CREATE TABLE Cat_PartAttachment (
    PartAttachmentID {{identity}},
    PartID INTEGER NOT NULL REFERENCES Cat_PartInfo (PartID),
    LangCode VARCHAR(3) {{nocase}} NOT NULL DEFAULT ' ',
    Title VARCHAR(255),
    Purpose VARCHAR(255),
    Location VARCHAR(500),
    BuyerCatID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixCat_PartAttachment_PartID ON Cat_PartAttachment (PartID, LangCode);

-- A price of a part in one price catalogue; LNum repeats the part's commodity position.
CREATE TABLE Cat_Price (
    PartID INTEGER NOT NULL REFERENCES Cat_PartInfo (PartID),
    SupplierID INTEGER NOT NULL,
    PriceCatalogID INTEGER NOT NULL,
    UnitPrice CURRENCY NOT NULL,
    CurrencyCode VARCHAR(3) NOT NULL,
    LNum INTEGER NOT NULL,
    isCurrent SMALLINT NOT NULL DEFAULT 1,
    isSearchable SMALLINT NOT NULL DEFAULT 1
);
CREATE INDEX ixCat_Price_PartID ON Cat_Price (PartID);
CREATE INDEX ixCat_Price_SuppID_LNum ON Cat_Price (SupplierID, LNum);
CREATE INDEX ixCat_Price_LNum ON Cat_Price (LNum);

-- Which price catalogues a supplier account sees.
CREATE TABLE Cat_SupplierPrice (
    PriceCatalogID INTEGER NOT NULL,
    SupplierAccountID INTEGER NOT NULL,
    PRIMARY KEY (SupplierAccountID, PriceCatalogID)
);

-- An organization's account at a supplier, with the buyer catalogue that adjusts what it sees.
CREATE TABLE Cat_BorgAccount (
    BorgID INTEGER NOT NULL REFERENCES Borg (BorgID),
    SupplierID INTEGER NOT NULL REFERENCES Supplier (SupplierID),
    SupplierAccountID INTEGER NOT NULL,
    BuyerCatID INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (BorgID, SupplierAccountID)
);
CREATE INDEX ixCat_BorgAccount_Supplier ON Cat_BorgAccount (BorgID, SupplierID);

CREATE TABLE Cat_BuyerPartInfo (
    PartId INTEGER NOT NULL REFERENCES Cat_PartInfo (PartID),
    BuyerCatId INTEGER NOT NULL,
    IsRemoved SMALLINT NOT NULL DEFAULT 0,
    BuyerPartNum VARCHAR(50),
    PRIMARY KEY (PartId, BuyerCatId)
);

-- The flattened commodity filter: include 1 an organization-wide inclusion (SupplierID 0), 2 or -2 a
-- supplier's inclusion or exclusion, over the nested-set range LNum..RNum.
CREATE TABLE Cat_CommFilterImpl (
    BorgID INTEGER NOT NULL,
    SupplierID INTEGER NOT NULL DEFAULT 0,
    LNum INTEGER NOT NULL,
    RNum INTEGER NOT NULL,
    include INTEGER NOT NULL
);
CREATE INDEX ixCat_CommFilterImpl ON Cat_CommFilterImpl (BorgID, SupplierID, RNum, LNum);

-- The organization's conversion rates as of the last snapshot, for prices shown in another currency.
CREATE TABLE BorgCurrencySnapshot (
    BorgID INTEGER NOT NULL,
    FromCurrencyCode VARCHAR(3) NOT NULL,
    ToCurrencyCode VARCHAR(3) NOT NULL,
    ConversionRate NUMERIC(19,8) NOT NULL,
    PRIMARY KEY (BorgID, FromCurrencyCode, ToCurrencyCode)
);

CREATE TABLE FavoriteItem (
    SysUserID INTEGER NOT NULL REFERENCES SysUser (SysUserID),
    PartBaseID INTEGER NOT NULL,
    PRIMARY KEY (SysUserID, PartBaseID)
);

-- OEM-ERP item sets: a part whose material group starts with HLVY is listed only to the business
-- unit whose set holds it.
CREATE TABLE KxHvCat_PartInfo (
    PartID INTEGER NOT NULL,
    SetID VARCHAR(20) NOT NULL,
    PRIMARY KEY (PartID, SetID)
);

CREATE TABLE KxHvBUSetIDXRef (
    SetID VARCHAR(20) NOT NULL,
    Business_Unit VARCHAR(100) NOT NULL,
    Chartfield VARCHAR(20) NOT NULL
);
