-- Who saved a delegation. A requisitioner who holds the approve privilege over an approver may write that
-- approver's delegation; a delegate of such a delegation does not decide a step of that requisitioner's own
-- requisitions, which needs the writer. Null for a delegation saved before the writer was kept.
ALTER TABLE BorgDelegation ADD COLUMN WrittenByID INTEGER REFERENCES SysUser (SysUserID);
