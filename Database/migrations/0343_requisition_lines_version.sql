-- A requisition counts the writes of its lines and their cost rows. Submission decides the approval chain
-- and the spending limit on the lines as it reads them, then moves the requisition out of the statuses in
-- which its lines may change; the move names the count the decision was made at and is refused, under the
-- requisition's key lock, when a write came in between, so the lines that become orders are the lines the
-- decision saw. Requisitions made before start at 0.
ALTER TABLE Req ADD COLUMN LinesVersion INTEGER NOT NULL DEFAULT 0;
