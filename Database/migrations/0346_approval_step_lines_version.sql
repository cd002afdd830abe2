-- An approval step carries the count of its requisition's line writes (Req.LinesVersion) at which its
-- chain was submitted. Submission's move into approval stamps every step of the chain it built with the
-- count it decided at; a step added while the chain runs takes the same count. A requisition is marked
-- approved only while every step of its chain carries the count its lines have now, so a chain left from
-- before the lines changed approves nothing. Null: a step of no submission yet (a chain being built or
-- previewed, an approver added before the requisition is submitted).
-- The steps of requisitions that may still wait for their chains (awaiting approval, or at 1 or 3 where
-- the ERP's public-sector hand-over leaves them) are taken as of the lines they have now; every other
-- step stays unstamped: its chain has ended, and the next submission builds a new one.
ALTER TABLE Approval ADD COLUMN LinesVersion INTEGER;
UPDATE Approval SET LinesVersion = (SELECT r.LinesVersion FROM Req r WHERE r.ReqID = Approval.ReqID)
WHERE ReqID IN (SELECT ReqID FROM Req WHERE ReqStatusID IN (1, 2, 3));
