// Deleting requisition and order lines with what hangs on them. A new line takes its document's next
// number, so a line deleted from the end would hand its number, and with it its cost rows, attachments
// and smart-form values, to the next line added: the rows keyed by (document, LineNum) go with the line.
#pragma once
#include <string>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/com/Vb.h"

namespace kx::db {

// Deletes the lines that `where` (over ReqID and LineNum) selects, with their cost distributions,
// allocations, attachment records and smart-form values. Takes the requisition's key locks first, those of its cost
// rows included, so a deletion and a replacement of the same rows run one after the other.
inline std::int64_t deleteLines(ado::ProcedureCall& call, const Variant& reqId, const std::string& where,
                                const VariantList& values) {
    for (const char* scope : {"Requisition", "ReqCostDistrib", "ReqCostAlloc"}) call.lockKey(scope, vb::CLng(reqId));
    for (const char* table : {"ReqCostDistrib", "ReqCostAlloc", "ReqItemAttachment", "SmartFormReqItem"})
        call.execute(std::string("DELETE FROM ") + table + " WHERE " + where, values);
    return call.execute("DELETE FROM ReqItem WHERE " + where, values);
}

// Deletes the order lines that `where` (over POID and LineNum) selects, with their cost
// distributions, attachment records and smart-form values; answers the deleted lines' OrderQty,
// UnitPrice and SalesTaxAmt, what their order's totals counted of them.
inline ado::ResultSet deleteOrderLines(ado::ProcedureCall& call, const std::string& where, const VariantList& values) {
    for (const char* table : {"POCostDistrib", "POItemAttachment", "SmartFormPOItem"})
        call.execute(std::string("DELETE FROM ") + table + " WHERE " + where, values);
    return call.writeReturning("DELETE FROM POItem WHERE " + where + " RETURNING OrderQty, UnitPrice, SalesTaxAmt",
                               values);
}

}  // namespace kx::db
