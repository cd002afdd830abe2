-- The report catalogue, its parameters, the euro opt-in currencies, and the demonstration user's
-- report privileges (one three-letter code per report).
INSERT INTO Report (ReportMenuRow, ReportType, ReportName, ReportDesc, ReportFileName, PrivilegeCode, ReportClass) VALUES
    (1, 'Document', 'Requisition', 'A requisition as a printable file', 'rptRequisition.asp', 'rpq', 'AR_Req'),
    (2, 'Document', 'Purchase Order', 'A purchase order as a printable file', 'rptPO.asp', 'rpo', 'AR_PO'),
    (3, 'Document', 'Receipts', 'The receipts of a purchase order', 'rptPOReceipts.asp', 'rpr', 'AR_POReceipts'),
    (4, 'Summary', 'Orders by Organization', 'Purchase orders by organization and submitter', 'rptPOByBorg.asp',
     'rpb', 'AR_POByBorg'),
    (5, 'Summary', 'Orders by Commodity', 'Order lines by commodity, organization and submitter',
     'rptPOByCommodity.asp', 'rpc', 'AR_POByCommodity'),
    (6, 'Summary', 'Privileges by Organization', 'Users and their privileges by organization',
     'rptPrivByBorg.asp', 'rpv', 'AR_PrivByBorg');

INSERT INTO ReportParam (ReportID, ReportParamName, DisplayObject, ValidationTable, ValidationField, DisplayField,
                         MultiSelect, HelpText)
SELECT r.ReportID, p.Name, p.DisplayObject, p.VTable, p.VField, p.DField, p.Multi, p.Help
FROM Report r JOIN (
    SELECT 'AR_Req' AS Class, 'ReqID' AS Name, 'Text' AS DisplayObject, '' AS VTable, '' AS VField, '' AS DField,
           FALSE AS Multi, 'The requisition to print' AS Help
    UNION ALL SELECT 'AR_PO', 'POID', 'Text', '', '', '', FALSE, 'The purchase order to print'
    UNION ALL SELECT 'AR_POReceipts', 'POID', 'Text', '', '', '', FALSE, 'The purchase order whose receipts to print'
    UNION ALL SELECT 'AR_POByBorg', 'BorgIDList', 'List', 'Borg', 'BorgID', 'BorgName', TRUE, 'Organizations'
    UNION ALL SELECT 'AR_POByBorg', 'ReportCurrencyCode', 'List', 'CurrencyCodes', 'CurrencyCode', 'CurrencyName',
           FALSE, 'Currency of the amounts'
    UNION ALL SELECT 'AR_POByBorg', 'UserID', 'List', 'SysUser', 'SysUserID', 'Name', FALSE, 'Submitter'
    UNION ALL SELECT 'AR_POByCommodity', 'BorgIDList', 'List', 'Borg', 'BorgID', 'BorgName', TRUE, 'Organizations'
    UNION ALL SELECT 'AR_POByCommodity', 'CommodityIDList', 'List', 'Commodity', 'CommodityID', 'Description', TRUE,
           'Commodities'
    UNION ALL SELECT 'AR_PrivByBorg', 'BorgIDList', 'List', 'Borg', 'BorgID', 'BorgName', TRUE, 'Organizations'
) p ON p.Class = r.ReportClass;

-- The euro and the currencies it replaced.
INSERT INTO CurrencyOptIn (CurrencyCode) VALUES
    ('EUR'), ('ATS'), ('BEF'), ('DEM'), ('ESP'), ('FIM'), ('FRF'), ('IEP'), ('ITL'), ('LUF'), ('NLG'), ('PTE');

INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope)
SELECT u.SysUserID, b.BorgID, p.Code, 1
FROM SysUser u, Borg b,
    (SELECT 'rpq' AS Code UNION ALL SELECT 'rpo' UNION ALL SELECT 'rpr' UNION ALL SELECT 'rpb' UNION ALL
     SELECT 'rpc' UNION ALL SELECT 'rpv') p
WHERE u.LoginID = 'demo' AND b.BorgName = 'Demonstration Organization';
