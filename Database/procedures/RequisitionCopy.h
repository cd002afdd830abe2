// Copying a requisition: what "Req_Cpy" and the favourite templates share.
#pragma once
#include <cstdint>
#include <string>

#include "Database/procedures/LineFigures.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/win/Guid.h"

namespace kx::db {

// The columns a copied requisition line takes over as they are: a copy and a template alike.
inline constexpr const char* kCopiedLineColumns =
    "AdHocFlag, PartID, PartDesc, BuyerPartNum, SupplierID, SupplierPartNum, SupplierPartNumExt, MfrID, MfrName, "
    "UOMID, CommodityID, CommodityAlias, OrderQty, UnitPrice, Taxable, SalesTaxPct, SalesTaxAmt, ActualPrice, "
    "CurrencyCode, PaymentMethodID, DeliverByDate, BillToID, BillToContactName, BillToContactLocation, "
    "BillToTelephone, BillToFax, BillToEmail, ShipToID, ShipToContactName, ShipToContactLocation, ShipToTelephone, "
    "ShipToFax, ShipToEmail, ShipMethodID, ShipFOB, ShipInstructions, SpecialInstructions, AssetMgtID, "
    "AssetProfileID, CapFlag, UserDefined1, UserDefined2, SmartFormID, CostCenterID";

// The lines a copy takes, of the source whose key is the first value: special-request lines (AdHocFlag) only when
// the second value, the copier's @SpecialReq, is true. An order's copy into a requisition takes them the same way.
inline constexpr const char* kCopiedLinesOf = "? AND (CAST(? AS BOOLEAN) OR AdHocFlag = FALSE)";

struct RequisitionCopy {
    Variant id;          // the new requisition
    std::int64_t lines;  // the lines it took over
};

// A new requisition under `status` from the requisition (the first value), named @ReqName, for user @UserID in
// organization @BorgID, with the source's justification and user fields and its lines; special-request lines
// (AdHocFlag) only when @SpecialReq is true. Both copy procedures take these arguments in this order. A line to
// copy holding a figure below zero (stored before the rule held) refuses the copy (11360, LineFigures.h).
inline RequisitionCopy copyRequisition(ado::ProcedureCall& call, std::int32_t status) {
    const ado::ResultSet from = call.session().query(
        "SELECT Justification, UserDefined1, UserDefined2, UserDefined3, UserDefined4, UserDefined5 FROM Req "
        "WHERE ReqID = ?",
        {call.arg(0)});
    if (!from.isRowSet() || from.rowSet->rows.empty()) call.raise("No requisition " + vb::CStr(call.arg(0)));
    const std::string copied = std::string("ReqID = ") + kCopiedLinesOf;
    const Variant special(vb::CBool(call.arg(4)));
    if (const auto found = firstBelowZero(call, kReqLineFigures, "ReqItem", copied, {call.arg(0), special}))
        refuseBelowZero(call, *found, kReqLineBelowZero, kReqLineBelowZeroText);
    const auto& row = from.rowSet->rows[0];
    const Date now = call.now();
    const Variant id = call.session().scalar(
        "INSERT INTO Req (BorgID, ReqName, ReqStatusID, ReqStatusDate, RequisitionerID, SubmitterID, CreateDate, "
        "Justification, UserDefined1, UserDefined2, UserDefined3, UserDefined4, UserDefined5, ReqGUID) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ReqID",
        {call.arg(2), call.arg(1), Variant(status), Variant(now), call.arg(3), call.arg(3), Variant(now), row[0],
         row[1], row[2], row[3], row[4], row[5], Variant(win::Guid::create())});
    call.execute("UPDATE Req SET ReqNum = ? WHERE ReqID = ?", {Variant(vb::CStr(id)), id});
    const std::string columns = kCopiedLineColumns;
    const std::int64_t lines =
        call.execute("INSERT INTO ReqItem (ReqID, LineNum, ReqStatusID, ReqStatusDate, " + columns +
                         ") SELECT ?, LineNum, ?, ?, " + columns + " FROM ReqItem WHERE " + copied,
                     {id, Variant(status), Variant(now), call.arg(0), special});
    return {id, lines};
}

}  // namespace kx::db
