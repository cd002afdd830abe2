// The common reference-data facade: reference lists, option lists, bill-to and ship-to records, sign-in,
// news and user preferences ("KxUI03.UICom").
//
// The reference lists are one family over the business classes of KxCom03 and KxCat03: each member
// makes one business object, makes one call and hands on what it gave, the page receiving the business
// recordset itself. They differ in how a failure and an empty list reach the page:
//   - lists (GetBillToList ... GetDataBySysUserIDPayMethID): Nothing, and the business error recorded,
//     when the business object's error number is not 0;
//   - GetUserBorgList: whatever the call gave, its error never read;
//   - GetLocaleList, GetTimeZoneList: the list into the parameter, True when it has rows;
//   - GetBorgCostCenters: the same, recording nothing on failure;
//   - SetCreditCardValues: the business answer.
// A user id the page names is the signed-in user's (or 0), an organization one the user works in or
// reads requisitions of: any other is refused with error 70.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UICom : public FacadeFrame {
public:
    UICom() : FacadeFrame("UICom") {}

    std::shared_ptr<ado::Recordset> GetBillToList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BorgID,
                                                  Variant& p_CustomData);
    bool GetBorgCostCenters(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BorgID, Variant& rsCostCenters,
                            Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetCommodityList(const std::shared_ptr<IKxSession>& p_Session,
                                                     Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetCurrencyList(const std::shared_ptr<IKxSession>& p_Session,
                                                    Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetDataBySysUserID(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_SysUserID, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetDataBySysUserIDPayMethID(const std::shared_ptr<IKxSession>& p_Session,
                                                                std::int32_t p_SysUserID,
                                                                std::int32_t p_PaymentMethodID, Variant& p_CustomData);
    bool GetLocaleList(const std::shared_ptr<IKxSession>& p_Session, Variant& rsLocales, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetMfrList(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData);
    // The supplier id goes before the user id, as the business call takes them.
    std::shared_ptr<ado::Recordset> GetPaymentMethodList(const std::shared_ptr<IKxSession>& p_Session,
                                                         std::int32_t p_SupplierID, std::int32_t p_SysUserID,
                                                         Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetReceiptItemStatusList(const std::shared_ptr<IKxSession>& p_Session,
                                                             Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetShipMethodList(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_SupplierID, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetShipToList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BorgID,
                                                  Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetSupplierList(const std::shared_ptr<IKxSession>& p_Session,
                                                    Variant& p_CustomData);
    bool GetTimeZoneList(const std::shared_ptr<IKxSession>& p_Session, Variant& rsTimeZones, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetUOMList(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetUserBorgList(const std::shared_ptr<IKxSession>& p_objSession,
                                                    Variant& p_CustomData);
    // The expiry goes on as the page gave it.
    bool SetCreditCardValues(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SysUserID,
                             std::int32_t p_PaymentMethodID, Variant p_CCExpiration, std::int32_t p_Priority,
                             Variant& p_CustomData);

    // The OPTION elements of a pick list, one per business row, the page's entry marked "Selected";
    // values and texts are escaped for the page, the selection compares the raw values.
    bool GetCommodityList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal,
                           const std::string& p_Selected, Variant& p_CustomData);
    bool GetCurrencyList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal,
                          const std::string& p_Selected, Variant& p_CustomData);
    bool GetCurrencyListByBorg(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal,
                               const std::string& p_Selected, Variant& p_CustomData);
    // The name is the value; the name or the id selects.
    bool GetMfrList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal, const std::string& p_Selected,
                     Variant& p_CustomData);
    bool GetSupplierList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal, std::int32_t p_Selected,
                          Variant& p_CustomData);
    bool GetUOMList2(const std::shared_ptr<IKxSession>& p_Session, Variant& p_RetVal, const std::string& p_Selected,
                     Variant& p_CustomData);

    // One bill-to or ship-to point as a one-row record for display, its address laid out for the point's
    // own locale; the row is added and not saved. An id without a row fails with error 5.
    std::shared_ptr<ado::Recordset> GetBillToData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_BillToID,
                                                  Variant& p_CustomData);
    std::shared_ptr<ado::Recordset> GetShipToData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ShipToID,
                                                  Variant& p_CustomData);

    // Sign-in through the security component's validator, for the session's tenant. Refused: False with
    // p_lSysUserID and Error untouched; failed: False with p_lSysUserID 0 and Error filled.
    bool Login(const std::shared_ptr<IKxSession>& p_objSession, const std::string& p_sLoginID,
               const std::string& p_sLoginPwd, Variant& p_lSysUserID, Variant& p_CustomData);
    // News of an organization, the tenant and the host, from the administration classes.
    bool GetBorgNews(std::int32_t p_lBorgID, std::int32_t p_lEBOID, Variant& p_sBorgNews, Variant& p_CustomData);
    bool GetEboNews(std::int32_t p_lEBOID, Variant& p_sEboNews, Variant& p_CustomData);
    bool GetHostNews(Variant& p_sHostNews, Variant& p_CustomData);
    // The tenant's default language and country as "<language>_<country>"; "" after a failure.
    std::string GetEBODefaultLocale(std::int32_t EBOID, Variant& p_CustomData);
    // Fails silently: False with Error untouched.
    bool GetUserTimeZone(std::int32_t p_lEBOID, std::int32_t p_lSysUserID, Variant& p_lTimeZoneID,
                         Variant& p_CustomData);
    // The signed-in user's defaults and limits as a one-row record, the limits formatted in the
    // organization's currency.
    bool GetBorgUser(const std::shared_ptr<IKxSession>& p_Session, Variant& rsBorgUser, Variant& p_CustomData);
    // Stores the signed-in user's defaults, then his time zone and locale; a zone or locale the
    // localisation lists do not hold is refused (error 5) before anything is stored.
    bool SetUserPreferences(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_lBillToID,
                            std::int32_t& p_lShipToID, std::int32_t& p_lCostCenterID, std::int32_t& p_lTimeZoneID,
                            std::int32_t& p_lLocaleID, Variant& p_CustomData);
    // Today in the user's time zone, formatted for his locale.
    bool GetHomeDate(const std::shared_ptr<IKxSession>& p_objSession, Variant& p_sHomeDate, Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;

    // A member of a family: the name its failures are recorded under and the business class it makes.
    struct Member {
        const char* location;
        const char* progId;
    };

    struct OptionList;
    struct PointRecord;

private:
    template <class I, class Call>
    bool optionList(const OptionList& list, Variant& retVal, const Variant& selected, Call&& call);
    template <class I>
    std::shared_ptr<ado::Recordset> pointRecord(const PointRecord& record, const std::shared_ptr<IKxSession>& session,
                                                std::int32_t id, const Variant& customData);
    template <class I, class Call>
    std::shared_ptr<ado::Recordset> businessList(const Member& member, Call&& call);
    template <class I, class Call>
    bool listIntoParameter(const Member& member, Variant& parameter, Call&& call);

    // The body's result, or `failure` with nothing recorded, for the members that fail silently.
    template <class Body, class R = std::invoke_result_t<Body&>>
    R silently(Body&& body, R failure);
    // Error 5 unless the list holds a row whose key column is the id.
    template <class I>
    void requireListed(const std::shared_ptr<IKxSession>& session, const char* progId, const char* key, std::int32_t id,
                       const char* what);
    static void requireInRows(const std::shared_ptr<ado::Recordset>& rows, const char* key, std::int32_t id,
                              const char* what);
    // Error 5 unless each id is 0 or one of the session's organization's bill-to or ship-to points.
    void requireOwnPoints(const std::shared_ptr<IKxSession>& session, std::int32_t billToId, std::int32_t shipToId);
    // Error 70 unless the id is 0 or the signed-in user's.
    static void requireOwnUser(const std::shared_ptr<IKxSession>& session, std::int32_t sysUserId);
    // Error 70 unless the id is 0, one of the user's organizations or one the user reads requisitions of.
    void requireReachableBorg(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                              const Variant& customData);
};

}  // namespace kx::ui
