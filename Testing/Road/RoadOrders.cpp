// The road from the orders on: dispatch by mail and by print, the supplier's response, reconciliation,
// the reports and the ERP data object reading the order.
#include <filesystem>
#include <thread>

#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/HtmlText.h"
#include "Platform/com/Vb.h"
#include "Platform/win/InstallRoot.h"
#include "Server/References/KxLocPODisp.h"
#include "Server/References/KxReq03.h"
#include "Testing/ProductTesting.h"
#include "Testing/Road/Road.h"

namespace kx::road {

using test::make;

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

bool Road::mailOrder(std::int32_t poId, const std::string& supplierAddress) {
    const std::string document = orderDocument(poId), number = orderNumber(poId);
    if (document.empty()) {
        lastFailure_ = "mail: no order " + std::to_string(poId);
        return false;
    }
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
        lastFailure_ = "mail: not sent (see the event log)";
        return false;
    });
}

std::string Road::printOrder(std::int32_t poId) {
    const std::string document = orderDocument(poId);
    if (document.empty()) {
        lastFailure_ = "print: no order " + std::to_string(poId);
        return "";
    }
    return onDispatcherThread([&] {
        const ObjectPtr printer = createObject("KxLocPODisp.IEPrint");
        if (queryInterface<IIEPrint>(printer)->PrintXMLString(document, orderStyleSheet()))
            return vb::CStr(getProperty(printer, "PrintedFile"));
        lastFailure_ = "print: not printed (see the event log)";
        return std::string();
    });
}

}  // namespace kx::road
