// The approver rules whose steps each cover some of a requisition's lines: special items, commodity,
// cost centre and supplier. Each reads its rule rows for the requisition and takes, of every run of
// consecutive rows with the same key, the first whose candidate qualifies (the special rule, which has
// no key, the first of all rows); the commodity rule also asks that the requisition order at least
// the row's quantity of the commodity. The row's key travels as TriggerSpecificParam to
// GetLineNumsRs, which lists the lines of that key. The classes differ only in their table.
#pragma once
#include "Server/KxWF/ApproverRule.h"

namespace kx::wf {

class LineScopedRule : public ApproverRule {
public:
    std::shared_ptr<ado::Recordset> GetApproverListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_lReqID) override;
    std::shared_ptr<ado::Recordset> GetLineNumsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lReqID,
                                                  const Variant& p_vTriggerSpecificParamID) override;

    // What a class of the family names: its procedures, key, quantity test and messages.
    struct Table {
        const char* className;
        const char* ruleRows;   // the rule-row procedure: @P0 requisition
        const char* keyColumn;  // nullptr: no key, one approver at most
        bool quantityTest;      // the commodity's ordered quantity must reach the row's OrderQty
        const char* lineRows;   // the line procedure: @P0 requisition (and @P1 the key)
        ArgumentMessages approverMessages;
        ArgumentMessages lineMessages;
    };

protected:
    explicit LineScopedRule(const Table& table);

private:
    void takeFirstQualifying(ado::Recordset& rows, ado::Recordset& approvers, const std::string& connection);
    void takeFirstOfEachRun(ado::Recordset& rows, ado::Recordset& approvers, const std::string& connection,
                            ICDataAccess& data, std::int32_t reqId);

    const Table& table_;
};

}  // namespace kx::wf
