/*
 * Configures LineScopedRule with the supplier procedures, the SupplierID column and the message
 * numbers, then registers the class, which adds no logic of its own.
 */
#include "Server/KxWF/BorgSupplierApprover.h"

#include "Platform/com/ClassRegistry.h"

namespace kx::wf {
namespace {

const LineScopedRule::Table kTable{
    "BorgSupplierApprover",
    "BorgSupplierApprover_Lst_Apr",
    "SupplierID",
    false,
    "ReqItem_Lst_SupplierItems",
    {12063, 12064, "No Active Session!"},
    {12065, 12067, "No Active Session!", 12066},
};

}  // namespace

BorgSupplierApprover::BorgSupplierApprover() : LineScopedRule(kTable) {}

KX_REGISTER_CLASS("KxWF03.BorgSupplierApprover", BorgSupplierApprover);

}  // namespace kx::wf
