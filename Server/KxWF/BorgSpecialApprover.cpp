/*
 * Supplies LineScopedRule with a table of procedure names and message numbers and registers the
 * class; the rule's logic is all in the base class.
 */
#include "Server/KxWF/BorgSpecialApprover.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::wf {
namespace {

const LineScopedRule::Table kTable{
    "BorgSpecialApprover",
    "BorgSpecialApprover_Lst_Apr",
    nullptr,
    false,
    "ReqItem_Lst_SpecialItems",
    {12058, 12059, "No Active Session."},
    {12060, 12062, "No Active Session!", 0},
};

}  // namespace

BorgSpecialApprover::BorgSpecialApprover() : LineScopedRule(kTable) {}

KX_REGISTER_CLASS("KxWF03.BorgSpecialApprover", BorgSpecialApprover);

}  // namespace kx::wf
