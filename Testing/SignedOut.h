// Test support: a session loaded from its row as a page holds one for a request, and the same session
// after each way it stops being signed in, for the tests that hold every acting member to the sign-out;
// among them a session loaded for an organization its user is not in (GetCurrentSession True,
// IsObjectValid False), which holds its user and GUID all the same.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Testing/ProductTesting.h"

namespace kx::test {

enum class SignOut { Here, Elsewhere, RowDeleted, ReloadFailed, ForeignOrganization };

struct SignOutCase {
    const char* name;
    SignOut how;
};

inline constexpr SignOutCase kSignOuts[] = {
    {"signed out through the object itself", SignOut::Here},
    {"signed out through another object, as by another process", SignOut::Elsewhere},
    {"its row deleted", SignOut::RowDeleted},
    {"reloaded after sign-out", SignOut::ReloadFailed},
    {"loaded for an organization its user is not in, then signed out elsewhere", SignOut::ForeignOrganization},
};

// Adds the signed-in and signed-out sessions to a fixture derived from ProductTest.
template <class Fixture>
class WithSignOuts : public Fixture {
protected:
    // The user's session in the organization, opened and loaded from its row (ProductTest's, named here over
    // a fixture's own overload).
    std::shared_ptr<IKxSession> signedIn(std::int32_t user, std::int32_t borg) {
        return ProductTest::signedIn(user, borg);
    }

    // The user's session, opened and loaded for an organization the user is neither at home in nor works in.
    std::shared_ptr<IKxSession> signedInForeign(std::int32_t user) {
        const std::int32_t foreign = this->number(
            "SELECT MIN(BorgID) FROM Borg b "
            "WHERE b.BorgID <> COALESCE((SELECT HomeBorgID FROM SysUser WHERE SysUserID = ?), 0) "
            "AND NOT EXISTS (SELECT 1 FROM BorgUser bu WHERE bu.BorgID = b.BorgID AND bu.SysUserID = ?)",
            {Variant(user), Variant(user)});
        EXPECT_NE(foreign, 0) << "no organization the user is not in";
        const auto s = this->session();
        EXPECT_TRUE(s->EstablishNewSession(user, 1)) << s->Error()->Description();
        EXPECT_TRUE(s->GetCurrentSession(s->SessionGUID(), 1, foreign)) << s->Error()->Description();
        EXPECT_FALSE(s->IsObjectValid());
        return s;
    }

    // The same, then signed out as `how` says.
    std::shared_ptr<IKxSession> signedOut(SignOut how, std::int32_t user, std::int32_t borg) {
        const auto s = how == SignOut::ForeignOrganization ? signedInForeign(user) : signedIn(user, borg);
        const std::string guid = s->SessionGUID();
        switch (how) {
            case SignOut::Here: EXPECT_TRUE(s->EndCurrentSession(guid, 1)); break;
            case SignOut::Elsewhere:
            case SignOut::ForeignOrganization: EXPECT_TRUE(this->session()->EndCurrentSession(guid, 1)); break;
            case SignOut::RowDeleted:
                this->sql("DELETE FROM UserSession WHERE SessionGUID = ?", {Variant(guid)});
                break;
            case SignOut::ReloadFailed:
                EXPECT_TRUE(s->EndCurrentSession(guid, 1));
                EXPECT_FALSE(s->GetCurrentSession(guid, 1, borg));
                break;
        }
        return s;
    }
};

}  // namespace kx::test
