-- The privilege codes the system asks, with their roles, and the five scopes.
INSERT INTO Privilege (PrivilegeCode, Description, RoleName) VALUES
    ('req', 'Read requisitions', 'Requisitioner'),
    ('rec', 'Create requisitions', 'Requisitioner'),
    ('ree', 'Edit requisitions', 'Requisitioner'),
    ('res', 'Request items outside the catalogue', 'Requisitioner'),
    ('rel', 'Cancel requisitions', 'Requisitioner'),
    ('red', 'Delete requisitions', 'Requisitioner'),
    ('rey', 'Copy requisitions', 'Requisitioner'),
    ('ret', 'Submit requisitions and change their approval chains', 'Requisitioner'),
    ('bac', 'Approve requisitions', 'Approver'),
    ('poc', 'Create purchase orders', 'Buyer'),
    ('pop', 'Read purchase orders', 'Buyer'),
    ('poe', 'Edit purchase orders', 'Buyer'),
    ('pol', 'Delete purchase orders', 'Buyer'),
    ('pov', 'Receive purchase orders', 'Receiver'),
    ('rpq', 'Print requisitions', 'Reporting'),
    ('rpo', 'Print purchase orders', 'Reporting'),
    ('rpr', 'Print the receipts of purchase orders', 'Reporting'),
    ('rpb', 'Report purchase orders by organization', 'Reporting'),
    ('rpc', 'Report purchase orders by commodity', 'Reporting'),
    ('rpv', 'Report privileges by organization', 'Reporting');

INSERT INTO PrivilegeScopeName (PrivilegeScope, ScopeName) VALUES
    (0, 'Own documents'),
    (1, 'Organization'),
    (2, 'Organization and child organizations'),
    (3, 'Organization and child organizations'),
    (4, 'Organization and child organizations');
