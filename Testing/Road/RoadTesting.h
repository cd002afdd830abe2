// The road tests' fixture: the demonstration organization, the users who walk the road, and the two
// colleagues (controller, auditor) it asks for.
#pragma once
#include <cstdint>
#include <string>

#include "Testing/ProductTesting.h"
#include "Testing/Road/Road.h"

namespace kx::test {

class RoadFixture : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        users_ =
            road::withColleagues(db().connectionString(), root_, {user("demo"), user("manager"), user("director")});
    }

    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }

    // The road's users signed in to the organization on this test's database.
    road::Road road() { return road::Road(db().connectionString(), root_, users_); }

    std::int32_t root_ = 0;
    road::Users users_;
};

}  // namespace kx::test
