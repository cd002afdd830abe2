// The attachment and smart-form tests' fixture, on the requisition tests' one: requisitions and
// orders of the demonstration organization (the demo user's) and of its child organization East (the
// buyer's), each with two lines, and users for every row of an access table: the owner, a peer who
// sees only their own documents, a user of the child organization, one of another organization, one
// without privileges, one holding only the approve privilege, and a director whose scope reaches the
// child organizations.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Testing/RequisitionTesting.h"

namespace kx::test {

class DocumentsTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        buyer_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        sql("INSERT INTO Borg (BorgName, CurrencyCode, LocaleID) VALUES ('Elsewhere Inc', 'USD', 1033)");
        elsewhere_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Elsewhere Inc'");
        stranger_ = user("t-stranger", elsewhere_);
        director_ = user("t-director", root_);
        nobody_ = user("t-nobody", root_);
        approver_ = user("t-approver", root_);
        const Privileges grants(db().connectionString());
        for (const char* code : {"req", "rec", "ree", "red", "pop", "poe", "poc", "pol"}) {
            grants.grant(buyer_, east_, code, 1);
            grants.grant(stranger_, elsewhere_, code, 4);
            grants.grant(director_, root_, code, 2);
        }
        for (const char* code : {"pop", "poe", "poc"}) grants.grant(clerk_, root_, code, 0);
        grants.grant(approver_, root_, "bac", 2);

        rootReq_ = newReq(demo_, root_, "Root");
        eastReq_ = newReq(buyer_, east_, "East");
        rootPO_ = newOrder(demo_, root_, "PO-ROOT");
        eastPO_ = newOrder(buyer_, east_, "PO-EAST");
        for (std::int32_t line : {1, 2}) {
            newLine(rootReq_, line);
            newLine(eastReq_, line);
            orderLine(rootPO_, line);
            orderLine(eastPO_, line);
        }
    }

    // One row of the access table: a user in an organization, the document asked about (the root
    // organization's, or East's) and whether every operation on it is allowed.
    struct Who {
        const char* name;
        std::int32_t user, borg;
        bool eastDoc;
        bool allowed;
    };
    std::vector<Who> accessTable() const {
        return {
            {"owner", demo_, root_, false, true},
            {"peer with scope 0", clerk_, root_, false, false},
            {"child organization's user", buyer_, east_, false, false},
            {"other organization's user", stranger_, elsewhere_, false, false},
            {"no privilege", nobody_, root_, false, false},
            {"approver only", approver_, root_, false, false},
            {"director over the child organization", director_, root_, true, true},
            {"owner's scope 1 over the child organization", demo_, root_, true, false},
        };
    }

    // The two callers the access tables add: a reader holding only the organization's read codes ("req",
    // "pop") over it and its children (scope 2), and a peer of the owner holding every code the system asks
    // at scope 0 (own documents only). A writer that asks only a read code lets the first through, a member
    // that ignores the scope the second.
    void addReaderAndPeer() {
        reader_ = user("t-reader", root_);
        peer_ = user("t-peer", root_);
        const Privileges grants(db().connectionString());
        for (const char* code : {"req", "pop"}) grants.grant(reader_, root_, code, 2);
        sql("INSERT INTO SysUserPrivilege (SysUserID, BorgID, PrivilegeCode, PrivilegeScope) "
            "SELECT ?, ?, PrivilegeCode, 0 FROM Privilege",
            {Variant(peer_), Variant(root_)});
    }

    std::int32_t user(const std::string& login, std::int32_t borg) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(login), Variant(login), Variant(borg)});
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
    }
    // A session of the user in the organization.
    std::shared_ptr<IKxSession> as(std::int32_t user, std::int32_t borg) {
        auto s = session();
        s->setUserID(user);
        s->setBorgID(borg);
        return s;
    }
    std::int32_t newOrder(std::int32_t purchaser, std::int32_t borg, const std::string& number_) {
        sql("INSERT INTO PO (BorgID, PONum, PurchaserID) VALUES (?, ?, ?)",
            {Variant(borg), Variant(number_), Variant(purchaser)});
        return number("SELECT POID FROM PO WHERE PONum = ?", {Variant(number_)});
    }
    void orderLine(std::int32_t po, std::int32_t line) {
        sql("INSERT INTO POItem (POID, LineNum, SupplierID, PartDesc) VALUES (?, ?, 0, 'Paper')",
            {Variant(po), Variant(line)});
    }

    std::int32_t east_ = 0, buyer_ = 0, elsewhere_ = 0, stranger_ = 0, director_ = 0, nobody_ = 0, approver_ = 0;
    std::int32_t rootReq_ = 0, eastReq_ = 0, rootPO_ = 0, eastPO_ = 0;
    std::int32_t reader_ = 0, peer_ = 0;  // addReaderAndPeer's
};

}  // namespace kx::test
