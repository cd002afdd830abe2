-- The demonstration organization's tolerance rule for supplier responses: a price or quantity within
-- five percent of the order's, for every commodity, lets a changed order be resent as it stands.
INSERT INTO BorgCommodityTolerance (BorgID, CommodityID, ToleranceID)
SELECT BorgID, NULL, 2 FROM Borg WHERE BorgName = 'Demonstration Organization';
