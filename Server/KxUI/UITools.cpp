/*
 * Formats numbers, looks up customer names and puts price, stock and status questions to the
 * outside supplier connector. A question follows one path: request objects are filled from
 * document lines or an order header, SupplierQuestion sends them, and the answers are then read
 * back from those same request objects. The requisition and order checks store what came back
 * through the document classes, while the test question only returns it. For a requisition each
 * line is its own question, for an order all lines go in one. Prices are saved as the supplier
 * quoted them, and only the requisition's returned array is converted.
 */
#include "Server/KxUI/UITools.h"

#include <map>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Platform/win/ProfileFile.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxCom03Reference.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxRecPO03.h"
#include "Server/References/KxReq03.h"

namespace kx::ui {
namespace {

// The outside supplier connector's classes, made by the class registry and called by name.
constexpr const char* kConnector = "KxSupplier03.SupplierConnector";
// One object stands for one document line, going out with the part and quantity and later
// answering getAvailableQty and getUnitPrice.
constexpr const char* kLineRequest = "KxSupplier03.SupplierLineRequest";
// Carries the account, order number and order date out, and answers getStatusCode afterwards.
constexpr const char* kStatusRequest = "KxSupplier03.SupplierStatusRequest";
// Handed to the connector with each question. OrderStatus reads its description and source when a
// question fails.
constexpr const char* kErrorInfo = "KxSupplier03.SupplierErrorInfo";

const std::string kRequestingSystem = "Velmora";
constexpr std::int32_t kWaitLimit = 95000;  // the connector's own; passed as the pages always passed it
constexpr std::int32_t kPermissionDenied = 70;

// Goes with message 11607 when one line's price has no conversion, which ends the conversion of
// the remaining lines too.
const std::string kConversionFailed = "Unable to convert unit price to local currency.";

// One member call's connector and failure details, made at the first question and kept to the end of
// the call.
class SupplierQuestion {
public:
    // The array built from requests refers to the caller's own objects, so after a True the caller
    // reads the answers from the objects it passed in. False means the question was not answered,
    // and the requests then hold nothing to read.
    bool priceAvailability(std::int32_t tenant, std::int32_t borg, std::int32_t supplier, const std::string& account,
                           const std::string& currency, Date asked, const VariantList& requests) {
        make();
        return vb::CBool(callMember(connector_, "QueryPriceAvailability",
                                    {Variant(tenant), Variant(borg), Variant(supplier), Variant(account),
                                     Variant(currency), Variant(asked), Variant(SafeArray::ofVariants(requests)),
                                     Variant(kWaitLimit), Variant(std::string("refid")), Variant(errorInfo_)}));
    }
    // The connector takes a list of requests here as well, so the single order is wrapped in an
    // array of one.
    bool orderStatus(std::int32_t tenant, std::int32_t borg, std::int32_t supplier, const ObjectPtr& request) {
        make();
        return vb::CBool(callMember(
            connector_, "QueryOrderStatus",
            {Variant(tenant), Variant(borg), Variant(supplier), Variant(SafeArray::ofVariants({Variant(request)})),
             Variant(kWaitLimit), Variant(std::string()), Variant(errorInfo_)}));
    }
    // What the connector said when it could not ask.
    std::string failure(const char* member) const { return vb::CStr(getProperty(errorInfo_, member)); }

private:
    // Creation waits for the first question, so a requisition without lines or a document type
    // that is turned away does not need the connector installed. Later questions of the same call
    // reuse both objects. The failure details exist only from here on, so failure may be called
    // only after a question.
    void make() {
        if (connector_) return;
        connector_ = createObject(kConnector);
        errorInfo_ = createObject(kErrorInfo);
    }

    ObjectPtr connector_;
    ObjectPtr errorInfo_;
};

// One document line of a price question, its properties put in the connector's order.
ObjectPtr lineRequest(const Variant& lineNumber, const Variant& partNumber, const Variant& partNumberExt,
                      const Variant& unitOfMeasure, double quantity) {
    // The values come straight from line properties, so text is trimmed and numbers are converted
    // before the connector sees them. A Null part number or unit stops here with error 94, as
    // vb::CStr does not accept Null.
    const auto request = createObject(kLineRequest);
    letProperty(request, "LineNumber", Variant(vb::CLng(lineNumber)));
    letProperty(request, "SupplierPartNumber", Variant(vb::Trim(vb::CStr(partNumber))));
    letProperty(request, "SupplierPartNumberExt", Variant(vb::Trim(vb::CStr(partNumberExt))));
    letProperty(request, "RequestingSystem", Variant(kRequestingSystem));
    letProperty(request, "UnitOfMeasure", Variant(vb::Trim(vb::CStr(unitOfMeasure))));
    letProperty(request, "Quantity", Variant(quantity));
    return request;
}

// Meaningful only after the question returned True. The result keeps the type the connector gave
// it, so callers convert it where they need a number.
Variant answerOf(const ObjectPtr& request, const char* member) { return callMember(request, member); }

// The installation's leave for the fixed test question, which asks a real supplier for a built-in
// tenant and organization: off unless KxINFO03.INI says QuickCheckTest=1 in section "SupplierConnector".
bool testQuestionAllowed() {
    // Only the exact text 1 switches the question on. A missing file, section or key gives the
    // default 0, and a value such as true also leaves it off.
    return win::ProfileFile("KxINFO03.INI").getString("SupplierConnector", "QuickCheckTest", "0", 8) == "1";
}

// vQCValues grown to columns 0 to last, keeping its values: a 4-row array as a caller passed or an
// earlier line left it, or a new one.
SafeArray grown(const Variant& values, std::int32_t last) {
    // Only the number of dimensions is checked, so a caller's own array must already have the rows
    // QuickCheckReq writes, 0 to 2. Anything else, such as an Empty Variant, is replaced by a new
    // array.
    if (values.isArray() && values.array().dims() == 2) {
        SafeArray kept = values.array();
        kept.redimPreserve(last);
        return kept;
    }
    // Each pair is a lower bound and a count, not an upper bound. With last = 2 the second pair is
    // {0, 3}, which gives columns 0, 1 and 2.
    return SafeArray(vtVariant, {{0, 4}, {0, last + 1}});
}

}  // namespace

std::string UITools::FormatNumber(const std::shared_ptr<IKxSession>& p_Session, double nNumber, Variant&) {
    return run("FormatNumber", [&] {
        // The session supplies only the locale here. No currency is involved, unlike UISearch's
        // FormatCurrency.
        const std::int32_t locale = utility::required(p_Session).LocaleID();
        return queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"))
            ->FormatNumber(locale, nNumber);
    });
}

std::string UITools::GetCustName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lSupplierID) {
    return run("GetCustName", [&] {
        const auto data = create<ICursorDataAccess>("KxUtility03.CursorDataAccess");
        auto& session = utility::required(p_Session);
        data->setConnString(session.ConnectionString());
        // The account is found by the session's BorgID together with the supplier, so the same
        // supplier can have another customer name under another BorgID.
        const auto rows =
            data->SqlExecSpRs("Cat_BorgAccount_Sel_CustName", {{Variant(session.BorgID()), Variant(p_lSupplierID)}});
        // Checked before the recordset is touched, so a failed query reports its own error and not
        // the 91 of a missing recordset.
        if (!data->Success()) raiseBusinessFailure(*data);
        // No account (no recordset) and a Null name fail here, as reading them always did: 91 and 94.
        return vb::CStr(utility::required(rows).Collect(Variant("CustomerName")));
    });
}

// Asks the supplier about each requisition line in turn and gives vQCValues one column per line:
// row 0 the price, row 1 the available quantity, row 2 whether the supplier answered. The order
// afterwards matters: prices are saved first and converted second, because the requisition keeps
// them in the line's currency while the caller gets the organization's.
bool UITools::QuickCheckReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_lDocID, Variant& vQCValues,
                            Variant& p_CustomData) {
    return run(
        "QuickCheckReq",
        [&] {
            const auto utils = create<IUtils>("KxUtility03.Utils");
            const auto req = create<IRequisition>("KxReq03.Requisition");
            // False from GetItems ends the check as True, with vQCValues just as the caller passed
            // it and no supplier asked.
            if (!req->GetItems(p_Session, p_lDocID, 0, p_CustomData)) return true;
            const auto lines = req->Items();
            auto& session = utility::required(p_Session);
            // Taken once, so the lines share one asking time however long the questions take.
            const Date asked = vb::Now();
            SupplierQuestion question;
            std::map<std::int32_t, double> answered;  // line number -> the supplier's price
            const std::int32_t count = lines->Count();
            for (std::int32_t i = 0; i < count; ++i) {
                // Items count from 1 and array columns from 0, so i = 0 reads Item 1 and fills
                // column 0.
                const auto line = lines->Item(Variant(i + 1));
                const std::string currency = vb::Trim(vb::CStr(line->Property("CurrencyCode")));
                const auto request = lineRequest(line->Property("LineNum"), line->Property("SupplierPartNum"),
                                                 line->Property("SupplierPartNumExt"), line->Property("UOMID"),
                                                 vb::CDbl(line->Property("OrderQty")));
                const std::int32_t supplier = vb::CLng(line->Property("SupplierID"));
                // Looked up inside the loop because supplier and currency belong to the line. Two
                // lines may go to different suppliers, which is also why each gets its own
                // question.
                const std::string customer = GetCustName(p_Session, supplier);
                const bool ok = question.priceAvailability(session.EBOID(), session.BorgID(), supplier, customer,
                                                           currency, asked, {Variant(request)});
                double price = 0, quantity = 0;
                // An unanswered line shows price 0, quantity 0 and False in the array but is not
                // entered in answered. Its stored price is therefore not overwritten with that 0.
                if (ok) {
                    quantity = vb::CDbl(answerOf(request, "getAvailableQty"));
                    price = vb::CDbl(answerOf(request, "getUnitPrice"));
                    answered[vb::CLng(line->Property("LineNum"))] = price;
                }
                // The upper bound is i + 1, one column beyond the line being filled. After three
                // lines the array has columns 0 to 3 and column 3 is unfilled. A longer array from
                // the caller is cut at the first line, to columns 0 and 1.
                SafeArray values = grown(vQCValues, i + 1);
                values.put(0, i, Variant(price));
                values.put(1, i, Variant(quantity));
                values.put(2, i, Variant(ok));
                // Put back on each pass, because the next pass grows whatever vQCValues holds.
                // Without this the earlier lines' columns would be lost.
                vQCValues = Variant(std::move(values));
            }
            // Runs before the clock read and the conversion, so if either of those fails the saved
            // prices stay saved.
            if (!answered.empty()) savePrices(p_Session, p_lDocID, answered, p_CustomData);
            const Date now = utils->UniversalTime(p_Session, p_CustomData);
            // A failed clock read answers the zero date: no rate of 30 December 1899 converts today's price.
            if (!utils->Success()) raiseBusinessFailure(*utils);
            // Must receive the same lines object the loop used, since column i is matched to item
            // i + 1 by position alone.
            convertPrices(p_Session, *lines, now, vQCValues);
            return true;
        },
        false);
}

void UITools::savePrices(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                         const std::map<std::int32_t, double>& answered, const Variant& customData) {
    // Only the answered lines' two prices are written, nothing else of them, so what another session saves
    // on the lines during or after the questions stays. The write refuses a requisition no longer being
    // made; the header is looked at first only to spare that refusal.
    const auto req = create<IRequisition>("KxReq03.Requisition");
    // This return and the next are silent: nothing is written, and QuickCheckReq carries on to the
    // conversion and still returns the prices.
    if (!req->GetHeader(session, reqId, false, customData)) return;
    if (!db::isEditableReqStatus(vb::CLng(req->Header()->Property("ReqStatusID")))) return;
    VariantList lines, prices;
    for (const auto& [line, price] : answered) {
        lines.emplace_back(line);
        // Currency holds four decimals, so a quoted 1.23456 is saved as 1.2346, while the caller's
        // array keeps the full double.
        prices.emplace_back(vb::CCur(Variant(price)));
    }
    // A refusal is not the check's failure.
    req->UpdateItemsPrices(session, reqId, Variant(SafeArray::ofVariants(lines)),
                           Variant(SafeArray::ofVariants(prices)), customData);
}

void UITools::convertPrices(const std::shared_ptr<IKxSession>& session, IReqItems& lines, Date when,
                            Variant& vQCValues) {
    auto& s = utility::required(session);
    const std::string organizationCurrency = s.BorgCurrencyCode();
    // Made at the first line in a foreign currency and reused after that. A requisition wholly in
    // the organization's currency does not need the converter at all.
    std::shared_ptr<ICurrencyConverter> converter;
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        const std::string currency = vb::CStr(lines.Item(Variant(i + 1))->Property("CurrencyCode"));
        // Skipped lines keep their quoted price, which is already in the currency the caller
        // expects.
        if (currency == organizationCurrency) continue;
        if (!converter) converter = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
        SafeArray values = vQCValues.array();
        double converted = 0;
        // Unanswered lines come through here too with their price of 0, so a missing rate for such
        // a line also ends the check. If the third of three foreign lines fails, columns 0 and 1
        // are already converted and column 2 is not.
        if (converter->ConvertToCurrency(s.ConnectionString(), s.BorgID(), currency, organizationCurrency, when,
                                         vb::CDbl(values.at(0, i)), converted) != kConverted)
            raiseMessage(session, 11607, kConversionFailed);
        // Only the price row changes. Quantity and the answered flag stay as QuickCheckReq wrote
        // them.
        values.put(0, i, Variant(converted));
        vQCValues = Variant(std::move(values));
    }
}

bool UITools::QuickCheckTest(Variant& vReturnArray, Variant&) {
    return run(
        "QuickCheckTest",
        [&] {
            // Stands before any request or connector is made, so a refused call creates no
            // connector object and sends nothing out.
            if (!testQuestionAllowed())
                raiseError(kPermissionDenied, "",
                           "Permission denied: the supplier test question is off (KxINFO03.INI, section "
                           "\"SupplierConnector\", QuickCheckTest=1 allows it)");
            VariantList requests;
            for (std::int32_t k = 1; k <= 2; ++k)
                requests.emplace_back(lineRequest(Variant(k), Variant("VELMORA-TEST-" + std::to_string(k)),
                                                  Variant(std::string("01")), Variant(std::string("EA")), 1));
            SupplierQuestion question;
            const bool ok = question.priceAvailability(3, 178, 2, "Velmora Test Customer", "USD", vb::Now(), requests);
            // The layout is turned round from vQCValues: here a row is a line, column 0 is the
            // quantity and column 1 the price. Only rows 0 and 1 and columns 0 and 1 are filled,
            // so the rest of the 3 by 3 array stays unset.
            SafeArray values(vtVariant, {{0, 3}, {0, 3}});
            for (std::int32_t k = 0; k < 2; ++k) {
                const ObjectPtr request = requests[static_cast<std::size_t>(k)].rawObject();
                // The requests are read only after a True. Otherwise both cells become an Integer
                // 0, so the caller finds a number there in either case.
                values.put(k, 0, ok ? answerOf(request, "getAvailableQty") : Variant(std::int16_t{0}));
                values.put(k, 1, ok ? answerOf(request, "getUnitPrice") : Variant(std::int16_t{0}));
            }
            vReturnArray = Variant(std::move(values));
            return ok;
        },
        false);
}

// Asks the supplier how an order stands and writes the translated status to it. The supplier's
// code is looked up through POStatus, and only the POStatusID found there reaches the order.
bool UITools::OrderStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t& p_lPOID, Variant& p_CustomData) {
    return run(
        "OrderStatus",
        [&] {
            const auto order = create<IPurchaseOrder>("KxPO03.PurchaseOrder");
            const auto status = create<IPOStatus>("KxCom03.POStatus");
            // Must succeed before the question, because the account, order number, date and
            // supplier sent out all come from this header.
            if (!order->GetHeader(p_Session, p_lPOID, false)) raiseBusinessFailure(*order);
            const auto header = order->Header();
            const auto request = createObject(kStatusRequest);
            callMember(request, "SetAccountNumber", {Variant(vb::CStr(header->Property("AcctNum")))});
            callMember(request, "SetOrderNumber", {Variant(vb::CStr(header->Property("PONum")))});
            callMember(request, "SetOrderDate", {Variant(vb::CDate(header->Property("OrderedOnDate")))});
            SupplierQuestion question;
            // The BorgID is the order's own, not the session's as in QuickCheck, while the tenant
            // still comes from the session.
            if (!question.orderStatus(utility::required(p_Session).EBOID(), vb::CLng(header->Property("BorgID")),
                                      vb::CLng(header->Property("SupplierID")), request)) {
                // Logged before the message is raised, since raising leaves the member and the
                // connector's own words would be lost.
                logUnanswered(p_Session, p_lPOID, question.failure("ErrorDescription"),
                              question.failure("ErrorSource"));
                raiseMessage(p_Session, 11614, "Unable to perform order status check.");
            }
            // The trimmed code is set as a property first because GetDataByVelmoraCode takes no
            // code argument and searches by what the object holds.
            status->LetProperty("VelmoraCode", Variant(vb::Trim(vb::CStr(answerOf(request, "getStatusCode")))));
            if (!status->GetDataByVelmoraCode(p_Session, p_CustomData)) raiseBusinessFailure(*status);
            const std::int32_t found = vb::CLng(status->Property("POStatusID"));
            // The check counts as done although the order is left untouched: an unknown status is
            // no reason to replace the one it has.
            if (found == db::kPOUnknown) return true;
            // The status alone: the header read before the question may be older than the order's. Shipped
            // never reopens a closed order, decided by the write itself, so an order another session closes
            // meanwhile stays closed; any other answer is written unless the order has it already. The check
            // writes through its own writer, under its marker: no caller writes a supplier's status.
            const utility::EngineHandOver check(utility::required(p_Session), utility::documents::kSupplierStatusCheck,
                                                p_lPOID);
            // This is the status that blocks the write. A shipped answer is held back only by a
            // closed order, and any other answer only by an order already in that same status.
            const std::int32_t kept = found == db::kPOShipped ? db::kPOClosed : found;
            // Has to run while the hand-over object above is still in scope, because its marker
            // covers this write.
            if (!order->UpdatePOStatusUnless(p_Session, p_lPOID, found, kept, p_CustomData))
                raiseBusinessFailure(*order);
            return true;
        },
        false);
}

void UITools::logUnanswered(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                            const std::string& description, const std::string& source) {
    const auto log = create<IPOLog>("KxPO03.POLog");
    log->LetProperty("Category", Variant(std::string("Error")));
    // The description is cut to 255 characters and the source below to 20, so a long connector
    // message is stored shortened.
    log->LetProperty("Comment", Variant(vb::Left(description, 255)));
    log->LetProperty("Source", Variant(vb::Left(source, 20)));
    log->Add(session, poId);  // a refused entry does not change the answer
}

// Asks about all lines of a purchase order in one question and stores the quoted prices and stock
// on its reconcile lines. Other document types get False without an error.
bool UITools::QuickCheck(const std::shared_ptr<IKxSession>& p_Session, std::string& p_sDocType, std::int32_t& p_lDocID,
                         Variant& p_CustomData) {
    return run(
        "QuickCheck",
        [&] {
            // Changes the caller's string as well: a page that passed po finds PO in it
            // afterwards.
            p_sDocType = vb::UCase(p_sDocType);
            if (p_sDocType != "PO") return false;
            const auto order = create<IPurchaseOrder>("KxPO03.PurchaseOrder");
            const auto reconcile = create<IReconcileOrder>("KxRecPO03.ReconcileOrder");
            // An order the user may not read is no one's to ask about.
            if (!order->GetHeader(p_Session, p_lDocID, false, p_CustomData)) raiseBusinessFailure(*order);
            const auto header = order->Header();
            if (!reconcile->GetItems(p_Session, p_lDocID, 0, p_CustomData)) raiseBusinessFailure(*reconcile);
            const auto lines = reconcile->ReconcileItems();
            const Date asked = vb::Now();
            VariantList requests;
            std::vector<std::int32_t> lineNumbers;
            // The question names a single supplier for the whole order. The loop overwrites this
            // with each line's POSupplierID, so the last line's value is the one sent.
            std::int32_t supplier = 0;
            for (std::int32_t i = 1; i <= lines->Count(); ++i) {
                const auto line = lines->Item(Variant(i));
                requests.emplace_back(lineRequest(line->Property("LineNum"), line->Property("SupplierPartNum"),
                                                  line->Property("SupplierPartNumExt"), line->Property("UOMID"),
                                                  vb::CDbl(line->Property("ShippedQty"))));
                // Must stay in step with requests, as the answers are matched to their lines by
                // equal index further down.
                lineNumbers.push_back(vb::CLng(line->Property("LineNum")));
                supplier = vb::CLng(line->Property("POSupplierID"));
            }
            auto& session = utility::required(p_Session);
            SupplierQuestion question;
            // One False covers the whole order: no line is saved, and the member answers False
            // without raising.
            if (!question.priceAvailability(session.EBOID(), session.BorgID(), supplier,
                                            vb::CStr(header->Property("AcctNum")),
                                            vb::Trim(vb::CStr(header->Property("CurrencyCode"))), asked, requests))
                return false;
            std::map<std::int32_t, ObjectPtr> answers;
            // Re-keys the answered request objects by line number, because the lines are read
            // afresh before saving and their positions may have changed by then.
            for (std::size_t i = 0; i < requests.size(); ++i) answers[lineNumbers[i]] = requests[i].rawObject();
            saveAnswers(p_Session, p_lDocID, answers, p_CustomData);
            return true;
        },
        false);
}

void UITools::saveAnswers(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                          const std::map<std::int32_t, ObjectPtr>& answers, const Variant& customData) {
    // The lines as they stand after the answer: only the prices and the stock of the lines asked change.
    const auto reconcile = create<IReconcileOrder>("KxRecPO03.ReconcileOrder");
    // A failed re-read ends the saving quietly, and QuickCheck still answers True.
    if (!reconcile->GetItems(session, poId, 0, customData)) return;
    const auto lines = reconcile->ReconcileItems();
    for (std::int32_t i = 1; i <= lines->Count(); ++i) {
        const auto line = lines->Item(Variant(i));
        const auto found = answers.find(vb::CLng(line->Property("LineNum")));
        // A line added since the question has no answer and keeps its values, and an answer whose
        // line has since gone is simply not used.
        if (found == answers.end()) continue;
        // The quoted price goes into ActualPrice and UnitPrice alike, each rounded to Currency's
        // four decimals. It is not converted, so it stays in the currency the order was asked in.
        line->LetProperty("ActualPrice", Variant(vb::CCur(answerOf(found->second, "getUnitPrice"))));
        line->LetProperty("UnitPrice", Variant(vb::CCur(answerOf(found->second, "getUnitPrice"))));
        line->LetProperty("InStockQty", answerOf(found->second, "getAvailableQty"));
    }
    reconcile->UpdateItems(session, customData);  // a refusal is not the check's failure
}

const DispatchTable& UITools::dispatchTable() const {
    // GetCustName has no entry, so callers by name cannot reach it and it serves C++ code only. A
    // new public member likewise stays unreachable by name until it is added here.
    static const DispatchTable table = Dispatch<UITools>()
                                           .extends(facadeMembers())
                                           .method("FormatNumber", &UITools::FormatNumber, {Variant::missing()})
                                           .method("OrderStatus", &UITools::OrderStatus, {Variant::missing()})
                                           .method("QuickCheck", &UITools::QuickCheck, {Variant::missing()})
                                           .method("QuickCheckReq", &UITools::QuickCheckReq, {Variant::missing()})
                                           .method("QuickCheckTest", &UITools::QuickCheckTest, {Variant::missing()})
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UITools", UITools);

}  // namespace kx::ui
