// The requisition facade tests' fixture: the demonstration organization with its user (every
// requisition privilege for the organization, in zone 15), a clerk of the same organization who sees
// only their own requisitions (scope 0), a user of another organization with the same privileges
// there, a user without any privilege and an approver holding only "bac"; signed-in sessions for
// each; requisitions and lines written straight into the tables.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUI/UIReq.h"
#include "Testing/FacadeTesting.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {

class RequisitionFacadeTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        europe_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
        demo_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        sql("UPDATE SysUser SET TimeZoneID = 15 WHERE SysUserID = ?", {Variant(demo_)});
        const std::initializer_list<const char*> all = {"req", "rec", "ree", "res", "rel", "red", "rey", "ret"};
        clerk_ = addUser("clerk", "Ann O'Brien", root_, all, 0);
        foreigner_ = addUser("foreigner", "Fritz Fremd", europe_, all, 2);
        nobody_ = addUser("nobody", "Norbert Nobody", root_, {}, 0);
        approver_ = addUser("approver", "Agnes Approver", root_, {"bac"}, 2);
        schmidt_ = number("SELECT SupplierID FROM Supplier WHERE Code = 'SCHMIDT'");
        paper_ = number("SELECT SupplierID FROM Supplier WHERE Code = 'PAPER'");
    }

    // A user of the organization (zone 15, en-US) holding the codes with the scope there.
    std::int32_t addUser(const std::string& login, const std::string& name, std::int32_t borg,
                         std::initializer_list<const char*> codes, std::int32_t scope) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID, LocaleID, TimeZoneID, LanguageCode, CountryCode) "
            "VALUES (?, ?, ?, 1033, 15, 'en', 'US')",
            {Variant(login), Variant(name), Variant(borg)});
        const std::int32_t user = number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
        sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(borg), Variant(user)});
        for (const char* code : codes) grants().grant(user, borg, code, scope);
        return user;
    }
    Privileges grants() { return Privileges(db().connectionString()); }

    // A signed-in session of the user in the organization, loaded as a page holds it.
    std::shared_ptr<IKxSession> as(std::int32_t user, std::int32_t borg) {
        auto s = session();
        EXPECT_TRUE(s->EstablishNewSession(user, 1)) << s->Error()->Description();
        EXPECT_TRUE(s->GetCurrentSession(s->SessionGUID(), 1, borg)) << s->Error()->Description();
        return s;
    }
    // The same with the user's locale and zone changed first.
    std::shared_ptr<IKxSession> as(std::int32_t user, std::int32_t borg, std::int32_t locale, std::int32_t zone) {
        sql("UPDATE SysUser SET LocaleID = ?, TimeZoneID = ? WHERE SysUserID = ?",
            {Variant(locale), Variant(zone), Variant(user)});
        return as(user, borg);
    }
    std::shared_ptr<IKxSession> demo() { return as(demo_, root_); }

    // The access table's users for a requisition of the demonstration user: only the owner (scope over
    // the organization) is covered; a clerk whose scope is their own documents, a user of another
    // organization, a user without privileges and an approver are not.
    struct User {
        const char* who;
        std::int32_t id;
        std::int32_t borg;
        bool allowed;
    };
    std::vector<User> accessTable() const {
        return {{"owner", demo_, root_, true},
                {"peer with scope 0", clerk_, root_, false},
                {"other organization", foreigner_, europe_, false},
                {"no privilege", nobody_, root_, false},
                {"approver", approver_, root_, false}};
    }

    // A requisition straight into the table.
    std::int32_t newReq(std::int32_t user, std::int32_t borg, const std::string& name = "Office",
                        std::int32_t status = -1, const Variant& created = Variant(Date{46000.5})) {
        sql("INSERT INTO Req (BorgID, ReqName, ReqNum, ReqStatusID, RequisitionerID, SubmitterID, CreateDate) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {Variant(borg), Variant(name), Variant(name), Variant(status), Variant(user), Variant(user), created});
        return number("SELECT MAX(ReqID) FROM Req");
    }
    void newLine(std::int32_t req, std::int32_t line, const std::string& desc = "Paper") {
        sql("INSERT INTO ReqItem (ReqID, LineNum, PartDesc, OrderQty, UnitPrice, CurrencyCode) "
            "VALUES (?, ?, ?, 2, 4.5, 'USD')",
            {Variant(req), Variant(line), Variant(desc)});
    }
    std::int32_t count(const std::string& table) { return number("SELECT COUNT(*) FROM " + table); }
    Variant scalar(const std::string& query, const VariantList& params = {}) {
        return db().connect()->session().scalar(query, params);
    }

    std::string failureOf() const { return recorded(ui_->Error()); }
    // The message number of the recorded failure (its number less vbObjectError) and its location.
    std::string messageOf() const {
        const auto e = ui_->Error();
        return std::to_string(e->Number() - vbObjectError) + " at [" + e->Location() + "]";
    }

    std::shared_ptr<ui::UIReq> ui_ = facade<ui::UIReq>("KxUI03.UIReq");
    Variant custom_ = Variant::missing();
    std::int32_t root_ = 0, europe_ = 0, demo_ = 0, clerk_ = 0, foreigner_ = 0, nobody_ = 0, approver_ = 0;
    std::int32_t schmidt_ = 0, paper_ = 0;  // the demonstration suppliers of the catalogue's desk and of paper
};

// The rows of a recordset, counted by moving through them (a server-side one has no RecordCount).
inline int rowsOf(ado::Recordset& rows) {
    int n = 0;
    for (; !rows.Eof(); rows.MoveNext()) ++n;
    return n;
}

// A text field of the current row.
inline std::string text(ado::Recordset& rows, const char* field) {
    const Variant v = rows.Collect(Variant(field));
    return v.isNull() ? "Null" : vb::CStr(v);
}

}  // namespace kx::test
