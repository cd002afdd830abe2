// The requisition's data layer: one method per stored procedure, each a thin call through an executor
// made for that call on the session's connection string. It checks no privilege; Requisition does,
// and makes a fresh ReqAccess for each operation. Failures are recorded in Error under
// "ReqAccess::<method>" and reported as False or no recordset; nothing is raised.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/com/SafeArray.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxReq03.h"

namespace kx {
class ICurrencyConverter;
}

namespace kx::req {

class ReqAccess : public utility::ClassFrame {
public:
    ReqAccess();

    // Creates the requisition from the header and writes its new id into the header's ReqID.
    bool AddHeader(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqHeader>& p_ReqHeader);
    // Copies the requisition for the session's user (special-request lines only with that privilege);
    // no row: 11205, the outputs as they were.
    bool Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
              bool bSpecialRequestPrivilege, std::int32_t& p_NewReqID, std::int32_t& p_NumberOfItems,
              std::int32_t& p_NumberofItemsCopied);
    // Both refuse a requisition another user's session is editing.
    bool Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID);
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID);
    // The header row ("ReqView_Sel"); the session GUID goes only with p_LockReq, so the row's IsLocked
    // speaks of this session. No row: 11207.
    bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_ReqHeader,
                   std::int32_t p_ReqID, bool p_LockReq);
    // GetHeader's row for a caller that reads the requisition's owner from it: an empty recordset when
    // there is no such requisition (not 11207), no recordset when the read fails.
    std::shared_ptr<ado::Recordset> GetHeaderRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                                bool p_LockReq);
    // The values GetHeader's read goes with, for a door that names that read ahead of its owner read
    // (ado::ReadAhead.h).
    static VariantList headerValues(IKxSession& session, std::int32_t reqId, bool lock);
    std::shared_ptr<ado::Recordset> GetHeaderDefaults(const std::shared_ptr<IKxSession>& p_Session);
    // The requisitions of p_BorgIDList (of p_UserID only, when not 0); the name filters go with their
    // quotes doubled. No row: 11210.
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_UserID,
                                            const std::string& p_UserName, const std::string& p_BorgName,
                                            const std::string& p_SortBy, const std::string& p_StatusList,
                                            const std::string& p_BorgIDList);
    std::shared_ptr<ado::Recordset> GetReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                              const std::string& p_Category);
    // The four outputs are the caller's variables, changed in place.
    bool GetReqStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t& p_ReqStatusID,
                      std::int32_t& p_NumberOfItems, std::int32_t& p_RequisitionerID, std::int32_t& p_BorgID);
    // The purchase orders made from the requisition. No row: 11212.
    std::shared_ptr<ado::Recordset> GetReqPOs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID);
    bool GetTaxProgID(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SupplierID,
                      std::string& p_TaxProgID);

    // The two line inserts write the requisition and line the database gave into the record (only
    // values above 0).
    bool AddItem(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                 const std::string& p_ReqName, std::int32_t p_CostCenterID, bool& p_TaxOverride);
    bool AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                               const std::string& p_ReqName, bool& p_TaxOverride);
    bool DeleteItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const Variant& p_LineNumbers);
    std::shared_ptr<ado::Recordset> GetItemDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                    std::int32_t p_SupplierID, std::int32_t p_ReqID);
    // No row: 11301, and p_ReqItems holds no object.
    bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_ReqItems,
                  std::int32_t p_ReqID, std::int32_t p_LineNumber);
    // An empty recordset for a requisition without lines.
    std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                               std::int32_t p_LineNumber);

    // The lock answers: True when the session holds the lock. A refusal is False with Success True.
    bool ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID);
    bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID);
    bool Reset(const std::shared_ptr<IKxSession>& p_Session);

    bool AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                   const std::shared_ptr<IReqLog>& p_ReqLog);
    bool UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                       const std::string& p_ReqName);
    bool UpdateStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_ReqStatusID);
    // No header: 11215.
    bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqHeader>& p_ReqHeader);

    // The groups of a written line's values that its update carries to the requisition's other lines,
    // in the order the procedure takes the flags.
    struct Cascades {
        bool billTo = false, shipTo = false, deliverByDate = false, shipMethod = false, taxable = false,
             paymentMethod = false, specialInstructions = false, shipInstructions = false, asset = false;
    };
    // The line writes hand p_TaxOverride to the procedure and give back its answer: True asks the
    // caller to recompute the taxes and write the lines once more.
    bool UpdateItem(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                    const Cascades& p_Cascades, bool& p_TaxOverride);
    // Every line of the collection in one transaction, never cascading: one failing line leaves every
    // line as it was. No collection: 11216.
    bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItems>& p_ReqItems,
                     bool& p_TaxOverride);
    bool UpdateItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session,
                                  const std::shared_ptr<IReqItem>& p_ReqItem, bool& p_TaxOverride);
    // The quantities of the listed lines in one transaction: a whole number (one line), two texts cut
    // at p_Delimiter, or two arrays. A quantity given as text is read in the user's locale, one given
    // as a number is taken as it is; each is rounded half to even to four places. Null or Empty line
    // numbers: 11217; another type: 11218; a quantity that is no number: 11310; below 0: 11311.
    bool UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                         const Variant& p_LineNumbers, const Variant& p_OrderQtys, const std::string& p_Delimiter,
                         bool& p_TaxOverride);
    // Submission's tax step for an approved requisition: the tax amount and rate of every line of the
    // collection and nothing else, in one transaction, through "ReqItem_Upd_ApprovedTax", which refuses
    // (11320) unless the requisition is approved. C++ only: no user's line write comes this way.
    bool UpdateApprovedTaxes(const std::shared_ptr<IKxSession>& p_Session,
                             const std::shared_ptr<IReqItems>& p_ReqItems);
    // The two prices of each listed line, in one transaction.
    bool UpdateItemsPrices(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                           const SafeArray& p_LineNumbers, const SafeArray& p_Prices, bool& p_TaxOverride);

    // The requisition's totals in the display currency (blank: the requisition's own), every line in
    // another currency converted at the requisition's date. A line whose amount or tax cannot be
    // converted fails the whole call (11214): the outputs are written only when every line counted.
    bool GetTotals(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Currency& p_TotalAmtDue,
                   Currency& p_SubTotal, Currency& p_TotalSalesTaxAmt, std::int32_t& p_ReqItemCount,
                   const std::string& p_DisplayCurrencyCode);
    // The database's answer whether the requisition may become orders: its refusal is the failure.
    bool IsValidReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID);
    // The database's answer whether the requisition's lines and cost rows stand as submission takes them: one
    // holding a figure below zero (stored before the rule held) is refused (11360, naming the line).
    bool IsValidLines(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID);
    // Makes the requisition's orders; p_NumberofPOs receives how many.
    bool ReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t& p_NumberofPOs);
    // How many writes the requisition's lines and cost rows have had: read before submission decides on
    // the lines, and named to the move out of the editable statuses (below), which refuses it (11328)
    // when a write came in between.
    bool LinesVersion(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t& p_Version);
    // Submission's road to orders in one transaction: a requisition not yet approved is first marked
    // submitted (7) from the status read (p_Changed False, nothing written, when another session moved
    // it meanwhile; refused with 11328 when its lines were written since p_LinesVersion), then its orders
    // are made, which the database allows only for an approved or submitted requisition. A failing
    // conversion leaves the status as it was.
    bool SubmitToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_StatusRead,
                    std::int32_t p_LinesVersion, std::int32_t& p_NumberofPOs, bool& p_Changed);
    // Moves the status from p_FromStatusID to p_ToStatusID; p_Changed False when the requisition no
    // longer had the old status (another session moved it), nothing then written. With a count of line
    // writes, refused (11328) when the lines were written since.
    bool UpdateStatusFrom(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                          std::int32_t p_FromStatusID, std::int32_t p_ToStatusID, bool& p_Changed,
                          std::optional<std::int32_t> p_LinesVersion = std::nullopt);
    // Marks the requisition approved when its approval chain is complete; p_Approved False (nothing
    // written) when it has no step or a step is not approved.
    bool UpdateStatusApproved(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool& p_Approved);
    // The status the ERP bridge's hand-over leaves the requisition at (1 refused, 3 handed over with the
    // public sector or failed), which keeps its approval chain, where UpdateStatus ends it. Written only over an
    // editable requisition, or with p_Submitting over the one its submission has just put into approval.
    bool UpdateHandOverStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                              std::int32_t p_ReqStatusID, bool p_Submitting);

private:
    std::shared_ptr<ICDataAccess> executor(IKxSession& session, bool ownTransaction = false);
    // Runs a procedure with input values only; the executor's failure is raised on.
    void exec(IKxSession& session, const std::string& procedure, const ParamArray& values, bool ownTransaction = false);
    std::shared_ptr<ado::Recordset> rows(IKxSession& session, const std::string& procedure, const ParamArray& values);
    // As rows, failing with the message when there is no row.
    std::shared_ptr<ado::Recordset> someRows(const std::shared_ptr<IKxSession>& session, std::string_view member,
                                             const std::string& procedure, const ParamArray& values,
                                             std::int16_t message, const std::string& text);
    // An executor holding one connection, opened on the session's database.
    std::shared_ptr<IMDataAccess> keptConnection(const std::shared_ptr<IKxSession>& session);
    // Runs a lock procedure and gives its answer.
    bool lockAnswer(IKxSession& session, const std::string& procedure, std::int32_t reqId);
    // The method's own refusal: vbObjectError + message, the message text, source "ReqAccess::<member>"
    // (or empty).
    [[noreturn]] void refuse(const std::shared_ptr<IKxSession>& session, std::int16_t message, const std::string& text,
                             const std::string& source);
    // A line's price and amount as the totals can carry them: a negative unit price is 11318, a unit
    // price times quantity outside Currency 11297 (with anyFailure, also a product that cannot be
    // computed at all, as a quantity that is no number).
    void checkLineAmount(const std::shared_ptr<IKxSession>& session, IReqItem& item, bool anyFailure = false);
    // One amount in another currency; a conversion the converter refuses is 11214, an amount out of
    // range an overflow.
    Currency convert(const std::shared_ptr<IKxSession>& session, ICurrencyConverter& converter, const std::string& from,
                     const std::string& to, Date rateDate, Currency amount);
};

}  // namespace kx::req
