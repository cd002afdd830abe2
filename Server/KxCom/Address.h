// One stored postal address, read by id or listed; nothing is written.
#pragma once
#include <initializer_list>
#include <vector>

#include "Server/KxCom/KxCom.h"

namespace kx::com {

// How a record that carries a stored address holds its columns: as its own (Address, ShipTo,
// SupplierView), or only shown (BillTo: read-only, the comments kept off the interface).
enum class AddressAccess { Stored, ReadOnly };

// The columns of a stored address, in the order every such record reads them.
std::vector<FieldSpec> addressFields(AddressAccess access);
// The parts of a field table, one after the other.
std::vector<FieldSpec> joined(std::initializer_list<std::vector<FieldSpec>> parts);

class Address : public RecordFrame, public IAddress {
public:
    Address();
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::com
