/*
 * Sets up LineScopedRule for commodities through one constant table and adds no steps.
 */
#include "Server/KxWF/BorgCommodityApprover.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::wf {
namespace {

// The key's message number stands last, so 12042 follows 12043, the session's.
const LineScopedRule::Table kTable{
    "BorgCommodityApprover",
    "BorgCommodityApprover_Lst_Apr",
    "OrigCommodityID",
    true,
    "ReqItem_Lst_CommodityItems",
    {12039, 12040, "No Active Session!"},
    {12041, 12043, "No Active Session!", 12042},
};

}  // namespace

BorgCommodityApprover::BorgCommodityApprover() : LineScopedRule(kTable) {}

KX_REGISTER_CLASS("KxWF03.BorgCommodityApprover", BorgCommodityApprover);

}  // namespace kx::wf
