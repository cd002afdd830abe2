/*
 * Serves the pages' purchase order requests: a member makes the business objects it needs for that
 * one call, hands the request on and gives back the answer, so no order is carried over between
 * calls. A business refusal is mostly turned into an error with raiseBusinessFailure inside run,
 * which gives the member's failure result; a few members pass the refusal on as the answer
 * instead. Members that return rows for display first read the user's date format, then fetch the
 * rows, and let a DisplayBuilder add the formatted UIDisplay_ columns.
 */
#include "Server/KxUI/UIPO.h"

#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/References/KxCat03.h"
#include "Server/References/KxPO03.h"

namespace kx::ui {

namespace {

constexpr const char* kOrders = "KxPO03.PurchaseOrder";
constexpr const char* kDistributions = "KxPO03.POCostDistribs";

// A header text: the service loads a Null as the empty text, so nothing here is Null.
Variant text(IPOHeader& header, const char* name) { return Variant(vb::CStr(header.Property(name))); }

// A line's actual price is Null until a supplier's answer or a price check gives one (lines made from a
// requisition carry none): it shows as the empty text instead of failing every new order's lines.
DisplayBuilder::Column actualPrice(DisplayBuilder& display) {
    DisplayBuilder::Column column = display.currencyColumn("UIDisplay_ActualPrice", "ActualPrice");
    // The usual currency function is kept in the capture and wrapped: a Null price is caught on
    // the raw field and gives the empty text, any other price goes through the usual formatting
    // unchanged.
    column.value = [amount = column.value](ado::Recordset& row) {
        return row.Collect(Variant("ActualPrice")).isNull() ? Variant(std::string()) : amount(row);
    };
    return column;
}

}  // namespace

UIPO::UIPO() : FacadeFrame("UIPO", Deferred{}) {
    initialiseAt(
        location("Class_Initialize"), [this] { makeErrorObject(); }, Logging::Always);
}

std::shared_ptr<ado::Recordset> UIPO::GetPOListPage(const std::shared_ptr<IKxSession>& p_Session,
                                                    const std::string& p_SortBy, const std::string& p_StatusList,
                                                    const std::string& p_PONumber, const std::string& p_UserName,
                                                    const std::string& p_BorgName, std::int32_t p_Page,
                                                    Variant& p_CustomData) {
    return run("GetPOListPage", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        // The user's settings are read before the list is fetched, so an error in them ends the
        // call without running the query.
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        const std::int32_t pageSize = display.ReadPageSize();
        // The business call takes the filters in another order than the page gives them: user,
        // organization, number, sort, status. Most of them are wrapped as Variants from plain
        // strings, so two exchanged arguments would still compile and quietly filter by the wrong
        // field.
        const auto rows = orders->GetList(p_Session, Variant(p_UserName), Variant(p_BorgName), p_PONumber,
                                          Variant(p_SortBy), Variant(p_StatusList), p_CustomData);
        // Tested before the rows are touched: otherwise a failed list would be reported as a
        // missing recordset and the business error would be lost.
        if (!orders->Success()) raiseBusinessFailure(*orders);
        return display.page(utility::required(rows),
                            {display.dateColumn("UIDisplay_CreateDate", "CreateDate", dateFormat),
                             display.currencyColumn("UIDisplay_TotalAmtDue", "TotalAmtDue", 50)},
                            p_Page, pageSize);
    });
}

bool UIPO::CopyPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, const std::string& p_ReqName,
                  Variant& p_NewReqID, Variant& p_TotalItems, Variant& p_ItemsCopied, Variant& p_CustomData) {
    return run("CopyPO", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        // The service fills these locals, and the page's variables are written only after the copy
        // succeeded. A refused copy leaves all three as the page passed them.
        std::int32_t newReq = 0, total = 0, copied = 0;
        if (!orders->Copy(p_Session, p_POID, p_ReqName, newReq, total, copied, p_CustomData))
            raiseBusinessFailure(*orders);
        p_NewReqID = Variant(newReq);
        p_TotalItems = Variant(total);
        p_ItemsCopied = Variant(copied);
        return true;
    });
}

// A refused deletion is the service's answer, not raised: pages read the result only.
bool UIPO::DeleteItem(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID, std::int32_t p_lLineNum,
                      Variant& p_CustomData) {
    return run("DeleteItem", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        // The service deletes a collection of lines, so a single line is wrapped in one. The item
        // carries nothing but its order id and line number. The order id goes in twice, here and
        // in the call to DeleteItems, both times from p_lPOID.
        const auto lines = create<IPOItems>("KxPO03.POItems");
        const auto line = create<IPOItem>("KxPO03.POItem");
        line->LetProperty("POID", Variant(p_lPOID));
        line->LetProperty("LineNum", Variant(p_lLineNum));
        lines->Add(line, "", p_CustomData);
        return orders->DeleteItems(p_objSession, lines, p_lPOID, p_CustomData);
    });
}

bool UIPO::DeletePO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_CustomData) {
    return run("DeletePO", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        // Unlike in DeleteItem, a refusal is raised here, so the page finds the business error
        // recorded besides the False.
        if (!orders->Delete(p_Session, p_POID, p_CustomData)) raiseBusinessFailure(*orders);
        return true;
    });
}

std::shared_ptr<ado::Recordset> UIPO::GetItemsRs(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID,
                                                 std::int32_t p_lLineNumber, Variant& p_CustomData) {
    return run("GetItemsRs", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        DisplayBuilder display(factory(), p_objSession, p_CustomData);
        // Read once and handed to both date columns, so that all the dates of the answer are shown
        // in one format.
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        // The line number goes on as given. A late-bound caller that leaves it out sends 0, the
        // default set in the dispatch table.
        const auto lines = orders->GetItemsRS(p_objSession, p_lPOID, p_lLineNumber, p_CustomData);
        if (!orders->Success()) raiseBusinessFailure(*orders, Source::Empty);
        return display.allRows(utility::required(lines),
                               {display.currencyColumn("UIDisplay_UnitPrice", "UnitPrice"),
                                display.currencyColumn("UIDisplay_SalesTaxAmt", "SalesTaxAmt"), actualPrice(display),
                                display.dateColumn("UIDisplay_DeliverByDate", "DeliverByDate", dateFormat),
                                display.dateColumn("UIDisplay_POStatusDate", "POStatusDate", dateFormat),
                                display.numberColumn("UIDisplay_OrderQty", "OrderQty")});
    });
}

// The service's answer as it comes: a refusal is no recordset, and Error stays as it was.
std::shared_ptr<ado::Recordset> UIPO::GetListCostCenter(const std::shared_ptr<IKxSession>& p_Session,
                                                        std::int32_t p_POID, Variant& p_CustomData) {
    return run("GetListCostCenter", [&] {
        return create<IPOCostDistribs>(kDistributions)->GetListCostCenters(p_Session, p_POID, p_CustomData);
    });
}

// GetList decides between failure and success; a failing GetListRs after it is no recordset, not raised.
std::shared_ptr<ado::Recordset> UIPO::GetListCostDistribs(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_POID, std::int32_t p_LineNumber,
                                                          Variant& p_CustomData) {
    return run("GetListCostDistribs", [&] {
        // One object serves both calls, and both get the same order and line, so the check and the
        // rows concern the same distributions.
        const auto distributions = create<IPOCostDistribs>(kDistributions);
        if (!distributions->GetList(p_Session, p_POID, p_LineNumber, p_CustomData))
            raiseBusinessFailure(*distributions);
        return distributions->GetListRs(p_Session, p_POID, p_LineNumber, p_CustomData);
    });
}

// The header values are the page's as soon as the header is read: a failing log leaves them written.
std::shared_ptr<ado::Recordset> UIPO::GetLogPurchaseOrder(const std::shared_ptr<IKxSession>& p_objSession,
                                                          std::int32_t p_lPOID, Variant& p_POName,
                                                          Variant& p_SubmitterName, Variant& p_CreateDate,
                                                          Variant& p_Cost, Variant& p_sJustification,
                                                          Variant& p_CurrencyCode, Variant& p_CustomData) {
    return run("GetLogPurchaseOrder", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        DisplayBuilder display(factory(), p_objSession, p_CustomData);
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        // GetHeader loads the header into the object and Header hands it out, so the answer has to
        // be tested before Header is used.
        if (!orders->GetHeader(p_objSession, p_lPOID, false, p_CustomData)) raiseBusinessFailure(*orders);
        IPOHeader& header = utility::required(orders->Header());
        // Kept as the Date it is, because it is needed twice: once for the plain text and once for
        // the display form.
        const Variant created = header.Property("CreateDate");
        p_POName = text(header, "POName");
        p_SubmitterName = text(header, "SubmitterName");
        // A first value for the page: if a later step fails before the display form is ready, the
        // plain text of the date stays in the variable.
        p_CreateDate = Variant(vb::CStr(created));
        p_sJustification = text(header, "POStatusDesc");
        p_CurrencyCode = text(header, "CurrencyCode");
        // The display date comes from the Date itself: its text would be read back in the server's locale.
        p_CreateDate = Variant(display.FormatDisplayDate(created, dateFormat));
        // The amount is formatted in the order's own currency, read back from the page's variable,
        // so p_CurrencyCode has to be filled before this step.
        p_Cost = Variant(display.FormatCurrency(p_CurrencyCode, header.Property("TotalAmtDue")));
        const auto log = orders->GetPOLog(p_objSession, p_lPOID, "", p_CustomData);
        // The object that read the header also read the log, so Success now speaks for GetPOLog.
        // The header's success says nothing about it.
        if (!orders->Success()) raiseBusinessFailure(*orders, Source::Empty);
        return display.allRows(utility::required(log),
                               {display.dateColumn("UIDisplay_DateLogged", "DateLogged", dateFormat)});
    });
}

// Recorded under the requisition facade's location, as the pages have always read it. Without an order
// id the page's own name is judged.
bool UIPO::GetPOName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& m_POName,
                     Variant& p_CustomData) {
    return runAt("UIReq::GetPOName", [&] {
        // With an id of 0 or below no business object is made and m_POName is input instead of
        // output: "Chairs" gives True, the empty text gives False.
        if (p_POID > 0) {
            const auto orders = create<IPurchaseOrder>(kOrders);
            if (!orders->GetHeader(p_Session, p_POID, false, p_CustomData)) raiseBusinessFailure(*orders);
            m_POName = text(utility::required(orders->Header()), "POName");
        }
        // After a header read this judges the name just loaded, so an order without a name gives
        // False although nothing failed.
        return !vb::CStr(m_POName).empty();
    });
}

std::shared_ptr<ado::Recordset> UIPO::GetPOsByRequisition(const std::shared_ptr<IKxSession>& p_objSession,
                                                          std::int32_t p_lReqID, Variant& p_CustomData) {
    return run("GetPOsByRequisition", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        DisplayBuilder display(factory(), p_objSession, p_CustomData);
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        const auto made = orders->GetPOsByRequisition(p_objSession, p_lReqID, p_CustomData);
        if (!orders->Success()) raiseBusinessFailure(*orders, Source::Empty);
        // A requisition without orders is no failure as long as the service hands over a
        // recordset, even an empty one. No recordset at all is raised by required.
        return display.allRows(utility::required(made),
                               {display.currencyColumn("UIDisplay_TotalAmtDue", "TotalAmtDue"),
                                display.dateColumn("UIDisplay_CreateDate", "CreateDate", dateFormat),
                                display.dateColumn("UIDisplay_OrderedOnDate", "OrderedOnDate", dateFormat)});
    });
}

bool UIPO::GetPOStatus(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID, Variant& p_bEditable,
                       Variant& p_CustomData) {
    // The last two arguments apply when the body fails: the result is False and p_bEditable is set
    // to False as well. A page that looks only at the variable then treats an order of unknown
    // status as one it may not edit.
    return run(
        "GetPOStatus",
        [&] {
            const auto orders = create<IPurchaseOrder>(kOrders);
            const auto status = orders->GetStatus(p_objSession, p_lPOID, p_CustomData);
            // The missing status record is the sign of failure here; Success is not asked.
            if (!status) raiseBusinessFailure(*orders);
            p_bEditable = Variant(vb::CBool(status->Collect(Variant("CanEdit"))));
            return true;
        },
        false, [&] { p_bEditable = Variant(false); });
}

bool UIPO::IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_CustomData) {
    return run("IsValidLock", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        // The answer is kept until Success has been read, because False alone has two meanings:
        // with Success True the lock is not valid and the page gets False, with Success False the
        // check itself failed and is raised.
        const bool valid = orders->IsValidLock(p_Session, p_POID, p_CustomData);
        if (!orders->Success()) raiseBusinessFailure(*orders);
        return valid;
    });
}

bool UIPO::Reset(const std::shared_ptr<IKxSession>& p_Session, Variant& p_CustomData) {
    return run("Reset", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        // No order id goes along: the session is all the service is told about what to reset.
        if (!orders->Reset(p_Session, p_CustomData)) raiseBusinessFailure(*orders);
        return true;
    });
}

bool UIPO::SaveCostDistribs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                            std::int32_t p_LineNumber, const Variant& p_CostCenterID, const Variant& p_Percent,
                            const std::string& p_Delimiter, Variant& p_CustomData) {
    return run("SaveCostDistribs", [&] {
        const auto distributions = create<IPOCostDistribs>(kDistributions);
        // The cost centers and percentages go on exactly as the page gave them, together with the
        // delimiter. Nothing is split, counted or added up here, so a rule on their number or
        // total has to be sought in the business class.
        if (!distributions->SaveCostCenters(p_Session, p_POID, p_LineNumber, p_CostCenterID, p_Percent, p_Delimiter,
                                            p_CustomData))
            raiseBusinessFailure(*distributions);
        return true;
    });
}

// Two searches: the part by its supplier number, then every part of the supplier in the first row's
// commodity (its own node, not the sub-tree).
std::shared_ptr<ado::Recordset> UIPO::SubstituteItems(const std::shared_ptr<IKxSession>& p_Session,
                                                      const std::string& p_SupplierPartNum, std::int32_t p_SupplierID,
                                                      const std::string& p_CurrencyCode, std::int32_t p_lDocBorgID,
                                                      Variant& p_CustomData) {
    // The return type is spelled out because the body returns both nullptr and a recordset
    // pointer, from which no common type could be deduced.
    return run("SubstituteItems", [&]() -> std::shared_ptr<ado::Recordset> {
        const auto search = create<IPartSearch>("KxCat03.PartSearch");
        // Checked before the first search, since each search reads the session's language.
        IKxSession& session = utility::required(p_Session);
        // Both searches share the supplier, currency, language and organization, and differ only
        // in the three parameters. Keeping the long argument list in one place ensures that the
        // alternatives are sought under the same conditions as the part.
        const auto find = [&](std::int32_t partNumType, const std::string& partNum, std::int32_t commodity) {
            return search->ListParts(p_Session, "", true, partNumType, partNum, "", "", p_SupplierID, "", commodity,
                                     false, p_CurrencyCode, "", p_CurrencyCode, session.LanguageCode(), "",
                                     ado::adOpenStatic, ado::adUseClient, 1, 3, p_lDocBorgID, p_CustomData);
        };
        const auto part = find(1, p_SupplierPartNum, 0);
        // The catalogue answers a search without rows with no recordset and Success True: an unknown
        // part. No recordset with Success False is its failure, recorded with its own number and text.
        if (!search->Success()) raiseBusinessFailure(*search, Source::Empty);
        // CommodityID can only be read from a current row, so an empty result has to end the call
        // here.
        if (!part || part->Bof() || part->Eof()) return nullptr;
        // If the first row has CommodityID 42, the second search is find(0, "", 42): no part
        // number, only the commodity. Further rows of the first search are not looked at, and the
        // part asked for is not filtered out of the result.
        const auto alternatives = find(0, "", vb::CLng(part->Collect(Variant("CommodityID"))));
        // The search object is used again, so Success has to be read again; the earlier True
        // belongs to the first search.
        if (!search->Success()) raiseBusinessFailure(*search, Source::Empty);
        // An empty recordset becomes no recordset, so the page needs one test for "no
        // alternatives". A failure gives no recordset either; the recorded error tells the two
        // apart.
        if (!alternatives || alternatives->Bof() || alternatives->Eof()) return nullptr;
        return alternatives;
    });
}

bool UIPO::POIsReadOnly(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_ReadOnly,
                        Variant& p_CustomData) {
    // Set outside run, before anything can fail, so no value from an earlier call survives. After
    // a failure the variable is False too, so only a True result makes it an answer about the
    // order.
    p_ReadOnly = Variant(false);
    return run("POIsReadOnly", [&] {
        const auto orders = create<IPurchaseOrder>(kOrders);
        // The other header reads of this class pass False as the third argument; this one, made
        // for the ReadOnly property, passes True.
        if (!orders->GetHeader(p_Session, p_POID, true, p_CustomData)) raiseBusinessFailure(*orders);
        p_ReadOnly = Variant(vb::CBool(utility::required(orders->Header()).Property("ReadOnly")));
        return true;
    });
}

bool UIPO::GetPOHeaderInfo(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& m_PONum,
                           Variant& m_BorgName, Variant& m_SupplierName, Variant& m_ReceiveStatusDesc,
                           Variant& p_CustomData) {
    // On failure all four texts are emptied, including those already written: if reading
    // SupplierName fails, the number and organization name set just before are cleared again. The
    // page gets a whole header or none, unlike in GetLogPurchaseOrder, where values written before
    // a failure stay.
    return run(
        "GetPOHeaderInfo",
        [&] {
            const auto orders = create<IPurchaseOrder>(kOrders);
            if (!orders->GetHeader(p_Session, p_POID, false, p_CustomData)) raiseBusinessFailure(*orders);
            IPOHeader& header = utility::required(orders->Header());
            m_PONum = text(header, "PONum");
            m_BorgName = text(header, "BorgName");
            m_SupplierName = text(header, "SupplierName");
            m_ReceiveStatusDesc = text(header, "ReceiveStatusDesc");
            return true;
        },
        false, [&] { m_PONum = m_BorgName = m_SupplierName = m_ReceiveStatusDesc = Variant(std::string()); });
}

const DispatchTable& UIPO::dispatchTable() const {
    const VariantList custom{Variant::missing()};
    // Built on the first call and shared by all instances from then on. The lists after the
    // members are defaults for the last parameters when a late-bound caller leaves them out:
    // SaveCostDistribs gets ";" as its delimiter, SubstituteItems 0 as its organization. A changed
    // parameter list needs its defaults changed with it.
    static const DispatchTable table =
        Dispatch<UIPO>()
            .extends(facadeMembers())
            .method("CopyPO", &UIPO::CopyPO, custom)
            .method("DeleteItem", &UIPO::DeleteItem, custom)
            .method("DeletePO", &UIPO::DeletePO, custom)
            .method("GetItemsRs", &UIPO::GetItemsRs, {Variant(0), Variant::missing()})
            .method("GetListCostCenter", &UIPO::GetListCostCenter, custom)
            .method("GetListCostDistribs", &UIPO::GetListCostDistribs, custom)
            .method("GetLogPurchaseOrder", &UIPO::GetLogPurchaseOrder, custom)
            .method("GetPOListPage", &UIPO::GetPOListPage, custom)
            .method("GetPOName", &UIPO::GetPOName, custom)
            .method("GetPOsByRequisition", &UIPO::GetPOsByRequisition, custom)
            .method("GetPOStatus", &UIPO::GetPOStatus, custom)
            .method("IsValidLock", &UIPO::IsValidLock, custom)
            .method("Reset", &UIPO::Reset, custom)
            .method("SaveCostDistribs", &UIPO::SaveCostDistribs, {Variant(";"), Variant::missing()})
            .method("SubstituteItems", &UIPO::SubstituteItems, {Variant(0), Variant::missing()})
            .method("POIsReadOnly", &UIPO::POIsReadOnly, custom)
            .method("GetPOHeaderInfo", &UIPO::GetPOHeaderInfo, custom)
            .build();
    return table;
}

// Late-bound callers make the class by this ProgID, so the text has to stay the same even if the
// C++ class is renamed.
KX_REGISTER_CLASS("KxUI03.UIPO", UIPO);

}  // namespace kx::ui
