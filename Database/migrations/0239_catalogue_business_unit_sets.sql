-- The business units' item sets by unit and chart field.
--
-- Every part search asks, for a part of an OEM-ERP material group, for the set of the organization's
-- business unit. The table had no index, so the question read it whole; PostgreSQL runs a first page's
-- walk with sequential scans disabled, and the one scan it could not avoid weighed on every plan it
-- compared, so it chose among them almost at random.

CREATE INDEX ixKxHvBUSetIDXRef_Unit ON KxHvBUSetIDXRef (Business_Unit, Chartfield);
