-- The order statuses that order responses and their reconciliation move an order through, found by
-- their codes: awaiting the buyer's reconciliation, to be resent as it stands (every change within
-- tolerance), to be adjusted by the buyer, and accepted once the buyer has reconciled it.
INSERT INTO POStatus (POStatusID, BuyerCode, BuyerDesc, VelmoraCode, VelmoraDesc, Receivable, CanCancel, CanCopy,
                      CanEdit, CanPrint, CanShowHistory) VALUES
    (64, 'RECONCILE', 'Awaiting Reconciliation', 'RECONCILE', 'Awaiting Reconciliation', FALSE, TRUE, TRUE, FALSE, TRUE, TRUE),
    (65, 'RESEND', 'To Be Resent', 'RESEND', 'To Be Resent', FALSE, TRUE, TRUE, FALSE, TRUE, TRUE),
    (66, 'ADJUST', 'To Be Adjusted', 'ADJUST', 'To Be Adjusted', FALSE, TRUE, TRUE, TRUE, TRUE, TRUE),
    (67, 'ACCEPTED', 'Accepted', 'ACCEPTED', 'Accepted', TRUE, TRUE, TRUE, FALSE, TRUE, TRUE);

-- A response line's errors. Price 23 and availability 2 are the kinds a tolerance rule may accept;
-- availability 1 (none to be had) never is; 0 is no error.
INSERT INTO PriceError (PriceErrorID, PriceErrorCode, PriceErrorDesc) VALUES
    (0, 'NONE', 'No price error'),
    (23, 'PRICECHANGED', 'The supplier changed the price');
INSERT INTO AvailabilityError (AvailabilityErrorID, AvailabilityErrorCode, AvailabilityErrorDesc) VALUES
    (0, 'NONE', 'No availability error'),
    (1, 'NOTAVAILABLE', 'The part is not available'),
    (2, 'PARTAVAILABLE', 'The part is available in part');
