// Bulk test data without a loop of inserts: the numbers 1..n as a row source both engines know, to put
// before an INSERT's SELECT ("INSERT INTO t (a) " + numbers(100) + "SELECT i FROM n").
#pragma once
#include <string>

namespace kx::test {

inline std::string numbers(long n) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) + ") ";
}

}  // namespace kx::test
