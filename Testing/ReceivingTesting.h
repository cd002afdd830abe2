// The receiving tests' fixture, on the order tests' one: the demonstration user receives (seeded "pov",
// scope 1), the clerk receives only their own orders (scope 0). An order sent to Acme has two lines:
// 2 and 10 ordered. Helpers fill the templates and submit them as a page would.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxRcv03.h"
#include "Testing/OrderTesting.h"
#include "Testing/ProcedureDoubles.h"

namespace kx::test {

inline const std::string kDemoGuid = "AAAAAAAA-0000-0000-0000-0000000000A1";
inline const std::string kClerkGuid = "CCCCCCCC-0000-0000-0000-0000000000C1";

class ReceivingTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        if (IsSkipped()) return;
        Privileges(db().connectionString()).grant(clerk_, root_, "pov", 0);
        demoSession_ = signedIn(demo_, kDemoGuid);
    }

    // An order of the user to Acme, sent (open for receiving): lines 1 (2 ordered) and 2 (10 ordered).
    std::int32_t sentOrder(std::int32_t user = 0) {
        std::int32_t req = 0;
        const std::int32_t po = acmeOrder(user ? user : demo_, req);
        sql("UPDATE PO SET POStatusID = 2 WHERE POID = ?", {Variant(po)});
        return po;
    }
    static Variant parms(const VariantList& values) { return Variant(SafeArray::ofVariants(values)); }
    std::shared_ptr<IReceipt> receipt() { return make<IReceipt>("KxRcv03.POReceipt"); }

    // The two templates of the order, the lines' received quantities set in line order (the packing
    // slip's alike, but 0 for a correction below zero, as the page takes no packing slip below zero); Null
    // stands for a value the page left out.
    struct Filled {
        std::shared_ptr<ado::Recordset> header, lines;
    };
    Filled filled(const std::shared_ptr<IKxSession>& s, std::int32_t po, const VariantList& received) {
        const auto r = receipt();
        Filled f{r->GetReceiptHdr(s, parms({Variant(po)})), r->GetReceiptItems(s, parms({Variant(po)}))};
        EXPECT_TRUE(f.header && f.lines) << failure(*r);
        if (!f.lines) return f;
        for (const Variant& qty : received) {
            f.lines->setCollect(Variant("ReceivedQty"), qty);
            const bool correction = !qty.isNull() && vb::IsNumeric(qty) && vb::CDbl(qty) < 0;
            f.lines->setCollect(Variant("PackingSlipQty"), correction ? Variant(Decimal()) : qty);
            f.lines->MoveNext();
        }
        return f;
    }
    // Submits the templates with the quantities; the new receipt's id, 0 on failure (`r` keeps it).
    std::int32_t receive(const std::shared_ptr<IKxSession>& s, std::int32_t po, const VariantList& received,
                         std::shared_ptr<IReceipt> r = nullptr) {
        if (!r) r = receipt();
        const Filled f = filled(s, po, received);
        return r->SubmitReceipt(s, f.header, f.lines, parms({}));
    }
    static Variant qty(const std::string& text) { return Variant(vb::CDec(Variant(text))); }

    // The lines' received-to-date quantities as text, in line order.
    std::vector<std::string> receivedToDate(std::int32_t po) {
        std::vector<std::string> result;
        const auto rows = receipt()->GetDocItemsList(demoSession_, parms({Variant(po)}));
        for (; rows && !rows->Eof(); rows->MoveNext())
            result.push_back(vb::CStr(rows->Collect(Variant("ReceivedToDateQty"))));
        return result;
    }
    std::int32_t receiveStatus(std::int32_t po) {
        return number("SELECT COALESCE(ReceiveStatusID, 0) FROM PO WHERE POID = ?", {Variant(po)});
    }
    std::int32_t receipts(std::int32_t po) {
        return number("SELECT COUNT(*) FROM Receipt WHERE DocID = ?", {Variant(po)});
    }
    std::int32_t receiptLines() { return number("SELECT COUNT(*) FROM ReceiptItem"); }

    std::shared_ptr<IKxSession> demoSession_;
};

}  // namespace kx::test
