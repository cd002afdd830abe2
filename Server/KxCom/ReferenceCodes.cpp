// The reference classes that are their table entries: the text-keyed cost-object codes, locales and
// time zones, the statuses, tolerances, payment terms and types, and dispatch methods. The classes with an
// operation of their own have files of their own.
#include "Server/KxCom/ReferenceFrame.h"

namespace kx::com {
namespace {

using enum FieldType;

// The two code-and-text pairs of a status row: the organization's own and the system's standard one.
std::vector<FieldSpec> codeRow(std::string key, FieldType keyType = Long) {
    return {{std::move(key), keyType}, {"BuyerCode"}, {"BuyerDesc"}, {"VelmoraCode"}, {"VelmoraDesc"}};
}

ReferenceSpec textCodes(std::string name, bool hasClear) {
    return {.name = name,
            .fields = {{name + "ID"}, {"Description"}},
            .selectProcedure = name + "_Sel",
            .listProcedure = name + "_Lst",
            .hasClear = hasClear};
}

ReferenceSpec statusCodes(std::string name, Style style = Style::Frame) {
    return {.name = name,
            .fields = codeRow(name + "ID"),
            .selectProcedure = name + "_Sel",
            .listProcedure = name + "_Lst",
            .hasClear = true,
            .style = style,
            .interfaceLocations = style == Style::Frame};
}

ReferenceSpec listOnly(std::string name) { return {.name = name, .listProcedure = name + "_Lst"}; }

}  // namespace

const ReferenceSpec kAccountAssignment = textCodes("AccountAssignment", false);
const ReferenceSpec kInternalOrder = [] {
    auto spec = textCodes("InternalOrder", true);
    spec.plainLocations = {"Clear"};
    spec.clearLeavesSuccess = true;
    return spec;
}();
const ReferenceSpec kPlant = textCodes("Plant", true);
const ReferenceSpec kProject = textCodes("Project", true);
const ReferenceSpec kLocale = listOnly("Locale");
const ReferenceSpec kTimeZone = listOnly("TimeZone");
const ReferenceSpec kReqStatus = statusCodes("ReqStatus");
const ReferenceSpec kOrderStatus = statusCodes("OrderStatus", Style::Forwarding);
const ReferenceSpec kReceiveStatus = statusCodes("ReceiveStatus");
const ReferenceSpec kReconcileStatus = statusCodes("ReconcileStatus");
const ReferenceSpec kReceiptItemStatus{.name = "ReceiptItemStatus",
                                       .fields = {{"ReceiptItemStatusID", Long}, {"ReceiptStatusDesc"}},
                                       .selectProcedure = "ReceiptItemStatus_Sel",
                                       .listProcedure = "ReceiptItemStatus_Lst",
                                       .hasClear = true};
const ReferenceSpec kPaymentTerms = [] {
    auto spec = statusCodes("PaymentTerms");
    spec.fields.insert(spec.fields.end(), {{"DiscountPercent", Double},
                                           {"DiscountDaysDue", Long},
                                           {"DiscountTimeRef"},
                                           {"DiscountDueDate", Date},
                                           {"NetDaysDue", Long},
                                           {"NetTimeRef"}});
    return spec;
}();
const ReferenceSpec kPaymentType = [] {
    auto spec = statusCodes("PaymentType", Style::Forwarding);
    spec.fields.insert(spec.fields.end(), {{"IsCreditCard", Long}, {"KxPaymentTypeID", Long}});
    return spec;
}();
const ReferenceSpec kTolerance{.name = "Tolerance",
                               .fields = {{"ToleranceID", Long},
                                          {"ToleranceName"},
                                          {"UnitPriceType", Long},
                                          {"UnitPrice", Currency, false},
                                          {"UnitPriceMin", SingleInCurrency},
                                          {"UnitPriceMax", SingleInCurrency},
                                          {"OrderQtyType", Long},
                                          {"OrderQty", Decimal, false},
                                          {"OrderQtyMin", Decimal},
                                          {"OrderQtyMax", Decimal}},
                               .selectProcedure = "Tolerance_Sel",
                               .listProcedure = "Tolerance_Lst"};
const ReferenceSpec kDispatch = [] {
    auto spec = statusCodes("Dispatch", Style::Forwarding);
    spec.fields.front().type = Text;
    spec.hasClear = false;
    return spec;
}();

using AccountAssignment = Reference<IAccountAssignment, kAccountAssignment>;
using InternalOrder = Reference<IInternalOrder, kInternalOrder>;
using Plant = Reference<IPlant, kPlant>;
using Project = Reference<IProject, kProject>;
using Locale = Reference<ILocale, kLocale>;
using TimeZone = Reference<ITimeZone, kTimeZone>;
using ReqStatus = Reference<IReqStatus, kReqStatus>;
using OrderStatus = Reference<IOrderStatus, kOrderStatus>;
using ReceiptItemStatus = Reference<IReceiptItemStatus, kReceiptItemStatus>;
using ReceiveStatus = Reference<IReceiveStatus, kReceiveStatus>;
using ReconcileStatus = Reference<IReconcileStatus, kReconcileStatus>;
using PaymentTerms = Reference<IPaymentTerms, kPaymentTerms>;
using PaymentType = Reference<IPaymentType, kPaymentType>;
using Tolerance = Reference<ITolerance, kTolerance>;
using DispatchMethod = Reference<IDispatchMethod, kDispatch>;

KX_REGISTER_CLASS("KxCom03.AccountAssignment", AccountAssignment);
KX_REGISTER_CLASS("KxCom03.InternalOrder", InternalOrder);
KX_REGISTER_CLASS("KxCom03.Plant", Plant);
KX_REGISTER_CLASS("KxCom03.Project", Project);
KX_REGISTER_CLASS("KxCom03.Locale", Locale);
KX_REGISTER_CLASS("KxCom03.TimeZone", TimeZone);
KX_REGISTER_CLASS("KxCom03.ReqStatus", ReqStatus);
KX_REGISTER_CLASS("KxCom03.OrderStatus", OrderStatus);
KX_REGISTER_CLASS("KxCom03.ReceiptItemStatus", ReceiptItemStatus);
KX_REGISTER_CLASS("KxCom03.ReceiveStatus", ReceiveStatus);
KX_REGISTER_CLASS("KxCom03.ReconcileStatus", ReconcileStatus);
KX_REGISTER_CLASS("KxCom03.PaymentTerms", PaymentTerms);
KX_REGISTER_CLASS("KxCom03.PaymentType", PaymentType);
KX_REGISTER_CLASS("KxCom03.Tolerance", Tolerance);
KX_REGISTER_CLASS("KxCom03.Dispatch", DispatchMethod);

}  // namespace kx::com
