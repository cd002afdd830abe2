// The road from the orders on: dispatch by mail and by print, the supplier's response, reconciliation,
// the reports and the ERP data object reading the order.
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Outside/ERPImpl02/ERPImpl02.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/HtmlText.h"
#include "Platform/com/Vb.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"
#include "Platform/win/Registry.h"
#include "Server/KxUI/UIReconPO.h"
#include "Server/KxUI/UIReport.h"
#include "Server/References/KxLocPODisp.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxPOResDeserializer03.h"
#include "Server/References/KxReq03.h"
#include "Testing/FacadeTesting.h"
#include "Testing/ProductTesting.h"
#include "Testing/Road/Road.h"

namespace kx::road {

using test::make;
using test::recorded;

namespace {

namespace fs = std::filesystem;

// The dispatch library reads its settings (the report folder among them) once on each thread, and a
// road may run in another installation than the last: the dispatcher works on a thread of its own, as
// the service outside the system does.
template <class F>
auto onDispatcherThread(F work) {
    decltype(work()) result{};
    std::thread([&] { result = work(); }).join();
    return result;
}

// The installation's order style sheet, in the report folder the dispatch library loads style sheets from.
std::string orderStyleSheet() {
    const fs::path installed = win::InstallRoot::privateFolder(win::InstallRoot::reportDirectory()) / "order.xsl";
    if (!fs::exists(installed)) fs::copy_file(KX_ROAD_ORDER_STYLE_SHEET, installed);
    return installed.string();
}

// What the dispatch library last wrote to the event log, for the message of a failed step.
std::string lastEvent() {
    const auto entries = win::EventLog().entries();
    return entries.empty() ? std::string("nothing in the event log") : entries.back().text;
}

// A data object of the ERP library over one of the product's tables, its fields loaded.
std::shared_ptr<IERPDataObject> erpTable(const std::string& table) {
    const auto object = queryInterface<IERPDataObject>(createObject("ErpAssist03.SuppERPDataObject"));
    object->setName(table);
    object->DataFields();
    return object;
}

std::string erpText(const std::shared_ptr<IERPDataFields>& fields, const char* name) {
    const Variant value = fields->Item(Variant(name))->Value();
    return value.isNull() ? "Null" : vb::CStr(value);
}

// The reference the dispatcher sends an order under, which the supplier's response quotes.
std::string dispatchReference(const std::string& orderNumber) { return "DISPATCH-" + orderNumber; }

// A price moved by a percentage, to the cent, as the supplier writes it.
std::string movedPrice(const Variant& price, int percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", vb::CDbl(price) * (100 + percent) / 100);
    return text;
}

}  // namespace

std::string Road::orderNumber(std::int32_t poId) {
    const auto rows = make<IRequisition>("KxReq03.Requisition")->GetReqPOs(session(), reqId());
    for (; rows && !rows->Eof(); rows->MoveNext())
        if (vb::CLng(rows->Collect(Variant("POID"))) == poId) return vb::CStr(rows->Collect(Variant("PONum")));
    return "";
}

// The order as the dispatcher hands it to the renderer: number, supplier, total and status, as the
// requisition's order list reads them.
std::string Road::orderDocument(std::int32_t poId) {
    const auto rows = make<IRequisition>("KxReq03.Requisition")->GetReqPOs(session(), reqId());
    for (; rows && !rows->Eof(); rows->MoveNext()) {
        if (vb::CLng(rows->Collect(Variant("POID"))) != poId) continue;
        const auto text = [&](const char* name) { return html::escape(vb::CStr(rows->Collect(Variant(name)))); };
        return "<order number=\"" + text("PONum") + "\"><supplier>" + text("SupplierName") +
               "</supplier><total currency=\"" + text("CurrencyCode") + "\">" + text("TotalAmtDue") +
               "</total><status>" + text("StatusDesc") + "</status></order>";
    }
    return "";
}

// The dispatcher (outside the system) begins a dispatch before the order leaves: it marks the order
// dispatched in the tenant's database, then logs the reference it sends the order under in its own database,
// which the installation names as its dispatcher's data source; the host serves the tenant's database as the
// session's tenant. An order the mark finds gone (deleted meanwhile) is not sent.
bool Road::dispatch(std::int32_t poId) {
    const auto order = make<IPurchaseOrder>("KxPO03.PurchaseOrder");
    if (!order->MarkDispatched(session(), poId)) {
        lastFailure_ = "dispatch: not marked: " + order->Error()->Description();
        return false;
    }
    constexpr const char* kDispatcher = "Dispatcher";
    win::Registry().write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Ordavia", "DispatcherDataSource",
                          win::RegValue::string(kDispatcher));
    win::ProfileFile((win::InstallRoot::path() / "datasources.ini").string())
        .writeString(kDispatcher, "ConnectionString", dispatcherConnectionString_);
    win::ProfileFile((win::InstallRoot::path() / "tenants.ini").string())
        .writeString(std::to_string(session()->EBOID()), "ConnectionString", connectionString_);
    ado::Connection dispatcher;
    dispatcher.Open(dispatcherConnectionString_);
    dispatcher.session().execute(
        "INSERT INTO DispatchLog (RefID, EboID, POID) VALUES (?, ?, ?)",
        {Variant(dispatchReference(orderNumber(poId))), Variant(session()->EBOID()), Variant(poId)});
    return true;
}

bool Road::mailOrder(std::int32_t poId, const std::string& supplierAddress) {
    const std::string document = orderDocument(poId), number = orderNumber(poId);
    if (document.empty()) {
        lastFailure_ = "mail: no order " + std::to_string(poId);
        return false;
    }
    if (!dispatch(poId)) return false;
    return onDispatcherThread([&] {
        const std::string page = (win::InstallRoot::reportDirectory() / (number + ".htm")).string();
        if (!queryInterface<IXML2HTML>(createObject("KxLocPODisp.XML2HTML"))
                 ->DoString2File(document, orderStyleSheet(), page)) {
            lastFailure_ = "mail: the order page was not rendered";
            return false;
        }
        const auto mail = queryInterface<ISendMail>(createObject("KxLocPODisp.SendMail"));
        mail->setUseCDONTS(false);
        if (mail->Send("purchasing@buyer.example", supplierAddress, "Purchase order " + number,
                       "Our purchase order " + number + " is attached.", page, ""))
            return true;
        lastFailure_ = "mail: not sent: " + lastEvent();
        return false;
    });
}

std::string Road::printOrder(std::int32_t poId) {
    const std::string document = orderDocument(poId);
    if (document.empty()) {
        lastFailure_ = "print: no order " + std::to_string(poId);
        return "";
    }
    if (!dispatch(poId)) return "";
    // The installation gives the renderer a minute, as a loaded machine may start it slowly; the
    // dispatcher's new thread reads the setting.
    win::Registry().write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POPrint", "Timeout", win::RegValue::number(60));
    return onDispatcherThread([&] {
        const ObjectPtr printer = createObject("KxLocPODisp.IEPrint");
        if (queryInterface<IIEPrint>(printer)->PrintXMLString(document, orderStyleSheet()))
            return vb::CStr(getProperty(printer, "PrintedFile"));
        lastFailure_ = "print: not printed: " + lastEvent();
        return std::string();
    });
}

bool Road::respond(std::int32_t poId, const std::vector<std::pair<std::int32_t, int>>& linePercentages) {
    const auto lines = make<IPurchaseOrder>("KxPO03.PurchaseOrder")->GetItemsRS(session(), poId, 0);
    std::string details;
    for (const auto& [line, percent] : linePercentages) {
        lines->MoveFirst();
        while (!lines->Eof() && vb::CLng(lines->Collect(Variant("LineNum"))) != line) lines->MoveNext();
        if (lines->Eof()) {
            lastFailure_ = "response: the order has no line " + std::to_string(line);
            return false;
        }
        details += "<OrderResponseDetail><BaseItemDetail><LineItemNum>" + std::to_string(line) +
                   "</LineItemNum><Quantity><Qty>" + vb::CStr(lines->Collect(Variant("OrderQty"))) +
                   "</Qty></Quantity></BaseItemDetail><SupplierExpectedUnitPrice><Price><UnitPrice>" +
                   movedPrice(lines->Collect(Variant("UnitPrice")), percent) +
                   "</UnitPrice></Price></SupplierExpectedUnitPrice><PriceErrorInfo><ErrorInfo><CompletionCode>23"
                   "</CompletionCode></ErrorInfo></PriceErrorInfo></OrderResponseDetail>";
    }
    const std::string document =
        "<OrderResponse><OrderResponseHeader><ActionRequestOrNotification>Changed</ActionRequestOrNotification>"
        "<OrderReference><SupplierRefNum><Reference><RefNum>SO-" +
        std::to_string(poId) +
        "</RefNum></Reference></SupplierRefNum></OrderReference><SupplierNote>New list prices</SupplierNote>"
        "</OrderResponseHeader><ListOfOrderResponseDetail>" +
        details + "</ListOfOrderResponseDetail></OrderResponse>";
    queryInterface<IPOResDeserializer>(createObject("KxPOResDeserializer03.POResDeserializer"))
        ->Deserialize(document, dispatchReference(orderNumber(poId)), "", "");
    return true;
}

Texts Road::reconciliation(std::int32_t poId) {
    Variant custom = Variant::missing();
    const auto rows = demo_->ReconPO()->GetItemsRs(session(), poId, 0, custom);
    Texts lines;
    for (; rows && !rows->Eof(); rows->MoveNext())
        lines.push_back(vb::CStr(rows->Collect(Variant("LineNum"))) + ": " +
                        vb::CStr(rows->Collect(Variant("UIDisplay_ActualPrice"))) + " for " +
                        vb::CStr(rows->Collect(Variant("UIDisplay_UnitPrice"))) + ", price error " +
                        vb::CStr(rows->Collect(Variant("PriceErrorID"))));
    return lines;
}

bool Road::acceptReconciliation(std::int32_t poId) {
    Variant custom = Variant::missing();
    return demo_->ReconPO()->SubmitRecPO(session(), poId, custom);
}

std::string Road::report(Report kind, std::int32_t poId, bool rtf) {
    auto page = demo_;
    if (rtf) {
        // The demonstration user on a page of their own, reading in Japanese, for whom reports are RTF.
        page = signIn(demo_->Session()->UserID());
        page->Session()->setLanguageCode("ja");
        page->Session()->setCountryCode("JP");
    }
    const auto reports = page->Report();
    const auto s = page->Session();
    Variant custom = Variant::missing();
    std::int32_t req = reqId(), po = poId, user = 0;
    // The summary over the user's own organization, as picked on the page: the default list (the
    // organization and those below it) lies outside a report privilege of the organization's scope.
    std::string borgs = std::to_string(root_), start, end, currency, name;
    switch (kind) {
        case Report::Requisition: name = reports->GenerateReqFile(s, req, custom); break;
        case Report::Order: name = reports->GeneratePOFile(s, po, custom); break;
        case Report::Receipts: name = reports->GeneratePOReceiptsFile(s, po, custom); break;
        case Report::Summary: name = reports->GeneratePOByBorgFile(s, borgs, start, end, currency, user, custom); break;
    }
    if (name.empty()) {
        lastFailure_ = "report: no file (" + recorded(reports->Error()) + ")";
        return "";
    }
    return reports->ReportsPath(s, custom) + name;
}

// The gateway, outside the system, reaches the tenant's database through the installation's default
// data source, which names it here; the data objects ask no privilege.
Texts Road::erpOrder(std::int32_t poId) {
    win::ProfileFile("KxINFO03.INI").writeString("DataSource", "ORDAVIA", connectionString_);
    Texts read;
    const auto header = erpTable("PO");
    header->DataFields()->Item(Variant("POID"))->setValue(Variant(poId));
    const auto found = header->FindObject();
    if (!found) return {"no order " + std::to_string(poId)};
    read.push_back(erpText(found, "PONum") + ", supplier " + erpText(found, "SupplierID") + ", total " +
                   erpText(found, "TotalAmtDue"));
    const auto lines = erpTable("POItem");
    lines->DataFields()->Item(Variant("POID"))->setValue(Variant(poId));
    // The collection opens on its first row; each further row comes with NextObject.
    if (!lines->OpenCollection() || lines->EOF_()) return read;
    for (auto line = lines->DataFields(); line; line = lines->NextObject())
        read.push_back(erpText(line, "LineNum") + ": " + erpText(line, "SupplierPartNum") + ", " +
                       erpText(line, "OrderQty") + " at " + erpText(line, "UnitPrice") + ", actual " +
                       erpText(line, "ActualPrice"));
    return read;
}

}  // namespace kx::road
