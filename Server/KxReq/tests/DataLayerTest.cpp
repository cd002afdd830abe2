// The data layer's methods that the requisition's header, status, log and line deletion use: their
// outputs, their own refusals with where they are recorded, and what the procedures keep.
#include <gtest/gtest.h>

#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxReq/ReqAccess.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// Drives the requisition data layer directly against a test database, judging a call by its return
// value, its output arguments and the error it records, and where rows change by querying the
// tables themselves. SetUp gives each test a new requisition of the demonstration user and a
// session for that user; the tests then add lines, log entries, locks or orders as they need them.
// Steps inside a test build on one another, because the same requisition carries its status, lines
// and lock from step to step. Reordering them therefore changes the expected values.
class DataLayerTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        // A skip in the base SetUp ends only that function; without this check a requisition would
        // still be created for a skipped test.
        if (IsSkipped()) return;
        s_ = sessionOf(demo_, "");
        req_ = newReq(demo_, root_);
    }
    // Joins the remaining line numbers with commas in ascending order, such as "2,6", and gives
    // empty text when no line is left. It queries the table itself, so a wrong deletion cannot
    // hide behind ReqAccess.
    std::string lines() {
        std::string text;
        const auto found = db().connect()->session().query(
            "SELECT LineNum FROM ReqItem WHERE ReqID = ? ORDER BY LineNum", {Variant(req_)});
        for (const auto& row : found.rowSet->rows) text += (text.empty() ? "" : ",") + vb::CStr(row[0]);
        return text;
    }
    // Counts from the current row and leaves the recordset at its end, so columns have to be read
    // before the call. A null recordset counts as 0.
    static int rowCount(const std::shared_ptr<ado::Recordset>& rows) {
        int n = 0;
        for (; rows && !rows->Eof(); rows->MoveNext()) ++n;
        return n;
    }
    std::shared_ptr<IKxSession> s_;
    std::int32_t req_ = 0;
};

TEST_P(DataLayerTest, StatusNameAndLog) {
    newLine(req_, 1);
    newLine(req_, 2);
    req::ReqAccess data;
    // None of the expected values is 99, so an output that the call left unwritten would show.
    std::int32_t status = 99, count = 99, requisitioner = 99, borg = 99;
    ASSERT_TRUE(data.GetReqStatus(s_, req_, status, count, requisitioner, borg));
    EXPECT_EQ(std::vector<std::int32_t>({status, count, requisitioner, borg}),
              std::vector<std::int32_t>({-1, 2, demo_, root_}));

    ASSERT_TRUE(data.UpdateStatus(s_, req_, 3));
    ASSERT_TRUE(data.GetReqStatus(s_, req_, status, count, requisitioner, borg));
    EXPECT_EQ(status, 3);
    // The status reaches the lines as well as the header: both ReqItem rows now carry 3.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ReqStatusID = 3", {Variant(req_)}), 2);
    // An unknown requisition is no failure here. The output still held root_ from the call before,
    // so the 0 shows that it was written.
    ASSERT_TRUE(data.GetReqStatus(s_, 4242, status, count, requisitioner, borg));
    EXPECT_EQ(borg, 0) << "a requisition that is not there";

    // The missing requisition comes second, so the last error recorded is the refusal of
    // UpdateStatus that is examined after the loop.
    for (const auto& [ok, id] : {std::pair{true, req_}, std::pair{false, 4242}}) {
        EXPECT_EQ(data.UpdateReqName(s_, id, "Renamed"), ok) << id;
        EXPECT_EQ(data.UpdateStatus(s_, id, 4), ok) << id;
    }
    EXPECT_EQ(data.Error()->Location().rfind("ReqAccess::UpdateStatus ", 0), 0u) << data.Error()->Location();

    const auto entry = make<IReqLog>("KxReq03.ReqLog");
    entry->LetProperty("Source", Variant("Tour"));
    entry->LetProperty("Comment", Variant("entry"));
    // One entry object is logged three times with only its category changed: three rows without a
    // filter, one for "Problem", and none for "Other".
    for (const char* category : {"Submit", "Problem", "Submit"}) {
        entry->LetProperty("Category", Variant(category));
        ASSERT_TRUE(data.AddReqLog(sessionOf(demo_, ""), req_, entry)) << failure(data);
    }
    const auto all = data.GetReqLog(s_, req_, "");
    ASSERT_TRUE(all);
    // Read before rowCount, which moves the recordset past its last row.
    EXPECT_EQ(vb::CStr(all->Collect(Variant("UserName"))), "Demonstration User");
    EXPECT_EQ(rowCount(all), 3);
    EXPECT_EQ(rowCount(data.GetReqLog(s_, req_, "Problem")), 1);
    // A category without entries gives no recordset and error 11211, not an empty recordset.
    EXPECT_FALSE(data.GetReqLog(s_, req_, "Other"));
    EXPECT_EQ(failure(data), "11211 at [ReqAccess::GetReqLog ReqAccess::GetReqLog]");
    EXPECT_FALSE(data.UpdateHeader(s_, nullptr));
    EXPECT_EQ(failure(data), "11215 at [ReqAccess::UpdateHeader ReqAccess::UpdateHeader]");
}

TEST_P(DataLayerTest, DeletingLines) {
    for (int n = 1; n <= 6; ++n) newLine(req_, n);
    req::ReqAccess data;
    // Lines may be given as a number, as numeric text or as a comma-separated list: taking 3, then
    // 4, then 1 and 5 out of 1 to 6 leaves 2 and 6.
    ASSERT_TRUE(data.DeleteItems(s_, req_, Variant(3)));
    ASSERT_TRUE(data.DeleteItems(s_, req_, Variant("4")));
    ASSERT_TRUE(data.DeleteItems(s_, req_, Variant("1,5")));
    EXPECT_EQ(lines(), "2,6");
    ASSERT_TRUE(data.DeleteItems(s_, req_, Variant(SafeArray::ofVariants({Variant(2), Variant(6)}))));
    EXPECT_EQ(lines(), "");

    // One line is put back so that a refused deletion that removed something after all would be
    // noticed at the end.
    newLine(req_, 1);
    for (const Variant& none : {Variant(""), Variant::null()}) {
        EXPECT_FALSE(data.DeleteItems(s_, req_, none));
        EXPECT_EQ(failure(data), "11206 at [ReqAccess::DeleteItems ReqAccess::DeleteItems]");
    }
    EXPECT_FALSE(data.DeleteItems(s_, 0, Variant(1)));
    EXPECT_EQ(failure(data), "11206 at [ReqAccess::DeleteItems ReqAccess::DeleteItems]");
    EXPECT_FALSE(data.DeleteItems(s_, req_, Variant("1) OR (1=1"))) << "a list of anything but line numbers";
    EXPECT_EQ(lines(), "1");
}

TEST_P(DataLayerTest, CopyCancelAndDeleteOnLockedAndFreeRequisitions) {
    newLine(req_, 1);
    newLine(req_, 2);
    sql("UPDATE ReqItem SET AdHocFlag = TRUE WHERE ReqID = ? AND LineNum = 2", {Variant(req_)});
    req::ReqAccess data;
    struct Case {
        bool specialRequests;
        std::int32_t copied;
    };
    // The item count reports the source's two lines in both cases; the copied count is what
    // reached the new requisition, 1 without special requests and 2 with them.
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        std::int32_t newId = 0, items = 0, copied = 0;
        ASSERT_TRUE(data.Copy(s_, req_, "Copy", c.specialRequests, newId, items, copied)) << failure(data);
        EXPECT_GT(newId, req_);
        EXPECT_EQ(items, 2);
        EXPECT_EQ(copied, c.copied);
        EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ?", {Variant(newId)}), c.copied);
        EXPECT_EQ(number("SELECT RequisitionerID FROM Req WHERE ReqID = ?", {Variant(newId)}), demo_);
    }
    // A refused copy leaves its outputs alone, so the caller's -5 survives in all three.
    std::int32_t newId = -5, items = -5, copied = -5;
    EXPECT_FALSE(data.Copy(s_, 4242, "Copy", true, newId, items, copied));
    EXPECT_EQ(std::vector<std::int32_t>({newId, items, copied}), std::vector<std::int32_t>({-5, -5, -5}));

    // Another user's signed-in session holds the lock: neither cancel nor delete goes through.
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES ('CCCCCCCC-0000-0000-0000-000000000001', ?)",
        {Variant(clerk_)});
    // The GUID has to match the UserSession row just inserted, since the lock counts only while
    // its session exists.
    sql("UPDATE Req SET LockUserID = ?, LockGUID = 'CCCCCCCC-0000-0000-0000-000000000001' WHERE ReqID = ?",
        {Variant(clerk_), Variant(req_)});
    EXPECT_FALSE(data.Cancel(s_, req_));
    EXPECT_FALSE(data.Delete(s_, req_));
    EXPECT_EQ(data.Error()->Location().rfind("ReqAccess::Delete ", 0), 0u) << data.Error()->Location();
    // Neither refusal did half its work: the status is still -1 and both lines are there.
    EXPECT_EQ(number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(req_)}), -1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ?", {Variant(req_)}), 2);

    // Only the session row goes; the lock columns on the requisition stay filled, and cancelling
    // succeeds all the same.
    sql("DELETE FROM UserSession");
    ASSERT_TRUE(data.Cancel(s_, req_)) << "the holder signed out: " << failure(data);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ? AND ReqStatusID = 8", {Variant(req_)}), 2);
    ASSERT_TRUE(data.Delete(s_, req_));
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req WHERE ReqID = ?", {Variant(req_)}), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ?", {Variant(req_)}), 0);
    EXPECT_FALSE(data.Delete(s_, req_)) << "a requisition that is gone";
}

TEST_P(DataLayerTest, OrdersOfARequisition) {
    req::ReqAccess data;
    EXPECT_EQ(data.GetReqPOs(s_, req_), nullptr);
    EXPECT_EQ(failure(data), "11212 at [ReqAccess::GetReqPOs ReqAccess::GetReqPOs]");
    sql("INSERT INTO Supplier (Code, Name) VALUES ('ACME', 'Acme Paper')");
    // Selecting from Supplier picks up the generated SupplierID by its code.
    sql("INSERT INTO ReqItem (ReqID, LineNum, SupplierID, OrderQty, UnitPrice) "
        "SELECT ?, 1, SupplierID, 1, 2 FROM Supplier WHERE Code = 'ACME'",
        {Variant(req_)});
    sql("UPDATE Req SET ReqStatusID = 7 WHERE ReqID = ?", {Variant(req_)});  // as submission marks it
    // GetReqPOs only reads orders, so one is made by running the procedure through the utility
    // component, pointed at the same test database.
    const auto convert = make<ICDataAccess>("KxUtility03.CDataAccess");
    convert->setConnString(db().connectionString());
    ParamArray values{{Variant(req_), Variant(demo_), Variant(root_), Variant(0)}};
    ASSERT_TRUE(convert->SqlExecSpOut("PO_Ins_ReqToPo", values)) << failure(*convert);
    EXPECT_EQ(rowCount(data.GetReqPOs(s_, req_)), 1) << failure(data);
}

TEST_P(DataLayerTest, TaxComponentOfASupplier) {
    // The row is found by the supplier's number as text in Name, and the blanks around the value
    // are trimmed from the result.
    sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'Tax', '17', '  KxTaxware03.Tax ')");
    req::ReqAccess data;
    std::string progId = "before";
    ASSERT_TRUE(data.GetTaxProgID(s_, 17, progId));
    EXPECT_EQ(progId, "KxTaxware03.Tax");
    // The output still holds the component of supplier 17, so the default must really be written
    // over it.
    ASSERT_TRUE(data.GetTaxProgID(s_, 18, progId));
    EXPECT_EQ(progId, "KxReq03.Tax") << "a supplier without one gets the default component";
}

}  // namespace

// TEST_P only defines the tests; this line supplies the engines they run on.
KX_INSTANTIATE_ENGINE_TESTS(DataLayerTest);

}  // namespace kx::test
