#include "Server/KxClassFactory/OwnComponents.h"

#include <map>

#include "Platform/com/VbString.h"

namespace kx::classfactory {
namespace {

using ListedClass = OwnComponents::ListedClass;

// A class written "Class:Interface" has an interface not named "I" + its name.
const std::map<std::string, std::vector<std::string>>& table() {
    static const std::map<std::string, std::vector<std::string>> classes = {
        {"KxAttach", {"POAttachment", "POItemAttachment", "ReqAttachment", "ReqItemAttachment"}},
        {"KxCat", {"Commodity", "CommodityImpl", "PartSearch"}},
        {"KxCom",
         {"AccountAssignment",
          "Address",
          "BillTo",
          "Borg",
          "CostCenter",
          "CurrencyCodes",
          "Dispatch:Dispatch",
          "InternalOrder",
          "Locale",
          "Mfr",
          "OrderStatus",
          "PaymentMethod",
          "PaymentTerms",
          "PaymentType",
          "Plant",
          "POStatus",
          "Project",
          "ReceiptItemStatus",
          "ReceiveStatus",
          "ReconcileStatus",
          "ReqStatus",
          "ShipMethod",
          "ShipTo",
          "SupplierView",
          "SysUser",
          "TimeZone",
          "Tolerance",
          "UOM",
          "UserPaymentMethod",
          "UserPrivilege"}},
        {"KxPO", {"POCostDistrib", "POCostDistribs", "POHeader", "POItem", "POItems", "POLog", "PurchaseOrder"}},
        {"KxRcv", {"POReceipt:IReceipt"}},
        {"KxRecPO", {"ReconcileHeader", "ReconcileItem", "ReconcileItems", "ReconcileOrder"}},
        {"KxReport",
         {"AR_PO:IARPO", "AR_POByBorg:IARPOByBorg", "AR_POByCommodity:IARPOByCommodity", "AR_POReceipts:IARPOReceipts",
          "AR_PrivByBorg:IARPrivByBorg", "AR_Req:IARReq", "Report", "ReportParam"}},
        {"KxReq",
         {"FavoriteItems", "ReqCostAllocation", "ReqCostAllocations", "ReqCostDistrib", "ReqCostDistribs", "ReqHeader",
          "ReqItem", "ReqItems", "ReqLog", "Requisition", "Tax", "Templates"}},
        {"KxSF", {"SFormReqItem"}},
        {"KxUtility",
         {"AppIni", "KxError", "KxErrors", "KxSession", "CDataAccess", "CursorDataAccess", "DataSource", "MDataAccess",
          "NTLog", "RSUtil", "UserGUID", "Utils"}},
        {"KxWF",
         {"Approval", "ApprovalItem", "ApprovalItems", "ApprovalReview", "Approvals", "BorgApprovalTemplate",
          "BorgApprovalTemplates", "BorgDelegation", "Diagram", "EmailNotifier", "Workflow",
          "BorgSpecialApprover:ITriggerInterface", "BorgCommodityApprover:ITriggerInterface",
          "BorgCostCenterApprover:ITriggerInterface", "BorgReqTotalApprover:ITriggerInterface",
          "BorgSupplierApprover:ITriggerInterface", "BorgUserApprover:ITriggerInterface"}},
    };
    return classes;
}

ListedClass listed(const std::string& entry) {
    const auto colon = entry.find(':');
    if (colon == std::string::npos) return {entry, "I" + entry};
    return {entry.substr(0, colon), entry.substr(colon + 1)};
}

// Upper-cased component -> its listed classes.
const std::map<std::string, std::vector<ListedClass>>& byComponent() {
    static const auto components = [] {
        std::map<std::string, std::vector<ListedClass>> result;
        for (const auto& [component, entries] : table())
            for (const auto& entry : entries) result[vb::UCase(component)].push_back(listed(entry));
        return result;
    }();
    return components;
}

}  // namespace

bool OwnComponents::contains(std::string_view component) { return byComponent().count(vb::UCase(component)) != 0; }

std::string OwnComponents::standardInterface(std::string_view component, std::string_view className) {
    const std::string wanted = vb::UCase(className);
    for (const auto& c : classes(component))
        if (vb::UCase(c.name) == wanted) return c.interfaceName;
    return "";
}

const std::vector<OwnComponents::ListedClass>& OwnComponents::classes(std::string_view component) {
    static const std::vector<ListedClass> none;
    const auto it = byComponent().find(vb::UCase(component));
    return it == byComponent().end() ? none : it->second;
}

std::vector<std::string> OwnComponents::names() {
    std::vector<std::string> result;
    for (const auto& entry : table()) result.push_back(entry.first);
    return result;
}

}  // namespace kx::classfactory
