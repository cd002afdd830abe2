#include "Server/KxPO/POAccess.h"

#include <span>
#include <vector>

#include "Database/procedures/POValueOrder.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbMath.h"
#include "Platform/com/VbString.h"
#include "Server/KxPO/POTitle.h"

namespace kx::po {
namespace {

constexpr std::int16_t kNoItemsToAdd = 10601;
constexpr std::int16_t kItemWithoutSupplier = 10602;
constexpr std::int16_t kNoItemsToDelete = 10603;
constexpr std::int16_t kNoHeaderRow = 10604;
constexpr std::int16_t kNoItemRows = 10605;
constexpr std::int16_t kNoItemRowsRS = 10606;
constexpr std::int16_t kNoListRow = 10607;
constexpr std::int16_t kNoLogRow = 10608;
constexpr std::int16_t kNoOrderOfRequisition = 10609;
constexpr std::int16_t kNoStatusRow = 10611;
constexpr std::int16_t kNoHeaderToUpdate = 10612;
constexpr std::int16_t kNoItemsToUpdate = 10613;
constexpr std::int16_t kUpdatedItemWithoutSupplier = 10614;
constexpr std::int16_t kItemTotalTooLarge = 10671;

// The first `limit` characters of a text.
std::string cut(const std::string& text, std::int32_t limit) { return vb::Left(text, limit); }

// A record's values in the order a procedure takes them (Database/procedures/POValueOrder.h).
ParamArray valuesOf(IRecord& record, std::span<const char* const> names) {
    ParamArray values;
    for (const char* name : names) values.items.push_back(record.Property(name));
    return values;
}

// "POItem_Upd" takes the line number before the line's values.
ParamArray updatedLineOf(IRecord& item) {
    ParamArray values = valuesOf(item, db::kPOUpdatedLine);
    values.items.insert(values.items.begin(), item.Property("LineNum"));
    return values;
}

ParamArray withOrderFirst(std::int32_t poId, const ParamArray& rest) {
    ParamArray values{{Variant(poId)}};
    values.items.insert(values.items.end(), rest.items.begin(), rest.items.end());
    return values;
}

// Whether the line's amount, quantity times unit price with its tax, is one Currency carries: the order's totals
// are summed from it, and a line beyond it would leave the order with totals no save could write.
bool fitsOrderTotals(IPOItem& item) {
    return withoutOverflow([&] {
        vb::CCur(
            vb::Add(vb::Multiply(item.Property("OrderQty"), item.Property("UnitPrice")), item.Property("SalesTaxAmt")));
    });
}

}  // namespace

POAccess::POAccess() : ClassFrame({"POAccess", std::string(kPOTitle)}) {}

std::shared_ptr<ICDataAccess> POAccess::executor(IKxSession& session, bool ownTransaction) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session.ConnectionString());
    if (ownTransaction) data->setEnableTransAction(true);
    return data;
}

void POAccess::exec(IKxSession& session, const std::string& procedure, const ParamArray& values, bool ownTransaction) {
    const auto data = executor(session, ownTransaction);
    if (!data->SqlExecSp(procedure, values)) utility::raiseFailureOf(*data);
}

std::shared_ptr<ado::Recordset> POAccess::someRows(const std::shared_ptr<IKxSession>& session, std::string_view member,
                                                   const std::string& procedure, const ParamArray& values,
                                                   std::int16_t message, const std::string& text) {
    const auto data = executor(utility::required(session));
    auto result = data->SqlExecSpRs(procedure, values);
    if (!data->Success()) utility::raiseFailureOf(*data);
    if (data->NoRows()) raiseError(vbObjectError + message, location(member), messageText(session, message, text));
    return result;
}

bool POAccess::GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_POHeader,
                         std::int32_t p_POID, bool p_Lock) {
    p_POHeader.reset();
    return run("GetHeader", [&] {
        auto& session = utility::required(p_Session);
        const std::string guid = p_Lock ? session.SessionGUID() : std::string();
        p_POHeader = someRows(p_Session, "GetHeader", "POView_Sel",
                              {{Variant(p_POID), Variant(session.UserID()), Variant(guid)}}, kNoHeaderRow,
                              "No Purchase Order data retrieved.");
        return true;
    });
}

bool POAccess::GetItems(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_POItems,
                        std::int32_t p_POID, std::int32_t p_LineNumber) {
    p_POItems.reset();
    return run(
        "GetItems",
        [&] {
            p_POItems = someRows(p_Session, "GetItems", "POItem_Lst", {{Variant(p_POID), Variant(p_LineNumber)}},
                                 kNoItemRows, "No items data retrieved.");
            return true;
        },
        false, [&] { p_POItems.reset(); });
}

std::shared_ptr<ado::Recordset> POAccess::GetItemsRS(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                     std::int32_t p_LineNumber) {
    return run("GetItemsRS", [&] {
        return someRows(p_Session, "GetItemsRS", "POItem_Lst", {{Variant(p_POID), Variant(p_LineNumber)}},
                        kNoItemRowsRS, "No items data retrieved.");
    });
}

std::shared_ptr<ado::Recordset> POAccess::GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_UserID,
                                                  const std::string& p_UserName, const std::string& p_BorgName,
                                                  const std::string& p_PONum, const std::string& p_SortBy,
                                                  const std::string& p_StatusList, const std::string& p_BorgList) {
    return run("GetList", [&] {
        const auto data = create<ICursorDataAccess>("KxUtility03.CursorDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        // The organization list goes whole: a cut one could end inside an id and name another organization.
        auto result = data->SqlExecSpRs(
            "POListView_Lst", {{Variant(p_UserID), Variant(cut(ado::SqlText::doubledQuotes(p_UserName), 35)),
                                Variant(cut(ado::SqlText::doubledQuotes(p_BorgName), 35)), Variant(cut(p_PONum, 35)),
                                Variant(cut(p_SortBy, 50)), Variant(cut(p_StatusList, 50)), Variant(p_BorgList)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        if (data->NoRows())
            raiseError(vbObjectError + kNoListRow, location("GetList"),
                       messageText(p_Session, kNoListRow, "No Purchase Orders found."));
        return result;
    });
}

std::shared_ptr<ado::Recordset> POAccess::GetPOLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                   const std::string& p_Category) {
    return run("GetPOLog", [&] {
        return someRows(p_Session, "GetPOLog", "POLog_Sel", {{Variant(p_POID), Variant(cut(p_Category, 10))}},
                        kNoLogRow, "Unable to generate Purchase Order log.");
    });
}

std::shared_ptr<ado::Recordset> POAccess::GetPOsByRequisition(const std::shared_ptr<IKxSession>& p_Session,
                                                              std::int32_t p_ReqID) {
    return run("GetPOsByRequisition", [&] {
        return someRows(p_Session, "GetPOsByRequisition", "ReqPO_Sel_POs", {{Variant(p_ReqID)}}, kNoOrderOfRequisition,
                        "Unable to generate Purchase Order list by Requisition ID.");
    });
}

std::shared_ptr<ado::Recordset> POAccess::GetStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID) {
    return run("GetStatus", [&] {
        return someRows(p_Session, "GetStatus", "PO_Sel_Status", {{Variant(p_POID)}}, kNoStatusRow,
                        "Unable to retrieve Purchase Order.");
    });
}

bool POAccess::IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID) {
    return run("IsValidLock", [&] {
        auto& session = utility::required(p_Session);
        const auto data = executor(session);
        ParamArray values{{Variant(p_POID), Variant(session.UserID()), Variant(session.SessionGUID()), Variant(false)}};
        if (!data->SqlExecSpOut("PO_Sel_IsLocked", values)) utility::raiseFailureOf(*data);
        return vb::CBool(values.items[3]);
    });
}

void POAccess::requireLineAmount(const std::shared_ptr<IKxSession>& session, IPOItem& item) {
    if (fitsOrderTotals(item)) return;
    raiseError(
        vbObjectError + kItemTotalTooLarge, "",
        messageText(session, kItemTotalTooLarge,
                    "The item total exceeds the maximum amount allowed. Lower the line's quantity, price or tax."));
}

template <class Line>
bool POAccess::eachLine(std::string_view member, const std::shared_ptr<IKxSession>& session,
                        const std::shared_ptr<IPOItems>& items, std::int16_t noItems, const std::string& noItemsText,
                        Line&& line) {
    return run(member, [&] {
        if (!items) raiseError(vbObjectError + noItems, "", messageText(session, noItems, noItemsText));
        const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
        utility::openConnection(*data, utility::required(session).ConnectionString());
        utility::inTransaction(*data, [&] {
            const std::int32_t count = items->Count();
            for (std::int32_t i = 1; i <= count; ++i) line(*data, utility::required(items->Item(Variant(i))));
        });
        return true;
    });
}

bool POAccess::AddItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& p_Items,
                        std::int32_t p_POID, std::int32_t p_CostCenterID) {
    return eachLine("AddItems", p_Session, p_Items, kNoItemsToAdd, "No items to be added.",
                    [&](IMDataAccess& data, IPOItem& item) {
                        if (vb::CLng(item.Property("SupplierID")) == 0)
                            raiseError(vbObjectError + kItemWithoutSupplier, "",
                                       messageText(p_Session, kItemWithoutSupplier, "Item has no supplier."));
                        requireLineAmount(p_Session, item);
                        ParamArray values = withOrderFirst(p_POID, valuesOf(item, db::kPOInsertedLine));
                        values.items.push_back(Variant(p_CostCenterID));
                        values.items.push_back(item.Property("CommodityAlias"));
                        if (!data.SqlExecSp("POItem_Ins", values)) utility::raiseFailureOf(data);
                    });
}

bool POAccess::UpdateItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& p_POItems,
                           std::int32_t p_POID) {
    // Every line is checked before anything is opened or written.
    const bool checked = run("UpdateItems", [&] {
        if (!p_POItems) return true;
        for (std::int32_t i = 1; i <= p_POItems->Count(); ++i) {
            IPOItem& item = utility::required(p_POItems->Item(Variant(i)));
            if (vb::CLng(item.Property("SupplierID")) == 0)
                raiseError(vbObjectError + kUpdatedItemWithoutSupplier, "",
                           messageText(p_Session, kUpdatedItemWithoutSupplier, "Item has no supplier."));
            requireLineAmount(p_Session, item);
        }
        return true;
    });
    if (!checked) return false;
    return eachLine("UpdateItems", p_Session, p_POItems, kNoItemsToUpdate, "No data to update.",
                    [&](IMDataAccess& data, IPOItem& item) {
                        if (!data.SqlExecSp("POItem_Upd", withOrderFirst(p_POID, updatedLineOf(item))))
                            utility::raiseFailureOf(data);
                    });
}

bool POAccess::DeleteItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOItems>& p_POItems,
                           std::int32_t p_POID) {
    return eachLine("DeleteItems", p_Session, p_POItems, kNoItemsToDelete, "No items to delete.",
                    [&](IMDataAccess& data, IPOItem& item) {
                        if (!data.SqlExecSp("POItem_Del", {{Variant(p_POID), item.Property("LineNum")}}))
                            utility::raiseFailureOf(data);
                    });
}

bool POAccess::Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_ReqName,
                    bool p_SpecialRequestPrivilege, std::int32_t& p_NewReqID, std::int32_t& p_TotalItems,
                    std::int32_t& p_ItemsCopied) {
    return run("Copy", [&] {
        auto& session = utility::required(p_Session);
        const auto data = executor(session);
        const auto row =
            data->SqlExecSpRs("PO_Cpy", {{Variant(p_POID), Variant(cut(p_ReqName, 50)), Variant(session.BorgID()),
                                          Variant(session.UserID()), Variant(p_SpecialRequestPrivilege), Variant(0)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        if (data->NoRows()) return false;
        p_NewReqID = vb::CLng(row->Collect(Variant("NewReqId")));
        p_TotalItems = vb::CLng(row->Collect(Variant("NumberofItems")));
        p_ItemsCopied = vb::CLng(row->Collect(Variant("NumberofItemsCopied")));
        return true;
    });
}

bool POAccess::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID) {
    return run("Delete", [&] {
        exec(utility::required(p_Session), "PO_Del", {{Variant(p_POID)}});
        return true;
    });
}

bool POAccess::Reset(const std::shared_ptr<IKxSession>& p_Session) {
    return run("Reset", [&] {
        auto& session = utility::required(p_Session);
        exec(session, "PO_Upd_InUse_Off", {{Variant(session.UserID()), Variant(session.SessionGUID())}}, true);
        return true;
    });
}

bool POAccess::SubmitPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_PONum) {
    return run("SubmitPO", [&] {
        exec(utility::required(p_Session), "PO_Upd_PONumber", {{Variant(p_POID), Variant(cut(p_PONum, 30))}}, true);
        return true;
    });
}

bool POAccess::UpdateHeader(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IPOHeader>& p_POHeader,
                            std::int32_t p_POID) {
    return run("UpdateHeader", [&] {
        if (!p_POHeader)
            raiseError(vbObjectError + kNoHeaderToUpdate, "",
                       messageText(p_Session, kNoHeaderToUpdate, "No data to update."));
        exec(utility::required(p_Session), "PO_Upd",
             withOrderFirst(p_POID, valuesOf(*p_POHeader, db::kPOUpdatedHeader)), true);
        return true;
    });
}

bool POAccess::AddPOLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_Source,
                        const std::string& p_Category, const std::string& p_Comment) {
    return run("AddPOLog", [&] {
        auto& session = utility::required(p_Session);
        exec(session, "POLog_Ins",
             {{Variant(p_POID), Variant(session.UserID()), Variant(session.BorgID()), Variant(cut(p_Source, 20)),
               Variant(cut(p_Category, 10)), Variant(cut(p_Comment, 255))}});
        return true;
    });
}

bool POAccess::UpdatePOStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                              std::int32_t p_Status) {
    return run("UpdatePOStatus", [&] {
        exec(utility::required(p_Session), "PO_Upd_Status", {{Variant(p_POID), Variant(p_Status)}}, true);
        return true;
    });
}

bool POAccess::UpdatePOStatusUnless(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                    std::int32_t p_Status, std::int32_t p_KeptStatus) {
    return run("UpdatePOStatusUnless", [&] {
        exec(utility::required(p_Session), "PO_Upd_Status_Unless",
             {{Variant(p_POID), Variant(p_Status), Variant(p_KeptStatus)}}, true);
        return true;
    });
}

bool POAccess::MarkDispatched(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID) {
    return run("MarkDispatched", [&] {
        exec(utility::required(p_Session), "PO_Upd_Dispatched", {{Variant(p_POID)}}, true);
        return true;
    });
}

}  // namespace kx::po
