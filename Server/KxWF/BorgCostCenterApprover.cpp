/*
 * Sets up LineScopedRule for cost centres, keyed by CostCenterID.
 */
#include "Server/KxWF/BorgCostCenterApprover.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::wf {
namespace {

// The first message set leaves keyRequired at 0, so its query takes no key; the second names
// 12047.
const LineScopedRule::Table kTable{
    "BorgCostCenterApprover",
    "BorgCostCenterApprover_Lst_Apr",
    "CostCenterID",
    false,
    "ReqCostDistrib_Lst_CCItems",
    {12044, 12045, "No Active Session!"},
    {12046, 12048, "No Active Session!", 12047},
};

}  // namespace

BorgCostCenterApprover::BorgCostCenterApprover() : LineScopedRule(kTable) {}

KX_REGISTER_CLASS("KxWF03.BorgCostCenterApprover", BorgCostCenterApprover);

}  // namespace kx::wf
