// The one clock of the stored procedures: "UniversalTime" and every procedure's notion of now read it.
// It is the database server's time in universal time, unless a test has set it to a fixed moment.
#pragma once
#include <optional>

#include "Platform/com/Variant.h"

namespace kx::ado {

class SqlSession;

class Clock {
public:
    // The statement that reads the server's clock (a reading procedure's own, or with a transaction's start).
    static constexpr const char* kQuery = "SELECT CURRENT_TIMESTAMP";
    // The fixed moment, or the server's current time read on the session.
    static Date now(SqlSession& session);
    // Fixes the clock at a moment for the whole process; std::nullopt returns it to the server's time.
    static void set(std::optional<Date> moment);
    static std::optional<Date> fixed();
};

}  // namespace kx::ado
