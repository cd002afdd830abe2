// Approval templates: one template kept by its organization and type, and the templates that apply
// to a requisition (the nearest organization's).
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxWF03.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

class ApprovalTemplateTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        plant_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East Plant'");
        session_ = session();
        session_->setBorgID(east_);
        // Requisition 900 belongs to the plant, below the east, below the root.
        sql("DROP VIEW ApprovalRequisition");
        sql("CREATE VIEW ApprovalRequisition AS SELECT 900 AS ReqID, 'Chairs' AS ReqName, "
            "CAST(NULL AS TIMESTAMP) AS ReqCreateDate, '' AS ReqJustification, 0 AS RequisitionerID, "
            "0 AS ReqSubmitterID, " +
            std::to_string(plant_) + " AS ReqBorgID");
    }

    void addTemplate(std::int32_t borg, std::int32_t type, std::int32_t seq, bool parallel = false) {
        sql("INSERT INTO BorgApprovalTemplate (BorgID, ApprovalTypeID, SeqNum, Enabled, IsParallel, ProgID) "
            "VALUES (?, ?, ?, TRUE, ?, ?)",
            {Variant(borg), Variant(type), Variant(seq), Variant(parallel), Variant(std::string("  KxWF03.Rule  "))});
    }

    // The (organization, type) of each member GetList loads for the requisition.
    std::vector<std::pair<std::int32_t, std::int32_t>> applying() {
        auto list = make<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
        EXPECT_TRUE(list->GetList(session_, 900)) << list->Error()->Description();
        EXPECT_EQ(list->ReturnCode(), 3);
        std::vector<std::pair<std::int32_t, std::int32_t>> found;
        for (std::int32_t i = 1; i <= list->Count(); ++i) {
            found.emplace_back(vb::CLng(list->Item(Variant(i))->Property("BorgID")),
                               vb::CLng(list->Item(Variant(i))->Property("ApprovalTypeID")));
        }
        return found;
    }

    std::int32_t root_ = 0, east_ = 0, plant_ = 0;
    std::shared_ptr<IKxSession> session_;
};

using Applying = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST_P(ApprovalTemplateTest, TheNearestOrganizationWithTemplatesApplies) {
    sql("DELETE FROM BorgApprovalTemplate");
    EXPECT_EQ(applying(), Applying{}) << "no templates: an empty list, no failure";
    addTemplate(root_, 1, 1);
    EXPECT_EQ(applying(), (Applying{{root_, 1}}));
    addTemplate(east_, 3, 2);
    addTemplate(east_, 2, 1, true);
    EXPECT_EQ(applying(), (Applying{{east_, 2}, {east_, 3}})) << "the east's, in its sequence; not the root's";

    auto list = make<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
    ASSERT_TRUE(list->GetList(session_, 900));
    const auto first = list->Item(Variant(1));
    EXPECT_EQ(first->Property("ProgID").rawString(), "KxWF03.Rule  ");
    EXPECT_EQ(first->Property("IsParallel").rawInt(), -1);
    EXPECT_TRUE(first->IsDirty()) << "loaded members are not marked clean";
}

TEST_P(ApprovalTemplateTest, ATemplateIsKeptByTheSessionsOrganizationAndItsType) {
    auto t = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
    EXPECT_FALSE(t->Insert(session_));
    EXPECT_EQ(t->Error()->Number(), vbObjectError + 12036);
    t->LetProperty("BorgID", Variant(east_));
    EXPECT_FALSE(t->Insert(session_));
    EXPECT_EQ(t->Error()->Number(), vbObjectError + 12037);
    EXPECT_EQ(t->Error()->Location(), "BorgApprovalTemplate::Insert BorgApprovalTemplate::IsValid ");
    t->LetProperty("ApprovalTypeID", Variant(4));
    t->LetProperty("Enabled", Variant(1));
    t->LetProperty("ProgID", Variant(std::string("KxWF03.BorgCostCenterApprover")));
    ASSERT_TRUE(t->Insert(session_)) << t->Error()->Description();
    EXPECT_FALSE(t->IsDirty());

    auto loaded = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
    loaded->LetProperty("BorgID", Variant(root_));
    ASSERT_TRUE(loaded->GetData(session_, 4));
    EXPECT_EQ(vb::CLng(loaded->Property("BorgID")), east_) << "the session's organization, not the held one";
    EXPECT_EQ(loaded->Property("Enabled").rawInt(), -1);
    EXPECT_FALSE(loaded->IsDirty());
    loaded->LetProperty("ProgID", Variant(std::string("kxwf03.borgcostcenterapprover")));
    EXPECT_TRUE(loaded->IsDirty()) << "another letter case is a change";
    ASSERT_TRUE(loaded->Update(session_));
    ASSERT_TRUE(loaded->Delete(session_, 4));
    EXPECT_FALSE(loaded->GetData(session_, 4));
    EXPECT_TRUE(loaded->NoRows());
    EXPECT_EQ(loaded->ReturnCode(), 3);
    EXPECT_EQ(loaded->Error()->Number(), vbObjectError + 12035);

    auto custom = make<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
    sql("INSERT INTO ApprovalType (ApprovalTypeID, ApprovalTypeCode, ApprovalTypeDesc, ProgID, IsCustom) "
        "VALUES (50, 'OWN', 'Our own rule', 'Acme03.OwnRule', TRUE)");
    auto rs = custom->GetListCustomRs(db().connectionString());
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Collect(Variant("ProgID")).rawString(), "Acme03.OwnRule");
}

KX_INSTANTIATE_ENGINE_TESTS(ApprovalTemplateTest);

}  // namespace
}  // namespace kx::test
