// The order-response tests' fixture, on the order tests' one: the demonstration user's order for Acme
// (line 1: 2 at 4.50, line 2: 10 at 0.25) and supplier responses to it, made as the reader makes them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/win/ProfileFile.h"
#include "Server/KxPOResDeserializer/POResponseHeader.h"
#include "Server/KxPOResDeserializer/POResponseItems.h"
#include "Testing/OrderTesting.h"
#include "Testing/RecordingTrace.h"
#include "Testing/ScopedClass.h"

namespace kx::test {

// One response line as a supplier writes it.
struct ResponseLine {
    std::string line;
    double orderQty = 0;
    double variance = 0;
    double price = 0;
    std::string priceError = "", availabilityError = "", note = "", uom = "";
};

class ResponseTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        if (IsSkipped()) return;
        po_ = acmeOrder(demo_, req_);
        demo = signedIn(demo_, "AAAAAAAA-0000-0000-0000-0000000000A1");
        service_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'ordersvc'");
        // The host serves this database as tenant 1.
        win::ProfileFile((home() / "tenants.ini").string())
            .writeString("1", "ConnectionString", db().connectionString());
    }

    static std::shared_ptr<poresdeserializer::POResponseHeader> header(const std::string& status,
                                                                       const std::string& note = "",
                                                                       const std::string& reference = "S-77") {
        auto h = std::make_shared<poresdeserializer::POResponseHeader>();
        h->let("Status", Variant(status));
        h->let("SupplierNote", Variant(note));
        h->let("SupplierReferenceNumber", Variant(reference));
        h->let("CurrencyCode", Variant("USD"));
        return h;
    }
    static std::shared_ptr<poresdeserializer::POResponseItems> lines(const std::vector<ResponseLine>& given) {
        auto items = std::make_shared<poresdeserializer::POResponseItems>();
        for (const ResponseLine& l : given) {
            const auto item = items->Add();
            item->let("LineItemNum", Variant(l.line));
            item->let("OrderQty", Variant(l.orderQty));
            item->let("VarianceQty", Variant(l.variance));
            item->let("SupplierUnitPrice", Variant(l.price));
            item->let("PriceError", Variant(l.priceError));
            item->let("AvailabilityError", Variant(l.availabilityError));
            item->let("SuppplierNote", Variant(l.note));
            item->let("UOMCode", Variant(l.uom));
        }
        return items;
    }
    // The first value of a query as text ("" for no row or Null).
    std::string value(const std::string& query, const VariantList& params = {}) {
        const auto rows = db().connect()->session().query(query, params);
        if (!rows.isRowSet() || rows.rowSet->rows.empty() || rows.rowSet->rows[0][0].isNull()) return "";
        return vb::CStr(rows.rowSet->rows[0][0]);
    }
    std::string orderStatus() {
        return value("SELECT s.VelmoraCode FROM PO p JOIN POStatus s ON s.POStatusID = p.POStatusID WHERE p.POID = ?",
                     {Variant(po_)});
    }
    // The order's log comments from the response processing, in order, from the one at `from` on,
    // joined by " | ".
    std::string logOf(std::size_t from = 0) {
        const auto rows = db().connect()->session().query(
            "SELECT Comment FROM POLog WHERE POID = ? AND Source = 'Reconcilation' ORDER BY POLogID", {Variant(po_)});
        std::string all;
        for (std::size_t i = from; i < rows.rowSet->rows.size(); ++i)
            all += (all.empty() ? "" : " | ") + vb::CStr(rows.rowSet->rows[i][0]);
        return all;
    }
    std::size_t logCount() {
        return static_cast<std::size_t>(
            number("SELECT COUNT(*) FROM POLog WHERE POID = ? AND Source = 'Reconcilation'", {Variant(po_)}));
    }
    // A tolerance rule of the order's organization, for one commodity or (0) for every commodity, in
    // place of the one it had.
    void rule(std::int32_t commodity, std::int32_t tolerance) {
        sql("DELETE FROM BorgCommodityTolerance WHERE BorgID = ? AND COALESCE(CommodityID, 0) = ?",
            {Variant(root_), Variant(commodity)});
        sql("INSERT INTO BorgCommodityTolerance (BorgID, CommodityID, ToleranceID) VALUES (?, ?, ?)",
            {Variant(root_), commodity == 0 ? Variant::null() : Variant(commodity), Variant(tolerance)});
    }

    // How often the trace holds a message.
    std::size_t traced(const std::string& message) const {
        return static_cast<std::size_t>(std::count(trace_->messages.begin(), trace_->messages.end(), message));
    }

    std::int32_t req_ = 0, po_ = 0, service_ = 0;
    std::shared_ptr<IKxSession> demo;
    std::shared_ptr<RecordingTrace> trace_ = std::make_shared<RecordingTrace>();
    ScopedClass traceClass_ = ScopedClass::instance("KxTraceLog.KxPOTrace", trace_);
};

}  // namespace kx::test
