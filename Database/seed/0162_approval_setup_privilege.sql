-- The privilege of maintaining an organization's approval set-up (its approval templates): without it a
-- user could delete or switch off the template that sends a requisition above the spending limit to its
-- approvers. No demonstration user holds it; an administrator grants it with a scope over the
-- organizations whose set-up the holder keeps.
INSERT INTO Privilege (PrivilegeCode, Description, RoleName) VALUES
    ('bat', 'Maintain approval templates', 'Administrator');
