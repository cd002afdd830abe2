-- The two template statuses: a requisition kept under one of them is a template, never submitted.
INSERT INTO ReqStatus (ReqStatusID, BuyerCode, BuyerDesc, VelmoraCode, VelmoraDesc) VALUES
    (-99, 'TEMPLATE', 'Personal Template', 'TEMPLATE', 'Personal Template'),
    (-98, 'GLOBALTEMPLATE', 'Global Template', 'GLOBALTEMPLATE', 'Global Template');
