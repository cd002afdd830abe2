// A test that cannot run here (no PostgreSQL cluster, no locale with a decimal comma) skips itself on a
// developer's machine, but fails in a strict run: CI sets KX_TEST_STRICT=1, so that what it claims to check is
// checked, and a missing piece shows as red rather than as a quiet skip.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace kx::test {

//! True in a run that must not skip a test for want of something the machine should have (KX_TEST_STRICT=1).
inline bool strictRun() {
    const char* value = std::getenv("KX_TEST_STRICT");
    return value && std::string_view(value) == "1";
}

}  // namespace kx::test

//! Skips the test with `why`, or fails it with `why` in a strict run; returns from the test either way.
#define KX_SKIP_UNLESS_STRICT(why)                                                            \
    do {                                                                                      \
        if (::kx::test::strictRun()) GTEST_FAIL() << (why) << " (KX_TEST_STRICT=1 needs it)"; \
        GTEST_SKIP() << (why);                                                                \
    } while (0)
