-- Reports: the catalogue of the reports the product offers (one row per report, with the privilege a
-- user must hold to run it and the report class that produces it), each report's parameters with the
-- table and columns of their pick lists, and the currencies that are opted in to the euro (an order
-- report adds the euro equivalent of its total when both the organization's and the order's currency
-- are).
CREATE TABLE Report (
    ReportID {{identity}},
    ReportMenuRow INTEGER,
    ReportType VARCHAR(20),
    ReportName VARCHAR(100),
    ReportDesc VARCHAR(255),
    ReportFileName VARCHAR(100),
    PrivilegeCode VARCHAR(3),
    ReportClass VARCHAR(40)
);
CREATE INDEX Report_FileName ON Report (ReportFileName);

-- ValidationTable, ValidationField and DisplayField name the table and columns of a generic pick
-- list; "Report_Lst_Pick" answers only the triples these rows name.
CREATE TABLE ReportParam (
    ReportParamID {{identity}},
    ReportID INTEGER NOT NULL REFERENCES Report (ReportID),
    ReportParamName VARCHAR(50) NOT NULL,
    DisplayObject VARCHAR(20),
    ValidationTable VARCHAR(64),
    ValidationField VARCHAR(64),
    DisplayField VARCHAR(64),
    MultiSelect BOOLEAN,
    HelpText VARCHAR(255)
);
CREATE INDEX ReportParam_Report ON ReportParam (ReportID);

CREATE TABLE CurrencyOptIn (
    CurrencyCode VARCHAR(3) NOT NULL PRIMARY KEY
);
