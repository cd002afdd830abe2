-- The demonstration tenant (id 1 of the host's tenant list) in the host's tenant table.
INSERT INTO EBO (EBOID, EBOName) VALUES (1, 'Demonstration tenant');
