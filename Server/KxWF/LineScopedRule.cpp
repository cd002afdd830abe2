/*
 * Finds the approvers of rules tied to requisition lines, and the lines each of them covers.
 * GetApproverListRs fetches the rule rows and, by whether the table names a key column, walks them
 * in runs or as one list; both walks put candidates to ApproverCheck in row order. The key stored
 * with an approver comes back later as the argument of GetLineNumsRs. The row order of the
 * procedure therefore decides who is taken.
 */
#include "Server/KxWF/LineScopedRule.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/KxWF/ApproverCheck.h"

namespace kx::wf {

// Only a reference to the table is kept, so the table must outlive the rule object.
LineScopedRule::LineScopedRule(const Table& table) : ApproverRule(table.className), table_(table) {}

std::shared_ptr<ado::Recordset> LineScopedRule::GetApproverListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                  std::int32_t p_lReqID) {
    return approverQuery(p_Session, p_lReqID, table_.approverMessages, [&](ICDataAccess& data) {
        auto approvers = approverList(ado::adVariant);
        const auto rows = rowsOf(data, table_.ruleRows, {Variant(p_lReqID)});
        // No rule rows give an empty list rather than a null one.
        if (ado::holdsNoRow(rows)) return approvers;
        const std::string connection = p_Session->ConnectionString();
        if (table_.keyColumn) {
            takeFirstOfEachRun(*rows, *approvers, connection, data, p_lReqID);
        } else {
            takeFirstQualifying(*rows, *approvers, connection);
        }
        return approvers;
    });
}

void LineScopedRule::takeFirstQualifying(ado::Recordset& rows, ado::Recordset& approvers,
                                         const std::string& connection) {
    ApproverCheck check(connection);
    for (; !rows.Eof(); rows.MoveNext()) {
        if (!check.qualifiesRow(rows)) continue;
        // No key is passed on here, as this table has none.
        addApprover(approvers, rows.Collect(Variant("ApproverID")), rows.Collect(Variant("ApproverBorgID")));
        return;
    }
}

// A run is the consecutive rows of one key: once a row of the run is taken, the rest of the run is
// passed over unasked. The ordered quantity is asked once a run.
void LineScopedRule::takeFirstOfEachRun(ado::Recordset& rows, ado::Recordset& approvers, const std::string& connection,
                                        ICDataAccess& data, std::int32_t reqId) {
    ApproverCheck check(connection);
    std::int32_t previous = -1;
    std::int32_t ordered = 0;
    bool taken = false;
    for (; !rows.Eof(); rows.MoveNext()) {
        const Variant key = rows.Collect(Variant(table_.keyColumn));
        const std::int32_t current = vb::CLng(key);
        const bool runStarts = current != previous;
        previous = current;
        // With keys 7, 7, 7, 9 where the first row fails and the second qualifies, the third is
        // skipped and 9 starts afresh.
        if (runStarts) {
            taken = false;
        } else if (taken) {
            continue;
        }
        if (table_.quantityTest) {
            if (runStarts) {
                ParamArray values{{Variant(reqId), Variant(current), Variant(0)}};
                if (!data.SqlExecSpOut("ReqItem_Sel_CommodityOrderQty", values)) utility::raiseFailureOf(data);
                ordered = vb::CLng(values.items[2]);
            }
            const Variant threshold = rows.Collect(Variant("OrderQty"));
            // With 12 ordered, a row asking 20 is passed over and a later row of the run asking 10
            // goes on to the candidate check. A Null threshold is not met by any quantity.
            if (threshold.isNull() || ordered < vb::CDbl(threshold)) continue;
        }
        if (!check.qualifiesRow(rows)) continue;
        taken = true;
        addApprover(approvers, rows.Collect(Variant("ApproverID")), rows.Collect(Variant("ApproverBorgID")),
                    Variant(vb::CStr(Variant(current))));
    }
}

std::shared_ptr<ado::Recordset> LineScopedRule::GetLineNumsRs(const std::shared_ptr<IKxSession>& p_Session,
                                                              std::int32_t p_lReqID,
                                                              const Variant& p_vTriggerSpecificParamID) {
    return lineQuery(p_Session, p_lReqID, p_vTriggerSpecificParamID, table_.lineMessages, [&](ICDataAccess& data) {
        VariantList values{Variant(p_lReqID)};
        // The key left GetApproverListRs as text and becomes a number again here; without a key
        // column the argument is not read.
        if (table_.keyColumn) values.push_back(Variant(vb::CLng(p_vTriggerSpecificParamID)));
        return rowsOf(data, table_.lineRows, values);
    });
}

}  // namespace kx::wf
