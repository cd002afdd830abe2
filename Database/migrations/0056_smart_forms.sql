-- Smart forms: extra, data-driven form values kept with requisition lines and order lines. A line
-- names its form (ReqItem.SmartFormID, POItem.SmartFormID); the form's fields are SmartFormField rows;
-- the line keeps one name/value pair per filled field. A save replaces the pairs of one
-- (document, line, form) as a whole; deleting a line or its document deletes its pairs.
CREATE TABLE SmartForm (
    SmartFormID {{identity}},
    SmartFormName VARCHAR(100) NOT NULL
);

CREATE TABLE SmartFormField (
    SmartFormID INTEGER NOT NULL,
    SeqNum INTEGER NOT NULL,
    FieldName VARCHAR(100) NOT NULL,
    Caption VARCHAR(255),
    FieldType VARCHAR(20) NOT NULL DEFAULT 'Text',
    MaxLength INTEGER NOT NULL DEFAULT 255,
    Required BOOLEAN NOT NULL DEFAULT FALSE,
    PRIMARY KEY (SmartFormID, SeqNum)
);

CREATE TABLE SmartFormReqItem (
    SmartFormReqItemID {{identity}},
    ReqID INTEGER NOT NULL,
    LineNum INTEGER NOT NULL,
    SmartFormID INTEGER NOT NULL,
    Name VARCHAR(255) NOT NULL,
    Value VARCHAR(2000) NOT NULL DEFAULT ''
);
CREATE INDEX SmartFormReqItem_Line ON SmartFormReqItem (ReqID, LineNum, SmartFormID);

CREATE TABLE SmartFormPOItem (
    SmartFormPOItemID {{identity}},
    POID INTEGER NOT NULL,
    LineNum INTEGER NOT NULL,
    SmartFormID INTEGER NOT NULL,
    Name VARCHAR(255) NOT NULL,
    Value VARCHAR(2000) NOT NULL DEFAULT ''
);
CREATE INDEX SmartFormPOItem_Line ON SmartFormPOItem (POID, LineNum, SmartFormID);
