/*
 * Reads and changes reconcile orders through stored procedures, with each public method doing its
 * database work inside run(). Reads go through someRows, which turns an empty result into an
 * error. Accept and DeleteReconcileOrder send one procedure through an executor that has its own
 * transaction switched on, while the header and line updates go through inTransaction, which keeps
 * one connection for all their calls. Inside these bodies a failure is signalled by raising, so a
 * step that returns normally counts as done.
 */
#include "Server/KxRecPO/ReconcileAccess.h"

#include <span>

#include "Database/procedures/POValueOrder.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxRecPO/QuantityLists.h"
#include "Server/KxRecPO/RecPOTitle.h"
#include "Server/KxUtility/Util.h"

namespace kx::recpo {
namespace {

// Each number is used in two ways: bare, to look up the message text, and added to vbObjectError,
// as the number of the raised error.
constexpr std::int16_t kItemWithoutSupplier = 10901;
constexpr std::int16_t kNoLinesToUpdate = 10902;
constexpr std::int16_t kWrongListType = 10905;
constexpr std::int16_t kListsDoNotPair = 10925;
constexpr std::int16_t kNoHeaderRow = 10903;
constexpr std::int16_t kNoItemRows = 10904;
constexpr std::int16_t kNoListRow = 10906;

// A list's name filter: the body of a text literal, every apostrophe doubled, then cut to 35 characters
// (so a name of 35 ending in an apostrophe goes with the first of the two only).
std::string nameFilter(const std::string& text) { return vb::Left(ado::SqlText::doubledQuotes(text), 35); }

// The line values "ReconcilePOItem_Upd" takes, the Deleted flag as -1 or 0.
ParamArray updatedLineOf(IRecord& line) {
    const std::int32_t deleted = utility::Util::NullToBoolean(line.Property("Deleted")) ? -1 : 0;
    ParamArray values;
    // The values carry no names, so their order is the contract with the procedure: these seven,
    // then Deleted, then the note, nine in all.
    for (const char* name : {"POID", "LineNum", "OrderQty", "ShippedQty", "BackOrderQty", "InStockQty", "ActualPrice"})
        values.items.push_back(line.Property(name));
    values.items.push_back(Variant(deleted));
    values.items.push_back(line.Property("SupplierNote"));
    return values;
}

// The 28 values "POItem_Ins" takes from the reconciliation: the order, the line's values by name as the
// line holds them, the cost centre, then the commodity's id and alias.
ParamArray insertedLineOf(std::int32_t poId, IRecord& line, std::int32_t costCenterId) {
    ParamArray values{{Variant(poId)}};
    // The shared table fixes both which values go and in what order. With the order id in front
    // and three values behind, it has to supply 24 names to reach 28; a name added or moved there
    // shifts every later position.
    for (const char* name : std::span(db::kPOInsertedLine)) values.items.push_back(line.Property(name));
    values.items.push_back(Variant(costCenterId));
    values.items.push_back(line.Property("CommodityID"));
    values.items.push_back(line.Property("CommodityAlias"));
    return values;
}

}  // namespace

ReconcileAccess::ReconcileAccess() : ClassFrame({"ReconcileAccess", std::string(kRecPOTitle)}) {}

// Makes a new data object for each call. The transaction is switched on only for the
// single-procedure changes; plain reads leave the object's setting alone.
std::shared_ptr<ICDataAccess> ReconcileAccess::executor(IKxSession& session, bool ownTransaction) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session.ConnectionString());
    if (ownTransaction) data->setEnableTransAction(true);
    return data;
}

// The common body of the changes that need nothing but an order id. The member name is passed
// through to run() so that a failure is reported under the public method and not under this
// helper.
bool ReconcileAccess::onOrder(std::string_view member, const std::shared_ptr<IKxSession>& session,
                              const std::string& procedure, std::int32_t poId) {
    return run(member, [&] {
        const auto data = executor(utility::required(session), true);
        // A false result is turned into a raised error here, since run() would otherwise go on to
        // return true.
        if (!data->SqlExecSp(procedure, {{Variant(poId)}})) utility::raiseFailureOf(*data);
        return true;
    });
}

std::shared_ptr<ado::Recordset> ReconcileAccess::someRows(const std::shared_ptr<IKxSession>& session,
                                                          const std::string& procedure, const ParamArray& values,
                                                          std::int16_t message, const std::string& text,
                                                          const std::string& source,
                                                          const std::shared_ptr<IKxExecutor>& within) {
    // With an executor from the caller the read runs on that one, and the session serves only the
    // message text. Without one, a new executor is made on the session's connection string.
    const std::shared_ptr<IKxExecutor> data = within ? within : executor(utility::required(session));
    auto rows = data->SqlExecSpRs(procedure, values);
    // The failure check has to come before the row check: a call that broke may also have no rows,
    // and would then be reported as "no rows found" with its real cause lost.
    if (!data->Success()) utility::raiseFailureOf(*data);
    if (data->NoRows()) raiseError(vbObjectError + message, source, messageText(session, message, text));
    return rows;
}

// Opens the connection, then runs the work inside a transaction on it. Whatever the work returns
// is ignored and true follows, so the work must raise to report a failure. A null data object is
// allowed and is replaced by a new one inside run().
template <class Work>
bool ReconcileAccess::inTransaction(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                    const std::shared_ptr<IMDataAccess>& given, Work&& work) {
    return run(member, [&] {
        const auto data = given ? given : create<IMDataAccess>("KxUtility03.MDataAccess");
        utility::openConnection(*data, utility::required(session).ConnectionString());
        utility::inTransaction(*data, [&] { work(*data); });
        return true;
    });
}

bool ReconcileAccess::Accept(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID) {
    return onOrder("Accept", p_Session, "PO_Upd_ReconcileOrder_Accept", p_POID);
}

bool ReconcileAccess::DeleteReconcileOrder(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID) {
    return onOrder("DeleteReconcileOrder", p_Session, "ReconcilePO_Del", p_POID);
}

bool ReconcileAccess::GetHeader(const std::shared_ptr<IKxSession>& p_Session,
                                std::shared_ptr<ado::Recordset>& p_ReconcileHeader, std::int32_t p_POID,
                                const std::string& p_LockHolderGUId) {
    // Emptied before anything can fail, so the caller is not left holding the rows of an earlier
    // call. The last function handed to run() empties it again.
    p_ReconcileHeader.reset();
    return run(
        "GetHeader",
        [&] {
            // The lock holder is cut to 36 characters, the length of a GUID written without
            // braces.
            p_ReconcileHeader = someRows(p_Session, "ReconcilePOView_Sel_POID",
                                         {{Variant(p_POID), Variant(vb::Left(p_LockHolderGUId, 36))}}, kNoHeaderRow,
                                         "No rows found.", location("GetHeader"));
            return true;
        },
        false, [&] { p_ReconcileHeader.reset(); });
}

// p_Within lets a caller that already has an executor read the items over it instead of over a new
// one.
std::shared_ptr<ado::Recordset> ReconcileAccess::GetItems(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_POID, std::int32_t p_LineNumber,
                                                          const std::shared_ptr<IKxExecutor>& p_Within) {
    return run("GetItems", [&] {
        return someRows(p_Session, "ReconcilePOItemView_Sel", {{Variant(p_POID), Variant(p_LineNumber)}}, kNoItemRows,
                        "Unable to generate list of reconcile items.", "", p_Within);
    });
}

std::shared_ptr<ado::Recordset> ReconcileAccess::GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                         const std::string& p_UserName, const std::string& p_BorgName,
                                                         const std::string& p_SortBy, const std::string& p_StatusList,
                                                         const std::string& p_BorgList, std::int32_t p_UserID) {
    return run("GetList", [&] {
        // The apostrophes in the names are doubled before they are sent, so O'Brien goes as
        // O''Brien and uses 8 of the 35 characters. The sort key and the status list are cut at
        // 50, so a longer status list loses its tail, while the organization list goes whole.
        return someRows(
            p_Session, "ReconcilePOView_Lst",
            {{Variant(nameFilter(p_UserName)), Variant(nameFilter(p_BorgName)), Variant(vb::Left(p_SortBy, 50)),
              Variant(vb::Left(p_StatusList, 50)), Variant(p_BorgList), Variant(p_UserID)}},
            kNoListRow, "Unable to generate list of reconcile POs.", location("GetList"));
    });
}

bool ReconcileAccess::UpdateHeader(const std::shared_ptr<IKxSession>& p_Session,
                                   const std::shared_ptr<IReconcileHeader>& p_Header) {
    // Made here, and so ahead of run(); AddItems passes null instead and has the object made
    // inside it.
    const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
    return inTransaction("UpdateHeader", p_Session, data, [&](IMDataAccess& kept) {
        IReconcileHeader& header = utility::required(p_Header);
        ParamArray values;
        // The order of these names is the order of the procedure's parameters.
        for (const char* name : {"POID", "POStatusID", "SalesTaxPct", "CurrencyCode", "SupplierNote"})
            values.items.push_back(header.Property(name));
        if (!kept.SqlExecSp("ReconcilePO_Upd", values)) utility::raiseFailureOf(kept);
    });
}

bool ReconcileAccess::UpdateItems(const std::shared_ptr<IKxSession>& p_Session,
                                  const std::shared_ptr<IReconcileItems>& p_Items) {
    const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
    return inTransaction("UpdateItems", p_Session, data, [&](IMDataAccess& kept) {
        IReconcileItems& items = utility::required(p_Items);
        // The collection counts from 1. With no items the loop does nothing and the method still
        // returns true.
        const std::int32_t count = items.Count();
        for (std::int32_t i = 1; i <= count; ++i) {
            // The kept command's parameters, made by the first line, take each later line's values.
            if (!kept.SqlExecSp("ReconcilePOItem_Upd", updatedLineOf(utility::required(items.Item(Variant(i))))))
                utility::raiseFailureOf(kept);
        }
    });
}

// Each line is inserted as an ordinary order line first, and one closing call then handles the
// reconciliation side for the whole order. Both parts share one transaction, because the order
// lines alone would be half a change.
bool ReconcileAccess::AddItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                               std::int32_t p_CostCenterID, const std::shared_ptr<IPOItems>& p_Items,
                               const Variant& p_ShippedQty) {
    return inTransaction("AddItems", p_Session, nullptr, [&](IMDataAccess& kept) {
        IPOItems& items = utility::required(p_Items);
        // Counted in 32 bits, as the order service counts: any number of lines.
        const std::int32_t count = items.Count();
        for (std::int32_t i = 1; i <= count; ++i) {
            IPOItem& line = utility::required(items.Item(Variant(i)));
            // Checked line by line and not up front: if the third line has no supplier, two are
            // already inserted when this raises, and the transaction has to take them back.
            if (utility::Util::NullToLong(line.Property("SupplierID")) == 0)
                raiseError(vbObjectError + kItemWithoutSupplier, "",
                           messageText(p_Session, kItemWithoutSupplier, "Item has no supplier."));
            if (!kept.SqlExecSp("POItem_Ins", insertedLineOf(p_POID, line, p_CostCenterID)))
                utility::raiseFailureOf(kept);
        }
        // The next procedure takes another number of values.
        if (!kept.ParametersDelete()) utility::raiseFailureOf(kept);
        // Runs once after the loop, also when there were no lines, with a single shipped quantity
        // for the order. It takes 2 values where the insert took 28, so the kept parameters must
        // be gone by now.
        if (!kept.SqlExecSp("ReconcilePOItem_Ins_All", {{Variant(p_POID), Variant(vb::CDec(p_ShippedQty))}}))
            utility::raiseFailureOf(kept);
    });
}

// Turns one list entry into a quantity with four decimals. A number is converted directly; a text
// is parsed in the user's locale, and one that cannot be read raises the message the caller passed
// in.
Decimal ReconcileAccess::quantityOf(const std::shared_ptr<IKxSession>& session, const Variant& entry,
                                    std::int32_t locale, std::shared_ptr<INumberFormatter>& parser,
                                    std::int16_t unreadable, const std::string& text) {
    if (isNumberEntry(entry)) return vb::CDec(entry).roundedTo(4);
    // Created at the first text entry and kept in the caller's variable for the rest, so a list
    // made of numbers never creates it.
    if (!parser) parser = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
    double value = 0;
    if (parser->ParseNumber(locale, vb::CStr(entry), value) != 0) raiseMessage(session, unreadable, text);
    // Both routes end at four places, so 2.00004 becomes 2.0000 whether it came as a number or as
    // text, and the caller's comparisons see the value that is stored.
    return Decimal::fromDouble(value).roundedTo(4);
}

// Works in two stages, each under the same member name: first the arguments are checked and taken
// apart, then the lines are written in one transaction.
bool ReconcileAccess::UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                      const Variant& p_LineNumbers, const Variant& p_ShippedQtys,
                                      const Variant& p_BackOrderQtys, const std::string& p_Delimiter) {
    QuantityLists lists;
    std::int32_t locale = 0;
    // The lists are taken apart before the connection opens: a refused list has stored nothing.
    const bool listed = run("UpdateItemsQtys", [&] {
        // Read once in the first stage and kept outside it, because the second stage parses the
        // texts with it.
        locale = utility::required(p_Session).LocaleID();
        const auto made = quantityLists(p_LineNumbers, p_ShippedQtys, p_BackOrderQtys, p_Delimiter);
        if (const auto* refusal = std::get_if<QuantityLists::Refusal>(&made)) {
            const std::string where = location("UpdateItemsQtys");
            switch (*refusal) {
                case QuantityLists::Refusal::NoLines:
                    raiseError(vbObjectError + kNoLinesToUpdate, where,
                               messageText(p_Session, kNoLinesToUpdate, "No items to be updated."));
                case QuantityLists::Refusal::WrongType:
                    raiseError(
                        vbObjectError + kWrongListType, where,
                        messageText(p_Session, kWrongListType, "No items to save as the wrong datatype was passed."));
                case QuantityLists::Refusal::Unequal:
                    raiseError(vbObjectError + kListsDoNotPair, where,
                               messageText(p_Session, kListsDoNotPair,
                                           "Each line needs one shipped and one backordered quantity."));
            }
        }
        // Reached only when there was no refusal, since each case above raises; std::get on a
        // refusal would throw.
        lists = std::get<QuantityLists>(made);
        return true;
    });
    // The first stage has already dealt with the error, so the method leaves without opening a
    // connection.
    if (!listed) return false;
    return inTransaction("UpdateItemsQtys", p_Session, nullptr, [&](IMDataAccess& kept) {
        std::shared_ptr<INumberFormatter> parser;
        for (std::size_t i = 0; i < lists.lines.size(); ++i) {
            const Decimal shipped =
                quantityOf(p_Session, lists.shipped[i], locale, parser, 10912, "Order quantity is an invalid number.");
            // Decimal() is zero, and zero itself is accepted.
            if (shipped < Decimal()) raiseMessage(p_Session, 10913, "A negative order quantity is not allowed.");
            const Decimal backOrdered = quantityOf(p_Session, lists.backOrders[i], locale, parser, 10914,
                                                   "Backordered quantity is an invalid number.");
            if (backOrdered < Decimal())
                raiseMessage(p_Session, 10915, "A negative backordered quantity is not allowed.");
            // Equal is allowed: 5 shipped with 5 back-ordered passes, 5 with 5.0001 does not. Both
            // have been rounded by now, so 2.00004 against 2 passes as well.
            if (backOrdered > shipped)
                raiseMessage(p_Session, 10916, "Backorder quantity must be less than or equal to order quantity.");
            // The line number is converted only here, so a text that is no number fails at its own
            // line and not while the lists are taken apart.
            const ParamArray values{
                {Variant(p_POID), Variant(vb::CLng(lists.lines[i])), Variant(shipped), Variant(backOrdered)}};
            // Every line sends the same four values in the same order, so the kept parameters can
            // be reused without being deleted in between.
            if (!kept.SqlExecSp("ReconcilePOItem_Upd_Qty", values)) utility::raiseFailureOf(kept);
        }
    });
}

}  // namespace kx::recpo
