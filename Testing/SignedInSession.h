// Benchmark support: a real session signed in and loaded, as a page holds one for a request.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "Testing/ProductTesting.h"

namespace kx::test {

inline std::shared_ptr<IKxSession> signedInSession(const std::string& connectionString, std::int32_t user,
                                                   std::int32_t borg) {
    auto s = make<IKxSession>("KxUtility03.KxSession");
    s->setConnectionString(connectionString);
    if (!s->EstablishNewSession(user, 1) || !s->GetCurrentSession(s->SessionGUID(), 1, borg))
        throw std::runtime_error("no session: " + s->Error()->Description());
    return s;
}

}  // namespace kx::test
