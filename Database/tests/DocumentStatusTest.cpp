// The status names of Database/procedures/DocumentStatus.h against the code tables the seeds fill, on both
// engines: a name whose number the table gives another code (or none) would make a procedure write a
// status the pages show as something else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Database/Migrator.h"
#include "Database/procedures/DocumentStatus.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Testing/TestDatabase.h"

namespace kx::db {
namespace {

// Checks the status constants and the editable-status rule against the rows that migration puts in
// the status tables. SetUp connects and runs the product's migrations, so both tests read filled
// tables through the shared connection. One test goes from constant to table, looking up the
// stored code for each listed number; the other goes from table to code, passing each stored
// requisition status to isEditableReqStatus.
class DocumentStatusTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp ends only that function, so without this return the code below
        // would still connect and migrate.
        if (IsSkipped()) return;
        conn = db().connect();
        Migrator::forProduct(conn->session()).migrate();
    }
    // The table's code for the status, "" when it has no row.
    std::string codeOf(const std::string& table, std::int32_t status) {
        // A placeholder can bind a value but not an identifier, so the table name is joined into
        // the text; "ReqStatus" also gives the key column ReqStatusID.
        const Variant code = conn->session().scalar("SELECT VelmoraCode FROM " + table + " WHERE " + table + "ID = ?",
                                                    {Variant(status)});
        // A missing row and a row whose code is Null both come out as "".
        return code.isNull() || code.isEmpty() ? std::string() : vb::CStr(code);
    }

    std::shared_ptr<ado::Connection> conn;
};

struct Named {
    std::int32_t status;
    const char* code;
};

TEST_P(DocumentStatusTest, EveryNameIsTheSeededStatusOfItsCode) {
    const Named requisitions[] = {{kReqPersonalTemplate, "TEMPLATE"},
                                  {kReqGlobalTemplate, "GLOBALTEMPLATE"},
                                  {kReqIncomplete, "INCOMPLETE"},
                                  {kReqNotSubmitted, "NOTSUBMITTED"},
                                  {kReqAwaitingApproval, "AWAITAPPROVAL"},
                                  {kReqReturned, "RETURNED"},
                                  {kReqRejected, "REJECTED"},
                                  {kReqApproved, "APPROVED"},
                                  {kReqOrdered, "ORDERED"},
                                  {kReqSubmitted, "SUBMITTED"},
                                  {kReqCancelled, "CANCELLED"}};
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong status with
    // its number.
    for (const auto& [status, code] : requisitions) EXPECT_EQ(codeOf("ReqStatus", status), code) << status;
    EXPECT_EQ(codeOf("ReqStatus", kReqNoStatus), "") << "no row holds the no-status value";

    const Named orders[] = {{kPONew, "NEW"},
                            {kPOSent, "SENT"},
                            {kPOAcknowledged, "ACKNOWLEDGED"},
                            {kPOPartReceived, "PARTRECEIVED"},
                            {kPOClosed, "CLOSED"},
                            {kPOCancelled, "CANCELLED"},
                            {kPOShipped, "SHIPPED"},
                            {kPOUnknown, "UNKNOWN"},
                            {kPOAwaitingReconciliation, "RECONCILE"},
                            {kPOResend, "RESEND"},
                            {kPOAdjust, "ADJUST"},
                            {kPOAccepted, "ACCEPTED"}};
    for (const auto& [status, code] : orders) EXPECT_EQ(codeOf("POStatus", status), code) << status;

    const Named steps[] = {{kStepApproved, "APR"},
                           {kStepRejected, "REJ"},
                           {kStepPending, "PND"},
                           {kStepWaiting, "WAI"},
                           {kStepSuspended, "SUS"}};
    for (const auto& [status, code] : steps) {
        // This table keeps its code in ApprovalStatusCode, so codeOf, which reads VelmoraCode,
        // can't serve here.
        const Variant stored = conn->session().scalar(
            "SELECT ApprovalStatusCode FROM ApprovalStatus WHERE ApprovalStatusID = ?", {Variant(status)});
        EXPECT_EQ(stored.isNull() || stored.isEmpty() ? std::string() : vb::CStr(stored), code) << status;
    }
}

// The statuses a requisitioner edits in: exactly those the seeds call incomplete, not submitted, returned
// and rejected.
TEST_P(DocumentStatusTest, EditableStatusesAreTheFourBeforeApproval) {
    const auto rows = conn->session().query("SELECT ReqStatusID, VelmoraCode FROM ReqStatus ORDER BY ReqStatusID");
    // Stops the test before the loop dereferences rowSet.
    ASSERT_TRUE(rows.isRowSet());
    int editable = 0;
    for (const auto& row : rows.rowSet->rows) {
        const std::string code = vb::CStr(row[1]);
        const bool expected =
            code == "INCOMPLETE" || code == "NOTSUBMITTED" || code == "RETURNED" || code == "REJECTED";
        // Compared both ways: APPROVED expects false, so a rule that is too wide fails just as one
        // that leaves out RETURNED does.
        EXPECT_EQ(isEditableReqStatus(vb::CLng(row[0])), expected) << code;
        editable += expected ? 1 : 0;
    }
    // The loop alone would pass on an empty table or one lacking REJECTED; the count catches that.
    EXPECT_EQ(editable, 4);
    // The loop can't reach this value, since no row holds it.
    EXPECT_FALSE(isEditableReqStatus(kReqNoStatus));
}

KX_INSTANTIATE_ENGINE_TESTS(DocumentStatusTest);

}  // namespace
}  // namespace kx::db
