// The purchase-order facade of the web pages ("KxUI03.UIPO"): the order service's answers handed on with
// the facade's location in front, shaped for display. Who may see or change an order is the order
// service's question; the facade asks nothing of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIPO : public FacadeFrame {
public:
    UIPO();

    // One page of the user's orders, with the creation date and the amount due as the user reads them.
    std::shared_ptr<ado::Recordset> GetPOListPage(const std::shared_ptr<IKxSession>& p_Session,
                                                  const std::string& p_SortBy, const std::string& p_StatusList,
                                                  const std::string& p_PONumber, const std::string& p_UserName,
                                                  const std::string& p_BorgName, std::int32_t p_Page,
                                                  Variant& p_CustomData);
    // The order copied into a new requisition named p_ReqName: its id, the order's line count and the
    // lines copied go into the three parameters, only on success.
    bool CopyPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_ReqName,
                Variant& p_NewReqID, Variant& p_TotalItems, Variant& p_ItemsCopied, Variant& p_CustomData);
    // Deletes line p_lLineNum of the order: the service's answer, a refusal False with Error untouched.
    bool DeleteItem(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID, std::int32_t p_lLineNum,
                    Variant& p_CustomData);
    bool DeletePO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_CustomData);
    // The order's lines (0: all) with three amounts, two dates and the quantity as text; the service's
    // failure is recorded with an empty source.
    std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID,
                                               std::int32_t p_lLineNumber, Variant& p_CustomData);
    // The cost centres the order may be charged to, as the service answers them; a refusal is Nothing
    // with Error untouched.
    std::shared_ptr<ado::Recordset> GetListCostCenter(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                      Variant& p_CustomData);
    // The line's distributions: a line without any fails (the service's "no distributions").
    std::shared_ptr<ado::Recordset> GetListCostDistribs(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_POID, std::int32_t p_LineNumber,
                                                        Variant& p_CustomData);
    // Six header values as text (p_sJustification is the status text), then the order's log entries.
    std::shared_ptr<ado::Recordset> GetLogPurchaseOrder(const std::shared_ptr<IKxSession>& p_objSession,
                                                        std::int32_t p_lPOID, Variant& p_POName,
                                                        Variant& p_SubmitterName, Variant& p_CreateDate,
                                                        Variant& p_Cost, Variant& p_sJustification,
                                                        Variant& p_CurrencyCode, Variant& p_CustomData);
    // True when m_POName then holds a name: the order's (p_POID above 0) or the page's own.
    bool GetPOName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& m_POName,
                   Variant& p_CustomData);
    // The orders made from the requisition, with the amount due and two dates as text.
    std::shared_ptr<ado::Recordset> GetPOsByRequisition(const std::shared_ptr<IKxSession>& p_objSession,
                                                        std::int32_t p_lReqID, Variant& p_CustomData);
    // p_bEditable: whether the order's status allows edits; False after a failure.
    bool GetPOStatus(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID, Variant& p_bEditable,
                     Variant& p_CustomData);
    // True while the session holds the order's edit lock; otherwise a failure (the service's 10650).
    bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_CustomData);
    // Frees every order lock the session holds.
    bool Reset(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData);
    // Replaces the line's distributions: the two lists as the page sends them, split on p_Delimiter.
    bool SaveCostDistribs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_LineNumber,
                          const Variant& p_CostCenterID, const Variant& p_Percent, const std::string& p_Delimiter,
                          Variant& p_CustomData);
    // The supplier's parts in the commodity of its part p_SupplierPartNum (that node only); Nothing, and
    // no failure, when the part is unknown.
    std::shared_ptr<ado::Recordset> SubstituteItems(const std::shared_ptr<IKxSession>& p_Session,
                                                    const std::string& p_SupplierPartNum, std::int32_t p_SupplierID,
                                                    const std::string& p_CurrencyCode, std::int32_t p_lDocBorgID,
                                                    Variant& p_CustomData);
    // p_ReadOnly: whether another session's lock keeps this one from editing; False after a failure.
    bool POIsReadOnly(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_ReadOnly,
                      Variant& p_CustomData);
    // Number, organization, supplier and receive status as text; four empty texts after a failure.
    bool GetPOHeaderInfo(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& m_PONum,
                         Variant& m_BorgName, Variant& m_SupplierName, Variant& m_ReceiveStatusDesc,
                         Variant& p_CustomData);

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::ui
