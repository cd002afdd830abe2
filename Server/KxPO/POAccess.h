// The purchase order's data layer: one method per stored procedure, each a thin call through an
// executor made for that call on the session's connection string. It checks no privilege;
// PurchaseOrder and POLog do, and make a fresh POAccess for each operation. Failures are recorded in
// Error under "POAccess::<method>" and reported as False or no recordset; nothing is raised.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxPO03.h"

namespace kx::po {

class POAccess : public utility::ClassFrame {
public:
    POAccess();

    // The header row ("POView_Sel"); with p_Lock the session asks for the order's edit lock. No row: 10604.
    bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_POHeader,
                   std::int32_t p_POID, bool p_Lock);
    // No row: 10605, and p_POItems holds no object.
    bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_POItems,
                  std::int32_t p_POID, std::int32_t p_LineNumber);
    std::shared_ptr<ado::Recordset> GetItemsRS(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                               std::int32_t p_LineNumber);
    // The name filters go with their quotes doubled and are cut to 35 characters, the number to 35,
    // the sort and status texts to 50; the organization list goes whole. No row: 10607.
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_UserID,
                                            const std::string& p_UserName, const std::string& p_BorgName,
                                            const std::string& p_PONum, const std::string& p_SortBy,
                                            const std::string& p_StatusList, const std::string& p_BorgList);
    std::shared_ptr<ado::Recordset> GetPOLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                             const std::string& p_Category);
    std::shared_ptr<ado::Recordset> GetPOsByRequisition(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_ReqID);
    std::shared_ptr<ado::Recordset> GetStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID);
    // True when the session still holds the order's lock; a False answer is not a failure.
    bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID);

    // The per-line writes run one procedure per line inside one transaction: all lines or none.
    bool AddItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& p_Items,
                  std::int32_t p_POID, std::int32_t p_CostCenterID);
    bool UpdateItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& p_POItems,
                     std::int32_t p_POID);
    bool DeleteItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& p_POItems,
                     std::int32_t p_POID);
    // A new requisition from the order; no row: False with Success True, the outputs as they were.
    bool Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_ReqName,
              bool p_SpecialRequestPrivilege, std::int32_t& p_NewReqID, std::int32_t& p_TotalItems,
              std::int32_t& p_ItemsCopied);
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID);
    bool Reset(const std::shared_ptr<IKxSession>& p_Session);
    bool SubmitPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_PONum);
    bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOHeader>& p_POHeader,
                      std::int32_t p_POID);
    bool AddPOLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_Source,
                  const std::string& p_Category, const std::string& p_Comment);
    bool UpdatePOStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_Status);
    bool UpdatePOStatusUnless(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, std::int32_t p_Status,
                              std::int32_t p_KeptStatus);
    bool MarkDispatched(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID);

private:
    std::shared_ptr<ICDataAccess> executor(IKxSession& session, bool ownTransaction = false);
    // Runs a procedure with input values only; the executor's failure is raised on.
    void exec(IKxSession& session, const std::string& procedure, const ParamArray& values, bool ownTransaction = false);
    // The procedure's rows, failing with the message (source "POAccess::<member>") when there is none.
    std::shared_ptr<ado::Recordset> someRows(const std::shared_ptr<IKxSession>& session, std::string_view member,
                                             const std::string& procedure, const ParamArray& values,
                                             std::int16_t message, const std::string& text);
    // Refuses (10671) a line whose amount with its tax Currency cannot carry, before it is written.
    void requireLineAmount(const std::shared_ptr<IKxSession>& session, IPOItem& item);
    // Opens one connection with a transaction, runs `line` for each line in order, commits; the
    // handler rolls back.
    template <class Line>
    bool eachLine(std::string_view member, const std::shared_ptr<IKxSession>& session,
                  const std::shared_ptr<IPOItems>& items, std::int16_t noItems, const std::string& noItemsText,
                  Line&& line);
};

}  // namespace kx::po
