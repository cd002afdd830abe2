// Purchase-order statuses, also found by their standard code: how a status that a supplier reports
// becomes the system's status id.
#include "Server/KxCom/ReferenceFrame.h"

namespace kx::com {
namespace {

using enum FieldType;

// The five flags after Receivable are loaded by GetData and emptied by Clear, but no member shows them.
const ReferenceSpec kPOStatus{.name = "POStatus",
                              .fields = {{"POStatusID", Long},
                                         {"BuyerCode"},
                                         {"BuyerDesc"},
                                         {"VelmoraCode"},
                                         {"VelmoraDesc"},
                                         {"Receivable", BooleanInInteger},
                                         {"CanCancel", BooleanInInteger, false},
                                         {"CanCopy", BooleanInInteger, false},
                                         {"CanEdit", BooleanInInteger, false},
                                         {"CanPrint", BooleanInInteger, false},
                                         {"CanShowHistory", BooleanInInteger, false}},
                              .selectProcedure = "POStatus_Sel",
                              .listProcedure = "POStatus_Lst",
                              .hasClear = true,
                              .plainLocations = {"GetDataByVelmoraCode"}};
// The lookup by code reads the id, the four texts and Receivable.
constexpr std::size_t kColumnsByCode = 6;

}  // namespace

class POStatus final : public ReferenceRecord, public IPOStatus {
public:
    POStatus() : ReferenceRecord(kPOStatus) {}

    // The code goes to the procedure as written; a loaded row replaces it with its own, left-trimmed.
    bool GetDataByVelmoraCode(const std::shared_ptr<IKxSession>& p_Session,
                              const Variant& = Variant::missing()) override {
        return loadRow(p_Session, "GetDataByVelmoraCode", "POStatus_Sel_KxCode", Property("VelmoraCode"),
                       kColumnsByCode);
    }

    const DispatchTable& dispatchTable() const override {
        static const DispatchTable table =
            Dispatch<POStatus>()
                .extends(membersOf(kPOStatus))
                .method("GetDataByVelmoraCode", &POStatus::GetDataByVelmoraCode, {Variant::missing()})
                .build();
        return table;
    }
};
KX_REGISTER_CLASS("KxCom03.POStatus", POStatus);

}  // namespace kx::com
