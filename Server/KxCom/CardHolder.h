// Who may see and change a user's payment cards: that user alone. Another user, whatever privilege or
// scope they hold, is refused with the run-time's "Permission denied" (70) before anything is read.
#pragma once
#include <cstdint>
#include <memory>

#include "Server/References/KxUtility03.h"

namespace kx::com {

// The user whose cards a call names: 0 stands for the session's own user.
std::int32_t cardHolder(const IKxSession& session, std::int32_t sysUserId);

// Raises 70 ("Permission denied"), the refusal of a user who is not the card's.
[[noreturn]] void refuseCards();

// Raises 70 ("Permission denied") unless the user named is the session's own user (or 0).
void requireOwnCards(const IKxSession& session, std::int32_t sysUserId);

}  // namespace kx::com
