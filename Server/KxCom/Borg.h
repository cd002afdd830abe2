// A buying organization: its row loaded when a property is first read (the basic row, or the row with
// its locale's names), its hierarchy and its lists.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "Server/KxCom/KxCom.h"

namespace kx::com {

class Borg : public RecordFrame, public IBorg {
public:
    Borg();

    Variant Property(const std::string& name) override;
    void LetProperty(const std::string& name, const Variant& value) override;
    void setSession(const std::shared_ptr<IKxSession>& value) override { session_ = value; }
    std::int32_t BorgID() override;
    void setBorgID(std::int32_t value) override;
    std::int16_t Loaded() const override { return loaded_; }

    bool AddNew(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session, bool LoadAll,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetChildList(const std::shared_ptr<IKxSession>& p_Session,
                                                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgBillTo(const std::shared_ptr<IKxSession>& p_Session,
                                                  const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgShipTo(const std::shared_ptr<IKxSession>& p_Session,
                                                  const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgCommodity(const std::shared_ptr<IKxSession>& p_Session,
                                                     const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgCostCenter(const std::shared_ptr<IKxSession>& p_Session,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgCustPONum(const std::shared_ptr<IKxSession>& p_Session,
                                                     const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgCustReqNum(const std::shared_ptr<IKxSession>& p_Session,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgERP(const std::shared_ptr<IKxSession>& p_Session,
                                               const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgUserERP(const std::shared_ptr<IKxSession>& p_Session,
                                                   const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgUserRole(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgPaymentMethod(const std::shared_ptr<IKxSession>& p_Session,
                                                         const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgSupplier(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgUser(const std::shared_ptr<IKxSession>& p_Session,
                                                const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetBorgUserSearchRs(const std::shared_ptr<IKxSession>& p_Session,
                                                        const std::string& p_sSearchName,
                                                        const std::string& p_sSearchLogin, const Variant& p_lBorgID,
                                                        const Variant& p_CustomData = Variant::missing()) override;
    bool GetSpendingLimit(const std::shared_ptr<IKxSession>& p_Session, Currency& p_SpendingLimit,
                          std::string& p_CurrencyCode, const Variant& p_CustomData = Variant::missing()) override;
    Variant Initialize(const std::shared_ptr<IKxSession>& p_Session, std::int32_t New_BorgID,
                       const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    std::int32_t heldId() const;
    std::shared_ptr<ado::Recordset> peopleList(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                               const std::string& procedure);

    std::shared_ptr<IKxSession> session_;
    std::int16_t loaded_ = 0;  // 0 nothing, 1 the basic row, 2 the row with the locale's names
};

}  // namespace kx::com
