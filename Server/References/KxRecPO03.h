// The reconciliation library KxRecPO03: a supplier's order response beside the purchase order it
// answers. The header and line records hold data only (no database work, no privilege, no dirty
// flag); their properties are declared once, in their field tables, and read and written by name
// through IRecord from C++ and through dispatch from scripts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Server/KxClassFactory/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

// One reconciliation's header: the order's values with the response's currency, percentage and note.
class IReconcileHeader : public virtual IRecord {};
KX_REGISTER_INTERFACE(IReconcileHeader);

// One reconciliation line: the response's values beside the order line's (PO...) and the response's
// price and availability errors. The six quantities are held and read as Decimals, Null as 0.
class IReconcileItem : public virtual IRecord {};
KX_REGISTER_INTERFACE(IReconcileItem);

// A reconciliation's lines in the order added, each under an optional key. Nothing is caught: a
// repeated key (457), a position outside 1 to Count (9) and an absent key (5) raise to the caller.
class IReconcileItems : public virtual IKxFrame {
public:
    virtual std::int32_t Count() const = 0;
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    // Always returns Empty; an empty key adds the line without one.
    virtual Variant Add(const std::shared_ptr<IReconcileItem>& p_oReconcileItem, const std::string& sKey,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    // A number is a position from 1; a text is a key.
    virtual std::shared_ptr<IReconcileItem> Item(const Variant& vntIndexKey,
                                                 const Variant& p_CustomData = Variant::missing()) const = 0;
    virtual Variant NewEnum() const = 0;
};
KX_REGISTER_INTERFACE(IReconcileItems);

}  // namespace kx
