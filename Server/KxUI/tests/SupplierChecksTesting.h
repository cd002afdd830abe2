// The supplier checks' fixture, on the requisition facade tests' one: the host serves the test database
// as tenant 1 (the sessions' tenant), so the connector stand-in answers from it; the demonstration
// organization is known as "Demonstration Organization Inc." at the seeded paper supplier, which answers
// for "A4-500" (5.25, 900 available) and "NOTE_A5" (2.95, 350). The connector's record starts empty.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Outside/KxSecurity/TenantList.h"
#include "Outside/KxSupplier/ConnectorRecord.h"
#include "Outside/KxSupplier/SupplierConnector.h"
#include "Platform/ado/AdoEnums.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxUI/UITools.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {

// A connector that runs `during` while a price question is being put, then answers as the stand-in does:
// what another session saves meanwhile.
class ConnectorWithInterruption : public supplier::SupplierConnector {
public:
    bool QueryPriceAvailability(std::int32_t EBOID, std::int32_t BorgID, Variant& SupplierID, Variant& CustomerAccount,
                                const std::string& CurrencyCode, Variant& RequestTime, const Variant& Requests,
                                Variant& WaitLimit, const std::string& Reference, const ObjectPtr& ErrorInfo) override {
        if (during) during();
        return SupplierConnector::QueryPriceAvailability(EBOID, BorgID, SupplierID, CustomerAccount, CurrencyCode,
                                                         RequestTime, Requests, WaitLimit, Reference, ErrorInfo);
    }
    bool QueryOrderStatus(std::int32_t EBOID, std::int32_t BorgID, std::int32_t SupplierID, const Variant& Requests,
                          Variant& WaitLimit, const std::string& Reference, const ObjectPtr& ErrorInfo) override {
        if (during) during();
        return SupplierConnector::QueryOrderStatus(EBOID, BorgID, SupplierID, Requests, WaitLimit, Reference,
                                                   ErrorInfo);
    }
    std::function<void()> during;
};

class SupplierChecksTest : public RequisitionFacadeTest {
protected:
    void SetUp() override {
        RequisitionFacadeTest::SetUp();
        if (IsSkipped()) return;
        security::TenantList::addTenant(1, "Test tenant", db().connectionString());
        supplier::ConnectorRecord().Clear();
    }

    // The page's call made while another session holds an uncommitted write, committed a moment after the
    // call began, so the call meets the other session's lock; answers the call's result.
    bool whileAnotherSessionWrites(const std::string& statement, const VariantList& params,
                                   const std::function<bool()>& call) {
        const auto other = db().connect();
        auto& writing = other->session();
        writing.begin(ado::adXactReadCommitted);
        writing.execute(statement, params);
        bool answered = false;
        std::thread page([&] { answered = call(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writing.commit();
        page.join();
        return answered;
    }

    // A line of the requisition for the supplier's part: 2 ordered at 4.5 in the currency.
    void partLine(std::int32_t req, std::int32_t line, std::int32_t supplier, const std::string& part,
                  const std::string& currency = "USD") {
        sql("INSERT INTO ReqItem (ReqID, LineNum, PartDesc, SupplierID, SupplierPartNum, SupplierPartNumExt, UOMID, "
            "OrderQty, UnitPrice, ActualPrice, CurrencyCode) VALUES (?, ?, 'Paper', ?, ?, ' 01 ', 'EA ', 2, 4.5, 4.5, "
            "?)",
            {Variant(req), Variant(line), Variant(supplier), Variant(" " + part + " "), Variant(currency)});
    }
    // A line's stored unit and actual price, "4.5/4.5".
    std::string prices(std::int32_t req, std::int32_t line) {
        return vb::CStr(scalar("SELECT UnitPrice FROM ReqItem WHERE ReqID = ? AND LineNum = ?",
                               {Variant(req), Variant(line)})) +
               "/" +
               vb::CStr(scalar("SELECT ActualPrice FROM ReqItem WHERE ReqID = ? AND LineNum = ?",
                               {Variant(req), Variant(line)}));
    }
    static std::vector<std::string> asked() { return supplier::ConnectorRecord().entries(); }
    // The questions put, without their lines.
    static std::vector<std::string> questions() {
        std::vector<std::string> result;
        for (const auto& e : asked())
            if (e.starts_with("Query")) result.push_back(e);
        return result;
    }
    // One column of vQCValues as text: "price quantity answered".
    static std::string column(const Variant& values, std::int32_t j) {
        const SafeArray& a = values.array();
        return vb::CStr(a.at(0, j)) + " " + vb::CStr(a.at(1, j)) + " " + vb::CStr(a.at(2, j));
    }
    // An order of the demonstration user to the paper supplier ("PO-1", "PO-2" ..., account "ACC-PAPER", in the status
    // given) with a line per part (3 ordered at 4.5) and an open reconciliation of them, 2 shipped.
    std::int32_t paperOrder(std::int32_t status, const std::vector<std::string>& parts) {
        sql("INSERT INTO PO (BorgID, PONum, POStatusID, PurchaserID, SupplierID, CreateDate, OrderedOnDate, AcctNum, "
            "CurrencyCode) VALUES (?, ?, ?, ?, ?, ?, ?, 'ACC-PAPER', 'USD')",
            {Variant(root_), Variant("PO-" + std::to_string(++orders_)), Variant(status), Variant(demo_),
             Variant(paper_), Variant(Date{46027.5}), Variant(Date{46027.5})});
        const std::int32_t po = number("SELECT MAX(POID) FROM PO");
        sql("INSERT INTO ReconcilePO (POID) VALUES (?)", {Variant(po)});
        std::int32_t line = 0;
        for (const std::string& part : parts) {
            ++line;
            sql("INSERT INTO POItem (POID, LineNum, SupplierID, SupplierPartNum, SupplierPartNumExt, UOMID, OrderQty, "
                "UnitPrice, ActualPrice) VALUES (?, ?, ?, ?, '01', 'EA', 3, 4.5, 4.5)",
                {Variant(po), Variant(line), Variant(paper_), Variant(part)});
            sql("INSERT INTO ReconcilePOItem (POID, LineNum, UOMID, OrderQty, ShippedQty, BackOrderQty, InStockQty, "
                "ActualPrice) VALUES (?, ?, 'EA', 3, 2, 1, 0, 4.5)",
                {Variant(po), Variant(line)});
        }
        return po;
    }
    // What the paper supplier answers: a status code, or False with its failure texts.
    void paperAnswers(const std::string& statusCode) {
        sql("UPDATE SupplierConnector SET StatusCode = ? WHERE SupplierID = ?", {Variant(statusCode), Variant(paper_)});
    }
    void paperFails(const std::string& description, const std::string& source) {
        sql("UPDATE SupplierConnector SET Answers = FALSE, ErrorDescription = ?, ErrorSource = ? WHERE SupplierID = ?",
            {Variant(description), Variant(source), Variant(paper_)});
    }
    // Users of the organization for the orders' access tables: one who may only read orders, one who may
    // edit them, and one who may edit only their own (scope 0).
    struct OrderUsers {
        std::int32_t reader, editor, own;
    };
    OrderUsers orderUsers() {
        return {addUser("reader", "Rita Reader", root_, {"pop"}, 1),
                addUser("editor", "Eddie Editor", root_, {"pop", "poe"}, 1),
                addUser("own", "Otto Own", root_, {"pop", "poe"}, 0)};
    }
    std::int32_t statusOf(std::int32_t po) { return number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po)}); }
    // A reconciliation line's price and stock, "5.25 900".
    std::string reconciled(std::int32_t po, std::int32_t line) {
        return vb::CStr(scalar("SELECT ActualPrice FROM ReconcilePOItem WHERE POID = ? AND LineNum = ?",
                               {Variant(po), Variant(line)})) +
               " " +
               vb::CStr(scalar("SELECT InStockQty FROM ReconcilePOItem WHERE POID = ? AND LineNum = ?",
                               {Variant(po), Variant(line)}));
    }

    std::string toolsFailure() const { return recorded(tools_->Error()); }

    std::shared_ptr<ui::UITools> tools_ = facade<ui::UITools>("KxUI03.UITools");
    std::int32_t orders_ = 0;
};

}  // namespace kx::test
