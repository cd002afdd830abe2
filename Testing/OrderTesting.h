// The order tests' fixture, on the requisition tests' one (the demonstration organization, its user
// with every privilege at scope 1, a clerk at scope 0): two suppliers, a requisition with lines for
// both, and its conversion into orders through the conversion procedure.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Server/References/KxPO03.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {

class OrderTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO Supplier (Code, Name) VALUES ('ACME', 'Acme Paper')");
        sql("INSERT INTO Supplier (Code, Name) VALUES ('BOLT', 'Bolt Tools')");
        acme_ = number("SELECT SupplierID FROM Supplier WHERE Code = 'ACME'");
        bolt_ = number("SELECT SupplierID FROM Supplier WHERE Code = 'BOLT'");
        for (const char* code : {"pop", "poe", "poc"})
            Privileges(db().connectionString()).grant(clerk_, root_, code, 0);
    }

    // A line for the supplier: quantity, unit price and tax as text numbers.
    void supplierLine(std::int32_t req, std::int32_t line, std::int32_t supplier, const std::string& qty,
                      const std::string& price, const std::string& tax = "0", bool adHoc = false) {
        sql("INSERT INTO ReqItem (ReqID, LineNum, PartDesc, SupplierID, SupplierPartNum, OrderQty, UnitPrice, "
            "SalesTaxAmt, CurrencyCode, AdHocFlag) VALUES (?, ?, ?, ?, ?, CAST(? AS NUMERIC(19,4)), "
            "CAST(? AS NUMERIC(19,4)), CAST(? AS NUMERIC(19,4)), 'USD', ?)",
            {Variant(req), Variant(line), Variant("Part " + std::to_string(line)), Variant(supplier),
             Variant("SP-" + std::to_string(line)), Variant(qty), Variant(price), Variant(tax), Variant(adHoc)});
    }
    // A requisition of the user with three lines: two for Acme, one for Bolt.
    std::int32_t twoSupplierReq(std::int32_t user) {
        const std::int32_t req = newReq(user, root_, "Supplies");
        supplierLine(req, 1, acme_, "2", "4.5", "0.9");
        supplierLine(req, 2, bolt_, "1", "100", "8");
        supplierLine(req, 3, acme_, "10", "0.25");
        return req;
    }
    // Runs the conversion procedure as the session's user, the requisition marked submitted first as
    // submission marks it; False with the executor's error in `error`.
    bool convert(std::int32_t req, std::int32_t& orders, std::string* error = nullptr) {
        sql("UPDATE Req SET ReqStatusID = 7 WHERE ReqID = ? AND ReqStatusID = -1", {Variant(req)});
        const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(db().connectionString());
        ParamArray values{{Variant(req), Variant(demo_), Variant(root_), Variant(0)}};
        const bool ran = data->SqlExecSpOut("PO_Ins_ReqToPo", values);
        if (ran) orders = vb::CLng(values.items[3]);
        else if (error) *error = data->Error()->Description();
        return ran;
    }
    std::int32_t orderOf(std::int32_t req, std::int32_t supplier) {
        return number("SELECT POID FROM PO WHERE ReqID = ? AND SupplierID = ?", {Variant(req), Variant(supplier)});
    }
    // The user's order to Acme (lines 1 and 2), converted from a new two-supplier requisition whose id
    // goes to `req`.
    std::int32_t acmeOrder(std::int32_t user, std::int32_t& req) {
        req = twoSupplierReq(user);
        std::int32_t orders = 0;
        EXPECT_TRUE(convert(req, orders));
        return orderOf(req, acme_);
    }
    std::shared_ptr<IPurchaseOrder> purchaseOrder() { return make<IPurchaseOrder>("KxPO03.PurchaseOrder"); }
    // The order in a status (its lines with it) and a receive status, with a receipt of the user's stored
    // against it or none.
    void putOrder(std::int32_t po, std::int32_t status, std::int32_t received, bool receipt) {
        sql("UPDATE PO SET POStatusID = ?, ReceiveStatusID = ? WHERE POID = ?",
            {Variant(status), Variant(received), Variant(po)});
        sql("UPDATE POItem SET POStatusID = ? WHERE POID = ?", {Variant(status), Variant(po)});
        sql("DELETE FROM Receipt WHERE DocID = ?", {Variant(po)});
        if (receipt)
            sql("INSERT INTO Receipt (DocID, DocType, BorgID, SysUserID, CreateDate) VALUES (?, 2, ?, ?, "
                "CURRENT_TIMESTAMP)",
                {Variant(po), Variant(root_), Variant(demo_)});
    }

    std::int32_t acme_ = 0, bolt_ = 0;
};

}  // namespace kx::test
