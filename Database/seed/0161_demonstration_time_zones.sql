-- The demonstration users live where their organizations do. The first seeds gave them zone 0, which is
-- Etc/GMT+12 (UTC-12), so everything dated for them (order, in-box, approval map, mails) showed the day
-- before for most of the day. The organization and its American children sit in New York (zone 9); the
-- European organization's German buyer sits in Berlin (zone 17). Only a user still in the seeded zone 0
-- moves: on an installed database, a zone someone chose since stays as chosen.

UPDATE SysUser SET TimeZoneID = 9
WHERE TimeZoneID = 0 AND LoginID IN ('demo', 'buyer', 'manager', 'director')
  AND HomeBorgID IN (SELECT BorgID FROM Borg
                     WHERE BorgName IN ('Demonstration Organization', 'Demonstration East'));

UPDATE SysUser SET TimeZoneID = 17
WHERE TimeZoneID = 0 AND LoginID = 'einkauf'
  AND HomeBorgID IN (SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe');
