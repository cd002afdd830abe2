/*
 * Runs inside approverQuery, whose lambda turns the rows of one stored procedure into a recordset
 * of at most one approver. The requisition's currency and total are read once before the loop, and
 * each row's limit is brought into that currency before the comparison. The amount is tested
 * before the privilege, so that check is made only for an approver whose limit has been reached.
 */
#include "Server/KxWF/BorgReqTotalApprover.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxWF/ApproverCheck.h"

namespace kx::wf {
namespace {

constexpr std::int16_t kReqIdRequired = 12055;
constexpr std::int16_t kNoSession = 12056;
constexpr std::int16_t kConversionFailed = 12057;

std::string upperText(const Variant& value) { return vb::UCase(vb::NullToString(value)); }

}  // namespace

std::shared_ptr<ado::Recordset> BorgReqTotalApprover::GetApproverListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                        std::int32_t p_lReqID) {
    return approverQuery(
        p_Session, p_lReqID, {kReqIdRequired, kNoSession, "No Active Session!"}, [&](ICDataAccess& data) {
            auto approver = approverList(ado::adVariant);
            const auto rows = rowsOf(data, "BorgReqTotalApprover_Lst_Apr", {Variant(p_lReqID)});
            // The currency below comes from the first row, so an empty result has to leave here,
            // with no approver and no total computed.
            if (ado::holdsNoRow(rows)) return approver;
            const std::string currency = upperText(rows->Collect(Variant("REQBorgCurrencyCode")));
            const double total = requisitionTotal(p_Session, p_lReqID, currency);
            ApproverCheck check(p_Session->ConnectionString());
            // Taken once, so that the conversions of one walk share the same time.
            const Date now = universalTime(p_Session);
            for (; !rows->Eof(); rows->MoveNext()) {
                const double limit = vb::CDbl(rows->Collect(Variant("ReqTotalLimit")));
                const std::int32_t reqBorg = vb::CLng(rows->Collect(Variant("ReqBorgID")));
                const Variant approverBorg = rows->Collect(Variant("ApproverBorgID"));
                if (!approverBorg.isNull() && vb::CLng(approverBorg) == reqBorg) {
                    // Reaching the limit is enough: with a limit of 500, a total of 500 applies
                    // and 499.99 moves on to the next row.
                    if (total < limit) continue;
                } else {
                    const std::string from = upperText(rows->Collect(Variant("ApproverCurrencyCode")));
                    // Both codes are upper-cased, so "usd" and "USD" count as equal and skip the
                    // conversion.
                    const double reached = from == currency ? limit
                                                            : convertedLimit(p_Session, vb::CLng(approverBorg), from,
                                                                             currency, now, limit, kConversionFailed);
                    if (total < reached) continue;
                    if (!check.qualifies(vb::CLng(rows->Collect(Variant("ApproverID"))), vb::CLng(approverBorg)))
                        continue;
                }
                addApprover(*approver, rows->Collect(Variant("ApproverID")), approverBorg);
                break;
            }
            return approver;
        });
}

KX_REGISTER_CLASS("KxWF03.BorgReqTotalApprover", BorgReqTotalApprover);

}  // namespace kx::wf
