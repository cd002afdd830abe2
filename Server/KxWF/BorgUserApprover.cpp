/*
 * Builds the chain in a loop inside approverQuery's lambda. One procedure gives the
 * requisitioner's limit, organization and currency; each pass then looks up the candidates for the
 * current user, picks one, appends it and makes it the current user. A missing approver, a
 * repeated one or too many passes raises a message, so no partial chain is returned.
 */
#include "Server/KxWF/BorgUserApprover.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/Util.h"
#include "Server/KxWF/ApproverCheck.h"

namespace kx::wf {
namespace {

namespace Util = utility::Util;

constexpr std::int16_t kReqIdRequired = 12068;
constexpr std::int16_t kNoSession = 12069;
constexpr std::int16_t kConversionFailed = 12070;
constexpr std::int16_t kCircularChain = 12071;
constexpr std::int16_t kEndlessChain = 12072;
constexpr std::int16_t kNoApprover = 12104;
// Every pass looks up a user not looked up before, so only a chain of this many users is cut off.
constexpr std::int16_t kMostPasses = 100;

using UserInBorg = std::pair<std::int32_t, std::int32_t>;  // user, organization

// A column of a procedure's first row; empty text when there is no row.
std::string firstText(ICDataAccess& data, const std::string& procedure, std::int32_t id, const char* column) {
    // The texts read here only fill message placeholders, so a missing row leaves a blank there
    // instead of raising a second failure.
    const auto row = data.SqlExecSpRs(procedure, {{Variant(id)}});
    if (!row || row->Eof()) return {};
    return vb::NullToString(row->Collect(Variant(column)));
}

}  // namespace

std::shared_ptr<ado::Recordset> BorgUserApprover::GetApproverListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                    std::int32_t p_lReqID) {
    return approverQuery(
        p_Session, p_lReqID, {kReqIdRequired, kNoSession, "No Active Session!"}, [&](ICDataAccess& data) {
            auto chain = approverList(ado::adInteger);
            // Item 0 goes in; the four after it are outputs, read back below by position as limit,
            // requisitioner, organization and currency.
            ParamArray spending{{Variant(p_lReqID), Variant(0.0), Variant(0), Variant(0), Variant(std::string("XXX"))}};
            if (!data.SqlExecSpOuts("BorgUser_Sel_SpendingLimit", 4, spending)) utility::raiseFailureOf(data);
            const double spendingLimit = vb::CDbl(spending.items[1]);
            const UserInBorg requisitioner{vb::CLng(spending.items[2]), vb::CLng(spending.items[3])};
            const std::string currency = vb::NullToString(spending.items[4]);
            const double total = requisitionTotal(p_Session, p_lReqID, currency);
            // A total equal to the limit needs no approver: with a limit of 1000, 1000 returns the
            // empty list and 1000.01 starts the walk.
            if (total <= spendingLimit) return chain;

            const std::string connection = p_Session->ConnectionString();
            std::vector<UserInBorg> visited;
            UserInBorg current = requisitioner;
            for (std::int16_t passes = 0;; ++passes) {
                // Passes 0 to 99 run, so a hundredth approver can still be added and end the walk;
                // only the pass after that raises.
                if (passes >= kMostPasses)
                    raiseMessage(p_Session, kEndlessChain,
                                 "Infinite loop encountered when building the spending limit approval chain.  Please "
                                 "notify your Ordavia administrator.");
                // Recorded before the lookup, so a user named as their own approver is caught as a
                // circle too.
                visited.push_back(current);
                // The organization goes first here, the reverse of the order in UserInBorg.
                const auto candidates =
                    rowsOf(data, "BorgUserApprover_Lst_Apr", {Variant(current.second), Variant(current.first)});
                std::shared_ptr<ado::Recordset> chosen;
                if (!ado::holdsNoRow(candidates)) {
                    ApproverCheck check(connection);
                    for (; !candidates->Eof(); candidates->MoveNext()) {
                        const Variant borg = candidates->Collect(Variant("ApproverBorgID"));
                        // Compared with the requisitioner's organization, not the current user's:
                        // once the walk has left it, an approver elsewhere is checked even when
                        // they share the current user's organization.
                        const bool ownBorg = !borg.isNull() && vb::CLng(borg) == requisitioner.second;
                        if (ownBorg ||
                            check.qualifies(vb::CLng(candidates->Collect(Variant("ApproverID"))), vb::CLng(borg))) {
                            // chosen shares the recordset, and leaving before MoveNext keeps it on
                            // this row, which the reads of chosen below depend on.
                            chosen = candidates;
                            break;
                        }
                    }
                }
                // The lines below dereference chosen, so they rely on raiseMessage not returning.
                if (!chosen)
                    raiseMessage(p_Session, kNoApprover,
                                 "@1 requires a spending limit approver before the approval process can be built.",
                                 {{Variant(firstText(data, "SysUser_Sel", current.first, "Name"))}});
                const UserInBorg approver{vb::CLng(chosen->Collect(Variant("ApproverID"))),
                                          vb::CLng(chosen->Collect(Variant("ApproverBorgID")))};
                // User and organization are compared together: after (9, 2), another (9, 2) is a
                // circle, while (9, 5) is a new step.
                if (std::find(visited.begin(), visited.end(), approver) != visited.end())
                    raiseMessage(p_Session, kCircularChain,
                                 "Circular reference detected!  Approver @1 was detected as a spending limit approver "
                                 "twice in organization @2.  Please notify your Ordavia administrator.",
                                 {{Variant(firstText(data, "SysUser_Sel", approver.first, "Name")),
                                   Variant(firstText(data, "Borg_Sel", approver.second, "BorgName"))}});
                addApprover(*chain, Variant(approver.first), Variant(approver.second), Variant(0));

                const std::string approverCurrency = vb::NullToString(chosen->Collect(Variant("ApproverCurrencyCode")));
                // An approver without a row gets limit 0, which covers no positive total, so the
                // walk goes on above them.
                const auto limits = rowsOf(data, "BorgUser_Sel", {Variant(approver.second), Variant(approver.first)});
                double limit =
                    ado::holdsNoRow(limits) ? 0 : Util::NullToDouble(limits->Collect(Variant("ApprovalLimit")));
                // The limit is converted, not the total, which stays fixed for the whole walk. A
                // limit of 500 in a currency worth two of the requisitioner's becomes 1000 and
                // covers a total of 900.
                if (vb::UCase(approverCurrency) != vb::UCase(currency)) {
                    limit = convertedLimit(p_Session, approver.second, approverCurrency, currency,
                                           universalTime(p_Session), limit, kConversionFailed);
                }
                // The approver is already in the chain, so the one who covers the total is its
                // last step.
                if (total <= limit) return chain;
                current = approver;
            }
        });
}

KX_REGISTER_CLASS("KxWF03.BorgUserApprover", BorgUserApprover);

}  // namespace kx::wf
