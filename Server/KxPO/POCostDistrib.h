// One cost distribution of an order line as a property bag, with its insert, read, delete and the
// line's list. Each operation asks the privilege against the order's own purchaser and organization.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxPO03.h"

namespace kx::po {

class POCostDistrib : public utility::RecordFrame, public IPOCostDistrib {
public:
    POCostDistrib();

    bool AddNew(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                            std::int32_t p_LineNum,
                                            const Variant& p_CustomData = Variant::missing()) override;
    bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // Raises the member's refusal unless the user holds the code for the order.
    void require(const std::shared_ptr<IKxSession>& session, const std::string& code, std::int32_t poId,
                 std::int16_t message, const std::string& text, std::string_view member);
    ParamArray key() const;
};

// The 39 values of "POCostDistrib_Ins", read from any distribution record.
ParamArray insertValues(IRecord& distribution);

}  // namespace kx::po
