// The cost centres of a buying organization: the list takes the organization, 0 for the session's own.
#include "Server/KxCom/ReferenceFrame.h"

namespace kx::com {
namespace {

const ReferenceSpec kCostCenter{.name = "CostCenter",
                                .fields = {{"CostCenterID", FieldType::Long}, {"Description"}, {"ERPCostCenterID"}},
                                .selectProcedure = "CostCenter_Sel"};

}  // namespace

class CostCenter final : public ReferenceRecord, public ICostCenter {
public:
    CostCenter() : ReferenceRecord(kCostCenter) {}
    using ReferenceRecord::GetList;

    // Any organization other than 0 is listed as asked, without a check that it is the session's.
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BorgID,
                                            const Variant& = Variant::missing()) override {
        return runAt<Outcome::FailureOnly>(where("GetList"), [&] {
            const std::int32_t borg = p_BorgID == 0 ? utility::required(p_Session).BorgID() : p_BorgID;
            return listRows(p_Session, "GetList", "CostCenter_Lst_BorgID", ParamArray{{Variant(borg)}});
        });
    }

    const DispatchTable& dispatchTable() const override {
        using ByBorg = std::shared_ptr<ado::Recordset> (CostCenter::*)(const std::shared_ptr<IKxSession>&, std::int32_t,
                                                                       const Variant&);
        static const DispatchTable table =
            Dispatch<CostCenter>()
                .extends(membersOf(kCostCenter))
                .method("GetList", static_cast<ByBorg>(&CostCenter::GetList), {Variant::missing()})
                .build();
        return table;
    }
};
KX_REGISTER_CLASS("KxCom03.CostCenter", CostCenter);

}  // namespace kx::com
