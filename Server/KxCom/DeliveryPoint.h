// What bill-to and ship-to points share: the row by id, the organization's list, and the address
// made into display text by the localisation component's address formatter (line 0, then CR LF and
// each further line that is not empty, up to line 12).
#pragma once
#include "Outside/KxLocale/KxLocale03.h"
#include "Server/KxCom/KxCom.h"

namespace kx::com {

class DeliveryPoint : public RecordFrame, public virtual IDeliveryPoint {
public:
    struct Names {
        std::string key;            // "BillToID"
        std::string selProcedure;   // "BillTo_Sel"
        std::string listProcedure;  // "BillTo_Lst_BorgID"
        std::string formatPrefix;   // "IBillTo_" or "" before the formatting members' location
        bool shortLineCount;        // the line count is kept in 16 bits (an overflow fails the call)
    };

    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BorgID,
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::string GetFormattedAddress(const std::shared_ptr<IKxSession>& p_Session,
                                    const Variant& p_CustomData = Variant::missing()) override;
    std::string GetFormattedAddressByLocale(const std::shared_ptr<IKxSession>& p_Session, std::int16_t p_Locale,
                                            const Variant& p_CustomData = Variant::missing()) override;

protected:
    DeliveryPoint(Identity identity, const std::vector<FieldSpec>& fields, Names names);
    // The frame's members, the properties and the four operations.
    static DispatchTable pointMembers(const std::vector<FieldSpec>& fields);

private:
    std::string format(const std::shared_ptr<IKxSession>& session);
    std::string interfaceName() const;

    Names names_;
    std::string formatted_;
    std::shared_ptr<IAddressFormatter> formatter_;
    std::int32_t lineCount_ = 0;
};

}  // namespace kx::com
