-- An approval step carries the count of its requisition's line writes (Req.LinesVersion) at which its
-- chain was submitted. Submission's move into approval stamps every step of the chain it built with the
-- count it decided at; a step added while the chain runs takes the same count. A requisition is marked
-- approved only while every step of its chain carries the count its lines have now, so a chain left from
-- before the lines changed approves nothing. Null: a step of no submission yet (a chain being built or
-- previewed, an approver added before the requisition is submitted).
-- The steps stored before are stamped only where the rows show a chain of the submission now running: a
-- requisition awaiting approval (2, which only submission writes, right after building the chain; its lines
-- are held there) none of whose steps is suspended (a suspended step stops its chain for good). At 1 or 3,
-- where the ERP's public-sector hand-over leaves a requisition while its approvers decide, the rows cannot
-- tell such a chain from one taken back and set going again by hand (a suspended step reopened, a step added
-- after the chain was complete, a 3 written by hand, which kept the chain until then): those steps, like
-- every other, stay unstamped, so the chain approves nothing and the requisition is submitted again.
ALTER TABLE Approval ADD COLUMN LinesVersion INTEGER;
UPDATE Approval SET LinesVersion = (SELECT r.LinesVersion FROM Req r WHERE r.ReqID = Approval.ReqID)
WHERE ReqID IN (SELECT ReqID FROM Req WHERE ReqStatusID = 2)
  AND ReqID NOT IN (SELECT ReqID FROM Approval WHERE ApprovalStatusID = 5);
