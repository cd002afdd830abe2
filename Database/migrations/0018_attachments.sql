-- Attachment records of requisitions, requisition lines, orders and order lines. A record names the
-- attached file twice: AttachmentName as users see it, AttachmentNameUnique as the file is stored.
-- The rows of a line go with the line: deleting a line or a requisition deletes them.
CREATE TABLE ReqAttachment (
    ReqAttachmentID {{identity}},
    ReqID INTEGER NOT NULL,
    AttachmentName VARCHAR(255) NOT NULL,
    AttachmentNameUnique VARCHAR(255) NOT NULL,
    Purpose VARCHAR(255),
    SendtoSupplier BOOLEAN NOT NULL DEFAULT FALSE
);
CREATE INDEX ReqAttachment_ReqID ON ReqAttachment (ReqID);
CREATE INDEX ReqAttachment_File ON ReqAttachment (AttachmentNameUnique);

CREATE TABLE ReqItemAttachment (
    ReqItemAttachmentID {{identity}},
    ReqID INTEGER NOT NULL,
    LineNum INTEGER NOT NULL,
    AttachmentName VARCHAR(255) NOT NULL,
    AttachmentNameUnique VARCHAR(255) NOT NULL,
    Purpose VARCHAR(255),
    SendtoSupplier BOOLEAN NOT NULL DEFAULT FALSE
);
CREATE INDEX ReqItemAttachment_Line ON ReqItemAttachment (ReqID, LineNum);
CREATE INDEX ReqItemAttachment_File ON ReqItemAttachment (AttachmentNameUnique);

CREATE TABLE POAttachment (
    POAttachmentID {{identity}},
    POID INTEGER NOT NULL,
    AttachmentName VARCHAR(255) NOT NULL,
    AttachmentNameUnique VARCHAR(255) NOT NULL,
    Purpose VARCHAR(255),
    SendtoSupplier BOOLEAN NOT NULL DEFAULT FALSE
);
CREATE INDEX POAttachment_POID ON POAttachment (POID);
CREATE INDEX POAttachment_File ON POAttachment (AttachmentNameUnique);

CREATE TABLE POItemAttachment (
    POItemAttachmentID {{identity}},
    POID INTEGER NOT NULL,
    LineNum INTEGER NOT NULL,
    AttachmentName VARCHAR(255) NOT NULL,
    AttachmentNameUnique VARCHAR(255) NOT NULL,
    Purpose VARCHAR(255),
    SendtoSupplier BOOLEAN NOT NULL DEFAULT FALSE
);
CREATE INDEX POItemAttachment_Line ON POItemAttachment (POID, LineNum);
CREATE INDEX POItemAttachment_File ON POItemAttachment (AttachmentNameUnique);
