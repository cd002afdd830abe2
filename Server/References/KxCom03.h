// The reference-data library KxCom03: buying organizations, the privilege check, addresses.
// A record class's properties are declared once, in its field table (Server/KxUtility/RecordFrame.h);
// C++ callers read and write them by name through IRecord, scripts by name through dispatch.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

// A record read by its id and listed whole.
class IStoredRecord : public virtual IRecord {
public:
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
};

// A stored record that can also be emptied.
class IClearableRecord : public virtual IStoredRecord {
public:
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
};

// A buying organization: its row loaded when a property is first read, its lists.
class IBorg : public virtual IRecord {
public:
    virtual void setSession(const std::shared_ptr<IKxSession>& value) = 0;
    virtual std::int32_t BorgID() = 0;
    virtual void setBorgID(std::int32_t value) = 0;
    virtual std::int16_t Loaded() const = 0;
    virtual bool AddNew(const std::shared_ptr<IKxSession>& p_Session,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session, bool LoadAll,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetChildList(const std::shared_ptr<IKxSession>& p_Session,
                                                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgBillTo(const std::shared_ptr<IKxSession>& p_Session,
                                                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgShipTo(const std::shared_ptr<IKxSession>& p_Session,
                                                          const Variant& p_CustomData = Variant::missing()) = 0;
    // The organization's lists that other parts of the product keep, each as its procedure gives it.
    virtual std::shared_ptr<ado::Recordset> GetBorgCommodity(const std::shared_ptr<IKxSession>& p_Session,
                                                             const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgCostCenter(const std::shared_ptr<IKxSession>& p_Session,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgCustPONum(const std::shared_ptr<IKxSession>& p_Session,
                                                             const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgCustReqNum(const std::shared_ptr<IKxSession>& p_Session,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgERP(const std::shared_ptr<IKxSession>& p_Session,
                                                       const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgUserERP(const std::shared_ptr<IKxSession>& p_Session,
                                                           const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgUserRole(const std::shared_ptr<IKxSession>& p_Session,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
    // The organization's payment methods, card data masked.
    virtual std::shared_ptr<ado::Recordset> GetBorgPaymentMethod(const std::shared_ptr<IKxSession>& p_Session,
                                                                 const Variant& p_CustomData = Variant::missing()) = 0;
    // The suppliers of the session's organization (not the held one).
    virtual std::shared_ptr<ado::Recordset> GetBorgSupplier(const std::shared_ptr<IKxSession>& p_Session,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetBorgUser(const std::shared_ptr<IKxSession>& p_Session,
                                                        const Variant& p_CustomData = Variant::missing()) = 0;
    // Users whose name and login contain the texts; p_lBorgID 0: the session's organization.
    virtual std::shared_ptr<ado::Recordset> GetBorgUserSearchRs(const std::shared_ptr<IKxSession>& p_Session,
                                                                const std::string& p_sSearchName,
                                                                const std::string& p_sSearchLogin,
                                                                const Variant& p_lBorgID,
                                                                const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool GetSpendingLimit(const std::shared_ptr<IKxSession>& p_Session, Currency& p_SpendingLimit,
                                  std::string& p_CurrencyCode, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual Variant Initialize(const std::shared_ptr<IKxSession>& p_Session, std::int32_t New_BorgID,
                               const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IBorg);

// The privilege check the document services pass before they list or change a document.
class IUserPrivilege : public virtual IKxFrame, public virtual IKxOutcome {
public:
    virtual bool ReadAccess(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_PrivilegeCode,
                            std::int32_t& p_SysUserID, std::string& p_BorgIdList,
                            const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool WriteAccess(const std::shared_ptr<IKxSession>& p_Session, const std::string& p_PrivilegeCode,
                             std::int32_t p_DocUserId, std::int32_t p_DocBorgId,
                             const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IUserPrivilege);

// One stored postal address.
class IAddress : public virtual IStoredRecord {};
KX_REGISTER_INTERFACE(IAddress);

// What bill-to and ship-to points share: a row by id, an organization's list, the formatted address.
class IDeliveryPoint : public virtual IRecord {
public:
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    // p_BorgID 0: the session's organization.
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BorgID,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::string GetFormattedAddress(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::string GetFormattedAddressByLocale(const std::shared_ptr<IKxSession>& p_Session, std::int16_t p_Locale,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
};

class IBillTo : public virtual IDeliveryPoint {};
KX_REGISTER_INTERFACE(IBillTo);

class IShipTo : public virtual IDeliveryPoint {};
KX_REGISTER_INTERFACE(IShipTo);

// A system user, loaded by id or login id.
class ISysUser : public virtual IClearableRecord {
public:
    virtual bool GetDataByLoginID(const std::shared_ptr<IKxSession>& p_Session,
                                  const Variant& p_CustomData = Variant::missing()) = 0;
    // The signed-in user's organizations.
    virtual std::shared_ptr<ado::Recordset> GetUserBorgList(const std::shared_ptr<IKxSession>& p_Session,
                                                            const Variant& p_CustomData = Variant::missing()) = 0;
    // GetData (by SysUserID) or GetDataByLoginID without their question of reach, for the installation's own
    // code: the approval engine names approvers up the organization tree, and the workflow passes and the
    // service-user sign-in read users of every organization they serve, before anyone is signed in. Not in the
    // dispatch table: no page or script reaches it.
    virtual bool loadForService(const std::shared_ptr<IKxSession>& p_Session, bool byLogin) = 0;
};
KX_REGISTER_INTERFACE(ISysUser);

// A manufacturer of goods.
class IMfr : public virtual IClearableRecord {};
KX_REGISTER_INTERFACE(IMfr);

// A payment instrument. The card number and authorisation code come back in the clear from GetData
// only; the lists show their last four characters.
class IPaymentMethod : public virtual IClearableRecord {
public:
    // p_SysUserID 0: the signed-in user.
    virtual std::shared_ptr<ado::Recordset> GetListByUserIDAndSupplierID(
        const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngSupplierID, std::int32_t p_SysUserID,
        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IPaymentMethod);

// A user's link to one payment method, with its priority and the card's expiry.
class IUserPaymentMethod : public virtual IRecord {
public:
    virtual bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetDatabySysUserIDPayMethID(
        const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SysUserID, std::int32_t p_PaymentMethodID,
        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetDatabySysUserID(const std::shared_ptr<IKxSession>& p_Session,
                                                               std::int32_t p_SysUserID,
                                                               const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool SetCreditCardValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SysUserID,
                                     std::int32_t p_PaymentMethodID, const Variant& p_CCExpiration,
                                     std::int32_t p_Priority, const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IUserPaymentMethod);

// A supplier as the buying side sees it.
class ISupplierView : public virtual IStoredRecord {};
KX_REGISTER_INTERFACE(ISupplierView);

}  // namespace kx

// The reference-code classes' interfaces.
#include "Server/References/KxCom03Reference.h"
