// The round trips to the PostgreSQL server of the requisition facade's hot members, pinned: each member's
// reads named ahead (the privilege question with the owner read, the header or the prices with the
// question) travel together, so a change that drops one, or reads a row twice, shows here as a trip more
// rather than only in a benchmark. SQLite runs in the process and makes no round trips, so these cases
// skip there.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ado/postgres/PgSession.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {
namespace {

class FacadeRoundTripsTest : public RequisitionFacadeTest {
protected:
    // The round trips of one call, counted at its third run: a statement run by text is prepared on the
    // server at its second run, a trip of its own that a page's later calls do not pay.
    std::uint64_t tripsOf(const std::function<bool()>& call) {
        EXPECT_TRUE(call()) << failureOf();
        EXPECT_TRUE(call()) << failureOf();
        const std::uint64_t before = ado::PgSession::roundTrips();
        EXPECT_TRUE(call()) << failureOf();
        return ado::PgSession::roundTrips() - before;
    }
};

TEST_P(FacadeRoundTripsTest, HotMembersTakeTheirPinnedRoundTrips) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "round trips are a client-server engine's";
    const auto s = demo();
    const std::int32_t req = newReq(demo_, root_);
    newLine(req, 1);
    newLine(req, 2);
    Variant a, b, c;
    const struct {
        const char* member;
        std::uint64_t trips;
        std::function<bool()> call;
    } cases[] = {
        // The status read is the owner read, with the "req" question named ahead of it.
        {"GetReqStatus", 1, [&] { return ui_->GetReqStatus(s, req, a, b, c, custom_); }},
        // The owner read with the question, then the prices named ahead of the question.
        {"GetReqTotals", 1, [&] { return ui_->GetReqTotals(s, req, a, b, c, custom_); }},
        // The owner read with the question, then the header with the edit lock.
        {"GetHeaderJustification", 1, [&] { return ui_->GetHeaderJustification(s, req, a, b, custom_); }},
        // The totals' door, the header's, then the organization's date format setting.
        {"GetReqCart", 3, [&] { return ui_->GetReqCart(s, req, custom_) != nullptr; }},
    };
    for (const auto& row : cases) EXPECT_EQ(tripsOf(row.call), row.trips) << row.member;
}

KX_INSTANTIATE_ENGINE_TESTS(FacadeRoundTripsTest);

}  // namespace
}  // namespace kx::test
