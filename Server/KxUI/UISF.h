// The smart-form facade of requisition and order lines ("KxUI03.UISF"): each member hands its arguments
// to the smart-form class's member of its own name. A read that gets Nothing records the smart-form
// class's error; a save answers the class's Boolean and records nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UISF : public FacadeFrame {
public:
    UISF() : FacadeFrame("UISF") {}

    std::shared_ptr<ado::Recordset> GetDescription(const std::shared_ptr<IKxSession>& p_Session,
                                                   std::int32_t plngSmartFormID, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID,
                                              std::int32_t plngLineNum, std::int32_t plngSmartFormID,
                                              Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetValuesFromPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngPOID,
                                                    std::int32_t plngLineNum, std::int32_t plngSmartFormID,
                                                    Variant& p_CustomData);
    bool Save(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngLineNum,
              std::int32_t plngSmartFormID, Variant varArrayNames, Variant varArrayValues, Variant& p_CustomData);
    bool SaveToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngPOID, std::int32_t plngLineNum,
                  std::int32_t plngSmartFormID, Variant varArrayNames, Variant varArrayValues, Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;

private:
    // The read's recordset; Nothing raises the smart-form class's error.
    template <class Read>
    std::shared_ptr<ado::Recordset> read(std::string_view member, Read&& readFrom);
};

}  // namespace kx::ui
