// Units of measure: the frame's row and list, and the list of the active units that order lines offer.
#include "Server/KxCom/ReferenceFrame.h"

namespace kx::com {
namespace {

// "Active" is read with the row but shown by no member: only the active list uses it.
const ReferenceSpec kUOM{.name = "UOM",
                         .fields = {{"UOMID"},
                                    {"Active", FieldType::BooleanInInteger, false},
                                    {"BuyerCode"},
                                    {"BuyerDesc"},
                                    {"VelmoraCode"},
                                    {"VelmoraDesc"}},
                         .selectProcedure = "UOM_Sel",
                         .listProcedure = "UOM_Lst"};

}  // namespace

class UOM final : public ReferenceRecord, public IUOM {
public:
    UOM() : ReferenceRecord(kUOM) {}

    std::shared_ptr<ado::Recordset> GetActiveList(const std::shared_ptr<IKxSession>& p_Session,
                                                  const Variant& = Variant::missing()) override {
        return listRows(p_Session, "GetActiveList", "UOM_Lst_Active", {});
    }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table = Dispatch<UOM>()
                                               .extends(membersOf(kUOM))
                                               .method("GetActiveList", &UOM::GetActiveList, {Variant::missing()})
                                               .build();
        return table;
    }
};
KX_REGISTER_CLASS("KxCom03.UOM", UOM);

}  // namespace kx::com
