-- The demonstration copy paper was catalogued in a unit ("BOX") that the unit table does not hold, so its
-- lines printed no unit on the order and the requisition and the facade named none; the table's box is "BX".
UPDATE Cat_PartInfo SET UnitOfMeasure = 'BX' WHERE UnitOfMeasure = 'BOX';
