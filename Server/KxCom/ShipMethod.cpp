// Ship methods: the whole table, or the methods one supplier offers.
#include "Server/KxCom/ReferenceFrame.h"

namespace kx::com {
namespace {

const ReferenceSpec kShipMethod{
    .name = "ShipMethod",
    .fields = {{"ShipMethodID", FieldType::Long}, {"BuyerCode"}, {"BuyerDesc"}, {"VelmoraCode"}, {"VelmoraDesc"}},
    .selectProcedure = "ShipMethod_Sel",
    .listProcedure = "ShipMethod_Lst",
    .hasClear = true,
    .plainLocations = {"GetListBySupplier"}};

}  // namespace

class ShipMethod final : public ReferenceRecord, public IShipMethod {
public:
    ShipMethod() : ReferenceRecord(kShipMethod) {}

    std::shared_ptr<ado::Recordset> GetListBySupplier(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_SuppID,
                                                      const Variant& = Variant::missing()) override {
        return listRows(p_Session, "GetListBySupplier", "ShipMethod_Lst_Supplier", ParamArray{{Variant(p_SuppID)}});
    }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table =
            Dispatch<ShipMethod>()
                .extends(membersOf(kShipMethod))
                .method("GetListBySupplier", &ShipMethod::GetListBySupplier, {Variant::missing()})
                .build();
        return table;
    }
};
KX_REGISTER_CLASS("KxCom03.ShipMethod", ShipMethod);

}  // namespace kx::com
