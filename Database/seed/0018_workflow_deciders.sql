-- Who may decide an approval step. 0: the step's approver, a delegate acting for the approver, or a
-- user whose approve scope covers the approver's organization, and only while the step is Pending.
-- 1: any holder of the approve privilege decides any open step, as older installations relied on.

INSERT INTO AppIni (AppName, Section, Name, Value, Description) VALUES
    ('Ordavia', 'Workflow', 'AnyApproverDecides', '0',
     'Any holder of the approve privilege may decide any open approval step (1)');
