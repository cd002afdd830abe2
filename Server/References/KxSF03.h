// The smart-form library KxSF03: a form's field definitions and the name/value pairs kept with
// requisition lines and order lines. Reads return a recordset that belongs to the caller (empty when
// there is nothing), saves replace a line's pairs in one transaction; a failure is reported in Error
// and the result, never raised to the caller.
#pragma once
#include <cstdint>
#include <memory>

#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

class ISFormReqItem : public virtual IKxFrame {
public:
    virtual void setError(const std::shared_ptr<IKxError>& value) = 0;
    // Stored and never read: every operation takes its ids as arguments.
    virtual void setID(std::int32_t value) = 0;
    virtual void setReqID(std::int32_t value) = 0;
    virtual void setReqLineNum(std::int32_t value) = 0;

    virtual std::shared_ptr<ado::Recordset> GetDescription(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t nSmartFormID,
                                                           const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nReqID,
                                                      std::int32_t nLineNum, std::int32_t nSmartFormID,
                                                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetValuesFromPO(const std::shared_ptr<IKxSession>& p_Session,
                                                            std::int32_t nPOID, std::int32_t nLineNum,
                                                            std::int32_t nSmartFormID,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
    // arrNames and arrValues are parallel arrays; a blank name skips its pair.
    virtual bool Save(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nReqID, std::int32_t nLineNum,
                      std::int32_t nSmartFormID, const Variant& arrNames, const Variant& arrValues,
                      const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool SaveToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t nPOID, std::int32_t nLineNum,
                          std::int32_t nSmartFormID, const Variant& arrNames, const Variant& arrValues,
                          const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ISFormReqItem);

}  // namespace kx
