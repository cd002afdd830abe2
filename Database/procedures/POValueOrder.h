// The order of the values the purchase-order writing procedures take, each named by the column it
// writes (and, in the order component, by the record property it comes from): the component and the
// procedures read the same list, so the two ends cannot drift apart.
#pragma once

#include <string_view>

#include "Platform/com/Vb.h"

namespace kx::db {

// Whether a status a save sends differs from the one stored (Null, Empty and 0 alike: a record reads a missing
// status as 0). The writers that carry a status they do not decide refuse a different one.
inline bool statusDiffers(const Variant& sent, const Variant& stored) {
    const auto id = [](const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : vb::CLng(v); };
    return id(sent) != id(stored);
}

// The status columns of an order or its line: written by the workflows alone, never by a header's or a line's
// save.
inline bool isStatusColumn(std::string_view column) {
    return column == "POStatusID" || column == "POStatusDate" || column == "ReceiveStatusID";
}

// The totals of an order's header: its lines' sums, never a header save's values (EditableOrder.h).
inline bool isTotalColumn(std::string_view column) {
    return column == "SubTotal" || column == "TotalSalesTaxAmt" || column == "TotalAmtDue";
}

// "PO_Upd": the header values after the order id.
inline constexpr const char* kPOUpdatedHeader[] = {"BorgID",
                                                   "PONum",
                                                   "POName",
                                                   "POStatusID",
                                                   "POStatusDate",
                                                   "ReceiveStatusID",
                                                   "PurchaserID",
                                                   "PurchaserContactName",
                                                   "PurchaserTelephone",
                                                   "PurchaserFax",
                                                   "PurchaserEmail",
                                                   "SubmitterID",
                                                   "SubmitterName",
                                                   "OrderedOnDate",
                                                   "SupplierID",
                                                   "AcctNum",
                                                   "SubTotal",
                                                   "SalesTaxPct",
                                                   "TotalSalesTaxAmt",
                                                   "TotalAmtDue",
                                                   "CurrencyCode",
                                                   "PaymentMethodID",
                                                   "DispatchID",
                                                   "BillToID",
                                                   "BillToContactName",
                                                   "BillToTelephone",
                                                   "BillToFax",
                                                   "BillToEmail",
                                                   "ShipToID",
                                                   "ShipToContactName",
                                                   "ShipToTelephone",
                                                   "ShipToFax",
                                                   "ShipToEmail",
                                                   "RefNum",
                                                   "InvoiceNum",
                                                   "UserDefined1",
                                                   "UserDefined2",
                                                   "UserDefined3",
                                                   "UserDefined4",
                                                   "UserDefined5"};

// "POItem_Ins": the line values after the order id.
inline constexpr const char* kPOInsertedLine[] = {"PartID",
                                                  "PartDesc",
                                                  "BuyerPartNum",
                                                  "SupplierID",
                                                  "SupplierPartNum",
                                                  "SupplierPartNumExt",
                                                  "MfrName",
                                                  "UOMID",
                                                  "OrderQty",
                                                  "BackOrderQty",
                                                  "UnitPrice",
                                                  "Taxable",
                                                  "ActualPrice",
                                                  "CurrencyCode",
                                                  "DeliverByDate",
                                                  "ShipMethodID",
                                                  "ShipFOB",
                                                  "ShipInstructions",
                                                  "SpecialInstructions",
                                                  "UserDefined1",
                                                  "UserDefined2",
                                                  "UserDefined3",
                                                  "UserDefined4",
                                                  "UserDefined5"};

// "POItem_Upd": the line values after the order id and the line number.
inline constexpr const char* kPOUpdatedLine[] = {"POStatusID",
                                                 "POStatusDate",
                                                 "AdHocFlag",
                                                 "PartID",
                                                 "PartDesc",
                                                 "BuyerPartNum",
                                                 "SupplierID",
                                                 "SupplierPartNum",
                                                 "SupplierPartNumExt",
                                                 "MfrName",
                                                 "UOMID",
                                                 "OrderQty",
                                                 "BackOrderQty",
                                                 "UnitPrice",
                                                 "Taxable",
                                                 "SalesTaxAmt",
                                                 "ActualPrice",
                                                 "CurrencyCode",
                                                 "DeliverByDate",
                                                 "ShipMethodID",
                                                 "ShipFOB",
                                                 "ShipInstructions",
                                                 "SpecialInstructions",
                                                 "UserDefined1",
                                                 "UserDefined2",
                                                 "UserDefined3",
                                                 "UserDefined4",
                                                 "UserDefined5"};

}  // namespace kx::db
